/*
 * Reads and writes single key values in INI-style settings files line by line, so every other line
 * and blank survives a write. readLines guesses the file's encoding and splits it into lines.
 * findKey locates the section and key case-insensitively. SpremiPostavku edits that line list and
 * writes it back atomically, in the encoding it was read in and with CRLF line ends. A missing
 * file reads as empty, so a write creates it; an unreadable file makes reads give the default and
 * writes fail.
 */
#include "importsettings.h"

#include "codepage.h"
#include "filewrite.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <optional>

namespace {

// An editor may save the file as UTF-8, with or without a BOM; it is
// written back as it was read, Windows-1250 by default.
enum class IniEncoding { Windows1250, Utf8, Utf8WithBom };

const QByteArray kUtf8Bom = QByteArray::fromHex("EFBBBF");

struct IniLines {
    QStringList lines;
    IniEncoding encoding = IniEncoding::Windows1250;
};

// Plain ASCII is kept as Windows-1250, and bytes that are not valid UTF-8 fall back to it too;
// only non-ASCII bytes that decode cleanly count as UTF-8.
IniEncoding encodingOf(QByteArrayView bytes)
{
    if (bytes.startsWith(kUtf8Bom))
        return IniEncoding::Utf8WithBom;
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; }))
        return IniEncoding::Windows1250;
    QStringDecoder utf8(QStringDecoder::Utf8);
    [[maybe_unused]] const QString text = utf8(bytes);
    return utf8.hasError() ? IniEncoding::Windows1250 : IniEncoding::Utf8;
}

QString decodedIni(QByteArrayView bytes, IniEncoding encoding)
{
    switch (encoding) {
    case IniEncoding::Utf8WithBom:
        return QString::fromUtf8(bytes.sliced(kUtf8Bom.size()));
    case IniEncoding::Utf8:
        return QString::fromUtf8(bytes);
    case IniEncoding::Windows1250:
        break;
    }
    return decodeCp1250(bytes);
}

QByteArray encodedIni(const QString &text, IniEncoding encoding)
{
    switch (encoding) {
    case IniEncoding::Utf8WithBom:
        return kUtf8Bom + text.toUtf8();
    case IniEncoding::Utf8:
        return text.toUtf8();
    case IniEncoding::Windows1250:
        break;
    }
    return encodeCp1250(text);
}

// The file as lines, without their line ends; nothing when it cannot be read.
std::optional<IniLines> readLines(const QString &file)
{
    QByteArray bytes;
    QString error;
    // A missing file is an empty one in Windows-1250, unlike a read failure, which gives nothing.
    if (!QFile::exists(file))
        return IniLines();
    if (!readWholeFile(file, bytes, error))
        return std::nullopt;
    const IniEncoding encoding = encodingOf(bytes);
    IniLines read{.lines = decodedIni(bytes, encoding).split(u'\n'), .encoding = encoding};
    for (QString &line : read.lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    // A final line end leaves one empty piece after the split; dropping it keeps each rewrite from
    // adding a blank line.
    if (!read.lines.isEmpty() && read.lines.last().isEmpty())
        read.lines.removeLast();
    return read;
}

bool isSection(const QString &line, const QString &section)
{
    const QString trimmed = line.trimmed();
    return trimmed.startsWith(u'[') && trimmed.endsWith(u']')
           && QStringView(trimmed).sliced(1, trimmed.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
}

bool isAnySection(const QString &line)
{
    return line.trimmed().startsWith(u'[');
}

bool isKey(const QString &line, const QString &key)
{
    const qsizetype equals = line.indexOf(u'=');
    // equals > 0 keeps a line that starts with "=" from matching any key.
    return equals > 0 && QStringView(line).first(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0;
}

// Where the key's line stands in the section, and where the section ends;
// -1 for a section the file lacks.
struct KeyPlace {
    qsizetype section = -1;
    qsizetype line = -1;
    qsizetype sectionEnd = -1;
};

// Only the first matching section and its first matching key count. sectionEnd is one past the
// section's last non-blank line, so a new key goes above trailing blanks. Example: for "[A]",
// "x=1", "", "[B]", section A gives section 0 and sectionEnd 2. An empty section ends right after
// its header.
KeyPlace findKey(const QStringList &lines, const QString &section, const QString &key)
{
    KeyPlace place;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (place.section < 0) {
            if (isSection(lines[i], section))
                place.section = i;
            continue;
        }
        if (isAnySection(lines[i]))
            break;
        if (place.line < 0 && isKey(lines[i], key))
            place.line = i;
        if (!lines[i].trimmed().isEmpty())
            place.sectionEnd = i + 1;
    }
    if (place.section >= 0 && place.sectionEnd < 0)
        place.sectionEnd = place.section + 1;
    return place;
}

} // namespace

QString ProcitajPostavku(const QString &file, const QString &section, const QString &key, const QString &defaultValue)
{
    const std::optional<IniLines> read = readLines(file);
    if (!read)
        return defaultValue;
    const KeyPlace place = findKey(read->lines, section, key);
    if (place.line < 0)
        return defaultValue;
    const QString &line = read->lines[place.line];
    // The value is everything after the first "=", trimmed, so it may itself contain "=".
    const QString value = line.mid(line.indexOf(u'=') + 1).trimmed();
    return value.isEmpty() ? defaultValue : value;
}

// A line break in the value would split it into separate lines that read back as other keys, so it
// is refused just like a character outside Windows-1250, even when the file is UTF-8.
bool SpremiPostavku(const QString &file, const QString &section, const QString &key, const QString &value)
{
    // A character the code page lacks would come back as another folder.
    if (!std::all_of(value.begin(), value.end(), fitsCp1250) || value.contains(u'\n') || value.contains(u'\r'))
        return false;
    std::optional<IniLines> read = readLines(file);
    if (!read)
        return false;
    QStringList *lines = &read->lines;
    // The key is written as given, which may change the case of a key that was found
    // case-insensitively.
    const QString line = key + u'=' + value;
    const KeyPlace place = findKey(*lines, section, key);
    if (place.line >= 0) {
        (*lines)[place.line] = line;
    } else if (place.section >= 0) {
        lines->insert(place.sectionEnd, line);
    } else {
        *lines << u'[' + section + u']' << line;
    }
    QString error;
    // Every line ends with CRLF, the last one too.
    return saveFileAtomically(file, encodedIni(lines->join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), read->encoding),
                              error);
}

QString tidiedFolder(const QString &typed)
{
    QString folder = typed.trimmed();
    if (folder.endsWith(u'\\') || folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}
