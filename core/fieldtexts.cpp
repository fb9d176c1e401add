/*
 * Turns field texts into cell texts and back: it wraps long titles into hint lines, joins
 * composite sub-fields with "; ", and writes and reads dates as dd.MM.yyyy. Dates are written and
 * read by hand first, and Qt's formatter and parser get only the cases that path leaves.
 */
#include "fieldtexts.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

QString PrelomiTekst(const QString &text)
{
    constexpr qsizetype kLineLength = 50;
    constexpr int kMaxLines = 10;
    if (text.size() <= kLineLength)
        return text;

    QString rest = text;
    QString wrapped;
    for (int lines = 0; lines < kMaxLines && !rest.isEmpty(); ++lines) {
        // Searching from index 49 finds the first blank at or past character 50, and the blank
        // stays at the line's end; a 60-character text with its blank at index 55 gives lines of
        // 56 and 4 characters, and with no blank the whole rest becomes one line.
        const qsizetype blank = rest.indexOf(QLatin1Char(' '), kLineLength - 1);
        const qsizetype length = blank < 0 ? rest.size() : blank + 1;
        wrapped += rest.left(length) + QStringLiteral("\r\n");
        rest.remove(0, length);
    }
    return wrapped;
}

QStringView compositeSeparator(bool empty, bool droppedWhenEmpty, bool last)
{
    // A null view appends nothing, so parts "A", a dropped empty part and "B" join as "A; B",
    // while an undropped empty middle part gives "A; ; B".
    return last || (empty && droppedWhenEmpty) ? QStringView() : QStringView(u"; ");
}

QString compositeLine(std::span<const SubFieldText> parts)
{
    QString line;
    for (size_t i = 0; i < parts.size(); ++i)
        line.append(parts[i].text)
            .append(compositeSeparator(parts[i].text.isEmpty(), parts[i].droppedWhenEmpty, i + 1 == parts.size()));
    return line;
}

QString cellDateFormat()
{
    return QStringLiteral("dd.MM.yyyy");
}

// Written digit by digit: the locale's date formatter is slow over the cells
// of a whole imported table.
QString dateText(QDate date)
{
    // An invalid date, or a year outside 1..9999 that four digits cannot hold, goes to
    // QDate::toString, which gives the empty text for an invalid date.
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return date.toString(cellDateFormat());
    const auto digits = [](QChar *at, int value, int count) {
        for (int i = count - 1; i >= 0; --i, value /= 10)
            at[i] = QChar(u'0' + value % 10);
    };
    // The dots at indices 2 and 5 remain from the fill; digits are zero-padded from the right, so
    // day 5 writes 05 and year 987 writes 0987.
    QString text(10, u'.');
    digits(text.data(), date.day(), 2);
    digits(text.data() + 3, date.month(), 2);
    digits(text.data() + 6, date.year(), 4);
    return text;
}

namespace {

// Up to maxDigits digits taken off the start of the text; -1 when there is none.
int leadingNumber(QStringView &text, qsizetype maxDigits)
{
    int number = 0;
    qsizetype digits = 0;
    // isDigit also accepts digits of other scripts, so the ASCII check keeps the arithmetic to
    // '0'..'9'.
    while (digits < maxDigits && digits < text.size() && text[digits].isDigit() && text[digits].unicode() < 128) {
        number = number * 10 + (text[digits].unicode() - '0');
        ++digits;
    }
    text = text.mid(digits);
    return digits == 0 ? -1 : number;
}

// d.M.yyyy read by hand: the date parser is slow over the cells of a whole
// book. Nullopt when the text is of another form.
std::optional<QDate> plainDate(QStringView text)
{
    // At most two day digits are taken, so "123.4.5678" reads 12 and then fails the dot check.
    const int day = leadingNumber(text, 2);
    if (day < 0 || !text.startsWith(QLatin1Char('.')))
        return std::nullopt;
    text = text.mid(1);
    const int month = leadingNumber(text, 2);
    if (month < 0 || !text.startsWith(QLatin1Char('.')))
        return std::nullopt;
    text = text.mid(1);
    // Counting what is left before reading requires exactly four year digits and nothing after
    // them.
    const qsizetype yearDigits = text.size();
    const int year = leadingNumber(text, 4);
    if (year < 0 || yearDigits != 4 || !text.isEmpty())
        return std::nullopt;
    // Out-of-range numbers such as month 13 give an invalid QDate that is still returned, so the
    // slower parser is never tried for them.
    return QDate(year, month, day);
}

} // namespace

QDate readDateText(const QString &text)
{
    QStringView trimmed = QStringView(text).trimmed();
    if (trimmed.endsWith(QLatin1Char('.')))
        trimmed.chop(1);
    if (const std::optional<QDate> date = plainDate(trimmed))
        return *date;
    return QDate::fromString(trimmed.toString(), QStringLiteral("d.M.yyyy"));
}

std::optional<QDate> readTypedDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    // An engaged optional holding an invalid QDate, unlike nullopt, tells the caller that the
    // field was cleared rather than mistyped.
    if (trimmed.isEmpty())
        return QDate();
    static const QRegularExpression digitsOnly(QStringLiteral("^\\d{8}$"));
    const QDate date = digitsOnly.match(trimmed).hasMatch()
                           ? QDate::fromString(trimmed, QStringLiteral("ddMMyyyy"))
                           : readDateText(trimmed);
    if (!date.isValid())
        return std::nullopt;
    return date;
}
