/*
 * Converts between Windows-1250 and UTF-16 through a 256-entry table taken once from Qt's decoder,
 * and a bitset of the UTF-16 units that table holds. It also reduces text to what saving keeps.
 * reduceForCodePage finds the first unit saving would change and copies everything before it.
 * After that it keeps allowed units and replaces the others with a decomposed base letter or '?'.
 * reduceToCp1250 reserves only Ctrl-Z. charactersChangedBySaving reports each changed character
 * once, with what it becomes.
 */
#include "codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <bitset>

namespace {

constexpr const char *kCodePage = "windows-1250";
constexpr QStringView kEndOfFile = u"\x1A";

// Which UTF-16 code units the code page holds.
const std::bitset<65536> &cp1250Units()
{
    // Built from the 256 decoded characters, so a unit is in the set exactly when some byte
    // decodes to it.
    static const std::bitset<65536> units = [] {
        std::bitset<65536> set;
        for (QChar c : cp1250Chars())
            set.set(c.unicode());
        return set;
    }();
    return units;
}

bool keptBySaving(QChar c, QStringView reserved)
{
    // A reserved unit is never kept, even when the code page holds it.
    return cp1250Units()[c.unicode()] && std::find(reserved.begin(), reserved.end(), c) == reserved.end();
}

// Asked of every imported cell: printable ASCII, which most characters are,
// passes at a glance unless something reserved is among it; the set is
// looked up only for the others.
qsizetype firstChangedBySaving(QStringView text, QStringView reserved)
{
    // When a reserved unit is printable ASCII, the fast skip is off and every unit goes through
    // keptBySaving. For "abc" with reserved "\x1A", find_if_not jumps straight to the end, and the
    // result is 3.
    const bool asciiReserved = std::any_of(reserved.begin(), reserved.end(), isPrintableAscii);
    const QChar *at = text.begin();
    while (at != text.end()) {
        if (!asciiReserved)
            at = std::find_if_not(at, text.end(), isPrintableAscii);
        if (at == text.end() || !keptBySaving(*at, reserved))
            break;
        ++at;
    }
    return at - text.begin();
}

QChar reducedChar(QChar c)
{
    // Form D splits an accented letter into its base letter and a combining mark. The base is used
    // only when it differs from c and the code page holds it; anything else becomes '?'.
    if (c.isLetter()) {
        const QString base = QString(c).normalized(QString::NormalizationForm_D);
        if (!base.isEmpty() && base.at(0) != c && fitsCp1250(base.at(0)))
            return base.at(0);
    }
    return QLatin1Char('?');
}

} // namespace

// Learned from the decoder itself once: a client's CSV decodes every field
// on its own, and opening a decoder costs more than the field.
const std::array<QChar, 256> &cp1250Chars()
{
    static const std::array<QChar, 256> chars = [] {
        QByteArray all(256, Qt::Uninitialized);
        for (int b = 0; b < 256; ++b)
            all[b] = static_cast<char>(b);
        // Stateless, so decoding all 256 bytes in one call leaves no state carried between bytes.
        QStringDecoder decoder(kCodePage, QStringConverter::Flag::Stateless);
        const QString decoded = decoder.decode(all);
        std::array<QChar, 256> table{};
        for (int b = 0; b < 256; ++b)
            table[b] = b < decoded.size() ? decoded.at(b) : QChar(u'?');
        return table;
    }();
    return chars;
}

QString decodeCp1250(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return {};
    const std::array<QChar, 256> &chars = cp1250Chars();
    QString text(bytes.size(), Qt::Uninitialized);
    std::transform(bytes.begin(), bytes.end(), text.data(), [&chars](char byte) { return chars[uchar(byte)]; });
    return text;
}

QByteArray encodeCp1250(QStringView text)
{
    QStringEncoder encoder(kCodePage, QStringConverter::Flag::Stateless);
    return encoder.encode(text);
}

bool fitsCp1250(QChar c)
{
    return cp1250Units().test(c.unicode());
}

QString reduceForCodePage(const QString &text, QStringView reserved)
{
    // When nothing would change, the text is returned as given.
    qsizetype i = firstChangedBySaving(text, reserved);
    if (i == text.size())
        return text;

    QString reduced;
    reduced.reserve(text.size());
    reduced.append(QStringView(text).left(i));
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (keptBySaving(c, reserved)) {
            reduced.append(c);
            continue;
        }
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i; // one character outside the basic plane: one '?'
        reduced.append(reducedChar(c));
    }
    return reduced;
}

QString reduceToCp1250(const QString &text)
{
    // Ctrl-Z is the only reserved unit, so it becomes '?' like any character the code page lacks.
    return reduceForCodePage(text, kEndOfFile);
}

QStringList charactersChangedBySaving(const QString &text)
{
    QStringList changes;
    QList<char32_t> seen;
    // Each code point is reduced on its own, so a pair of surrogates counts as one character. Each
    // changed point is listed once, in order of first appearance.
    for (const char32_t point : text.toUcs4()) {
        const QString character = QString::fromUcs4(&point, 1);
        const QString saved = reduceToCp1250(character);
        if (saved == character || seen.contains(point))
            continue;
        seen << point;
        changes << character + QStringLiteral(" → ") + saved;
    }
    return changes;
}
