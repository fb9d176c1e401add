// The entry window's controls: where they stand, how they look, their hints.
#include "tfr_nk_00.h"

#include "catalogue.h"
#include "combos.h"
#include "commandgroup.h"
#include "fieldpanels.h"
#include "looks.h"
#include "panelbuilder.h"
#include "runningnumberedit.h"
#include "sortedlists.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// This is only the bar's starting height: buildPrintControls later raises it to the bar's size
// hint when the range controls added there need more room.
constexpr int kStatusBarHeight = 19;

// The label is only placed, not sized. The labels made in buildPrintControls pass 0, 0, because
// the layout they are added to sets their position.
QLabel *addLabel(QWidget *panel, const QString &name, const QString &text, int left, int top)
{
    auto *label = new QLabel(text, panel);
    label->setObjectName(name);
    label->move(left, top);
    return label;
}

// Each combo shows the placeholder "Odabrati..." until it has a current item, and visibleItems
// caps the rows of its drop-down list. Its background colour comes from kComboBackground, set
// through a style sheet. Because that style sheet also sets the bold font, widenToItems has to
// polish the combo before measuring it.
DropDownCombo *addCombo(QWidget *panel, const QString &name, QRect geometry, int visibleItems, const QString &hint)
{
    auto *combo = new DropDownCombo(panel);
    combo->setObjectName(name);
    combo->setGeometry(geometry);
    combo->setMaxVisibleItems(visibleItems);
    combo->setPlaceholderText(QStringLiteral("Odabrati..."));
    combo->setToolTip(hint);
    combo->setCursor(Qt::PointingHandCursor);
    combo->setStyleSheet(QStringLiteral("QComboBox { background-color: %1; color: blue; font-weight: bold; }")
                             .arg(toColor(kComboBackground).name()));
    return combo;
}

// The combo boxes' bold font needs more than the window's widths for the
// longest print options.
void widenToItems(QComboBox *combo)
{
    combo->ensurePolished(); // the style sheet's font, which the width depends on
    // The combo is only ever widened, never narrowed. For example, cb_ispis starts at 120 and
    // becomes fixed at 130 if its hint asks for 130, while a combo already wider than its hint
    // keeps its width. The width is also fixed, so later layouts cannot shrink it back.
    if (combo->width() < combo->sizeHint().width())
        combo->setFixedWidth(combo->sizeHint().width());
}

// These buttons get an explicit geometry on their panel. The command bar's buttons call
// makeShapedButton themselves and are sized by their layout instead.
QPushButton *addShapedButton(QWidget *panel, const QString &name, const QString &caption, QRect geometry,
                             const QString &hint)
{
    auto *button = new QPushButton(caption, panel);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->setToolTip(hint);
    makeShapedButton(button);
    return button;
}

// These are the starting items of cb_valute, which sorts them before adding them. cb_valuteChange
// copies only the first three characters of an item into ed_valuta. A code typed there that no
// item contains is added to the remembered list by ed_valutaExit.
const QStringList kShippedCurrencies{
    QStringLiteral("AUD (036)"), QStringLiteral("CAD (124)"), QStringLiteral("CHF (756)"), QStringLiteral("CZK (203)"),
    QStringLiteral("DKK (208)"), QStringLiteral("EUR (978)"), QStringLiteral("GBP (826)"), QStringLiteral("HRK (191)"),
    QStringLiteral("HUF (348)"), QStringLiteral("JPY (392)"), QStringLiteral("NOK (578)"), QStringLiteral("PLN (985)"),
    QStringLiteral("SEK (752)"), QStringLiteral("USD (840)")};

// Builds the multi-line tooltips by putting one list entry on each line.
QString hintLines(const QStringList &lines)
{
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// The order of the build steps matters. The status bar must exist before buildPrintControls, which
// puts the range controls into it. m_panelArea must exist before buildFieldPanels fills it.
// setKeyboardOrder runs last because it uses controls from every part.
void Tfr_nk_00::buildControls()
{
    setFont(arialFont(8));
    // The white Window colour is painted only because auto-fill is switched on below.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    // content has no parent until the scroll area takes it with setWidget at the end of this
    // method.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("content"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *pn_drustva = new QWidget;
    pn_drustva->setObjectName(QStringLiteral("pn_drustva"));
    // The two rows of the panel end at 49 (a top of 28 plus a height of 21), so 54 leaves a small
    // margin below them.
    pn_drustva->setFixedHeight(54);
    buildSelectionPanel(pn_drustva);
    column->addWidget(pn_drustva);

    buildStatusBar();
    // The status bar sits directly under the selection panel, above the field panels, not at the
    // bottom of the window.
    column->addWidget(sb_nk);
    buildPrintControls(pn_drustva);

    m_panelArea = new QVBoxLayout;
    m_panelArea->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_panelArea);
    // One panel is added for each definition in fieldPanels(), and every panel starts hidden.
    buildFieldPanels();

    buildCommandBar();
    column->addWidget(pn_gumbi);
    // When the scroll area is taller than its rows, this stretch keeps them packed at the top.
    column->addStretch(1);

    // findChildren searches recursively, so combos and spin boxes inside the field panels and the
    // status bar are included. That only works because every part has been built and parented to
    // content by this point.
    for (QWidget *control : content->findChildren<QWidget *>())
        if (qobject_cast<QComboBox *>(control) || qobject_cast<QAbstractSpinBox *>(control))
            KeepWheelForScrolling(control);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("scroll"));
    scroll->setWidget(content);
    // A resizable scrolled widget follows the viewport's size. The horizontal bar appears only
    // when the viewport is narrower than the content's minimum width.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The scrolled form is no stop of its own between the last command and the first control.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->verticalScrollBar()->setFixedWidth(20);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    setKeyboardOrder();
}

// The positions are absolute pixels on the fixed-height panel. The top row holds the "Društva"
// button, the print options, the currency controls and the two buttons on the right, and the
// second row holds the company, year and book.
void Tfr_nk_00::buildSelectionPanel(QWidget *panel)
{
    addLabel(panel, QStringLiteral("Label59"), QStringLiteral("Dodaj"), 4, 7);
    btDrustva = addShapedButton(panel, QStringLiteral("btDrustva"), QStringLiteral("Društva"), {49, 2, 182, 25},
                                QStringLiteral("Otvara tablicu s popisom društava za koje se rade nadzorne knjige"));
    addLabel(panel, QStringLiteral("Label1"), QStringLiteral("Društvo"), 4, 32);
    cb_drustva = addCombo(panel, QStringLiteral("cb_drustva"), {49, 28, 182, 21}, 20,
                          QStringLiteral("Popis društava za koja se žele voditi nadzorne knjige"));

    QLabel *yearLabel = addLabel(panel, QStringLiteral("Label2"), QStringLiteral("God."), 236, 32);
    yearLabel->setAlignment(Qt::AlignRight);
    se_godina = new QSpinBox(panel);
    se_godina->setObjectName(QStringLiteral("se_godina"));
    se_godina->setGeometry(263, 28, 52, 21);
    // Keyboard tracking is off, so typing "2024" reports a single change when it is confirmed,
    // rather than the passing values 2, 20 and 202, which lie outside the 2000–2100 range.
    se_godina->setRange(2000, 2100);
    se_godina->setKeyboardTracking(false);
    se_godina->setToolTip(QStringLiteral("Godina za koju se radi nadzorna knjiga\n") + QString(27, QLatin1Char('-')));

    addLabel(panel, QStringLiteral("Label3"), QStringLiteral("NK"), 320, 32);
    cb_nk = addCombo(panel, QStringLiteral("cb_nk"), {337, 28, 335, 21}, 22, QStringLiteral("Popis nadzornih knjiga"));

    bt_arhiva = addShapedButton(panel, QStringLiteral("bt_arhiva"), QStringLiteral("Arhiva"), {463, 2, 59, 25},
                                QStringLiteral("Otvara prozor s arhiviranim dokumentima"));
    // Unlike the other buttons on this panel, this one is a plain QPushButton and is not passed to
    // makeShapedButton.
    bt_karbunica = new QPushButton(QStringLiteral("UVOZ"), panel);
    bt_karbunica->setObjectName(QStringLiteral("bt_karbunica"));
    bt_karbunica->setGeometry(675, 3, 49, 22);
    bt_karbunica->setToolTip(QStringLiteral("Uvoz podataka za firmu Karbunica Bravin d.o.o."));

    // The currency controls fill the top row between bt_arhiva, which ends at 522, and
    // bt_karbunica, which starts at 675.
    buildCurrencyControls(panel);
}

void Tfr_nk_00::buildCurrencyControls(QWidget *panel)
{
    cb_valute = addCombo(panel, QStringLiteral("cb_valute"), {530, 3, 96, 21}, 20,
                         hintLines({QStringLiteral("1. Odabrati valutu"),
                                    QStringLiteral("2. Promijeniti valutnu oznaku polja (kliknuti na sivi okrugli gumb)")}));
    // This replaces the generic "Odabrati..." placeholder that addCombo sets.
    cb_valute->setPlaceholderText(QStringLiteral("Valute"));
    cb_valute->addItems(sortedList(kShippedCurrencies));

    // The edit starts out showing whatever m_currencyCode holds when the controls are built.
    ed_valuta = new QLineEdit(m_currencyCode, panel);
    ed_valuta->setObjectName(QStringLiteral("ed_valuta"));
    ed_valuta->setGeometry(630, 3, 42, 21);
    // Bold is set on the widget's font directly, because only the combos carry a style sheet.
    QFont bold = ed_valuta->font();
    bold.setBold(true);
    ed_valuta->setFont(bold);
    ed_valuta->setToolTip(hintLines(
        {QStringLiteral("1. Odabrati valutu ili upisati valutnu oznaku ako je nema u priloženoj listi"),
         QStringLiteral("2. Promijeniti valutnu oznaku polja (kliknuti na sivi okrugli gumb)")}));
}

void Tfr_nk_00::buildFieldPanels()
{
    // Both handlers find their target field from the clicked button's object name without its
    // first two characters, as BUbaci_u_memo and BDisplayFormat do.
    const PanelHandlers handlers{[this](QToolButton *button) { BUbaci_u_memo(button); },
                                 [this](QToolButton *button) { BDisplayFormat(button); }};
    for (const PanelDef &definition : fieldPanels()) {
        QWidget *panel = buildFieldPanel(definition, *m_navigator, handlers);
        panel->hide();
        m_panelArea->addWidget(panel);
    }
}

// Panel 0 (100 px) is the one setRunningNumberStatus writes the running number into, and panel 1
// is 200 px wide.
void Tfr_nk_00::buildStatusBar()
{
    sb_nk = new QStatusBar;
    sb_nk->setObjectName(QStringLiteral("sb_nk"));
    sb_nk->setFixedHeight(kStatusBarHeight);
    sb_nk->setSizeGripEnabled(false);
    sb_nk->setToolTip(hintLines({QStringLiteral("Redni broj u nadzornoj knjizi"), QString(32, QLatin1Char('-')),
                                 QStringLiteral("Vrijeme posljednjeg spremanja nadzorne knjige")}));
    const int widths[2] = {100, 200};
    for (int panel = 0; panel < 2; ++panel) {
        m_statusPanels[panel] = new QLabel;
        m_statusPanels[panel]->setObjectName(QStringLiteral("sb_nk_%1").arg(panel));
        m_statusPanels[panel]->setFixedWidth(widths[panel]);
        sb_nk->addWidget(m_statusPanels[panel]);
    }
}

// Each button gets a stretch of 1, a minimum width equal to its caption's size hint and a maximum
// of 145. Extra width is therefore shared between the buttons until each reaches 145, and the
// trailing stretch takes the rest. The whole group starts hidden.
void Tfr_nk_00::buildCommandBar()
{
    pn_gumbi = new QWidget;
    pn_gumbi->setObjectName(QStringLiteral("pn_gumbi"));
    pn_gumbi->setFixedHeight(64);
    auto *bar = new QHBoxLayout(pn_gumbi);
    bar->setContentsMargins(0, 0, 0, 0);
    bg_komande = new QWidget(pn_gumbi);
    bg_komande->setObjectName(QStringLiteral("bg_komande"));
    bar->addWidget(bg_komande, 1);
    bar->addStretch(0);
    auto *row = new QHBoxLayout(bg_komande);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *group = new CommandGroup(bg_komande);

    // Each caption marks its Alt letter.
    const struct {
        // This is a pointer to member, so the loop below can store each new button in the field
        // named by its row of the table.
        QPushButton *Tfr_nk_00::*member;
        const char *name;
        const char *caption;
        QStringList hint;
    } buttons[] = {
        {&Tfr_nk_00::bt_isprazni, "bt_isprazni", "&Isprazni", {QStringLiteral("Briše sadržaje polja u formi za unos")}},
        {&Tfr_nk_00::bt_dodaj, "bt_dodaj", "&Dodaj u novi red",
         {QStringLiteral("Dodaje novi red u odabranoj nadzornoj knjizi"), QStringLiteral("============"),
          QStringLiteral("Prebacuje podatke iz forme za unos u novi red nadzorne knjige"),
          QStringLiteral("============"), QStringLiteral("Automatski upisuje redni broj u nadzornoj knjizi")}},
        {&Tfr_nk_00::bt_promijeni, "bt_promijeni", "Pro&mijeni",
         {QStringLiteral("Ubacuje podatke iz forme za unos u odabrani red nadzorne knjige")}},
        {&Tfr_nk_00::bt_spremi, "bt_spremi", "&Spremi", {QStringLiteral("Sprema nadzornu knjigu")}},
        {&Tfr_nk_00::bt_ispis, "bt_ispis", "Is&pis", {QStringLiteral("Ispiši nadzornu knjigu")}},
        {&Tfr_nk_00::bt_izvoz, "bt_izvoz", "I&zvoz", {QStringLiteral("Izvoz nadzorne knjige u tablicu (.xlsx)")}},
        {&Tfr_nk_00::bt_uvoz_tablice, "bt_uvoz_tablice", "&Uvoz iz tablice",
         {QStringLiteral("Uvoz redaka iz tablice bilo kojeg klijenta (.xls, .xlsx, .csv) u otvorenu knjigu")}},
    };
    for (const auto &command : buttons) {
        auto *button = new QPushButton(QString::fromUtf8(command.caption));
        button->setObjectName(QString::fromLatin1(command.name));
        button->setToolTip(hintLines(command.hint));
        makeShapedButton(button, 12);
        // Six commands fit the window as created: narrower than 145 only
        // as far as their captions allow.
        button->setFixedHeight(64);
        button->setMinimumWidth(button->sizeHint().width());
        button->setMaximumWidth(145);
        group->addButton(button);
        row->addWidget(button, 1);
        // The member pointer in each row decides which field receives the button. bt_ispis is
        // connected in connectPrintControls and the editing commands are enabled in showBookAccess
        // through these fields, so a mismatched row would attach the wrong button to a command.
        this->*command.member = button;
    }
    bg_komande->hide();
}

// The orientation stands on the upper row; the range and its running
// numbers, for want of room there, at the right of the status bar.
void Tfr_nk_00::buildPrintControls(QWidget *panel)
{
    // The label stands on the top row at 7, level with the "Dodaj" label.
    Label57 = addLabel(panel, QStringLiteral("Label57"), QStringLiteral("Ispis"), 236, 7);
    Label57->setToolTip(hintLines({QStringLiteral("Odabrati opciju ispisa "), QStringLiteral("=========="),
                                   QStringLiteral("Opcija ispisa se odabire prije odabira nadzorne knjige")}));
    // Two visible rows match the two items. The current index (0 for portrait, 1 for landscape) is
    // passed to reportTemplateFor by PredlozakIspisa, so the order of the items carries meaning.
    cb_ispis = addCombo(panel, QStringLiteral("cb_ispis"), {262, 3, 120, 21}, 2,
                        hintLines({QStringLiteral("okomiti ispis - okomito usmjerenje ispisa (portrait)"),
                                   QStringLiteral("vodoravni ispis - vodoravno usmjerenje ispisa (landscape)")}));
    cb_ispis->addItems({QStringLiteral("okomiti ispis"), QStringLiteral("vodoravni ispis")});
    widenToItems(cb_ispis);

    // The range widget has no parent until addPermanentWidget puts it into the status bar.
    auto *range = new QWidget;
    range->setObjectName(QStringLiteral("pn_ispis_od_do"));
    auto *row = new QHBoxLayout(range);
    row->setContentsMargins(0, 0, 4, 0);
    row->setSpacing(4);
    // The empty geometry is left to the layout, which places and sizes the combo.
    cb_ispis_od = addCombo(range, QStringLiteral("cb_ispis_od"), {}, 3,
                           hintLines({QStringLiteral("Ispis odabranog zapisa - ispis samo jednog zapisa nadzorne knjige "
                                                     "(odabrani red tablice)"),
                                      QString(20, QLatin1Char('=')),
                                      QStringLiteral("Ispis od-do - od jednog rednog broja do drugog rednog broja")}));
    // printRange reads these by index: 0 prints the whole book, 1 prints the selected entry, and
    // any other index uses the "od"/"do" running numbers. Reordering the items changes what gets
    // printed.
    cb_ispis_od->addItems({QStringLiteral("ispis cijele knjige"), QStringLiteral("ispis odabranog zapisa"),
                           QStringLiteral("ispis od-do")});
    // 150 is the starting width, and widenToItems may raise it for the longest item in the bold
    // font.
    cb_ispis_od->setFixedWidth(150);
    widenToItems(cb_ispis_od);
    row->addWidget(cb_ispis_od);
    const struct {
        QLabel *Tfr_nk_00::*label;
        RunningNumberEdit *Tfr_nk_00::*edit;
        const char *labelName;
        const char *caption;
        const char *editName;
        const char *hint;
    } numbers[] = {
        {.label = &Tfr_nk_00::Label60, .edit = &Tfr_nk_00::ce_ispis_od, .labelName = "Label60", .caption = "od",
         .editName = "ce_ispis_od", .hint = "od - redni broj iz prve kolone nadzorne knjige"},
        {.label = &Tfr_nk_00::Label61, .edit = &Tfr_nk_00::ce_ispis_do, .labelName = "Label61", .caption = "do",
         .editName = "ce_ispis_do", .hint = "do - redni broj iz prve kolone nadzorne knjige"},
    };
    for (const auto &number : numbers) {
        QLabel *label = addLabel(range, QString::fromLatin1(number.labelName), QString::fromLatin1(number.caption), 0, 0);
        auto *edit = new RunningNumberEdit(range);
        edit->setObjectName(QString::fromLatin1(number.editName));
        edit->setToolTip(QString::fromUtf8(number.hint));
        // Both running-number edits keep 56 px, whatever their bounds.
        edit->setFixedWidth(56);
        row->addWidget(label);
        row->addWidget(edit);
        this->*number.label = label;
        this->*number.edit = edit;
    }
    // A permanent widget stands at the right of the bar, after the two text panels.
    sb_nk->addPermanentWidget(range);
    // A combo box in the window's font needs more than the bar's 19 pixels.
    sb_nk->setFixedHeight(std::max(kStatusBarHeight, sb_nk->sizeHint().height()));
}
