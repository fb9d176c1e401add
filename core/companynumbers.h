#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

class TextGrid;

// The company register: row 0 the titles, each further row one company,
// column 0 its number, column 1 its name, 2 its address, 3 its place.

struct CompanyLines {
    QString name;
    QString address;
    QString place;
};

// The name, address and place of the company with the number; empty texts
// when no row has it.
CompanyLines companyLines(const TextGrid &companies, const QString &number);

// "Dodaj" names the register's only company instead of adding one while that
// company has no name yet.
bool onlyCompanyIsUnnamed(const TextGrid &companies);

// Whether the row holds anything besides its number.
bool holdsCompanyData(const TextGrid &companies, int row);

// Whether a register stored as these cell file bytes holds a company: a row
// with more than its number. Bytes that are no register hold none.
bool registerHoldsCompany(QByteArrayView cellFileBytes);

// One more than the largest number in the register and in the names of the
// book files in the data folder, so that a new company never takes over the
// books of a deleted one. A book file name begins with the company number and
// a four-digit year, each followed by "_", and ends in ".txt" (in any case);
// other files count for nothing.
int nextCompanyNumber(const TextGrid &companies, const QStringList &dataFileNames);

// A row without a name holds no company yet, but the company named there
// next takes its number: a number that book files already carry (a company
// deleted earlier) is replaced by one past them and past the register's.
// True when a row was renumbered.
bool renumberUnnamedRows(TextGrid &companies, const QStringList &dataFileNames);

// The number of the first company of a fresh register: 100, or past the
// numbers of the book files already in the data folder.
int firstCompanyNumber(const QStringList &dataFileNames);

// Two rows whose names are equal once case and surrounding blanks are
// ignored: the company combo could tell them apart for nobody.
struct NameClash {
    int earlierRow = 0;
    int row = 0; // 0 when every name is its own
};

// The first row whose name an earlier row already holds; empty names count
// for nothing.
NameClash findNameClash(const TextGrid &companies);

// The first data row whose text in the column equals the text, case ignored;
// 0 when none does or the text is empty.
int findRowIgnoringCase(const TextGrid &grid, int column, const QString &text);
