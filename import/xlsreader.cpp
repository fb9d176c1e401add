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
    if (!file.exists())
        return QStringLiteral("datoteka se ne može otvoriti");
    if (!file.isFile() || !file.isReadable())
        return QStringLiteral("datoteka se ne može pročitati");
    return {};
}

const QString kNotAWorkbook = QStringLiteral("nije ispravna Excel tablica (.xls)");

QString readCells(const QString &path, QList<SheetCell> &cells, int sheet, qint64 &streamSize)
{
    if (const QString failure = fileFailure(path); !failure.isEmpty())
        return failure;
    QByteArray stream;
    switch (readGuardedWorkbookStream(path, stream)) {
    case WorkbookStreamCheck::Sound:
        break;
    case WorkbookStreamCheck::Unsound:
        return kNotAWorkbook;
    case WorkbookStreamCheck::Protected:
        return QStringLiteral("zaštićena je lozinkom");
    }
    streamSize = stream.size();
    const int index = sheetToRead(stream, sheet);
    if (index < 0)
        return missingSheetReason(sheet);
    QList<StoredCell> stored;
    if (!readSheetCells(stream, index, stored))
        return kNotAWorkbook;
    for (const StoredCell &cell : stored) {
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
    if (reason.isEmpty() && !tableOfCells(cells, streamSize, table))
        reason = QStringLiteral("tablica je prevelika");
    if (!reason.isEmpty()) {
        error = workbookError(path, reason);
        return false;
    }
    return true;
}
