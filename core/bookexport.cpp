#include "bookexport.h"

#include "amountcells.h"
#include "catalogue.h"
#include "fieldtexts.h"
#include "filewrite.h"
#include "textgrid.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QScopeGuard>

#include <xlsxwriter.h>

#include <locale.h>
#include <future>
#include <optional>
#include <vector>

namespace {

constexpr lxw_row_t kCompanyRow = 0; // name, address and place below each other
constexpr lxw_row_t kTitleRow = 4;
constexpr lxw_row_t kTableTop = 6; // the column titles; book row r is sheet row kTableTop + r
constexpr int kSheetNameLength = 31;

QString exportFailed(const QString &reason)
{
    return QStringLiteral("Izvoz nije uspio: ") + reason;
}

QString unwritableFile(const QString &path)
{
    return exportFailed(QStringLiteral("datoteku %1 nije moguće zapisati. Provjerite postoji li mapa i smije li se u "
                                       "nju pisati.")
                            .arg(QDir::toNativeSeparators(path)));
}

// The formats of the sheet, made once each; the workbook owns them.
class Formats {
public:
    explicit Formats(lxw_workbook *workbook) : m_workbook(workbook)
    {
        title = workbook_add_format(workbook);
        format_set_bold(title);
        format_set_font_size(title, 14);
        columnTitle = workbook_add_format(workbook);
        format_set_bold(columnTitle);
        format_set_text_wrap(columnTitle);
        format_set_align(columnTitle, LXW_ALIGN_VERTICAL_TOP);
        wrapped = workbook_add_format(workbook);
        format_set_text_wrap(wrapped);
        format_set_align(wrapped, LXW_ALIGN_VERTICAL_TOP);
        runningNumber = numberFormat("0");
        date = numberFormat("dd.mm.yyyy");
    }

    // One format per currency code, so that amounts of one currency sum as
    // they stand; the empty code is a plain number.
    lxw_format *amount(const QString &code)
    {
        lxw_format *&format = m_amounts[code];
        if (!format) {
            const QString pattern = code.isEmpty() ? QStringLiteral("#,##0.00")
                                                   : QStringLiteral("#,##0.00 \"%1\"").arg(code);
            format = numberFormat(pattern.toUtf8().constData());
        }
        return format;
    }

    lxw_format *title = nullptr;
    lxw_format *columnTitle = nullptr;
    lxw_format *wrapped = nullptr;
    lxw_format *runningNumber = nullptr;
    lxw_format *date = nullptr;

private:
    lxw_format *numberFormat(const char *pattern)
    {
        lxw_format *format = workbook_add_format(m_workbook);
        format_set_num_format(format, pattern);
        return format;
    }

    lxw_workbook *m_workbook;
    QHash<QString, lxw_format *> m_amounts;
};

std::optional<double> wholeNumber(const QString &text)
{
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok);
    if (!ok || QString::number(number) != text)
        return std::nullopt;
    return static_cast<double>(number);
}

// Only an amount exactly as the program writes it is a number: anything else
// ("5 EURO", a code alone) would come out as a different amount.
std::optional<AmountValue> exactAmount(const QString &text)
{
    const std::optional<AmountValue> amount = readAmountCell(text);
    if (!amount || amountText(*amount) != text)
        return std::nullopt;
    for (const QChar c : amount->code)
        if (!c.isLetter())
            return std::nullopt;
    return amount;
}

std::optional<lxw_datetime> cellDate(const QString &text)
{
    const QDate date = readDateText(text);
    // A spreadsheet's dates begin with 1900.
    if (!date.isValid() || date.year() < 1900)
        return std::nullopt;
    return lxw_datetime{date.year(), date.month(), date.day(), 0, 0, 0.0};
}

bool isMultiLine(const QString &text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

// A spreadsheet breaks lines at LF alone.
QByteArray sheetText(const QString &text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return lines.toUtf8();
}

lxw_error writeText(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t column, const QString &text,
                    lxw_format *format)
{
    return worksheet_write_string(sheet, row, column, sheetText(text).constData(), format);
}

// A book cell as the sheet takes it. Working it out is most of the export's
// own work, so it is done apart from the workbook, beside the writing.
struct SheetCell {
    enum class Kind { ColumnTitle, Text, WrappedText, RunningNumber, Date, Amount };

    SheetCell(Kind kind, const QString &text) : kind(kind), text(sheetText(text)) {}
    SheetCell(Kind kind, double number, const QString &code = {}) : kind(kind), number(number), code(code) {}
    explicit SheetCell(lxw_datetime date) : kind(Kind::Date), date(date) {}

    Kind kind;
    double number = 0;
    lxw_datetime date{};
    QByteArray text; // UTF-8
    QString code;    // an amount's currency
};

struct PlacedCell {
    int row;
    int column;
    SheetCell cell;
};

SheetCell entryCell(int column, const QString &text, const SheetColumns &columns)
{
    using Kind = SheetCell::Kind;
    const ColumnMasks &masks = columns.masks;
    if (column < 32 && (columns.wholeNumbers >> column) & 1u)
        if (const std::optional<double> number = wholeNumber(text))
            return {Kind::RunningNumber, *number};
    if (masks.isDate(column))
        if (const std::optional<lxw_datetime> date = cellDate(text))
            return SheetCell(*date);
    if (masks.isAmount(column))
        if (const std::optional<AmountValue> amount = exactAmount(text))
            return {Kind::Amount, amount->value, amount->code};
    return {isMultiLine(text) ? Kind::WrappedText : Kind::Text, text};
}

// The non-empty cells of the book's rows [first, end).
std::vector<PlacedCell> sheetCells(const TextGrid &book, int first, int end, const SheetColumns &masks)
{
    std::vector<PlacedCell> cells;
    for (int row = first; row < end; ++row)
        for (int column = 0; column < book.columnCount(); ++column) {
            const QString &text = book.cell(column, row);
            if (!text.isEmpty())
                cells.push_back({row, column,
                                 row == 0 ? SheetCell(SheetCell::Kind::ColumnTitle, text)
                                          : entryCell(column, text, masks)});
        }
    return cells;
}

lxw_error writeCell(lxw_worksheet *sheet, const PlacedCell &placed, Formats &formats)
{
    const auto row = static_cast<lxw_row_t>(kTableTop + placed.row);
    const auto column = static_cast<lxw_col_t>(placed.column);
    const SheetCell &cell = placed.cell;
    switch (cell.kind) {
    case SheetCell::Kind::ColumnTitle:
        return worksheet_write_string(sheet, row, column, cell.text.constData(), formats.columnTitle);
    case SheetCell::Kind::Text:
        return worksheet_write_string(sheet, row, column, cell.text.constData(), nullptr);
    case SheetCell::Kind::WrappedText:
        return worksheet_write_string(sheet, row, column, cell.text.constData(), formats.wrapped);
    case SheetCell::Kind::RunningNumber:
        return worksheet_write_number(sheet, row, column, cell.number, formats.runningNumber);
    case SheetCell::Kind::Date: {
        lxw_datetime date = cell.date;
        return worksheet_write_datetime(sheet, row, column, &date, formats.date);
    }
    case SheetCell::Kind::Amount:
        return worksheet_write_number(sheet, row, column, cell.number, formats.amount(cell.code));
    }
    return LXW_NO_ERROR;
}

QString cellError(lxw_error status, const TextGrid &book, int column, int row)
{
    const QString where = QStringLiteral("stupac \"%1\", %2. redak").arg(book.cell(column, 0)).arg(row);
    if (status == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
        return exportFailed(QStringLiteral("tekst ćelije (%1) dulji je od 32.767 znakova, koliko stane u ćeliju "
                                           "tablice.")
                                .arg(where));
    return exportFailed(QString::fromUtf8(lxw_strerror(status)) + QStringLiteral(" (") + where + QLatin1Char(')'));
}

QString sizeError(const TextGrid &book)
{
    if (kTableTop + static_cast<qint64>(book.rowCount()) > LXW_ROW_MAX)
        return exportFailed(QStringLiteral("knjiga ima više zapisa nego što stane u tablicu (najviše %1).")
                                .arg(LXW_ROW_MAX - kTableTop - 1));
    if (book.columnCount() > LXW_COL_MAX)
        return exportFailed(QStringLiteral("knjiga ima više stupaca nego što stane u tablicu (najviše %1).")
                                .arg(LXW_COL_MAX));
    return {};
}

lxw_error writeHeading(lxw_worksheet *sheet, const ExportHeading &heading, Formats &formats)
{
    const QString lines[] = {heading.company.name, heading.company.address, heading.company.place};
    for (lxw_row_t i = 0; i < 3; ++i)
        if (!lines[i].isEmpty())
            if (const lxw_error status = writeText(sheet, kCompanyRow + i, 0, lines[i], nullptr))
                return status;
    return writeText(sheet, kTitleRow, 0, heading.title, formats.title);
}

// The sheet's cells; empty cells are left out. The next block of rows is
// worked out on another thread while this one is written. False with the
// error at the first cell the sheet cannot take.
bool writeTable(lxw_worksheet *sheet, const TextGrid &book, const SheetColumns &masks, Formats &formats,
                QString &error)
{
    constexpr int kBlockRows = 2048;
    for (int column = 0; column < book.columnCount(); ++column)
        worksheet_set_column_pixels(sheet, static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(column),
                                    static_cast<uint32_t>(std::max(book.columnWidth(column), 0)), nullptr);
    const auto prepare = [&](int first) {
        return std::async(std::launch::async, sheetCells, std::cref(book), first,
                          std::min(first + kBlockRows, book.rowCount()), std::cref(masks));
    };
    std::future<std::vector<PlacedCell>> next = prepare(0);
    for (int first = 0; first < book.rowCount(); first += kBlockRows) {
        const std::vector<PlacedCell> cells = next.get();
        if (first + kBlockRows < book.rowCount())
            next = prepare(first + kBlockRows);
        for (const PlacedCell &cell : cells)
            if (const lxw_error status = writeCell(sheet, cell, formats)) {
                error = cellError(status, book, cell.column, cell.row);
                return false;
            }
    }
    worksheet_freeze_panes(sheet, kTableTop + 1, 0);
    return true;
}

// libxlsxwriter writes numbers (cell values, column widths, margins) with
// printf, which follows the C library's locale: under a decimal comma it
// writes "9999,99" and no spreadsheet opens the workbook. While one lives,
// this thread writes numbers with a point whatever the caller's locale.
class PointDecimalsOnThisThread {
public:
#ifdef Q_OS_UNIX
    PointDecimalsOnThisThread() : m_point(pointLocale()), m_previous(m_point ? uselocale(m_point) : nullptr) {}
    ~PointDecimalsOnThisThread()
    {
        if (m_point) {
            uselocale(m_previous);
            freelocale(m_point);
        }
    }

    // False when the locale could not be made (out of memory).
    bool active() const { return m_point != nullptr; }

private:
    // The process's locale with the C numbers; null when out of memory.
    static locale_t pointLocale()
    {
        const locale_t base = duplocale(LC_GLOBAL_LOCALE);
        if (!base)
            return nullptr;
        const locale_t point = newlocale(LC_NUMERIC_MASK, "C", base);
        if (!point)
            freelocale(base);
        return point;
    }

    locale_t m_point;
    locale_t m_previous;
#else
    // Qt leaves the C library's locale at "C" on other systems.
    bool active() const { return true; }
#endif
    PointDecimalsOnThisThread(const PointDecimalsOnThisThread &) = delete;
    PointDecimalsOnThisThread &operator=(const PointDecimalsOnThisThread &) = delete;
};

// Builds the workbook at the path, all or nothing.
bool buildWorkbook(const TextGrid &book, const SheetColumns &masks, const QString &sheetName,
                   const ExportHeading &heading, const QString &path,
                   const QString &scratchFolder, QString &error)
{
    const PointDecimalsOnThisThread pointDecimals;
    if (!pointDecimals.active()) {
        error = exportFailed(QStringLiteral("brojeve tablice nije moguće zapisati s decimalnom točkom."));
        return false;
    }
    QByteArray tmpdir = QFile::encodeName(scratchFolder);
    lxw_workbook_options options{LXW_TRUE, tmpdir.data(), LXW_FALSE};
    lxw_workbook *workbook = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!workbook) {
        error = exportFailed(QString::fromUtf8(lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED)));
        return false;
    }
    Formats formats(workbook);
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, sheetName.toUtf8().constData());
    bool written = sheet != nullptr;
    if (!sheet)
        error = exportFailed(QStringLiteral("list tablice nije moguće napraviti."));
    else if (const lxw_error status = writeHeading(sheet, heading, formats)) {
        error = exportFailed(QString::fromUtf8(lxw_strerror(status)));
        written = false;
    } else
        written = writeTable(sheet, book, masks, formats, error);
    // Closing also frees the workbook, so it closes whatever happened.
    const lxw_error closed = workbook_close(workbook);
    if (written && closed != LXW_NO_ERROR) {
        error = exportFailed(QString::fromUtf8(lxw_strerror(closed)));
        written = false;
    }
    return written;
}

} // namespace

QString exportSheetName(const BookKind &kind)
{
    return QString::fromUtf8(kind.displayName).left(kSheetNameLength).trimmed();
}

bool exportBook(const TextGrid &book, const BookKind &kind, const ExportHeading &heading, const QString &path,
                QString &error)
{
    return exportTable(book, {.masks = {kind.dateMask, kind.amountMask}}, exportSheetName(kind), heading, path, error);
}

bool exportTable(const TextGrid &book, const SheetColumns &columns, const QString &sheetName,
                 const ExportHeading &heading, const QString &path, QString &error)
{
    error = sizeError(book);
    if (!error.isEmpty())
        return false;
    const QTemporaryDir scratch;
    if (!scratch.isValid()) {
        error = exportFailed(QStringLiteral("privremenu mapu nije moguće napraviti: ") + scratch.errorString());
        return false;
    }
    // Built beside the file, so that it is renamed into place whole, never copied.
    QFile built;
    if (!openFileBeside(path, built)) {
        error = unwritableFile(path);
        return false;
    }
    built.close();
    auto removeBuilt = qScopeGuard([&built] { built.remove(); });
    if (!buildWorkbook(book, columns, sheetName, heading, built.fileName(), scratch.path(), error))
        return false;
    if (!replaceFileWith(built.fileName(), path)) {
        error = unwritableFile(path);
        return false;
    }
    removeBuilt.dismiss();
    return true;
}
