/*
 * Turns raw cell values into the texts the program writes: numbers at fifteen significant digits
 * with a comma mark, amounts rounded to cents as a spreadsheet shows them, date serials as dates
 * and times, BIFF error codes as their texts, and zero-based indices as cell names. The functions
 * keep no state. serialDateText falls back on numberText outside its range, and cellName builds on
 * columnLetters.
 */
#include "cellvalues.h"

#include <QDate>
#include <QDateTime>

#include <cmath>

QString numberText(double value)
{
    if (!std::isfinite(value))
        return QString();
    const double magnitude = std::abs(value);
    // Digits before the point. For 7345.67, log10 floors to 3, which gives 4 whole digits and 15 -
    // 4 = 11 decimals. The number then prints as 7345.67000000000 before the zeros are cut.
    const int wholeDigits = magnitude >= 1 ? static_cast<int>(std::floor(std::log10(magnitude))) + 1 : 0;
    // Zeros right after the point. For 0.00123, log10 floors to -3, which gives 2, so 17 decimals
    // still keep fifteen significant digits.
    const int leadingZeros = magnitude > 0 && magnitude < 1 ? -static_cast<int>(std::floor(std::log10(magnitude))) - 1 : 0;
    const int decimals = std::clamp(15 - wholeDigits + leadingZeros, 0, 30);
    QString text = QString::number(value, 'f', decimals);
    // Trailing zeros are cut only after a point, so 100 keeps its own.
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    // A small negative value that rounds to nothing prints as -0.
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text.replace(u'.', u',');
}

double roundedToCentsAsShown(double value)
{
    constexpr double kLargestCents = 9007199254740992.0; // 2^53
    if (!std::isfinite(value) || std::abs(value) * 100 >= kLargestCents)
        return value;
    // "d.dddddddddddddde+XX": the fifteen digits as one whole number and
    // the power of ten of the first.
    const QString scientific = QString::number(std::abs(value), 'e', 14);
    const qsizetype e = scientific.indexOf(u'e');
    const qint64 digits = QString(scientific.left(e)).remove(u'.').toLongLong();
    const int exponent = scientific.mid(e + 1).toInt();
    // value * 100 = digits * 10^(exponent - 12)
    const int shift = exponent - 12;
    qint64 cents = 0;
    if (shift >= 0) {
        // At an exponent of 12 or more the value is whole, and the 2^53 check keeps this product
        // within qint64.
        cents = digits;
        for (int i = 0; i < shift; ++i)
            cents *= 10;
    } else if (shift > -18) {
        // Shifts of -18 or less mean values below 10^-5, far under half a cent; those stay at 0
        // cents.
        qint64 divisor = 1;
        for (int i = 0; i < -shift; ++i)
            divisor *= 10;
        // Worked: 2.675 gives 2.67500000000000e+00, so digits are 267500000000000 and shift is
        // -12. Dividing by 10^12 leaves 267 with a remainder of exactly half the divisor, so it
        // rounds up to 268, which is 2.68.
        cents = digits / divisor + (digits % divisor * 2 >= divisor ? 1 : 0);
    }
    const double rounded = double(cents) / 100;
    return value < 0 ? -rounded : rounded;
}

QString serialDateText(double serial, bool system1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466)
        return numberText(serial);
    // Rounded to whole seconds first, so a time a hair short of midnight becomes the next day.
    const qint64 seconds = std::llround(serial * 86400.0);
    const qint64 days = seconds / 86400;
    const QTime time = QTime(0, 0).addSecs(static_cast<int>(seconds % 86400));
    if (days == 0 && !system1904)
        return time.toString(QStringLiteral("HH:mm:ss"));
    // The 1900 system counts a 29 February 1900 that never was.
    const QDate epoch = system1904 ? QDate(1904, 1, 1) : days < 60 ? QDate(1899, 12, 31) : QDate(1899, 12, 30);
    // Serial 1 from 31.12.1899 is 01.01.1900. Serial 61 from 30.12.1899 is 01.03.1900.
    const QString date = epoch.addDays(days).toString(QStringLiteral("dd.MM.yyyy"));
    // At midnight only the date is given.
    return time == QTime(0, 0) ? date : date + u' ' + time.toString(QStringLiteral("HH:mm:ss"));
}

bool isDateFormatId(int formatId)
{
    return (formatId >= 14 && formatId <= 22) || (formatId >= 45 && formatId <= 47);
}

bool isDateFormatCode(const QString &code)
{
    bool quoted = false;
    int bracket = 0;
    for (qsizetype i = 0; i < code.size(); ++i) {
        // Lower-cased, so D and d count alike. The letter m is never tested on its own.
        const QChar c = code[i].toLower();
        // A backslash, underscore or star makes the next character literal, padding or fill, so
        // that character is skipped.
        if (c == u'"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == u'\\' || c == u'_' || c == u'*')
            ++i;
        else if (c == u'[')
            ++bracket;
        else if (c == u']')
            bracket = std::max(0, bracket - 1);
        else if (bracket == 0 && (c == u'd' || c == u'y' || c == u'h' || c == u's'))
            return true;
    }
    return false;
}

// Codes not listed give #GETTING_DATA.
QString errorValueText(quint8 code)
{
    switch (code) {
    case 0x00:
        return QStringLiteral("#NULL!");
    case 0x07:
        return QStringLiteral("#DIV/0!");
    case 0x0F:
        return QStringLiteral("#VALUE!");
    case 0x17:
        return QStringLiteral("#REF!");
    case 0x1D:
        return QStringLiteral("#NAME?");
    case 0x24:
        return QStringLiteral("#NUM!");
    case 0x2A:
        return QStringLiteral("#N/A");
    }
    return QStringLiteral("#GETTING_DATA");
}

QString columnLetters(int column)
{
    QString letters;
    // Bijective base 26. Column 27 gives n = 28 and the letter B, then n = 1 and A, so the result
    // is AB.
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

QString cellName(int column, int row)
{
    // Both indices are zero-based; the row shown is one higher.
    return columnLetters(column) + QString::number(row + 1);
}
