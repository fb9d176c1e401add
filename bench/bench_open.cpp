// Opens a goods book of 100,000 entries from its file as the user does, by
// choosing the book in the entry window until the book view shows it, and
// saves it again ("Spremi"); prints the median time of each, the opening
// against a bare read and decode of the book file and the saving against a
// bare write and sync of its bytes, each interleaved. Then adds an entry to a
// book of 300,000 entries ("Dodaj u novi red") and takes it back and again,
// timing what the user-interface thread spends on each before it repaints.

#include "baseline.h"
#include "bookgrid.h"
#include "bookhistory.h"
#include "catalogue.h"
#include "cellfile.h"
#include "combos.h"
#include "goodsbook.h"
#include "paths.h"
#include "program.h"
#include "programsteps.h"
#include "textgrid.h"
#include "timing.h"

#include <QApplication>
#include <QFile>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QPushButton>
#include <QWindow>

namespace {

constexpr int kEntries = 100'000;
constexpr int kLargeEntries = 300'000;
constexpr int kYear = 2012;
constexpr int kLargeYear = 2013;
constexpr int kGoodsImport = 0;

QString companyNumber()
{
    return QStringLiteral("100");
}

QString writeGoodsBookFile(int year, int entries)
{
    TextGrid book(80);
    fillGoodsBook(book, entries);
    const QString path = AppFolders(MapaSustava()).bookFilePath(companyNumber(), year, *bookKind(kGoodsImport));
    QString error;
    if (!saveCellFile(book, path, error))
        qFatal("%s", qPrintable(error));
    return path;
}

void openGoodsBook(Program &program)
{
    openBook(program, kGoodsImport);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's data folder is then a fresh one inside it.
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    QApplication app(argc, argv);
    prepareProgramFolder();
    const QString bookFile = writeGoodsBookFile(kYear, kEntries);
    Program program;
    pickCompany(program.entry, companyNumber(), kYear);

    const PairedMs open = interleavedMedianMs([&] { return bareReadAndDecodeMs(bookFile); },
                                              [&] {
                                                  hideBookView(program.bookView);
                                                  return timeMs([&] { openGoodsBook(program); });
                                              });
    if (program.book.rowCount() != kEntries + 1)
        qFatal("the book was not opened");
    const QByteArray savedBytes = cellFileBytes(program.book.grid());
    const QString bareFile = bookFile + QStringLiteral(".bare");
    const PairedRounds save = interleavedRoundsMs([&] { return bareWriteAndSyncMs(bareFile, savedBytes); },
                                                  [&] {
                                                      return timeMs([&] {
                                                          if (!program.entry.bt_spremiClick())
                                                              qFatal("the book was not saved");
                                                      });
                                                  });
    if (fileBytes(bookFile) != savedBytes)
        qFatal("the book saved differs from its bytes");

    printFigure("open_book_100k_rows", open.measured, "ms");
    printFigure("bare_read_decode_100k_rows", open.baseline, "ms");
    printFigure("open_book_ratio", open.measured / open.baseline, "", 2);
    printFigure("save_book_100k_rows", save.medians.measured, "ms");
    printFigure("bare_write_sync_100k_rows", save.medians.baseline, "ms");
    printRatio("save_book_ratio", save);

    writeGoodsBookFile(kLargeYear, kLargeEntries);
    program.entry.se_godina->setValue(kLargeYear);
    openGoodsBook(program);
    if (program.book.rowCount() != kLargeEntries + 1)
        qFatal("the large book was not opened");
    program.entry.bt_dodaj->click();
    if (program.book.rowCount() != kLargeEntries + 2)
        qFatal("no entry was added");
    const auto replayed = [&](void (BookHistory::*step)()) {
        const double ms = timeMs([&] { (program.history.*step)(); });
        QCoreApplication::processEvents();
        return ms;
    };
    // Steps of a few milliseconds: more rounds, so that a burst of load does not decide.
    const std::vector<double> undoRedo = interleavedMediansMs(
        {[&] { return replayed(&BookHistory::undo); }, [&] { return replayed(&BookHistory::redo); },
         [&] { return timeMs([&] { program.bookView.sg_nk->viewport()->repaint(); }); }},
        21);
    if (program.book.rowCount() != kLargeEntries + 2)
        qFatal("the entry did not come back");
    printFigure("undo_insert_300k_ui_ms", undoRedo[0], "", 2);
    printFigure("redo_insert_300k_ui_ms", undoRedo[1], "", 2);
    printFigure("repaint_300k_ui_ms", undoRedo[2], "", 2);
    return 0;
}
