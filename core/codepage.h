#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

#include <array>

// Windows-1250 exists at the file boundary and in the cell-file bytes that a
// grid or imported rows keep; elsewhere text is QString.
// Every byte 0..255 decodes to one character and encodes back to the same
// byte, the five bytes the code page leaves undefined included.
QString decodeCp1250(QByteArrayView bytes);
// Each byte's character.
const std::array<QChar, 256> &cp1250Chars();
QByteArray encodeCp1250(QStringView text);

// A character that is its own byte in the code page and in every file the
// program writes; most characters of any text are.
inline bool isPrintableAscii(QChar c)
{
    return c.unicode() - 0x20u < 0x5Fu;
}

// True when the code page holds the character.
bool fitsCp1250(QChar c);

// Text as a file in the code page can hold it: a letter whose accent the
// code page lacks becomes its base letter (à -> a), any other missing
// character becomes '?', and so does every character of reserved, which the
// file's format takes for structure.
QString reduceForCodePage(const QString &text, QStringView reserved);

// Text as it will be saved in a book: reduced, Ctrl-Z (which ends a book file)
// included. Applied where text enters a grid or a list, so the screen shows
// what is saved.
QString reduceToCp1250(const QString &text);

// The characters of the text that saving changes, each once, in the order
// they first stand, as "ø → o" pairs; empty when the text is saved as it is.
QStringList charactersChangedBySaving(const QString &text);
