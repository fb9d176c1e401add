/*
 * Decides which sheet of a workbook to read and lists the ones a user can pick. Both count only
 * readable sheets, the visible worksheets, so a SheetEntry index is the number sheetToRead takes
 * for that sheet.
 */
#include "workbooksheets.h"

#include "sheettable.h"

namespace {

bool readable(const WorkbookSheet &sheet)
{
    return sheet.visible && sheet.worksheet;
}

} // namespace

int sheetToRead(const WorkbookSheets &workbook, int sheet)
{
    const int active = workbook.activeTab;
    // The active tab is used only when it lies within the list and is readable.
    if (sheet == kShownSheet && active >= 0 && active < workbook.sheets.size() && readable(workbook.sheets[active]))
        return active;
    // Otherwise the shown sheet is the first readable one. For sheet 2 with sheets visible,
    // hidden, visible, visible, the count falls 2, 1, 0, and position 3 is returned.
    int visible = sheet == kShownSheet ? 0 : sheet;
    for (qsizetype i = 0; i < workbook.sheets.size(); ++i)
        if (readable(workbook.sheets[i]) && visible-- == 0)
            return int(i);
    return -1;
}

SheetList visibleWorksheets(const WorkbookSheets &workbook)
{
    SheetList list;
    const int opening = sheetToRead(workbook, kShownSheet);
    for (qsizetype i = 0; i < workbook.sheets.size(); ++i) {
        if (!readable(workbook.sheets[i]))
            continue;
        // This turns the workbook position into a position in the list; with no readable sheet,
        // opening stays 0.
        if (i == opening)
            list.opening = int(list.sheets.size());
        list.sheets << SheetEntry{workbook.sheets[i].name, int(list.sheets.size())};
    }
    return list;
}
