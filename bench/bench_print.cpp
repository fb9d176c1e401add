// Printing a goods book through the landscape template: the layout pass
// alone over 10,000 entries, and layout and paint of 1,000 entries to PDF.
// The layout's baseline, interleaved in the same run, is the least it must
// do: measure every line of every entry once in the template's data font.
//
// Then a print of 30,000 entries as the program makes it: the layout, the
// preview shown, the PDF written, each with its progress window, while a
// timer measures the longest time the program went without handling its
// events. The PDF's baseline is the same pages written without a progress
// window. Last, a memo of 30,000 and 60,000 unbroken characters wrapped in a
// narrow column, against measuring its advance once.
#include "bookreport.h"
#include "catalogue.h"
#include "goodsbook.h"
#include "pdfoutput.h"
#include "reportpreview.h"
#include "textmeasure.h"
#include "reportfont.h"
#include "textgrid.h"
#include "timing.h"

#include <QFontMetricsF>
#include <QApplication>
#include <QTimer>

#include <clocale>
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

// The longest time between two turns of the event loop while it runs: a
// timer that wants to fire every millisecond notes its gaps.
class FrozenGap {
public:
    FrozenGap()
    {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_clock.start();
    }

    void start()
    {
        m_longest = 0;
        m_last = m_clock.nsecsElapsed();
        m_timer.start();
    }

    double stopMs()
    {
        tick();
        m_timer.stop();
        return static_cast<double>(m_longest) / 1e6;
    }

private:
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

void printThirtyThousand(const TextGrid &book)
{
    const Report report = landscapeReport(book);
    const auto value = [&book](int row, const QString &field) { return GetFieldValue(book, row, field); };
    const RecordSource records{.first = 1, .count = book.rowCount() - 1, .value = value};
    FrozenGap gap;
    std::optional<QList<ReportPage>> pages;
    gap.start();
    const double layoutMs = timeMs([&] { pages = layOutWithProgress(nullptr, report, records); });
    const double layoutGap = gap.stopMs();
    if (!pages)
        qFatal("the layout was cancelled");

    gap.start();
    const double previewMs = timeMs([&] {
        ReportPreview preview(report.page, *pages, QString());
        preview.show();
        while (preview.view()->pagesDrawn() == 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    });
    const double previewGap = gap.stopMs();

    const QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("knjiga.pdf"));
    gap.start();
    const double pdfMs = timeMs([&] {
        if (!writePdfWithProgress(nullptr, report.page, *pages, pdf))
            qFatal("the PDF was not written");
    });
    const double pdfGap = gap.stopMs();
    const double bareMs = timeMs([&] {
        QString error;
        if (writeReportPdf(*pages, report.page, pdf, error) != PaintResult::Painted)
            qFatal("%s", qPrintable(error));
    });

    printFigure("print_30k_pages", double(pages->size()), "pages");
    printFigure("print_30k_layout", layoutMs, "ms");
    printFigure("print_30k_layout_longest_gap", layoutGap, "ms");
    printFigure("print_30k_preview_shown", previewMs, "ms");
    printFigure("print_30k_preview_longest_gap", previewGap, "ms");
    printFigure("print_30k_pdf", pdfMs, "ms");
    printFigure("print_30k_pdf_longest_gap", pdfGap, "ms");
    printFigure("print_30k_pdf_bare", bareMs, "ms");
    printFigure("print_30k_pdf_ratio", pdfMs / bareMs, "", 2);
}

// A memo of unbroken text in a 28.1 mm column, wrapped afresh each time,
// against measuring its advance once.
void wrapUnbroken(int characters)
{
    QString text;
    while (text.size() < characters)
        text += QStringLiteral("0123456789čćžšđ");
    text.truncate(characters);
    const ReportFont font{.pointSize = 7};
    std::vector<double> measureTimes;
    const double wrapMs = medianMs([&] {
        measureTimes.push_back(timeMs([&] {
            if (QFontMetricsF(reportQFont(font)).horizontalAdvance(text) <= 0)
                qFatal("nothing measured");
        }));
        return timeMs([&] {
            TextMeasure measure; // no remembered wraps
            if (measure.wrap(text, font, 28.1, 1.5).size() < 2)
                qFatal("nothing wrapped");
        });
    });
    measureTimes.erase(measureTimes.begin());
    const QByteArray name = "print_wrap_" + QByteArray::number(characters / 1000) + "k_chars";
    printFigure(name.constData(), wrapMs, "ms");
    printFigure((name + "_ratio").constData(), wrapMs / median(measureTimes), "", 1);
}

} // namespace

int main(int argc, char **argv)
{
    // Laying out and painting need fonts, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C"); // figures with a decimal point on every machine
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

    TextGrid thirtyThousand(80);
    fillGoodsBook(thirtyThousand, 30'000);
    printThirtyThousand(thirtyThousand);
    wrapUnbroken(30'000);
    wrapUnbroken(60'000);
    return 0;
}
