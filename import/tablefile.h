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

// How a client's text file is written.
enum class TextEncoding { Utf8, Utf16LE, Utf16BE, Windows1250 };

// The encoding a client's text file is written in, from its bytes: a BOM
// decides, then valid UTF-8, then Windows-1250. False, with reason naming the
// problem and its line, for bytes no encoding reads as the writer meant: NUL
// bytes and other control characters, invalid UTF-16, or UTF-8 holding a stray
// byte of another code page.
bool clientTextEncoding(QByteArrayView bytes, TextEncoding &encoding, QString &reason);

// A client's text file made ready for the table readers: UTF-16 as UTF-8, a
// DOS end-of-file mark dropped; UTF-8 and Windows-1250 bytes stay as they are.
// False, with reason, where clientTextEncoding refuses the bytes.
bool clientTextBytes(QByteArray &bytes, QString &reason);

// Text of a client's file that clientTextBytes accepted: UTF-8 when it has a
// BOM or is valid UTF-8, Windows-1250 otherwise.
QString decodeClientText(QByteArrayView bytes);

// A CSV or TXT text: the separator found among ";", "," and tab, RFC 4180
// quotes (a quoted field may hold separators and line breaks, which become
// CR LF as in book cells). Each row keeps the line it begins on, so that
// messages name the line an editor shows.
bool readCsvTable(QByteArrayView bytes, SheetTable &table, QString &reason);

// The first <table> of an HTML text: one table row per <tr>, one cell per
// <td> or <th> (colspan filled with empty cells), tags dropped, entities
// decoded, <br> a line break.
bool readHtmlTable(QByteArrayView bytes, SheetTable &table, QString &reason);
