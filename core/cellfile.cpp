#include "cellfile.h"

#include "arrivingfile.h"
#include "booklimit.h"
#include "celltext.h"
#include "diskstamp.h"
#include "filewrite.h"
#include "textgrid.h"
#include "textgridmodel.h"

#include <QDir>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

namespace {

constexpr char kCR = '\r';
constexpr char kLF = '\n';
constexpr char kCtrlZ = 26;
constexpr char kBS = 8;
constexpr QByteArrayView kLineEnd("\r\n");

// The widest book (18 columns) at its most entries, far below what would
// exhaust memory: a header asking for more is not a grid of ours.
constexpr qint64 kMaxCells = 20'000'000;

void appendNumber(QByteArray &out, int value)
{
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end - digits);
}

// Room for `more` bytes at the end, the array growing by doubling. A book has
// a million cells, and QByteArray's own append checks far more per call.
char *grownBy(QByteArray &out, qsizetype more)
{
    const qsizetype at = out.size();
    if (at + more > out.capacity())
        out.reserve(std::max(at + more, 2 * out.capacity()));
    out.resize(at + more);
    return out.data() + at;
}

// "column,row,"
char *writeCellPlace(char *out, int column, int row)
{
    out = std::to_chars(out, out + 11, column).ptr;
    *out++ = ',';
    out = std::to_chars(out, out + 11, row).ptr;
    *out++ = ',';
    return out;
}

void appendCellPlace(QByteArray &out, int column, int row)
{
    char place[32];
    out.append(place, writeCellPlace(place, column, row) - place);
}

void appendBytes(QByteArray &out, QByteArrayView bytes)
{
    if (!bytes.isEmpty())
        std::memcpy(grownBy(out, bytes.size()), bytes.data(), size_t(bytes.size()));
}

// A whole line in one growth of the array.
void appendCellLine(QByteArray &out, int column, int row, QByteArrayView text)
{
    char place[32];
    const qsizetype placeSize = writeCellPlace(place, column, row) - place;
    char *line = grownBy(out, placeSize + text.size() + kLineEnd.size());
    std::memcpy(line, place, size_t(placeSize));
    std::memcpy(line + placeSize, text.data(), size_t(text.size()));
    std::memcpy(line + placeSize + text.size(), kLineEnd.data(), size_t(kLineEnd.size()));
}

// Leading blanks skipped, then the leading decimal digits; none read as 0.
qint64 leadingNumber(QByteArrayView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    qint64 value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > std::numeric_limits<int>::max())
            return std::numeric_limits<int>::max();
    }
    return value;
}

// A line ends at CR; one LF right after it belongs to the line end. A lone LF
// is an ordinary character. Bytes still arriving give a line once its end
// and the byte after it are there, and end at their first Ctrl-Z.
class LineReader {
public:
    explicit LineReader(QByteArrayView bytes)
        : m_bytes(bytes), m_end(bytes.size()), m_ended(true)
    {
    }
    explicit LineReader(ArrivingFile &file) : m_bytes(file.bytes()), m_file(&file) {}

    bool next(QByteArrayView &line)
    {
        for (;;) {
            const void *found = m_searched < m_end
                                    ? std::memchr(m_bytes.data() + m_searched, kCR, size_t(m_end - m_searched))
                                    : nullptr;
            const qsizetype cr = found ? static_cast<const char *>(found) - m_bytes.data() : -1;
            if (cr >= 0 && (cr + 1 < m_end || m_ended)) {
                line = m_bytes.sliced(m_pos, cr - m_pos);
                m_pos = cr + 1;
                if (m_pos < m_end && m_bytes[m_pos] == kLF)
                    ++m_pos;
                m_searched = m_pos;
                return true;
            }
            if (m_ended) {
                if (m_pos >= m_end)
                    return false;
                line = m_bytes.sliced(m_pos, m_end - m_pos);
                m_pos = m_searched = m_end;
                return true;
            }
            m_searched = cr >= 0 ? cr : m_end;
            arrive();
        }
    }

    // Whether a line given holds a BS; most lines of a book hold none, so
    // the next BS is looked for once for many lines rather than in each.
    bool holdsBackspace(QByteArrayView line)
    {
        const qsizetype start = line.data() - m_bytes.data();
        const qsizetype end = start + line.size();
        if (m_nextBackspace < start && (m_nextBackspace >= 0 || m_backspaceSought < end)) {
            const qsizetype from = std::max(start, m_nextBackspace < 0 ? m_backspaceSought : start);
            const void *found = std::memchr(m_bytes.data() + from, kBS, size_t(m_end - from));
            m_nextBackspace = found ? static_cast<const char *>(found) - m_bytes.data() : -1;
            m_backspaceSought = m_end;
        }
        return m_nextBackspace >= start && m_nextBackspace < end;
    }
    // Whether arriving bytes ended at a Ctrl-Z, with more after it.
    bool cutAtCtrlZ() const { return m_cut; }

private:
    void arrive()
    {
        const ArrivingFile::Arrival arrival = m_file->waitBeyond(m_end);
        QByteArrayView more = m_bytes.sliced(m_end, arrival.size - m_end);
        const qsizetype ctrlZ = more.indexOf(kCtrlZ);
        if (ctrlZ >= 0)
            more.truncate(ctrlZ);
        m_end += more.size();
        m_cut = ctrlZ >= 0;
        m_ended = arrival.ended || m_cut;
    }

    QByteArrayView m_bytes;
    ArrivingFile *m_file = nullptr;
    qsizetype m_pos = 0;
    qsizetype m_searched = 0;
    qsizetype m_end = 0;
    bool m_ended = false;
    qsizetype m_nextBackspace = -1;
    qsizetype m_backspaceSought = 0;
    bool m_cut = false;
};

// "cw", a blank, the column, ",", the width; only 255 characters of the width count.
void readWidthLine(QByteArrayView line, TextGrid &grid)
{
    const qsizetype comma = line.indexOf(',');
    if (comma < 0)
        return;
    const qsizetype columnStart = std::min<qsizetype>(3, comma);
    const qint64 column = leadingNumber(line.sliced(columnStart, comma - columnStart));
    const QByteArrayView widthField = line.sliced(comma + 1);
    const qint64 width = leadingNumber(widthField.first(std::min<qsizetype>(255, widthField.size())));
    if (column < grid.columnCount())
        grid.setColumnWidth(static_cast<int>(column), static_cast<int>(width));
}

// A field of up to nine digits ended by a comma, as the writer writes it:
// read as leadingNumber() reads it, and the position after the comma.
// False for any other field.
bool readWrittenNumber(QByteArrayView line, qsizetype &at, qint64 &value)
{
    const qsizetype start = at;
    value = 0;
    for (; at < line.size() && at - start < 9 && line[at] >= '0' && line[at] <= '9'; ++at)
        value = value * 10 + (line[at] - '0');
    if (at == start || at == line.size() || line[at] != ',')
        return false;
    ++at;
    return true;
}

struct CellPlace {
    qint64 column = 0;
    qint64 row = 0;
    qsizetype textStart = 0;
    // Written as the writer writes it: digits without leading zeros.
    bool asWritten = false;
};

int digitCount(qint64 value)
{
    int digits = 1;
    for (; value >= 10; value /= 10)
        ++digits;
    return digits;
}

// The column, the row and where the text starts; false when the line has
// not two commas.
bool readCellPlace(QByteArrayView line, CellPlace &place)
{
    if (readWrittenNumber(line, place.textStart, place.column) && readWrittenNumber(line, place.textStart, place.row)) {
        place.asWritten = place.textStart == digitCount(place.column) + digitCount(place.row) + 2;
        return true;
    }
    const qsizetype first = line.indexOf(',');
    if (first < 0)
        return false;
    const qsizetype second = line.indexOf(',', first + 1);
    if (second < 0)
        return false;
    place.column = leadingNumber(line.first(first));
    place.row = leadingNumber(line.sliced(first + 1, second - first - 1));
    place.textStart = second + 1;
    return true;
}

// The line of kept bytes, and whether it is as writing its cell gives it.
TextGrid::KeptLine keptLine(QByteArrayView line, const CellPlace &place, const QByteArray &kept, bool lineHasBackspace)
{
    const qsizetype begin = line.data() - kept.constData();
    const qsizetype end = begin + line.size() + kLineEnd.size();
    const bool asWritten = place.asWritten && end <= kept.size() && kept[end - 2] == kCR && kept[end - 1] == kLF
                           && (!lineHasBackspace || cellTextWritesBackAsIs(line.sliced(place.textStart)));
    return {begin, asWritten ? end : -1};
}

// A text of kept bytes stays in them until it is asked for.
void readCellLine(QByteArrayView line, TextGrid &grid, const QByteArray &kept, bool lineHasBackspace)
{
    CellPlace place;
    if (!readCellPlace(line, place) || place.column >= grid.columnCount() || place.row >= grid.rowCount())
        return;
    const int column = int(place.column);
    const int row = int(place.row);
    const QByteArrayView text = line.sliced(place.textStart);
    if (!kept.isNull() && !text.isEmpty())
        grid.setCellFromBytes(column, row, kept, text.data() - kept.constData(),
                              keptLine(line, place, kept, lineHasBackspace));
    else
        grid.setCell(column, row, decodedCellText(text));
}

struct HeaderCounts {
    qint64 columns;
    qint64 rows;
};

// A count below 1 is taken as 1.
HeaderCounts headerCounts(QByteArrayView header)
{
    const qsizetype comma = header.indexOf(',');
    return {std::max<qint64>(1, leadingNumber(comma < 0 ? header : header.first(comma))),
            std::max<qint64>(1, comma < 0 ? 0 : leadingNumber(header.sliced(comma + 1)))};
}

bool tooManyEntries(const HeaderCounts &counts)
{
    return counts.rows - 1 > kMaxBookEntries;
}

// An empty header keeps the counts.
bool readHeader(QByteArrayView header, TextGrid &grid)
{
    if (header.isEmpty())
        return true;
    const auto [columns, rows] = headerCounts(header);
    if (tooManyEntries({columns, rows}) || columns * rows > kMaxCells)
        return false;
    grid.setColumnCount(static_cast<int>(columns));
    grid.setRowCount(static_cast<int>(rows));
    return true;
}

// The grid keeps what it reads from kept, the bytes the lines lie in (null:
// decodes it).
bool readCellLines(LineReader &lines, TextGrid &grid, const QByteArray &kept)
{
    QByteArrayView line;
    if (!lines.next(line))
        return true;
    if (!readHeader(line, grid))
        return false;
    grid.beginReading();
    while (lines.next(line)) {
        if (line.size() >= 2 && line[0] == 'c' && line[1] == 'w')
            readWidthLine(line, grid);
        else
            readCellLine(line, grid, kept, !kept.isNull() && lines.holdsBackspace(line));
    }
    grid.endReading();
    return true;
}

} // namespace

QByteArray cellFileBytes(const TextGrid &grid)
{
    QByteArray out;
    out.reserve(grid.keptBytesSize() + qsizetype(grid.columnCount()) * 16 + 64);
    appendNumber(out, grid.columnCount());
    out += ',';
    appendNumber(out, grid.rowCount());
    out += kLineEnd;
    for (int c = 0; c < grid.columnCount(); ++c) {
        out += "cw ";
        appendNumber(out, c);
        out += ',';
        appendNumber(out, grid.columnWidth(c));
        out += kLineEnd;
    }
    // Bytes without a BS hold no text that writing would change: most
    // books' bytes are looked at once rather than cell by cell.
    const char *lookedAt = nullptr;
    bool keptWriteBackAsIs = false;
    grid.forEachStoredCell([&](const QByteArray &kept, std::span<const TextGrid::StoredCell> cells,
                               QByteArrayView unchangedLines) {
        appendBytes(out, unchangedLines);
        if (kept.constData() != lookedAt) {
            lookedAt = kept.constData();
            keptWriteBackAsIs = !kept.contains('\b');
        }
        for (const TextGrid::StoredCell &cell : cells) {
            if (!cell.text && (keptWriteBackAsIs || cellTextWritesBackAsIs(cell.bytes))) {
                appendCellLine(out, cell.column, cell.row, cell.bytes);
                continue;
            }
            appendCellPlace(out, cell.column, cell.row);
            appendCellText(out, cell.text ? QStringView(*cell.text) : QStringView(decodedCellText(cell.bytes)));
            appendBytes(out, kLineEnd);
        }
    });
    return out;
}

bool readCellBytes(QByteArrayView bytes, TextGrid &grid)
{
    const qsizetype ctrlZ = bytes.indexOf(kCtrlZ);
    LineReader lines(ctrlZ < 0 ? bytes : bytes.first(ctrlZ));
    return readCellLines(lines, grid, QByteArray());
}

bool readKeptCellBytes(QByteArray bytes, TextGrid &grid)
{
    const qsizetype ctrlZ = bytes.indexOf(kCtrlZ);
    if (ctrlZ >= 0)
        bytes.truncate(ctrlZ);
    if (bytes.size() > TextGrid::kMaxKeptBytes)
        return readCellBytes(bytes, grid);
    LineReader lines(bytes);
    return readCellLines(lines, grid, bytes);
}

std::optional<CellGridSize> cellGridSize(QByteArrayView bytes)
{
    LineReader lines(bytes);
    QByteArrayView header;
    if (!lines.next(header) || header.isEmpty())
        return std::nullopt;
    const qsizetype comma = header.indexOf(',');
    return CellGridSize{std::max<qint64>(1, leadingNumber(comma < 0 ? header : header.first(comma))),
                        std::max<qint64>(1, comma < 0 ? 0 : leadingNumber(header.sliced(comma + 1)))};
}

// A line begins after a CR, and after the LF that directly follows it.
static qsizetype lineStartBefore(QByteArrayView bytes, qsizetype offset)
{
    const qsizetype cr = offset > 0 ? bytes.first(offset).lastIndexOf(kCR) : -1;
    if (cr < 0)
        return 0;
    return cr + 1 < bytes.size() && bytes[cr + 1] == kLF && cr + 1 < offset ? cr + 2 : cr + 1;
}

std::optional<CellLine> cellLineFrom(QByteArrayView bytes, qsizetype start)
{
    if (start <= 0 || start >= bytes.size())
        return std::nullopt;
    const qsizetype cr = bytes.indexOf(kCR, start);
    const QByteArrayView line = bytes.sliced(start, (cr < 0 ? bytes.size() : cr) - start);
    if (line.size() >= 2 && line[0] == 'c' && line[1] == 'w')
        return std::nullopt;
    CellPlace place;
    if (!readCellPlace(line, place))
        return std::nullopt;
    CellLine cell;
    cell.column = place.column;
    cell.row = place.row;
    cell.start = start;
    cell.textStart = start + place.textStart;
    cell.end = start + line.size();
    return cell;
}

std::optional<CellLine> cellLineAt(QByteArrayView bytes, qsizetype offset)
{
    return cellLineFrom(bytes, lineStartBefore(bytes, offset));
}

qsizetype previousLineStart(QByteArrayView bytes, qsizetype start)
{
    return start <= 0 ? -1 : lineStartBefore(bytes, start - 1 > 0 && bytes[start - 1] == kLF ? start - 2 : start - 1);
}

QString refusedCellFileText(QByteArrayView bytes, const QString &path)
{
    const qsizetype headerEnd = bytes.indexOf(kCR);
    const HeaderCounts counts = headerCounts(headerEnd < 0 ? bytes : bytes.first(headerEnd));
    if (tooManyEntries(counts))
        return bookFileTooLargeText(path, counts.rows - 1);
    return QStringLiteral("Datoteka nije ispravna: ") + QDir::toNativeSeparators(path);
}

bool saveCellFile(const TextGrid &grid, const QString &path, QString &error)
{
    return saveFileAtomically(path, cellFileBytes(grid), error);
}

bool saveCellFile(const TextGrid &grid, const QString &path, QString &error, DiskStamp &stamp)
{
    const QByteArray bytes = cellFileBytes(grid);
    if (!saveFileAtomically(path, bytes, error))
        return false;
    stamp = DiskStamp::of(path, bytes);
    return true;
}

namespace {

// The grid shares bytes, the file's whole content, with the caller. Lines
// are read as the file arrives. A file another program changed meanwhile is
// read again as it now is, and one cut by a Ctrl-Z read again from its
// bytes cut there: a kept text runs to a CR, which may lie beyond. The grid
// shown changes only once all is read.
bool readCellFileInto(TextGridModel &model, const QString &path, QString &error, QByteArray &bytes)
{
    ArrivingFile file;
    if (!file.open(path, error))
        return false;
    TextGrid grid = model.grid();
    bool readAgain = file.bytes().size() > TextGrid::kMaxKeptBytes;
    bool accepted = false;
    if (!readAgain) {
        LineReader lines(file);
        accepted = readCellLines(lines, grid, file.bytes());
        readAgain = lines.cutAtCtrlZ();
    }
    const bool whole = file.finish();
    bytes = file.bytes();
    if (!whole && !readWholeFile(path, bytes, error))
        return false;
    if (!whole || readAgain) {
        grid = model.grid();
        accepted = readKeptCellBytes(bytes, grid);
    }
    if (!accepted) {
        error = refusedCellFileText(bytes, path);
        return false;
    }
    model.edit([&](TextGrid &shown) { shown = std::move(grid); });
    return true;
}

} // namespace

bool loadCellFile(TextGridModel &model, const QString &path, QString &error)
{
    QByteArray bytes;
    return readCellFileInto(model, path, error, bytes);
}

bool loadCellFile(TextGridModel &model, const QString &path, QString &error, DiskStamp &stamp)
{
    QByteArray bytes;
    if (!readCellFileInto(model, path, error, bytes))
        return false;
    stamp = DiskStamp::of(path, bytes);
    return true;
}
