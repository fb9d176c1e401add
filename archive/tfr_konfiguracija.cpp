/*
 * A dialog that lists the kSlotCount archive slots by date and checks each slot in the background.
 * It lets the user pick a slot to restore, undo the last restore, restore from any file, or choose
 * or turn off the second copy folder. The constructor builds the page and FormCreate sizes the
 * grid. Every show starts a worker thread that checks each slot with checkArchive and posts each
 * verdict back to the window's thread, where showSlotCheck stores it and GridPricuva redraws. The
 * restore buttons only store the chosen file in m_chosenArchive and accept; SigurKopZamijeni then
 * performs the restore and showRestoreOutcome reports it. The check is stopped before the dialog
 * closes or is destroyed, because the worker reads this object's members.
 */
#include "tfr_konfiguracija.h"

#include "archivecheck.h"
#include "archiveprogress.h"
#include "exitarchive.h"
#include "looks.h"
#include "messages.h"
#include "restore.h"
#include "savedialog.h"
#include "secondcopy.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// withFolders turns the two bracketed folder placeholders into this computer's real folders before
// the text is shown, so they must stay identical to the strings withFolders replaces.
const char kInstructions[] =
    "<p><b>Kako funkcionira izrada sigurnosnih kopija?</b></p>"
    "<p>Kad korisnik u programu klikne gumb <b>Spremi</b>, program sprema dokumente u sljedeću mapu:<br>"
    "<font color=\"blue\"><b>&lt;[x]\\LumbracPartneri\\Raravazo veveve\\Data&gt;</b></font></p>"
    "<p>Kad korisnik <b>zatvara</b> program, automatski se provodi sigurnosno kopiranje. Sigurnosne kopije nalaze "
    "se u ovoj mapi:<br>"
    "<font color=\"blue\"><b>&lt;[x]\\LumbracPartneri\\Raravazo veveve\\Arhiva&gt;</b></font></p>"
    "<p>Kad korisnik želi <b>zamijeniti</b> postojeće dokumente s dokumentima iz arhive, postupa na sljedeći način:</p>"
    "<ul><li>odabire arhivski dokument</li><li>klikne na gumb <b>OK</b></li></ul>"
    "<p>Vraćanje se može jednom poništiti gumbom <b>Poništi vraćanje</b>: on vraća dokumente kakvi su bili prije "
    "posljednjeg vraćanja.</p>"
    "<p>Kopije na istom disku propadaju s diskom. Zato se uz <b>Druga kopija</b> može odabrati USB stick ili mrežna "
    "mapa: svako zatvaranje programa ostavlja u njoj i kopiju tog dana, <b>nadzorne_knjige_RAČUNALO_GGGG-MM-DD.fxc</b>, s "
    "knjigama i registrom društava. Takva se kopija, i na novom računalu, vraća gumbom <b>Vrati iz datoteke...</b></p>";

// Shown while a slot is still unchecked. It is also the text for a cancelled check, which
// showSlotCheck never stores.
const QString kChecking = QStringLiteral("provjera...");

QString verdictText(ArchiveCheck::Status status)
{
    switch (status) {
    case ArchiveCheck::Status::Whole:
        return QStringLiteral("ispravna");
    case ArchiveCheck::Status::Missing:
        return QStringLiteral("nema je");
    case ArchiveCheck::Status::Unreadable:
    // Unreadable, damaged and too large archives share one text, so GridPricuva's comparison with
    // the Damaged text colours all three red.
    case ArchiveCheck::Status::Damaged:
    case ArchiveCheck::Status::TooLarge:
        return QStringLiteral("OŠTEĆENA");
    case ArchiveCheck::Status::Cancelled:
        // A cancelled check gives no verdict. It maps to kChecking, so the row keeps its previous
        // text.
        break;
    }
    return kChecking;
}

// Asks a check running in the background to stop.
class StopFlag : public ArchiveProgress {
public:
    explicit StopFlag(const std::atomic<bool> &stop) : m_stop(stop) {}
    // Both callbacks return the flag, so once it is set, checkArchive is asked to stop at its next
    // progress report.
    bool fcArhivaOverallProgress(double, Phase) override { return m_stop; }
    bool fcArhivaFileProgress(const QString &, double) override { return m_stop; }

private:
    // This refers to the dialog's own flag. The StopFlag lives inside the worker, which
    // stopSlotCheck joins in both the destructor and done.
    const std::atomic<bool> &m_stop;
};

// The same placeholder that withFolders replaces; FormCreate turns it into the real data folder.
const char kDataFolderLabel[] = "[x]\\LumbracPartneri\\Raravazo veveve\\Data";

// A restore may refuse hundreds of entries: the box shows the first lines
// and keeps the whole text in its scrolling details, never growing taller
// than the screen.
void showMessageOfAnyLength(QWidget *parent, const QString &text)
{
    // With 40 lines, the box shows the first 15 and says that 25 more are in the details.
    constexpr int kMostLines = 15;
    const QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() <= kMostLines) {
        showMessage(parent, text);
        return;
    }
    QMessageBox box(QMessageBox::Information, QCoreApplication::applicationName(),
                    lines.first(kMostLines).join(QLatin1Char('\n'))
                        + QStringLiteral("\n… i još %1 redaka: cijeli popis je u pojedinostima.").arg(lines.size() - kMostLines),
                    QMessageBox::Ok, parent);
    box.setDetailedText(text);
    box.exec();
}

QTableWidgetItem *fixedItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    // Enabled and selectable but never editable, so the cells cannot be typed into.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

QString withFolders(const QString &text, const AppFolders &folders)
{
    // Only these exact placeholder strings are replaced; any other text passes through unchanged.
    return QString(text)
        .replace(QStringLiteral("[x]\\LumbracPartneri\\Raravazo veveve\\Data"),
                 QDir::toNativeSeparators(folders.dataFolder()))
        .replace(QStringLiteral("[x]\\LumbracPartneri\\Raravazo veveve\\Arhiva"),
                 QDir::toNativeSeparators(folders.archiveFolder()));
}

Tfr_konfiguracija::Tfr_konfiguracija(const AppFolders &folders, ArchiveProgress *progress, QWidget *parent)
    : QDialog(parent), m_folders(folders), m_progress(progress)
{
    setObjectName(QStringLiteral("fr_konfiguracija"));
    setWindowTitle(QStringLiteral("Arhiva"));
    setFont(arialFont(8));

    auto *pages = new QTabWidget;
    pages->addTab(buildPage(), QStringLiteral("Sigurnosne kopije"));
    BitBtn1 = new QPushButton(QStringLiteral("OK"));
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("Odustani"));
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    connect(BitBtn1, &QPushButton::clicked, this, &Tfr_konfiguracija::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    auto *bottomBar = new QHBoxLayout;
    bottomBar->addStretch();
    bottomBar->addWidget(BitBtn1);
    bottomBar->addWidget(BitBtn2);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages, 1);
    layout->addLayout(bottomBar);
    // Wider and taller than the seven slots alone needed: the check column,
    // the restore from a file and the second place take their room.
    resize(680, 440);
    // Enter never replaces the books: no button of this window is pressed by it.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);
    // FormCreate runs last because it sizes and fills widgets that buildPage has just created.
    FormCreate();
}

Tfr_konfiguracija::~Tfr_konfiguracija()
{
    // The worker must be joined before the members it reads are destroyed.
    stopSlotCheck();
}

QWidget *Tfr_konfiguracija::buildPage()
{
    auto *page = new QWidget;
    Label60 = new QLabel(QStringLiteral("Odabrati sigurnosnu kopiju (kliknuti na određeni red) i kliknuti na \"OK\""));
    Label60->setObjectName(QStringLiteral("Label60"));
    Label60->setWordWrap(true);

    // One row per slot and four columns: slot number, date, file name and check verdict.
    sg_pricuva = new QTableWidget(kSlotCount, 4);
    sg_pricuva->setObjectName(QStringLiteral("sg_pricuva"));
    sg_pricuva->setHorizontalHeaderLabels({QStringLiteral("Red. broj"), QStringLiteral("Datum dokumenta"),
                                           QStringLiteral("Naziv dokumenta"), QStringLiteral("Provjera")});
    sg_pricuva->verticalHeader()->hide();
    sg_pricuva->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sg_pricuva->setSelectionBehavior(QAbstractItemView::SelectRows);
    sg_pricuva->setSelectionMode(QAbstractItemView::SingleSelection);
    // Seven rows and the titles fit the window's height without a scroll bar.
    sg_pricuva->verticalHeader()->setDefaultSectionSize(sg_pricuva->fontMetrics().height() + 6);

    reArhiva = new QTextEdit;
    reArhiva->setObjectName(QStringLiteral("reArhiva"));
    reArhiva->setReadOnly(true);
    reArhiva->setFrameShape(QFrame::NoFrame);
    reArhiva->setFont(arialFont(8));
    // The text area takes the window's colour, so the instructions read as part of the dialog
    // rather than as an edit box.
    QPalette windowColour = reArhiva->palette();
    windowColour.setColor(QPalette::Base, palette().color(QPalette::Window));
    reArhiva->setPalette(windowColour);

    Button1 = new QPushButton(QStringLiteral("Otvori"));
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setToolTip(QStringLiteral("Otvaranje mape s nadzornim knjigama u zadanom pregledniku "));
    connect(Button1, &QPushButton::clicked, this, &Tfr_konfiguracija::Button1Click);
    bt_ponisti = new QPushButton(QStringLiteral("Poništi vraćanje"));
    bt_ponisti->setObjectName(QStringLiteral("bt_ponisti"));
    bt_ponisti->setToolTip(QStringLiteral("Vraća knjige kakve su bile prije posljednjeg vraćanja iz arhive"));
    connect(bt_ponisti, &QPushButton::clicked, this, &Tfr_konfiguracija::bt_ponistiClick);
    bt_iz_datoteke = new QPushButton(QStringLiteral("Vrati iz datoteke..."));
    bt_iz_datoteke->setObjectName(QStringLiteral("bt_iz_datoteke"));
    bt_iz_datoteke->setToolTip(QStringLiteral("Vraća knjige iz odabrane datoteke sigurnosne kopije (s USB sticka, "
                                              "iz mrežne mape ili s drugog računala)"));
    connect(bt_iz_datoteke, &QPushButton::clicked, this, &Tfr_konfiguracija::bt_iz_datotekeClick);
    // The label starts with the placeholder; FormCreate replaces it with the real data folder.
    lb_data = new QLabel(QString::fromUtf8(kDataFolderLabel));
    lb_data->setObjectName(QStringLiteral("lb_data"));

    auto *left = new QVBoxLayout;
    left->addWidget(Label60);
    left->addWidget(sg_pricuva, 1);
    auto *columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addWidget(reArhiva, 1);
    auto *restoreRow = new QHBoxLayout;
    restoreRow->addWidget(bt_iz_datoteke);
    restoreRow->addWidget(bt_ponisti);
    restoreRow->addStretch();
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(Button1);
    folderRow->addWidget(lb_data, 1);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(columns, 1);
    layout->addLayout(restoreRow);
    layout->addLayout(buildSecondPlaceRow());
    layout->addLayout(folderRow);
    return page;
}

QLayout *Tfr_konfiguracija::buildSecondPlaceRow()
{
    lb_druga_kopija = new QLabel;
    lb_druga_kopija->setObjectName(QStringLiteral("lb_druga_kopija"));
    lb_druga_kopija->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long network path must not widen the window; the hint shows it whole.
    lb_druga_kopija->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    bt_odaberi = new QPushButton(QStringLiteral("Odaberi..."));
    bt_odaberi->setObjectName(QStringLiteral("bt_odaberi"));
    bt_odaberi->setToolTip(QStringLiteral("Mapa na drugom disku (USB stick, mrežna mapa) u koju svako zatvaranje "
                                          "programa sprema kopiju arhive"));
    connect(bt_odaberi, &QPushButton::clicked, this, &Tfr_konfiguracija::bt_odaberiClick);
    bt_iskljuci = new QPushButton(QStringLiteral("Isključi"));
    bt_iskljuci->setObjectName(QStringLiteral("bt_iskljuci"));
    bt_iskljuci->setToolTip(QStringLiteral("Zatvaranje programa više ne sprema kopiju u drugu mapu"));
    connect(bt_iskljuci, &QPushButton::clicked, this, &Tfr_konfiguracija::bt_iskljuciClick);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Druga kopija:")));
    row->addWidget(lb_druga_kopija, 1);
    row->addWidget(bt_odaberi);
    row->addWidget(bt_iskljuci);
    return row;
}

void Tfr_konfiguracija::FormCreate()
{
    // The designed widths, widened where this machine's font needs more for a title.
    const int widths[] = {60, 95, 100, 70};
    int total = 0;
    for (int column = 0; column < 4; ++column) {
        // A column grows past its designed width only when its title needs more. With a header
        // hint of 110 pixels, the date column takes 110 instead of 95.
        sg_pricuva->setColumnWidth(column, qMax(widths[column], sg_pricuva->horizontalHeader()->sectionSizeHint(column)));
        total += sg_pricuva->columnWidth(column);
    }
    // The fixed width is the sum of the columns plus both frames and a small margin, so no
    // horizontal scroll bar appears.
    sg_pricuva->setFixedWidth(total + 2 * sg_pricuva->frameWidth() + 4);
    sg_pricuva->setMinimumHeight(sg_pricuva->horizontalHeader()->sizeHint().height()
                                 + kSlotCount * sg_pricuva->verticalHeader()->defaultSectionSize()
                                 + 2 * sg_pricuva->frameWidth() + 2);
    // Every cell gets its item once, here. GridPricuva then only changes texts and relies on these
    // items existing. Column 0 starts with the numbers 1 to kSlotCount.
    for (int row = 0; row < kSlotCount; ++row)
        for (int column = 0; column < 4; ++column)
            sg_pricuva->setItem(row, column, fixedItem(column == 0 ? QString::number(row + 1) : QString()));
    sg_pricuva->setCurrentCell(0, 0);
    reArhiva->setHtml(withFolders(QString::fromUtf8(kInstructions), m_folders));
    lb_data->setText(withFolders(lb_data->text(), m_folders));
}

// Each row shows its slot's number, so the number names the file whatever
// the order; the current row keeps its place.
void Tfr_konfiguracija::GridPricuva()
{
    // order holds slot numbers counted from 1, one per row, while dates and m_slotVerdicts are
    // indexed by slot − 1. If order[0] is 4, the first row shows slot 4 with dates[3] and the
    // verdict of slot 4.
    const SlotDates dates = readSlotDates(m_folders);
    const std::array<int, kSlotCount> order = slotsByDate(dates);
    for (int row = 0; row < kSlotCount; ++row) {
        const int slot = order[row];
        sg_pricuva->item(row, 0)->setText(QString::number(slot));
        sg_pricuva->item(row, 1)->setText(dates[slot - 1].toString(QStringLiteral("dd.MM.yyyy")));
        sg_pricuva->item(row, 2)->setText(QFileInfo(m_folders.archiveSlotPath(slot)).fileName());
        QTableWidgetItem *verdict = sg_pricuva->item(row, 3);
        verdict->setText(m_slotVerdicts[slot - 1]);
        verdict->setForeground(m_slotVerdicts[slot - 1] == verdictText(ArchiveCheck::Status::Damaged)
                                   ? QBrush(Qt::red)
                                   : sg_pricuva->palette().text());
    }
    // Undo is offered only while the pre-restore archive exists.
    bt_ponisti->setEnabled(QFileInfo::exists(m_folders.preRestoreArchivePath()));
    // The second place is refreshed together with the grid, so both show the state of the same
    // moment.
    showSecondPlace();
}

// Each slot is read whole, CRCs and all, away from the window's thread: a
// damaged slot is known before it is needed, and the window never waits.
void Tfr_konfiguracija::startSlotCheck()
{
    // A check that is already running is stopped and joined first, so two workers never share the
    // flag or post verdicts at the same time.
    stopSlotCheck();
    m_slotVerdicts.fill(kChecking);
    // The paths are built here on the window's thread, so the worker never touches m_folders.
    QStringList paths;
    for (int slot = 1; slot <= kSlotCount; ++slot)
        paths << m_folders.archiveSlotPath(slot);
    m_stopSlotCheck = false;
    m_slotCheck.reset(QThread::create([this, paths] {
        StopFlag stop(m_stopSlotCheck);
        // The loop also tests the flag, so a stop that arrives between slots skips the remaining
        // slots.
        for (int slot = 1; slot <= kSlotCount && !m_stopSlotCheck; ++slot) {
            const QString verdict = verdictText(checkArchive(paths[slot - 1], &stop).status);
            // The call is queued to this object, so showSlotCheck runs on the window's thread and
            // the worker never touches widgets.
            QMetaObject::invokeMethod(this, [this, slot, verdict] { showSlotCheck(slot, verdict); }, Qt::QueuedConnection);
        }
    }));
    // Low priority keeps the check from slowing the rest of the program.
    m_slotCheck->start(QThread::LowPriority);
}

void Tfr_konfiguracija::stopSlotCheck()
{
    if (!m_slotCheck)
        return;
    // wait blocks until the worker returns, which happens at its next progress report once
    // StopFlag sees the flag.
    m_stopSlotCheck = true;
    m_slotCheck->wait();
    m_slotCheck.reset();
}

void Tfr_konfiguracija::showSlotCheck(int slot, const QString &verdict)
{
    // kChecking here comes from a cancelled check, and the stored verdict is left as it was.
    if (verdict == kChecking)
        return;
    m_slotVerdicts[slot - 1] = verdict;
    // The whole grid is redrawn because rows are ordered by date, and a slot's row is found only
    // through that order.
    GridPricuva();
}

void Tfr_konfiguracija::showSecondPlace()
{
    const QString folder = secondPlaceFolder(m_folders);
    bt_iskljuci->setEnabled(!folder.isEmpty());
    if (folder.isEmpty()) {
        lb_druga_kopija->setToolTip({});
        lb_druga_kopija->setText(QStringLiteral("isključena: kopije su samo na ovom disku"));
        return;
    }
    const QDate newest = newestSecondCopy(m_folders);
    lb_druga_kopija->setToolTip(QDir::toNativeSeparators(folder));
    // The date shown is the one remember stored after the last exit copy, not a fresh listing of
    // the folder.
    lb_druga_kopija->setText(QDir::toNativeSeparators(folder)
                             + (newest.isValid() ? QStringLiteral(" (najnovija kopija: %1)")
                                                       .arg(newest.toString(QStringLiteral("dd.MM.yyyy.")))
                                                 : QString()));
}

bool Tfr_konfiguracija::ModalFormKon()
{
    return exec() == QDialog::Accepted;
}

// A restore replaces books: it starts only once the user has said so, "Ne"
// being the default. A missing file replaces nothing and is told at once.
void Tfr_konfiguracija::acceptIfConfirmed(const QString &archive, const QString &question)
{
    // A missing file is accepted without a question; the restore that follows reports it.
    if (QFileInfo::exists(archive) && !askYesNo(this, question, AnswerByDefault::No))
        return;
    // The choice is stored before accept, so it is set once exec returns.
    m_chosenArchive = archive;
    accept();
}

QString restoreQuestion(const QDate &day)
{
    return QStringLiteral("Vratiti podatke iz arhive od %1? Sadašnji podaci spremaju se i vraćanje se može poništiti.")
        .arg(day.toString(QStringLiteral("dd.MM.yyyy")));
}

void Tfr_konfiguracija::BitBtn1Click()
{
    // When there is no current row, the first row is used.
    const int row = sg_pricuva->currentRow() >= 0 ? sg_pricuva->currentRow() : 0;
    // The path is rebuilt from the file name shown in column 2, so the slot comes from what the
    // row shows, whatever the order.
    const QString slot = m_folders.archiveFolder() + QLatin1Char('/') + sg_pricuva->item(row, 2)->text();
    // The question names the date that GetFileDateTime gives for the file.
    acceptIfConfirmed(slot, restoreQuestion(GetFileDateTime(slot).date()));
}

void Tfr_konfiguracija::bt_ponistiClick()
{
    acceptIfConfirmed(m_folders.preRestoreArchivePath(),
                      QStringLiteral("Poništiti posljednje vraćanje i vratiti podatke kakvi su bili prije njega? "
                                     "Sadašnji podaci spremaju se i poništavanje se može poništiti."));
}

void Tfr_konfiguracija::bt_iz_datotekeClick()
{
    const QString folder = secondPlaceFolder(m_folders);
    // The file dialog opens in the second place while that folder exists.
    const QString path = askOpenPath(this, QStringLiteral("Vrati iz datoteke"),
                                     QFileInfo(folder).isDir() ? folder : QDir::homePath(),
                                     QStringLiteral("Sigurnosne kopije (*.fxc);;Sve datoteke (*)"),
                                     QStringLiteral("dlg_vrati_iz_datoteke"));
    if (!path.isEmpty())
        acceptIfConfirmed(path, restoreQuestion(GetFileDateTime(path).date()));
}

void Tfr_konfiguracija::bt_odaberiClick()
{
    const QString current = secondPlaceFolder(m_folders);
    const QString folder = askFolderPath(this, QStringLiteral("Druga kopija"),
                                         QFileInfo(current).isDir() ? current : QDir::homePath(),
                                         QStringLiteral("dlg_druga_kopija"));
    // An empty path means the user cancelled the folder dialog.
    if (folder.isEmpty())
        return;
    // A folder that cannot be written is refused before anything is stored.
    if (const QString problem = secondPlaceProblem(folder); !problem.isEmpty()) {
        showMessage(this, problem);
        return;
    }
    // A folder on the data disk is accepted only after a warning whose default answer is No.
    if (onDataDisk(m_folders, folder)
        && !askYesNo(this,
                     QStringLiteral("Mapa %1 je na istom disku kao knjige: ako disk otkaže, propast će i knjige i "
                                    "kopije. Bolje je odabrati USB stick ili mrežnu mapu.\nIpak odabrati ovu mapu?")
                         .arg(QDir::toNativeSeparators(folder)),
                     AnswerByDefault::No))
        return;
    // The label is refreshed whether or not the settings were written, so it shows what the
    // settings file now holds.
    if (!setSecondPlaceFolder(m_folders, folder))
        showError(this, QStringLiteral("Cannot Create ") + QDir::toNativeSeparators(m_folders.settingsPath()));
    showSecondPlace();
}

void Tfr_konfiguracija::bt_iskljuciClick()
{
    // Storing the empty folder turns copies off and clears the stored disk root and newest date.
    if (!setSecondPlaceFolder(m_folders, {}))
        showError(this, QStringLiteral("Cannot Create ") + QDir::toNativeSeparators(m_folders.settingsPath()));
    showSecondPlace();
}

void Tfr_konfiguracija::SigurKopZamijeni()
{
    // The leading :: calls the free function of the same name, which restores from
    // m_chosenArchive.
    showRestoreOutcome(::SigurKopZamijeni(m_folders, m_chosenArchive, m_progress), m_chosenArchive);
}

void Tfr_konfiguracija::showRestoreOutcome(const RestoreOutcome &outcome, const QString &archive)
{
    // The register first: the book reopened next takes its company's name from it.
    if (outcome.companyRegister == RestoreOutcome::Register::Restored
        || outcome.companyRegister == RestoreOutcome::Register::Undone)
        Q_EMIT registerRestored();
    // The data folder is signalled only when files were actually restored or removed.
    if (outcome.restored > 0 || outcome.removed > 0)
        Q_EMIT dataFolderRestored();
    // The message is parented to the dialog's parent, so it does not depend on this dialog still
    // being shown.
    showMessageOfAnyLength(parentWidget(), restoreMessage(outcome, archive));
}

void Tfr_konfiguracija::reportExitArchiveFailure()
{
    // Each take function forgets what it returns, so each failure or skip is shown only once.
    if (const std::optional<ExitArchiveFailure> failure = takeExitArchiveFailure(m_folders))
        showMessage(parentWidget(), exitArchiveFailureMessage(*failure, m_folders));
    if (const std::optional<QString> skipped = takeExitArchiveSkipMessage(m_folders))
        showMessage(parentWidget(), *skipped);
}

void Tfr_konfiguracija::reportSecondCopyFailure()
{
    if (const std::optional<SecondCopyFailure> failure = takeSecondCopyFailure(m_folders))
        showMessage(parentWidget(), secondCopyFailureMessage(*failure));
}

void Tfr_konfiguracija::settleCutShortRestore()
{
    // Leftovers of an interrupted restore are removed before its record is read.
    removeRestoreLeftovers(m_folders);
    const std::optional<CutShortRestore> cutShort = cutShortRestore(m_folders);
    if (!cutShort)
        return;
    const bool undo = cutShort->job == CutShortRestore::Job::Undo;
    // In the preparing phase nothing had been renamed yet, so the record is forgotten and the user
    // is only told.
    if (cutShort->phase == CutShortRestore::Phase::Preparing) {
        forgetCutShortRestore(m_folders);
        showMessage(parentWidget(), cutShortBeforeRenamesMessage(*cutShort));
        return;
    }
    const QString safetyCopy = m_folders.preRestoreArchivePath();
    // Going on needs both the pre-restore archive, which both branches finish from, and the user's
    // consent. Without either, the record is forgotten and the books stay as they are.
    const bool goOn = QFileInfo::exists(safetyCopy) && askYesNo(parentWidget(), cutShortAmongRenamesQuestion(*cutShort));
    if (!goOn) {
        forgetCutShortRestore(m_folders);
        return;
    }
    if (undo) {
        // An undo that was cut short is finished by finishCutShortUndo and reported through the
        // same outcome path as a restore.
        showRestoreOutcome(finishCutShortUndo(m_folders, m_progress), safetyCopy);
        return;
    }
    // A restore cut short among its renames is forgotten and then run again from the pre-restore
    // archive, which brings the books back to what they were before it.
    forgetCutShortRestore(m_folders);
    m_chosenArchive = safetyCopy;
    SigurKopZamijeni();
}

void Tfr_konfiguracija::Button1Click()
{
    const QString folder = m_folders.dataFolder();
    // The folder is opened only if it exists; otherwise the user is told it has not been created.
    if (QFileInfo(folder).isDir())
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    else
        showMessage(this, QStringLiteral("Mapa nije kreirana."));
}

void Tfr_konfiguracija::changeEvent(QEvent *event)
{
    // Each activation re-reads the slot dates and the second place, so changes made while the
    // window was inactive show at once.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        GridPricuva();
    QDialog::changeEvent(event);
}

void Tfr_konfiguracija::showEvent(QShowEvent *event)
{
    // Every show starts a fresh check, so the verdicts reflect the slots as they are now.
    startSlotCheck();
    GridPricuva();
    // Arrow keys choose a slot at once.
    sg_pricuva->setFocus();
    QDialog::showEvent(event);
}

// A restore may start as soon as the window closes: the check stops first.
void Tfr_konfiguracija::done(int result)
{
    // done is the path of both accept and reject, so the check is joined before either one closes
    // the window.
    stopSlotCheck();
    QDialog::done(result);
}
