#pragma once

#include <QString>

#include <optional>

// An amount field's value and the currency code of its display format; an
// empty code is a plain number (a percentage, a rate).
struct AmountValue {
    double value = 0;
    QString code;
};

// The code amount fields start with: the euro, Croatia's currency since 2023.
inline constexpr const char *kInitialCurrencyCode = "EUR";

// "1.234,50 EUR", or "1.234,50" without a code.
QString amountText(const AmountValue &amount);

// A cell's amount: when its last three characters hold no comma they are the
// currency code and the number stands before the blank; otherwise the whole
// text is a plain number. Empty when the number cannot be read.
std::optional<AmountValue> readAmountCell(const QString &text);

// An amount exactly as the program writes one ("1.234,50 EUR", "12,50"),
// so that a date ("20.01.2025") or a note is none.
std::optional<AmountValue> readWrittenAmount(const QString &text);

// An amount as a user types it into an amount field: a number with either
// mark for decimals (as stringBroj reads it), optionally followed by a
// three-letter currency code, which then becomes the amount's code; without
// one the field's code stays. So the field takes back the text it shows.
std::optional<AmountValue> readTypedAmount(const QString &typed, const QString &fieldCode);

// A percentage or a rate lies within these bounds: a date typed into its
// field by mistake (01032026) is refused rather than kept as 1.032.026,00.
inline constexpr double kRateLimit = 1000;

enum class RateReading { Read, NotANumber, OutOfRange };

struct TypedRate {
    RateReading reading = RateReading::NotANumber;
    double value = 0;
};

// A percentage or a rate as a user types it: a number with either mark for
// decimals and no currency code, within -kRateLimit..kRateLimit.
TypedRate readTypedRate(const QString &typed);

// A number as cells hold it: trailing blanks ignored, "." between thousands,
// "," before the decimals; the empty text is 0.
std::optional<double> readCellNumber(const QString &text);
