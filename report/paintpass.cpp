/*
 * Draws laid-out report pages, whose boxes are in millimetres, onto a painter or paged device.
 * paintReport opens a painter on the device and paints each page through paintPage at the device's
 * own resolution, starting a new page between them. paintPageScaled instead paints at the layout
 * resolution under a scale transform. Rules are drawn before texts, so text lies over them.
 */
#include "paintpass.h"

#include "reportfont.h"

#include <QPagedPaintDevice>
#include <QPainter>

namespace {

// Pen widths in millimetres, multiplied by pixelsPerMm so a rule keeps its printed width at any
// resolution.
constexpr double kSolidWidthMm = 0.3;
constexpr double kDottedWidthMm = 0.2;

} // namespace

void paintPage(QPainter &painter, const ReportPage &page, double pixelsPerMm)
{
    const auto toDevice = [pixelsPerMm](const QPointF &mm) { return mm * pixelsPerMm; };
    for (const LineBox &box : page.lines) {
        QPen pen(Qt::black, (box.dotted ? kDottedWidthMm : kSolidWidthMm) * pixelsPerMm,
                 box.dotted ? Qt::DotLine : Qt::SolidLine, Qt::FlatCap);
        painter.setPen(pen);
        painter.drawLine(QLineF(toDevice(box.line.p1()), toDevice(box.line.p2())));
    }
    painter.setPen(Qt::black);
    // Fonts are sized for the device's resolution; pixelsPerMm may ask for another.
    const double fontScale = pixelsPerMm * 25.4 / painter.device()->logicalDpiY();
    for (const TextBox &box : page.texts) {
        QFont font = reportQFont(box.font);
        font.setPointSizeF(font.pointSizeF() * fontScale);
        painter.setFont(font);
        const QRectF rect(toDevice(box.rect.topLeft()), toDevice(box.rect.bottomRight()));
        // The layout has already split text into lines, so each box is drawn as one line and may
        // overhang its rect rather than be cut.
        painter.drawText(rect, int(box.alignment) | Qt::TextSingleLine | Qt::TextDontClip, box.text);
    }
}

void paintPageScaled(QPainter &painter, const ReportPage &page, double pixelsPerMm)
{
    constexpr double kLayoutPixelsPerMm = kLayoutDpi / 25.4;
    painter.save();
    painter.scale(pixelsPerMm / kLayoutPixelsPerMm, pixelsPerMm / kLayoutPixelsPerMm);
    paintPage(painter, page, kLayoutPixelsPerMm);
    painter.restore();
}

void setUpDevice(QPagedPaintDevice &device, const ReportPageSetup &page)
{
    // Only the orientation comes from the setup; the sheet is always A4.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), page.orientation, QMarginsF(0, 0, 0, 0),
                                     QPageLayout::Millimeter));
}

PaintResult paintReport(const QList<ReportPage> &pages, QPagedPaintDevice &device, const PaintProgress &progress)
{
    QPainter painter;
    if (!painter.begin(&device))
        return PaintResult::Failed;
    // A 1200 dpi device gives about 47.2 pixels per millimetre.
    const double pixelsPerMm = device.logicalDpiX() / 25.4;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // begin() already opened the first page, so a new one is requested only before each later
        // page.
        if (i > 0 && !device.newPage())
            return PaintResult::Failed;
        paintPage(painter, pages[i], pixelsPerMm);
        // Progress is reported after each page, with the count of pages painted so far.
        if (progress && !progress(i + 1)) {
            painter.end();
            return PaintResult::Cancelled;
        }
    }
    return painter.end() ? PaintResult::Painted : PaintResult::Failed;
}
