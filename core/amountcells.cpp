/*
 * Reads and writes amounts in the program's own cell form, "1.234,50 EUR". amountText builds that
 * form from formatAmountNumber. readAmountCell splits off the code and hands the number to
 * readCellNumber, which drops thousands dots and reads the comma as the decimal point.
 * readWrittenAmount keeps a reading only when writing it back gives the same text. Typed text is
 * first normalised by stringBroj, so typed and stored amounts share one parser and one size limit.
 */
#include "amountcells.h"

#include "amounttext.h"

#include <QRegularExpression>

#include <cmath>

QString amountText(const AmountValue &amount)
{
    const QString number = formatAmountNumber(amount.value);
    return amount.code.isEmpty() ? number : number + QLatin1Char(' ') + amount.code;
}

std::optional<AmountValue> readAmountCell(const QString &text)
{
    // For "1.234,50 EUR", last is "EUR" and the number is everything before the blank, "1.234,50";
    // a comma among the last three, as in "12,50", means no code.
    const QString last = text.right(3);
    if (last.contains(QLatin1Char(','))) {
        const std::optional<double> value = readCellNumber(text);
        if (!value)
            return std::nullopt;
        return AmountValue{*value, {}};
    }
    // A text of four characters or fewer leaves an empty number, which readCellNumber reads as 0.
    const std::optional<double> value = readCellNumber(text.left(std::max<qsizetype>(0, text.size() - 4)));
    if (!value)
        return std::nullopt;
    return AmountValue{*value, last};
}

std::optional<AmountValue> readWrittenAmount(const QString &text)
{
    const std::optional<AmountValue> amount = readAmountCell(text);
    // For "20.01.2025", the reading is 2001 with code "025", which writes back as "2.001,00 025",
    // so it is refused.
    return amount && amountText(*amount) == text ? amount : std::nullopt;
}

std::optional<AmountValue> readTypedAmount(const QString &typed, const QString &fieldCode)
{
    // "12,5 eur" captures "12,5 " and "eur"; the code is upper-cased below.
    static const QRegularExpression withCode(QStringLiteral("^(.*[\\d\\s])([A-Za-z]{3})\\s*$"));
    const QRegularExpressionMatch match = withCode.match(typed);
    const QString number = match.hasMatch() ? match.captured(1) : typed;
    const std::optional<QString> normalised = stringBroj(number);
    const std::optional<double> value = normalised ? readCellNumber(*normalised) : std::nullopt;
    if (!value)
        return std::nullopt;
    return AmountValue{*value, match.hasMatch() ? match.captured(2).toUpper() : fieldCode};
}

TypedRate readTypedRate(const QString &typed)
{
    const std::optional<QString> normalised = stringBroj(typed);
    const std::optional<double> value = normalised ? readCellNumber(*normalised) : std::nullopt;
    if (!value)
        return {};
    // A typed date such as 01032026 reads as 1032026, so it comes back OutOfRange with its value
    // kept.
    if (std::abs(*value) > kRateLimit)
        return {RateReading::OutOfRange, *value};
    return {RateReading::Read, *value};
}

std::optional<double> readCellNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?\\d*(,\\d*)?$"));
    QString plain = text;
    while (plain.endsWith(QLatin1Char(' ')))
        plain.chop(1);
    // Dots are dropped wherever they stand, not only between groups of three.
    plain.remove(QLatin1Char('.'));
    if (plain.isEmpty())
        return 0.0;
    // The pattern alone would accept a bare sign or a leading comma such as ",5".
    if (!number.match(plain).hasMatch() || plain == QLatin1String("-") || plain == QLatin1String("+")
        || plain.startsWith(QLatin1Char(',')))
        return std::nullopt;
    const double value = plain.replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    if (!isWritableAmount(value))
        return std::nullopt;
    return value;
}
