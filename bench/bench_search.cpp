// Searches a data folder of 400 goods books (about 1 GB) for a text, against
// grep -c -i -F of the same text over the same files, interleaved; and the
// time to the first hit, as the search window shows it.

#include "booksearch.h"
#include "cellfile.h"
#include "goodsbook.h"
#include "textgrid.h"
#include "timing.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

constexpr int kBooks = 400;
constexpr int kEntries = 8'500; // about 2.6 MB a book

// Company 100 onwards, ten years each, the same goods book in every file.
QStringList writeDataFolder(const QString &folder)
{
    TextGrid book(64);
    fillGoodsBook(book, kEntries);
    // The book is turned into file bytes once, and every one of the 400 files gets those same
    // bytes.
    const QByteArray bytes = cellFileBytes(book);
    QStringList paths;
    for (int i = 0; i < kBooks; ++i) {
        const QString path =
            QStringLiteral("%1/%2_%3_roba_uvoz_v_10.txt").arg(folder).arg(100 + i / 10).arg(2015 + i % 10);
        QFile file(path);
        // A short write stops the run, so neither tool ever searches a partial folder.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        paths << path;
    }
    return paths;
}

struct SearchRun {
    qsizetype hits = 0;
    // Below zero until the first hit reaches the callback; it stays -1 when nothing matches.
    double firstHitMs = -1;
};

SearchRun searchFolder(const QString &folder, const QString &typed)
{
    QElapsedTimer timer;
    // Started before BookSearch is built, so preparing the search counts in both the total and the
    // first-hit time.
    timer.start();
    const BookSearch search(typed);
    SearchRun run;
    searchBooks(findBookFiles(folder), search, [&](const BookHits &found) {
        run.hits += found.count;
        if (run.firstHitMs < 0)
            run.firstHitMs = double(timer.nsecsElapsed()) / 1e6;
    });
    return run;
}

qsizetype grepCount(const QStringList &paths, const QString &text)
{
    QProcess grep;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    grep.setProcessEnvironment(environment);
    grep.start(QStringLiteral("grep"), QStringList{"-c", "-i", "-F", text} + paths);
    if (!grep.waitForFinished(-1))
        qFatal("grep did not run");
    qsizetype lines = 0;
    // Each grep line reads path:count, so the text after the last colon is the count, e.g. 17; the
    // empty piece after the final newline adds 0.
    for (const QByteArray &line : grep.readAllStandardOutput().split('\n'))
        lines += line.mid(line.lastIndexOf(':') + 1).toLongLong();
    return lines;
}

void measure(const char *name, const QString &folder, const QStringList &paths, const QString &text)
{
    SearchRun last;
    std::vector<double> ratios;
    std::vector<double> firstHits;
    // grep is step 0 and the search step 1, so medians[0] is grep's time; the warm-up round also
    // runs the search, leaving six first-hit times after five rounds.
    const std::vector<double> medians = interleavedMediansMs(
        {[&] { return timeMs([&] { grepCount(paths, text); }); },
         [&] {
             return timeMs([&] {
                 last = searchFolder(folder, text);
                 firstHits.push_back(last.firstHitMs);
             });
         }},
        5);
    std::printf("%s: hits %lld, grep lines %lld\n", name, static_cast<long long>(last.hits),
                static_cast<long long>(grepCount(paths, text)));
    printFigure((QByteArray(name) + "_grep").constData(), medians[0], "ms");
    printFigure((QByteArray(name) + "_search").constData(), medians[1], "ms");
    printFigure((QByteArray(name) + "_ratio").constData(), medians[1] / medians[0], "", 2);
    // With six times, median() takes the element at sorted index 3, the upper of the two middle
    // ones.
    printFigure((QByteArray(name) + "_first_hit").constData(), median(firstHits), "ms", 1);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QTemporaryDir dir;
    const QStringList paths = writeDataFolder(dir.path());
    // One file's size times the count holds because every file has the same bytes.
    std::printf("books: %d, bytes: %lld\n", kBooks, static_cast<long long>(QFile(paths.first()).size()) * kBooks);
    // One entry of each book, and one partner of six.
    measure("search_grep_ratio", dir.path(), paths, QStringLiteral("UR-4711/2012"));
    measure("search_grep_ratio_frequent", dir.path(), paths, QStringLiteral("graz"));
    return 0;
}
