// glib's headers before Qt's: Qt's keyword macros would break them.
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>

#include "biffformulas.h"

#include "biffrecords.h"

#include "cellvalues.h"

#include <QFile>
#include <QHash>
#include <QtEndian>

#include <cstring>
#include <memory>
#include <optional>

namespace {

// BIFF8 record types this reader matches; a record of any other type is passed over.
enum : quint16 {
    kFormula = 0x0006,
    kEof = 0x000A,
    kDateMode = 0x0022,
    kWindow1 = 0x003D,
    kBoundSheet = 0x0085,
    kBoolErr = 0x0205,
    kXf = 0x00E0,
    kString = 0x0207,
    kFormat = 0x041E,
    kBof = 0x0809,
};

// A Workbook stream over 2^30 bytes (1 GiB) is refused before the buffer is sized.
constexpr qsizetype kLargestStream = qsizetype(1) << 30;

// Drops the GObject reference a libgsf creating call returned, so every early return in
// readWorkbookStream frees what it had opened.
struct GObjectDeleter {
    void operator()(void *object) const { g_object_unref(object); }
};
template <typename T>
using GPtr = std::unique_ptr<T, GObjectDeleter>;

// An XLUnicodeString: character count, a flags byte (bit 0: two bytes per
// character), then the characters; rich-text runs and extensions skipped.
QString unicodeString(QByteArrayView body, qsizetype at)
{
    const quint16 count = u16(body, at);
    // The count and flags take three bytes; a body too short for the flags byte gives an empty
    // string.
    if (at + 3 > body.size())
        return {};
    const quint8 flags = static_cast<quint8>(body[at + 2]);
    qsizetype pos = at + 3;
    // Bit 3 puts a two-byte run count before the characters and bit 2 a four-byte extension size;
    // only those sizes are stepped over, since the runs and extension lie after the characters.
    if (flags & 0x08)
        pos += 2;
    if (flags & 0x04)
        pos += 4;
    const qsizetype available = std::max<qsizetype>(0, body.size() - pos);
    if (flags & 0x01) {
        // The count is cut to what the body holds: a count of 10 two-byte characters with 7 bytes
        // left gives 3 characters.
        const qsizetype chars = std::min<qsizetype>(count, available / 2);
        QString text(chars, Qt::Uninitialized);
        for (qsizetype i = 0; i < chars; ++i)
            text[i] = QChar(qFromLittleEndian<quint16>(body.data() + pos + 2 * i));
        return text;
    }
    return QString::fromLatin1(body.sliced(pos, std::min<qsizetype>(count, available)));
}

// A sheet of the workbook as its BOUNDSHEET record gives it.
struct BoundSheet {
    // Where in the stream the sheet's BOF record begins.
    quint32 offset = 0;
    bool visible = false;
    bool worksheet = false;
};

// What the globals substream yields before its first EOF, used both to choose a sheet and to
// render its cells.
struct Globals {
    bool system1904 = false;
    // In BOUNDSHEET order, so an index here counts hidden sheets and charts too.
    QList<BoundSheet> sheets;
    // The tab shown on opening (the first WINDOW1's itabCur), counting every
    // sheet.
    std::optional<int> activeTab;
    QList<quint16> xfFormats;
    QHash<quint16, QString> formatCodes;

    // An XF index past the XF records read is never a date; otherwise its format is checked as a
    // built-in date id or as a FORMAT code.
    bool isDateXf(quint16 xf) const
    {
        if (xf >= xfFormats.size())
            return false;
        const quint16 format = xfFormats[xf];
        return isDateFormatId(format) || isDateFormatCode(formatCodes.value(format));
    }
};

Globals readGlobals(QByteArrayView stream)
{
    Globals globals;
    BiffRecordReader records(stream, 0);
    BiffRecord record;
    while (records.next(record) && record.type != kEof) {
        switch (record.type) {
        case kDateMode:
            // DATEMODE 1 turns on the 1904 system for date serial numbers.
            globals.system1904 = u16(record.body, 0) == 1;
            break;
        case kBoundSheet:
            if (record.body.size() >= 6)
                globals.sheets << BoundSheet{.offset = u32(record.body, 0),
                                             .visible = (quint8(record.body[4]) & 0x03) == 0,
                                             .worksheet = record.body[5] == 0};
            break;
        case kWindow1:
            // Only the first WINDOW1 sets the tab; itabCur is at byte 10.
            if (!globals.activeTab)
                globals.activeTab = u16(record.body, 10);
            break;
        case kXf:
            // A list position here is the XF index that cell records refer to.
            globals.xfFormats << u16(record.body, 2);
            break;
        case kFormat:
            globals.formatCodes.insert(u16(record.body, 0), unicodeString(record.body, 2));
            break;
        }
    }
    return globals;
}

QString booleanText(quint8 value)
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

// The eight result bytes of a FORMULA record: a double, or when the last two
// bytes are FFFF a typed value (0 text in the next STRING record, 1 boolean,
// 2 error, 3 empty text).
StoredCell formulaResult(QByteArrayView body, const Globals &globals, bool &textFollows)
{
    StoredCell result;
    result.row = u16(body, 0);
    result.column = u16(body, 2);
    result.formula = true;
    // Reset on each formula, so a STRING record after a number, boolean or error result is
    // ignored.
    textFollows = false;
    const QByteArrayView value = body.sliced(6, 8);
    if (u16(value, 6) != 0xFFFF) {
        double number = 0;
        std::memcpy(&number, value.data(), sizeof number);
        number = qFromLittleEndian(number);
        // The XF index at byte 4 chooses between date and number text.
        const bool isDate = globals.isDateXf(u16(body, 4));
        result.kind = isDate ? CellKind::Date : CellKind::Number;
        result.text = isDate ? serialDateText(number, globals.system1904) : numberText(number);
        return result;
    }
    switch (static_cast<quint8>(value[0])) {
    case 0:
        textFollows = true;
        break;
    case 1:
        result.kind = CellKind::Boolean;
        result.text = booleanText(quint8(value[2]));
        break;
    // An empty-text result keeps the default empty Text cell.
    case 3:
        break;
    // Type 2 and any other unknown type become an error value from byte 2.
    default:
        result.kind = CellKind::Error;
        result.text = errorValueText(quint8(value[2]));
    }
    return result;
}

// A BOOLERR record: a boolean or an error value typed or pasted as a constant.
StoredCell constantResult(QByteArrayView body)
{
    // Byte 7 tells an error from a boolean; byte 6 holds the value either way.
    const bool isError = quint8(body[7]) != 0;
    return {.row = u16(body, 0),
            .column = u16(body, 2),
            .text = isError ? errorValueText(quint8(body[6])) : booleanText(quint8(body[6])),
            .kind = isError ? CellKind::Error : CellKind::Boolean};
}

// Collects only formula results and BOOLERR constants. Depth counts BOF and EOF, so for BOF, chart
// BOF, chart EOF, EOF the depth runs 1, 2, 1, 0 and the reading stops at the sheet's own EOF.
QList<StoredCell> worksheetCells(QByteArrayView stream, quint32 offset, const Globals &globals)
{
    QList<StoredCell> results;
    BiffRecordReader records(stream, offset);
    BiffRecord record;
    int depth = 0;
    bool textFollows = false;
    while (records.next(record)) {
        if (record.type == kBof)
            ++depth;
        else if (record.type == kEof && --depth <= 0)
            break;
        // Embedded charts have substreams of their own.
        if (depth != 1)
            continue;
        if (record.type == kFormula && record.body.size() >= 20) {
            results << formulaResult(record.body, globals, textFollows);
        } else if (record.type == kBoolErr && record.body.size() >= 8) {
            results << constantResult(record.body);
        } else if (record.type == kString && textFollows) {
            // textFollows is true only right after a text-result formula, so there is a last cell
            // for the STRING record to fill.
            results.last().text = unicodeString(record.body, 0);
            textFollows = false;
        }
    }
    return results;
}

} // namespace

bool readWorkbookStream(const QString &path, QByteArray &stream)
{
    GError *failure = nullptr;
    // Each GError is cleared at once; failure is judged by a null object alone.
    GPtr<GsfInput> input(gsf_input_stdio_new(QFile::encodeName(path).constData(), &failure));
    g_clear_error(&failure);
    if (!input)
        return false;
    GPtr<GsfInfile> ole(gsf_infile_msole_new(input.get(), &failure));
    g_clear_error(&failure);
    if (!ole)
        return false;
    // The workbook is looked up only under the child name "Workbook".
    GPtr<GsfInput> workbook(gsf_infile_child_by_name(ole.get(), "Workbook"));
    if (!workbook)
        return false;
    const gsf_off_t size = gsf_input_size(workbook.get());
    if (size <= 0 || size > kLargestStream)
        return false;
    stream.resize(static_cast<qsizetype>(size));
    return gsf_input_read(workbook.get(), static_cast<size_t>(size), reinterpret_cast<guint8 *>(stream.data()));
}

// Shown-sheet requests take the active tab when it is a visible worksheet, else the first such
// sheet; a number N counts only visible worksheets. With sheets chart, A, hidden B, C, sheet 1
// returns index 3. Returns -1 when nothing fits.
int sheetToRead(QByteArrayView stream, int sheet)
{
    const Globals globals = readGlobals(stream);
    const auto readable = [&](qsizetype i) { return globals.sheets[i].worksheet && globals.sheets[i].visible; };
    // A workbook without WINDOW1 treats the first sheet as active.
    const int active = globals.activeTab.value_or(0);
    if (sheet == kShownSheet && active < globals.sheets.size() && readable(active))
        return active;
    int visible = sheet == kShownSheet ? 0 : sheet;
    for (qsizetype i = 0; i < globals.sheets.size(); ++i)
        if (readable(i) && visible-- == 0)
            return int(i);
    return -1;
}

// The index counts every BOUNDSHEET, as sheetToRead returns it; -1 or any out-of-range index gives
// no cells.
QList<StoredCell> readStoredCells(QByteArrayView stream, int index)
{
    const Globals globals = readGlobals(stream);
    if (index < 0 || index >= globals.sheets.size())
        return {};
    return worksheetCells(stream, globals.sheets[index].offset, globals);
}
