#pragma once

#include <QList>
#include <QString>

// A sheet of a workbook, in the workbook's order.
struct WorkbookSheet {
    QString name;
    bool visible = true;
    bool worksheet = true; // not a chart, macro or dialog sheet
};

// Every sheet a workbook lists, and the tab it opens on (counting them all).
struct WorkbookSheets {
    QList<WorkbookSheet> sheets;
    int activeTab = 0;
};

// A worksheet as a user picks it.
struct SheetEntry {
    QString name;
    int index = 0; // among the visible worksheets, as readSheet counts them
};

// The visible worksheets of a workbook, and the one it opens on.
struct SheetList {
    QList<SheetEntry> sheets;
    int opening = 0; // position in sheets
};

// Only visible worksheets are read or offered. kShownSheet is the one the
// workbook opens on: the active tab, or the first visible worksheet when that
// one is hidden or no worksheet; any other `sheet` counts the visible
// worksheets from 0. The position in `workbook.sheets`, or -1 when there is
// no such worksheet.
int sheetToRead(const WorkbookSheets &workbook, int sheet);
SheetList visibleWorksheets(const WorkbookSheets &workbook);

// The sheets an .xls or .xlsx workbook lists; false with the reason when it
// cannot be read.
bool readXlsSheets(const QString &path, WorkbookSheets &sheets, QString &reason);
bool readXlsxSheets(const QString &path, WorkbookSheets &sheets, QString &reason);
