/*
 * Finds where the next entry of a book goes and under which number. hasNoEntries recognises an
 * empty book, and nextEntry then reuses row 1. Otherwise nextEntry appends a row numbered one past
 * what largestRunningNumber reads from column 0. runningNumberText writes a number in the form
 * that column holds.
 */
#include "runningnumbers.h"

#include "textgrid.h"

#include <array>
#include <limits>

bool hasNoEntries(const TextGrid &book)
{
    // With exactly two rows, row 1's cells decide; with none or the title alone the book is empty,
    // and with three or more it holds entries.
    if (book.rowCount() != 2)
        return book.rowCount() < 2;
    for (int column = 0; column < book.columnCount(); ++column)
        if (!book.cell(column, 1).isEmpty())
            return false;
    return true;
}

std::optional<NewEntry> nextEntry(const TextGrid &book, QString &error)
{
    // When only the title row exists, row 1 is not there yet, so appendRow is set.
    if (hasNoEntries(book))
        return NewEntry{.row = 1, .number = 1, .appendRow = book.rowCount() < 2};
    const std::optional<int> largest = largestRunningNumber(book, error);
    if (!largest)
        return std::nullopt;
    return NewEntry{.row = book.rowCount(), .number = *largest + 1, .appendRow = true};
}

std::optional<int> largestRunningNumber(const TextGrid &book, QString &error)
{
    long long largest = 0;
    for (int row = 1; row < book.rowCount(); ++row) {
        const QString &text = book.cell(0, row);
        if (text.isEmpty())
            continue;
        bool isNumber = false;
        const long long number = text.trimmed().toLongLong(&isNumber);
        if (!isNumber) {
            error = QStringLiteral("Redni broj u %1. retku nije broj: \"%2\"").arg(row).arg(text);
            return std::nullopt;
        }
        largest = std::max(largest, number);
    }
    // The int maximum itself is refused too, because nextEntry adds one: 2147483647 + 1 would
    // overflow.
    if (largest >= std::numeric_limits<int>::max()) {
        error = QStringLiteral("Redni broj je prevelik: %1").arg(largest);
        return std::nullopt;
    }
    return static_cast<int>(largest);
}

QString runningNumberText(int number)
{
    if (number < 0)
        return QString::number(number);
    std::array<QChar, 10> digits;
    auto first = digits.end();
    // Digits fill the buffer from its end backwards: 305 gives 5, 0 and 3, which read as "305". A
    // do loop lets 0 still yield "0".
    do {
        *--first = QChar(u'0' + number % 10);
        number /= 10;
    } while (number > 0);
    return QString(first, digits.end() - first);
}
