// Printing a goods book through the landscape template: the layout pass
// alone over 10,000 entries, and layout and paint of 1,000 entries to PDF.
// The layout's baseline, interleaved in the same run, is the least it must
// do: measure every line of every entry once in the template's data font.
#include "bookreport.h"
#include "catalogue.h"
#include "goodsbook.h"
#include "pdfoutput.h"
#include "reportfont.h"
#include "textgrid.h"
#include "timing.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

namespace {

Report landscapeReport(const TextGrid &book)
{
    Report report;
    QString error;
    ColumnMasks masks;
    KoloneFormati(0, masks);
    if (!loadReportTemplate(report, QStringLiteral(":/shipped/rtm/vrt_00.rtm"), book, masks, error))
        qFatal("%s", qPrintable(error));
    rp_nkBeforePrint(report, {.name = QStringLiteral("Alfa d.o.o."),
                              .address = QStringLiteral("Ilica 1"),
                              .place = QStringLiteral("Zagreb"),
                              .bookLine = QStringLiteral("Nadzorna knjiga - trgovina robom, uvoz - 2012. godina")});
    return report;
}

QList<ReportPage> pagesOf(const Report &report, const TextGrid &book)
{
    const RecordSource records{.first = 1,
                               .count = book.rowCount() - 1,
                               .value = [&book](int row, const QString &field) { return GetFieldValue(book, row, field); }};
    return *layOutReport(report, records, QDate::currentDate());
}

// The advance of every line of every entry in 7 pt Arial at the layout
// resolution, summed so that none is left out.
double measureEveryLine(const TextGrid &book)
{
    QImage device(1, 1, QImage::Format_Mono);
    const int dotsPerMeter = qRound(kLayoutDpi / 0.0254);
    device.setDotsPerMeterX(dotsPerMeter);
    device.setDotsPerMeterY(dotsPerMeter);
    const QFontMetricsF metrics(reportQFont({.family = QStringLiteral("Arial"), .pointSize = 7}), &device);
    double sum = 0;
    for (int row = 1; row < book.rowCount(); ++row)
        for (int column = 0; column < book.columnCount(); ++column)
            for (const QString &line : book.cell(column, row).split(QStringLiteral("\r\n")))
                sum += metrics.horizontalAdvance(line);
    return sum;
}

} // namespace

int main(int argc, char **argv)
{
    // Laying out and painting need fonts, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TextGrid large(80);
    fillGoodsBook(large, 10'000);
    const Report report = landscapeReport(large);
    qsizetype pages = 0;
    std::vector<double> measureTimes;
    const double layoutMs = medianMs([&] {
        measureTimes.push_back(timeMs([&] {
            if (measureEveryLine(large) <= 0)
                qFatal("nothing measured");
        }));
        return timeMs([&] { pages = pagesOf(report, large).size(); });
    });
    measureTimes.erase(measureTimes.begin()); // the warm-up
    const double measureMs = median(measureTimes);
    printFigure("print_layout_10k_rows", layoutMs, "ms");
    printFigure("print_measure_10k_rows", measureMs, "ms");
    printFigure("print_layout_ratio", layoutMs / measureMs, "", 2);
    printFigure("print_pages_10k_rows", double(pages), "pages");

    TextGrid small(80);
    fillGoodsBook(small, 1'000);
    const QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("knjiga.pdf"));
    printFigure("print_pdf_1k_rows", medianMs([&] {
                    return timeMs([&] {
                        QString error;
                        if (writeReportPdf(pagesOf(report, small), report.page, pdf, error) != PaintResult::Painted)
                            qFatal("%s", qPrintable(error));
                    });
                }),
                "ms");
    return 0;
}
