#include "bookexport.h"

#include "amountcells.h"
#include "bookexportcheck.h"
#include "catalogue.h"
#include "fieldtexts.h"
#include "filewrite.h"
#include "textgrid.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QStringEncoder>

#include <xlsxwriter.h>

#include <locale.h>
#include <array>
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

// libxlsxwriter's own texts are English; those an export meets on a full
// or unwritable disk, in Croatian.
QString libraryError(lxw_error status, const QString &path)
{
    switch (status) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return exportFailed(QStringLiteral("nema dovoljno memorije."));
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
        return exportFailed(QStringLiteral("privremenu datoteku u mapi %1 nije moguće zapisati. Provjerite ima li "
                                           "na disku dovoljno mjesta.")
                                .arg(QDir::toNativeSeparators(QDir::tempPath())));
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return exportFailed(QStringLiteral("datoteku %1 nije moguće zapisati. Provjerite ima li na disku dovoljno "
                                           "mjesta i smije li se u mapu pisati.")
                                .arg(QDir::toNativeSeparators(path)));
    default:
        return exportFailed(QString::fromUtf8(lxw_strerror(status)));
    }
}

QString incompleteWorkbook(const QString &path)
{
    return exportFailed(QStringLiteral("tablica %1 nije zapisana cijela. Provjerite ima li dovoljno mjesta na disku "
                                       "i u privremenoj mapi %2.")
                            .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(QDir::tempPath())));
}

// How a sheet cell looks. An amount's style is FirstAmount + the index of
// its currency among the codes of its block.
enum Style : int { Plain, ColumnTitle, Wrapped, RunningNumber, Date, FirstAmount };

// The formats of the sheet, made once each; the workbook owns them.
class Formats {
public:
    explicit Formats(lxw_workbook *workbook) : m_workbook(workbook)
    {
        title = workbook_add_format(workbook);
        format_set_bold(title);
        format_set_font_size(title, 14);
        lxw_format *columnTitle = workbook_add_format(workbook);
        format_set_bold(columnTitle);
        format_set_text_wrap(columnTitle);
        format_set_align(columnTitle, LXW_ALIGN_VERTICAL_TOP);
        lxw_format *wrapped = workbook_add_format(workbook);
        format_set_text_wrap(wrapped);
        format_set_align(wrapped, LXW_ALIGN_VERTICAL_TOP);
        m_styles[ColumnTitle] = columnTitle;
        m_styles[Wrapped] = wrapped;
        m_styles[RunningNumber] = numberFormat("0");
        m_styles[Date] = numberFormat("dd.mm.yyyy");
    }

    // The formats of the styles, the amounts' in the order of the codes.
    std::vector<lxw_format *> styles(const QStringList &codes)
    {
        std::vector<lxw_format *> styles(m_styles.begin(), m_styles.end());
        for (const QString &code : codes)
            styles.push_back(amount(code));
        return styles;
    }

    lxw_format *title = nullptr;

private:
    lxw_format *numberFormat(const char *pattern)
    {
        lxw_format *format = workbook_add_format(m_workbook);
        format_set_num_format(format, pattern);
        return format;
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

    lxw_workbook *m_workbook;
    std::array<lxw_format *, FirstAmount> m_styles{}; // Plain stays null
    QHash<QString, lxw_format *> m_amounts;
};

// A whole number as the program writes one: a minus the only sign, no
// leading zeros, and no more digits than a spreadsheet shows, so that the
// sheet shows the number the book holds.
std::optional<double> wholeNumber(QStringView text)
{
    constexpr qsizetype kShownDigits = 15;
    const bool negative = text.startsWith(u'-');
    const QStringView digits = negative ? text.sliced(1) : text;
    if (digits.isEmpty() || digits.size() > kShownDigits || (digits.front() == u'0' && (negative || digits.size() > 1)))
        return std::nullopt;
    qint64 number = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        number = number * 10 + (c.unicode() - u'0');
    }
    return static_cast<double>(negative ? -number : number);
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

// Appends the text as UTF-8 ended by a NUL, its line ends as LF alone, the
// one a spreadsheet breaks lines at. Returns where it starts.
qsizetype appendSheetText(QByteArray &texts, QStringView text)
{
    QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    const qsizetype start = texts.size();
    texts.resize(start + utf8.requiredSpace(text.size()) + 1);
    char *out = texts.data() + start;
    for (qsizetype cr = text.indexOf(u'\r'); cr >= 0; cr = text.indexOf(u'\r')) {
        out = utf8.appendToBuffer(out, text.first(cr));
        *out++ = '\n';
        text = text.sliced(text.sliced(cr + 1).startsWith(u'\n') ? cr + 2 : cr + 1);
    }
    out = utf8.appendToBuffer(out, text);
    *out++ = '\0';
    texts.resize(out - texts.constData());
    return start;
}

lxw_error writeText(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t column, const QString &text,
                    lxw_format *format)
{
    QByteArray utf8;
    appendSheetText(utf8, text);
    return worksheet_write_string(sheet, row, column, utf8.constData(), format);
}

// A block of book rows as the sheet takes them. Working them out is most of
// the export's own work, so it is done apart from the workbook, beside the
// writing, with the texts in one buffer rather than one allocation a cell.
struct SheetBlock {
    struct Cell {
        int row;
        int column;
        int style;
        qsizetype text; // where its text starts in texts; -1 for a number
        double number;
    };

    void addNumber(int row, int column, double number, int style) { cells.push_back({row, column, style, -1, number}); }
    void addText(int row, int column, QStringView text, Style style)
    {
        cells.push_back({row, column, style, appendSheetText(texts, text), 0});
    }
    int amountStyle(const QString &code)
    {
        qsizetype index = codes.indexOf(code);
        if (index < 0) {
            index = codes.size();
            codes.append(code);
        }
        return FirstAmount + static_cast<int>(index);
    }

    std::vector<Cell> cells; // the non-empty ones
    QByteArray texts;        // UTF-8, each ended by a NUL
    QStringList codes;       // the currencies of the block's amounts
};

void addEntryCell(SheetBlock &block, int row, int column, const QString &text, const SheetColumns &columns)
{
    const ColumnMasks &masks = columns.masks;
    if (column < 32 && (columns.wholeNumbers >> column) & 1u)
        if (const std::optional<double> number = wholeNumber(text))
            return block.addNumber(row, column, *number, RunningNumber);
    if (masks.isDate(column))
        if (std::optional<lxw_datetime> date = cellDate(text))
            return block.addNumber(row, column, lxw_datetime_to_excel_datetime(&*date), Date);
    if (masks.isAmount(column))
        if (const std::optional<AmountValue> amount = exactAmount(text))
            return block.addNumber(row, column, amount->value, block.amountStyle(amount->code));
    block.addText(row, column, text, isMultiLine(text) ? Wrapped : Plain);
}

// The book's rows [first, end).
SheetBlock sheetBlock(const TextGrid &book, int first, int end, const SheetColumns &columns)
{
    SheetBlock block;
    for (int row = first; row < end; ++row)
        for (int column = 0; column < book.columnCount(); ++column) {
            const QString text = book.cell(column, row);
            if (text.isEmpty())
                continue;
            if (row == 0)
                block.addText(row, column, text, ColumnTitle);
            else
                addEntryCell(block, row, column, text, columns);
        }
    return block;
}

lxw_error writeCell(lxw_worksheet *sheet, const SheetBlock &block, const SheetBlock::Cell &cell, lxw_format *format)
{
    const auto row = static_cast<lxw_row_t>(kTableTop + cell.row);
    const auto column = static_cast<lxw_col_t>(cell.column);
    if (cell.text < 0)
        return worksheet_write_number(sheet, row, column, cell.number, format);
    return worksheet_write_string(sheet, row, column, block.texts.constData() + cell.text, format);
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

// Counts the cells written; the title is one even when empty, a blank cell
// with its format.
lxw_error writeHeading(lxw_worksheet *sheet, const ExportHeading &heading, Formats &formats, qint64 &cells)
{
    const QString lines[] = {heading.company.name, heading.company.address, heading.company.place};
    for (lxw_row_t i = 0; i < 3; ++i)
        if (!lines[i].isEmpty()) {
            if (const lxw_error status = writeText(sheet, kCompanyRow + i, 0, lines[i], nullptr))
                return status;
            ++cells;
        }
    ++cells;
    return writeText(sheet, kTitleRow, 0, heading.title, formats.title);
}

// The sheet's cells; empty cells are left out. The next block of rows is
// worked out on another thread while this one is written. False with the
// error at the first cell the sheet cannot take. Counts the cells written.
bool writeTable(lxw_worksheet *sheet, const TextGrid &book, const SheetColumns &masks, Formats &formats,
                qint64 &cells, QString &error)
{
    constexpr int kBlockRows = 2048;
    for (int column = 0; column < book.columnCount(); ++column)
        worksheet_set_column_pixels(sheet, static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(column),
                                    static_cast<uint32_t>(std::max(book.columnWidth(column), 0)), nullptr);
    const auto prepare = [&](int first) {
        return std::async(std::launch::async, sheetBlock, std::cref(book), first,
                          std::min(first + kBlockRows, book.rowCount()), std::cref(masks));
    };
    std::future<SheetBlock> next = prepare(0);
    for (int first = 0; first < book.rowCount(); first += kBlockRows) {
        const SheetBlock block = next.get();
        if (first + kBlockRows < book.rowCount())
            next = prepare(first + kBlockRows);
        const std::vector<lxw_format *> styles = formats.styles(block.codes);
        for (const SheetBlock::Cell &cell : block.cells)
            if (const lxw_error status = writeCell(sheet, block, cell, styles[cell.style])) {
                error = cellError(status, book, cell.column, cell.row);
                return false;
            }
        cells += static_cast<qint64>(block.cells.size());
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

// Builds the workbook at the path, all or nothing; cells counts those of
// its sheet. Messages name the file as shownPath.
bool buildWorkbook(const TextGrid &book, const SheetColumns &masks, const QString &sheetName,
                   const ExportHeading &heading, const QString &path, const QString &shownPath,
                   const QString &scratchFolder, qint64 &cells, QString &error)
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
        error = libraryError(LXW_ERROR_MEMORY_MALLOC_FAILED, shownPath);
        return false;
    }
    Formats formats(workbook);
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, sheetName.toUtf8().constData());
    bool written = sheet != nullptr;
    if (!sheet)
        error = exportFailed(QStringLiteral("list tablice nije moguće napraviti."));
    else if (const lxw_error status = writeHeading(sheet, heading, formats, cells)) {
        error = libraryError(status, shownPath);
        written = false;
    } else
        written = writeTable(sheet, book, masks, formats, cells, error);
    // Closing also frees the workbook, so it closes whatever happened.
    const lxw_error closed = workbook_close(workbook);
    if (written && closed != LXW_NO_ERROR) {
        error = libraryError(closed, shownPath);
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
    qint64 cells = 0;
    if (!buildWorkbook(book, columns, sheetName, heading, built.fileName(), path, scratch.path(), cells, error))
        return false;
    if (!workbookReadsBackWhole(built.fileName(), cells)) {
        error = incompleteWorkbook(path);
        return false;
    }
    if (!replaceFileWith(built.fileName(), path)) {
        error = unwritableFile(path);
        return false;
    }
    removeBuilt.dismiss();
    return true;
}
