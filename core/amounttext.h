#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// An amount as the program writes it: "." between thousands, "," before
// exactly two decimals, whatever the machine's locale (1234.5 -> 1.234,50).
QString formatAmountNumber(double amount);

// Beyond this a double no longer holds every cent exactly, and infinity is no
// amount at all: such values are refused wherever an amount is read.
bool isWritableAmount(double amount);

// An amount from a client's spreadsheet, written as the program writes
// amounts. Blanks are dropped and the empty text is 0. The decimal mark is the
// text's own (D5): the last of "." and ","; marks of one kind each followed by
// exactly three digits group thousands. Read exactly, in cents, half cents
// rounded away from zero. Nothing when the text is not a number (letters, two
// decimal marks, blanks only) or beyond 10^15.
std::optional<QString> stringBroj(const QString &text);

// What one text says of the decimal mark of its column.
enum class DecimalEvidence {
    NoMark,     // a whole number
    Comma,      // "0,5", "1.234,56", "1.000.000": "," must be the decimal mark
    Point,      // "0.5", "1,234.56", "1,000,000"
    Either,     // "1,125", "1.125": a single mark before exactly three digits
    NotANumber,
};
DecimalEvidence decimalEvidence(const QString &text);

// stringBroj's amount appended to out, then a blank and the currency code
// when one is given, as an imported row gives it: written in place, which
// counts over the rows of a whole table. With a decimal mark (decided for a
// whole column) the text is read with it, the other mark only between
// groups of three digits. False when the text is not a number.
bool appendAmount(QString &out, const QString &text, std::optional<QStringView> currency, QChar decimalMark = QChar());
