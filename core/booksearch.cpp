/*
 * Searches book cell files as raw Windows-1250 bytes. searchFolding maps each byte to its
 * lowercase form without diacritics, and BookSearch folds the typed text the same way into a
 * pattern with an anchor byte. findText looks for raw bytes that fold to the anchor and compares
 * the whole pattern in folded form around each one. hitsIn makes two passes: the text anywhere in
 * an entry cell, and, when the typed text reads as an amount, that amount's number in amount cells
 * and payment parts. It then keeps one hit per cell and decodes only those cells. searchBooks runs
 * hitsIn over each book and shares one shown count across all books.
 */
#include "booksearch.h"

#include "amounttext.h"
#include "catalogue.h"
#include "cellfile.h"
#include "celltext.h"
#include "codepage.h"
#include "fieldpanels.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <cmath>
#include <limits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// A letter whose stroke is no accent has no decomposition of its own.
QChar baseLetter(QChar c)
{
    // Đ, đ, Ł and ł are mapped by hand. Other letters use the first character of a canonical
    // decomposition, so č becomes c, while characters with no decomposition or only a
    // non-canonical one stay as they are.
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
    // A "\r\n" pair is stepped over as one line end; a lone '\r' advances by one byte.
    return end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n' ? end + 2 : end + 1;
}

// Row 0 of the bytes: the titles stand first, after the widths.
QStringList columnTitles(QByteArrayView bytes, qint64 columns)
{
    // At most 64 titles are kept; columns past that get an empty title through titles.value().
    QStringList titles(qsizetype(std::min<qint64>(columns, 64)));
    // The first line, up to the first '\r', is skipped; the title cells start after it.
    const qsizetype headerEnd = bytes.indexOf('\r');
    for (qsizetype at = headerEnd < 0 ? bytes.size() : nextLineStart(bytes, headerEnd); at < bytes.size();) {
        const std::optional<CellLine> line = cellLineFrom(bytes, at);
        qsizetype end = bytes.indexOf('\r', at);
        end = end < 0 ? bytes.size() : end;
        // Reading stops at the first cell of a row past 0. Lines that do not parse as cells are
        // stepped over.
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
    // The walk goes backwards line by line while lines still belong to this row. It stops at an
    // earlier row or at an unreadable line, and gives an empty string if column 0 was not met.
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
    // For example, with cell text "a; 12,50 EUR; b" and at inside "12", the walks stop at the two
    // ';' bytes and the trimmed result is "12,50 EUR".
    qsizetype start = at;
    while (start > cell.textStart && bytes[start - 1] != ';' && !isLineBreak(bytes[start - 1]))
        --start;
    qsizetype end = at;
    while (end < cell.end && bytes[end] != ';' && !isLineBreak(bytes[end]))
        ++end;
    return decodedCellText(bytes.sliced(start, end - start)).trimmed();
}

bool sameAmount(const std::optional<AmountValue> &found, const AmountValue &sought, bool anyCurrency)
{
    // Values closer than 0.005 count as one amount. The currency code must also match, unless
    // anyCurrency is set because no code was typed.
    return found && std::abs(found->value - sought.value) < 0.005 && (anyCurrency || found->code == sought.code);
}

} // namespace

const std::array<uchar, 256> &searchFolding()
{
    // The table is built once, on the first call; a function-local static is initialised only once
    // even when threads race to it.
    static const std::array<uchar, 256> folding = [] {
        std::array<uchar, 256> table{};
        const std::array<QChar, 256> &chars = cp1250Chars();
        for (int b = 0; b < 256; ++b) {
            const QChar folded = baseLetter(chars[b]).toLower();
            const QByteArray encoded = encodeCp1250(QStringView(&folded, 1));
            // A folded character that does not encode as a single Windows-1250 byte leaves the
            // byte folding to itself.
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
    // Folding the typed text byte by byte with the same table as the books lets findText compare
    // folded bytes on both sides.
    for (const char byte : encodeCp1250(reduceToCp1250(text)))
        m_pattern += char(fold[uchar(byte)]);
    chooseAnchor();
    // An empty text reads as no amount; otherwise m_amountBytes becomes the number as
    // formatAmountNumber writes it, and the second pass of hitsIn looks for those bytes.
    if (!text.isEmpty())
        m_amount = readTypedAmount(text, QString());
    if (m_amount)
        m_amountBytes = formatAmountNumber(m_amount->value).toLatin1();
}

// The pattern's byte that the fewest raw bytes fold to, and of those the
// one least common in books (digits, blanks and vowels fill them): the scan
// looks for it alone and compares the rest where it stands.
void BookSearch::chooseAnchor()
{
    const std::array<uchar, 256> &fold = searchFolding();
    const auto commonness = [](uchar byte) {
        if (byte == ' ' || byte == ',' || byte == '.' || byte == ';' || (byte >= '0' && byte <= '9'))
            return 3;
        if (QByteArrayView("aeiou").contains(char(byte)))
            return 2;
        return byte >= 'a' && byte <= 'z' ? 1 : 0;
    };
    int best = std::numeric_limits<int>::max();
    for (qsizetype i = 0; i < m_pattern.size(); ++i) {
        QByteArray bytes;
        for (int b = 0; b < 256; ++b)
            if (fold[b] == uchar(m_pattern[i]))
                bytes += char(b);
        // Commonness is at most 3, so multiplying the set size by 4 makes the smaller set win
        // outright; commonness only breaks ties. For example, 2 raw bytes with commonness 3 score
        // 11, and 3 raw bytes with commonness 0 score 12. The strict < keeps the earliest of equal
        // scores.
        const int score = int(bytes.size()) * 4 + commonness(uchar(m_pattern[i]));
        if (score < best) {
            best = score;
            m_anchor = i;
            m_anchorBytes = bytes;
        }
    }
}

// Where a byte of the anchor's set stands in [from, end), or -1.
qsizetype BookSearch::findAnchor(const uchar *text, qsizetype from, qsizetype end) const
{
    // With a single raw byte, memchr does the scan.
    if (m_anchorBytes.size() == 1) {
        const void *found = from < end ? std::memchr(text + from, m_anchorBytes[0], size_t(end - from)) : nullptr;
        return found ? static_cast<const uchar *>(found) - text : -1;
    }
    qsizetype at = from;
#ifdef __SSE2__
    // With SSE2, each 16-byte chunk is compared against every anchor byte and the results are ORed
    // together. The lowest set bit of the mask is the first matching offset. The last chunk
    // shorter than 16 bytes falls through to the byte loop below.
    __m128i needles[256];
    const qsizetype count = m_anchorBytes.size();
    for (qsizetype i = 0; i < count; ++i)
        needles[i] = _mm_set1_epi8(m_anchorBytes[i]);
    for (; at + 16 <= end; at += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + at));
        __m128i found = _mm_cmpeq_epi8(chunk, needles[0]);
        for (qsizetype i = 1; i < count; ++i)
            found = _mm_or_si128(found, _mm_cmpeq_epi8(chunk, needles[i]));
        if (const unsigned mask = unsigned(_mm_movemask_epi8(found)))
            return at + std::countr_zero(mask);
    }
#endif
    // This loop covers the remainder after SSE2, or the whole range when SSE2 is not available.
    for (; at < end; ++at)
        if (m_anchorBytes.contains(char(text[at])))
            return at;
    return -1;
}

qsizetype BookSearch::findText(QByteArrayView bytes, qsizetype from) const
{
    const std::array<uchar, 256> &fold = searchFolding();
    const auto *text = reinterpret_cast<const uchar *>(bytes.data());
    const auto *pattern = reinterpret_cast<const uchar *>(m_pattern.constData());
    const qsizetype length = m_pattern.size();
    // The anchor of a match that ends within the bytes.
    const qsizetype end = bytes.size() - (length - 1 - m_anchor);
    for (qsizetype at = from + m_anchor; at < end;) {
        const qsizetype found = findAnchor(text, at, end);
        if (found < 0)
            return -1;
        const qsizetype start = found - m_anchor;
        qsizetype i = 0;
        while (i < length && fold[text[start + i]] == pattern[i])
            ++i;
        if (i == length)
            return start;
        // After a mismatch the search resumes one byte past this anchor, so matches that overlap
        // it are still tried.
        at = found + 1;
    }
    return -1;
}

BookHits BookSearch::hitsIn(const BookFile &book, QByteArrayView bytes, qsizetype keep) const
{
    BookHits result;
    const std::optional<CellGridSize> size = cellGridSize(bytes);
    // An empty pattern, or bytes that do not read as a cell grid, give no hits and a count of 0.
    if (isEmpty() || !size)
        return result;
    const BookKind &kind = *bookKind(book.kind);
    const ColumnMasks masks{kind.dateMask, kind.amountMask};
    const int payments = columnWithSubRole(panelFor(kind), SubRole::PaymentAmount);
    const auto inEntries = [&](const std::optional<CellLine> &cell, qsizetype at, qsizetype length) {
        // A hit must lie wholly inside the cell's text, in rows 1 and up (never the title row) and
        // within the grid's size.
        return cell && at >= cell->textStart && at + length <= cell->end && cell->row >= 1 && cell->row < size->rows
               && cell->column < size->columns;
    };
    // Within an amount an amount's text is found as that amount only:
    // "12.345,67" is not in "112.345,67 EUR".
    const auto withinAmount = [&](const CellLine &cell, qsizetype at) {
        // When the typed text is an amount, text hits in amount cells and in payment parts that
        // read as written amounts are dropped. The amount pass then decides those cells by value.
        return m_amount
               && (masks.isAmount(int(cell.column))
                   || (cell.column == payments && readWrittenAmount(compositePart(bytes, cell, at))));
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
            // After a text hit the search resumes at the cell's end, so the text pass takes at
            // most one hit per cell.
            at = findText(bytes, cell->end);
        } else {
            at = findText(bytes, at + 1);
        }
    }
    if (m_amount) {
        const bool anyCurrency = m_amount->code.isEmpty();
        // Overlapping occurrences are tried too (at + 1). Each one is judged by reading the whole
        // amount cell or payment part, so "12.345,67" inside "112.345,67" reads as a different
        // amount and is not taken.
        for (qsizetype at = bytes.indexOf(m_amountBytes); at >= 0; at = bytes.indexOf(m_amountBytes, at + 1)) {
            const std::optional<CellLine> cell = cellLineAt(bytes, at);
            if (!inEntries(cell, at, m_amountBytes.size()))
                continue;
            const QByteArrayView text = bytes.sliced(cell->textStart, cell->end - cell->textStart);
            const bool same = masks.isAmount(int(cell->column))
                                  ? sameAmount(readAmountCell(decodedCellText(text)), *m_amount, anyCurrency)
                                  : cell->column == payments
                                        && sameAmount(readWrittenAmount(compositePart(bytes, *cell, at)), *m_amount,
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
    // The count is taken after duplicates are removed but before keep cuts the list, so every hit
    // is counted.
    result.count = qsizetype(found.size());
    // When keep is 0 or less, only the count is returned and no cell is decoded.
    if (found.empty() || keep <= 0)
        return result;
    // Titles are read only when at least one hit will be shown.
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
    // The shown count is shared across books through the capture. Once it reaches kMostShownHits,
    // keep is 0, and later books still report counts but no hits. found is called only for books
    // that have hits.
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
