#pragma once

#include <QByteArray>
#include <QString>

// The workbook stream of an .xls file, read through libgsf, when neither
// libgsf nor FreeXL 1.0.6 would go wrong on the file: both trust links,
// lengths and counts that a damaged or hostile workbook sets at will. False
// when the file is no sound workbook.
bool readGuardedWorkbookStream(const QString &path, QByteArray &stream);
