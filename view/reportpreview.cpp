/*
 * Lays a report out, then shows, prints or saves its pages, with each long step under a
 * StepProgress window that can cancel it. layOutWithProgress produces the pages. ReportPreview
 * wraps them in a toolbar over a PageView, which draws only the visible pages from the same list
 * at a zoom measured in pixels per millimetre. The spin box and the view keep each other in step
 * through currentPageChanged and showPage. Both PageView and ReportPreview hold references to the
 * caller's page list, so that list must live as long as the dialog.
 */
#include "reportpreview.h"

#include "messages.h"
#include "pdfoutput.h"
#include "savedialog.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The window is never left without repainting for longer than this.
constexpr int kEventsEveryMs = 30;
// Delay before the progress window appears; a step that ends sooner never shows it.
constexpr int kShowProgressAfterMs = 400;
// Gap in pixels above each page, at its sides and below the last page.
constexpr double kPageGapPixels = 12;
// Zoom in multiplies by this factor and zoom out divides by it.
constexpr double kZoomStep = 1.25;

// A progress window for a long step of printing: it comes up after a moment,
// its "Odustani" cancels the step, and the program keeps repainting
// meanwhile. Until it shows, the user's input waits, so that nothing else
// starts in the middle of the step.
class StepProgress {
public:
    // The maximum is at least 1, so a step over zero items still gets a valid range.
    StepProgress(QWidget *parent, const QString &label, qsizetype steps)
        : m_dialog(label, QStringLiteral("Odustani"), 0, static_cast<int>(std::max<qsizetype>(steps, 1)), parent)
    {
        m_dialog.setObjectName(QStringLiteral("pd_ispis"));
        m_dialog.setWindowTitle(QStringLiteral("Ispis"));
        m_dialog.setWindowModality(Qt::ApplicationModal);
        m_dialog.setMinimumDuration(kShowProgressAfterMs);
        m_dialog.setValue(0);
        m_clock.start();
    }

    // False once the user has cancelled.
    bool advance(qsizetype done)
    {
        // Updates at most once every 30 ms however often advance is called, so a fast loop is not
        // slowed by repainting.
        if (m_clock.elapsed() >= kEventsEveryMs) {
            m_clock.restart();
            m_dialog.setValue(static_cast<int>(std::min<qsizetype>(done, m_dialog.maximum())));
            // Before the window is visible, events are processed here without user input; once it
            // shows, the modal dialog's setValue processes events itself, which lets the user
            // reach Odustani.
            if (!m_dialog.isVisible())
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        // Checked on every call, not only on throttled ones, so a cancel is seen at the next item.
        return !m_dialog.wasCanceled();
    }

private:
    QProgressDialog m_dialog;
    QElapsedTimer m_clock;
};

} // namespace

bool writePdfWithProgress(QWidget *parent, const ReportPageSetup &page, const QList<ReportPage> &pages,
                          const QString &path)
{
    QString error;
    StepProgress progress(parent, QStringLiteral("Spremanje PDF datoteke..."), pages.size());
    const PaintResult result =
        writeReportPdf(pages, page, path, error, [&progress](qsizetype done) { return progress.advance(done); });
    // Any result but Painted returns false; only Failed shows the error text.
    if (result == PaintResult::Failed)
        showMessage(parent, error);
    return result == PaintResult::Painted;
}

std::optional<QList<ReportPage>> layOutWithProgress(QWidget *parent, const Report &report, const RecordSource &records)
{
    StepProgress progress(parent, QStringLiteral("Priprema stranica za ispis..."), records.count);
    // The record count sizes the progress bar, and today's date is handed to the layout.
    return layOutReport(report, records, QDate::currentDate(), [&progress](int done) { return progress.advance(done); });
}

PageView::PageView(const ReportPageSetup &page, const QList<ReportPage> &pages, QWidget *parent)
    : QAbstractScrollArea(parent), m_pages(pages), m_sheet(page.size())
{
    setObjectName(QStringLiteral("pv_stranice"));
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
}

double PageView::pixelsPerMm() const
{
    // Logical DPI over 25.4 mm per inch, times the zoom: at 96 DPI and zoom 1 that is about 3.78
    // pixels per millimetre, so a 210 mm sheet is about 794 pixels wide.
    return logicalDpiX() / 25.4 * m_zoom;
}

QSizeF PageView::sheetPixels() const
{
    return m_sheet * pixelsPerMm();
}

double PageView::pageStride() const
{
    return sheetPixels().height() + kPageGapPixels;
}

int PageView::currentPage() const
{
    // Rounds to the nearest page start: with a stride of 1135 pixels, a scroll value of 500 gives
    // page 1 and 600 gives page 2, because more than half of page 1 is then above the top.
    const int page = static_cast<int>((verticalScrollBar()->value() + pageStride() / 2) / pageStride()) + 1;
    // Clamped so that a report without pages still reports page 1.
    return std::clamp(page, 1, static_cast<int>(std::max<qsizetype>(m_pages.size(), 1)));
}

void PageView::showPage(int number)
{
    // Puts the start of the page's slot at the top of the view; the scroll bar clamps values past
    // its range.
    verticalScrollBar()->setValue(static_cast<int>(std::lround((number - 1) * pageStride())));
}

void PageView::zoomBy(double factor)
{
    // The page in view is read before the zoom changes the stride and is shown again afterwards,
    // so zooming keeps the reader's place.
    const int page = currentPage();
    // Any zoom ends fit-to-width, so later resizes keep the chosen zoom.
    m_fitsWidth = false;
    m_zoom = std::clamp(m_zoom * factor, 0.1, 8.0);
    updateScrollBars();
    showPage(page);
    viewport()->update();
}

void PageView::fitWidth()
{
    const int page = currentPage();
    m_fitsWidth = true;
    // Zoom is reset to 1 first so that sheetPixels gives the unzoomed width. Example: a 794 pixel
    // sheet in a 1000 pixel viewport gives (1000 - 24) / 794, about 1.23.
    m_zoom = 1;
    m_zoom = std::max(0.1, (viewport()->width() - 2 * kPageGapPixels) / sheetPixels().width());
    updateScrollBars();
    showPage(page);
    viewport()->update();
}

void PageView::updateScrollBars()
{
    const QSizeF sheet = sheetPixels();
    // Each page takes its gap plus the sheet, and one more gap follows the last page.
    const double height = double(m_pages.size()) * pageStride() + kPageGapPixels;
    const double width = sheet.width() + 2 * kPageGapPixels;
    // The range is the content beyond the viewport and never below 0, so a short document gets no
    // scrolling.
    verticalScrollBar()->setRange(0, std::max(0, static_cast<int>(std::ceil(height)) - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    horizontalScrollBar()->setRange(0, std::max(0, static_cast<int>(std::ceil(width)) - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

void PageView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // In fit-to-width mode the zoom follows the window's width; otherwise only the scroll ranges
    // change.
    if (m_fitsWidth)
        fitWidth();
    else
        updateScrollBars();
}

void PageView::scrollContentsBy(int, int)
{
    // Pages are placed by the scroll values in paintEvent, so the whole viewport is repainted
    // instead of its pixels being shifted.
    viewport()->update();
    Q_EMIT currentPageChanged(currentPage());
}

void PageView::keyPressEvent(QKeyEvent *event)
{
    // At least 1, matching currentPage, so End and Page Down still work on an empty report.
    const int last = static_cast<int>(std::max<qsizetype>(m_pages.size(), 1));
    switch (event->key()) {
    case Qt::Key_PageDown:
        showPage(std::min(currentPage() + 1, last));
        break;
    case Qt::Key_PageUp:
        showPage(std::max(currentPage() - 1, 1));
        break;
    case Qt::Key_Home:
        showPage(1);
        break;
    case Qt::Key_End:
        showPage(last);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void PageView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const QSizeF sheet = sheetPixels();
    const double top = verticalScrollBar()->value();
    // Centres the sheet when the viewport is wider than it; otherwise it keeps a gap on the left
    // and follows the horizontal scroll bar.
    const double left = std::max(kPageGapPixels, (viewport()->width() - sheet.width()) / 2) - horizontalScrollBar()->value();
    // Skips the pages wholly above the view by starting at the page whose slot holds the top edge.
    const qsizetype first = std::max<qsizetype>(0, static_cast<qsizetype>((top - kPageGapPixels) / pageStride()));
    for (qsizetype index = first; index < m_pages.size(); ++index) {
        const double y = kPageGapPixels + double(index) * pageStride() - top;
        // Stops at the first page that starts below the view, so only visible pages are painted
        // however many there are.
        if (y > viewport()->height())
            break;
        const QRectF paper(QPointF(left, y), sheet);
        painter.fillRect(paper, Qt::white);
        painter.save();
        // The page is drawn from the sheet's top left corner at the current pixels per millimetre;
        // save and restore keep the translation from carrying over to the next page.
        painter.translate(paper.topLeft());
        painter.setRenderHint(QPainter::Antialiasing);
        paintPageScaled(painter, m_pages[index], pixelsPerMm());
        painter.restore();
        // Counts each page painted, repeats on later paint events included.
        ++m_pagesDrawn;
    }
}

ReportPreview::ReportPreview(const ReportPageSetup &page, const QList<ReportPage> &pages, const QString &pdfName,
                             QWidget *parent)
    : QDialog(parent), m_page(page), m_pages(pages), m_pdfName(pdfName)
{
    setObjectName(QStringLiteral("pv_ispis"));
    setWindowTitle(QStringLiteral("Pregled ispisa"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto *toolBar = new QToolBar(this);
    m_view = new PageView(page, pages, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(m_view);

    const auto addAction = [toolBar](const char *name, const QString &text, const QString &hint,
                                     const QKeySequence &keys = {}) {
        QAction *action = toolBar->addAction(text);
        action->setObjectName(QLatin1String(name));
        action->setToolTip(hint);
        action->setShortcut(keys);
        return action;
    };
    QAction *print = addAction("ac_ispis", QStringLiteral("Ispis"), QStringLiteral("Ispisuje stranice na pisač (Ctrl+P)"),
                               QKeySequence::Print);
    connect(print, &QAction::triggered, this, &ReportPreview::printOnPaper);
    QAction *savePdf = addAction("ac_spremi_pdf", QStringLiteral("Spremi PDF"),
                                 QStringLiteral("Sprema stranice kao PDF datoteku (Ctrl+S)"), QKeySequence::Save);
    // The lambda reads the dialog's members at the moment of the click.
    connect(savePdf, &QAction::triggered, this, [this] { savePagesAsPdf(this, m_page, m_pages, m_pdfName); });
    // The two commands that finish a print are reached by Tab as well.
    for (QAction *command : {print, savePdf})
        toolBar->widgetForAction(command)->setFocusPolicy(Qt::TabFocus);
    toolBar->addSeparator();
    connect(addAction("ac_smanji", QStringLiteral("Smanji"), QStringLiteral("Smanjuje stranice"), QKeySequence::ZoomOut),
            &QAction::triggered, this, [this] { m_view->zoomBy(1 / kZoomStep); });
    connect(addAction("ac_povecaj", QStringLiteral("Povećaj"), QStringLiteral("Povećava stranice"), QKeySequence::ZoomIn),
            &QAction::triggered, this, [this] { m_view->zoomBy(kZoomStep); });
    connect(addAction("ac_sirina", QStringLiteral("Cijela širina"), QStringLiteral("Stranica široka kao prozor")),
            &QAction::triggered, m_view, &PageView::fitWidth);
    toolBar->addSeparator();
    toolBar->addWidget(new QLabel(QStringLiteral(" Stranica "), toolBar));
    m_pageNumber = new QSpinBox(toolBar);
    m_pageNumber->setObjectName(QStringLiteral("se_stranica"));
    m_pageNumber->setRange(1, static_cast<int>(std::max<qsizetype>(pages.size(), 1)));
    // With keyboard tracking off, a typed number jumps only once editing ends, not at every digit.
    m_pageNumber->setKeyboardTracking(false);
    toolBar->addWidget(m_pageNumber);
    toolBar->addWidget(new QLabel(QStringLiteral(" od %1 ").arg(pages.size()), toolBar));
    // The check breaks a loop: scrolling emits currentPageChanged, which sets the spin box, and
    // its valueChanged would otherwise snap the view to the top of that page.
    connect(m_pageNumber, &QSpinBox::valueChanged, m_view, [this](int number) {
        if (number != m_view->currentPage())
            m_view->showPage(number);
    });
    connect(m_view, &PageView::currentPageChanged, m_pageNumber, &QSpinBox::setValue);
    // The view gets focus so that Page Up, Page Down, Home and End work at once.
    m_view->setFocus();
    resize(1000, 700);
}

void ReportPreview::printOnPaper()
{
    QPrinter printer(QPrinter::HighResolution);
    // Full page puts the origin at the paper's corner instead of inside the printer margins.
    printer.setFullPage(true);
    printer.setDocName(m_page.documentTitle);
    setUpDevice(printer, m_page);
    // Offers every page by default; the dialog lets the user narrow the range.
    printer.setFromTo(1, static_cast<int>(m_pages.size()));
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QList<ReportPage> chosen = m_pages;
    // A range of pages m to n becomes n - m + 1 pages from index m - 1, so pages 3 to 5 take
    // indexes 2, 3 and 4; with any other range option all pages print.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0)
        chosen = m_pages.mid(printer.fromPage() - 1, printer.toPage() - printer.fromPage() + 1);
    StepProgress progress(this, QStringLiteral("Ispis stranica..."), chosen.size());
    // Any result but Failed shows no message.
    if (paintReport(chosen, printer, [&progress](qsizetype done) { return progress.advance(done); })
        == PaintResult::Failed)
        showMessage(this, QStringLiteral("Ispis nije uspio: pisač nije moguće pripremiti."));
}

void showPrintPreview(QWidget *parent, const ReportPageSetup &page, const QList<ReportPage> &pages,
                      const QString &pdfName)
{
    // Runs modally; the page list passed in must outlive exec, since the dialog refers to it.
    ReportPreview preview(page, pages, pdfName, parent);
    preview.exec();
}

void savePagesAsPdf(QWidget *parent, const ReportPageSetup &page, const QList<ReportPage> &pages,
                    const QString &pdfName)
{
    // A name typed without ".pdf" still gives a file that opens as a PDF.
    const QString path = askSavePath(parent, QStringLiteral("Spremi PDF"), QStringLiteral("PDF datoteke (*.pdf)"),
                                     QStringLiteral("pdf"), pdfName);
    // An empty path ends here with no file written.
    if (path.isEmpty())
        return;
    writePdfWithProgress(parent, page, pages, path);
}
