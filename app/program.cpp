#include "program.h"

#include "messages.h"
#include "bookgrid.h"
#include "exitarchive.h"
#include "folderchoice.h"
#include "programfolder.h"
#include "provisioning.h"
#include "reportpreview.h"
#include "secondcopy.h"
#include "zipwriter.h"
#include "windowplacement.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>
#include <QWindow>

Program::Program(const AppFolders &folders)
    : entry(&book, &history, &masks, folders),
      bookView(&book, &history, &masks),
      companies(entry.folders()),
      progress(),
      archive(entry.folders(), &progress),
      clientImport(&book, &history, entry.folders()),
      tableImport(&book, &history, entry.folders()),
      search(entry.folders()),
      openDocuments(entry.folders()),
      yearPrint(entry.folders())
{
    start.setFolderSource(&entry.folders());
    connectWindows();
    restoreWindowPlaces();
}

// The entry window and the book view stand where the user left them, but
// the book view never over the form: such a place is made anew beside it.
void Program::restoreWindowPlaces()
{
    const QString settings = entry.folders().windowSettingsPath();
    entry.restoreGeometry(readWindowGeometry(settings, entry.objectName()));
    m_bookViewPlaced = bookView.restoreGeometry(readWindowGeometry(settings, bookView.objectName()))
                       && !coversWindow(bookView.geometry(), entry.geometry());
}

// A window that was never shown this run has no place of the user's: what
// was saved before stays.
void Program::saveWindowPlaces()
{
    const QString settings = entry.folders().windowSettingsPath();
    for (const QWidget *window : {static_cast<QWidget *>(&entry), static_cast<QWidget *>(&bookView)})
        if (window->windowHandle())
            writeWindowGeometry(settings, window->objectName(), window->saveGeometry());
}

void Program::connectWindows()
{
    QObject::connect(&start, &Tfr_nk::bt_nk1Click, &start, [this] { showEntryWindow(); });
    QObject::connect(&start, &Tfr_nk::uputeClick, &start, [this] { openManual(); });
    // A change of folder has settled the book already.
    start.setCloseCheck([this] { return m_nextFolders || entry.mayDropBook(); });
    start.showProgramFolder(entry.folders().programFolder());
    QObject::connect(&start, &Tfr_nk::mapaClick, &start, [this] { chooseProgramFolder(); });
    QObject::connect(&start, &Tfr_nk::FormClose, &start, [this](const AppFolders &folders) {
        saveWindowPlaces();
        archiveOnExit(folders);
    });

    entry.setBookSelection(bookView.sg_nk->selectionModel());
    // The book view comes up beside the entry window without taking the keyboard from it.
    bookView.setAttribute(Qt::WA_ShowWithoutActivating);
    QObject::connect(&entry, &Tfr_nk_00::bookViewNeeded, &bookView, [this] { showBookView(); });
    QObject::connect(&entry, &Tfr_nk_00::bookRowsLoaded, &bookView, &Tfr_nk_grid::fitRowHeights);
    QObject::connect(&entry, &Tfr_nk_00::bookRowsWritten, &bookView, &Tfr_nk_grid::fitRowHeights);
    QObject::connect(&bookView, &Tfr_nk_grid::rowToFields, &entry, &Tfr_nk_00::Grid_u_polja);
    QObject::connect(&bookView, &Tfr_nk_grid::runningNumberSelected, &entry, &Tfr_nk_00::setRunningNumberStatus);
    QObject::connect(&history, &BookHistory::replayed, &bookView, &Tfr_nk_grid::selectEntry);
    QObject::connect(&entry, &Tfr_nk_00::bookViewCaptionChanged, &bookView, &QWidget::setWindowTitle);
    QObject::connect(&entry, &Tfr_nk_00::companyRegisterRequested, &companies, &QDialog::exec);
    QObject::connect(&entry, &Tfr_nk_00::archiveRequested, &archive, [this] { restoreFromArchiveWindow(); });
    QObject::connect(&archive, &Tfr_konfiguracija::dataFolderRestored, &entry, &Tfr_nk_00::rereadRestoredFiles);
    QObject::connect(&archive, &Tfr_konfiguracija::registerRestored, &companies, &Tfr_drustva::rereadRegister);
    QObject::connect(&entry, &Tfr_nk_00::clientImportRequested, &clientImport, [this](int bookKind) {
        clientImport.otvoriExcel(bookKind);
        clientImport.exec();
    });
    QObject::connect(&clientImport, &Tfr_karbunica::rowsImported, &bookView, &Tfr_nk_grid::fitRowHeights);
    QObject::connect(&entry, &Tfr_nk_00::tableImportRequested, &tableImport, [this](int bookKind, const QString &company) {
        tableImport.otvori(bookKind, company);
        tableImport.exec();
    });
    QObject::connect(&tableImport, &Tfr_uvoz_tablice::rowsImported, &bookView, &Tfr_nk_grid::fitRowHeights);

    entry.appendCompanyNames(companies.savedCompanyNames());
    QObject::connect(&companies, &Tfr_drustva::companyNamesSaved, &entry, &Tfr_nk_00::replaceCompanyNames);
    // Another computer's save of the register is seen when a window of this
    // one comes to the front: no file watcher sees a network's changes.
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &companies, [this](QWindow *window) {
        if (window)
            companies.rereadIfChanged();
    });
    companies.setSaveCheck([this](const QStringList &numbers) { return entry.mayLoseCompany(numbers); });
    QObject::connect(&entry, &Tfr_nk_00::bookClosed, &bookView, &QWidget::hide);
    QObject::connect(&entry, &Tfr_nk_00::bookEditableChanged, &bookView, &Tfr_nk_grid::setBookEditable);
    // Coming back from another program: another computer may have saved or freed the book.
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, &entry, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            entry.checkBookElsewhere();
    });
    entry.setCompanyLookup([this](const QString &name) { return companies.Trazi(1, 0, name); });

    entry.setReportTemplateLoader(
        [this](const QString &path, QString &error) { return bookView.loadReportTemplate(path, error); });
    QObject::connect(&entry, &Tfr_nk_00::printRequested, &bookView, [this](const PrintRequest &request) {
        const CompanyLines company = companies.companyOf(request.company);
        bookView.printReport(request, {.name = company.name,
                                       .address = company.address,
                                       .place = company.place,
                                       .bookLine = request.titleLine});
        // The preview belongs to the book view; the work goes on in the form.
        showEntryWindow();
    });
    entry.setCompanyLinesLookup([this](const QString &number) { return companies.companyOf(number); });

    QObject::connect(&start, &Tfr_nk::pretrazivanjeClick, &search, &Tfr_pretrazivanje::otvori);
    QObject::connect(&entry, &Tfr_nk_00::searchRequested, &search, &Tfr_pretrazivanje::otvori);
    QObject::connect(&search, &Tfr_pretrazivanje::hitOpened, &entry,
                     [this](const QString &company, int year, int kind, int row) {
                         openSearchHit(company, year, kind, row);
                     });
    QObject::connect(&start, &Tfr_nk::otvoreniDokumentiClick, &openDocuments, &Tfr_otvoreni_dokumenti::otvori);
    QObject::connect(&start, &Tfr_nk::ispisGodineClick, &yearPrint, &Tfr_ispis_godine::otvori);
    QObject::connect(&openDocuments, &Tfr_otvoreni_dokumenti::pagesReady, &openDocuments,
                     [this](const ReportPageSetup &page, const QList<ReportPage> &pages, const QString &pdfName) {
                         showPrintPreview(&openDocuments, page, pages, pdfName);
                     });
}

// The hit's book opens in the entry window, its row shown in the fields.
void Program::openSearchHit(const QString &company, int year, int kind, int row)
{
    showEntryWindow();
    if (!entry.openBook({.kind = kind, .year = year, .company = company}))
        return;
    bookView.selectEntry(row);
}

void Program::chooseProgramFolder()
{
    m_nextFolders = ::chooseProgramFolder(&start, entry.folders(), [this] { return entry.mayDropBook(); });
    if (m_nextFolders)
        start.close();
}

void Program::showEntryWindow()
{
    entry.show();
    entry.raise();
    entry.activateWindow();
}

// The program ends whatever happens to the archive; the copy to the second
// place starts only once the slot is written whole, and holds the end a few
// seconds at most.
void Program::archiveOnExit(const AppFolders &folders)
{
    // Told at the next start, as any archive that was not written.
    if (!programFolderAvailable(folders)) {
        noteExitArchiveEnded(folders, QStringLiteral("mapa s podacima %1 nije dostupna")
                                          .arg(QDir::toNativeSeparators(folders.programFolder())));
        return;
    }
    try {
        copyOnExit(folders, Arhiv(folders, &progress));
    } catch (...) {
    }
}

// A changed book is settled before the restore can replace its file; while
// it runs, no window can start other work on the data.
void Program::restoreFromArchiveWindow()
{
    if (!archive.ModalFormKon() || !entry.mayDropBook())
        return;
    const QList<QWidget *> windows{&start, &entry, &bookView, &companies, &clientImport};
    for (QWidget *window : windows)
        window->setEnabled(false);
    archive.SigurKopZamijeni();
    for (QWidget *window : windows)
        window->setEnabled(true);
}

// The fields are where the user types: the entry window stays in front.
void Program::showBookView()
{
    bookView.fitTitleRowHeight();
    bookView.fitRowHeights();
    if (!m_bookViewPlaced)
        placeBookViewBesideEntry();
    bookView.show();
    entry.raise();
    entry.activateWindow();
}

// Once only: later the user's places and sizes stand.
void Program::placeBookViewBesideEntry()
{
    m_bookViewPlaced = true;
    const QScreen *screen = entry.screen();
    if (!screen || !entry.isVisible())
        return;
    const QRect frame = entry.frameGeometry();
    const QRect client = entry.geometry();
    const QMargins border(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                          frame.bottom() - client.bottom());
    const WindowPlaces places = placeEntryAndBookView(screen->availableGeometry(), frame);
    entry.move(places.entryFrame.topLeft());
    bookView.setGeometry(places.bookViewFrame.marginsRemoved(border));
}

void Program::openManual()
{
    const QString programFolder = QCoreApplication::applicationDirPath();
    const QString manual = findManual(programFolder);
    if (manual.isEmpty())
        showMessage(&start, QStringLiteral("Upute nisu dostupne: ")
                                + QDir::toNativeSeparators(installedManualPath(programFolder)));
    else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(manual)))
        showMessage(&start, QStringLiteral("Upute nije moguće otvoriti: na računalu nema programa za čitanje PDF "
                                           "datoteka. Upute su u datoteci ")
                                + QDir::toNativeSeparators(manual));
}

void prepareProgramFolder(const AppFolders &folders)
{
    QString error;
    if (!provisionProgramFolder(folders, error))
        showError(nullptr, error);
}
