#pragma once

#include <QByteArrayView>
#include <QString>

// Whether FreeXL 1.0.6 can be given the file without reading outside its own
// buffers: it trusts lengths and counts in the file that a damaged or
// hostile workbook sets at will. `stream` is the file's workbook stream.
bool freeXlReadsSafely(const QString &path, QByteArrayView stream);
