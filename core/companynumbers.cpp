/*
 * Reads and renumbers the company register, a TextGrid with titles in row 0, against the company
 * numbers that book file names in the data folder already carry. Two private maxima, one over the
 * register's number column and one over matching file names, feed nextCompanyNumber,
 * firstCompanyNumber and renumberUnnamedRows, so a number either source uses is not handed out
 * again. The other functions look rows up by number or name; row 0 is skipped throughout, and a
 * returned row 0 means no match.
 */
#include "companynumbers.h"

#include "booklookup.h"
#include "cellfile.h"
#include "textgrid.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace {

constexpr int kNumberColumn = 0;
constexpr int kNameColumn = 1;
constexpr int kFirstCompanyNumber = 100;

// A text that is no whole number counts as 0, as an empty cell does.
int wholeNumber(const QString &text)
{
    // " 7 " gives 7, while "7a" or "" gives 0; a negative number stays negative but never beats
    // the 0 the maxima below start from.
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    return ok ? number : 0;
}

int largestRegisterNumber(const TextGrid &companies)
{
    // Starting at 0 means an empty register, or one with no numeric number cell, gives 0.
    int largest = 0;
    for (int row = 1; row < companies.rowCount(); ++row)
        largest = std::max(largest, wholeNumber(companies.cell(kNumberColumn, row)));
    return largest;
}

int largestBookFileNumber(const QStringList &dataFileNames)
{
    // Group 1 is the leading number: a name of 105, "_", four digits, "_", more text and ".TXT"
    // gives 105, and a name without the four-digit part gives nothing.
    static const QRegularExpression bookFileName(QStringLiteral("^(\\d+)_\\d{4}_.+\\.txt$"),
                                                 QRegularExpression::CaseInsensitiveOption);
    int largest = 0;
    for (const QString &name : dataFileNames) {
        const QRegularExpressionMatch match = bookFileName.match(name);
        if (match.hasMatch())
            largest = std::max(largest, wholeNumber(match.captured(1)));
    }
    return largest;
}

} // namespace

CompanyLines companyLines(const TextGrid &companies, const QString &number)
{
    const int row = findRowEqualTo(companies, kNumberColumn, number);
    // Row 0 is the title row, so it stands for no match; columns 1 to 3 must all exist before they
    // are read.
    if (row == 0 || companies.columnCount() <= kNameColumn + 2)
        return {};
    return {companies.cell(kNameColumn, row), companies.cell(kNameColumn + 1, row),
            companies.cell(kNameColumn + 2, row)};
}

bool onlyCompanyIsUnnamed(const TextGrid &companies)
{
    // Exactly one data row below the titles, and its name cell empty; a name of blanks counts as
    // named here, since the cell is not trimmed.
    return companies.rowCount() == 2 && companies.cell(kNameColumn, 1).isEmpty();
}

bool holdsCompanyData(const TextGrid &companies, int row)
{
    for (int column = kNameColumn; column < companies.columnCount(); ++column)
        if (!companies.cell(column, row).isEmpty())
            return true;
    return false;
}

bool registerHoldsCompany(QByteArrayView cellFileBytes)
{
    TextGrid companies;
    if (!readCellBytes(cellFileBytes, companies))
        return false;
    for (int row = 1; row < companies.rowCount(); ++row)
        if (holdsCompanyData(companies, row))
            return true;
    return false;
}

int nextCompanyNumber(const TextGrid &companies, const QStringList &dataFileNames)
{
    // An empty register and no book files give 1.
    return std::max(largestRegisterNumber(companies), largestBookFileNumber(dataFileNames)) + 1;
}

bool renumberUnnamedRows(TextGrid &companies, const QStringList &dataFileNames)
{
    if (companies.columnCount() <= kNameColumn)
        return false;
    const int largestBook = largestBookFileNumber(dataFileNames);
    bool renumbered = false;
    // Each replacement asks nextCompanyNumber about the grid as already changed, so two renumbered
    // rows get consecutive numbers: with books up to 105 and the register up to 104, they get 106,
    // then 107.
    for (int row = 1; row < companies.rowCount(); ++row) {
        const int number = wholeNumber(companies.cell(kNumberColumn, row));
        // Only an unnamed row whose positive number is no larger than the largest book file number
        // is moved; a named row always keeps its number.
        if (!companies.cell(kNameColumn, row).trimmed().isEmpty() || number <= 0 || number > largestBook)
            continue;
        companies.setCell(kNumberColumn, row, QString::number(nextCompanyNumber(companies, dataFileNames)));
        renumbered = true;
    }
    return renumbered;
}

int firstCompanyNumber(const QStringList &dataFileNames)
{
    // No book files give 100; book files up to 120 give 121.
    return std::max(kFirstCompanyNumber, largestBookFileNumber(dataFileNames) + 1);
}

int findRowIgnoringCase(const TextGrid &grid, int column, const QString &text)
{
    // Without this check, an empty text would match the first empty cell.
    if (text.isEmpty())
        return 0;
    for (int row = 1; row < grid.rowCount(); ++row) {
        if (grid.cell(column, row).compare(text, Qt::CaseInsensitive) == 0)
            return row;
    }
    return 0;
}

NameClash findNameClash(const TextGrid &companies)
{
    if (companies.columnCount() <= kNameColumn)
        return {};
    QHash<QString, int> firstRows;
    for (int row = 1; row < companies.rowCount(); ++row) {
        // Trimming and case folding make "Alfa " in row 2 and "alfa" in row 5 clash as {2, 5}; the
        // search stops at the first repeat.
        const QString name = companies.cell(kNameColumn, row).trimmed().toCaseFolded();
        if (name.isEmpty())
            continue;
        if (const auto earlier = firstRows.constFind(name); earlier != firstRows.cend())
            return {.earlierRow = earlier.value(), .row = row};
        firstRows.insert(name, row);
    }
    return {};
}
