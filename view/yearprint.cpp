/*
 * Lays out a company's books of one year as one page list: a contents report, then each book with
 * entries from its landscape template, page numbers running through the whole list. The contents
 * are laid out twice: first with empty counts only to learn their page count, so book page numbers
 * start after them, then again with each kind's entry count and first page filled in. An
 * unreadable book, a failed layout or a cancelled progress gives no result.
 */
#include "yearprint.h"

#include "bookreport.h"
#include "bookwalk.h"
#include "catalogue.h"
#include "cellfile.h"
#include "companynumbers.h"
#include "printing.h"
#include "textgrid.h"

namespace {

// Counts rows after row 0 that have at least one non-empty cell; a row of empty cells, such as an
// emptied last entry, is not counted.
int entryCount(const TextGrid &book)
{
    int entries = 0;
    for (int row = 1; row < book.rowCount(); ++row)
        for (int column = 0; column < book.columnCount(); ++column)
            if (!book.cell(column, row).isEmpty()) {
                ++entries;
                break;
            }
    return entries;
}

// The contents as a report: a row per book kind, in kind order.
std::optional<QList<ReportPage>> contentsPages(const Report &layout, const QList<YearBookEntry> &contents,
                                               const QDate &printDate)
{
    // One record per book kind: Polje0 is the kind's name, Polje1 the entry count or the
    // no-entries text, Polje2 the first page, left empty for a kind not printed.
    const RecordSource records{
        .first = 0, .count = int(contents.size()), .value = [&contents](int record, const QString &field) {
            const YearBookEntry &book = contents[record];
            if (field == QLatin1String("Polje0"))
                return QString::fromUtf8(bookKind(book.kind)->displayName);
            if (field == QLatin1String("Polje1"))
                return book.entries > 0 ? QString::number(book.entries) : QStringLiteral("nema zapisa");
            if (field == QLatin1String("Polje2") && book.firstPage > 0)
                return QString::number(book.firstPage);
            return QString();
        }};
    // before = 0: the contents open the document's page numbering.
    return layOutReport(layout, records, printDate, {}, {.before = 0, .totalToCome = true});
}

} // namespace

QString yearTitleLine(int year)
{
    return QStringLiteral("Nadzorne knjige - %1. godina").arg(year);
}

std::optional<YearPrint> layOutYear(const AppFolders &folders, const QString &company, int year,
                                    const QDate &printDate, const YearProgress &progress, QString &error)
{
    // The company lines of the saved register head the contents and every book.
    const CompanyLines lines = companyLines(savedRegister(folders.registerPath()), company);
    const TitleBlock companyTitle{.name = lines.name, .address = lines.address, .place = lines.place, .bookLine = {}};
    Report contentsLayout;
    if (!contentsLayout.load(folders.reportFolder() + QLatin1Char('/') + kYearContentsLayout, error))
        return std::nullopt;
    rp_nkBeforePrint(contentsLayout, {companyTitle.name, companyTitle.address, companyTitle.place,
                                      yearTitleLine(year) + QStringLiteral(" - sadržaj")});

    YearPrint print;
    print.page = contentsLayout.page;
    // One entry per kind, indexed by kind, so print.contents[file.kind] below is found for every
    // kind below kBookKindCount.
    for (int kind = 0; kind < kBookKindCount; ++kind)
        print.contents.append(YearBookEntry{.kind = kind});
    // The contents' own pages come first; laid out once to count them.
    const std::optional<QList<ReportPage>> counted = contentsPages(contentsLayout, print.contents, printDate);
    if (!counted)
        return std::nullopt;
    int pagesBefore = int(counted->size());

    const QList<BookFile> books = findBookFiles(folders.dataFolder(), {.company = company, .year = year});
    int booksDone = 0;
    QList<ReportPage> bookPages;
    bool cancelled = false;
    // After any failure, cancelled makes every later callback return at once.
    const WalkResult walk = walkBooks(books, [&](const BookFile &file, const QByteArray &bytes) {
        if (cancelled)
            return;
        TextGrid book;
        const BookKind &kind = *bookKind(file.kind);
        if (!readKeptCellBytes(bytes, book)) {
            error = QStringLiteral("Datoteka nije ispravna: ") + file.path;
            cancelled = true;
            return;
        }
        YearBookEntry &entry = print.contents[file.kind];
        entry.entries = entryCount(book);
        if (entry.entries > 0) {
            Report report;
            const QString layout = folders.reportFolder() + QLatin1Char('/')
                                   + reportTemplateFor(file.kind, kLandscapeOption, TemplateCaller::BookChoice);
            // The book's own date and amount masks prepare the template.
            if (!loadReportTemplate(report, layout, book, {kind.dateMask, kind.amountMask}, error)) {
                cancelled = true;
                return;
            }
            rp_nkBeforePrint(report, {companyTitle.name, companyTitle.address, companyTitle.place,
                                      bookTitleLine(QString::fromUtf8(kind.displayName), QString::number(year))});
            // Records from row 1 to the last row; rows of empty cells are passed as well.
            const RecordSource records{.first = 1,
                                       .count = book.rowCount() - 1,
                                       .value = [&book](int row, const QString &field) {
                                           return GetFieldValue(book, row, field);
                                       }};
            const std::optional<QList<ReportPage>> pages = layOutReport(
                report, records, printDate,
                [&](int records) { return !progress || progress(booksDone, records); },
                {.before = pagesBefore, .totalToCome = true});
            if (!pages) {
                cancelled = true;
                return;
            }
            // With two contents pages, a first book of 3 pages starts at page 3 and the next at
            // page 6.
            entry.firstPage = pagesBefore + 1;
            pagesBefore += int(pages->size());
            bookPages += *pages;
        }
        // Books without entries count as done too; progress is then told 0 records, and false
        // cancels the rest.
        ++booksDone;
        if (progress && !progress(booksDone, 0))
            cancelled = true;
    });
    if (cancelled)
        return std::nullopt;
    // The walk's unreadable files, one per line, fail the whole print.
    if (!walk.unreadable.isEmpty()) {
        error = walk.unreadable.join(QLatin1Char('\n'));
        return std::nullopt;
    }
    // Second contents pass, now with counts and first pages; it replaces the one used for
    // counting.
    const std::optional<QList<ReportPage>> contents = contentsPages(contentsLayout, print.contents, printDate);
    if (!contents)
        return std::nullopt;
    print.pages = *contents + bookPages;
    fillPageTotal(print.pages, int(print.pages.size()));
    return print;
}
