/*
 * Drives the mapping panel of the table-import dialog. Combo boxes list the sheet's columns, and a
 * TableMapping is shown in the controls and read back from them. Ambiguous date formats and
 * decimal marks are asked per column, and mappings are saved per company and book kind.
 * fillSavedMappings loads the saved list, and applyMatchingMapping hands the one that fits the
 * table to showMapping; that method sets the widgets with m_filling raised, rebuilds the choices
 * through fillColumnChoices and redraws with prikaziRezultat. currentMapping reverses showMapping,
 * and each source item carries kNoSource, kFixedText or a zero-based column index as data.
 */
#include "tfr_uvoz_tablice.h"

#include "columnquestions.h"
#include "messages.h"
#include "programfolder.h"
#include "savedmappings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QSpinBox>

#include <algorithm>

// The mapping panel: the choices shown for a mapping, the mapping the
// choices make, the questions a column's texts leave open, saving it.

namespace {

// Source items carry one of these two values or a column index. kindOfChoice tells them apart by
// equality alone, and currentMapping keeps a column number only from data of zero or more.
constexpr int kNoSource = Tfr_uvoz_tablice::kNoSource;
constexpr int kFixedText = Tfr_uvoz_tablice::kFixedText;

// Gives one label per column: the sheet's column letters, then ": " and the text in the last
// heading row. With headingRows 2 and "Iznos" in row index 1 of column 0, the label is "A: Iznos".
// With headingRows 0, a table shorter than its heading rows, or an empty heading cell, it is just
// "A".
QStringList columnLabels(const SheetTable &table, int headingRows)
{
    QStringList labels;
    for (int column = 0; column < table.columnCount(); ++column) {
        const QString heading = headingRows > 0 && table.rowCount() >= headingRows
                                    ? table.text(column, headingRows - 1).toString()
                                    : QString();
        const QString letters = table.sheetColumnName(column);
        labels << (heading.isEmpty() ? letters : letters + QStringLiteral(": ") + heading);
    }
    return labels;
}

// Rebuilds a source combo as the none item, then the fixed-text item, then one item per label, and
// reselects the old choice by its data. When that column no longer exists, or the combo was empty
// and its data invalid, findData gives -1 and the none item at index 0 is chosen.
void fillSourceCombo(QComboBox *combo, const QStringList &labels, const QString &noneText, const QString &fixedText)
{
    const QVariant kept = combo->currentData();
    combo->clear();
    combo->addItem(noneText, kNoSource);
    combo->addItem(fixedText, kFixedText);
    for (int column = 0; column < labels.size(); ++column)
        combo->addItem(labels[column], column);
    const int at = combo->findData(kept);
    combo->setCurrentIndex(at < 0 ? 0 : at);
}

// Selects the item holding data, or the first item when none does, so a vanished choice never
// leaves the combo without a selection.
void selectData(QComboBox *combo, int data)
{
    const int at = combo->findData(data);
    combo->setCurrentIndex(at < 0 ? 0 : at);
}

// Any value other than the two sentinels is taken as a column index.
FieldSource::Kind kindOfChoice(int data)
{
    return data == kNoSource ? FieldSource::None : data == kFixedText ? FieldSource::Fixed : FieldSource::Column;
}

int choiceOf(FieldSource::Kind kind, int column)
{
    return kind == FieldSource::None ? kNoSource : kind == FieldSource::Fixed ? kFixedText : column;
}

// Turns a format from fittingDateFormats into the label the user picks from. Any format other than
// the four named ones gets the month/day/year label.
QString shownFormat(const QString &format)
{
    if (format == u"d.M.yyyy")
        return QStringLiteral("dan.mjesec.godina (15.03.2025)");
    if (format == u"yyyy-MM-dd")
        return QStringLiteral("godina-mjesec-dan (2025-03-15)");
    if (format == u"d/M/yyyy")
        return QStringLiteral("dan/mjesec/godina (15/03/2025)");
    if (format == u"d.M.yy")
        return QStringLiteral("dan.mjesec.godina u dvije znamenke (15.03.25)");
    return QStringLiteral("mjesec/dan/godina (03/15/2025)");
}

} // namespace

// Refills every source combo, the key combo and the match combo from the current tables and
// heading rows, keeping each selection whose data still exists. m_filling is restored to its old
// value rather than cleared, so a call from inside showMapping leaves that method's flag up.
void Tfr_uvoz_tablice::fillColumnChoices()
{
    const bool wasFilling = m_filling;
    m_filling = true;
    const QStringList main = columnLabels(m_table, se_naslovi->value());
    const QStringList second = columnLabels(m_second, se_naslovi2->value());
    const int linesColumn = cb_kolona2->currentData().toInt();
    for (PartControls &controls : m_parts) {
        // A part of the book column chosen as the lines column takes its columns from the second
        // table, and any other part takes them from the main one. Only a lines column above zero
        // counts, as in currentMapping.
        const QStringList &labels = controls.bookColumn == linesColumn && linesColumn > 0 ? second : main;
        fillSourceCombo(controls.source, labels, QStringLiteral("(prazno)"), QStringLiteral("(stalni tekst)"));
        if (controls.currency) {
            // The currency combo is empty only before its first fill. The fixed-label choice is
            // its default then, and later refills keep what was chosen.
            const bool firstFill = controls.currency->count() == 0;
            fillSourceCombo(controls.currency, labels, QStringLiteral("(bez valute)"), QStringLiteral("(stalna oznaka)"));
            if (firstFill)
                selectData(controls.currency, kFixedText);
        }
    }
    // The key combo has a none item but no fixed-text item. On its first fill the previous data is
    // invalid and none is selected.
    const QVariant key = cb_kljuc->currentData();
    cb_kljuc->clear();
    cb_kljuc->addItem(QStringLiteral("(nema)"), kNoSource);
    for (int column = 0; column < main.size(); ++column)
        cb_kljuc->addItem(main[column], column);
    selectData(cb_kljuc, key.isValid() ? key.toInt() : kNoSource);
    // The match combo has no none item. Adding items to it while empty selects its first item, and
    // with no columns in the second table it stays at -1, which currentMapping turns into
    // matchColumn -1.
    const QVariant match = cb_veza2->currentData();
    cb_veza2->clear();
    for (int column = 0; column < second.size(); ++column)
        cb_veza2->addItem(second[column], column);
    if (match.isValid())
        selectData(cb_veza2, match.toInt());
    m_filling = wasFilling;
}

// Item 0 is the new-mapping entry, so position i in m_saved sits at combo index i + 1.
void Tfr_uvoz_tablice::fillSavedMappings()
{
    m_saved = savedMappings(mappingFolder(m_programFolder, m_company), m_bookKind);
    cb_mapiranje->clear();
    cb_mapiranje->addItem(QStringLiteral("(novo)"));
    for (const TableMapping &mapping : m_saved)
        cb_mapiranje->addItem(mapping.name);
}

// Shows the saved mapping that fits the loaded table, or resets the panel when none does.
// m_choicesTable holds the path and sheet joined by a newline, so comparing it tells a reread of
// the same sheet from another one.
void Tfr_uvoz_tablice::applyMatchingMapping()
{
    const std::optional<TableMapping> found = mappingForTable(m_saved, m_table);
    const QString table = m_path + u'\n' + QString::number(m_sheet);
    const bool anotherTable = table != m_choicesTable;
    m_choicesTable = table;
    if (!found) {
        // Another table's mapping is never saved over by this one; a name
        // the user typed for this table stays.
        const QString typed = m_appliedName.isEmpty() ? ed_naziv->text() : QString();
        // Cleared only after the typed name was taken above, since that choice reads it.
        m_appliedName.clear();
        cb_mapiranje->setCurrentIndex(0);
        // The same table read again after a mend keeps its choices; another
        // table would have them take its columns for others, so it starts empty.
        if (anotherTable)
            showMapping(TableMapping{.name = {}, .bookKind = m_bookKind});
        // Set after showMapping, which writes the empty mapping's name into this field.
        ed_naziv->setText(typed);
        return;
    }
    showMapping(*found);
    // indexOf finds the mapping by equality, and the + 1 skips the new-mapping item.
    cb_mapiranje->setCurrentIndex(int(m_saved.indexOf(*found)) + 1);
}

// The lines column and its heading rows are set before fillColumnChoices, because the refill picks
// each part's table from them. The key and match columns are selected after it, because the refill
// rebuilds those combos.
void Tfr_uvoz_tablice::showMapping(const TableMapping &mapping)
{
    m_filling = true;
    ed_naziv->setText(mapping.name);
    se_naslovi->setValue(mapping.headingRows);
    cb_kraj->setCurrentIndex(mapping.stopAtEmptyKey ? 1 : 0);
    cb_prazni->setChecked(mapping.keepEmptyParts);
    m_dateFormats = mapping.dateFormats;
    m_decimalMarks = mapping.decimalMarks;
    if (mapping.lines) {
        selectData(cb_kolona2, mapping.lines->bookColumn);
        se_naslovi2->setValue(mapping.lines->headingRows);
        m_lineDateFormats = mapping.lines->dateFormats;
        m_lineDecimalMarks = mapping.lines->decimalMarks;
    } else {
        cb_kolona2->setCurrentIndex(0);
    }
    fillColumnChoices();
    selectData(cb_kljuc, mapping.keyColumn);
    if (mapping.lines)
        selectData(cb_veza2, mapping.lines->matchColumn);
    for (PartControls &controls : m_parts) {
        // Each part starts with a fixed EUR currency. A lines or column entry for its book column
        // replaces it whole, and QList::value gives a default-constructed FieldSource for a part
        // beyond the stored list.
        FieldSource source{.currencyKind = FieldSource::Fixed, .currencyText = QStringLiteral("EUR")};
        if (mapping.lines && mapping.lines->bookColumn == controls.bookColumn)
            source = mapping.lines->parts.value(controls.part);
        // When several column entries share a book column, the last one wins.
        for (const ColumnMapping &column : mapping.columns)
            if (column.bookColumn == controls.bookColumn)
                source = column.parts.value(controls.part);
        selectData(controls.source, choiceOf(source.kind, source.column));
        controls.text->setText(source.text);
        if (controls.currency) {
            selectData(controls.currency, choiceOf(source.currencyKind, source.currencyColumn));
            // The currency text field changes only for a fixed currency; otherwise it keeps its
            // earlier text.
            if (source.currencyKind == FieldSource::Fixed)
                controls.currencyText->setText(source.currencyText);
        }
    }
    // The flag is cleared here, not restored. The name is then remembered as applied, and the
    // result is redrawn.
    m_filling = false;
    m_appliedName = mapping.name;
    prikaziRezultat();
}

// Reads the controls into a TableMapping, the reverse of showMapping; the heading texts of both
// tables are stored with the choices.
TableMapping Tfr_uvoz_tablice::currentMapping() const
{
    TableMapping mapping;
    mapping.name = ed_naziv->text().trimmed();
    mapping.bookKind = m_bookKind;
    mapping.headingRows = se_naslovi->value();
    mapping.keyColumn = cb_kljuc->currentData().toInt();
    mapping.stopAtEmptyKey = cb_kraj->currentIndex() == 1;
    mapping.keepEmptyParts = cb_prazni->isChecked();
    mapping.headers = headingTexts(m_table, mapping.headingRows);
    mapping.dateFormats = m_dateFormats;
    mapping.decimalMarks = m_decimalMarks;
    const int linesColumn = cb_kolona2->currentData().toInt();
    // Lines settings are recorded only for a lines column above zero; otherwise mapping.lines
    // stays empty.
    if (linesColumn > 0)
        mapping.lines = LinesMapping{.bookColumn = linesColumn,
                                     .headingRows = se_naslovi2->value(),
                                     .matchColumn = cb_veza2->currentIndex() < 0 ? -1 : cb_veza2->currentData().toInt(),
                                     .headers = headingTexts(m_second, se_naslovi2->value()),
                                     .dateFormats = m_lineDateFormats,
                                     .decimalMarks = m_lineDecimalMarks};
    // A new ColumnMapping opens whenever a part's book column differs from the last one added. The
    // parts of one book column must therefore be adjacent in m_parts, or that column is split over
    // two entries.
    for (const PartControls &controls : m_parts) {
        const int choice = controls.source->currentData().toInt();
        // Both sentinel choices leave the column at -1.
        FieldSource source{.kind = kindOfChoice(choice), .column = choice >= 0 ? choice : -1};
        // Text is kept only for a fixed source.
        if (source.kind == FieldSource::Fixed)
            source.text = controls.text->text();
        if (controls.currency) {
            const int currency = controls.currency->currentData().toInt();
            source.currencyKind = kindOfChoice(currency);
            source.currencyColumn = currency >= 0 ? currency : -1;
            if (source.currencyKind == FieldSource::Fixed)
                source.currencyText = controls.currencyText->text();
        }
        QList<FieldSource> *parts = nullptr;
        if (mapping.lines && mapping.lines->bookColumn == controls.bookColumn) {
            parts = &mapping.lines->parts;
        } else {
            if (mapping.columns.isEmpty() || mapping.columns.last().bookColumn != controls.bookColumn)
                mapping.columns << ColumnMapping{.bookColumn = controls.bookColumn};
            parts = &mapping.columns.last().parts;
        }
        // resize both grows and shrinks, so the parts of one book column must come in rising
        // order. If part 2 comes first, the list gets three entries, and the first two stay
        // default until their own parts fill them.
        parts->resize(controls.part + 1);
        (*parts)[controls.part] = source;
    }
    return mapping;
}

// For each column, offers the formats fittingDateFormats finds, shown as labels, and stores the
// chosen format under that column. The answer is mapped back by its position among the labels, and
// one not found falls to index 0. With no fitting format, the stored format is empty.
void Tfr_uvoz_tablice::askDateFormats(const QList<int> &columns, const SheetTable &table, int headingRows,
                                      QMap<int, QString> &formats)
{
    for (const int column : columns) {
        QStringList shown;
        const QStringList fitting = fittingDateFormats(table, column, headingRows);
        for (const QString &format : fitting)
            shown << shownFormat(format);
        bool chosen = false;
        const QString answer = QInputDialog::getItem(
            this, QStringLiteral("Oblik datuma"),
            QStringLiteral("Datumi stupca %1 mogu se pročitati na više načina. Kako su napisani?").arg(table.sheetColumnName(column)),
            shown, 0, false, &chosen);
        formats.insert(column, fitting.value(std::max<qsizetype>(0, shown.indexOf(answer))));
    }
}

// Asked once per column; a cancelled question leaves the comma, the first answer.
void Tfr_uvoz_tablice::askDecimalMarks(const QList<int> &columns, const SheetTable &table, const QString &tableName,
                                       int headingRows, QMap<int, QString> &marks)
{
    // Each column's answer replaces any earlier one stored under its index.
    for (const int column : columns)
        marks.insert(column, askDecimalMark(this, table, tableName, column, headingRows).value_or(QStringLiteral(",")));
}

// Checks run in order: name, then company, then whether the program folder is reachable, and
// nothing is written when one fails. After saving, the list is reloaded and the name selected.
// m_appliedName then marks the mapping as applied, as if chosen from the list.
void Tfr_uvoz_tablice::bt_spremi_mapiranjeClick()
{
    const TableMapping mapping = currentMapping();
    if (mapping.name.isEmpty()) {
        showMessage(this, QStringLiteral("Upišite naziv mapiranja."));
        ed_naziv->setFocus();
        return;
    }
    if (m_company.isEmpty()) {
        showMessage(this, QStringLiteral("Odaberite društvo."));
        return;
    }
    // The mappings' folder is made when missing, never on an empty mount point.
    if (!holdsProgramFolder(m_programFolder)) {
        showError(this, unavailableMessage(m_programFolder) + QStringLiteral("\nMapiranje nije spremljeno."));
        return;
    }
    QString error;
    // The text saveMapping fills on failure is shown as is.
    if (!saveMapping(mappingFolder(m_programFolder, m_company), mapping, error)) {
        showError(this, error);
        return;
    }
    fillSavedMappings();
    // findText gives -1 when the name is not in the reloaded list, which leaves no item selected.
    cb_mapiranje->setCurrentIndex(cb_mapiranje->findText(mapping.name));
    m_appliedName = mapping.name;
    // Saving changes no source: the rows shown stay as they are.
    prikaziStanje();
}
