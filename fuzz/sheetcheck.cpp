#include "fuzzchecks.h"

#include "sheettable.h"

#include <archive.h>
#include <archive_entry.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

using SheetReader = bool (*)(const QString &, int, SheetTable &, QString &);

// The readers take a path, so the bytes go through a file of the reader's kind.
QString checkSheet(QByteArrayView input, const QString &fileName, SheetReader read)
{
    static const QTemporaryDir folder;
    const QString path = folder.filePath(fileName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(input.data(), input.size()) != input.size())
        return QStringLiteral("the scratch file could not be written");
    file.close();
    SheetTable table;
    QString error;
    if (!read(path, kShownSheet, table, error))
        return error.isEmpty() ? QStringLiteral("a refused workbook without a message") : QString();
    if (table.columnCount() < 0 || table.rowCount() < 0)
        return QStringLiteral("a table of %1 x %2 cells").arg(table.columnCount()).arg(table.rowCount());
    // Every cell inside the counts is read, so that the sanitizers see any cell the table lacks.
    qsizetype numbers = 0;
    for (int row = 0; row < table.rowCount(); ++row)
        for (int column = 0; column < table.columnCount(); ++column)
            numbers += table.isNumber(column, row) && !table.text(column, row).isNull() ? 1 : 0;
    if (numbers > qsizetype(table.columnCount()) * table.rowCount())
        return QStringLiteral("more number cells than cells");
    const SheetTable used = table.usedRange();
    if (used.columnCount() > table.columnCount() || used.rowCount() > table.rowCount())
        return QStringLiteral("the used range is larger than the table");
    return {};
}

struct ZipFree {
    void operator()(archive *a) const { archive_write_free(a); }
};
struct EntryFree {
    void operator()(archive_entry *e) const { archive_entry_free(e); }
};

// A package of the parts given, stored uncompressed; empty when libarchive
// refused to write it.
QByteArray packageOf(const QList<std::pair<QByteArray, QByteArray>> &parts)
{
    QByteArray zip;
    const std::unique_ptr<archive, ZipFree> out(archive_write_new());
    if (archive_write_set_format_zip(out.get()) != ARCHIVE_OK
        || archive_write_set_options(out.get(), "zip:compression=store") != ARCHIVE_OK
        || archive_write_open2(
               out.get(), &zip, nullptr,
               [](archive *, void *buffer, const void *bytes, size_t length) -> la_ssize_t {
                   static_cast<QByteArray *>(buffer)->append(static_cast<const char *>(bytes), qsizetype(length));
                   return la_ssize_t(length);
               },
               nullptr, nullptr)
               != ARCHIVE_OK)
        return {};
    for (const auto &[name, content] : parts) {
        const std::unique_ptr<archive_entry, EntryFree> entry(archive_entry_new());
        archive_entry_set_pathname(entry.get(), name.constData());
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        archive_entry_set_perm(entry.get(), 0644);
        archive_entry_set_size(entry.get(), content.size());
        if (archive_write_header(out.get(), entry.get()) != ARCHIVE_OK
            || archive_write_data(out.get(), content.constData(), size_t(content.size())) != content.size())
            return {};
    }
    return archive_write_close(out.get()) == ARCHIVE_OK ? zip : QByteArray();
}

} // namespace

QString checkXls(QByteArrayView input)
{
    return checkSheet(input, QStringLiteral("fuzz.xls"), readXlsSheet);
}

// The input is the package's XML parts, NUL between them (XML holds no NUL):
// the workbook, its relationships, the shared strings, the styles, then the
// worksheets. A part the input lacks is a sound one, so that the mutations
// reach the XML rather than the zip around it.
QString checkXlsx(QByteArrayView input)
{
    static const QList<QByteArray> kSoundParts = {
        "<workbook xmlns:r=\"urn:r\"><sheets><sheet name=\"A\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>",
        "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId2\" Target=\"worksheets/sheet2.xml\"/></Relationships>",
        "<sst><si><t>Datum placanja</t></si></sst>",
        "<styleSheet><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>",
        "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" s=\"1\"><v>45730</v></c></row>"
        "</sheetData></worksheet>",
    };
    static const QList<QByteArray> kNames = {"xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/sharedStrings.xml",
                                             "xl/styles.xml"};
    const QList<QByteArray> given = QByteArray(input.data(), input.size()).split('\0');
    QList<std::pair<QByteArray, QByteArray>> parts;
    for (qsizetype i = 0; i < std::max<qsizetype>(given.size(), kSoundParts.size()); ++i) {
        const QByteArray name = i < kNames.size() ? kNames[i] : "xl/worksheets/sheet" + QByteArray::number(i - kNames.size() + 1) + ".xml";
        parts.append({name, i < given.size() ? given[i] : kSoundParts[i]});
    }
    const QByteArray package = packageOf(parts);
    if (package.isEmpty())
        return QStringLiteral("the package could not be written");
    return checkSheet(package, QStringLiteral("fuzz.xlsx"), readXlsxSheet);
}
