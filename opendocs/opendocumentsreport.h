#pragma once

#include "layoutpass.h"

#include <QDate>
#include <QString>

class TextGrid;

// The open documents through the report layout "otvoreni_dokumenti.rtm":
// the table's titles into the memos "rp_tt_" + n, its cells into the fields
// "Polje" + n, and the title block naming whose documents and when.
struct OpenDocumentsTitle {
    QString company; // "Sva društva" for all of them
    int year = 0;    // 0: every year
    QDate asOf;
};

inline const QString kOpenDocumentsLayout = QStringLiteral("otvoreni_dokumenti.rtm");

// "Otvoreni dokumenti - 2025. godina - stanje na dan 30.06.2025."
QString openDocumentsTitleLine(const OpenDocumentsTitle &title);

// The pages, or nothing with the error when the layout cannot be read.
// The pages, or nothing: with the error when the layout cannot be read,
// without one when the progress cancels.
std::optional<QList<ReportPage>> openDocumentsPages(const QString &layoutPath, const TextGrid &table,
                                                    const OpenDocumentsTitle &title, ReportPageSetup &page,
                                                    QString &error, const LayoutProgress &progress = {});
