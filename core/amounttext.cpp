#include "amounttext.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace {

QString withoutBlanks(const QString &text)
{
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); }))
        return text;
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace())
            kept += c;
    }
    return kept;
}

qsizetype leadingDigits(QStringView text)
{
    qsizetype count = 0;
    while (count < text.size() && text[count] >= u'0' && text[count] <= u'9')
        ++count;
    return count;
}

// One mark after a whole leading thousands group ("1.234", "-12,345"). A
// longer or zero-led leading part ("1234.500", "0.500") cannot be grouped, so
// there the mark is the decimal separator.
bool isSingleThousandsMark(QStringView text)
{
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-'))
        text = text.sliced(1);
    const qsizetype group = leadingDigits(text);
    if (group < 1 || group > 3 || text[0] == u'0' || text.size() != group + 4)
        return false;
    return (text[group] == u'.' || text[group] == u',') && leadingDigits(text.sliced(group + 1)) == 3;
}

// The decimal separator of the text, or none: when both marks occur, the
// last one; a single thousands mark is no decimal separator.
QChar decimalSeparator(const QString &text)
{
    const qsizetype dot = text.lastIndexOf(u'.');
    const qsizetype comma = text.lastIndexOf(u',');
    if (dot >= 0 && comma >= 0)
        return text[std::max(dot, comma)];
    if ((dot < 0 && comma < 0) || isSingleThousandsMark(text))
        return {};
    return dot >= 0 ? QChar(u'.') : QChar(u',');
}

// The text with "." as its only decimal mark and no thousands marks; on the
// stack, as it is asked of every amount cell of a table.
using PlainNumber = QVarLengthArray<QChar, 32>;
PlainNumber withPlainDecimalPoint(const QString &text)
{
    const QChar decimal = decimalSeparator(text);
    PlainNumber plain;
    plain.reserve(text.size());
    for (const QChar c : text) {
        if (!decimal.isNull() && c == decimal)
            plain.append(u'.');
        else if (c != u'.' && c != u',')
            plain.append(c);
    }
    return plain;
}

// A number taken apart: a sign, digits, at most one decimal mark and
// digits, with at least one digit in all.
struct NumberParts {
    bool negative = false;
    QStringView whole;
    QStringView decimals;
};

std::optional<NumberParts> numberParts(QStringView text, QStringView decimalMarks)
{
    NumberParts parts;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) {
        parts.negative = text[0] == u'-';
        text = text.sliced(1);
    }
    parts.whole = text.first(leadingDigits(text));
    const QStringView rest = text.sliced(parts.whole.size());
    if (!rest.isEmpty()) {
        if (!decimalMarks.contains(rest[0]))
            return std::nullopt;
        parts.decimals = rest.sliced(1);
        if (leadingDigits(parts.decimals) != parts.decimals.size())
            return std::nullopt;
    }
    if (parts.whole.isEmpty() && parts.decimals.isEmpty())
        return std::nullopt;
    return parts;
}

// The digits with "." between groups of three, from `at` on; where the
// writing ended.
QChar *writeWithThousandsMarks(QChar *at, QStringView digits)
{
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            *at++ = u'.';
        *at++ = digits[i];
    }
    return at;
}

qsizetype thousandsMarks(QStringView digits)
{
    return digits.isEmpty() ? 0 : (digits.size() - 1) / 3;
}

QString withThousandsMarks(QStringView digits)
{
    QString grouped(digits.size() + thousandsMarks(digits), Qt::Uninitialized);
    writeWithThousandsMarks(grouped.data(), digits);
    return grouped;
}

// Below 10^13 with at most two decimals an amount is written digit by
// digit, in place: a double holds it to the cent, so going through one
// gives the same text, only slower over the cells of a whole table.
bool appendExactAmount(QString &out, const NumberParts &parts)
{
    constexpr qsizetype kExactWholeDigits = 13;
    QStringView whole = parts.whole;
    while (!whole.isEmpty() && whole[0] == u'0')
        whole = whole.sliced(1);
    if (parts.decimals.size() > 2 || whole.size() > kExactWholeDigits)
        return false;
    const auto isZero = [](QChar c) { return c == u'0'; };
    const bool zero = whole.isEmpty() && std::all_of(parts.decimals.begin(), parts.decimals.end(), isZero);
    const bool minus = parts.negative && !zero;
    const qsizetype start = out.size();
    out.resize(start + qsizetype(minus) + std::max<qsizetype>(whole.size(), 1) + thousandsMarks(whole) + 3);
    QChar *at = out.data() + start;
    if (minus)
        *at++ = u'-';
    if (whole.isEmpty())
        *at++ = u'0';
    at = writeWithThousandsMarks(at, whole);
    *at++ = u',';
    at = std::copy(parts.decimals.begin(), parts.decimals.end(), at);
    std::fill_n(at, 2 - parts.decimals.size(), u'0');
    return true;
}

} // namespace

bool isWritableAmount(double amount)
{
    constexpr double kLargestAmount = 1e15;
    return std::isfinite(amount) && std::abs(amount) <= kLargestAmount;
}

QString formatAmountNumber(double amount)
{
    const QString fixed = QString::number(std::abs(amount), 'f', 2);
    const qsizetype point = fixed.size() - 3;
    const QString unsignedText = withThousandsMarks(QStringView(fixed).first(point)) + u',' + fixed.sliced(point + 1);
    const bool roundsToZero = fixed == QLatin1String("0.00");
    return amount < 0 && !roundsToZero ? u'-' + unsignedText : unsignedText;
}

bool appendAmount(QString &out, const QString &text, std::optional<QStringView> currency)
{
    const bool written = [&] {
        if (text.isEmpty()) {
            out.append(formatAmountNumber(0));
            return true;
        }
        // Most cells have one mark at most, before two decimals at most: read
        // in place. A single mark before three digits may be a thousands mark,
        // which the exact writing refuses, so that the general reading tells.
        if (const std::optional<NumberParts> plain = numberParts(text, u",."); plain && appendExactAmount(out, *plain))
            return true;
        const PlainNumber digits = withPlainDecimalPoint(withoutBlanks(text));
        const QStringView plain(digits.constData(), digits.size());
        const std::optional<NumberParts> parts = numberParts(plain, u".");
        if (!parts)
            return false;
        if (appendExactAmount(out, *parts))
            return true;
        const double amount = plain.toDouble();
        if (!isWritableAmount(amount))
            return false;
        out.append(formatAmountNumber(amount));
        return true;
    }();
    if (written && currency)
        out.append(u' ').append(*currency);
    return written;
}

std::optional<QString> stringBroj(const QString &text)
{
    QString amount;
    return appendAmount(amount, text, std::nullopt) ? std::optional<QString>(std::move(amount)) : std::nullopt;
}
