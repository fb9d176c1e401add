/*
 * Finds book files in a data folder by their names, orders them, and reads each in turn for a
 * visitor. It also reads the company register that is kept as a cell file. bookFileOf matches a
 * name against the catalogue's kinds, and findBookFiles filters and sorts the matches. walkBooks
 * reads whole files, cuts each at a Ctrl-Z byte, checks stop before each book, and records
 * unreadable files without ending the walk. savedRegister, savedCompanies and companyName turn the
 * register into number and name pairs, with a fallback name.
 */
#include "bookwalk.h"

#include "catalogue.h"
#include "cellfile.h"
#include "filewrite.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>
#include <tuple>

bool BookFilter::takes(const BookFile &book) const
{
    // An empty company, a year of 0 or a negative kind each accept any value.
    return (company.isEmpty() || company == book.company) && (year == 0 || year == book.year)
           && (kind < 0 || kind == book.kind);
}

std::optional<BookFile> bookFileOf(const QString &folder, const QString &fileName)
{
    // The company is everything up to the first '_', then comes a four-digit year, and the rest
    // before ".txt" must equal some kind's fileCode, '_' and versionTag.
    static const QRegularExpression name(QStringLiteral("^([^_]+)_(\\d{4})_(.+)\\.txt$"));
    const QRegularExpressionMatch match = name.match(fileName);
    if (!match.hasMatch())
        return std::nullopt;
    const QString kindPart = match.captured(3);
    // The first catalogue kind whose code and tag match is taken; a name that matches no kind
    // gives nullopt.
    for (int kind = 0; kind < kBookKindCount; ++kind) {
        const BookKind &book = bookCatalogue()[size_t(kind)];
        if (kindPart == QLatin1String(book.fileCode) + QLatin1Char('_') + QLatin1String(book.versionTag))
            return BookFile{folder + QLatin1Char('/') + fileName, match.captured(1), match.captured(2).toInt(), kind};
    }
    return std::nullopt;
}

QList<BookFile> findBookFiles(const QString &dataFolder, const BookFilter &filter)
{
    QList<BookFile> books;
    const QStringList names = QDir(dataFolder).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    for (const QString &name : names)
        if (const std::optional<BookFile> book = bookFileOf(dataFolder, name); book && filter.takes(*book))
            books.append(*book);
    // Company numbers are numbers: 99 before 100.
    std::sort(books.begin(), books.end(), [](const BookFile &a, const BookFile &b) {
        // Comparing length before text orders digit strings without leading zeros numerically:
        // "99" is 2 long and sorts before "100", which is 3 long. Year and kind then order the
        // files of one company.
        const auto key = [](const BookFile &f) { return std::tuple(f.company.size(), f.company, f.year, f.kind); };
        return key(a) < key(b);
    });
    return books;
}

WalkResult walkBooks(const QList<BookFile> &books,
                     const std::function<void(const BookFile &book, const QByteArray &bytes)> &visit,
                     const std::atomic_bool *stop)
{
    WalkResult result;
    for (const BookFile &book : books) {
        // stop is checked only before each book, so a book already being visited is finished.
        if (stop && stop->load()) {
            result.stopped = true;
            break;
        }
        QByteArray bytes;
        QString error;
        // The error of an unreadable file is collected and the walk goes on with the next book.
        if (!readWholeFile(book.path, bytes, error)) {
            result.unreadable << error;
            continue;
        }
        // Byte 26 (Ctrl-Z) and everything after it are dropped before the visitor sees the bytes.
        const qsizetype ctrlZ = bytes.indexOf(char(26));
        if (ctrlZ >= 0)
            bytes.truncate(ctrlZ);
        visit(book, bytes);
    }
    return result;
}

TextGrid savedRegister(const QString &registerPath)
{
    QByteArray bytes;
    QString error;
    TextGrid grid;
    // A failure to read or to parse gives an empty grid, never a partly filled one.
    if (!readWholeFile(registerPath, bytes, error) || !readCellBytes(bytes, grid))
        return TextGrid();
    return grid;
}

QList<RegisteredCompany> savedCompanies(const QString &registerPath)
{
    const TextGrid grid = savedRegister(registerPath);
    QList<RegisteredCompany> companies;
    // A register with fewer than two columns gives no companies. Row 0 is skipped as titles, and
    // rows with an empty number are skipped.
    if (grid.columnCount() < 2)
        return companies;
    for (int row = 1; row < grid.rowCount(); ++row)
        if (!grid.cell(0, row).isEmpty())
            companies.append({grid.cell(0, row), grid.cell(1, row)});
    return companies;
}

QString companyName(const QList<RegisteredCompany> &companies, const QString &number)
{
    for (const RegisteredCompany &company : companies)
        if (company.number == number && !company.name.isEmpty())
            return company.name;
    // An unknown number, or a registered one with an empty name, gets the name "Društvo " followed
    // by the number.
    return QStringLiteral("Društvo ") + number;
}
