#include "tablemapping.h"

#include "amounttext.h"
#include "catalogue.h"
#include "codepage.h"
#include "fieldpanels.h"
#include "fieldtexts.h"

#include <QDate>
#include <QHash>

#include <algorithm>
#include <array>
#include <vector>

namespace {

const QString kDotted = QStringLiteral("d.M.yyyy");
const QString kIso = QStringLiteral("yyyy-MM-dd");
const QString kDayFirst = QStringLiteral("d/M/yyyy");
const QString kMonthFirst = QStringLiteral("M/d/yyyy");
const QString kDottedShortYear = QStringLiteral("d.M.yy");

// The years a book's dates lie in: a five-digit year is a typing slip, not a date.
bool isBookYear(int year)
{
    return year >= 1900 && year <= 2099;
}

// Asked of every cell the walk passes: a cell's first character mostly
// settles it, without trimming the text.
bool isBlank(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

bool hasControlCharacter(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20; });
}

// A book cell holds no control character but the CR LF between its lines: a
// workbook's lone line breaks become CR LF, tabs and the rest blanks.
QString asCellText(QStringView text)
{
    QString cell;
    cell.reserve(text.size() + 8);
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        if (c == u'\r' || c == u'\n') {
            cell.append(u"\r\n");
            at += c == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n';
        } else {
            cell.append(c.unicode() < 0x20 ? QChar(u' ') : c);
        }
    }
    return cell;
}

// Three whole numbers split by the separator; false for anything else.
bool threeNumbers(QStringView text, QChar separator, int &a, int &b, int &c)
{
    const qsizetype first = text.indexOf(separator);
    const qsizetype second = first < 0 ? -1 : text.indexOf(separator, first + 1);
    if (second < 0)
        return false;
    bool ok1 = false, ok2 = false, ok3 = false;
    a = text.first(first).toInt(&ok1);
    b = text.sliced(first + 1, second - first - 1).toInt(&ok2);
    c = text.sliced(second + 1).toInt(&ok3);
    return ok1 && ok2 && ok3;
}

// A cell's text where a QString is asked for, without copying it: valid
// while the table lives, so only for the length of a call.
QString borrowed(QStringView text)
{
    return QString::fromRawData(text.data(), text.size());
}

// A date cell of a workbook may carry a time of day, an ISO date-time its
// "T"; the book keeps the day.
QStringView withoutTime(QStringView text, bool iso)
{
    qsizetype end = text.indexOf(u' ');
    if (const qsizetype t = iso ? text.indexOf(u'T') : -1; t >= 0 && (end < 0 || t < end))
        end = t;
    return end < 0 ? text : text.first(end);
}

// The known formats as the engine tells them apart, in knownDateFormats' order.
enum class DateForm { Dotted, Iso, DayFirst, MonthFirst, DottedShortYear };
constexpr std::array kDateForms{DateForm::Dotted, DateForm::Iso, DateForm::DayFirst, DateForm::MonthFirst,
                                DateForm::DottedShortYear};

QString formatName(DateForm form)
{
    return knownDateFormats().at(int(form));
}

DateForm formOfName(const QString &format)
{
    const qsizetype at = knownDateFormats().indexOf(format);
    return at < 0 ? DateForm::Dotted : kDateForms[at];
}

// Two-digit years as spreadsheets read them: 00-29 this century, 30-99 the last.
int fullYear(int shortYear)
{
    return shortYear < 30 ? 2000 + shortYear : 1900 + shortYear;
}

QDate parseDateIn(QStringView day, DateForm form)
{
    int a = 0, b = 0, c = 0;
    switch (form) {
    case DateForm::Dotted:
        return readDateText(day.toString());
    case DateForm::Iso:
        return day.size() >= 8 && threeNumbers(day, u'-', a, b, c) && day.indexOf(u'-') == 4 ? QDate(a, b, c) : QDate();
    case DateForm::DottedShortYear:
        if (day.endsWith(u'.'))
            day.chop(1);
        return threeNumbers(day, u'.', a, b, c) && day.size() - day.lastIndexOf(u'.') == 3 ? QDate(fullYear(c), b, a)
                                                                                            : QDate();
    case DateForm::DayFirst:
    case DateForm::MonthFirst:
        break;
    }
    if (!threeNumbers(day, u'/', a, b, c) || day.size() - day.lastIndexOf(u'/') != 5)
        return {};
    return form == DateForm::DayFirst ? QDate(c, b, a) : QDate(c, a, b);
}

QDate parseDate(QStringView text, DateForm form)
{
    const QDate date = parseDateIn(withoutTime(QStringView(text).trimmed(), form == DateForm::Iso), form);
    return date.isValid() && isBookYear(date.year()) ? date : QDate();
}

// A text already written as the book writes dates (a workbook's date cells,
// most client lists): kept as it is rather than read and written again.
bool isBookDate(QStringView text)
{
    const auto digit = [&](qsizetype at) { return text[at] >= u'0' && text[at] <= u'9'; };
    const auto number = [&](qsizetype from, qsizetype count) {
        int value = 0;
        for (qsizetype at = from; at < from + count; ++at)
            value = value * 10 + (text[at].unicode() - u'0');
        return value;
    };
    if (text.size() != 10 || text[2] != u'.' || text[5] != u'.')
        return false;
    for (const qsizetype at : {0, 1, 3, 4, 6, 7, 8, 9})
        if (!digit(at))
            return false;
    return isBookYear(number(6, 4)) && QDate::isValid(number(6, 4), number(3, 2), number(0, 2));
}

bool readsAsDate(QStringView text, DateForm form)
{
    return (form == DateForm::Dotted && isBookDate(text)) || parseDate(text, form).isValid();
}

// The date of a cell in the book's form, or nothing when it is no date in
// that format.
std::optional<QString> dateOfText(QStringView text, DateForm form)
{
    if (form == DateForm::Dotted && isBookDate(text))
        return text.toString();
    const QDate date = parseDate(text, form);
    return date.isValid() ? std::optional<QString>(dateText(date)) : std::nullopt;
}

// Whether every non-empty text of the column is such; most tests of a
// column fail on its first text.
template <typename Test>
bool everyTextIs(const SheetTable &table, int column, int firstRow, Test test)
{
    for (int row = firstRow; row < table.rowCount(); ++row)
        if (const QStringView text = table.text(column, row); !isBlank(text) && !test(text))
            return false;
    return true;
}

bool allReadAs(const SheetTable &table, int column, int firstRow, DateForm form)
{
    return everyTextIs(table, column, firstRow, [form](QStringView text) { return readsAsDate(text, form); });
}

bool hasText(const SheetTable &table, int column, int firstRow)
{
    for (int row = firstRow; row < table.rowCount(); ++row)
        if (!isBlank(table.text(column, row)))
            return true;
    return false;
}

int countReadAs(const SheetTable &table, int column, int firstRow, DateForm form)
{
    int read = 0;
    for (int row = firstRow; row < table.rowCount(); ++row)
        read += readsAsDate(table.text(column, row), form);
    return read;
}

QString columnName(const SheetTable &table, int headingRows, int column)
{
    const QString heading =
        headingRows > 0 && column < table.columnCount() ? table.text(column, headingRows - 1).toString() : QString();
    const QString letters = table.sheetColumnName(column);
    return heading.isEmpty() ? letters : letters + QStringLiteral(" (") + heading + u')';
}

struct ColumnDates {
    DateForm form = DateForm::Dotted;
    bool allBookDates = false;
};

// Whether every non-empty text of the column is written as the book writes
// dates, which no other known format reads.
bool allBookDates(const SheetTable &table, int column, int firstRow)
{
    return everyTextIs(table, column, firstRow, isBookDate);
}

// Converts the values of one table: remembers its date formats and where
// its problems are.
class FieldReader {
public:
    // What the user chose for the table's columns, and where the columns
    // still ask for a choice.
    struct Choices {
        const QMap<int, QString> &dateFormats;
        const QMap<int, QString> &decimalMarks;
        QList<int> &ambiguousDates;
        QList<int> &ambiguousMarks;
    };

    FieldReader(const SheetTable &table, int headingRows, Choices choices, bool keepEmptyParts, MappedRows &out)
        : m_table(table), m_headingRows(headingRows), m_chosen(choices.dateFormats), m_chosenMarks(choices.decimalMarks),
          m_keepEmptyParts(keepEmptyParts), m_out(out), m_ambiguous(choices.ambiguousDates),
          m_ambiguousMarks(choices.ambiguousMarks)
    {
    }

    bool keepsEmptyParts() const { return m_keepEmptyParts; }

    // The field's text for the book: the cell's own text where the book takes
    // it as it is, otherwise one the reader writes and keeps until its next
    // value; nothing, with a problem recorded, when the cell cannot be read.
    // Views rather than copies: counting references to the table's texts
    // cost more than the rest of the mapping.
    std::optional<QStringView> value(const FieldSource &source, Input input, int row, const QString &bookColumn)
    {
        if (source.kind == FieldSource::None || (source.kind == FieldSource::Column && !inTable(source.column)))
            return QStringView();
        const bool fromCell = source.kind == FieldSource::Column;
        const QStringView raw = fromCell ? m_table.text(source.column, row) : QStringView(source.text);
        if (isBlank(raw))
            return QStringView();
        if (fromCell) {
            if (const CellKind kind = m_table.kind(source.column, row); kind == CellKind::Error || kind == CellKind::Boolean)
                return problem(source, row, bookColumn, raw,
                               kind == CellKind::Error ? CellProblem::ErrorValue : CellProblem::BooleanValue);
        }
        switch (input) {
        case Input::Date: {
            const ColumnDates dates = fromCell ? columnDates(source.column) : ColumnDates{};
            if (dates.allBookDates)
                return raw;
            if (std::optional<QString> date = dateOfText(raw, dates.form)) {
                m_written = std::move(*date);
                return m_written;
            }
            return problem(source, row, bookColumn, raw, CellProblem::NotADate);
        }
        case Input::Amount:
        case Input::Number: {
            const QStringView code = input == Input::Amount ? oneLine(currency(source, row)) : QStringView();
            const bool currencyPlace = m_keepEmptyParts && input == Input::Amount && source.currencyKind != FieldSource::None;
            const std::optional<QStringView> currency =
                !code.isEmpty() || currencyPlace ? std::optional<QStringView>(code) : std::nullopt;
            m_written.resize(0);
            if (fromCell && m_table.isNumber(source.column, row)) {
                const std::optional<QString> amount = amountOfCell(m_table, source.column, row);
                if (!amount)
                    return problem(source, row, bookColumn, raw, CellProblem::NotAnAmount);
                m_written.append(*amount);
                if (currency)
                    m_written.append(u' ').append(*currency);
                return m_written;
            }
            const QChar mark = fromCell ? decimalMark(source.column) : QChar();
            if (appendAmount(m_written, borrowed(raw), currency, mark))
                return m_written;
            return problem(source, row, bookColumn, raw, CellProblem::NotAnAmount);
        }
        case Input::Year:
            return QStringView(raw).trimmed();
        case Input::Text:
        case Input::Composite:
            break;
        }
        if (!hasControlCharacter(raw))
            return raw;
        m_written = asCellText(raw);
        return m_written;
    }

    bool isEmptyAt(const FieldSource &source, int row) const
    {
        return source.kind != FieldSource::Column || !inTable(source.column)
               || isBlank(m_table.text(source.column, row));
    }

private:
    bool inTable(int column) const { return column >= 0 && column < m_table.columnCount(); }

    QStringView currency(const FieldSource &source, int row) const
    {
        const QStringView code = source.currencyKind == FieldSource::Column && inTable(source.currencyColumn)
                                     ? m_table.text(source.currencyColumn, row)
                                 : source.currencyKind == FieldSource::Fixed ? QStringView(source.currencyText)
                                                                             : QStringView();
        return code.trimmed();
    }

    // A currency code stands on the amount's line: a cell's tabs and line
    // breaks become blanks.
    QStringView oneLine(QStringView code)
    {
        if (!hasControlCharacter(code))
            return code;
        m_code = code.toString();
        std::replace_if(m_code.begin(), m_code.end(), [](QChar c) { return c.unicode() < 0x20; }, QChar(u' '));
        return m_code;
    }

    // Chosen or detected once per column, then asked for every cell. A
    // column whose every text is already a book date, as most are, keeps
    // them without a second look.
    ColumnDates columnDates(int column)
    {
        if (m_dates.empty())
            m_dates.resize(size_t(m_table.columnCount()));
        std::optional<ColumnDates> &dates = m_dates[size_t(column)];
        if (!dates)
            dates = detectedDates(column);
        return *dates;
    }

    // Decided once per column; a column the user must settle is read by each
    // text's own marks until then.
    QChar decimalMark(int column)
    {
        if (m_marks.empty())
            m_marks.resize(size_t(m_table.columnCount()));
        std::optional<QChar> &mark = m_marks[size_t(column)];
        if (!mark) {
            const ColumnDecimalMark decided = columnDecimalMark(m_table, column, m_headingRows);
            const QString chosen = m_chosenMarks.value(column);
            if (decided.needsChoice && chosen.size() == 1)
                mark = chosen[0];
            else
                mark = decided.mark;
            if (decided.needsChoice && chosen.size() != 1 && !m_ambiguousMarks.contains(column))
                m_ambiguousMarks << column;
        }
        return *mark;
    }

    ColumnDates detectedDates(int column)
    {
        if (const auto chosen = m_chosen.find(column); chosen != m_chosen.end())
            return {.form = formOfName(*chosen)};
        if (allBookDates(m_table, column, m_headingRows))
            return {.form = DateForm::Dotted, .allBookDates = true};
        const QStringList fitting = fittingDateFormats(m_table, column, m_headingRows);
        if (fitting.size() > 1 && !m_ambiguous.contains(column))
            m_ambiguous << column;
        return {.form = formOfName(fitting.first())};
    }

    std::optional<QStringView> problem(const FieldSource &source, int row, const QString &bookColumn, QStringView text,
                                       CellProblem::Fault fault)
    {
        m_out.problems << CellProblem{
            .sheetRow = m_table.sheetRow(row),
            .tableColumn = source.kind == FieldSource::Column ? columnName(m_table, m_headingRows, source.column)
                                                              : QStringLiteral("stalni tekst"),
            .bookColumn = bookColumn,
            .text = text.toString(),
            .fault = fault,
        };
        return std::nullopt;
    }

    const SheetTable &m_table;
    int m_headingRows;
    const QMap<int, QString> &m_chosen;
    const QMap<int, QString> &m_chosenMarks;
    bool m_keepEmptyParts;
    std::vector<std::optional<ColumnDates>> m_dates;
    std::vector<std::optional<QChar>> m_marks;
    QString m_written;
    QString m_code;
    MappedRows &m_out;
    QList<int> &m_ambiguous;
    QList<int> &m_ambiguousMarks;
};

// The kind of each book column and of its sub-fields; columns past the
// panel are texts.
struct ColumnInputs {
    Input input = Input::Text;
    QList<Input> subFields = {};
};

ColumnInputs inputsOf(int bookKind, int bookColumn)
{
    const BookKind *kind = ::bookKind(bookKind);
    if (!kind)
        return {};
    const PanelDef &panel = panelFor(*kind);
    if (bookColumn < 1 || bookColumn > int(panel.columns.size()))
        return {};
    const ColumnDef &column = panel.columns[bookColumn - 1];
    ColumnInputs inputs{.input = column.input};
    for (const SubFieldDef &sub : column.subFields)
        inputs.subFields << sub.input;
    return inputs;
}

// One line of a composite column appended to line, joined as its insert
// button joins it. Sub-fields without a source take no part; nothing at all
// when every part is empty, unless empty parts keep their places. False when
// a part cannot be read, with line then holding parts of it.
bool appendComposite(FieldReader &reader, const QList<FieldSource> &parts, const QList<Input> &inputs, int row,
                     const QString &title, QString &line)
{
    const qsizetype count = std::min(parts.size(), inputs.size());
    qsizetype last = count - 1;
    while (last >= 0 && !parts[last].isSet())
        --last;
    const qsizetype start = line.size();
    bool failed = false;
    bool anyValue = false;
    for (qsizetype k = 0; k <= last; ++k) {
        if (!parts[k].isSet())
            continue;
        const std::optional<QStringView> text = reader.value(parts[k], inputs[k], row, title);
        failed = failed || !text;
        const bool empty = !text || text->isEmpty();
        anyValue = anyValue || !empty;
        line.append(text.value_or(QStringView()))
            .append(compositeSeparator(empty, inputs[k] == Input::Text && !reader.keepsEmptyParts(), k == last));
    }
    if (!failed && !anyValue && !reader.keepsEmptyParts())
        line.truncate(start);
    return !failed;
}

// The second table's rows by the text of its match column, in table order.
QHash<QString, QList<int>> rowsByKey(const SheetTable &table, const LinesMapping &lines)
{
    QHash<QString, QList<int>> rows;
    if (lines.matchColumn < 0 || lines.matchColumn >= table.columnCount())
        return rows;
    for (int row = lines.headingRows; row < table.rowCount(); ++row)
        rows[table.text(lines.matchColumn, row).trimmed().toString()] << row;
    return rows;
}

// A line is made of a row whose amount is given; without an amount among
// the parts, of a row with any value.
bool givesLine(const FieldReader &reader, const LinesMapping &lines, const QList<Input> &inputs, int row)
{
    bool hasAmount = false;
    bool anyValue = false;
    for (int k = 0; k < lines.parts.size() && k < inputs.size(); ++k) {
        const bool empty = reader.isEmptyAt(lines.parts[k], row);
        if (inputs[k] == Input::Amount && lines.parts[k].kind == FieldSource::Column) {
            if (empty)
                return false;
            hasAmount = true;
        }
        anyValue = anyValue || !empty;
    }
    return hasAmount || anyValue;
}

// The lines of the second table's rows, joined by CR LF; a row that cannot
// be read gives no line.
void appendLines(FieldReader &reader, const LinesMapping &lines, const QList<Input> &inputs, const QList<int> &rows,
                 const QString &title, QString &cell)
{
    qsizetype count = 0;
    for (const int row : rows) {
        if (!givesLine(reader, lines, inputs, row))
            continue;
        const qsizetype start = cell.size();
        if (count > 0)
            cell.append(u"\r\n");
        if (appendComposite(reader, lines.parts, inputs, row, title, cell))
            ++count;
        else
            cell.truncate(start);
    }
}

void placeProblems(MappedRows &out, qsizetype from, int row, int column)
{
    for (qsizetype i = from; i < out.problems.size(); ++i) {
        out.problems[i].row = row;
        out.problems[i].column = column;
    }
}

// The text into the book's cell, noting letters that the code page lacks.
void setBookCell(MappedRows &out, int row, int column, QStringView text, int sheetRow)
{
    if (!std::all_of(text.begin(), text.end(), [](QChar c) { return isPrintableAscii(c) || fitsCp1250(c); }))
        if (QStringList changes = charactersChangedBySaving(text.toString()); !changes.isEmpty())
            out.changedLetters << ChangedLetters{.row = row, .column = column, .sheetRow = sheetRow, .changes = std::move(changes)};
    out.rows.setCell(row, column, text);
}

bool rowHasValue(const SheetTable &table, int row)
{
    for (int column = 0; column < table.columnCount(); ++column)
        if (!isBlank(table.text(column, row)))
            return true;
    return false;
}

// Where the key column's cell stands in a book row: a column taking it
// whole, or the first part of a composite column.
void placeKey(const TableMapping &mapping, const QList<ColumnInputs> &inputs, int bookColumns, MappedRows &out)
{
    if (mapping.keyColumn < 0)
        return;
    for (qsizetype c = 0; c < mapping.columns.size(); ++c) {
        const ColumnMapping &column = mapping.columns[c];
        const bool inBook = column.bookColumn >= 1 && column.bookColumn < bookColumns
                            && !(mapping.lines && mapping.lines->bookColumn == column.bookColumn);
        if (!inBook || column.parts.isEmpty())
            continue;
        const FieldSource &first = column.parts.first();
        if (first.kind == FieldSource::Column && first.column == mapping.keyColumn) {
            out.keyBookColumn = column.bookColumn;
            out.keyBeginsCell = inputs[c].input == Input::Composite;
            return;
        }
    }
}

} // namespace

QStringList knownDateFormats()
{
    return {kDotted, kIso, kDayFirst, kMonthFirst, kDottedShortYear};
}

QStringList fittingDateFormats(const SheetTable &table, int column, int firstRow)
{
    if (column < 0 || column >= table.columnCount() || !hasText(table, column, firstRow))
        return {kDotted};
    QStringList fitting;
    for (const DateForm form : kDateForms)
        if (allReadAs(table, column, firstRow, form))
            fitting << formatName(form);
    if (!fitting.isEmpty())
        return fitting;
    // Some text is no date in any format: the format that reads the most.
    DateForm mostRead = DateForm::Dotted;
    int mostReadCount = 0;
    for (const DateForm form : kDateForms)
        if (const int read = countReadAs(table, column, firstRow, form); read > mostReadCount) {
            mostReadCount = read;
            mostRead = form;
        }
    return {formatName(mostRead)};
}

ColumnDecimalMark columnDecimalMark(const SheetTable &table, int column, int firstRow)
{
    bool comma = false;
    bool point = false;
    ColumnDecimalMark decided;
    for (int row = firstRow; row < table.rowCount() && column < table.columnCount(); ++row) {
        if (table.isNumber(column, row))
            continue;
        const QStringView text = table.text(column, row);
        if (isBlank(text) || std::none_of(text.begin(), text.end(), [](QChar c) { return c == u'.' || c == u','; }))
            continue;
        switch (decimalEvidence(borrowed(text))) {
        case DecimalEvidence::Comma:
            comma = true;
            break;
        case DecimalEvidence::Point:
            point = true;
            break;
        case DecimalEvidence::Either:
            if (decided.example.isEmpty())
                decided.example = text.trimmed().toString();
            break;
        case DecimalEvidence::NoMark:
        case DecimalEvidence::NotANumber:
            break;
        }
    }
    if (comma != point)
        decided.mark = comma ? QChar(u',') : QChar(u'.');
    decided.needsChoice = decided.mark.isNull() && !decided.example.isEmpty();
    return decided;
}

QStringList headingTexts(const SheetTable &table, int headingRows)
{
    QStringList texts;
    for (int row = 0; row < headingRows && row < table.rowCount(); ++row)
        for (int column = 0; column < table.columnCount(); ++column)
            texts << table.text(column, row).trimmed().toString();
    return texts;
}

QString problemText(const CellProblem &problem)
{
    QString reason;
    switch (problem.fault) {
    case CellProblem::NotADate:
        reason = QStringLiteral("nije datum");
        break;
    case CellProblem::NotAnAmount:
        reason = QStringLiteral("nije iznos");
        break;
    case CellProblem::ErrorValue:
        reason = QStringLiteral("je pogreška tablice, a ne podatak");
        break;
    case CellProblem::BooleanValue:
        reason = QStringLiteral("je logička vrijednost, a ne podatak");
        break;
    }
    return QStringLiteral("Redak %1, stupac %2, za \"%3\": \"%4\" %5")
        .arg(problem.sheetRow)
        .arg(problem.tableColumn, problem.bookColumn, problem.text, reason);
}

MappedRows mapTable(const TableMapping &mapping, const SheetTable &table, const QStringList &bookTitles,
                    const SheetTable *secondTable)
{
    const int bookColumns = int(bookTitles.size());
    MappedRows out;
    out.rows = CellRows(bookColumns);
    FieldReader reader(table, mapping.headingRows,
                       {mapping.dateFormats, mapping.decimalMarks, out.ambiguousDateColumns, out.ambiguousMarkColumns},
                       mapping.keepEmptyParts, out);

    const LinesMapping *lines = mapping.lines && secondTable ? &*mapping.lines : nullptr;
    static const SheetTable kNoTable;
    FieldReader lineReader(lines ? *secondTable : kNoTable, lines ? lines->headingRows : 0,
                           {lines ? lines->dateFormats : mapping.dateFormats, lines ? lines->decimalMarks : mapping.decimalMarks,
                            out.ambiguousLineDateColumns, out.ambiguousLineMarkColumns},
                           mapping.keepEmptyParts, out);
    const QHash<QString, QList<int>> secondRows = lines ? rowsByKey(*secondTable, *lines) : QHash<QString, QList<int>>();
    const QList<Input> lineInputs = lines ? inputsOf(mapping.bookKind, lines->bookColumn).subFields : QList<Input>();

    QList<ColumnInputs> columnInputs;
    for (const ColumnMapping &column : mapping.columns)
        columnInputs << inputsOf(mapping.bookKind, column.bookColumn);
    const bool keyed = mapping.keyColumn >= 0 && mapping.keyColumn < table.columnCount();
    static const QString kNoKey;
    if (keyed)
        placeKey(mapping, columnInputs, bookColumns, out);
    out.rows.reserve(std::max(0, table.rowCount() - mapping.headingRows));
    // A composite or lines cell is written here, then into the rows' bytes.
    QString cell;
    for (int row = mapping.headingRows; row < table.rowCount(); ++row) {
        const QStringView key = keyed ? table.text(mapping.keyColumn, row) : QStringView();
        if (mapping.stopAtEmptyKey && keyed && isBlank(key))
            break;
        if (!rowHasValue(table, row))
            continue;
        out.rows.appendRow();
        out.sheetRows << table.sheetRow(row);
        if (out.keyBookColumn >= 0)
            out.keys << key.toString();
        const qsizetype bookRow = out.rows.size() - 1;
        for (qsizetype c = 0; c < mapping.columns.size(); ++c) {
            const ColumnMapping &column = mapping.columns[c];
            if (column.bookColumn < 1 || column.bookColumn >= bookColumns || (lines && column.bookColumn == lines->bookColumn))
                continue;
            const ColumnInputs &inputs = columnInputs[c];
            const qsizetype problemsBefore = out.problems.size();
            const QString &title = bookTitles[column.bookColumn];
            if (inputs.input == Input::Composite) {
                cell.resize(0);
                const bool read = appendComposite(reader, column.parts, inputs.subFields, row, title, cell);
                setBookCell(out, int(bookRow), column.bookColumn, read ? QStringView(cell) : QStringView(), table.sheetRow(row));
            } else if (!column.parts.isEmpty()) {
                const std::optional<QStringView> text = reader.value(column.parts.first(), inputs.input, row, title);
                setBookCell(out, int(bookRow), column.bookColumn, text.value_or(QStringView()), table.sheetRow(row));
            }
            placeProblems(out, problemsBefore, int(bookRow), column.bookColumn);
        }
        if (lines && lines->bookColumn >= 1 && lines->bookColumn < bookColumns) {
            const qsizetype problemsBefore = out.problems.size();
            cell.resize(0);
            appendLines(lineReader, *lines, lineInputs, secondRows.value(key.trimmed().toString()), bookTitles[lines->bookColumn], cell);
            setBookCell(out, int(bookRow), lines->bookColumn, cell, table.sheetRow(row));
            placeProblems(out, problemsBefore, int(bookRow), lines->bookColumn);
        }
    }
    return out;
}
