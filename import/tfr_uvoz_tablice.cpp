/*
 * Lets the user map the columns of any spreadsheet onto the fields of the open book, previews the
 * mapped rows and appends them. An optional second spreadsheet can supply the lines of one
 * composite book column. otvori resets the window for a book kind and company and builds one row
 * of source controls per book field. Loading a table fills the column choices and applies a saved
 * mapping that matches it. Every control change calls prikaziRezultat, which reads the controls
 * into a TableMapping, runs mapTable, asks about ambiguous date formats and shows the rows and
 * their problems. m_filling holds back that rebuild while combos are refilled in code.
 */
#include "tfr_uvoz_tablice.h"

#include "bookhistory.h"
#include "catalogue.h"
#include "clientimport.h"
#include "combos.h"
#include "fieldpanels.h"
#include "importappend.h"
#include "mappedrowsmodel.h"
#include "messages.h"
#include "savedialog.h"
#include "savedmappings.h"
#include "sheettablemodel.h"
#include "textgridmodel.h"
#include "textgridview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Item data of a source combo: a table column from 0 on, or one of these.
constexpr int kNoSource = -1;
// Negative values cannot clash with table columns, which the combos store from 0 upward.
constexpr int kFixedText = -2;

const QString kTableFilter =
    QStringLiteral("Tablice (*.xls *.xlsx *.csv *.txt *.htm *.html);;Sve datoteke (*)");

// Names the kind of value a book field expects, for the labels of its source controls; text and
// composite fields both show as "tekst".
QString inputName(Input input)
{
    switch (input) {
    case Input::Date:
        return QStringLiteral("datum");
    case Input::Amount:
        return QStringLiteral("iznos");
    case Input::Number:
        return QStringLiteral("broj");
    case Input::Year:
        return QStringLiteral("godina");
    case Input::Text:
    case Input::Composite:
        break;
    }
    return QStringLiteral("tekst");
}

// Gives one label per table column: its sheet letters, then the text of the last heading row if
// there is any. With two heading rows, column C shows "C: " plus the text of row 1, or just "C"
// when that text is empty or the table has fewer rows than heading rows.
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

// Refills a source combo with the two special choices followed by the table's columns, keeping the
// earlier choice by its data. A column the new table lacks, for example 7 after loading a
// five-column table, falls back to the first item.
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

// Selects the item carrying data; when no item carries it, the first item is selected.
void selectData(QComboBox *combo, int data)
{
    const int at = combo->findData(data);
    combo->setCurrentIndex(at < 0 ? 0 : at);
}

// The inverse of choiceOf: kNoSource gives None, kFixedText gives Fixed, and any column number
// gives Column.
FieldSource::Kind kindOfChoice(int data)
{
    return data == kNoSource ? FieldSource::None : data == kFixedText ? FieldSource::Fixed : FieldSource::Column;
}

int choiceOf(FieldSource::Kind kind, int column)
{
    return kind == FieldSource::None ? kNoSource : kind == FieldSource::Fixed ? kFixedText : column;
}

// Describes a stored date format with a sample date, for the choice offered in askDateFormats.
QString shownFormat(const QString &format)
{
    if (format == u"d.M.yyyy")
        return QStringLiteral("dan.mjesec.godina (15.03.2025)");
    if (format == u"yyyy-MM-dd")
        return QStringLiteral("godina-mjesec-dan (2025-03-15)");
    if (format == u"d/M/yyyy")
        return QStringLiteral("dan/mjesec/godina (15/03/2025)");
    return QStringLiteral("mjesec/dan/godina (03/15/2025)");
}

// A mapping that leaves every book column empty would append empty entries.
bool hasAnySource(const TableMapping &mapping)
{
    const auto isSet = [](const FieldSource &source) { return source.isSet(); };
    const auto anySet = [&](const QList<FieldSource> &parts) { return std::any_of(parts.begin(), parts.end(), isSet); };
    // Looks at every part of every plain column and then at the parts of the lines column, if
    // there is one.
    return std::any_of(mapping.columns.begin(), mapping.columns.end(),
                       [&](const ColumnMapping &column) { return anySet(column.parts); })
           || (mapping.lines && anySet(mapping.lines->parts));
}

// What is still missing, or what "Uvezi" would do.
QString stateText(bool hasTable, int tableRows, bool hasSource, const MappedRows &result)
{
    // The checks follow the order in which the user must act: choose a table, have rows in it,
    // give at least one source, then see the row count and any problems.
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

// The window stays empty until otvori gives it a book kind and a company.
Tfr_uvoz_tablice::Tfr_uvoz_tablice(TextGridModel *book, BookHistory *history, const AppFolders &folders, QWidget *parent)
    : QDialog(parent), m_book(book), m_history(history), m_programFolder(folders.programFolder())
{
    setObjectName(QStringLiteral("fr_uvoz_tablice"));
    setWindowTitle(QStringLiteral("Uvoz iz tablice"));
    buildControls();
    resize(1200, 680);
}

void Tfr_uvoz_tablice::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildFilePart());

    auto *splitter = new QSplitter(Qt::Vertical, this);
    auto *upper = new QSplitter(Qt::Horizontal, splitter);
    m_tableModel = new SheetTableModel(this);
    sg_tablica = new QTableView(upper);
    sg_tablica->setObjectName(QStringLiteral("sg_tablica"));
    sg_tablica->setModel(m_tableModel);
    sg_tablica->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sg_tablica->verticalHeader()->setDefaultSectionSize(21);

    auto *mappingBox = new QWidget(upper);
    auto *mappingLayout = new QVBoxLayout(mappingBox);
    mappingLayout->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(mappingBox);
    scroll->setObjectName(QStringLiteral("sa_mapiranje"));
    scroll->setWidgetResizable(true);
    m_mappingArea = new QWidget(scroll);
    // This grid is the one buildMappingArea empties and refills; it casts the area's layout back
    // to QGridLayout.
    new QGridLayout(m_mappingArea);
    scroll->setWidget(m_mappingArea);
    mappingLayout->addWidget(scroll, 1);
    mappingLayout->addWidget(buildSecondTablePart());
    upper->addWidget(sg_tablica);
    upper->addWidget(mappingBox);
    upper->setSizes({450, 700});

    auto *lower = new QWidget(splitter);
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lb_stanje = new QLabel(lower);
    lb_stanje->setObjectName(QStringLiteral("lb_stanje"));
    m_resultModel = new MappedRowsModel(this);
    sg_rezultat = new QTableView(lower);
    sg_rezultat->setObjectName(QStringLiteral("sg_rezultat"));
    // The book's titles are long: wrapped as in the book's own grid.
    auto *titles = new TitleHeader(sg_rezultat);
    sg_rezultat->setHorizontalHeader(titles);
    sg_rezultat->setModel(m_resultModel);
    // A section resize can change how the titles wrap, so the header height is fitted again.
    connect(titles, &QHeaderView::sectionResized, this, &Tfr_uvoz_tablice::fitTitleHeight);
    sg_rezultat->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sg_rezultat->verticalHeader()->setDefaultSectionSize(21);
    sg_rezultat->horizontalHeader()->setDefaultSectionSize(130);
    mm_problemi = new QPlainTextEdit(lower);
    mm_problemi->setObjectName(QStringLiteral("mm_problemi"));
    mm_problemi->setReadOnly(true);
    mm_problemi->setMaximumHeight(70);
    mm_problemi->setTabChangesFocus(true);
    lowerLayout->addWidget(lb_stanje);
    lowerLayout->addWidget(sg_rezultat, 1);
    lowerLayout->addWidget(mm_problemi);
    splitter->addWidget(upper);
    splitter->addWidget(lower);
    splitter->setSizes({380, 220});
    layout->addWidget(splitter, 1);

    auto *bottom = new QHBoxLayout;
    auto *nameLabel = new QLabel(QStringLiteral("&Naziv mapiranja:"), this);
    ed_naziv = new QLineEdit(this);
    ed_naziv->setObjectName(QStringLiteral("ed_naziv"));
    ed_naziv->setToolTip(QStringLiteral("Pod ovim se nazivom mapiranje sprema za tvrtku i nudi za iduću tablicu istih naslova"));
    nameLabel->setBuddy(ed_naziv);
    bt_spremi_mapiranje = new QPushButton(QStringLiteral("&Spremi mapiranje"), this);
    bt_spremi_mapiranje->setObjectName(QStringLiteral("bt_spremi_mapiranje"));
    bt_uvezi = new QPushButton(QStringLiteral("&Uvezi"), this);
    bt_uvezi->setObjectName(QStringLiteral("bt_uvezi"));
    bt_uvezi->setToolTip(QStringLiteral("Dodaje sve retke u otvorenu knjigu, ili nijedan ako neka ćelija nije ispravna"));
    bt_zatvori = new QPushButton(QStringLiteral("&Zatvori"), this);
    bt_zatvori->setObjectName(QStringLiteral("bt_zatvori"));
    bottom->addWidget(nameLabel);
    bottom->addWidget(ed_naziv, 1);
    bottom->addWidget(bt_spremi_mapiranje);
    bottom->addStretch();
    bottom->addWidget(bt_uvezi);
    bottom->addWidget(bt_zatvori);
    layout->addLayout(bottom);

    // With auto default turned off, Enter in a path edit loads the table instead of pressing one
    // of these buttons.
    for (QPushButton *button : {bt_tablica, bt_tablica2, bt_spremi_mapiranje, bt_uvezi, bt_zatvori})
        button->setAutoDefault(false);
    connect(bt_uvezi, &QPushButton::clicked, this, &Tfr_uvoz_tablice::bt_uveziClick);
    connect(bt_spremi_mapiranje, &QPushButton::clicked, this, &Tfr_uvoz_tablice::bt_spremi_mapiranjeClick);
    connect(bt_zatvori, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget *Tfr_uvoz_tablice::buildFilePart()
{
    auto *part = new QWidget(this);
    auto *grid = new QGridLayout(part);
    grid->setContentsMargins(0, 0, 0, 0);
    const auto label = [&](const QString &text, QWidget *buddy, int row, int column) {
        auto *shown = new QLabel(text, part);
        shown->setBuddy(buddy);
        grid->addWidget(shown, row, column);
    };

    ed_tablica = new QLineEdit(part);
    ed_tablica->setObjectName(QStringLiteral("ed_tablica"));
    ed_tablica->setToolTip(QStringLiteral("Putanja tablice (.xls, .xlsx, .csv, .txt); Enter je učitava"));
    bt_tablica = new QPushButton(QStringLiteral("&Odaberi..."), part);
    bt_tablica->setObjectName(QStringLiteral("bt_tablica"));
    cb_list = new QComboBox(part);
    cb_list->setObjectName(QStringLiteral("cb_list"));
    cb_list->setMinimumWidth(140);
    label(QStringLiteral("&Tablica:"), ed_tablica, 0, 0);
    grid->addWidget(ed_tablica, 0, 1, 1, 5);
    grid->addWidget(bt_tablica, 0, 6);
    label(QStringLiteral("&List:"), cb_list, 0, 7);
    grid->addWidget(cb_list, 0, 8);

    se_naslovi = new QSpinBox(part);
    se_naslovi->setObjectName(QStringLiteral("se_naslovi"));
    // Up to 20 heading rows are allowed. With 0 the data start on the first row and the labels
    // show only column letters.
    se_naslovi->setRange(0, 20);
    se_naslovi->setValue(1);
    cb_kljuc = new QComboBox(part);
    cb_kljuc->setObjectName(QStringLiteral("cb_kljuc"));
    cb_kljuc->setMinimumWidth(160);
    cb_kraj = new QComboBox(part);
    cb_kraj->setObjectName(QStringLiteral("cb_kraj"));
    // Index 1 stands for stopAtEmptyKey in currentMapping and showMapping, so the order of these
    // items matters.
    cb_kraj->addItems({QStringLiteral("svi retci s nekom vrijednošću"), QStringLiteral("do prvog retka bez ključa")});
    cb_prazni = new QCheckBox(QStringLiteral("&Prazni dijelovi ostaju na mjestu"), part);
    cb_prazni->setObjectName(QStringLiteral("cb_prazni"));
    cb_prazni->setToolTip(QStringLiteral("Dio bez vrijednosti ostavlja svoj \"; \" i razmak pred valutom, "
                                         "pa dijelovi svih redaka stoje na istim mjestima"));
    cb_mapiranje = new QComboBox(part);
    cb_mapiranje->setObjectName(QStringLiteral("cb_mapiranje"));
    cb_mapiranje->setMinimumWidth(160);
    label(QStringLiteral("Naslovnih &redova:"), se_naslovi, 1, 0);
    grid->addWidget(se_naslovi, 1, 1);
    label(QStringLiteral("&Ključni stupac:"), cb_kljuc, 1, 2);
    grid->addWidget(cb_kljuc, 1, 3);
    label(QStringLiteral("U&voze se:"), cb_kraj, 1, 4);
    grid->addWidget(cb_kraj, 1, 5);
    grid->addWidget(cb_prazni, 2, 4, 1, 2);
    label(QStringLiteral("Spre&mljeno:"), cb_mapiranje, 1, 7);
    grid->addWidget(cb_mapiranje, 1, 8);
    grid->setColumnStretch(5, 1);

    connect(ed_tablica, &QLineEdit::returnPressed, this, [this] { ucitajTablicu(ed_tablica->text().trimmed()); });
    connect(bt_tablica, &QPushButton::clicked, this, [this] {
        if (const QString path = chooseFile(ed_tablica->text()); !path.isEmpty())
            ucitajTablicu(path);
    });
    // value(index) returns a default entry for an index outside the list instead of reading past
    // its end.
    connect(cb_list, &QComboBox::activated, this, [this](int index) { readSheet(m_sheets.sheets.value(index).index); });
    // The heading count changes the column labels, so the choices are refilled before the rows are
    // built again.
    connect(se_naslovi, &QSpinBox::valueChanged, this, [this] {
        fillColumnChoices();
        prikaziRezultat();
    });
    connect(cb_kljuc, &QComboBox::currentIndexChanged, this, &Tfr_uvoz_tablice::prikaziRezultat);
    connect(cb_kraj, &QComboBox::currentIndexChanged, this, &Tfr_uvoz_tablice::prikaziRezultat);
    connect(cb_prazni, &QCheckBox::toggled, this, &Tfr_uvoz_tablice::prikaziRezultat);
    // Item 0 is "(novo)", so item i shows m_saved[i - 1]; choosing "(novo)" changes nothing.
    connect(cb_mapiranje, &QComboBox::activated, this, [this](int index) {
        if (index > 0 && index <= m_saved.size())
            showMapping(m_saved[index - 1]);
    });
    return part;
}

QWidget *Tfr_uvoz_tablice::buildSecondTablePart()
{
    auto *box = new QGroupBox(QStringLiteral("Retci iz druge tablice (npr. plaćanja, povezana brojem dokumenta)"), this);
    auto *grid = new QGridLayout(box);
    ed_tablica2 = new QLineEdit(box);
    ed_tablica2->setObjectName(QStringLiteral("ed_tablica2"));
    bt_tablica2 = new QPushButton(QStringLiteral("Od&aberi..."), box);
    bt_tablica2->setObjectName(QStringLiteral("bt_tablica2"));
    cb_kolona2 = new QComboBox(box);
    cb_kolona2->setObjectName(QStringLiteral("cb_kolona2"));
    cb_veza2 = new QComboBox(box);
    cb_veza2->setObjectName(QStringLiteral("cb_veza2"));
    se_naslovi2 = new QSpinBox(box);
    se_naslovi2->setObjectName(QStringLiteral("se_naslovi2"));
    se_naslovi2->setRange(0, 20);
    se_naslovi2->setValue(1);
    auto *fileLabel = new QLabel(QStringLiteral("Druga ta&blica:"), box);
    fileLabel->setBuddy(ed_tablica2);
    auto *columnLabel = new QLabel(QStringLiteral("U kolonu kn&jige:"), box);
    columnLabel->setBuddy(cb_kolona2);
    auto *matchLabel = new QLabel(QStringLiteral("Broj &dokumenta u stupcu:"), box);
    matchLabel->setBuddy(cb_veza2);
    auto *headingLabel = new QLabel(QStringLiteral("Naslovnih r&edova:"), box);
    headingLabel->setBuddy(se_naslovi2);
    grid->addWidget(fileLabel, 0, 0);
    grid->addWidget(ed_tablica2, 0, 1, 1, 4);
    grid->addWidget(bt_tablica2, 0, 5);
    grid->addWidget(columnLabel, 1, 0);
    grid->addWidget(cb_kolona2, 1, 1);
    grid->addWidget(matchLabel, 1, 2);
    grid->addWidget(cb_veza2, 1, 3);
    grid->addWidget(headingLabel, 1, 4);
    grid->addWidget(se_naslovi2, 1, 5);

    connect(ed_tablica2, &QLineEdit::returnPressed, this, [this] { ucitajDruguTablicu(ed_tablica2->text().trimmed()); });
    connect(bt_tablica2, &QPushButton::clicked, this, [this] {
        if (const QString path = chooseFile(ed_tablica2->text()); !path.isEmpty())
            ucitajDruguTablicu(path);
    });
    // Choosing the lines column switches that column's source combos to the second table's
    // columns, so they are refilled first.
    connect(cb_kolona2, &QComboBox::currentIndexChanged, this, [this] {
        fillColumnChoices();
        prikaziRezultat();
    });
    connect(cb_veza2, &QComboBox::currentIndexChanged, this, &Tfr_uvoz_tablice::prikaziRezultat);
    connect(se_naslovi2, &QSpinBox::valueChanged, this, [this] {
        fillColumnChoices();
        prikaziRezultat();
    });
    return box;
}

QString Tfr_uvoz_tablice::chooseFile(const QString &current)
{
    // The file chooser opens in the folder of the path already typed, if there is one.
    const QString folder = current.trimmed().isEmpty() ? QString() : QFileInfo(current.trimmed()).absolutePath();
    return askOpenPath(this, QStringLiteral("Odabir tablice"), folder, kTableFilter, QStringLiteral("dlg_tablica"));
}

void Tfr_uvoz_tablice::fitTitleHeight()
{
    auto *titles = static_cast<TitleHeader *>(sg_rezultat->horizontalHeader());
    // The header is never lower than one data row, for example 21 pixels when the titles need
    // less.
    const int height = std::max(titles->heightForTitles(), sg_rezultat->verticalHeader()->defaultSectionSize());
    if (titles->height() == height)
        return;
    titles->setFixedHeight(height);
    // The rows move below the taller header only when the view lays itself out again.
    QMetaObject::invokeMethod(sg_rezultat, "updateGeometries");
}

QStringList Tfr_uvoz_tablice::bookTitles() const
{
    QStringList titles;
    for (int column = 0; column < m_book->columnCount(); ++column)
        titles << m_book->cell(column, 0);
    return titles;
}

void Tfr_uvoz_tablice::otvori(int bookKind, const QString &company)
{
    // Clears every table, sheet list, applied name and chosen date format from the last use, so
    // nothing from another company or book kind carries over. The mapping area and the saved
    // mappings are then rebuilt for this kind and company.
    m_bookKind = bookKind;
    m_company = company;
    m_path.clear();
    m_table = SheetTable();
    m_second = SheetTable();
    m_sheets = SheetList();
    m_appliedName.clear();
    m_dateFormats.clear();
    m_lineDateFormats.clear();
    m_tableModel->setTable(m_table);
    ed_tablica->clear();
    ed_tablica2->clear();
    ed_naziv->clear();
    cb_list->clear();
    buildMappingArea();
    fillSavedMappings();
    prikaziRezultat();
    ed_tablica->setFocus();
}

void Tfr_uvoz_tablice::buildMappingArea()
{
    // The controls are about to be deleted, so their records are dropped first.
    m_parts.clear();
    auto *oldGrid = m_mappingArea->layout();
    while (QLayoutItem *item = oldGrid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    auto *grid = static_cast<QGridLayout *>(oldGrid);
    const BookKind *kind = ::bookKind(m_bookKind);
    const QStringList titles = bookTitles();
    // Otherwise refilling cb_kolona2 would trigger prikaziRezultat on half-built controls.
    m_filling = true;
    cb_kolona2->clear();
    // Data 0 means no second table. Book columns start at 1, so currentMapping treats any value
    // above 0 as the lines column.
    cb_kolona2->addItem(QStringLiteral("(bez druge tablice)"), 0);
    int row = 0;
    if (kind) {
        const PanelDef &panel = panelFor(*kind);
        // Book column n takes its definition from panel.columns[n - 1]. The loop stops when either
        // the titles or the definitions run out.
        for (int column = 1; column < titles.size() && column <= int(panel.columns.size()); ++column) {
            const ColumnDef &definition = panel.columns[column - 1];
            auto *title = new QLabel(QStringLiteral("<b>%1.</b> %2").arg(column).arg(titles[column].toHtmlEscaped()), m_mappingArea);
            title->setWordWrap(true);
            grid->addWidget(title, row++, 0, 1, 5);
            if (definition.input == Input::Composite) {
                // Only composite columns can take their lines from the second table, so only they
                // are offered in cb_kolona2.
                cb_kolona2->addItem(QStringLiteral("%1. %2").arg(column).arg(titles[column]), column);
                for (int part = 0; part < int(definition.subFields.size()); ++part) {
                    const Input input = definition.subFields[part].input;
                    // For example, the second sub-field of an amount is labelled "   2. dio
                    // (iznos)".
                    addPartControls(grid, row++, column, part, input, QStringLiteral("   %1. dio (%2)").arg(part + 1).arg(inputName(input)));
                }
            } else {
                addPartControls(grid, row++, column, 0, definition.input, QStringLiteral("   ") + inputName(definition.input));
            }
        }
    }
    // A stretch below the last row keeps the controls at the top of the scroll area.
    grid->setRowStretch(row, 1);
    m_filling = false;
    // The combos are created empty. Once all controls exist, they are filled with the current
    // tables' columns and the keyboard order is set.
    fillColumnChoices();
    keyboardOrder();
}

// The mapping's controls are made after the rest of the window; the keyboard
// reaches them where they stand, between the table's settings and the
// second table.
void Tfr_uvoz_tablice::keyboardOrder()
{
    QWidget *previous = cb_mapiranje;
    const auto next = [&](QWidget *widget) {
        // Fields that are not amounts have no currency controls, and those null pointers are
        // skipped.
        if (!widget)
            return;
        setTabOrder(previous, widget);
        previous = widget;
    };
    for (const PartControls &controls : m_parts) {
        next(controls.source);
        next(controls.text);
        next(controls.currency);
        next(controls.currencyText);
    }
    next(ed_tablica2);
}

void Tfr_uvoz_tablice::addPartControls(QGridLayout *grid, int row, int bookColumn, int part, Input input, const QString &label)
{
    // The suffix tells controls apart; book column 3, part index 1 gets "_3_2".
    const QString suffix = QStringLiteral("_%1_%2").arg(bookColumn).arg(part + 1);
    PartControls controls{.bookColumn = bookColumn, .part = part, .input = input};
    auto *shown = new QLabel(label, m_mappingArea);
    controls.source = new QComboBox(m_mappingArea);
    controls.source->setObjectName(QStringLiteral("cb_izvor") + suffix);
    controls.source->setMinimumWidth(170);
    KeepWheelForScrolling(controls.source);
    controls.text = new QLineEdit(m_mappingArea);
    controls.text->setObjectName(QStringLiteral("ed_tekst") + suffix);
    controls.text->setPlaceholderText(QStringLiteral("stalni tekst"));
    // The fixed text can be edited only while the source combo stands on the fixed-text choice.
    controls.text->setEnabled(false);
    shown->setBuddy(controls.source);
    grid->addWidget(shown, row, 0);
    grid->addWidget(controls.source, row, 1);
    grid->addWidget(controls.text, row, 2);
    connect(controls.source, &QComboBox::currentIndexChanged, this, [this, text = controls.text, source = controls.source] {
        text->setEnabled(source->currentData().toInt() == kFixedText);
        prikaziRezultat();
    });
    connect(controls.text, &QLineEdit::textChanged, this, &Tfr_uvoz_tablice::prikaziRezultat);
    if (input == Input::Amount) {
        controls.currency = new QComboBox(m_mappingArea);
        controls.currency->setObjectName(QStringLiteral("cb_valuta") + suffix);
        controls.currency->setMinimumWidth(130);
        KeepWheelForScrolling(controls.currency);
        // An amount's currency starts as the fixed mark EUR. fillColumnChoices selects the fixed
        // choice the first time it fills the combo.
        controls.currencyText = new QLineEdit(QStringLiteral("EUR"), m_mappingArea);
        controls.currencyText->setObjectName(QStringLiteral("ed_valuta") + suffix);
        controls.currencyText->setMaximumWidth(50);
        grid->addWidget(controls.currency, row, 3);
        grid->addWidget(controls.currencyText, row, 4);
        connect(controls.currency, &QComboBox::currentIndexChanged, this,
                [this, text = controls.currencyText, currency = controls.currency] {
                    text->setEnabled(currency->currentData().toInt() == kFixedText);
                    prikaziRezultat();
                });
        connect(controls.currencyText, &QLineEdit::textChanged, this, &Tfr_uvoz_tablice::prikaziRezultat);
    }
    m_parts << controls;
}

void Tfr_uvoz_tablice::fillColumnChoices()
{
    // The earlier value is restored at the end, so a call from inside buildMappingArea or
    // showMapping leaves the flag set for its caller.
    const bool wasFilling = m_filling;
    m_filling = true;
    const QStringList main = columnLabels(m_table, se_naslovi->value());
    const QStringList second = columnLabels(m_second, se_naslovi2->value());
    const int linesColumn = cb_kolona2->currentData().toInt();
    for (PartControls &controls : m_parts) {
        // Parts of the lines column name columns of the second table; every other part names
        // columns of the main table.
        const QStringList &labels = controls.bookColumn == linesColumn && linesColumn > 0 ? second : main;
        fillSourceCombo(controls.source, labels, QStringLiteral("(prazno)"), QStringLiteral("(stalni tekst)"));
        if (controls.currency) {
            // An empty currency combo is being filled for the first time. Only then is the fixed
            // mark chosen, so later refills keep the user's choice.
            const bool firstFill = controls.currency->count() == 0;
            fillSourceCombo(controls.currency, labels, QStringLiteral("(bez valute)"), QStringLiteral("(stalna oznaka)"));
            if (firstFill)
                selectData(controls.currency, kFixedText);
        }
    }
    const QVariant key = cb_kljuc->currentData();
    cb_kljuc->clear();
    cb_kljuc->addItem(QStringLiteral("(nema)"), kNoSource);
    for (int column = 0; column < main.size(); ++column)
        cb_kljuc->addItem(main[column], column);
    // The key keeps its column if the new table still has it, and otherwise falls back to
    // "(nema)".
    selectData(cb_kljuc, key.isValid() ? key.toInt() : kNoSource);
    const QVariant match = cb_veza2->currentData();
    // The match combo has no "none" item. After the refill it stands on the first column unless
    // the earlier choice is still there.
    cb_veza2->clear();
    for (int column = 0; column < second.size(); ++column)
        cb_veza2->addItem(second[column], column);
    if (match.isValid())
        selectData(cb_veza2, match.toInt());
    m_filling = wasFilling;
}

void Tfr_uvoz_tablice::fillSavedMappings()
{
    // Saved mappings are read from the company's folder for this book kind. Item 0 of the combo,
    // "(novo)", stands for none.
    m_saved = savedMappings(mappingFolder(m_programFolder, m_company), m_bookKind);
    cb_mapiranje->clear();
    cb_mapiranje->addItem(QStringLiteral("(novo)"));
    for (const TableMapping &mapping : m_saved)
        cb_mapiranje->addItem(mapping.name);
}

void Tfr_uvoz_tablice::ucitajTablicu(const QString &path)
{
    ed_tablica->setText(QDir::toNativeSeparators(path));
    SheetList sheets;
    QString error;
    if (!listSheets(path, sheets, error)) {
        showError(this, error);
        // The table read before must not be imported under this file's name.
        m_path.clear();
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
    // The workbook says which sheet opens first. Switching sheets is offered only when there are
    // several.
    cb_list->setCurrentIndex(sheets.opening);
    cb_list->setEnabled(sheets.sheets.size() > 1);
    // Date formats chosen for the last file do not apply to this one.
    m_dateFormats.clear();
    readSheet(sheets.sheets[sheets.opening].index);
}

void Tfr_uvoz_tablice::readSheet(int sheet)
{
    SheetTable table;
    QString error;
    // A sheet that cannot be read is reported and shown as an empty table, which gives no rows to
    // import.
    if (!readTableFile(m_path, sheet, table, error)) {
        showError(this, error);
        table = SheetTable();
    }
    showTable(table);
}

void Tfr_uvoz_tablice::showTable(const SheetTable &table)
{
    m_table = table;
    // The column choices must hold the new table's columns before applyMatchingMapping selects
    // columns among them.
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
    // When listing the sheets fails, the || skips the read. Either failure leaves the second table
    // empty.
    if (!listSheets(path, sheets, error) || !readTableFile(path, sheets.sheets[sheets.opening].index, table, error)) {
        showError(this, error);
        table = SheetTable();
    }
    m_second = table;
    // Date formats chosen for the previous second table are dropped.
    m_lineDateFormats.clear();
    fillColumnChoices();
    prikaziRezultat();
}

void Tfr_uvoz_tablice::applyMatchingMapping()
{
    // mappingForTable picks from m_saved the mapping to offer for this table; its index plus one
    // is its item in cb_mapiranje.
    const std::optional<TableMapping> found = mappingForTable(m_saved, m_table);
    if (!found) {
        // Another table's mapping is never saved over by this one; a name
        // the user typed for this table stays.
        if (!m_appliedName.isEmpty())
            ed_naziv->clear();
        m_appliedName.clear();
        cb_mapiranje->setCurrentIndex(0);
        return;
    }
    showMapping(*found);
    cb_mapiranje->setCurrentIndex(int(m_saved.indexOf(*found)) + 1);
}

void Tfr_uvoz_tablice::showMapping(const TableMapping &mapping)
{
    // The flag holds back every rebuild the control changes below would cause; a single rebuild
    // follows at the end.
    m_filling = true;
    ed_naziv->setText(mapping.name);
    se_naslovi->setValue(mapping.headingRows);
    cb_kraj->setCurrentIndex(mapping.stopAtEmptyKey ? 1 : 0);
    cb_prazni->setChecked(mapping.keepEmptyParts);
    m_dateFormats = mapping.dateFormats;
    if (mapping.lines) {
        selectData(cb_kolona2, mapping.lines->bookColumn);
        se_naslovi2->setValue(mapping.lines->headingRows);
        m_lineDateFormats = mapping.lines->dateFormats;
    } else {
        cb_kolona2->setCurrentIndex(0);
    }
    // The combos are refilled only after the heading rows and the lines column are set, because
    // these decide the labels and which table each part lists.
    fillColumnChoices();
    selectData(cb_kljuc, mapping.keyColumn);
    if (mapping.lines)
        selectData(cb_veza2, mapping.lines->matchColumn);
    for (PartControls &controls : m_parts) {
        FieldSource source;
        // A part of the lines column takes its source from the lines mapping, and an entry in
        // columns for the same book column overrides it. parts.value gives an unset source for a
        // part the mapping lacks, which selects "(prazno)".
        if (mapping.lines && mapping.lines->bookColumn == controls.bookColumn)
            source = mapping.lines->parts.value(controls.part);
        for (const ColumnMapping &column : mapping.columns)
            if (column.bookColumn == controls.bookColumn)
                source = column.parts.value(controls.part);
        selectData(controls.source, choiceOf(source.kind, source.column));
        controls.text->setText(source.text);
        if (controls.currency) {
            selectData(controls.currency, choiceOf(source.currencyKind, source.currencyColumn));
            // The currency text is replaced only by a fixed mark; otherwise the edit keeps what it
            // shows, such as the default EUR.
            if (source.currencyKind == FieldSource::Fixed)
                controls.currencyText->setText(source.currencyText);
        }
    }
    m_filling = false;
    m_appliedName = mapping.name;
    prikaziRezultat();
}

TableMapping Tfr_uvoz_tablice::currentMapping() const
{
    // Reads the mapping from the controls as they stand and changes nothing. prikaziRezultat,
    // prikaziStanje and saving all call it.
    TableMapping mapping;
    mapping.name = ed_naziv->text().trimmed();
    mapping.bookKind = m_bookKind;
    mapping.headingRows = se_naslovi->value();
    mapping.keyColumn = cb_kljuc->currentData().toInt();
    mapping.stopAtEmptyKey = cb_kraj->currentIndex() == 1;
    mapping.keepEmptyParts = cb_prazni->isChecked();
    // The heading texts are stored so that a later table with the same headings is offered this
    // mapping.
    mapping.headers = headingTexts(m_table, mapping.headingRows);
    mapping.dateFormats = m_dateFormats;
    const int linesColumn = cb_kolona2->currentData().toInt();
    // Data above 0 names the lines column. The match column is -1 while cb_veza2 is empty, which
    // happens when the second table has no columns.
    if (linesColumn > 0)
        mapping.lines = LinesMapping{.bookColumn = linesColumn,
                                     .headingRows = se_naslovi2->value(),
                                     .matchColumn = cb_veza2->currentIndex() < 0 ? -1 : cb_veza2->currentData().toInt(),
                                     .headers = headingTexts(m_second, se_naslovi2->value()),
                                     .dateFormats = m_lineDateFormats};
    for (const PartControls &controls : m_parts) {
        const int choice = controls.source->currentData().toInt();
        // Combo data from 0 upward is a column. The negative special values give kind None or
        // Fixed, each with column -1.
        FieldSource source{.kind = kindOfChoice(choice), .column = choice >= 0 ? choice : -1};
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
            // m_parts is ordered by book column and then by part, so the parts of one book column
            // are consecutive. A new ColumnMapping starts whenever the book column changes.
            if (mapping.columns.isEmpty() || mapping.columns.last().bookColumn != controls.bookColumn)
                mapping.columns << ColumnMapping{.bookColumn = controls.bookColumn};
            parts = &mapping.columns.last().parts;
        }
        // The list grows to hold the part at its index: part index 2 makes three entries, and any
        // skipped ones stay unset.
        parts->resize(controls.part + 1);
        (*parts)[controls.part] = source;
    }
    return mapping;
}

void Tfr_uvoz_tablice::askDateFormats(const QList<int> &columns, const SheetTable &table, int headingRows,
                                      QMap<int, QString> &formats)
{
    for (const int column : columns) {
        QStringList shown;
        // Offers only the formats in which every date of the column can be read.
        const QStringList fitting = fittingDateFormats(table, column, headingRows);
        for (const QString &format : fitting)
            shown << shownFormat(format);
        bool chosen = false;
        const QString answer = QInputDialog::getItem(
            this, QStringLiteral("Oblik datuma"),
            QStringLiteral("Datumi stupca %1 mogu se pročitati na više načina. Kako su napisani?").arg(table.sheetColumnName(column)),
            shown, 0, false, &chosen);
        // The chosen text is mapped back to its format by position. An answer not in the list
        // gives index -1, which is clamped to the first fitting format.
        formats.insert(column, fitting.value(std::max<qsizetype>(0, shown.indexOf(answer))));
    }
}

void Tfr_uvoz_tablice::prikaziRezultat()
{
    // Control changes made in code are batched; the caller triggers one rebuild when it is done.
    if (m_filling)
        return;
    TableMapping mapping = currentMapping();
    const QStringList titles = bookTitles();
    m_result = mapTable(mapping, m_table, titles, &m_second);
    // mapTable reports columns whose dates fit several formats. After the user chooses, the
    // mapping is read again with those formats and built once more.
    if (!m_result.ambiguousDateColumns.isEmpty() || !m_result.ambiguousLineDateColumns.isEmpty()) {
        askDateFormats(m_result.ambiguousDateColumns, m_table, mapping.headingRows, m_dateFormats);
        if (mapping.lines)
            askDateFormats(m_result.ambiguousLineDateColumns, m_second, mapping.lines->headingRows, m_lineDateFormats);
        mapping = currentMapping();
        m_result = mapTable(mapping, m_table, titles, &m_second);
    }
    m_resultModel->setRows(titles, m_result);
    fitTitleHeight();
    QStringList problems;
    for (const CellProblem &problem : m_result.problems)
        problems << problemText(problem);
    mm_problemi->setPlainText(problems.join(u'\n'));
    // The problem list is hidden when every cell could be read.
    mm_problemi->setVisible(!problems.isEmpty());
    prikaziStanje();
}

// The state line and whether "Uvezi" can be pressed, for the rows shown.
void Tfr_uvoz_tablice::prikaziStanje()
{
    // The sources are read from the controls again, because saving calls this without rebuilding
    // m_result.
    const bool hasSource = hasAnySource(currentMapping());
    const QString counts = stateText(!m_path.isEmpty(), m_table.rowCount(), hasSource, m_result);
    const QString applied =
        m_appliedName.isEmpty() ? QString() : QStringLiteral("Mapiranje \"%1\". ").arg(m_appliedName);
    lb_stanje->setText(applied + counts);
    // With problems it stays enabled: its message names the first cell.
    bt_uvezi->setEnabled(hasSource && !m_result.rows.isEmpty());
}

void Tfr_uvoz_tablice::bt_spremi_mapiranjeClick()
{
    const TableMapping mapping = currentMapping();
    if (mapping.name.isEmpty()) {
        showMessage(this, QStringLiteral("Upišite naziv mapiranja."));
        ed_naziv->setFocus();
        return;
    }
    // Mappings are stored in the company's folder, so a company must be chosen first.
    if (m_company.isEmpty()) {
        showMessage(this, QStringLiteral("Odaberite društvo."));
        return;
    }
    QString error;
    if (!saveMapping(mappingFolder(m_programFolder, m_company), mapping, error)) {
        showError(this, error);
        return;
    }
    fillSavedMappings();
    // The list is read again from disk, and the mapping just saved is selected by its name.
    cb_mapiranje->setCurrentIndex(cb_mapiranje->findText(mapping.name));
    m_appliedName = mapping.name;
    // Saving changes no source: the rows shown stay as they are.
    prikaziStanje();
}

// Every row is built and checked before the book changes: a cell that cannot
// be read appends nothing. The rows are those shown, which every change of
// the mapping builds anew.
void Tfr_uvoz_tablice::bt_uveziClick()
{
    // Nothing is appended while any cell has a problem. Only the first problem is spelled out; the
    // rest are counted.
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
    // appendAskingFirst returns how many rows it appended, and zero stops here.
    if (!appendAskingFirst(this, *m_book, *m_history, QStringLiteral("Uvoz iz tablice"), m_result.rows))
        return;
    Q_EMIT rowsImported();
    // A named mapping is kept for next month's table.
    if (!ed_naziv->text().trimmed().isEmpty() && !m_company.isEmpty())
        bt_spremi_mapiranjeClick();
    // The count reported is the number of rows built and shown.
    showMessage(this, QStringLiteral("Broj uvezenih redova: %1").arg(m_result.rows.size()));
}
