#pragma once

#include "sheettable.h"

#include <QByteArray>
#include <QList>
#include <QString>

// A cell whose value FreeXL 1.0.6 does not give as the spreadsheet shows it,
// read from the workbook stream: the result stored with a formula, which
// FreeXL leaves empty, and a boolean or error constant (BOOLERR), which it
// gives as the number 1 or 0. Already as the cell's text.
struct StoredCell {
    int row = 0;
    int column = 0;
    QString text;
    CellKind kind = CellKind::Text;
    bool formula = false;
};

// The workbook stream of an .xls file, read through libgsf; false when the
// file holds none.
bool readWorkbookStream(const QString &path, QByteArray &stream);

// The index among the workbook's sheets (as FreeXL counts them, charts
// included) of the worksheet to read: kShownSheet, or `sheet` counting the
// visible worksheets. -1 when there is no such worksheet.
int sheetToRead(QByteArrayView stream, int sheet);

// The stored cells of the sheet at `index` (as sheetToRead gives it).
QList<StoredCell> readStoredCells(QByteArrayView stream, int index);
