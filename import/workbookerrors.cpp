/*
 * Builds the messages shown when a workbook cannot be read. The *Reason functions give a bare
 * phrase, and workbookError wraps any phrase with the file path in native separators;
 * unreadableFormulaError and notAValueError do this for their own phrases.
 */
#include "workbookerrors.h"

#include "cellvalues.h"
#include "sheettable.h"

#include <QDir>

QString workbookError(const QString &path, const QString &reason)
{
    return QStringLiteral("Datoteku %1 nije moguće učitati: %2.").arg(QDir::toNativeSeparators(path), reason);
}

QString unreadableFormulaError(const QString &path, int column, int row)
{
    return workbookError(path, noFormulaResultReason(cellName(column, row)));
}

QString noFormulaResultReason(const QString &cell)
{
    return QStringLiteral("formula u ćeliji %1 nema izračunatu vrijednost").arg(cell);
}

QString formulaErrorValueReason(const QString &cell, const QString &value)
{
    return QStringLiteral("formula u ćeliji %1 daje pogrešku %2").arg(cell, value);
}

QString notAValueError(const QString &path, const QString &cell, const QString &value)
{
    return workbookError(path, QStringLiteral("ćelija %1 sadrži %2 umjesto broja, datuma ili teksta").arg(cell, value));
}

QString missingSheetReason(int sheet)
{
    // kShownSheet has its own wording. Any other sheet counts from 0 and is shown counting from 1.
    return sheet == kShownSheet ? QStringLiteral("nema vidljivog radnog lista")
                                : QStringLiteral("nema %1. vidljivog radnog lista").arg(sheet + 1);
}
