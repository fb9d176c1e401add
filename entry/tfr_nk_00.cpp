#include "tfr_nk_00.h"

#include "bookhistory.h"
#include "catalogue.h"
#include "cellfile.h"
#include "combos.h"
#include "fieldmapping.h"
#include "fieldnavigator.h"
#include "fieldwidgets.h"
#include "hints.h"
#include "messages.h"
#include "programfolder.h"
#include "recovery.h"
#include "rememberedlists.h"
#include "textgridmodel.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTime>

#include <algorithm>

Tfr_nk_00::Tfr_nk_00(TextGridModel *book, BookHistory *history, ColumnMasks *masks, AppFolders folders)
    : QWidget(nullptr, Qt::Window), m_book(book), m_history(history), m_masks(masks), m_folders(std::move(folders)),
      m_navigator(new FieldNavigator(this)), m_recovery(new RecoveryCopy(book, this))
{
    setObjectName(QStringLiteral("fr_nk_00"));
    setWindowTitle(kEntryTitle);
    buildControls();
    // Wide enough for three fields a line, and beside it room for the book
    // view on a screen 1366 pixels wide.
    const QRect room = screen() ? screen()->availableGeometry() : QRect(0, 0, kEntryWidth, 508);
    resize(std::min(kEntryWidth, room.width()), 508);
    move(room.center() - rect().center());
    FormCreate();
    connectBookCommands();

    connect(cb_drustva, &QComboBox::activated, this, &Tfr_nk_00::companyPicked);
    // A long name is cut in the combo: its hint shows it whole.
    connect(cb_drustva, &QComboBox::currentIndexChanged, this, [this, hint = cb_drustva->toolTip()](int index) {
        cb_drustva->setToolTip(index >= 0 ? cb_drustva->itemText(index) : hint);
    });
    connect(se_godina, &QSpinBox::valueChanged, this, &Tfr_nk_00::yearPicked);
    connect(cb_nk, &QComboBox::activated, this, &Tfr_nk_00::bookKindPicked);
    connect(bt_spremi, &QPushButton::clicked, this, &Tfr_nk_00::bt_spremiClick);
    connect(bt_isprazni, &QPushButton::clicked, this, &Tfr_nk_00::bt_isprazniClick);
    connect(bt_izvoz, &QPushButton::clicked, this, &Tfr_nk_00::bt_izvozClick);
    connect(bt_uvoz_tablice, &QPushButton::clicked, this, &Tfr_nk_00::bt_uvoz_tabliceClick);
    connect(cb_valute, &QComboBox::activated, this, &Tfr_nk_00::cb_valuteChange);
    connect(ed_valuta, &QLineEdit::textChanged, this, &Tfr_nk_00::ed_valutaChange);
    connect(ed_valuta, &QLineEdit::editingFinished, this, &Tfr_nk_00::ed_valutaExit);
    for (AmountEdit *amount : findChildren<AmountEdit *>()) {
        connect(amount, &AmountEdit::unreadable, this, [this](const QString &typed) {
            showMessage(this, QStringLiteral("Upisani iznos nije broj: ") + typed);
        });
        connect(amount, &AmountEdit::outOfRange, this, [this](const QString &typed) {
            showMessage(this, QStringLiteral("Postotak ili stopa mora biti između %1 i %2: %3\nPolje zadržava prijašnju "
                                             "vrijednost.")
                                  .arg(-kRateLimit)
                                  .arg(kRateLimit)
                                  .arg(typed));
        });
    }
    for (DateField *date : findChildren<DateField *>())
        connect(date, &DateField::unreadable, this, [this](const QString &typed) {
            showMessage(this, QStringLiteral("Upisani tekst nije datum: %1\nDatum se upisuje kao 15.03.2026, 15.3.2026 "
                                             "ili 15032026; polje zadržava prijašnji datum.")
                                  .arg(typed));
        });
    connect(btDrustva, &QPushButton::clicked, this, &Tfr_nk_00::companyRegisterRequested);
    connect(bt_arhiva, &QPushButton::clicked, this, &Tfr_nk_00::archiveRequested);
    connect(bt_karbunica, &QPushButton::clicked, this, &Tfr_nk_00::bt_karbunicaClick);
    for (DropDownCombo *combo : {cb_drustva, cb_nk, cb_valute})
        connect(combo, &DropDownCombo::dropDown, combo, [combo] { SetComboDropDownWidth(combo, -1); });
    connectPrintControls();
    m_lockCheck.setInterval(lockTimes().refresh);
    connect(&m_lockCheck, &QTimer::timeout, this, &Tfr_nk_00::checkBookElsewhere);
}

void Tfr_nk_00::FormCreate()
{
    se_godina->setValue(QDate::currentDate().year());
    m_choice.year = se_godina->value();
    setHintDelays(250, 10000);
    if (m_folders.appData().isEmpty())
        showMessage(this, QStringLiteral("Greška - Application Data - 01"));
    cb_nk->addItems(bookDisplayNames());
    cb_ispis_od->setCurrentIndex(0);
    m_lists = new RememberedLists(*this, m_folders);
    connect(m_lists, &RememberedLists::failed, this, [this](const QString &error) { showError(this, error); });
    m_lists->UcitajListe();
    SetComboDropDownWidth(cb_drustva, 500);
    HintStrelica();
    bt_karbunica->hide();
    auto *find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, &Tfr_nk_00::searchRequested);
}

// The commands that change the book are each one step of its history, named
// by their button. While the book differs from its file, a recovery copy of
// it is kept.
void Tfr_nk_00::connectBookCommands()
{
    const std::pair<QPushButton *, void (Tfr_nk_00::*)()> commands[] = {
        {bt_dodaj, &Tfr_nk_00::bt_dodajClick}, {bt_promijeni, &Tfr_nk_00::bt_promijeniClick}};
    for (const auto &[button, handler] : commands)
        connect(button, &QPushButton::clicked, this, [this, button, handler] {
            m_history->record(QString(button->text()).remove(QLatin1Char('&')), [this, handler] { (this->*handler)(); });
        });
    m_history->addShortcutsTo(this);
    connect(m_history, &BookHistory::bookChanged, this, [this] {
        if (m_history->isClean())
            m_recovery->discard();
        else
            m_recovery->bookChanged();
        showSavedState();
    });
    connect(m_recovery, &RecoveryCopy::writeFailed, this, [this](const QString &error) { showError(this, error); });
    // Once rows move or another book opens, a row number names another entry:
    // its faults are news again.
    const auto forgetReportedRow = [this] { m_reportedRow = -1; };
    connect(m_book, &QAbstractItemModel::modelReset, this, forgetReportedRow);
    connect(m_book, &QAbstractItemModel::rowsInserted, this, forgetReportedRow);
    connect(m_book, &QAbstractItemModel::rowsRemoved, this, forgetReportedRow);
}

void Tfr_nk_00::appendCompanyNames(const QStringList &names)
{
    cb_drustva->addItems(names);
}

// The open book stays with its company, so the combo keeps showing it, by
// its number: a renamed company is still the same company.
void Tfr_nk_00::replaceCompanyNames(const QStringList &names, const QStringList &numbers)
{
    const QSignalBlocker blocker(cb_drustva);
    cb_drustva->clear();
    cb_drustva->addItems(names);
    m_shownCompanyIndex = m_choice.company.isEmpty() ? -1 : static_cast<int>(numbers.indexOf(m_choice.company));
    cb_drustva->setCurrentIndex(m_shownCompanyIndex);
    if (m_shownCompanyIndex < 0 && !m_choice.company.isEmpty())
        closeBook();
}

bool Tfr_nk_00::mayLoseCompany(const QStringList &numbers)
{
    return m_choice.company.isEmpty() || numbers.contains(m_choice.company) || mayDropBook();
}

// Nothing may be saved under a number that no company of the register shows:
// the window returns to where it stood before the first book choice.
void Tfr_nk_00::closeBook()
{
    m_choice.company.clear();
    showNoBook();
}

void Tfr_nk_00::showNoBook()
{
    m_choice.kind = -1;
    releaseBookLock();
    m_recovery->follow({});
    {
        const QSignalBlocker kinds(cb_nk);
        cb_nk->setCurrentIndex(-1);
    }
    m_book->edit([](TextGrid &grid) {
        grid = TextGrid(grid.defaultColumnWidth());
    });
    for (const BookKind &kind : bookCatalogue())
        if (auto *panel = findChild<QWidget *>(QString::fromLatin1(kind.panelName)))
            panel->hide();
    bg_komande->hide();
    bt_karbunica->hide();
    for (QLabel *panel : m_statusPanels)
        panel->clear();
    showBookAccess();
    Q_EMIT bookViewCaptionChanged(QString());
    Q_EMIT bookClosed();
}

QString Tfr_nk_00::statusText(int panel) const
{
    return m_statusPanels[panel]->text();
}

bool Tfr_nk_00::bookChanged() const
{
    return !m_history->isClean();
}

bool Tfr_nk_00::mayDropBook()
{
    // A grid that nothing counts as open in cannot be saved, so nothing is
    // asked; nor is it of a book taken over, whose work is kept as a copy.
    if (!bookChanged() || !bookKind(m_choice.kind) || isReadOnly())
        return true;
    switch (askToSaveChangedBook(this)) {
    case SaveAnswer::Save:
        // A save that found the book taken over, or the program folder gone,
        // has kept the work as a recovery copy on this computer.
        return bt_spremiClick() || isReadOnly()
               || (!programFolderAvailable(m_folders) && QFile::exists(m_recovery->path()));
    case SaveAnswer::Drop:
        m_recovery->discard();
        return true;
    case SaveAnswer::Cancel:
        break;
    }
    return false;
}

bool Tfr_nk_00::openBook(const BookChoice &choice)
{
    if (m_choice.company == choice.company && m_choice.year == choice.year && m_choice.kind == choice.kind)
        return true;
    int company = -1;
    for (int i = 0; i < cb_drustva->count() && company < 0 && m_companyLookup; ++i)
        if (m_companyLookup(cb_drustva->itemText(i)) == choice.company)
            company = i;
    if (company < 0) {
        showMessage(this, QStringLiteral("Društvo broj %1 nije u tablici društava pa se njegova knjiga ne može "
                                         "otvoriti.")
                              .arg(choice.company));
        return false;
    }
    if (!mayDropBook())
        return false;
    showChoiceQuietly(company, choice.year, choice.kind);
    m_shownCompanyIndex = company;
    cb_drustvaChange();
    m_choice.year = choice.year;
    cb_nkChange();
    return m_choice.kind == choice.kind;
}

// A book is always saved under the company and year it was opened with: a
// new company or year reopens the chosen kind for them.
void Tfr_nk_00::companyPicked()
{
    if (cb_drustva->currentIndex() == m_shownCompanyIndex)
        return;
    if (!mayLeaveShownChoice())
        return;
    m_shownCompanyIndex = cb_drustva->currentIndex();
    cb_drustvaChange();
    if (bookKind(m_choice.kind))
        cb_nkChange();
}

void Tfr_nk_00::yearPicked()
{
    if (se_godina->value() == m_choice.year)
        return;
    if (!mayLeaveShownChoice())
        return;
    m_choice.year = se_godina->value();
    if (bookKind(m_choice.kind))
        cb_nkChange();
}

void Tfr_nk_00::bookKindPicked()
{
    if (mayLeaveShownChoice())
        cb_nkChange();
}

// While the question is open the window still shows the open book's choice;
// the new one is taken only once the open book may go.
bool Tfr_nk_00::mayLeaveShownChoice()
{
    if (!bookChanged())
        return true;
    const int company = cb_drustva->currentIndex();
    const int year = se_godina->value();
    const int kind = cb_nk->currentIndex();
    restoreShownChoice();
    if (!mayDropBook())
        return false;
    showChoiceQuietly(company, year, kind);
    return true;
}

void Tfr_nk_00::restoreShownChoice()
{
    showChoiceQuietly(m_shownCompanyIndex, m_choice.year, m_choice.kind);
}

// Shows a choice without taking it: the handlers of the three controls stay silent.
void Tfr_nk_00::showChoiceQuietly(int company, int year, int kind)
{
    const QSignalBlocker companies(cb_drustva);
    const QSignalBlocker years(se_godina);
    const QSignalBlocker kinds(cb_nk);
    cb_drustva->setCurrentIndex(company);
    se_godina->setValue(year);
    cb_nk->setCurrentIndex(kind);
}

void Tfr_nk_00::cb_drustvaChange()
{
    const QString name = cb_drustva->currentIndex() >= 0 ? cb_drustva->currentText() : QString();
    m_choice.company = m_companyLookup ? m_companyLookup(name) : QString();
}

void Tfr_nk_00::cb_nkChange()
{
    m_choice.kind = cb_nk->currentIndex();
    if (!bookKind(m_choice.kind))
        return;
    m_recovery->follow({});
    if (!takeBookLock()) {
        showNoBook();
        return;
    }
    openChosenBook();
}

// Reads the chosen book, its lock taken or another's watched.
void Tfr_nk_00::openChosenBook()
{
    PrikaziPanel();
    showBookAccess();
    if (!OtvoriPredlozak()) {
        m_choice.kind = -1; // nothing is open that could be saved
        releaseBookLock();
        return;
    }
    KoloneFormati(m_choice.kind, *m_masks);
    fieldMapping().resetYearFields();
    if (!UcitajKnjigu()) {
        m_choice.kind = -1; // the grid holds the template, never to be saved over the refused file
        releaseBookLock();
        return;
    }
    if (!PredlozakIspisa(TemplateCaller::BookChoice))
        return;
    HintPolja();
    for (QLabel *panel : m_statusPanels)
        panel->clear();
    m_savedAt.clear();
    showSavedState();
    showImportButtonForChoice();
}

void Tfr_nk_00::PrikaziPanel()
{
    const QString chosen = QString::fromLatin1(bookKind(m_choice.kind)->panelName);
    for (const BookKind &kind : bookCatalogue()) {
        const QString name = QString::fromLatin1(kind.panelName);
        if (name != chosen)
            if (auto *panel = findChild<QWidget *>(name))
                panel->hide();
    }
    if (auto *panel = findChild<QWidget *>(chosen)) {
        QPalette white = panel->palette();
        white.setColor(QPalette::Window, Qt::white);
        panel->setPalette(white);
        panel->show();
    }
    bg_komande->show();
    growToShowPanel();
    update();
}

// The whole panel and the command bar in sight, as far as the screen allows;
// a window the user made larger stays as large.
void Tfr_nk_00::growToShowPanel()
{
    auto *scroll = findChild<QScrollArea *>(QStringLiteral("scroll"));
    QLayout *content = scroll->widget()->layout();
    content->activate();
    const int viewportWidth = width() - scroll->verticalScrollBar()->sizeHint().width();
    const int needed = content->hasHeightForWidth() ? content->heightForWidth(viewportWidth)
                                                    : content->sizeHint().height();
    if (needed <= height())
        return;
    const QRect room = screen() ? screen()->availableGeometry() : QRect(0, 0, width(), needed);
    const int borders = frameGeometry().height() - height();
    resize(width(), std::max(height(), std::min(needed, room.height() - borders)));
    if (frameGeometry().bottom() > room.bottom())
        move(x(), std::max(room.top(), room.bottom() + 1 - frameGeometry().height()));
}

bool Tfr_nk_00::OtvoriPredlozak()
{
    m_unshownCells.clear();
    QString error;
    if (!openTemplate(*m_book, m_folders, *bookKind(m_choice.kind), error)) {
        showError(this, error);
        return false;
    }
    Q_EMIT bookViewNeeded();
    return true;
}

bool Tfr_nk_00::UcitajKnjigu()
{
    const QString problem = missingNamePart(m_choice, m_folders);
    if (!problem.isEmpty()) {
        showMessage(this, problem);
        return true;
    }
    const QString path = m_folders.bookFilePath(m_choice.company, m_choice.year, *bookKind(m_choice.kind));
    if (QFile::exists(path)) {
        QString error;
        if (!loadCellFile(*m_book, path, error, m_bookFileStamp)) {
            showError(this, error);
            return false;
        }
        Q_EMIT bookRowsLoaded();
    } else {
        m_bookFileStamp = DiskStamp::of(path);
    }
    // A read-only book is another's work: its copies are not ours to offer.
    if (!isReadOnly())
        offerLeftBehindCopy();
    Grid_u_polja(currentBookRow());
    showSavedState();
    return true;
}

// A copy older than the book file holds nothing the book does not.
void Tfr_nk_00::offerLeftBehindCopy()
{
    const BookKind &kind = *bookKind(m_choice.kind);
    const QString copyPath = m_folders.recoveryCopyPath(m_choice.company, m_choice.year, kind);
    const LeftBehindCopy copy = leftBehindCopy(copyPath, m_folders.bookFilePath(m_choice.company, m_choice.year, kind));
    if (copy.state == LeftBehindCopy::Offered && askYesNo(this, recoveryQuestion(copy.written))) {
        QString error;
        if (loadRecoveryCopy(*m_book, copyPath, error)) {
            m_history->markUnsaved();
            Q_EMIT bookRowsLoaded();
        } else {
            showError(this, error);
        }
    } else if (copy.state != LeftBehindCopy::None) {
        QFile::remove(copyPath);
    }
    m_recovery->follow(copyPath);
}

void Tfr_nk_00::showImportButtonForChoice()
{
    bt_karbunica->setVisible(m_choice.kind >= 0 && m_choice.kind <= 2 && cb_drustva->currentIndex() >= 0);
}

bool Tfr_nk_00::bt_spremiClick()
{
    if (isReadOnly()) {
        showMessage(this, QStringLiteral("Knjiga je otvorena samo za čitanje pa se ne može spremiti."));
        return false;
    }
    const QString problem = missingNamePart(m_choice, m_folders);
    if (!problem.isEmpty()) {
        showMessage(this, problem);
        return false;
    }
    // A server gone away is said as such, not as a lock lost with it.
    if (!programFolderAvailable(m_folders))
        return keepWhileFolderIsAway();
    // Asked now, not at the next refresh: the book may have been taken over
    // while this computer slept. A lost lock has told the user already.
    if (!m_bookLock || !m_bookLock->confirm())
        return false;
    const QString path = m_folders.bookFilePath(m_choice.company, m_choice.year, *bookKind(m_choice.kind));
    if (m_bookFileStamp.changedOnDisk()
        && !askYesNo(this, changedBookFileQuestion(QFileInfo(path).lastModified()), AnswerByDefault::No))
        return false;
    QString error;
    if (!saveCellFile(m_book->grid(), path, error, m_bookFileStamp)) {
        if (!programFolderAvailable(m_folders))
            return keepWhileFolderIsAway();
        showError(this, error);
        return false;
    }
    m_history->markSaved();
    m_recovery->discard();
    m_savedAt = QStringLiteral("Spremljeno u ") + QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))
                + QStringLiteral(" sati");
    showSavedState();
    return true;
}

// The server went away: the book on it stays as it was, the work is kept on
// this computer and offered when the book is opened again.
bool Tfr_nk_00::keepWhileFolderIsAway()
{
    QString error;
    const QString kept = m_recovery->writeNow(error)
                             ? QStringLiteral("Promjene su sačuvane na ovom računalu i bit će ponuđene kad knjigu "
                                              "ponovno otvorite.")
                             : QStringLiteral("Ni kopija za oporavak nije zapisana: ") + error;
    showError(this, unavailableMessage(m_folders.programFolder()) + QStringLiteral("\nKnjiga nije spremljena. ") + kept);
    return false;
}

// The book view's title names the year and is marked while the book differs
// from its file; the status bar says so too.
void Tfr_nk_00::showSavedState()
{
    if (!bookKind(m_choice.kind))
        return;
    const bool changed = bookChanged();
    const QString state = isReadOnly() ? kReadOnly : changed ? QStringLiteral("nespremljene promjene") : m_savedAt;
    m_statusPanels[1]->setText(state);
    const QString mark = isReadOnly() ? QStringLiteral(" - ") + kReadOnly : changed ? QStringLiteral(" *") : QString();
    Q_EMIT bookViewCaptionChanged(cb_drustva->currentText() + QStringLiteral(" - ") + cb_nk->currentText()
                                  + QStringLiteral(" - ") + QString::number(m_choice.year) + mark);
}

void Tfr_nk_00::rereadRestoredFiles()
{
    m_lists->UcitajListe();
    if (bookKind(m_choice.kind))
        cb_nkChange();
}
