#include "celltext.h"

#include "codepage.h"

#include <array>

namespace {

constexpr char kCR = '\r';
constexpr char kLF = '\n';
constexpr char kTab = '\t';
constexpr char kBackspace = '\b';
constexpr char kCtrlZ = 26;

// Each character's byte, learned once from the decoder's characters: a book
// of a hundred thousand rows is written cell by cell without a converter call
// per cell.
class Cp1250Tables {
public:
    static const Cp1250Tables &instance()
    {
        static const Cp1250Tables tables;
        return tables;
    }

    // 0 when the code page lacks the character.
    char toByte(QChar c) const { return c.unicode() < 0x80 ? char(c.unicode()) : m_toByte[c.unicode()]; }

private:
    Cp1250Tables()
    {
        const std::array<QChar, 256> &chars = cp1250Chars();
        for (int b = 0x80; b < 256; ++b)
            m_toByte[chars[b].unicode()] = static_cast<char>(b);
    }

    std::array<char, 65536> m_toByte{};
};

enum class Encoding { Done, Refused, NeedsEscape };

// Refused, with out as it was, when the code page lacks a character of the
// text or the text holds a byte the reader takes for structure; likewise
// NeedsEscape for a CR met while not escaping, so that a text is looked at
// once when it has none, as most have.
Encoding appendEncoded(QByteArray &out, QStringView text, bool escape)
{
    const Cp1250Tables &tables = Cp1250Tables::instance();
    const qsizetype start = out.size();
    out.resize(start + text.size());
    char *byte = out.data() + start;
    for (QChar c : text) {
        if (isPrintableAscii(c)) {
            *byte++ = char(c.unicode());
            continue;
        }
        const char encoded = tables.toByte(c);
        if ((encoded == 0 && c.unicode() != 0) || encoded == kCtrlZ || encoded == kBackspace) {
            out.truncate(start);
            return Encoding::Refused;
        }
        if (encoded == kCR && !escape) {
            out.truncate(start);
            return Encoding::NeedsEscape;
        }
        *byte++ = !escape ? encoded : encoded == kCR ? kTab : encoded == kLF ? kBackspace : encoded;
    }
    return Encoding::Done;
}

// Ctrl-Z would end the file there, and a BS would turn the text's tabs into
// line breaks.
constexpr QStringView kReservedInCells(u"\x1A\b");

} // namespace

QByteArrayView cellTextBytes(QByteArrayView bytes, qsizetype offset)
{
    const qsizetype end = bytes.indexOf(kCR, offset);
    return bytes.sliced(offset, (end < 0 ? bytes.size() : end) - offset);
}

QString decodedCellText(QByteArrayView bytes)
{
    const std::array<QChar, 256> &chars = cp1250Chars();
    const bool unescape = bytes.contains(kBackspace);
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (char byte : bytes) {
        if (unescape && (byte == kTab || byte == kBackspace))
            byte = byte == kTab ? kCR : kLF;
        *out++ = chars[static_cast<uchar>(byte)];
    }
    return text;
}

void appendCellText(QByteArray &out, QStringView text)
{
    Encoding encoding = appendEncoded(out, text, false);
    if (encoding == Encoding::NeedsEscape)
        encoding = appendEncoded(out, text, true);
    if (encoding == Encoding::Refused)
        appendEncoded(out, reduceForCodePage(text.toString(), kReservedInCells), text.contains(QLatin1Char(kCR)));
}

// Without a BS nothing is unescaped, and the text has no CR to escape. With
// one, its TABs come back as CRs, and the escaping that then follows turns
// every LF into a BS: the bytes stay only if a TAB brings that escaping and
// no raw LF is there for it to turn.
bool cellTextWritesBackAsIs(QByteArrayView bytes)
{
    if (!bytes.contains(kBackspace))
        return true;
    return bytes.contains(kTab) && !bytes.contains(kLF);
}
