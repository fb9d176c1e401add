#include "tfr_uvoz_tablice.h"

#include "catalogue.h"
#include "combos.h"
#include "fieldpanels.h"
#include "mappedrowsmodel.h"
#include "savedialog.h"
#include "sheettablemodel.h"
#include "textgridmodel.h"
#include "textgridview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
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

// The window's building: its controls, their places and the keyboard's way
// through them. The mapping panel's workings are in
// tfr_uvoz_tablice_mapping.cpp, reading and importing a table in
// tfr_uvoz_tablice_import.cpp.

namespace {

const QString kTableFilter =
    QStringLiteral("Tablice (*.xls *.xlsx *.csv *.txt *.htm *.html);;Sve datoteke (*)");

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

} // namespace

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

    // The second table's settings scroll with the mapping, below its last
    // column, so that the mapping keeps the panel's height.
    auto *scroll = new QScrollArea(upper);
    scroll->setObjectName(QStringLiteral("sa_mapiranje"));
    scroll->setWidgetResizable(true);
    auto *scrolled = new QWidget(scroll);
    auto *scrolledLayout = new QVBoxLayout(scrolled);
    m_mappingArea = new QWidget(scrolled);
    new QGridLayout(m_mappingArea);
    scrolledLayout->addWidget(m_mappingArea, 1);
    scrolledLayout->addWidget(buildSecondTablePart());
    scroll->setWidget(scrolled);
    upper->addWidget(sg_tablica);
    upper->addWidget(scroll);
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
    connect(titles, &QHeaderView::sectionResized, this, &Tfr_uvoz_tablice::fitTitleHeight);
    sg_rezultat->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sg_rezultat->verticalHeader()->setDefaultSectionSize(21);
    sg_rezultat->horizontalHeader()->setDefaultSectionSize(130);
    mm_problemi = new QPlainTextEdit(lower);
    mm_problemi->setObjectName(QStringLiteral("mm_problemi"));
    mm_problemi->setReadOnly(true);
    mm_problemi->setMaximumHeight(mm_problemi->fontMetrics().lineSpacing() * 3 + 12);
    mm_problemi->setTabChangesFocus(true);
    lowerLayout->addWidget(lb_stanje);
    lowerLayout->addWidget(sg_rezultat, 1);
    lowerLayout->addWidget(mm_problemi);
    splitter->addWidget(upper);
    splitter->addWidget(lower);
    // The rows to be imported matter most: eight of them stay in sight on a
    // 1366x768 screen even with problems listed below them.
    splitter->setSizes({230, 370});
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
    se_naslovi->setRange(0, 20);
    se_naslovi->setValue(1);
    cb_kljuc = new QComboBox(part);
    cb_kljuc->setObjectName(QStringLiteral("cb_kljuc"));
    cb_kljuc->setMinimumWidth(160);
    cb_kraj = new QComboBox(part);
    cb_kraj->setObjectName(QStringLiteral("cb_kraj"));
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
    connect(cb_list, &QComboBox::activated, this, [this](int index) { readSheet(m_sheets.sheets.value(index).index); });
    connect(se_naslovi, &QSpinBox::valueChanged, this, [this] {
        fillColumnChoices();
        prikaziRezultat();
    });
    connect(cb_kljuc, &QComboBox::currentIndexChanged, this, &Tfr_uvoz_tablice::prikaziRezultat);
    connect(cb_kraj, &QComboBox::currentIndexChanged, this, &Tfr_uvoz_tablice::prikaziRezultat);
    connect(cb_prazni, &QCheckBox::toggled, this, &Tfr_uvoz_tablice::prikaziRezultat);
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
    const QString folder = current.trimmed().isEmpty() ? QString() : QFileInfo(current.trimmed()).absolutePath();
    return askOpenPath(this, QStringLiteral("Odabir tablice"), folder, kTableFilter, QStringLiteral("dlg_tablica"));
}

void Tfr_uvoz_tablice::fitTitleHeight()
{
    auto *titles = static_cast<TitleHeader *>(sg_rezultat->horizontalHeader());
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
    m_bookKind = bookKind;
    m_company = company;
    m_path.clear();
    m_table = SheetTable();
    m_second = SheetTable();
    m_sheets = SheetList();
    m_appliedName.clear();
    m_choicesTable.clear();
    m_dateFormats.clear();
    m_lineDateFormats.clear();
    m_decimalMarks.clear();
    m_lineDecimalMarks.clear();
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
    m_parts.clear();
    auto *oldGrid = m_mappingArea->layout();
    while (QLayoutItem *item = oldGrid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    auto *grid = static_cast<QGridLayout *>(oldGrid);
    const BookKind *kind = ::bookKind(m_bookKind);
    const QStringList titles = bookTitles();
    m_filling = true;
    cb_kolona2->clear();
    cb_kolona2->addItem(QStringLiteral("(bez druge tablice)"), 0);
    int row = 0;
    if (kind) {
        const PanelDef &panel = panelFor(*kind);
        for (int column = 1; column < titles.size() && column <= int(panel.columns.size()); ++column) {
            const ColumnDef &definition = panel.columns[column - 1];
            auto *title = new QLabel(QStringLiteral("<b>%1.</b> %2").arg(column).arg(titles[column].toHtmlEscaped()), m_mappingArea);
            title->setWordWrap(true);
            grid->addWidget(title, row++, 0, 1, 5);
            if (definition.input == Input::Composite) {
                cb_kolona2->addItem(QStringLiteral("%1. %2").arg(column).arg(titles[column]), column);
                for (int part = 0; part < int(definition.subFields.size()); ++part) {
                    const Input input = definition.subFields[part].input;
                    addPartControls(grid, row++, column, part, input, QStringLiteral("   %1. dio (%2)").arg(part + 1).arg(inputName(input)));
                }
            } else {
                addPartControls(grid, row++, column, 0, definition.input, QStringLiteral("   ") + inputName(definition.input));
            }
        }
    }
    grid->setRowStretch(row, 1);
    m_filling = false;
    fillColumnChoices();
    keyboardOrder();
}

// The mapping's controls are made after the rest of the window; the keyboard
// reaches them where they stand, after the table's settings (the saved
// mapping's choice on their line, then the check box below it) and before
// the second table.
void Tfr_uvoz_tablice::keyboardOrder()
{
    setTabOrder(cb_kraj, cb_mapiranje);
    setTabOrder(cb_mapiranje, cb_prazni);
    QWidget *previous = cb_prazni;
    const auto next = [&](QWidget *widget) {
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
