/*
 * A window where the user picks a company and a year and saves all that company's books for the
 * year into one PDF. bt_ispisClick, reached from the button or by Enter, asks for a path and lays
 * the books out under a cancellable progress window counted in books. It then writes the PDF
 * through writePdfWithProgress and reports the page count. otvori refills the company list from
 * the register and then shows the window.
 */
#include "tfr_ispis_godine.h"

#include "bookwalk.h"
#include "catalogue.h"
#include "choicecontrols.h"
#include "combos.h"
#include "looks.h"
#include "messages.h"
#include "reportpreview.h"
#include "savedialog.h"
#include "yearprint.h"

#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>

Tfr_ispis_godine::Tfr_ispis_godine(const AppFolders &folders, QWidget *parent)
    : QWidget(parent, Qt::Window), m_folders(folders)
{
    setObjectName(QStringLiteral("fr_ispis_godine"));
    setWindowTitle(QStringLiteral("Ispis godine"));
    setFont(arialFont(9));
    cb_drustvo = new DropDownCombo;
    cb_drustvo->setObjectName(QStringLiteral("cb_drustvo"));
    cb_drustvo->setMinimumContentsLength(40);
    connect(cb_drustvo, &DropDownCombo::dropDown, cb_drustvo, [this] { SetComboDropDownWidth(cb_drustvo, -1); });
    se_godina = makeYearField(false);
    bt_ispis = new QPushButton(QStringLiteral("Spremi PDF..."));
    bt_ispis->setObjectName(QStringLiteral("bt_ispis"));
    bt_ispis->setDefault(true);
    bt_ispis->setToolTip(QStringLiteral("Sve knjige društva za godinu u jednoj PDF datoteci: sadržaj, zatim svaka "
                                        "knjiga sa zapisima kao vodoravni ispis"));
    connect(bt_ispis, &QPushButton::clicked, this, &Tfr_ispis_godine::bt_ispisClick);

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Društvo:")), 0, 0);
    grid->addWidget(cb_drustvo, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Godina:")), 0, 2);
    grid->addWidget(se_godina, 0, 3);
    grid->addWidget(bt_ispis, 0, 4);
    grid->setColumnStretch(1, 1);
}

// Enter writes the year, as the button does.
void Tfr_ispis_godine::keyPressEvent(QKeyEvent *event)
{
    // Both the main Return key and the keypad Enter count.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        bt_ispisClick();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Tfr_ispis_godine::otvori()
{
    // Refilled at every opening, so companies saved since the last opening appear.
    fillCompanyCombo(cb_drustvo, savedCompanies(m_folders.registerPath()));
    show();
    raise();
    activateWindow();
}

void Tfr_ispis_godine::bt_ispisClick()
{
    // The company comes from the item's data, not its shown text; an empty value is treated as no
    // company chosen.
    const QString company = cb_drustvo->currentData().toString();
    if (company.isEmpty()) {
        showMessage(this, QStringLiteral("Nije odabrano drustvo. Provjerite."));
        return;
    }
    const int year = se_godina->value();
    // The offered name joins company and year, so company ABC gives
    // ABC_<year>_nadzorne_knjige.pdf.
    const QString path = askSavePath(this, QStringLiteral("Ispis godine u PDF"), QStringLiteral("PDF (*.pdf)"),
                                     QStringLiteral("pdf"),
                                     QStringLiteral("%1_%2_nadzorne_knjige.pdf").arg(company).arg(year));
    if (path.isEmpty())
        return;
    // One step per book kind; the callback's second argument is unused here.
    QProgressDialog progress(QStringLiteral("Priprema knjiga za ispis..."), QStringLiteral("Odustani"), 0,
                             kBookKindCount, this);
    progress.setObjectName(QStringLiteral("pd_ispis_godine"));
    progress.setWindowTitle(QStringLiteral("Ispis godine"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(300);
    progress.setValue(0);
    QString error;
    const std::optional<YearPrint> print =
        layOutYear(m_folders, company, year, QDate::currentDate(),
                   [&progress](int booksDone, int) {
                       progress.setValue(booksDone);
                       // Unlike StepProgress, events are processed after every book with user
                       // input included, while the application modal window keeps the rest of the
                       // program from taking input.
                       QCoreApplication::processEvents();
                       return !progress.wasCanceled();
                   },
                   error);
    // Closed before the PDF step, which shows its own progress window.
    progress.close();
    if (!print) {
        // Only a non-empty error text is shown; a missing result without one ends silently.
        if (!error.isEmpty())
            showError(this, error);
        return;
    }
    // The confirmation appears only when the file was written whole; a failure has already been
    // reported inside writePdfWithProgress.
    if (writePdfWithProgress(this, print->page, print->pages, path))
        showMessage(this, QStringLiteral("Knjige su spremljene u %1 (%2 stranica).")
                              .arg(QDir::toNativeSeparators(path))
                              .arg(print->pages.size()));
}
