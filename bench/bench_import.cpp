// Loading the client's tables and building the book rows: a 5,000-row
// document table and a 10,000-row payment table, as .xls. The baseline, in
// the same run and interleaved, is FreeXL opening and closing the same two
// workbooks: a library's bare read and decode of them.
#include "clientimport.h"
#include "timing.h"
#include "workbookbuilder.h"

#include <freexl.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Writes two workbooks into the folder. The document table has a heading row, a subtitle row, then
// 5,000 documents. The payment table has a heading row, then two payments per document, so 10,000
// rows.
void writeTables(const QString &folder)
{
    BookSheet docs{.rows = {{txt("r"), txt("Datum"), txt("Datum isprave"), txt("Broj"), txt("Dobavljac"), txt("Iznos"),
                             txt("Zemlja"), txt("Podrijetlo"), txt("JCD"), txt("JCD datum")},
                            {txt("podnaslov")}}};
    BookSheet pays{.rows = {{txt("Datum placanja"), txt("x"), txt("Valuta"), txt("Iznos"), txt("Dokument"), txt("y")}}};
    // Document i is numbered "D-i" and dated 2024-01-01 plus i % 365 days; its supplier is i % 50.
    // For example, i = 400 gives 4 February 2024 and supplier 0.
    for (int i = 0; i < 5000; ++i) {
        const QString number = QStringLiteral("D-%1").arg(i);
        docs.rows << QList<BookCell>{num(i + 1), date(QDate(2024, 1, 1).addDays(i % 365)), date(QDate(2024, 1, 1)), txt(number),
                                     txt(QStringLiteral("Dobavljač %1").arg(i % 50)), num(1000.25 + i), txt("Slovenija"),
                                     txt("Italija"), txt(QStringLiteral("J%1").arg(i)), date(QDate(2024, 2, 1))};
        // Each payment names its document's number in the "Dokument" column, with amounts 500.125
        // and 501.125.
        for (int k = 0; k < 2; ++k)
            pays.rows << QList<BookCell>{date(QDate(2024, 3, 1)), {}, txt("EUR"), num(500.125 + k), txt(number), {}};
    }
    writeFile(folder + "/roba_uvoz.xls", xlsBytes(docs));
    writeFile(folder + "/uplate.xls", xlsBytes(pays));
}

// FreeXL opens the workbook and at once closes it, so the baseline is only its read and decode. A
// file it cannot open stops the run.
void openAndCloseOrFail(const QString &path)
{
    const void *handle = nullptr;
    if (freexl_open(QFile::encodeName(path).constData(), &handle) != FREEXL_OK)
        qFatal("FreeXL cannot open %s", qPrintable(path));
    freexl_close(handle);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    writeTables(dir.path());
    const ImportKind &kind = *importKind(0);
    std::vector<double> openTimes;
    // Each round times the two FreeXL opens before the import, so both see the same machine load.
    // The open times are collected here, and the import time is returned to medianMs.
    const double ms = medianMs([&] {
        openTimes.push_back(timeMs([&] {
            openAndCloseOrFail(dir.filePath("roba_uvoz.xls"));
            openAndCloseOrFail(dir.filePath("uplate.xls"));
        }));
        return timeMs([&] {
            ClientTables tables;
            ChosenMarks marks;
            QString error;
            // A failure in either loading or building stops the run with its error text.
            if (!loadClientTables(kind, dir.path(), tables, error) || !buildImportedRows(kind, tables, QDate(), marks, 14, error))
                qFatal("%s", qPrintable(error));
        });
    });
    openTimes.erase(openTimes.begin()); // the warm-up
    const double openMs = median(openTimes);
    printFigure("import_5k_documents", ms, "ms");
    printFigure("freexl_open_5k_documents", openMs, "ms");
    // Import time over bare open time; for example, 120 ms against 40 ms prints 3.00.
    printFigure("import_ratio", ms / openMs, "", 2);
    return 0;
}
