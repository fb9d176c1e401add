#include "tablefile.h"

#include "codepage.h"
#include "filewrite.h"
#include "workbookerrors.h"

#include <csv.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// A text table larger than this is no client's list of documents.
constexpr qint64 kLargestTextFile = qint64(256) << 20;

const QByteArray kOle2Magic = QByteArray::fromHex("D0CF11E0A1B11AE1");
const QByteArray kUtf8Bom = QByteArray::fromHex("EFBBBF");
const QByteArray kUtf16LeBom = QByteArray::fromHex("FFFE");
const QByteArray kUtf16BeBom = QByteArray::fromHex("FEFF");
// Old DOS programs end a text with Ctrl-Z.
constexpr char kDosEnd = '\x1a';


uint codeAt(QStringView text, qsizetype at)
{
    return text[at].unicode();
}

uint codeAt(QByteArrayView text, qsizetype at)
{
    return uchar(text[at]);
}

// Line breaks and tabs (the separator of "Unicode text") are a text's own;
// any other control character is no letter of anyone's table.
template <typename Text>
bool noControlCharacters(Text text, QString &reason)
{
    qsizetype line = 1;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const uint code = codeAt(text, at);
        if (code == '\n' || (code == '\r' && (at + 1 == text.size() || codeAt(text, at + 1) != '\n'))) {
            ++line;
        } else if (code < 0x20 && code != '\t' && code != '\r') {
            reason = QStringLiteral("redak %1 sadrži kontrolni znak (kod %2), kakav nema tekst u kodu UTF-8 ni "
                                    "Windows-1250; spremite tablicu ponovno kao tekst ili CSV")
                         .arg(line)
                         .arg(code);
            return false;
        }
    }
    return true;
}

// Excel's "Unicode text" without its BOM: a NUL beside every ASCII letter.
bool looksLikeUtf16(QByteArrayView bytes)
{
    const qsizetype pairs = std::min<qsizetype>(bytes.size() / 2, 256);
    if (pairs < 2)
        return false;
    qsizetype zeroHigh = 0;
    qsizetype zeroLow = 0;
    for (qsizetype i = 0; i < pairs; ++i) {
        zeroHigh += bytes[2 * i + 1] == 0 && bytes[2 * i] != 0;
        zeroLow += bytes[2 * i] == 0 && bytes[2 * i + 1] != 0;
    }
    return std::max(zeroHigh, zeroLow) * 2 > pairs;
}

// The length of the UTF-8 character at `at`, or 0 when its bytes are none.
int utf8Length(QByteArrayView bytes, qsizetype at)
{
    const uchar lead = uchar(bytes[at]);
    if (lead < 0x80)
        return 1;
    const int length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (length == 0 || at + length > bytes.size())
        return 0;
    // The second byte's range excludes overlong forms, surrogates and code points beyond U+10FFFF.
    const uchar second = uchar(bytes[at + 1]);
    const uchar low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const uchar high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (second < low || second > high)
        return 0;
    for (int k = 2; k < length; ++k)
        if ((uchar(bytes[at + k]) & 0xC0) != 0x80)
            return 0;
    return length;
}

// Where the first byte stands that is no part of a UTF-8 character (-1 when
// every byte is), and whether a character of several bytes came before it.
struct Utf8Scan {
    qsizetype firstInvalid = -1;
    bool hasLongCharacter = false;
};

Utf8Scan scanUtf8(QByteArrayView bytes)
{
    Utf8Scan scan;
    for (qsizetype i = 0; i < bytes.size();) {
        const int length = utf8Length(bytes, i);
        if (length == 0) {
            scan.firstInvalid = i;
            // Later letters tell as well as earlier ones that the text is UTF-8.
            for (qsizetype j = i + 1; j < bytes.size() && !scan.hasLongCharacter; ++j)
                scan.hasLongCharacter = uchar(bytes[j]) >= 0xC2 && utf8Length(bytes, j) > 1;
            return scan;
        }
        scan.hasLongCharacter = scan.hasLongCharacter || length > 1;
        i += length;
    }
    return scan;
}

// The line breaks of a text as an editor counts them: LF, CR LF, and the
// old Macintosh's lone CR.
int lineBreaks(QByteArrayView bytes)
{
    int breaks = 0;
    for (qsizetype at = 0; at < bytes.size(); ++at)
        breaks += bytes[at] == '\n' || (bytes[at] == '\r' && (at + 1 == bytes.size() || bytes[at + 1] != '\n'));
    return breaks;
}

// The line of a place in the text, counted from 1 as an editor shows it.
qsizetype lineOf(QByteArrayView bytes, qsizetype at)
{
    return lineBreaks(bytes.first(at)) + 1;
}

// Where the next piece of text for the CSV parser ends: after the next line
// break, so that each field is known to end on the line being parsed, or at
// most `most` bytes on.
qsizetype pieceEnd(QByteArrayView bytes, qsizetype from, qsizetype most)
{
    const qsizetype limit = std::min(bytes.size(), from + most);
    // memchr rather than a loop: this is the one pass over every byte.
    const auto *lf = static_cast<const char *>(std::memchr(bytes.data() + from, '\n', size_t(limit - from)));
    const qsizetype end = lf ? lf - bytes.data() + 1 : limit;
    const auto *cr = static_cast<const char *>(std::memchr(bytes.data() + from, '\r', size_t(end - from)));
    if (!cr)
        return end;
    const qsizetype at = cr - bytes.data();
    return at + 1 < bytes.size() && bytes[at + 1] == '\n' ? at + 2 : at + 1;
}

// Most fields hold no line break and pass without the three replacements.
QString lineBreaksAsCells(QString text)
{
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c == u'\r' || c == u'\n'; }))
        return text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return text.replace(u'\n', QStringLiteral("\r\n"));
}

// The separator that splits the first lines most evenly: the same count on
// every line wins over a larger but uneven one. The lines are looked for in
// the first megabyte: a file of one endless line is not walked whole.
char csvSeparator(QByteArrayView bytes)
{
    constexpr std::array<char, 3> candidates{';', '\t', ','};
    constexpr int kSampleLines = 20;
    constexpr qsizetype kSampleBytes = 1 << 20;
    const QByteArrayView sample = bytes.first(std::min(bytes.size(), kSampleBytes));
    std::array<QList<int>, 3> counts;
    std::array<int, 3> current{};
    bool quoted = false;
    for (qsizetype i = 0; i < sample.size() && counts[0].size() < kSampleLines; ++i) {
        const char c = sample[i];
        if (c == '"')
            quoted = !quoted;
        else if (c == '\n' && !quoted) {
            for (int k = 0; k < 3; ++k)
                counts[k] << current[k];
            current.fill(0);
        } else if (!quoted)
            for (int k = 0; k < 3; ++k)
                current[k] += c == candidates[k];
    }
    if (current != std::array<int, 3>{})
        for (int k = 0; k < 3; ++k)
            counts[k] << current[k];
    int best = 0;
    qint64 bestScore = -1;
    for (int k = 0; k < 3; ++k) {
        const QList<int> &perLine = counts[k];
        if (perLine.isEmpty() || perLine[0] == 0)
            continue;
        const bool even = std::all_of(perLine.begin(), perLine.end(), [&](int n) { return n == perLine[0]; });
        const qint64 score = (even ? qint64(1) << 40 : 0) + perLine[0];
        if (score > bestScore) {
            bestScore = score;
            best = k;
        }
    }
    return candidates[best];
}

// The table libcsv's callbacks build, each field decoded as it comes.
class CsvTable {
public:
    CsvTable(bool utf8, qint64 fileSize)
        : m_utf8(utf8), m_fileSize(fileSize)
    {
        // A byte gives at most one character, but for a lone line break.
        m_builder.reserveText(fileSize);
    }

    void addField(QByteArrayView bytes)
    {
        if (m_tooLarge)
            return;
        // A row's first field ends on the line being parsed: the row began
        // as many lines before as the field holds line breaks.
        if (!m_rowBegun) {
            m_rowLine = m_line - lineBreaks(bytes);
            m_rowBegun = true;
        }
        m_builder.addCell(bytes.isEmpty() ? QStringView() : decoded(bytes));
        m_tooLarge = !cellCountFits(m_builder.cellCount(), m_fileSize);
    }
    void endRow()
    {
        if (!m_tooLarge)
            m_builder.endRow(m_rowBegun ? m_rowLine : m_line);
        m_rowBegun = false;
    }
    // The text handed to the parser next stands on the following line.
    void nextLine() { ++m_line; }
    bool isTooLarge() const { return m_tooLarge; }
    SheetTable table() && { return std::move(m_builder).table(); }

private:
    QStringView decoded(QByteArrayView bytes)
    {
        m_field.resize(bytes.size());
        QChar *end = m_field.data();
        if (m_utf8)
            end = m_utf8Decoder.appendToBuffer(end, bytes);
        else
            end = std::transform(bytes.begin(), bytes.end(), end, [&](char byte) { return m_cp1250[uchar(byte)]; });
        m_field.truncate(end - m_field.constData());
        if (std::any_of(bytes.begin(), bytes.end(), [](char c) { return c == '\r' || c == '\n'; }))
            m_field = lineBreaksAsCells(std::move(m_field));
        return m_field;
    }

    bool m_utf8;
    qint64 m_fileSize;
    bool m_tooLarge = false;
    int m_line = 1;
    int m_rowLine = 1;
    bool m_rowBegun = false;
    SheetTableBuilder m_builder;
    // One field's text at a time, its room kept from field to field.
    QString m_field;
    QStringDecoder m_utf8Decoder{QStringDecoder::Utf8, QStringConverter::Flag::Stateless};
    const std::array<QChar, 256> &m_cp1250 = cp1250Chars();
};

void csvField(void *field, size_t length, void *data)
{
    static_cast<CsvTable *>(data)->addField(QByteArrayView(static_cast<const char *>(field), qsizetype(length)));
}

void csvRowEnd(int, void *data)
{
    static_cast<CsvTable *>(data)->endRow();
}

// Only the blank is trimmed around a field: a tab may be the separator.
int isCsvSpace(unsigned char c)
{
    return c == ' ';
}

struct CsvParser {
    csv_parser parser;
    bool ready = false;
    CsvParser() { ready = csv_init(&parser, 0) == 0; }
    ~CsvParser()
    {
        if (ready)
            csv_free(&parser);
    }
};

// The text that decides the encoding of a whole file: the bytes of every field.
bool isUtf8(QByteArrayView bytes)
{
    // In slices, so that the test never holds the whole text.
    constexpr qsizetype kSlice = 1 << 20;
    QStringDecoder decoder(QStringDecoder::Utf8);
    for (qsizetype from = 0; from < bytes.size() && !decoder.hasError(); from += kSlice)
        [[maybe_unused]] const QString text = decoder(bytes.sliced(from, std::min(kSlice, bytes.size() - from)));
    return !decoder.hasError();
}

QString entityText(const QString &entity)
{
    static const QHash<QString, QString> named{
        {QStringLiteral("amp"), QStringLiteral("&")},   {QStringLiteral("lt"), QStringLiteral("<")},
        {QStringLiteral("gt"), QStringLiteral(">")},    {QStringLiteral("quot"), QStringLiteral("\"")},
        {QStringLiteral("apos"), QStringLiteral("'")},  {QStringLiteral("nbsp"), QStringLiteral(" ")},
    };
    if (entity.startsWith(u'#')) {
        bool ok = false;
        const uint code = entity.startsWith(QLatin1String("#x"), Qt::CaseInsensitive) ? entity.mid(2).toUInt(&ok, 16)
                                                                                       : entity.mid(1).toUInt(&ok, 10);
        if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF))
            return QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
        return QStringLiteral("?");
    }
    return named.value(entity.toLower(), u'&' + entity + u';');
}

// A cell's HTML as its text: tags dropped, <br> and block ends as line
// breaks, runs of blanks as one, entities decoded.
QString cellText(QStringView html)
{
    static const QRegularExpression breaks(QStringLiteral("<\\s*(br|/p|/div)\\b[^>]*>"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    static const QRegularExpression blanks(QStringLiteral("[ \\t\\r\\n\\x{a0}]+"));
    static const QRegularExpression entities(QStringLiteral("&(#[0-9]+|#[xX][0-9a-fA-F]+|[a-zA-Z]+);"));
    QString text = html.toString();
    text.replace(breaks, QStringLiteral("\n"));
    text.replace(tags, QString());
    QStringList lines = text.split(u'\n');
    for (QString &line : lines) {
        line = line.replace(blanks, QStringLiteral(" ")).trimmed();
        QString decoded;
        qsizetype from = 0;
        for (auto match = entities.globalMatch(line); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            decoded += line.mid(from, found.capturedStart() - from) + entityText(found.captured(1));
            from = found.capturedEnd();
        }
        line = decoded + line.mid(from);
    }
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    while (!lines.isEmpty() && lines.first().isEmpty())
        lines.removeFirst();
    return lines.join(QStringLiteral("\r\n"));
}

// The charset an HTML text declares in its head, if any.
QString declaredCharset(QByteArrayView bytes)
{
    static const QRegularExpression charset(QStringLiteral("charset\\s*=\\s*[\"']?([A-Za-z0-9_-]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    return charset.match(QString::fromLatin1(bytes.first(std::min<qsizetype>(bytes.size(), 4096)))).captured(1).toLower();
}

QString decodeHtml(QByteArrayView bytes)
{
    const QString charset = declaredCharset(bytes);
    if (charset == u"windows-1250" || charset == u"cp1250")
        return decodeCp1250(bytes);
    if (charset == u"utf-8" || charset == u"utf8")
        return QString::fromUtf8(bytes.startsWith(kUtf8Bom) ? bytes.sliced(3) : bytes);
    return decodeClientText(bytes);
}

bool readHead(const QString &path, QByteArray &head, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = workbookError(path, QStringLiteral("datoteka se ne može otvoriti"));
        return false;
    }
    head = file.read(8);
    return true;
}

} // namespace

TableFormat tableFormatOf(QByteArrayView head)
{
    if (head.startsWith(kOle2Magic))
        return TableFormat::Xls;
    if (head.startsWith("PK\x03\x04"))
        return TableFormat::Xlsx;
    QByteArrayView text = head.startsWith(kUtf8Bom) ? head.sliced(3) : head;
    const qsizetype first = std::find_if(text.begin(), text.end(), [](char c) { return !isspace(uchar(c)); }) - text.begin();
    text = text.sliced(first);
    const QByteArray start = text.first(std::min<qsizetype>(text.size(), 1024)).toByteArray().toLower();
    if (start.startsWith('<') && (start.contains("<html") || start.contains("<table") || start.contains("<!doctype")))
        return TableFormat::Html;
    return TableFormat::Csv;
}

bool clientTextEncoding(QByteArrayView bytes, TextEncoding &encoding, QString &reason)
{
    if (bytes.startsWith(kUtf16LeBom) || bytes.startsWith(kUtf16BeBom) || looksLikeUtf16(bytes)) {
        const bool littleEndian = bytes.startsWith(kUtf16LeBom) || (!bytes.startsWith(kUtf16BeBom) && bytes[1] == 0);
        encoding = littleEndian ? TextEncoding::Utf16LE : TextEncoding::Utf16BE;
        QStringDecoder decoder(littleEndian ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        const QString text = decoder(bytes);
        if (decoder.hasError() || bytes.size() % 2 != 0) {
            reason = QStringLiteral("tekst u kodu UTF-16 nije ispravan");
            return false;
        }
        return noControlCharacters(QStringView(text), reason);
    }
    const QByteArrayView body = bytes.startsWith(kUtf8Bom) ? bytes.sliced(3) : bytes;
    const Utf8Scan scan = isUtf8(body) ? Utf8Scan{} : scanUtf8(body);
    const qsizetype stray = scan.firstInvalid;
    if (stray < 0) {
        encoding = TextEncoding::Utf8;
    } else if (bytes.startsWith(kUtf8Bom) || scan.hasLongCharacter) {
        reason = QStringLiteral("tekst je u kodu UTF-8, ali redak %1 sadrži znak drugog koda (bajt 0x%2); "
                                "spremite tablicu ponovno kao UTF-8")
                     .arg(lineOf(body, stray))
                     .arg(uchar(body[stray]), 2, 16, QChar(u'0'));
        return false;
    } else {
        encoding = TextEncoding::Windows1250;
    }
    return noControlCharacters(body, reason);
}

bool clientTextBytes(QByteArray &bytes, QString &reason)
{
    if (bytes.endsWith(kDosEnd))
        bytes.chop(1);
    TextEncoding encoding = TextEncoding::Utf8;
    if (!clientTextEncoding(bytes, encoding, reason))
        return false;
    if (encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE) {
        const bool bom = bytes.startsWith(kUtf16LeBom) || bytes.startsWith(kUtf16BeBom);
        QStringDecoder decoder(encoding == TextEncoding::Utf16LE ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                               QStringDecoder::Flag::Stateless);
        bytes = QString(decoder(QByteArrayView(bytes).sliced(bom ? 2 : 0))).toUtf8();
        if (bytes.endsWith(kDosEnd))
            bytes.chop(1);
    }
    return true;
}

QString decodeClientText(QByteArrayView bytes)
{
    if (bytes.startsWith(kUtf8Bom))
        return QString::fromUtf8(bytes.sliced(3));
    return isUtf8(bytes) ? QString::fromUtf8(bytes) : decodeCp1250(bytes);
}

bool readCsvTable(QByteArrayView bytes, SheetTable &table, QString &reason)
{
    const bool bom = bytes.startsWith(kUtf8Bom);
    const QByteArrayView body = bom ? bytes.sliced(3) : bytes;
    CsvParser parser;
    if (!parser.ready) {
        reason = QStringLiteral("nema dovoljno memorije");
        return false;
    }
    csv_set_delim(&parser.parser, static_cast<unsigned char>(csvSeparator(body)));
    csv_set_space_func(&parser.parser, isCsvSpace);
    CsvTable read(bom || isUtf8(body), bytes.size());
    // Line by line, so that every row knows its line; a long line in slices,
    // so that a table past the limit is refused as soon as it passes it
    // rather than after the whole file.
    constexpr qsizetype kSlice = 1 << 16;
    for (qsizetype from = 0; from < body.size() && !read.isTooLarge();) {
        const qsizetype to = pieceEnd(body, from, kSlice);
        const QByteArrayView piece = body.sliced(from, to - from);
        if (csv_parse(&parser.parser, piece.data(), size_t(piece.size()), csvField, csvRowEnd, &read) != size_t(piece.size())) {
            reason = QStringLiteral("nije ispravna CSV tablica");
            return false;
        }
        if (piece.back() == '\n' || piece.back() == '\r')
            read.nextLine();
        from = to;
    }
    if (!read.isTooLarge() && csv_fini(&parser.parser, csvField, csvRowEnd, &read) != 0) {
        reason = QStringLiteral("nije ispravna CSV tablica");
        return false;
    }
    if (read.isTooLarge()) {
        reason = QStringLiteral("tablica je prevelika");
        return false;
    }
    table = std::move(read).table();
    return true;
}

bool readHtmlTable(QByteArrayView bytes, SheetTable &table, QString &reason)
{
    static const QRegularExpression tableStart(QStringLiteral("<table\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tableEnd(QStringLiteral("</table\\s*>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression rowTag(QStringLiteral("<tr\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression cellTag(QStringLiteral("<t([dh])\\b([^>]*)>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression cellOrRowEnd(QStringLiteral("<(/?t[dh]|/?tr|/table)\\b[^>]*>"),
                                                 QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression colspan(QStringLiteral("colspan\\s*=\\s*[\"']?(\\d+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QString html = decodeHtml(bytes);
    const qsizetype start = html.indexOf(tableStart);
    if (start < 0) {
        reason = QStringLiteral("nema tablice");
        return false;
    }
    qsizetype end = html.indexOf(tableEnd, start);
    if (end < 0)
        end = html.size();
    const QStringView body = QStringView(html).sliced(start, end - start);
    SheetTableBuilder rows;
    for (auto rowMatch = rowTag.globalMatch(body); rowMatch.hasNext();) {
        const QRegularExpressionMatch rowFound = rowMatch.next();
        const qsizetype nextRow = rowMatch.hasNext() ? rowMatch.peekNext().capturedStart() : body.size();
        const QStringView row = body.sliced(rowFound.capturedEnd(), nextRow - rowFound.capturedEnd());
        for (auto cellMatch = cellTag.globalMatch(row); cellMatch.hasNext();) {
            const QRegularExpressionMatch cellFound = cellMatch.next();
            const QRegularExpressionMatch after = cellOrRowEnd.match(row, cellFound.capturedEnd());
            const qsizetype cellEnd = after.hasMatch() ? after.capturedStart() : row.size();
            rows.addCell(cellText(row.sliced(cellFound.capturedEnd(), cellEnd - cellFound.capturedEnd())));
            const int span = std::clamp(colspan.match(cellFound.captured(2)).captured(1).toInt(), 1, 1000);
            for (int extra = 1; extra < span; ++extra)
                rows.addCell({});
            if (!cellCountFits(rows.cellCount(), bytes.size())) {
                reason = QStringLiteral("tablica je prevelika");
                return false;
            }
        }
        rows.endRow();
    }
    table = std::move(rows).table();
    return true;
}

bool listSheets(const QString &path, SheetList &list, QString &error)
{
    QByteArray head;
    if (!readHead(path, head, error))
        return false;
    const TableFormat format = tableFormatOf(head);
    if (format != TableFormat::Xls && format != TableFormat::Xlsx) {
        list = SheetList{.sheets = {SheetEntry{}}};
        return true;
    }
    WorkbookSheets sheets;
    QString reason;
    if (!(format == TableFormat::Xls ? readXlsSheets(path, sheets, reason) : readXlsxSheets(path, sheets, reason))) {
        error = workbookError(path, reason);
        return false;
    }
    const SheetList found = visibleWorksheets(sheets);
    if (found.sheets.isEmpty()) {
        error = workbookError(path, QStringLiteral("nema vidljivog radnog lista"));
        return false;
    }
    list = found;
    return true;
}

bool readTableFile(const QString &path, int sheet, SheetTable &table, QString &error)
{
    QByteArray head;
    if (!readHead(path, head, error))
        return false;
    switch (tableFormatOf(head)) {
    case TableFormat::Xls:
        return readXlsSheet(path, sheet, table, error);
    case TableFormat::Xlsx:
        return readXlsxSheet(path, sheet, table, error);
    case TableFormat::Csv:
    case TableFormat::Html:
        break;
    }
    if (QFileInfo(path).size() > kLargestTextFile) {
        error = workbookError(path, QStringLiteral("tablica je prevelika"));
        return false;
    }
    QByteArray bytes;
    if (!readWholeFile(path, bytes, error)) {
        error = workbookError(path, QStringLiteral("datoteka se ne može pročitati"));
        return false;
    }
    QString reason;
    if (!clientTextBytes(bytes, reason)) {
        error = workbookError(path, reason);
        return false;
    }
    const bool read = tableFormatOf(bytes.first(std::min<qsizetype>(bytes.size(), 1024))) == TableFormat::Html
                          ? readHtmlTable(bytes, table, reason)
                          : readCsvTable(bytes, table, reason);
    if (!read)
        error = workbookError(path, reason);
    return read;
}
