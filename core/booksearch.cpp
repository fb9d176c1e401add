#include "booksearch.h"

#include "amounttext.h"
#include "catalogue.h"
#include "cellfile.h"
#include "celltext.h"
#include "codepage.h"
#include "fieldpanels.h"

#include <algorithm>
#include <cmath>

namespace {

// A letter whose stroke is no accent has no decomposition of its own.
QChar baseLetter(QChar c)
{
    switch (c.unicode()) {
    case 0x0110:
    case 0x0111:
        return u'd';
    case 0x0141:
    case 0x0142:
        return u'l';
    }
    const QString parts = c.decomposition();
    return !parts.isEmpty() && c.decompositionTag() == QChar::Canonical ? parts[0] : c;
}

qsizetype nextLineStart(QByteArrayView bytes, qsizetype end)
{
    return end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n' ? end + 2 : end + 1;
}

// Row 0 of the bytes: the titles stand first, after the widths.
QStringList columnTitles(QByteArrayView bytes, qint64 columns)
{
    QStringList titles(qsizetype(std::min<qint64>(columns, 64)));
    const qsizetype headerEnd = bytes.indexOf('\r');
    for (qsizetype at = headerEnd < 0 ? bytes.size() : nextLineStart(bytes, headerEnd); at < bytes.size();) {
        const std::optional<CellLine> line = cellLineFrom(bytes, at);
        qsizetype end = bytes.indexOf('\r', at);
        end = end < 0 ? bytes.size() : end;
        if (line && line->row > 0)
            break;
        if (line && line->row == 0 && line->column < titles.size())
            titles[line->column] = decodedCellText(bytes.sliced(line->textStart, line->end - line->textStart));
        at = nextLineStart(bytes, end);
    }
    return titles;
}

// Column 0 of the row stands before the row's other cells.
QString runningNumberOf(QByteArrayView bytes, const CellLine &cell)
{
    for (qsizetype at = cell.start; at > 0; at = previousLineStart(bytes, at)) {
        const std::optional<CellLine> line = cellLineFrom(bytes, at);
        if (!line || line->row < cell.row)
            break;
        if (line->row == cell.row && line->column == 0)
            return decodedCellText(bytes.sliced(line->textStart, line->end - line->textStart));
    }
    return {};
}

bool isLineBreak(char c)
{
    return c == '\t' || c == '\b' || c == '\n' || c == '\r';
}

// The "; "-separated part of a composite cell's line that holds the byte at.
QString compositePart(QByteArrayView bytes, const CellLine &cell, qsizetype at)
{
    qsizetype start = at;
    while (start > cell.textStart && bytes[start - 1] != ';' && !isLineBreak(bytes[start - 1]))
        --start;
    qsizetype end = at;
    while (end < cell.end && bytes[end] != ';' && !isLineBreak(bytes[end]))
        ++end;
    return decodedCellText(bytes.sliced(start, end - start)).trimmed();
}

// A part of a line that is an amount as the program writes one; a date
// ("20.01.2025") is not.
std::optional<AmountValue> writtenAmount(const QString &part)
{
    const std::optional<AmountValue> amount = readAmountCell(part);
    return amount && amountText(*amount) == part ? amount : std::nullopt;
}

bool sameAmount(const std::optional<AmountValue> &found, const AmountValue &sought, bool anyCurrency)
{
    return found && std::abs(found->value - sought.value) < 0.005 && (anyCurrency || found->code == sought.code);
}

} // namespace

const std::array<uchar, 256> &searchFolding()
{
    static const std::array<uchar, 256> folding = [] {
        std::array<uchar, 256> table{};
        const std::array<QChar, 256> &chars = cp1250Chars();
        for (int b = 0; b < 256; ++b) {
            const QChar folded = baseLetter(chars[b]).toLower();
            const QByteArray encoded = encodeCp1250(QStringView(&folded, 1));
            table[b] = fitsCp1250(folded) && encoded.size() == 1 ? uchar(encoded[0]) : uchar(b);
        }
        return table;
    }();
    return folding;
}

BookSearch::BookSearch(const QString &typed)
{
    const QString text = typed.trimmed();
    const std::array<uchar, 256> &fold = searchFolding();
    for (const char byte : encodeCp1250(reduceToCp1250(text)))
        m_pattern += char(fold[uchar(byte)]);
    // Bad-character shifts of the last byte of a window, for each raw byte.
    const qsizetype length = m_pattern.size();
    m_shift.fill(length);
    for (int b = 0; b < 256; ++b)
        for (qsizetype i = 0; i + 1 < length; ++i)
            if (fold[b] == uchar(m_pattern[i]))
                m_shift[b] = length - 1 - i;
    if (!text.isEmpty())
        m_amount = readTypedAmount(text, QString());
    if (m_amount)
        m_amountBytes = formatAmountNumber(m_amount->value).toLatin1();
}

qsizetype BookSearch::findText(QByteArrayView bytes, qsizetype from) const
{
    const std::array<uchar, 256> &fold = searchFolding();
    const auto *text = reinterpret_cast<const uchar *>(bytes.data());
    const auto *pattern = reinterpret_cast<const uchar *>(m_pattern.constData());
    const qsizetype length = m_pattern.size();
    const uchar last = pattern[length - 1];
    for (qsizetype at = from; at + length <= bytes.size();) {
        const uchar byte = text[at + length - 1];
        if (fold[byte] == last) {
            qsizetype i = 0;
            while (i + 1 < length && fold[text[at + i]] == pattern[i])
                ++i;
            if (i + 1 >= length)
                return at;
        }
        at += m_shift[byte];
    }
    return -1;
}

BookHits BookSearch::hitsIn(const BookFile &book, QByteArrayView bytes, qsizetype keep) const
{
    BookHits result;
    const std::optional<CellGridSize> size = cellGridSize(bytes);
    if (isEmpty() || !size)
        return result;
    const BookKind &kind = *bookKind(book.kind);
    const ColumnMasks masks{kind.dateMask, kind.amountMask};
    const int payments = columnWithSubRole(panelFor(kind), SubRole::PaymentAmount);
    const auto inEntries = [&](const std::optional<CellLine> &cell, qsizetype at, qsizetype length) {
        return cell && at >= cell->textStart && at + length <= cell->end && cell->row >= 1 && cell->row < size->rows
               && cell->column < size->columns;
    };
    // Within an amount an amount's text is found as that amount only:
    // "12.345,67" is not in "112.345,67 EUR".
    const auto withinAmount = [&](const CellLine &cell, qsizetype at) {
        return m_amount
               && (masks.isAmount(int(cell.column))
                   || (cell.column == payments && writtenAmount(compositePart(bytes, cell, at))));
    };

    struct Found {
        CellLine cell;
        qsizetype at;
        qsizetype length;
    };
    std::vector<Found> found;
    for (qsizetype at = findText(bytes, 0); at >= 0;) {
        const std::optional<CellLine> cell = cellLineAt(bytes, at);
        if (inEntries(cell, at, m_pattern.size()) && !withinAmount(*cell, at)) {
            found.push_back({*cell, at, m_pattern.size()});
            at = findText(bytes, cell->end);
        } else {
            at = findText(bytes, at + 1);
        }
    }
    if (m_amount) {
        const bool anyCurrency = m_amount->code.isEmpty();
        for (qsizetype at = bytes.indexOf(m_amountBytes); at >= 0; at = bytes.indexOf(m_amountBytes, at + 1)) {
            const std::optional<CellLine> cell = cellLineAt(bytes, at);
            if (!inEntries(cell, at, m_amountBytes.size()))
                continue;
            const QByteArrayView text = bytes.sliced(cell->textStart, cell->end - cell->textStart);
            const bool same = masks.isAmount(int(cell->column))
                                  ? sameAmount(readAmountCell(decodedCellText(text)), *m_amount, anyCurrency)
                                  : cell->column == payments
                                        && sameAmount(writtenAmount(compositePart(bytes, *cell, at)), *m_amount,
                                                      anyCurrency);
            if (same)
                found.push_back({*cell, at, m_amountBytes.size()});
        }
    }
    // Row by row, and one hit per cell: the text's hit where both found it.
    std::stable_sort(found.begin(), found.end(), [](const Found &a, const Found &b) {
        return std::pair(a.cell.row, a.cell.column) < std::pair(b.cell.row, b.cell.column);
    });
    found.erase(std::unique(found.begin(), found.end(),
                            [](const Found &a, const Found &b) {
                                return a.cell.row == b.cell.row && a.cell.column == b.cell.column;
                            }),
                found.end());
    result.count = qsizetype(found.size());
    if (found.empty() || keep <= 0)
        return result;
    const QStringList titles = columnTitles(bytes, size->columns);
    for (const Found &place : found) {
        if (result.hits.size() >= keep)
            break;
        SearchHit hit;
        hit.book = book;
        hit.row = int(place.cell.row);
        hit.column = int(place.cell.column);
        hit.runningNumber = runningNumberOf(bytes, place.cell);
        hit.columnTitle = titles.value(hit.column);
        hit.text = decodedCellText(bytes.sliced(place.cell.textStart, place.cell.end - place.cell.textStart));
        hit.matchStart = place.at - place.cell.textStart;
        hit.matchLength = place.length;
        result.hits.append(hit);
    }
    return result;
}

WalkResult searchBooks(const QList<BookFile> &books, const BookSearch &search,
                       const std::function<void(const BookHits &)> &found, const std::atomic_bool *stop)
{
    qsizetype shown = 0;
    return walkBooks(
        books,
        [&](const BookFile &book, const QByteArray &bytes) {
            const BookHits hits = search.hitsIn(book, bytes, kMostShownHits - shown);
            shown += hits.hits.size();
            if (hits.count > 0)
                found(hits);
        },
        stop);
}
