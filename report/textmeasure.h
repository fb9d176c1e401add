#pragma once

#include "report.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QStringList>

#include <memory>

// One line of wrapped text; continues when it carries on a paragraph that
// the width broke.
struct WrappedLine {
    QString text;
    bool continues = false;
    bool operator==(const WrappedLine &) const = default;
};

// Measures report text in millimetres at the layout resolution.
class TextMeasure {
public:
    TextMeasure();

    // The text broken into the lines a column of the width holds: at line
    // breaks (CR LF or LF), between words, and inside a word too wide alone.
    // Lines that continue a paragraph are indentMm narrower.
    QList<WrappedLine> wrap(const QString &text, const ReportFont &font, double widthMm, double indentMm);
    double lineHeight(const ReportFont &font);
    // The width of the text on one line.
    double widthMm(const QString &text, const ReportFont &font);

private:
    struct Metrics {
        ReportFont key;
        QFont font;
        QFontMetricsF metrics;
        double lineHeightMm = 0;
        double averageCharWidth = 0; // pixels
    };
    const Metrics &metrics(const ReportFont &font);
    // A paragraph broken into lines, with the sum of the lines' advances
    // (pixels), which is never more than the paragraph's advance in one line.
    struct BrokenParagraph {
        QList<WrappedLine> lines;
        double advance = 0;
    };
    BrokenParagraph breakParagraph(const QString &paragraph, const QFont &font, double width, double indent);
    QList<WrappedLine> wrapParagraphs(const QString &text, const Metrics &measured, double widthMm, double indentMm);

    // Shaping text is most of a layout's cost, and a book repeats many of
    // its texts (partners, countries, dates).
    struct WrapKey {
        const Metrics *metrics;
        double widthMm;
        double indentMm;
        QString text;
        bool operator==(const WrapKey &) const = default;
        friend size_t qHash(const WrapKey &key, size_t seed)
        {
            return qHashMulti(seed, key.metrics, key.widthMm, key.indentMm, key.text);
        }
    };

    QImage m_device;
    // A layout uses a handful of fonts: a short list beats hashing a key.
    QList<std::shared_ptr<Metrics>> m_metrics;
    QHash<WrapKey, QList<WrappedLine>> m_wrapped;
};
