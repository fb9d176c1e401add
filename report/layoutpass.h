#pragma once

#include "report.h"

#include <QDate>
#include <QLineF>
#include <QList>

#include <functional>
#include <optional>

// One line of text on a page, in millimetres from the sheet's top left.
// rise: how far above this line its paragraph's first line stands (0 for a
// first line), so that a page break keeps a wrapped paragraph together.
struct TextBox {
    QRectF rect;
    QString text;
    ReportFont font;
    Qt::Alignment alignment;
    double rise = 0;
    // A memo or label of the layout (a field's name), not a record's value.
    bool caption = false;
};

struct LineBox {
    QLineF line;
    bool dotted = false;
};

struct ReportPage {
    QList<TextBox> texts;
    QList<LineBox> lines;
};

// The records a report walks: first .. first + count - 1 (none when count is
// 0 or less), and the value of a named field of a record.
struct RecordSource {
    int first = 0;
    int count = 0;
    std::function<QString(int record, const QString &field)> value;
};

// Told the number of records laid out so far; returning false cancels.
using LayoutProgress = std::function<bool(int done)>;

// The report's pages: the title band once, the page header and footer on
// every page, the detail band once per record. A detail band that does not
// fit the rest of a page starts the next one; one taller than a whole page
// is split between paragraphs (between lines when a paragraph alone is
// taller), its repeated field heading the rest as continued. A record that
// would take hundreds of pages, or meets a page with no room, is cut
// and marked. Nothing when cancelled.
// The height a band takes with its texts as they stand (data fields empty).
double bandHeight(const ReportBand &band);

inline constexpr int kMostPagesPerRecord = 500;
inline const QString kContinuedMark = QStringLiteral("(nast.)");
inline const QString kCutMark = QStringLiteral("[zapis skraćen: ne stane na stranicu]");
// Stands under the heading of a printout without records.
inline const QString kNoRecordsNote = QStringLiteral("Nema zapisa u odabranom rasponu.");

// Reports bound into one document number their pages through it: this
// report's first page is page before + 1, and the document's total stands
// as kPageTotalToCome until fillPageTotal() writes it in.
struct PageNumbering {
    int before = 0;
    bool totalToCome = false;
};
inline constexpr QChar kPageTotalToCome(0xE000); // no book's text holds it
void fillPageTotal(QList<ReportPage> &pages, int total);

std::optional<QList<ReportPage>> layOutReport(const Report &report, const RecordSource &records,
                                              const QDate &printDate, const LayoutProgress &progress = {},
                                              const PageNumbering &numbering = {});
