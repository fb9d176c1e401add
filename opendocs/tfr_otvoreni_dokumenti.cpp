/*
 * Window that lists the open documents of one company and year, or all of them, then prints them
 * or exports them to .xlsx. otvori fills the company combo from the register. A search, started by
 * the button or by Enter, walks the book files, replaces the model's grid and records the company
 * and year it was made for. Print and export stay disabled until a search finds documents. They
 * use the recorded company and year rather than the controls, so titles and file names match the
 * table; printing hands its pages on through pagesReady.
 */
#include "tfr_otvoreni_dokumenti.h"

#include "bookexport.h"
#include "choicecontrols.h"
#include "combos.h"
#include "fieldtexts.h"
#include "looks.h"
#include "messages.h"
#include "opendocuments.h"
#include "opendocumentsreport.h"
#include "savedialog.h"
#include "textgridmodel.h"

#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>

namespace {

// Passed to the combo as its all-companies entry, and used as the company name in titles when the
// shown company key is empty.
const QString kAllCompanies = QStringLiteral("Sva društva");

} // namespace

Tfr_otvoreni_dokumenti::Tfr_otvoreni_dokumenti(const AppFolders &folders, QWidget *parent)
    : QWidget(parent, Qt::Window), m_folders(folders)
{
    setObjectName(QStringLiteral("fr_otvoreni_dokumenti"));
    setWindowTitle(QStringLiteral("Otvoreni dokumenti"));
    setFont(arialFont(9));
    buildControls();
    resize(1300, 600);
}

void Tfr_otvoreni_dokumenti::buildControls()
{
    cb_drustvo = new DropDownCombo;
    cb_drustvo->setObjectName(QStringLiteral("cb_drustvo"));
    // The list is rewidened through SetComboDropDownWidth each time it drops down.
    connect(cb_drustvo, &DropDownCombo::dropDown, cb_drustvo, [this] { SetComboDropDownWidth(cb_drustvo, -1); });
    se_godina = makeYearField(true);
    bt_prikazi = new QPushButton(QStringLiteral("Prikaži"));
    bt_prikazi->setObjectName(QStringLiteral("bt_prikazi"));
    bt_prikazi->setDefault(true);
    bt_ispis = new QPushButton(QStringLiteral("Ispis"));
    bt_ispis->setObjectName(QStringLiteral("bt_ispis"));
    bt_izvoz = new QPushButton(QStringLiteral("Izvoz u Excel"));
    bt_izvoz->setObjectName(QStringLiteral("bt_izvoz"));
    // Stay off until bt_prikaziClick finds at least one document.
    for (QPushButton *button : {bt_ispis, bt_izvoz})
        button->setEnabled(false);
    connect(bt_prikazi, &QPushButton::clicked, this, &Tfr_otvoreni_dokumenti::bt_prikaziClick);
    connect(bt_ispis, &QPushButton::clicked, this, &Tfr_otvoreni_dokumenti::bt_ispisClick);
    connect(bt_izvoz, &QPushButton::clicked, this, &Tfr_otvoreni_dokumenti::bt_izvozClick);

    m_table = new TextGridModel(80, this);
    // Before the first search the model holds the table built from no documents and no companies.
    m_table->edit([](TextGrid &grid) { grid = openDocumentsTable({}, {}); });
    tv_dokumenti = new QTableView;
    tv_dokumenti->setObjectName(QStringLiteral("tv_dokumenti"));
    tv_dokumenti->setModel(m_table);
    tv_dokumenti->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tv_dokumenti->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Both headers are hidden because the column titles are row 0 of the grid itself.
    tv_dokumenti->verticalHeader()->hide();
    tv_dokumenti->horizontalHeader()->hide();
    tv_dokumenti->setWordWrap(false);

    lb_stanje = new QLabel;
    lb_stanje->setObjectName(QStringLiteral("lb_stanje"));
    lb_stanje->setWordWrap(true);

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Društvo:")), 0, 0);
    grid->addWidget(cb_drustvo, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Godina:")), 0, 2);
    grid->addWidget(se_godina, 0, 3);
    grid->addWidget(bt_prikazi, 0, 4);
    grid->addWidget(bt_ispis, 0, 6);
    grid->addWidget(bt_izvoz, 0, 7);
    grid->addWidget(tv_dokumenti, 1, 0, 1, 8);
    grid->addWidget(lb_stanje, 2, 0, 1, 8);
    grid->setColumnStretch(1, 2);
    // Column 5 holds no widget; stretching it most pushes the print and export buttons to the
    // right edge.
    grid->setColumnStretch(5, 3);
    grid->setRowStretch(1, 1);
}

// Enter shows the documents of the company and year chosen.
void Tfr_otvoreni_dokumenti::keyPressEvent(QKeyEvent *event)
{
    // Return and keypad Enter are taken here and not passed on; every other key goes to QWidget.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        bt_prikaziClick();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Tfr_otvoreni_dokumenti::otvori()
{
    // Reread on each opening, so a company saved since the last one appears in the combo.
    m_companies = savedCompanies(m_folders.registerPath());
    fillCompanyCombo(cb_drustvo, m_companies, kAllCompanies);
    show();
    raise();
    activateWindow();
}

QDate Tfr_otvoreni_dokumenti::asOf() const
{
    // An unset date means today, read anew on each call.
    return m_asOf.isValid() ? m_asOf : QDate::currentDate();
}

QString Tfr_otvoreni_dokumenti::chosenCompanyName() const
{
    // An empty key means all companies; otherwise the name is looked up by key in m_companies.
    return m_shownCompany.isEmpty() ? kAllCompanies : companyName(m_companies, m_shownCompany);
}

void Tfr_otvoreni_dokumenti::bt_prikaziClick()
{
    const QDate day = asOf();
    // Stored rather than read again later, so print, export and file names describe this search
    // even if the controls change afterwards.
    m_shownCompany = cb_drustvo->currentData().toString();
    m_shownYear = chosenYear(se_godina);
    WalkResult walk;
    // Files that cannot be read are collected in walk and listed in the status line instead of
    // stopping the search.
    const QList<OpenDocument> open = findOpenDocuments(
        findBookFiles(m_folders.dataFolder(), {.company = m_shownCompany, .year = m_shownYear}), day, walk);
    const TextGrid table = openDocumentsTable(open, m_companies);
    m_table->edit([&table](TextGrid &grid) { grid = table; });
    tv_dokumenti->resizeColumnsToContents();
    // Each column is capped at 260 pixels after sizing to contents: a column measured at 400
    // becomes 260, while one at 120 stays 120.
    for (int column = 0; column < m_table->columnCount(); ++column)
        tv_dokumenti->setColumnWidth(column, std::min(tv_dokumenti->columnWidth(column), 260));
    // Documents whose payments could not be compared with the amount; the message names another
    // currency or a missing amount.
    const auto notComparable = std::count_if(open.begin(), open.end(), [](const OpenDocument &d) { return !d.comparable; });
    QString text = QStringLiteral("Stanje na dan %1: otvorenih dokumenata %2, od toga se %3 ne može usporediti "
                                  "(plaćanja u drugoj valuti ili bez iznosa).")
                       .arg(dateText(day))
                       .arg(open.size())
                       .arg(notComparable);
    if (!walk.unreadable.isEmpty())
        text += QStringLiteral("\nNije moguće pročitati: ") + walk.unreadable.join(QStringLiteral("; "));
    lb_stanje->setText(text);
    bt_ispis->setEnabled(!open.isEmpty());
    bt_izvoz->setEnabled(!open.isEmpty());
}

QString Tfr_otvoreni_dokumenti::fileName(const QString &suffix) const
{
    // With company key K and year Y this gives "otvoreni_dokumenti_K_Y" plus the suffix. With all
    // companies and every year it is just "otvoreni_dokumenti" plus the suffix.
    QString name = QStringLiteral("otvoreni_dokumenti");
    if (!m_shownCompany.isEmpty())
        name += QLatin1Char('_') + m_shownCompany;
    if (m_shownYear != 0)
        name += QLatin1Char('_') + QString::number(m_shownYear);
    return name + suffix;
}

void Tfr_otvoreni_dokumenti::bt_ispisClick()
{
    ReportPageSetup page;
    QString error;
    const OpenDocumentsTitle title{chosenCompanyName(), m_shownYear, asOf()};
    QProgressDialog progress(QStringLiteral("Priprema stranica za ispis..."), QStringLiteral("Odustani"), 0,
                             m_table->rowCount(), this);
    progress.setWindowTitle(QStringLiteral("Ispis"));
    progress.setWindowModality(Qt::ApplicationModal);
    // In milliseconds: the dialog appears only if the work lasts longer than that.
    progress.setMinimumDuration(300);
    const std::optional<QList<ReportPage>> pages = openDocumentsPages(
        m_folders.reportFolder() + QLatin1Char('/') + kOpenDocumentsLayout, m_table->grid(), title, page, error,
        [&progress](int done) {
            if (done % 200 == 0) {
                progress.setValue(done);
                QCoreApplication::processEvents();
            }
            return !progress.wasCanceled();
        });
    progress.close();
    // No pages with an empty error means the user cancelled, so nothing is shown.
    if (!pages) {
        if (!error.isEmpty())
            showError(this, error);
        return;
    }
    // The preview's owner receives the setup, the pages and the suggested PDF name.
    Q_EMIT pagesReady(page, *pages, fileName(QStringLiteral(".pdf")));
}

void Tfr_otvoreni_dokumenti::bt_izvozClick()
{
    const QString path = askSavePath(this, QStringLiteral("Izvoz otvorenih dokumenata"),
                                     QStringLiteral("Excel tablica (*.xlsx)"), QStringLiteral("xlsx"),
                                     fileName(QStringLiteral(".xlsx")));
    // An empty path means the save dialog was cancelled.
    if (path.isEmpty())
        return;
    const SheetColumns columns{.masks = {kOpenDocumentDates, kOpenDocumentAmounts}, .wholeNumbers = kOpenDocumentNumbers};
    ExportHeading heading;
    heading.company.name = chosenCompanyName();
    // The same heading line as the printed report, for the same company, year and day.
    heading.title = openDocumentsTitleLine({chosenCompanyName(), m_shownYear, asOf()});
    QString error;
    if (exportTable(m_table->grid(), columns, QStringLiteral("Otvoreni dokumenti"), heading, path, error))
        showMessage(this, QStringLiteral("Otvoreni dokumenti su izvezeni u ") + QDir::toNativeSeparators(path));
    else
        showError(this, error);
}
