#pragma once

#include <QByteArray>
#include <QString>

// What the guard found in an .xls file.
enum class WorkbookStreamCheck {
    Sound,
    // Not a BIFF8 workbook, or a compound file that libgsf would go wrong on:
    // it trusts links that a damaged or hostile file sets at will.
    Unsound,
    // Encrypted with a password: its records cannot be read.
    Protected,
};

// Reads the workbook stream of an .xls file through libgsf and checks it.
WorkbookStreamCheck readGuardedWorkbookStream(const QString &path, QByteArray &stream);
