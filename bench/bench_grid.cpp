// What the user-interface thread spends on a goods book of 300,000 entries
// read from its file, with its undo history attached as in the program: one
// edit; the recovery copy's snapshot and the edit after it, while the writer
// still holds the snapshot; inserting and removing a row in the middle.

#include "bookhistory.h"
#include "cellfile.h"
#include "goodsbook.h"
#include "textgrid.h"
#include "textgridmodel.h"
#include "timing.h"

#include <QApplication>
#include <QTemporaryDir>

namespace {

constexpr int kEntries = 300'000;
constexpr int kMiddle = kEntries / 2;
constexpr int kPaymentColumn = 8;

void readGoodsBook(TextGridModel &book)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("1_2012_roba_uvoz_v_10.txt"));
    QString error;
    {
        TextGrid grid(80);
        fillGoodsBook(grid, kEntries);
        if (!saveCellFile(grid, path, error))
            qFatal("%s", qPrintable(error));
    }
    if (!loadCellFile(book, path, error))
        qFatal("%s", qPrintable(error));
}

// Each run writes a text the cell does not hold yet.
void editMiddle(TextGridModel &book, int run)
{
    book.setCell(kPaymentColumn, kMiddle, QStringLiteral("01.03.2012; 1.000,%1 EUR; virman").arg(run % 100, 2, 10, QLatin1Char('0')));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TextGridModel book(80);
    readGoodsBook(book);
    BookHistory history(&book);

    int run = 0;
    const double edit = medianMs([&] { return timeMs([&] { editMiddle(book, ++run); }); });
    const double recovery = medianMs([&] {
        TextGrid snapshot;
        const double ms = timeMs([&] {
            snapshot = book.grid();
            editMiddle(book, ++run);
        });
        if (snapshot == book.grid())
            qFatal("the edit reached the snapshot");
        return ms;
    });
    const double insert = medianMs([&] {
        const double ms = timeMs([&] { book.insertRows(kMiddle, 1); });
        book.removeRows(kMiddle, 1);
        return ms;
    });
    const double remove = medianMs([&] {
        const double ms = timeMs([&] { book.removeRows(kMiddle, 1); });
        history.undo();
        return ms;
    });
    if (book.rowCount() != kEntries + 1)
        qFatal("the rows did not come back");

    printFigure("edit_300k_rows", edit, "ms", 2);
    printFigure("recovery_ui_thread_300k_rows", recovery, "ms", 2);
    printFigure("insert_middle_300k_rows", insert, "ms", 2);
    printFigure("remove_middle_300k_rows", remove, "ms", 2);
    return 0;
}
