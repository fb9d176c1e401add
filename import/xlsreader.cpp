/*
 * Reads one worksheet of an .xls file into a SheetTable, or lists its sheets. The file is checked
 * and its workbook stream read through the guard. The sheet is then resolved by sheetToRead, and
 * its stored cells are copied into SheetCells for tableOfCells. Failures travel as bare reasons:
 * readXlsSheet wraps them with workbookError, while readXlsSheets returns them bare.
 */
#include "biffcells.h"
#include "cellvalues.h"
#include "sheettable.h"
#include "workbookerrors.h"
#include "workbookstream.h"

#include <QFileInfo>

namespace {

// Why a file that is there cannot be read, or nothing when it can.
QString fileFailure(const QString &path)
{
    const QFileInfo file(path);
    // A missing path and an unreadable one get different reasons; an empty string means the file
    // can be tried.
    if (!file.exists())
        return QStringLiteral("datoteka se ne može otvoriti");
    if (!file.isFile() || !file.isReadable())
        return QStringLiteral("datoteka se ne može pročitati");
    return {};
}

const QString kNotAWorkbook = QStringLiteral("nije ispravna Excel tablica (.xls)");

// The workbook stream, or why it cannot be read.
QString readStream(const QString &path, QByteArray &stream)
{
    if (const QString failure = fileFailure(path); !failure.isEmpty())
        return failure;
    // Unsound falls out of the switch to the shared not-a-workbook reason.
    switch (readGuardedWorkbookStream(path, stream)) {
    case WorkbookStreamCheck::Sound:
        return {};
    case WorkbookStreamCheck::Unsound:
        break;
    case WorkbookStreamCheck::Protected:
        return QStringLiteral("zaštićena je lozinkom");
    }
    return kNotAWorkbook;
}

QString readCells(const QString &path, QList<SheetCell> &cells, int sheet, qint64 &streamSize)
{
    QByteArray stream;
    if (const QString failure = readStream(path, stream); !failure.isEmpty())
        return failure;
    // The stream's size goes to tableOfCells with the cells.
    streamSize = stream.size();
    const int index = sheetToRead(workbookSheets(stream), sheet);
    if (index < 0)
        return missingSheetReason(sheet);
    QList<StoredCell> stored;
    if (!readSheetCells(stream, index, stored))
        return kNotAWorkbook;
    for (const StoredCell &cell : stored) {
        // Only an error value produced by a formula stops the read; a plain error cell is kept
        // with its Error kind.
        if (cell.formula && cell.kind == CellKind::Error)
            return formulaErrorValueReason(cellName(cell.column, cell.row), cell.text);
        cells << SheetCell{.column = cell.column, .row = cell.row, .text = cell.text, .kind = cell.kind};
    }
    return {};
}

} // namespace

bool readXlsSheet(const QString &path, int sheet, SheetTable &table, QString &error)
{
    QList<SheetCell> cells;
    qint64 streamSize = 0;
    QString reason = readCells(path, cells, sheet, streamSize);
    // tableOfCells runs only when the cells were read, and its refusal is reported as a table too
    // large.
    if (reason.isEmpty() && !tableOfCells(cells, streamSize, table))
        reason = QStringLiteral("tablica je prevelika");
    if (!reason.isEmpty()) {
        error = workbookError(path, reason);
        return false;
    }
    return true;
}

bool readXlsSheets(const QString &path, WorkbookSheets &sheets, QString &reason)
{
    QByteArray stream;
    reason = readStream(path, stream);
    if (!reason.isEmpty())
        return false;
    sheets = workbookSheets(stream);
    return true;
}
