#pragma once

#include "layoutpass.h"
#include "paths.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// A company's books of one year in one document: a contents page naming
// every book kind with its entries and first page, then each book with
// entries as its landscape printout, pages numbered through the document.

struct YearBookEntry {
    int kind = 0;
    int entries = 0;
    int firstPage = 0; // 0: not printed (no entries)
};

struct YearPrint {
    ReportPageSetup page;
    QList<ReportPage> pages;
    QList<YearBookEntry> contents;
};

inline const QString kYearContentsLayout = QStringLiteral("sadrzaj_godine.rtm");

// "Nadzorne knjige - 2025. godina"
QString yearTitleLine(int year);

// Told the books done so far and the records of the book being laid out;
// false cancels.
using YearProgress = std::function<bool(int booksDone, int records)>;

// Nothing when cancelled or when a layout or a book cannot be read (error
// says which).
std::optional<YearPrint> layOutYear(const AppFolders &folders, const QString &company, int year,
                                    const QDate &printDate, const YearProgress &progress, QString &error);
