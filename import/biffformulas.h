#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The result a spreadsheet stored with a formula cell of an .xls workbook,
// already as the cell's text.
struct FormulaResult {
    int row = 0;
    int column = 0;
    QString text;
    bool number = false;
    // An error value (#DIV/0!, #N/A, ...): no value to import.
    bool unreadable = false;
};

// The workbook stream of an .xls file, read through libgsf; false when the
// file holds none.
bool readWorkbookStream(const QString &path, QByteArray &stream);

// The stored formula results of worksheet `sheet` (counting worksheets only)
// in a workbook stream. False with the reason in error when the workbook has
// no such worksheet.
bool readFormulaResults(QByteArrayView stream, int sheet, QList<FormulaResult> &results, QString &error);
