/*
 * Turns a table of open documents into report pages. The layout file is loaded, then its column
 * titles and title block are filled from the table's first row and the title. Each later row is
 * fed to the layout pass as one record. openDocumentsTitleLine builds the heading that both title
 * memos reuse, and the page setup is handed back only once the layout has loaded.
 */
#include "opendocumentsreport.h"

#include "fieldtexts.h"
#include "textgrid.h"

QString openDocumentsTitleLine(const OpenDocumentsTitle &title)
{
    QString line = QStringLiteral("Otvoreni dokumenti");
    // A year of 0 stands for every year, so no year part is added to the line.
    if (title.year != 0)
        line += QStringLiteral(" - %1. godina").arg(title.year);
    return line + QStringLiteral(" - stanje na dan ") + dateText(title.asOf) + QLatin1Char('.');
}

std::optional<QList<ReportPage>> openDocumentsPages(const QString &layoutPath, const TextGrid &table,
                                                    const OpenDocumentsTitle &title, ReportPageSetup &page,
                                                    QString &error, const LayoutProgress &progress)
{
    Report report;
    if (!report.load(layoutPath, error))
        return std::nullopt;
    // Row 0 of the table holds the column titles: each goes to the memo "rp_tt_" plus its column
    // index, and a column without such a memo is skipped.
    for (int column = 0; column < table.columnCount(); ++column)
        if (ReportComponent *memo = report.find(QStringLiteral("rp_tt_%1").arg(column), ComponentKind::Memo))
            memo->text = table.cell(column, 0);
    const QString line = openDocumentsTitleLine(title);
    if (ReportComponent *company = report.find(QStringLiteral("rp_nzv_drs"), ComponentKind::Label))
        company->text = title.company;
    // "rp_nzv_knj" gets the title line alone, and "rp_tekuce_zaglavlje" gets the company, " · "
    // and the line.
    for (const char *name : {"rp_nzv_knj", "rp_tekuce_zaglavlje"})
        if (ReportComponent *memo = report.find(QLatin1String(name), ComponentKind::Memo))
            memo->text = name == QLatin1String("rp_nzv_knj") ? line : title.company + QStringLiteral(" · ") + line;
    const QLatin1StringView prefix("Polje");
    // Records start at row 1 because row 0 holds titles. The field "Polje3" reads column 3 of the
    // record's row, while any other name, a suffix that is not a number, or a column out of range
    // gives an empty text.
    const RecordSource records{.first = 1,
                               .count = table.rowCount() - 1,
                               .value = [&table, prefix](int row, const QString &field) {
                                   if (!field.startsWith(prefix))
                                       return QString();
                                   bool number = false;
                                   const int column = QStringView(field).sliced(prefix.size()).toInt(&number);
                                   return number && column >= 0 && column < table.columnCount()
                                              ? table.cell(column, row)
                                              : QString();
                               }};
    // Set before the layout runs, so the caller has the setup even when the progress cancels.
    page = report.page;
    return layOutReport(report, records, title.asOf, progress);
}
