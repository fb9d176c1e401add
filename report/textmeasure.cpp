#include "textmeasure.h"

#include "reportfont.h"

#include <QTextLayout>
#include <QVarLengthArray>

#include <algorithm>

namespace {

constexpr double kMmPerPixel = 25.4 / kLayoutDpi;

// Enough for the distinct texts of a long book, and a bound on its memory.
constexpr qsizetype kMostWrapsRemembered = 50'000;

// Characters laid out at once when a paragraph is broken into lines.
constexpr qsizetype kWrapWindow = 512;

} // namespace

TextMeasure::TextMeasure() : m_device(1, 1, QImage::Format_Mono)
{
    const int dotsPerMeter = qRound(kLayoutDpi / 0.0254);
    m_device.setDotsPerMeterX(dotsPerMeter);
    m_device.setDotsPerMeterY(dotsPerMeter);
}

const TextMeasure::Metrics &TextMeasure::metrics(const ReportFont &font)
{
    for (const std::shared_ptr<Metrics> &known : m_metrics)
        if (known->key.pointSize == font.pointSize && known->key.bold == font.bold && known->key.family == font.family)
            return *known;
    const QFont qfont = reportQFont(font);
    const QFontMetricsF fontMetrics(qfont, &m_device);
    m_metrics << std::make_shared<Metrics>(Metrics{.key = font,
                                                   .font = qfont,
                                                   .metrics = fontMetrics,
                                                   .lineHeightMm = fontMetrics.lineSpacing() * kMmPerPixel,
                                                   .averageCharWidth = fontMetrics.averageCharWidth()});
    return *m_metrics.constLast();
}

double TextMeasure::lineHeight(const ReportFont &font)
{
    return metrics(font).lineHeightMm;
}

double TextMeasure::widthMm(const QString &text, const ReportFont &font)
{
    return metrics(font).metrics.horizontalAdvance(text) * kMmPerPixel;
}

QList<WrappedLine> TextMeasure::wrap(const QString &text, const ReportFont &font, double widthMm, double indentMm)
{
    const Metrics &measured = metrics(font);
    WrapKey key{.metrics = &measured, .widthMm = widthMm, .indentMm = indentMm, .text = text};
    if (const auto known = m_wrapped.constFind(key); known != m_wrapped.constEnd())
        return *known;
    if (m_wrapped.size() >= kMostWrapsRemembered)
        m_wrapped.clear();
    const QList<WrappedLine> lines = wrapParagraphs(text, measured, widthMm, indentMm);
    m_wrapped.insert(std::move(key), lines);
    return lines;
}

// Laying out a long unbroken text costs Qt time that grows with the square of
// its length, so it is laid out a window at a time: every line of a window but
// its last is kept (the last may be cut short by the window's end), and the
// next window starts where that line starts.
TextMeasure::BrokenParagraph TextMeasure::breakParagraph(const QString &paragraph, const QFont &font, double width,
                                                        double indent)
{
    struct LaidLine {
        qsizetype start = 0;
        qsizetype length = 0;
        double advance = 0;
    };
    BrokenParagraph broken;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    bool continues = false;
    qsizetype window = kWrapWindow;
    for (qsizetype start = 0; start < paragraph.size();) {
        const qsizetype end = std::min(paragraph.size(), start + window);
        const bool last = end == paragraph.size();
        QTextLayout layout(paragraph.mid(start, end - start), font, &m_device);
        layout.setTextOption(option);
        QVarLengthArray<LaidLine, 64> laid;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(continues || !laid.isEmpty() ? width - indent : width);
            laid.append({.start = line.textStart(), .length = line.textLength(), .advance = line.horizontalAdvance()});
        }
        layout.endLayout();
        const qsizetype kept = last ? laid.size() : laid.size() - 1;
        if (kept <= 0) {
            window *= 2; // one line holds the whole window
            continue;
        }
        for (qsizetype i = 0; i < kept; ++i) {
            broken.lines << WrappedLine{.text = paragraph.mid(start + laid[i].start, laid[i].length).trimmed(),
                                        .continues = continues};
            broken.advance += laid[i].advance;
            continues = true;
        }
        start = last ? end : start + laid[kept].start;
        window = kWrapWindow;
    }
    return broken;
}

QList<WrappedLine> TextMeasure::wrapParagraphs(const QString &text, const Metrics &measured, double widthMm,
                                               double indentMm)
{
    const double width = widthMm / kMmPerPixel;
    const double indent = indentMm / kMmPerPixel;
    QString unified = text;
    unified.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QList<WrappedLine> lines;
    for (const QString &paragraph : unified.split(QLatin1Char('\n'))) {
        // Shaping is the cost. A paragraph that looks too long is broken
        // first: the lines hold at most the whole paragraph's advance, so
        // lines that together exceed the width prove it too wide for one
        // (but for a soft hyphen, which adds a hyphen where it breaks).
        if (paragraph.size() * measured.averageCharWidth > width && !paragraph.contains(QChar::SoftHyphen)) {
            BrokenParagraph broken = breakParagraph(paragraph, measured.font, width, indent);
            if (broken.advance > width || measured.metrics.horizontalAdvance(paragraph) > width)
                lines << broken.lines;
            else
                lines << WrappedLine{.text = paragraph};
            continue;
        }
        if (measured.metrics.horizontalAdvance(paragraph) <= width)
            lines << WrappedLine{.text = paragraph};
        else
            lines << breakParagraph(paragraph, measured.font, width, indent).lines;
    }
    return lines;
}
