// A client's table mapped into a goods book: 10,000 rows as CSV and the same
// rows as .xlsx. The baseline, in the same run and interleaved, is reading the
// table alone. Two figures are added to it: building the book rows (the
// mapping), whose target is 0.3 of the reading; and the whole of "Uvezi":
// the rows built, their document numbers looked up in the book, and the
// append as one undo step.
// Then the CSV at the size of its file: 100,000 rows imported against
// Python's csv module reading the same file (the tool a bookkeeper's
// programmer would reach for; its start-up measured apart and subtracted);
// the peak memory of reading a 20 MB CSV over its size, in a process of its
// own; and how soon a table past the cell limit is refused.
#include "baseline.h"
#include "bookhistory.h"
#include "clientimport.h"
#include "tablefile.h"
#include "tablemapping.h"
#include "textgridmodel.h"
#include "timing.h"
#include "workbookbuilder.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <malloc.h>

namespace {

constexpr int kRows = 10'000;

const QStringList kHeadings{"Broj", "Datum", "Dobavljač", "Zemlja", "Iznos", "Valuta", "JCD", "Datum JCD"};

QByteArray csvBytes(int rows = kRows)
{
    QByteArray csv = kHeadings.join(u';').toUtf8() + "\r\n";
    for (int i = 0; i < rows; ++i) {
        const QString day = QDate(2025, 1, 1).addDays(i % 365).toString("dd.MM.yyyy");
        csv += QStringLiteral("R-%1;%2;\"Dobavljač %3 d.o.o.\";Slovenija;%4;EUR;J%1;%2\r\n")
                   .arg(i)
                   .arg(day)
                   .arg(i % 50)
                   .arg(QString::number(1000.25 + i, 'f', 2).replace(u'.', u','))
                   .toUtf8();
    }
    return csv;
}

QByteArray workbookBytes()
{
    BookSheet sheet;
    QList<BookCell> headings;
    for (const QString &heading : kHeadings)
        headings << txt(heading);
    sheet.rows << headings;
    for (int i = 0; i < kRows; ++i) {
        const QDate day = QDate(2025, 1, 1).addDays(i % 365);
        sheet.rows << QList<BookCell>{txt(QStringLiteral("R-%1").arg(i)), date(day),
                                      txt(QStringLiteral("Dobavljač %1 d.o.o.").arg(i % 50)), txt("Slovenija"),
                                      num(1000.25 + i), txt("EUR"), txt(QStringLiteral("J%1").arg(i)), date(day)};
    }
    return xlsxBytes(sheet);
}

FieldSource column(int index, int currency = -1)
{
    FieldSource source;
    source.kind = FieldSource::Column;
    source.column = index;
    if (currency >= 0) {
        source.currencyKind = FieldSource::Column;
        source.currencyColumn = currency;
    }
    return source;
}

TableMapping goodsMapping()
{
    TableMapping mapping;
    mapping.name = "bench";
    mapping.bookKind = 0;
    mapping.keyColumn = 0;
    mapping.stopAtEmptyKey = true;
    mapping.columns = {
        {.bookColumn = 1, .parts = {column(1)}},
        {.bookColumn = 2, .parts = {column(0), column(1)}},
        {.bookColumn = 3, .parts = {column(2)}},
        {.bookColumn = 4, .parts = {column(3)}},
        {.bookColumn = 5, .parts = {column(4, 5)}},
        {.bookColumn = 11, .parts = {column(6), column(7)}},
    };
    return mapping;
}

SheetTable readOrFail(const QString &path)
{
    SheetTable table;
    QString error;
    if (!readTableFile(path, 0, table, error))
        qFatal("%s", qPrintable(error));
    return table;
}

QStringList goodsTitles()
{
    QStringList titles;
    for (int column = 0; column < 14; ++column)
        titles << QStringLiteral("Kolona %1").arg(column);
    return titles;
}

// Read and map, the rows freed as the window frees them on a new mapping.
void buildOrFail(const QString &path, const TableMapping &mapping)
{
    const MappedRows mapped = mapTable(mapping, readOrFail(path), goodsTitles());
    if (!mapped.problems.isEmpty() || mapped.rows.size() != kRows)
        qFatal("mapping failed: %lld rows, %lld problems", qlonglong(mapped.rows.size()), qlonglong(mapped.problems.size()));
}

// Read, map and append into an empty book, as "Uvezi" does.
void importOrFail(const QString &path, const TableMapping &mapping, int rows = kRows)
{
    const SheetTable table = readOrFail(path);
    const QStringList titles = goodsTitles();
    const MappedRows mapped = mapTable(mapping, table, titles);
    if (!mapped.problems.isEmpty() || mapped.rows.size() != rows)
        qFatal("mapping failed: %lld rows, %lld problems", qlonglong(mapped.rows.size()), qlonglong(mapped.problems.size()));
    TextGridModel book(80);
    book.edit([&](TextGrid &grid) {
        grid.setColumnCount(14);
        grid.setRowCount(2);
        for (int column = 0; column < 14; ++column)
            grid.setCell(column, 0, titles[column]);
    });
    BookHistory history(&book);
    if (!repeatedDocuments(book, mapped).isEmpty())
        qFatal("an empty book holds documents");
    QString error;
    bool appended = false;
    history.record(QStringLiteral("Uvoz iz tablice"), [&] { appended = appendImportedRows(book, mapped.rows, error); });
    if (!appended)
        qFatal("%s", qPrintable(error));
}

void measure(const QString &format, const QString &path)
{
    const TableMapping mapping = goodsMapping();
    constexpr int kRounds = 25;
    const std::vector<double> ms = interleavedMediansMs(
        {
            [&] { return timeMs([&] { readOrFail(path); }); },
            [&] { return timeMs([&] { buildOrFail(path, mapping); }); },
            [&] { return timeMs([&] { importOrFail(path, mapping); }); },
        },
        kRounds);
    const auto print = [&](const char *pattern, double value, const char *unit, int decimals) {
        printFigure(QString::fromLatin1(pattern).arg(format).toLatin1().constData(), value, unit, decimals);
    };
    print("read_%1_10k_rows", ms[0], "ms", 0);
    print("mapped_build_%1_10k_rows", ms[1], "ms", 0);
    print("mapped_import_%1_10k_rows", ms[2], "ms", 0);
    print("mapped_build_%1_added_ratio", (ms[1] - ms[0]) / ms[0], "", 2);
    print("mapped_import_%1_added_ratio", (ms[2] - ms[0]) / ms[0], "", 2);
}

QString python()
{
    const QString found = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    return found.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("python3")) : found;
}

double pythonMs(const QString &script, const QString &path)
{
    return timeMs([&] {
        QProcess process;
        process.start(python(), {QStringLiteral("-c"), script, path});
        if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            qFatal("python3 failed: %s", process.readAllStandardError().constData());
    });
}

void measureAgainstPython(const QString &path, int rows)
{
    const TableMapping mapping = goodsMapping();
    const QString startUp = QStringLiteral("import csv");
    const QString read = QStringLiteral("import csv, sys\n"
                                        "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                        "    rows = list(csv.reader(f, delimiter=';'))\n"
                                        "assert len(rows) == %1\n")
                             .arg(rows + 1);
    constexpr int kRounds = 9;
    const std::vector<std::vector<double>> ms = interleavedTimesMs(
        {
            [&] { return pythonMs(startUp, path); },
            [&] { return pythonMs(read, path); },
            [&] { return timeMs([&] { importOrFail(path, mapping, rows); }); },
        },
        kRounds);
    // Each round's ratio, so that the spread shows how far the load moved it.
    std::vector<double> ratios;
    for (int i = 0; i < kRounds; ++i)
        ratios.push_back(ms[2][i] / (ms[1][i] - ms[0][i]));
    const auto [least, most] = std::minmax_element(ratios.begin(), ratios.end());
    printFigure("python_start_ms", median(ms[0]), "ms", 0);
    printFigure("python_csv_read_100k_rows", median(ms[1]) - median(ms[0]), "ms", 0);
    printFigure("import_csv_100k_rows", median(ms[2]), "ms", 0);
    printFigure("import_csv_python_ratio", median(ratios), "", 2);
    printFigure("import_csv_python_ratio_least", *least, "", 2);
    printFigure("import_csv_python_ratio_most", *most, "", 2);
}

// In a process of its own, so that no memory freed before hides the peak:
// prints how far reading the table raised the resident memory.
int readPeak(const QString &path)
{
    malloc_trim(0);
    const qint64 before = residentBytes();
    const SheetTable table = readOrFail(path);
    std::printf("%lld\n", qlonglong(peakResidentBytes() - before));
    return table.rowCount() > 0 ? 0 : 1;
}

void measurePeakMemory(const QString &path)
{
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--read-peak"), path});
    const bool ran =
        process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    bool read = false;
    const qint64 peak = process.readAllStandardOutput().trimmed().toLongLong(&read);
    if (!ran || !read)
        qFatal("the reading process failed: %s", process.readAllStandardError().constData());
    printFigure("csv_read_peak_memory_ratio", double(peak) / double(QFileInfo(path).size()), "", 2);
}

// A 20 MB line of separators: twenty million cells, past any limit.
void measureRefusal(const QString &path)
{
    const double ms = medianMs([&] {
        return timeMs([&] {
            SheetTable table;
            QString error;
            if (readTableFile(path, 0, table, error) || !error.contains(QStringLiteral("prevelika")))
                qFatal("not refused as too large: %s", qPrintable(error));
        });
    });
    printFigure("csv_refusal_20mb_ms", ms, "ms", 0);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (app.arguments().size() == 3 && app.arguments()[1] == QStringLiteral("--read-peak"))
        return readPeak(app.arguments()[2]);
    QTemporaryDir dir;
    constexpr int kLargeRows = 100'000;
    const QString large = dir.filePath("tablica_100k.csv");
    if (!writeFile(large, csvBytes(kLargeRows)))
        qFatal("cannot write the table");
    // For a profiler: the 100,000-row import alone, ten times.
    if (app.arguments().size() == 2 && app.arguments()[1] == QStringLiteral("--profile-import")) {
        for (int i = 0; i < 10; ++i)
            importOrFail(large, goodsMapping(), kLargeRows);
        return 0;
    }
    const QString csv = dir.filePath("tablica.csv");
    const QString xlsx = dir.filePath("tablica.xlsx");
    if (!writeFile(csv, csvBytes()) || !writeFile(xlsx, workbookBytes()))
        qFatal("cannot write the tables");
    measure("csv", csv);
    measure("xlsx", xlsx);

    measureAgainstPython(large, kLargeRows);
    const QString twentyMb = dir.filePath("tablica_20mb.csv");
    const QString separators = dir.filePath("separatori.csv");
    if (!writeFile(twentyMb, csvBytes(250'000)) || !writeFile(separators, QByteArray(20 << 20, ';')))
        qFatal("cannot write the tables");
    measurePeakMemory(twentyMb);
    measureRefusal(separators);
    return 0;
}
