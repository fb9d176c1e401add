#pragma once

#include "report.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QStringList>

#include <memory>

// Measures report text in millimetres at the layout resolution.
class TextMeasure {
public:
    TextMeasure();

    // The text broken into the lines a column of the width holds: at line
    // breaks (CR LF or LF), between words, and inside a word too wide alone.
    QStringList wrap(const QString &text, const ReportFont &font, double widthMm);
    double lineHeight(const ReportFont &font);

private:
    struct Metrics {
        ReportFont key;
        QFont font;
        QFontMetricsF metrics;
        double lineHeightMm = 0;
    };
    const Metrics &metrics(const ReportFont &font);
    QStringList wrapParagraphs(const QString &text, const Metrics &measured, double widthMm);

    // Shaping text is most of a layout's cost, and a book repeats many of
    // its texts (partners, countries, dates).
    struct WrapKey {
        const Metrics *metrics;
        double widthMm;
        QString text;
        bool operator==(const WrapKey &) const = default;
        friend size_t qHash(const WrapKey &key, size_t seed) { return qHashMulti(seed, key.metrics, key.widthMm, key.text); }
    };

    QImage m_device;
    // A layout uses a handful of fonts: a short list beats hashing a key.
    QList<std::shared_ptr<Metrics>> m_metrics;
    QHash<WrapKey, QStringList> m_wrapped;
};
