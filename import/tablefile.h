#pragma once

#include "sheettable.h"
#include "workbooksheets.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

// Any client's table: an .xls or .xlsx workbook, a CSV or TXT text, or an
// HTML table, told apart by the file's bytes rather than its name, since
// many client systems save HTML or CSV under an ".xls" name.
enum class TableFormat { Xls, Xlsx, Csv, Html };

TableFormat tableFormatOf(QByteArrayView head);

// The visible worksheets of a workbook, and the one it opens on. A text
// table is one sheet.
bool listSheets(const QString &path, SheetList &list, QString &error);

// Reads worksheet `sheet` (readSheet's counting) of a workbook, or the whole
// text table. Errors name the file.
bool readTableFile(const QString &path, int sheet, SheetTable &table, QString &error);

// Text of a client's file: UTF-8 when it has a BOM or is valid UTF-8,
// Windows-1250 otherwise.
QString decodeClientText(QByteArrayView bytes);

// A CSV or TXT text: the separator found among ";", "," and tab, RFC 4180
// quotes (a quoted field may hold separators and line breaks, which become
// CR LF as in book cells).
bool readCsvTable(QByteArrayView bytes, SheetTable &table, QString &reason);

// The first <table> of an HTML text: one table row per <tr>, one cell per
// <td> or <th> (colspan filled with empty cells), tags dropped, entities
// decoded, <br> a line break.
bool readHtmlTable(QByteArrayView bytes, SheetTable &table, QString &reason);
