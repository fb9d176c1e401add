#pragma once

#include <QByteArray>
#include <QString>

// A cell's text as the cell file holds it: in Windows-1250, and when it holds
// a CR, with every CR written as TAB and every LF as BS.

// The bytes of the text that starts at offset: up to the CR that ends its
// line, or to the end of the bytes.
QByteArrayView cellTextBytes(QByteArrayView bytes, qsizetype offset);

// A text with a BS has every TAB read as CR and every BS as LF.
QString decodedCellText(QByteArrayView bytes);

// A character the code page lacks, or one the reader would take for
// structure, is reduced as typed text is.
void appendCellText(QByteArray &out, QStringView text);

// True when writing the text these bytes decode to gives these bytes again,
// so that they can be copied as they are.
bool cellTextWritesBackAsIs(QByteArrayView bytes);
