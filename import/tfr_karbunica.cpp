/*
 * Imports one client's two workbooks, one of documents and one of payments, into the open book.
 * otvoriExcel loads the tables for a book kind before the window is shown. Each show then checks
 * their shape through ProvjeriTablice, unless loading already failed, and that check sets the
 * light that Button1Click requires to be green. The button picks the import by book kind;
 * importDocuments builds every row, asks for any undecided decimal marks, builds again, and only
 * then appends. The folder is read from the settings file at construction and written back
 * whenever the dialog closes through done.
 */
#include "tfr_karbunica.h"

#include "bookhistory.h"
#include "columnquestions.h"
#include "importappend.h"

#include "importsettings.h"
#include "looks.h"
#include "messages.h"
#include "sheettablemodel.h"
#include "textgridmodel.h"

#include <QDateEdit>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The settings section and key under which the import folder is kept in the file at
// m_settingsPath.
const QString kSection = QStringLiteral("Postavke");
const QString kFolderKey = QStringLiteral("Mapa");

} // namespace

// The controls must exist before FormCreate writes the saved folder into ed_kbn_mapa. The folder
// edit's editingFinished tidies the typed path, and Button1 starts the import.
Tfr_karbunica::Tfr_karbunica(TextGridModel *book, BookHistory *history, const AppFolders &folders, QWidget *parent)
    : QDialog(parent), m_book(book), m_history(history), m_settingsPath(folders.importSettingsPath())
{
    setObjectName(QStringLiteral("fr_karbunica"));
    setWindowTitle(QStringLiteral("Karbunica Bravin d.o.o."));
    buildControls();
    resize(669, 454);
    FormCreate();
    connect(ed_kbn_mapa, &QLineEdit::editingFinished, this, &Tfr_karbunica::ed_kbn_mapaExit);
    connect(Button1, &QPushButton::clicked, this, &Tfr_karbunica::Button1Click);
}

void Tfr_karbunica::buildControls()
{
    auto *layout = new QVBoxLayout(this);

    Label1 = new QLabel(QStringLiteral("Mapa uvoznih dokumenata"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ed_kbn_mapa = new QLineEdit(this);
    ed_kbn_mapa->setObjectName(QStringLiteral("ed_kbn_mapa"));
    ed_kbn_mapa->setFont(arialFont(11));
    ed_kbn_mapa->setToolTip(QStringLiteral("Naziv mape s dokumentima za uvoz, npr. C:\\Karbunica\\Uvoz\n"
                                           "upisati bez navodnika i bez kose crte na kraju"));
    Label1->setBuddy(ed_kbn_mapa);
    layout->addWidget(Label1);
    layout->addWidget(ed_kbn_mapa);

    // The entry date row starts hidden; ProvjeriTablice shows it only for book kind 1, after the
    // tables pass.
    auto *dateRow = new QHBoxLayout;
    lb_dt_unosa = new QLabel(QStringLiteral("Datum unosa:"), this);
    lb_dt_unosa->setObjectName(QStringLiteral("lb_dt_unosa"));
    dt_unos = new QDateEdit(this);
    dt_unos->setObjectName(QStringLiteral("dt_unos"));
    dt_unos->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    dt_unos->setCalendarPopup(true);
    dateRow->addWidget(lb_dt_unosa);
    dateRow->addWidget(dt_unos);
    dateRow->addStretch();
    layout->addLayout(dateRow);
    lb_dt_unosa->hide();
    dt_unos->hide();

    // Each table part has its own model. The suffix "" or "2" names the count labels lb_br_redova
    // and lb_br_redova2.
    m_documentsModel = new SheetTableModel(this);
    m_paymentsModel = new SheetTableModel(this);
    layout->addWidget(buildTablePart(lb_excel_1, lb_br_redova, lb_br_kolona, sg_kbn_1, m_documentsModel, QStringLiteral("")), 1);
    layout->addWidget(buildTablePart(lb_excel_2, lb_br_redova2, lb_br_kolona2, sg_kbn_2, m_paymentsModel, QStringLiteral("2")), 1);
    lb_excel_1->setObjectName(QStringLiteral("lb_excel_1"));
    lb_excel_2->setObjectName(QStringLiteral("lb_excel_2"));
    sg_kbn_1->setObjectName(QStringLiteral("sg_kbn_1"));
    sg_kbn_2->setObjectName(QStringLiteral("sg_kbn_2"));

    auto *bottom = new QHBoxLayout;
    sb_excel_1 = new QLabel(this);
    sb_excel_1->setObjectName(QStringLiteral("sb_excel_1"));
    sb_excel_1->setFixedSize(20, 20);
    sb_excel_1->setToolTip(QStringLiteral("Zeleno - tablica je OK\nCrveno - provjeriti tablicu, nije prošla kontrolni test"));
    Button1 = new QPushButton(QStringLiteral("Pokreni"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    bottom->addWidget(sb_excel_1);
    bottom->addStretch();
    bottom->addWidget(Button1);
    layout->addLayout(bottom);
    // The light starts red, so Button1Click does nothing until ProvjeriTablice passes.
    setLight(false);
}

// Builds one titled grid with its row and column counts. The reference parameters receive the
// created widgets, so the caller's member pointers point to them.
QWidget *Tfr_karbunica::buildTablePart(QLabel *&title, QLabel *&rows, QLabel *&columns, QTableView *&grid,
                                       SheetTableModel *model, const QString &suffix)
{
    auto *part = new QWidget(this);
    auto *layout = new QVBoxLayout(part);
    layout->setContentsMargins(0, 0, 0, 0);
    title = new QLabel(part);
    title->setAutoFillBackground(true);
    title->setStyleSheet(QStringLiteral("QLabel { background: navy; color: white; font-weight: bold; padding: 2px; }"));
    auto *counts = new QHBoxLayout;
    rows = new QLabel(QStringLiteral("Broj redova: "), part);
    rows->setObjectName(QStringLiteral("lb_br_redova") + suffix);
    columns = new QLabel(QStringLiteral("Broj kolona: "), part);
    columns->setObjectName(QStringLiteral("lb_br_kolona") + suffix);
    counts->addWidget(rows);
    counts->addWidget(columns);
    counts->addStretch();
    grid = new QTableView(part);
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(21);
    layout->addWidget(title);
    layout->addLayout(counts);
    layout->addWidget(grid, 1);
    return part;
}

void Tfr_karbunica::FormCreate()
{
    // Without a settings file the folder edit stays empty.
    if (QFile::exists(m_settingsPath))
        ed_kbn_mapa->setText(ProcitajPostavku(m_settingsPath, kSection, kFolderKey, QString()));
}

void Tfr_karbunica::FormClose()
{
    SpremiPostavku(m_settingsPath, kSection, kFolderKey, ed_kbn_mapa->text());
}

// Accept and reject both end here, so the folder is saved on every close.
void Tfr_karbunica::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void Tfr_karbunica::showEvent(QShowEvent *event)
{
    // Runs on every show, so the tables are checked again and the entry date is reset to today
    // each time the window opens.
    QDialog::showEvent(event);
    FormActivate();
}

void Tfr_karbunica::FormActivate()
{
    // The loading has already said which workbook it could not read.
    if (m_tablesUnreadable) {
        // After a failed load the tables are empty, so the counts show zeros and the light turns
        // red without a second message.
        showCounts();
        lb_excel_1->clear();
        lb_excel_2->clear();
        setLight(false);
    } else if (!ProvjeriTablice()) {
        showMessage(this, QStringLiteral("Tablice nisu u skladu s propisom!"));
    }
    dt_unos->setDate(QDate::currentDate());
}

void Tfr_karbunica::ed_kbn_mapaExit()
{
    // tidiedFolder normalises the typed path once editing ends.
    ed_kbn_mapa->setText(tidiedFolder(ed_kbn_mapa->text()));
}

QString Tfr_karbunica::folder() const
{
    return ed_kbn_mapa->text();
}

bool Tfr_karbunica::PostojeTablice() const
{
    const ImportKind *kind = importKind(m_bookKind);
    // True only when the kind is known and both the document workbook and the payment workbook are
    // found in the folder.
    return kind && !workbookPath(folder(), QString::fromLatin1(kind->documentFile)).isEmpty()
           && !workbookPath(folder(), QString::fromLatin1(kind->paymentFile)).isEmpty();
}

void Tfr_karbunica::otvoriExcel(int bookKind)
{
    m_bookKind = bookKind;
    // The flag is cleared before each load. An unknown bookKind loads nothing and leaves the flag
    // false, so FormActivate reaches ProvjeriTablice, which turns the light red.
    m_tablesUnreadable = false;
    ClientTables loaded;
    QString error;
    if (const ImportKind *kind = importKind(bookKind)) {
        if (!PostojeTablice()) {
            showMessage(this, missingTablesMessage(*kind, folder()));
            m_tablesUnreadable = true;
        } else if (!loadClientTables(*kind, folder(), loaded, error)) {
            showError(this, error);
            m_tablesUnreadable = true;
        }
    }
    // The last folder's tables never reach another book, nor its answers.
    m_tables = loaded;
    // Decimal marks chosen for earlier tables are dropped together with those tables.
    m_marks = ChosenMarks();
    m_documentsModel->setTable(m_tables.documents);
    m_paymentsModel->setTable(m_tables.payments);
}

void Tfr_karbunica::setLight(bool green)
{
    // m_green is what Button1Click checks; the colour only shows it.
    m_green = green;
    sb_excel_1->setStyleSheet(QStringLiteral("QLabel { background: %1; border: 1px solid gray; border-radius: 10px; }")
                                  .arg(green ? QStringLiteral("#20c020") : QStringLiteral("#e02020")));
}

void Tfr_karbunica::showCounts()
{
    lb_br_redova->setText(QStringLiteral("Broj redova: %1").arg(m_tables.documents.rowCount()));
    lb_br_kolona->setText(QStringLiteral("Broj kolona: %1").arg(m_tables.documents.columnCount()));
    lb_br_redova2->setText(QStringLiteral("Broj redova: %1").arg(m_tables.payments.rowCount()));
    lb_br_kolona2->setText(QStringLiteral("Broj kolona: %1").arg(m_tables.payments.columnCount()));
}

bool Tfr_karbunica::ProvjeriTablice()
{
    showCounts();
    lb_excel_1->clear();
    lb_excel_2->clear();
    // The light is set green first and each failing check turns it red, so it stays green only
    // when the kind is known and the tables have the expected shape.
    setLight(true);
    const ImportKind *kind = importKind(m_bookKind);
    if (!kind) {
        setLight(false);
        return false;
    }
    if (!hasExpectedShape(*kind, m_tables)) {
        showMessage(this, shapeMessage(*kind, folder(), m_tables));
        setLight(false);
        return false;
    }
    // The date is hidden first and shown again only for kind 1, so switching kinds never leaves it
    // visible.
    lb_dt_unosa->hide();
    dt_unos->hide();
    lb_excel_1->setText(m_tables.documentFile);
    lb_excel_2->setText(m_tables.paymentFile);
    const bool goodsExport = m_bookKind == 1;
    lb_dt_unosa->setVisible(goodsExport);
    dt_unos->setVisible(goodsExport);
    return true;
}

void Tfr_karbunica::Button1Click()
{
    // A red light means the tables did not pass their check, and the click does nothing.
    if (!m_green)
        return;
    // Kinds other than 0, 1 and 2 import nothing.
    switch (m_bookKind) {
    case 0:
        UvozRobaUvoz();
        break;
    case 1:
        UvozRobaIzvoz();
        break;
    case 2:
        UvozUslugeUvoz();
        break;
    }
}

void Tfr_karbunica::UvozRobaUvoz()
{
    importDocuments(*importKind(0));
}

void Tfr_karbunica::UvozRobaIzvoz()
{
    importDocuments(*importKind(1));
}

void Tfr_karbunica::UvozUslugeUvoz()
{
    importDocuments(*importKind(2));
}

// Every row is built and checked before the book changes, so that an amount
// that is not a number leaves the book as it was.
void Tfr_karbunica::importDocuments(const ImportKind &kind)
{
    QString error;
    std::optional<MappedRows> built = buildImportedRows(kind, m_tables, dt_unos->date(), m_marks, m_book->columnCount(), error);
    // A result with no rows and no error is taken to mean that decimal marks must be asked. Each
    // round asks them into m_marks and builds again, until rows come back, an error appears, or
    // the user cancels.
    while (!built && error.isEmpty()) {
        if (!askDecimalMarks(kind))
            return;
        built = buildImportedRows(kind, m_tables, dt_unos->date(), m_marks, m_book->columnCount(), error);
    }
    if (!built) {
        showMessage(this, error);
        return;
    }
    // appendAskingFirst returns how many rows were appended. Zero means the book did not change,
    // so neither the signal nor the count message follows.
    const qsizetype appended = appendAskingFirst(this, *m_book, *m_history, QStringLiteral("Uvoz"), *built);
    if (appended == 0)
        return;
    Q_EMIT rowsImported();
    showMessage(this, QStringLiteral("Broj uvezenih redova: %1").arg(appended));
}

// One question for each amount column whose texts do not tell their decimal
// mark; false, with nothing imported, when the user cancels.
bool Tfr_karbunica::askDecimalMarks(const ImportKind &kind)
{
    const auto ask = [this](const QList<int> &columns, const SheetTable &table, const QString &name, int headingRows,
                            QMap<int, QString> &marks) {
        for (const int column : columns) {
            const std::optional<QString> mark = askDecimalMark(this, table, name, column, headingRows);
            if (!mark)
                return false;
            marks.insert(column, *mark);
        }
        return true;
    };
    // The payment columns are asked only after every document column has been answered, and they
    // use the payment table's own heading rows.
    return ask(m_marks.documentsToAsk, m_tables.documents, m_tables.documentFile, kind.mapping.headingRows, m_marks.documents)
           && ask(m_marks.paymentsToAsk, m_tables.payments, m_tables.paymentFile, kind.mapping.lines->headingRows,
                  m_marks.payments);
}
