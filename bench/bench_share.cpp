// Opens a goods book of 100,000 entries kept on a Samba share as the user
// does, by choosing it in the entry window until the book view shows it, and
// saves it again ("Spremi"), against cp of the same file over the same mount,
// each in turns with its baseline: opening against cp from the share to the
// local disk, saving against cp from the local disk to the share. Prints the
// medians of the rounds, the ratios and their spread.

#include "bookgrid.h"
#include "catalogue.h"
#include "cellfile.h"
#include "combos.h"
#include "goodsbook.h"
#include "program.h"
#include "programfolder.h"
#include "programsteps.h"
#include "provisioning.h"
#include "sambashare.h"
#include "textgrid.h"
#include "timing.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

constexpr int kEntries = 100'000;
constexpr int kYear = 2012;
constexpr int kGoodsImport = 0;
constexpr int kRounds = 9;

QString companyNumber()
{
    return QStringLiteral("100");
}

// Every round shows the book anew, as the first opening of a session does.
double openGoodsBookMs(Program &program)
{
    hideBookView(program.bookView);
    return timeMs([&] { openBook(program, kGoodsImport); });
}

double copyMs(const QString &from, const QString &to)
{
    QFile::remove(to);
    return timeMs([&] {
        if (QProcess::execute(QStringLiteral("cp"), {from, to}) != 0)
            qFatal("cp %s %s failed", qPrintable(from), qPrintable(to));
    });
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    QApplication app(argc, argv);
    SambaShare share;
    if (!share.whyNot().isEmpty())
        qFatal("%s", qPrintable(share.whyNot()));
    const QString programFolder = share.folder() + QStringLiteral("/knjige");
    const AppFolders folders = withProgramFolder(AppFolders(MapaSustava()), programFolder);
    QString error;
    if (!QDir().mkpath(folders.dataFolder()) || !QDir().mkpath(folders.templateFolder())
        || !provisionProgramFolder(folders, error))
        qFatal("the program folder cannot be made on the share: %s", qPrintable(error));

    TextGrid book(80);
    fillGoodsBook(book, kEntries);
    const QString localBook = dataHome.filePath(QStringLiteral("knjiga.txt"));
    const QString shareBook = folders.bookFilePath(companyNumber(), kYear, *bookKind(kGoodsImport));
    if (!saveCellFile(book, localBook, error) || !saveCellFile(book, shareBook, error))
        qFatal("%s", qPrintable(error));

    Program program(folders);
    pickCompany(program.entry, companyNumber(), kYear);
    const QString localCopy = dataHome.filePath(QStringLiteral("kopija.txt"));
    const PairedRounds open = interleavedRoundsMs([&] { return copyMs(shareBook, localCopy); },
                                                  [&] { return openGoodsBookMs(program); }, kRounds);
    if (program.book.rowCount() != kEntries + 1)
        qFatal("the book was not opened");

    const QString bareOnShare = shareBook + QStringLiteral(".cp");
    const PairedRounds save = interleavedRoundsMs([&] { return copyMs(localBook, bareOnShare); },
                                                  [&] {
                                                      return timeMs([&] {
                                                          if (!program.entry.bt_spremiClick())
                                                              qFatal("the book was not saved");
                                                      });
                                                  },
                                                  kRounds);
    if (fileBytes(shareBook) != cellFileBytes(program.book.grid()))
        qFatal("the book saved on the share differs from its bytes");
    QFile::remove(bareOnShare);

    printFigure("share_open_100k_rows", open.medians.measured, "ms");
    printFigure("share_cp_from_100k_rows", open.medians.baseline, "ms");
    printRatio("share_open_ratio", open);
    printFigure("share_save_100k_rows", save.medians.measured, "ms");
    printFigure("share_cp_to_100k_rows", save.medians.baseline, "ms");
    printRatio("share_save_ratio", save);
    return 0;
}
