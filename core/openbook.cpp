/*
 * Checks that a book can be named, and loads a book kind's template into the model, laid out with
 * two rows and column widths taken from the titles.
 */
#include "openbook.h"

#include "catalogue.h"
#include "cellfile.h"
#include "paths.h"
#include "textgridmodel.h"

QString missingNamePart(const BookChoice &choice, const AppFolders &folders)
{
    // The parts are checked in this order, and the first missing one picks the message; the result
    // is empty when nothing is missing.
    if (!bookKind(choice.kind))
        return QStringLiteral("Greška - Odabir knjige");
    if (choice.year == 0)
        return QStringLiteral("Greška - Odabir godine");
    if (choice.company.isEmpty())
        return QStringLiteral("Greška - Odabir društva");
    if (folders.appData().isEmpty())
        return QStringLiteral("Greška - Application data - spremi knjigu");
    return {};
}

int titleColumnWidth(const QString &title, int templateWidth)
{
    const qsizetype length = title.size();
    // Width from title length: 250 characters give 200, 100 give 150, and 80 or fewer keep the
    // template's width.
    if (length > 200)
        return 200;
    if (length > 80 && length < 200)
        return 150;
    return templateWidth;
}

void layOutTemplate(TextGrid &grid)
{
    grid.setRowCount(2);
    for (int column = 0; column < grid.columnCount(); ++column)
        grid.setColumnWidth(column, titleColumnWidth(grid.cell(column, 0), grid.columnWidth(column)));
    // Set after the loop, so the first column is 40 whatever its title.
    grid.setColumnWidth(0, 40);
}

bool openTemplate(TextGridModel &book, const AppFolders &folders, const BookKind &kind, QString &error)
{
    // The rows of the book shown before go rather than being emptied one
    // cell at a time: the template gives the rows it needs anew.
    book.edit([](TextGrid &grid) { grid.setRowCount(1); });
    if (!loadCellFile(book, folders.templatePath(kind), error))
        return false;
    book.edit(layOutTemplate);
    return true;
}
