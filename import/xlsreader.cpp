#include "biffformulas.h"
#include "cellvalues.h"
#include "freexlguard.h"
#include "sheettable.h"
#include "workbookerrors.h"

#include <freexl.h>

#include <QDate>
#include <QFile>
#include <QFileInfo>

namespace {

class FreeXl {
public:
    ~FreeXl()
    {
        if (m_handle)
            freexl_close(m_handle);
    }
    int open(const QString &path) { return freexl_open(QFile::encodeName(path).constData(), &m_handle); }
    const void *handle() const { return m_handle; }

private:
    const void *m_handle = nullptr;
};

QString isoDateText(const char *iso)
{
    const QString text = QString::fromLatin1(iso);
    const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    if (!date.isValid())
        return text;
    const QString day = date.toString(QStringLiteral("dd.MM.yyyy"));
    const QString time = text.mid(11);
    return time.isEmpty() || time == QLatin1String("00:00:00") ? day : day + u' ' + time;
}

void putCell(SheetTable &table, int column, int row, const FreeXL_CellValue &value)
{
    switch (value.type) {
    case FREEXL_CELL_INT:
        table.setNumber(column, row, QString::number(value.value.int_value));
        break;
    case FREEXL_CELL_DOUBLE:
        table.setNumber(column, row, numberText(value.value.double_value));
        break;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        table.setText(column, row, QString::fromUtf8(value.value.text_value));
        break;
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
        table.setCell(column, row, isoDateText(value.value.text_value), CellKind::Date);
        break;
    case FREEXL_CELL_TIME:
        table.setCell(column, row, QString::fromLatin1(value.value.text_value), CellKind::Date);
        break;
    }
}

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
const QString kProtected = QStringLiteral("zaštićena je lozinkom");
const QString kTooLarge = QStringLiteral("tablica je prevelika");

// FreeXL leaves formula cells empty and gives booleans and error values as
// numbers; the values stored in the file replace them.
bool fillStoredCells(const QString &path, QByteArrayView stream, int index, SheetTable &table, QString &error)
{
    for (const StoredCell &cell : readStoredCells(stream, index)) {
        if (cell.column >= table.columnCount() || cell.row >= table.rowCount())
            continue;
        if (cell.formula && cell.kind == CellKind::Error) {
            error = workbookError(path, formulaErrorValueReason(cellName(cell.column, cell.row), cell.text));
            return false;
        }
        table.setCell(cell.column, cell.row, cell.text, cell.kind);
    }
    return true;
}

} // namespace

bool readXlsSheet(const QString &path, int sheet, SheetTable &table, QString &error)
{
    if (const QString failure = fileFailure(path); !failure.isEmpty()) {
        error = workbookError(path, failure);
        return false;
    }
    // The workbook stream is read first, so that FreeXL never sees a file
    // that would lead it astray.
    QByteArray stream;
    switch (readGuardedWorkbookStream(path, stream)) {
    case WorkbookStreamCheck::Sound:
        break;
    case WorkbookStreamCheck::Unsound:
        error = workbookError(path, kNotAWorkbook);
        return false;
    case WorkbookStreamCheck::Protected:
        error = workbookError(path, kProtected);
        return false;
    case WorkbookStreamCheck::TooLarge:
        error = workbookError(path, kTooLarge);
        return false;
    }
    FreeXl xls;
    const int opened = xls.open(path);
    if (opened != FREEXL_OK) {
        error = workbookError(path, opened == FREEXL_INSUFFICIENT_MEMORY ? QStringLiteral("nema dovoljno memorije") : kNotAWorkbook);
        return false;
    }
    unsigned int info = 0;
    if (freexl_get_info(xls.handle(), FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
        error = workbookError(path, kProtected);
        return false;
    }
    const int index = sheetToRead(stream, sheet);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (index < 0 || freexl_select_active_worksheet(xls.handle(), static_cast<unsigned short>(index)) != FREEXL_OK
        || freexl_worksheet_dimensions(xls.handle(), &rows, &columns) != FREEXL_OK) {
        error = workbookError(path, missingSheetReason(sheet));
        return false;
    }
    if (!cellCountFits(qint64(rows) * columns, stream.size())) {
        error = workbookError(path, kTooLarge);
        return false;
    }
    SheetTable all(columns, static_cast<int>(rows));
    for (unsigned int row = 0; row < rows; ++row)
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(xls.handle(), row, column, &value) == FREEXL_OK)
                putCell(all, column, static_cast<int>(row), value);
        }
    if (!fillStoredCells(path, stream, index, all, error))
        return false;
    table = all.usedRange();
    return true;
}
