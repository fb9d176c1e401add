#pragma once

#include "sheettable.h"
#include "workbooksheets.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The cells of a BIFF8 worksheet, read from the workbook stream: numbers,
// texts (shared strings and labels, over CONTINUE records as long as they
// run), dates by their cells' formats, booleans and error values, and the
// results stored with formulas. Already as the cells' texts.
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

// The sheets the workbook's globals list, charts included, in their order.
WorkbookSheets workbookSheets(QByteArrayView stream);

// The cells of the sheet at `index` (a position in workbookSheets) in the
// order the stream gives them; false when a text runs past the records that
// should hold it.
bool readSheetCells(QByteArrayView stream, int index, QList<StoredCell> &cells);
