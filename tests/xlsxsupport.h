/*
 * Opens an .xlsx file as the zip package it is and parses its XML parts into plain structures that
 * tests can compare. xlsxParts unpacks every entry by name, and readXlsx then takes the sheet
 * names from workbook.xml, the cell formats from styles.xml and the cells of sheet1.xml. Shared
 * strings are parsed before the sheet because sheet cells refer to them by index. A missing part
 * is read as empty XML, so its fields simply stay empty.
 */
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <archive.h>
#include <archive_entry.h>

#include <cmath>
#include <memory>

// An .xlsx workbook as its own XML states it, read with libarchive and
// QXmlStreamReader, so that tests judge what a spreadsheet will read.
struct XlsxCell {
    QString type;  // "s" shared string, "inlineStr", "n" number (the attribute's default)
    QString value; // the string itself for "s" and "inlineStr", else the <v> text
    // Index into XlsxWorkbook::styles, and 0 when the cell has no "s" attribute, because toInt of
    // an empty value gives 0.
    int style = 0;
};

struct XlsxStyle {
    QString numberFormat;
    bool bold = false;
    // True when the cell format's alignment has wrapText="1".
    bool wrapped = false;
};

struct XlsxWorkbook {
    QStringList sheetNames;
    QMap<QString, XlsxCell> cells; // by reference, "A1"
    QList<XlsxStyle> styles;       // the cell formats, by index
    QMap<int, double> columnWidths; // by column, from 1
    QString frozenTopLeft;          // the first unfrozen cell, empty when nothing is frozen

    // An unknown reference gives a default cell with style 0, and an index past the list gives a
    // default XlsxStyle.
    XlsxStyle styleOf(const QString &reference) const { return styles.value(cells.value(reference).style); }
};

// The parts of the package by name.
inline QHash<QString, QByteArray> xlsxParts(const QString &path)
{
    QHash<QString, QByteArray> parts;
    // The deleter frees the reader on every return path, the early one included.
    std::unique_ptr<archive, decltype(&archive_read_free)> reader(archive_read_new(), archive_read_free);
    archive_read_support_format_zip(reader.get());
    // If the file cannot be opened, the result is an empty hash, and readXlsx then returns an
    // empty workbook.
    if (archive_read_open_filename(reader.get(), path.toLocal8Bit().constData(), 64 * 1024) != ARCHIVE_OK)
        return parts;
    archive_entry *entry = nullptr;
    while (archive_read_next_header(reader.get(), &entry) == ARCHIVE_OK) {
        QByteArray bytes;
        char buffer[64 * 1024];
        la_ssize_t read = 0;
        // The loop ends on 0 at the end of the entry or on a negative error code, and on an error
        // it keeps the bytes read so far.
        while ((read = archive_read_data(reader.get(), buffer, sizeof buffer)) > 0)
            bytes.append(buffer, read);
        // If two entries share a name, the later one replaces the earlier one.
        parts.insert(QString::fromUtf8(archive_entry_pathname(entry)), bytes);
    }
    return parts;
}

namespace xlsxdetail {

inline QStringList sharedStrings(const QByteArray &xml)
{
    QStringList strings;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        // Each <si> starts a new string, and every <t> run inside it is appended to that string,
        // so list positions match shared-string indices. A <t> that comes before any <si> is
        // ignored.
        if (reader.isStartElement() && reader.name() == u"si")
            strings << QString();
        else if (reader.isStartElement() && reader.name() == u"t" && !strings.isEmpty())
            strings.last() += reader.readElementText();
    }
    return strings;
}

inline QString builtInNumberFormat(int id)
{
    // Ids not in this table get a "built-in N" label, so they can still be compared as text.
    static const QHash<int, QString> formats{{0, "General"}, {1, "0"}, {2, "0.00"}, {3, "#,##0"}, {4, "#,##0.00"}};
    return formats.value(id, QString("built-in %1").arg(id));
}

inline QList<XlsxStyle> styles(const QByteArray &xml)
{
    QHash<int, QString> numberFormats;
    QList<bool> boldFonts;
    QList<XlsxStyle> cellStyles;
    bool inCellFormats = false;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        // This runs before the start-element filter so that leaving cellXfs is noticed. As a
        // result, <xf> elements in other sections, such as cellStyleXfs, are never taken as cell
        // formats.
        if (reader.isEndElement() && reader.name() == u"cellXfs")
            inCellFormats = false;
        if (!reader.isStartElement())
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (reader.name() == u"numFmt")
            numberFormats.insert(attributes.value("numFmtId").toInt(), attributes.value("formatCode").toString());
        else if (reader.name() == u"font")
            boldFonts << false;
        else if (reader.name() == u"b" && !boldFonts.isEmpty())
            boldFonts.last() = true;
        else if (reader.name() == u"cellXfs")
            inCellFormats = true;
        else if (inCellFormats && reader.name() == u"xf") {
            const int id = attributes.value("numFmtId").toInt();
            // A custom numFmt overrides the built-in one with the same id. This lookup needs
            // numFmts and fonts to come before cellXfs, which is the stylesheet schema's order.
            cellStyles << XlsxStyle{numberFormats.value(id, builtInNumberFormat(id)),
                                    boldFonts.value(attributes.value("fontId").toInt()), false};
        } else if (inCellFormats && reader.name() == u"alignment")
            cellStyles.last().wrapped = attributes.value("wrapText") == u"1";
    }
    return cellStyles;
}

inline void readSheet(const QByteArray &xml, const QStringList &strings, XlsxWorkbook &book)
{
    QXmlStreamReader reader(xml);
    QString reference;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (reader.name() == u"col") {
            // min and max are an inclusive range, so min=2, max=4, width=12 gives columns 2, 3 and
            // 4 a width of 12.
            for (int column = attributes.value("min").toInt(); column <= attributes.value("max").toInt(); ++column)
                book.columnWidths.insert(column, attributes.value("width").toDouble());
        } else if (reader.name() == u"pane" && attributes.value("state") == u"frozen") {
            book.frozenTopLeft = attributes.value("topLeftCell").toString();
        } else if (reader.name() == u"c") {
            reference = attributes.value("r").toString();
            // A missing t attribute means a number.
            const QString type = attributes.hasAttribute("t") ? attributes.value("t").toString() : QString("n");
            book.cells.insert(reference, XlsxCell{type, QString(), attributes.value("s").toInt()});
        } else if (reader.name() == u"v") {
            // <v> and <t> belong to the most recent <c>, which is found again through the saved
            // reference.
            XlsxCell &cell = book.cells[reference];
            const QString value = reader.readElementText();
            // An index past the shared strings gives an empty value.
            cell.value = cell.type == u"s" ? strings.value(value.toInt()) : value;
        } else if (reader.name() == u"t") {
            // An inline string's <is><t> text is appended, so several runs join together.
            book.cells[reference].value += reader.readElementText();
        }
    }
}

} // namespace xlsxdetail

// The workbook's first sheet with the names of all; empty when the file is
// no package.
inline XlsxWorkbook readXlsx(const QString &path)
{
    const QHash<QString, QByteArray> parts = xlsxParts(path);
    XlsxWorkbook book;
    QXmlStreamReader workbook(parts.value("xl/workbook.xml"));
    while (!workbook.atEnd())
        if (workbook.readNext() == QXmlStreamReader::StartElement && workbook.name() == u"sheet")
            book.sheetNames << workbook.attributes().value("name").toString();
    book.styles = xlsxdetail::styles(parts.value("xl/styles.xml"));
    // Only the part named sheet1.xml is read.
    xlsxdetail::readSheet(parts.value("xl/worksheets/sheet1.xml"),
                          xlsxdetail::sharedStrings(parts.value("xl/sharedStrings.xml")), book);
    return book;
}

// A column width as a spreadsheet shows it, in pixels of its default font
// (seven pixels to a digit).
inline int widthInPixels(double width)
{
    constexpr int kDigit = 7;
    // Width 10 gives trunc(128/7) = 18, then (2560 + 18) / 256 × 7 = 70.49, which truncates to 70
    // pixels.
    return static_cast<int>(std::trunc((256 * width + std::trunc(128.0 / kDigit)) / 256 * kDigit));
}
