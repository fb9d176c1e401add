#pragma once

#include <QByteArray>
#include <QString>

// What the guard found in an .xls file before FreeXL may read it.
enum class WorkbookStreamCheck {
    Sound,
    // Not a workbook, or one that libgsf or FreeXL 1.0.6 would go wrong on:
    // both trust links, lengths and counts that a damaged or hostile
    // workbook sets at will.
    Unsound,
    // Encrypted with a password: its records cannot be read.
    Protected,
    // Its worksheets claim more cells than its size can hold; FreeXL would
    // allocate them all on opening.
    TooLarge,
};

// Reads the workbook stream of an .xls file through libgsf and checks it.
WorkbookStreamCheck readGuardedWorkbookStream(const QString &path, QByteArray &stream);
