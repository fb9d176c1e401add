/*
 * Reads a client's table file and an optional second table, maps their rows through the mapping
 * set in the controls and appends them to the book. ucitajTablicu lists the sheets and reads the
 * opening one through readSheet into showTable, which refreshes the table model, the column
 * choices and any matching saved mapping before prikaziRezultat rebuilds m_result. When mapTable
 * reports ambiguous date or decimal columns, prikaziRezultat asks the user about them and maps
 * again, and prikaziStanje turns the result into the state line and the state of "Uvezi".
 * bt_uveziClick appends nothing while the result lists any cell problem.
 */
#include "tfr_uvoz_tablice.h"

#include "importappend.h"
#include "mappedrowsmodel.h"
#include "messages.h"
#include "sheettablemodel.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

// Reading the tables, showing the rows they give and importing them.

namespace {

// A mapping that leaves every book column empty would append empty entries.
bool hasAnySource(const TableMapping &mapping)
{
    const auto isSet = [](const FieldSource &source) { return source.isSet(); };
    const auto anySet = [&](const QList<FieldSource> &parts) { return std::any_of(parts.begin(), parts.end(), isSet); };
    // The second table's parts count only when the mapping has one, so mapping.lines is checked
    // before they are read.
    return std::any_of(mapping.columns.begin(), mapping.columns.end(),
                       [&](const ColumnMapping &column) { return anySet(column.parts); })
           || (mapping.lines && anySet(mapping.lines->parts));
}

// What is still missing, or what "Uvezi" would do.
QString stateText(bool hasTable, int tableRows, bool hasSource, const MappedRows &result)
{
    // The first missing item decides the text: a chosen file with zero rows gives the second
    // message even when no column has a source.
    if (!hasTable)
        return QStringLiteral("Odaberite tablicu.");
    if (tableRows == 0)
        return QStringLiteral("Tablica nema nijednog retka.");
    if (!hasSource)
        return QStringLiteral("Nijedna kolona knjige još nema izvor: za kolone odaberite stupce tablice "
                              "ili stalni tekst.");
    if (result.problems.isEmpty())
        return QStringLiteral("Redaka za uvoz: %1").arg(result.rows.size());
    return QStringLiteral("Redaka za uvoz: %1; neispravnih ćelija: %2 (označene su crveno; ništa se neće uvesti dok se "
                          "ne isprave)")
        .arg(result.rows.size())
        .arg(result.problems.size());
}

} // namespace

void Tfr_uvoz_tablice::ucitajTablicu(const QString &path)
{
    ed_tablica->setText(QDir::toNativeSeparators(path));
    SheetList sheets;
    QString error;
    if (!listSheets(path, sheets, error)) {
        showError(this, error);
        // The table read before must not be imported under this file's name.
        m_path.clear();
        // Showing an empty table also rebuilds the result, and with m_path empty the state line
        // falls back to "Odaberite tablicu.".
        m_sheets = SheetList();
        cb_list->clear();
        showTable(SheetTable());
        return;
    }
    m_path = path;
    m_sheets = sheets;
    cb_list->clear();
    for (const SheetEntry &sheet : sheets.sheets)
        cb_list->addItem(sheet.name.isEmpty() ? QStringLiteral("(jedina)") : sheet.name);
    cb_list->setCurrentIndex(sheets.opening);
    cb_list->setEnabled(sheets.sheets.size() > 1);
    // Answers about date formats and decimal marks belong to the previous file, so this file's
    // ambiguous columns are asked about again.
    m_dateFormats.clear();
    m_decimalMarks.clear();
    readSheet(sheets.sheets[sheets.opening].index);
}

void Tfr_uvoz_tablice::readSheet(int sheet)
{
    m_sheet = sheet;
    SheetTable table;
    QString error;
    if (!readTableFile(m_path, sheet, table, error)) {
        showError(this, error);
        // A failed read shows an empty table, not the one read before.
        table = SheetTable();
    }
    showTable(table);
}

void Tfr_uvoz_tablice::showTable(const SheetTable &table)
{
    // The mapping is applied after the column choices are filled and before the result is built,
    // because prikaziRezultat reads the mapping back from those controls.
    m_table = table;
    m_tableModel->setTable(m_table);
    fillColumnChoices();
    applyMatchingMapping();
    prikaziRezultat();
}

void Tfr_uvoz_tablice::ucitajDruguTablicu(const QString &path)
{
    ed_tablica2->setText(QDir::toNativeSeparators(path));
    SheetList sheets;
    SheetTable table;
    QString error;
    // The second table is always read from its opening sheet, and readTableFile runs only if
    // listing the sheets succeeded.
    if (!listSheets(path, sheets, error) || !readTableFile(path, sheets.sheets[sheets.opening].index, table, error)) {
        showError(this, error);
        table = SheetTable();
    }
    m_second = table;
    m_lineDateFormats.clear();
    m_lineDecimalMarks.clear();
    fillColumnChoices();
    prikaziRezultat();
}

void Tfr_uvoz_tablice::prikaziRezultat()
{
    // While m_filling is set, nothing is rebuilt and m_result stays as it was.
    if (m_filling)
        return;
    TableMapping mapping = currentMapping();
    const QStringList titles = bookTitles();
    m_result = mapTable(mapping, m_table, titles, &m_second);
    if (!m_result.ambiguousDateColumns.isEmpty() || !m_result.ambiguousLineDateColumns.isEmpty()
        || !m_result.ambiguousMarkColumns.isEmpty() || !m_result.ambiguousLineMarkColumns.isEmpty()) {
        askDateFormats(m_result.ambiguousDateColumns, m_table, mapping.headingRows, m_dateFormats);
        askDecimalMarks(m_result.ambiguousMarkColumns, m_table, QFileInfo(m_path).fileName(), mapping.headingRows,
                        m_decimalMarks);
        // Questions about the second table are asked only when the mapping has a second table,
        // naming the file from its path field.
        if (mapping.lines) {
            askDateFormats(m_result.ambiguousLineDateColumns, m_second, mapping.lines->headingRows, m_lineDateFormats);
            askDecimalMarks(m_result.ambiguousLineMarkColumns, m_second, QFileInfo(ed_tablica2->text()).fileName(),
                            mapping.lines->headingRows, m_lineDecimalMarks);
        }
        // The mapping is read again and the table mapped a second time; this second result is kept
        // even if it still reports ambiguous columns, since nothing repeats the questions.
        mapping = currentMapping();
        m_result = mapTable(mapping, m_table, titles, &m_second);
    }
    m_resultModel->setRows(titles, m_result);
    fitTitleHeight();
    QStringList problems;
    for (const CellProblem &problem : m_result.problems)
        problems << problemText(problem);
    mm_problemi->setPlainText(problems.join(u'\n'));
    // The problems box is hidden when every cell could be read.
    mm_problemi->setVisible(!problems.isEmpty());
    prikaziStanje();
}

// The state line and whether "Uvezi" can be pressed, for the rows shown.
void Tfr_uvoz_tablice::prikaziStanje()
{
    const bool hasSource = hasAnySource(currentMapping());
    const QString counts = stateText(!m_path.isEmpty(), m_table.rowCount(), hasSource, m_result);
    // A shown saved mapping is named ahead of the counts, for example "Mapiranje \"X\". Redaka za
    // uvoz: 12".
    const QString applied =
        m_appliedName.isEmpty() ? QString() : QStringLiteral("Mapiranje \"%1\". ").arg(m_appliedName);
    lb_stanje->setText(applied + counts);
    // With problems it stays enabled: its message names the first cell.
    bt_uvezi->setEnabled(hasSource && !m_result.rows.isEmpty());
}

// Every row is built and checked before the book changes: a cell that cannot
// be read appends nothing. The rows are those shown, which every change of
// the mapping builds anew.
void Tfr_uvoz_tablice::bt_uveziClick()
{
    // Only the first problem is spelled out; with 3 problems the message adds "... i još 2".
    if (!m_result.problems.isEmpty()) {
        showMessage(this, QStringLiteral("Neke ćelije tablice nije moguće pročitati; ništa nije uvezeno.\n\n")
                              + problemText(m_result.problems.first())
                              + (m_result.problems.size() > 1
                                     ? QStringLiteral("\n... i još %1 (popis je ispod tablice redaka).").arg(m_result.problems.size() - 1)
                                     : QString()));
        return;
    }
    if (m_result.rows.isEmpty()) {
        showMessage(this, QStringLiteral("Tablica ne daje nijedan redak za uvoz."));
        return;
    }
    // A count of 0 returns here, so neither the signal, the saving of the mapping nor the count
    // message follows.
    const qsizetype appended = appendAskingFirst(this, *m_book, *m_history, QStringLiteral("Uvoz iz tablice"), m_result);
    if (appended == 0)
        return;
    Q_EMIT rowsImported();
    // A named mapping is kept for next month's table.
    if (!ed_naziv->text().trimmed().isEmpty() && !m_company.isEmpty())
        bt_spremi_mapiranjeClick();
    // The count is reported after the mapping is saved, so any message from saving comes first.
    showMessage(this, QStringLiteral("Broj uvezenih redova: %1").arg(appended));
}
