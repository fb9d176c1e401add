#include "amounttext.h"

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

QString withThousandsMarks(QStringView digits)
{
    QString grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += u'.';
        grouped += digits[i];
    }
    return grouped;
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Every mark of this kind ends a leading group of one to three digits (not
// led by zero) or a group of exactly three: "1.234", "12.345.678".
bool marksGroupThousands(QStringView digits, QChar mark)
{
    if (!digits.isEmpty() && (digits[0] == u'+' || digits[0] == u'-'))
        digits = digits.sliced(1);
    const qsizetype group = leadingDigits(digits);
    if (group < 1 || group > 3 || digits[0] == u'0' || group == digits.size())
        return false;
    for (qsizetype at = group; at < digits.size(); at += 4)
        if (digits[at] != mark || digits.size() - at < 4 || leadingDigits(digits.sliced(at + 1)) < 3
            || (at + 4 < digits.size() && digits[at + 4] != mark))
            return false;
    return true;
}

// The text's decimal mark by its own marks (D5): when both occur, the last
// one; marks of one kind that group thousands are none; otherwise the mark.
QChar ownDecimalMark(QStringView text)
{
    const qsizetype dot = text.lastIndexOf(u'.');
    const qsizetype comma = text.lastIndexOf(u',');
    if (dot >= 0 && comma >= 0)
        return text[std::max(dot, comma)];
    if (dot < 0 && comma < 0)
        return {};
    const QChar mark = dot >= 0 ? QChar(u'.') : QChar(u',');
    return marksGroupThousands(text, mark) ? QChar() : mark;
}

// The amount in cents, read with `decimal` as its decimal mark (or none) and
// the other mark between thousands. With a decimal mark given, each
// thousands mark must be followed by three digits; read by the text's own
// marks, the other mark stands anywhere, as typists place it. Beyond two
// decimals it is rounded half away from zero, digit by digit, never through a
// double. Nothing when it is no number or beyond the largest amount.
std::optional<qint64> centsOf(QStringView text, QChar decimal, bool strictGroups)
{
    constexpr qint64 kLargestCents = qint64(100) * 1'000'000'000'000'000;
    bool negative = false;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) {
        negative = text[0] == u'-';
        text = text.sliced(1);
    }
    qint64 cents = 0;
    int decimals = -1; // none seen before the decimal mark
    bool roundUp = false;
    bool anyDigit = false;
    qsizetype sinceGroupMark = -1;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        if (isDigit(c)) {
            anyDigit = true;
            if (sinceGroupMark >= 0)
                ++sinceGroupMark;
            const int digit = c.unicode() - u'0';
            if (decimals < 0) {
                if (cents > kLargestCents / 10)
                    return std::nullopt;
                cents = cents * 10 + digit * 100;
            } else if (decimals < 2) {
                cents += digit * (decimals == 0 ? 10 : 1);
                ++decimals;
            } else if (decimals++ == 2) {
                roundUp = digit >= 5;
            }
        } else if (!decimal.isNull() && c == decimal && decimals < 0) {
            if (strictGroups && sinceGroupMark >= 0 && sinceGroupMark != 3)
                return std::nullopt;
            decimals = 0;
            sinceGroupMark = -1;
        } else if ((c == u'.' || c == u',') && c != decimal && decimals < 0 && at > 0) {
            if (strictGroups && sinceGroupMark >= 0 && sinceGroupMark != 3)
                return std::nullopt;
            sinceGroupMark = 0;
        } else {
            return std::nullopt;
        }
    }
    if (!anyDigit || (strictGroups && sinceGroupMark >= 0 && sinceGroupMark != 3))
        return std::nullopt;
    cents += roundUp;
    if (cents > kLargestCents)
        return std::nullopt;
    return negative ? -cents : cents;
}

// The cents as the program writes amounts, "." between thousands, in place.
void appendCents(QString &out, qint64 cents)
{
    const bool minus = cents < 0;
    const quint64 magnitude = minus ? quint64(-cents) : quint64(cents);
    char digits[24];
    int count = 0;
    for (quint64 whole = magnitude / 100; count == 0 || whole > 0; whole /= 10)
        digits[count++] = char('0' + whole % 10);
    const qsizetype start = out.size();
    out.resize(start + qsizetype(minus) + count + (count - 1) / 3 + 3);
    QChar *at = out.data() + start;
    if (minus)
        *at++ = u'-';
    for (int i = count - 1; i >= 0; --i) {
        *at++ = QChar(digits[i]);
        if (i > 0 && i % 3 == 0)
            *at++ = u'.';
    }
    *at++ = u',';
    *at++ = QChar(char('0' + magnitude % 100 / 10));
    *at = QChar(char('0' + magnitude % 10));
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

DecimalEvidence decimalEvidence(const QString &text)
{
    const QString digits = withoutBlanks(text);
    const qsizetype dot = digits.indexOf(u'.');
    const qsizetype comma = digits.indexOf(u',');
    if (dot < 0 && comma < 0)
        return DecimalEvidence::NoMark;
    const QChar only = comma < 0 ? QChar(u'.') : QChar(u',');
    // A single mark before exactly three digits may group thousands or end the whole part.
    if ((dot < 0 || comma < 0) && digits.count(only) == 1 && marksGroupThousands(digits, only))
        return DecimalEvidence::Either;
    const QChar decimal = ownDecimalMark(digits);
    if (!centsOf(digits, decimal, false))
        return DecimalEvidence::NotANumber;
    if (decimal.isNull())
        return only == u'.' ? DecimalEvidence::Comma : DecimalEvidence::Point;
    return decimal == u',' ? DecimalEvidence::Comma : DecimalEvidence::Point;
}

bool appendAmount(QString &out, const QString &text, std::optional<QStringView> currency, QChar decimalMark)
{
    const QString digits = withoutBlanks(text);
    if (text.isEmpty()) {
        appendCents(out, 0);
    } else {
        const bool columnMark = !decimalMark.isNull();
        const std::optional<qint64> cents = centsOf(digits, columnMark ? decimalMark : ownDecimalMark(digits), columnMark);
        if (!cents)
            return false;
        appendCents(out, *cents);
    }
    if (currency)
        out.append(u' ').append(*currency);
    return true;
}

std::optional<QString> stringBroj(const QString &text)
{
    QString amount;
    return appendAmount(amount, text, std::nullopt) ? std::optional<QString>(std::move(amount)) : std::nullopt;
}
