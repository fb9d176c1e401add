#pragma once

#include <QString>

// "Datoteku <path> nije moguće učitati: <reason>."
QString workbookError(const QString &path, const QString &reason);

// Why there is no worksheet to read: "nema vidljivog radnog lista" for the
// shown one, "nema 2. vidljivog radnog lista" for another.
QString missingSheetReason(int sheet);

// A formula stored without its result, named by its cell.
QString unreadableFormulaError(const QString &path, int column, int row);
QString noFormulaResultReason(const QString &cell);

// A formula whose stored result is an error value ("#DIV/0!").
QString formulaErrorValueReason(const QString &cell, const QString &value);

// A cell holding an error value or a boolean where a value is expected.
QString notAValueError(const QString &path, const QString &cell, const QString &value);
