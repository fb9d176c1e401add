// glib's headers before Qt's: Qt's keyword macros would break them.
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>

#include "workbookbuilder.h"

#include <archive.h>
#include <archive_entry.h>

#include <QFile>
#include <QtEndian>

#include <cstring>

namespace {

// Little-endian record bodies.
class Bytes {
public:
    // Each call appends and returns *this so that fields chain in file order; u8 keeps only the
    // low byte, and u16 keeps the low 16 bits.
    Bytes &u8(int value) { m_data.append(char(value)); return *this; }
    Bytes &u16(int value) { return raw<quint16>(static_cast<quint16>(value)); }
    Bytes &u32(quint32 value) { return raw<quint32>(value); }
    // Copies the double's bit pattern and writes it little-endian, like any 64-bit integer.
    Bytes &f64(double value)
    {
        quint64 bits;
        std::memcpy(&bits, &value, sizeof bits);
        return raw<quint64>(bits);
    }
    // XLUnicodeString with two bytes per character.
    Bytes &unicode(const QString &text)
    {
        u16(int(text.size())).u8(1);
        for (const QChar c : text)
            u16(c.unicode());
        return *this;
    }
    Bytes &bytes(const QByteArray &data) { m_data.append(data); return *this; }
    const QByteArray &data() const { return m_data; }

private:
    template <typename T>
    Bytes &raw(T value)
    {
        char le[sizeof(T)];
        qToLittleEndian(value, le);
        m_data.append(le, sizeof(T));
        return *this;
    }
    QByteArray m_data;
};

// Opening record of a substream; xlsStream passes 0x0005 for the workbook globals and
// worksheetStream passes 0x0010 for each worksheet.
QByteArray bof(int substream)
{
    return biffRecord(0x0809, Bytes().u16(0x0600).u16(substream).u16(0x0DBB).u16(0x07CC).u32(0x41).u32(6).data());
}

// Positions of the two XF records in the order xlsStream writes them, xf(0) then xf(14). Cells
// refer to them by position, so reordering them changes every cell's format.
enum Xf { kGeneralXf = 0, kDateXf = 1 };

// The second field is the number format; the other fields are fixed.
QByteArray xf(int format)
{
    return biffRecord(0x00E0, Bytes().u16(0).u16(format).u16(0x0001).bytes(QByteArray(14, '\0')).data());
}

// The shared strings in records of at most 8224 bytes. As a spreadsheet
// writes them, a string's characters run on into the next CONTINUE record,
// which then begins with the flags byte of the characters that follow.
QByteArray sstRecords(const QStringList &strings)
{
    constexpr int kLargestBody = 8224;
    QByteArray out;
    Bytes body;
    body.u32(quint32(strings.size())).u32(quint32(strings.size()));
    // The first record is the SST itself; flush switches every later record to CONTINUE.
    int type = 0x00FC;
    const auto flush = [&] {
        out += biffRecord(type, body.data());
        body = Bytes();
        type = 0x003C;
    };
    for (const QString &text : strings) {
        // A string's 3-byte header and at least its first character must fit, otherwise the string
        // starts in a new record; a header is never split.
        if (body.data().size() + 5 > kLargestBody)
            flush();
        body.u16(int(text.size())).u8(1);
        for (const QChar c : text) {
            // Example: after the counts and "Datum placanja" (39 bytes), a 20,000-character string
            // gets 4091 characters in the SST, then 4111 in each CONTINUE after that record's
            // flags byte.
            if (body.data().size() + 2 > kLargestBody) {
                flush();
                body.u8(1);
            }
            body.u16(c.unicode());
        }
    }
    // The last record is written even when it holds only the two counts, as for a workbook without
    // text cells.
    return out + biffRecord(type, body.data());
}

QByteArray formulaRecord(int row, int column, int format, const QByteArray &result)
{
    // The formula tokens are fixed; only the result bytes differ between cell kinds.
    const QByteArray tokens = Bytes().u8(0x1E).u16(1).data();
    return biffRecord(0x0006, Bytes().u16(row).u16(column).u16(format).bytes(result).u16(0).u32(0).u16(int(tokens.size()))
                              .bytes(tokens).data());
}

// Each text is appended to strings, and the cell points at its position there. Indexes therefore
// count over the whole workbook in write order, and repeated texts get separate entries.
QByteArray cellRecords(int row, int column, const BookCell &cell, QStringList &strings)
{
    switch (cell.kind) {
    case BookCell::Empty:
        return {};
    case BookCell::Text:
        strings << cell.text;
        return biffRecord(0x00FD, Bytes().u16(row).u16(column).u16(kGeneralXf).u32(quint32(strings.size() - 1)).data());
    case BookCell::Number:
        return biffRecord(0x0203, Bytes().u16(row).u16(column).u16(kGeneralXf).f64(cell.number).data());
    case BookCell::Date:
        return biffRecord(0x0203, Bytes().u16(row).u16(column).u16(kDateXf).f64(cell.number).data());
    case BookCell::Formula:
        return formulaRecord(row, column, kGeneralXf, Bytes().f64(cell.number).data());
    case BookCell::FormulaText:
        // The text itself follows in a record of its own, right after the formula record.
        return formulaRecord(row, column, kGeneralXf, Bytes().u8(0).u8(0).u32(0).u16(0xFFFF).data())
               + biffRecord(0x0207, Bytes().unicode(cell.text).data());
    case BookCell::FormulaError:
        return formulaRecord(row, column, kGeneralXf, Bytes().u8(2).u8(0).u8(0x07).u8(0).u16(0).u16(0xFFFF).data());
    case BookCell::Error:
    case BookCell::Boolean:
        // Both kinds use one record: number holds the error code or 0/1, and the last byte tells
        // an error from a boolean.
        return biffRecord(0x0205, Bytes().u16(row).u16(column).u16(kGeneralXf).u8(int(cell.number))
                                      .u8(cell.kind == BookCell::Error ? 1 : 0).data());
    }
    return {};
}

QByteArray worksheetStream(const BookSheet &sheet, QStringList &strings)
{
    // The widest row sets the column span; empty rows still count in rows.size().
    int columns = 0;
    for (const QList<BookCell> &row : sheet.rows)
        columns = std::max(columns, int(row.size()));
    QByteArray cells;
    for (int r = 0; r < sheet.rows.size(); ++r)
        for (int c = 0; c < sheet.rows[r].size(); ++c)
            cells += cellRecords(sheet.firstRow + r, sheet.firstColumn + c, sheet.rows[r][c], strings);
    // Example: three rows from row 2, the widest three cells from column 1, give rows 2 to 5 and
    // columns 1 to 4, each end one past the last.
    const QByteArray dimension = biffRecord(0x0200, Bytes().u32(sheet.firstRow).u32(quint32(sheet.firstRow + sheet.rows.size()))
                                                    .u16(sheet.firstColumn).u16(sheet.firstColumn + columns).u16(0).data());
    // The hand-made sheetRecords come after the builder's cells and before EOF.
    return bof(0x0010) + dimension + cells + sheet.sheetRecords + biffRecord(0x000A, {});
}

} // namespace

QByteArray biffRecord(int type, const QByteArray &body)
{
    // Header of a 16-bit type and a 16-bit body length, then the body.
    return Bytes().u16(type).u16(int(body.size())).bytes(body).data();
}

QByteArray xlsStream(const BookSheet &sheet)
{
    return xlsStream(BookWorkbook{.sheets = {sheet}});
}

QByteArray xlsStream(const BookWorkbook &book)
{
    // Only the first sheet's system1904 and globalRecords are used; the workbook needs at least
    // one sheet.
    const BookSheet &first = book.sheets.first();
    QStringList strings;
    QList<QByteArray> worksheets;
    // Worksheets are built first because building them fills strings, which the SST in tail needs.
    for (const BookSheet &sheet : book.sheets)
        worksheets << worksheetStream(sheet, strings);
    const QByteArray window = biffRecord(0x003D, Bytes().u16(0).u16(0).u16(10000).u16(8000).u16(0x38).u16(book.activeTab)
                                                     .u16(0).u16(1).u16(600).data());
    const QByteArray head = bof(0x0005) + biffRecord(0x0042, Bytes().u16(1200).data()) + window
                            + biffRecord(0x0022, Bytes().u16(first.system1904 ? 1 : 0).data())
                            + biffRecord(0x041E, Bytes().u16(164).unicode(QStringLiteral("dd.mm.yyyy")).data())
                            + xf(0) + xf(14) + first.globalRecords;
    const QByteArray tail = sstRecords(strings) + biffRecord(0x000A, {});
    // Sheets are named List1, List2 and so on, as in xlsxBytes.
    const auto name = [](qsizetype i) { return "List" + QByteArray::number(i + 1); };
    qsizetype boundSheetsSize = 0;
    // Each sheet record is 4 header bytes, 8 fixed body bytes and the name, e.g. 17 bytes for
    // List1. The sizes must be known before any offset is written.
    for (qsizetype i = 0; i < book.sheets.size(); ++i)
        boundSheetsSize += 4 + 8 + name(i).size();
    QByteArray boundSheets;
    // Offsets count from the start of the stream: the worksheets follow head, the sheet records
    // and tail, in that order.
    quint32 sheetOffset = quint32(head.size() + boundSheetsSize + tail.size());
    for (qsizetype i = 0; i < book.sheets.size(); ++i) {
        boundSheets += biffRecord(0x0085, Bytes().u32(sheetOffset).u8(book.sheets[i].hidden ? 1 : 0).u8(0)
                                              .u8(int(name(i).size())).u8(0).bytes(name(i)).data());
        sheetOffset += quint32(worksheets[i].size());
    }
    return head + boundSheets + tail + worksheets.join();
}

namespace {

QString errorText(int code)
{
    // Codes other than the three listed become #REF!.
    switch (code) {
    case 0x07:
        return QStringLiteral("#DIV/0!");
    case 0x0F:
        return QStringLiteral("#VALUE!");
    case 0x2A:
        return QStringLiteral("#N/A");
    }
    return QStringLiteral("#REF!");
}

QString xmlEscaped(const QString &text)
{
    return text.toHtmlEscaped();
}

QString xlsxCell(int row, int column, const BookCell &cell, QStringList &strings)
{
    // The column is one letter counted from 'A', and the row is written 1-based: column 1 and row
    // 6 give B7.
    const QString ref = QStringLiteral(" r=\"%1%2\"").arg(QChar(u'A' + column)).arg(row + 1);
    // 17 significant digits, so the text converts back to the same double.
    const QString number = QString::number(cell.number, 'g', 17);
    switch (cell.kind) {
    case BookCell::Empty:
        return {};
    case BookCell::Text:
        strings << cell.text;
        return QStringLiteral("<c%1 t=\"s\"><v>%2</v></c>").arg(ref).arg(strings.size() - 1);
    case BookCell::Number:
        return QStringLiteral("<c%1><v>%2</v></c>").arg(ref, number);
    case BookCell::Date:
        return QStringLiteral("<c%1 s=\"1\"><v>%2</v></c>").arg(ref, number);
    case BookCell::Formula:
        return QStringLiteral("<c%1><f>1+1</f><v>%2</v></c>").arg(ref, number);
    case BookCell::FormulaText:
        // The cell text is escaped because it sits inside XML.
        return QStringLiteral("<c%1 t=\"str\"><f>A1</f><v>%2</v></c>").arg(ref, xmlEscaped(cell.text));
    case BookCell::FormulaError:
        return QStringLiteral("<c%1 t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>").arg(ref);
    case BookCell::Error:
        return QStringLiteral("<c%1 t=\"e\"><v>%2</v></c>").arg(ref, errorText(int(cell.number)));
    case BookCell::Boolean:
        return QStringLiteral("<c%1 t=\"b\"><v>%2</v></c>").arg(ref).arg(int(cell.number));
    }
    return {};
}

} // namespace

BookCell date(const QDate &day, bool system1904)
{
    // Serial day count from the epoch: 5 March 2024 gives 45356, or 45356 - 1462 = 43894 in the
    // 1904 system.
    const QDate epoch = system1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    return {BookCell::Date, {}, double(epoch.daysTo(day))};
}

QByteArray xlsBytes(const BookSheet &sheet)
{
    return compoundFile(xlsStream(sheet));
}

QByteArray xlsBytes(const BookWorkbook &book)
{
    return compoundFile(xlsStream(book));
}

QByteArray compoundFile(const QByteArray &stream, const char *streamName)
{
    // The stream is closed before the container, and the container before its bytes are taken,
    // because closing writes the container's structures. The bytes are copied into the QByteArray
    // before the memory output is released.
    GsfOutput *memory = gsf_output_memory_new();
    GsfOutfile *ole = gsf_outfile_msole_new(memory);
    GsfOutput *workbook = gsf_outfile_new_child(ole, streamName, FALSE);
    gsf_output_write(workbook, size_t(stream.size()), reinterpret_cast<const guint8 *>(stream.constData()));
    gsf_output_close(workbook);
    g_object_unref(workbook);
    gsf_output_close(GSF_OUTPUT(ole));
    g_object_unref(ole);
    const QByteArray bytes(reinterpret_cast<const char *>(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory))),
                           qsizetype(gsf_output_size(memory)));
    g_object_unref(memory);
    return bytes;
}

QByteArray xlsxBytes(const BookSheet &sheet)
{
    return xlsxBytes(BookWorkbook{.sheets = {sheet}});
}

QByteArray xlsxBytes(const BookWorkbook &book)
{
    const QString ns = QStringLiteral("xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"");
    const QString relNs = QStringLiteral("xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"");
    QStringList strings;
    QString sheetEntries;
    QString relationships;
    QList<std::pair<QString, QByteArray>> sheetParts;
    // Sheet i becomes ListN, with sheetId and rId N and part worksheets/sheetN.xml, where N = i+1;
    // strings are shared across all sheets.
    for (qsizetype i = 0; i < book.sheets.size(); ++i) {
        const BookSheet &sheet = book.sheets[i];
        QString rows;
        for (int r = 0; r < sheet.rows.size(); ++r) {
            rows += QStringLiteral("<row r=\"%1\">").arg(sheet.firstRow + r + 1);
            for (int c = 0; c < sheet.rows[r].size(); ++c)
                rows += xlsxCell(sheet.firstRow + r, sheet.firstColumn + c, sheet.rows[r][c], strings);
            rows += QStringLiteral("</row>");
        }
        sheetEntries += QStringLiteral("<sheet name=\"List%1\" sheetId=\"%1\"%2 r:id=\"rId%1\"/>")
                            .arg(i + 1)
                            .arg(sheet.hidden ? QStringLiteral(" state=\"hidden\"") : QString());
        relationships += QStringLiteral("<Relationship Id=\"rId%1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                        "relationships/worksheet\" Target=\"worksheets/sheet%1.xml\"/>")
                             .arg(i + 1);
        sheetParts.append({QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1),
                           QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet %1><sheetData>%2</sheetData></worksheet>")
                               .arg(ns, rows)
                               .toUtf8()});
    }
    QString shared;
    for (const QString &text : strings)
        shared += QStringLiteral("<si><t xml:space=\"preserve\">%1</t></si>").arg(xmlEscaped(text));
    // cellXfs index 1 uses format 164, which is what s="1" on date cells refers to; date1904 is
    // taken from the first sheet.
    QList<std::pair<QString, QByteArray>> parts = {
        {QStringLiteral("[Content_Types].xml"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"},
        {QStringLiteral("xl/workbook.xml"),
         QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook %1 %2><workbookPr date1904=\"%3\"/>"
                        "<bookViews><workbookView activeTab=\"%4\"/></bookViews><sheets>%5</sheets></workbook>")
             .arg(ns, relNs, book.sheets.first().system1904 ? QStringLiteral("1") : QStringLiteral("0"))
             .arg(book.activeTab)
             .arg(sheetEntries)
             .toUtf8()},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          + relationships + "</Relationships>").toUtf8()},
        {QStringLiteral("xl/styles.xml"),
         QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><styleSheet %1><numFmts count=\"1\">"
                        "<numFmt numFmtId=\"164\" formatCode=\"dd\\.mm\\.yyyy\"/></numFmts>"
                        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\"/></cellStyleXfs>"
                        "<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/></cellXfs></styleSheet>")
             .arg(ns)
             .toUtf8()},
        {QStringLiteral("xl/sharedStrings.xml"),
         QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst %1>%2</sst>").arg(ns, shared).toUtf8()},
    };
    return zipBytes(parts + sheetParts);
}

namespace {

// libarchive write callback: the client data is the output QByteArray, and returning the full size
// reports every byte as taken.
la_ssize_t appendToBytes(archive *, void *bytes, const void *data, size_t size)
{
    static_cast<QByteArray *>(bytes)->append(static_cast<const char *>(data), qsizetype(size));
    return la_ssize_t(size);
}

} // namespace

QByteArray zipBytes(const QList<std::pair<QString, QByteArray>> &parts)
{
    QByteArray out;
    archive *zip = archive_write_new();
    archive_write_set_format_zip(zip);
    // With one byte in the last block there is no padding, so the archive ends at its last byte.
    archive_write_set_bytes_in_last_block(zip, 1);
    archive_write_open(zip, &out, nullptr, appendToBytes, nullptr);
    for (const auto &[name, content] : parts) {
        archive_entry *entry = archive_entry_new();
        archive_entry_set_pathname(entry, name.toUtf8().constData());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        // The entry's size goes into its header, so it is set before the header is written.
        archive_entry_set_size(entry, content.size());
        archive_write_header(zip, entry);
        archive_write_data(zip, content.constData(), size_t(content.size()));
        archive_entry_free(entry);
    }
    // Closing writes the rest of the archive through the callback, so out is complete only after
    // this call.
    archive_write_close(zip);
    archive_write_free(zip);
    return out;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // WriteOnly truncates an existing file; the result is true only if the file opens and every
    // byte is written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
