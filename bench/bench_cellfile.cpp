// Reads and writes a goods book of 100,000 entries as a cell file. The read
// is measured against a bare read and decode of the same file, interleaved;
// the memory a read book holds is measured at 100,000 and 300,000 entries,
// each in a fresh process of this program.

#include "baseline.h"
#include "cellfile.h"
#include "goodsbook.h"
#include "textgrid.h"
#include "textgridmodel.h"
#include "timing.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int kEntries = 100'000;
constexpr int kLargeEntries = 300'000;
// A process started with this argument and a path only reads the book and prints its memory
// growth; main checks for it before doing anything else.
constexpr char kResidentArgument[] = "--resident";

void saveOrFail(const TextGrid &book, const QString &path)
{
    QString error;
    if (!saveCellFile(book, path, error))
        qFatal("%s", qPrintable(error));
}

void loadOrFail(TextGridModel &model, const QString &path)
{
    QString error;
    if (!loadCellFile(model, path, error))
        qFatal("%s", qPrintable(error));
}

QString writeGoodsBook(const QTemporaryDir &dir, int entries)
{
    const QString path = dir.filePath(QStringLiteral("%1_2012_roba_uvoz_v_10.txt").arg(entries));
    TextGrid book(64);
    fillGoodsBook(book, entries);
    saveOrFail(book, path);
    return path;
}

// Run in a process of its own, so that nothing freed before it is counted.
int printResidentGrowth(const QString &path)
{
    // The growth is resident memory after the load minus before. For example, 50 MB before and 170
    // MB after prints about 120,000,000.
    const qint64 before = residentBytes();
    TextGridModel model(64);
    loadOrFail(model, path);
    std::printf("%lld\n", static_cast<long long>(residentBytes() - before));
    // The model stays alive until after the print, so its memory is counted. A book read back with
    // at most one row exits with 1, which the parent treats as a failed measurement.
    return model.rowCount() > 1 ? 0 : 1;
}

qint64 residentGrowthOfReading(const QString &path)
{
    QProcess child;
    // Restarts this same program in its memory mode, so each measurement starts from a fresh
    // process.
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kResidentArgument), path});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        qFatal("the memory of %s could not be measured", qPrintable(path));
    // The child's standard output holds only the number it printed.
    return child.readAllStandardOutput().trimmed().toLongLong();
}

void printMemory(const QString &path, const char *bytesName, const char *ratioName)
{
    const qint64 grown = residentGrowthOfReading(path);
    printFigure(bytesName, grown / 1e6, "MB", 1);
    // The growth is set against the file's size. For example, 120 MB grown for a 40 MB file gives
    // 3.00.
    printFigure(ratioName, double(grown) / double(QFileInfo(path).size()), "", 2);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], kResidentArgument) == 0)
        return printResidentGrowth(QString::fromLocal8Bit(argv[2]));

    QTemporaryDir dir;
    TextGrid book(64);
    fillGoodsBook(book, kEntries);
    const QString path = dir.filePath(QStringLiteral("1_2012_roba_uvoz_v_10.txt"));
    saveOrFail(book, path);

    // The model outlives the timing lambdas, so the last book read can be compared with the one
    // written.
    std::unique_ptr<TextGridModel> model;
    const PairedMs read = interleavedMedianMs([&] { return bareReadAndDecodeMs(path); },
                                              [&] {
                                                  // Each round reads into a fresh model, and replacing
                                                  // it frees the previous one.
                                                  model = std::make_unique<TextGridModel>(64);
                                                  return timeMs([&] { loadOrFail(*model, path); });
                                              });
    // The comparison runs after the timing, so its cost stays out of the read figure.
    if (!(model->grid() == book))
        qFatal("the book read back differs from the one written");
    const double writeMs = medianMs([&] { return timeMs([&] { saveOrFail(book, path); }); });

    printFigure("cellfile_read_100k_rows", read.measured, "ms");
    printFigure("bare_read_decode_100k_rows", read.baseline, "ms");
    printFigure("cellfile_read_ratio", read.measured / read.baseline, "", 2);
    printFigure("cellfile_write_100k_rows", writeMs, "ms");
    printFigure("cellfile_size_100k_rows", QFileInfo(path).size() / 1e6, "MB", 1);
    // The parent's copies are dropped here. The memory figures come from child processes that each
    // read the file anew.
    model.reset();
    book = TextGrid(64);
    printMemory(path, "book_memory_100k_rows", "book_memory_ratio_100k_rows");
    // The 300,000-entry book is written into the same temporary folder before its memory is
    // measured.
    printMemory(writeGoodsBook(dir, kLargeEntries), "book_memory_300k_rows", "book_memory_ratio_300k_rows");
    return 0;
}
