#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QDate>
#include <QList>
#include <QString>

// Client workbooks spelled out by tests and benchmarks: the same cells as an
// .xls (BIFF8 records in an OLE2 file written by libgsf) and as an .xlsx (XML
// parts zipped by libarchive).
struct BookCell {
    enum Kind { Empty, Text, Number, Date, Formula, FormulaText, FormulaError, Error, Boolean };
    Kind kind = Empty;
    QString text;
    double number = 0;

};

inline BookCell txt(const QString &text) { return {BookCell::Text, text, 0}; }
inline BookCell num(double number) { return {BookCell::Number, {}, number}; }
// A date cell: its serial number shown in a date format.
BookCell date(const QDate &day, bool system1904 = false);
// A formula with its stored result.
inline BookCell formula(double result) { return {BookCell::Formula, {}, result}; }
inline BookCell formulaText(const QString &result) { return {BookCell::FormulaText, result, 0}; }
inline BookCell formulaError() { return {BookCell::FormulaError, {}, 0}; }
// A constant error value or boolean, as a spreadsheet stores a pasted #N/A
// or a typed TRUE: the error's code (0x2A #N/A) or the boolean as a number.
inline BookCell errorValue(int code) { return {BookCell::Error, {}, double(code)}; }
inline BookCell boolean(bool value) { return {BookCell::Boolean, {}, value ? 1.0 : 0.0}; }

struct BookSheet {
    QList<QList<BookCell>> rows;
    // Where the first row and column stand in the worksheet.
    int firstRow = 0;
    int firstColumn = 0;
    bool system1904 = false;
    // Records spelled out by a test, put after the workbook's formats and
    // after the worksheet's cells (.xls only).
    QByteArray globalRecords = {};
    QByteArray sheetRecords = {};
    // Hidden from the user's tabs; in a workbook of several sheets.
    bool hidden = false;
};

// Several sheets, one of them the tab the spreadsheet shows on opening. The
// workbook-wide settings (date system, records) are the first sheet's.
struct BookWorkbook {
    QList<BookSheet> sheets;
    int activeTab = 0;
};

QByteArray xlsBytes(const BookSheet &sheet);
QByteArray xlsBytes(const BookWorkbook &book);
// The two steps of xlsBytes: the BIFF8 workbook stream, and a compound file
// holding a stream as its "Workbook".
QByteArray xlsStream(const BookSheet &sheet);
QByteArray xlsStream(const BookWorkbook &book);
QByteArray compoundFile(const QByteArray &workbookStream, const char *streamName = "Workbook");
// A BIFF record: type, length, body.
QByteArray biffRecord(int type, const QByteArray &body);
QByteArray xlsxBytes(const BookSheet &sheet);
QByteArray xlsxBytes(const BookWorkbook &book);

// A zip package of the given parts, name -> content.
QByteArray zipBytes(const QList<std::pair<QString, QByteArray>> &parts);

bool writeFile(const QString &path, const QByteArray &bytes);
Q_DECLARE_METATYPE(BookCell)
