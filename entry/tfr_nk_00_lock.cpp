// One bookkeeper edits a book at a time: the open book's lock, the
// read-only book of another, and the lock lost to a take-over.
#include "tfr_nk_00.h"

#include "bookhistory.h"
#include "catalogue.h"
#include "messages.h"
#include "programfolder.h"
#include "recovery.h"

#include <QPushButton>
#include <QScopedValueRollback>

// Reading the same book again (after a restore) keeps its lock.
bool Tfr_nk_00::takeBookLock()
{
    // With no full name, no lock is held and opening goes ahead as editable.
    if (!missingNamePart(m_choice, m_folders).isEmpty()) {
        releaseBookLock(); // a book without a full name is never saved
        return true;
    }
    const QString path = m_folders.bookLockPath(m_choice.company, m_choice.year, *bookKind(m_choice.kind));
    // If the same path is still held, the lock is kept. A new take at this point would first
    // release the lock and leave a gap in which another computer could take it.
    if (m_bookLock && m_bookLock->path() == path && m_bookLock->isHeld())
        return true;
    releaseBookLock();
    auto lock = std::make_unique<SharedLock>(path);
    switch (lock->take()) {
    case SharedLock::Result::Taken:
        holdBookLock(std::move(lock));
        return true;
    case SharedLock::Result::Failed:
        showError(this, lock->error());
        return false;
    case SharedLock::Result::HeldElsewhere:
        break;
    }
    // Declining the question refuses the opening altogether. Accepting it opens the book
    // read-only, and its holder is watched.
    if (!askToProceed(this, QStringLiteral("Knjigu uređuje %1.").arg(lockHolderText(lock->holder())),
                      QStringLiteral("Otvori samo za čitanje")))
        return false;
    m_access = BookAccess::ReadOnly;
    watchOtherHolder(path);
    return true;
}

void Tfr_nk_00::holdBookLock(std::unique_ptr<SharedLock> lock)
{
    m_lockCheck.stop();
    m_lockWatch.reset();
    // The connection is made while lock.get() still points at the lock; after the move that
    // pointer would be empty.
    connect(lock.get(), &SharedLock::lost, this, &Tfr_nk_00::bookLockLost);
    m_bookLock = std::move(lock);
    m_access = BookAccess::Editable;
}

// The first look records the holder's current state. Resetting m_editingOffered allows one offer
// to edit for each new watch, and m_lockCheck is started.
void Tfr_nk_00::watchOtherHolder(const QString &lockPath)
{
    m_lockWatch = std::make_unique<LockWatch>(lockPath);
    m_lockWatch->look();
    m_editingOffered = false;
    m_lockCheck.start();
}

void Tfr_nk_00::releaseBookLock()
{
    m_lockCheck.stop();
    m_lockWatch.reset();
    m_bookLock.reset();
    // Releasing the lock also sets access back to Editable, so a book opened later without a full
    // name does not stay read-only.
    m_access = BookAccess::Editable;
}

// Taken over by another, or the folder is out of reach: nothing more is
// written to the book, and what was not saved is kept as a recovery copy.
void Tfr_nk_00::bookLockLost()
{
    QString kept;
    if (bookChanged()) {
        QString error;
        kept = m_recovery->keepNow(error)
                   ? QStringLiteral("\nNespremljene promjene sačuvane su kao kopija za oporavak i bit će ponuđene kad "
                                    "knjigu opet otvorite za uređivanje.")
                   : QStringLiteral("\nNespremljene promjene nije moguće sačuvati (%1). Izvezite knjigu gumbom "
                                    "\"Izvoz\" prije nego što otvorite drugu.")
                         .arg(error);
    }
    m_recovery->follow({});
    // The lost lock's path is watched from here on. checkBookElsewhere can then offer editing
    // again once that lock is gone or its holder stops answering.
    const QString path = m_bookLock->path();
    m_access = BookAccess::Lost;
    watchOtherHolder(path);
    showBookAccess();
    // The message is chosen in a fixed order: an unreachable program folder is reported first,
    // then a holder that is known, then the general loss.
    const QString lost = !programFolderAvailable(m_folders)
                             ? unavailableMessage(m_folders.programFolder())
                                   + QStringLiteral("\nKnjigu ovdje više nije moguće spremiti.")
                         : m_lockWatch->holder().isKnown()
                             ? QStringLiteral("Knjigu sada uređuje %1 pa je ovdje više nije moguće spremiti.")
                                   .arg(lockHolderText(m_lockWatch->holder()))
                             : QStringLiteral("Knjiga više nije zaključana za ovo računalo (mapa s podacima možda "
                                              "nije dostupna) pa je više nije moguće spremiti.");
    showError(this, lost + kept);
}

void Tfr_nk_00::checkBookElsewhere()
{
    // A question box open here would let the timer reach this method again. The rollback clears
    // the flag on every return.
    if (!isReadOnly() || !m_lockWatch || m_checkingElsewhere)
        return;
    const QScopedValueRollback checking(m_checkingElsewhere, true);
    const LockWatch::State state = m_lockWatch->look();
    // The offer is made once per watch, so after a "no" it returns only when watchOtherHolder
    // starts a new watch. The check of the book file below still runs after a "no".
    if (state != LockWatch::State::Live && !m_editingOffered) {
        m_editingOffered = true;
        if (askToEditAfterOther(state)) {
            editAfterOther(state);
            return;
        }
    }
    if (m_bookFileStamp.changedOnDisk())
        offerReread();
}

bool Tfr_nk_00::askToEditAfterOther(LockWatch::State state)
{
    if (state == LockWatch::State::Gone)
        return askYesNo(this, QStringLiteral("Knjigu više nitko ne uređuje. Otvoriti je za uređivanje?"));
    // A holder that has stopped answering is offered a take-over with "no" as the default, because
    // whatever that holder has not saved is lost.
    return askYesNo(this,
                    QStringLiteral("Knjigu uređuje %1, ali se program na tom računalu dulje vrijeme ne javlja "
                                   "(računalo je možda isključeno ili bez mreže). Preuzeti uređivanje? Ono što tamo "
                                   "nije spremljeno neće ući u knjigu.")
                        .arg(lockHolderText(m_lockWatch->holder())),
                    AnswerByDefault::No);
}

// Rows shown while another held the book may be old: the book is read
// again before anything can be changed.
void Tfr_nk_00::editAfterOther(LockWatch::State state)
{
    auto lock = std::make_unique<SharedLock>(
        m_folders.bookLockPath(m_choice.company, m_choice.year, *bookKind(m_choice.kind)));
    // A lock that is gone is simply taken. Any other state takes the lock over from its holder.
    const SharedLock::Result result = state == LockWatch::State::Gone ? lock->take() : lock->takeOver();
    if (result == SharedLock::Result::Failed) {
        showError(this, lock->error());
        return;
    }
    // Someone took the book in the meantime, so the watch restarts on the new holder and a new
    // offer is allowed.
    if (result == SharedLock::Result::HeldElsewhere) {
        showMessage(this, QStringLiteral("Knjigu u međuvremenu uređuje %1.")
                              .arg(lockHolderText(lock->holder())));
        watchOtherHolder(lock->path());
        return;
    }
    holdBookLock(std::move(lock));
    openChosenBook();
}

void Tfr_nk_00::offerReread()
{
    const LockHolder &holder = m_lockWatch->holder();
    const QString where = holder.isKnown()
                              ? QStringLiteral(" na računalu %1 (%2)").arg(holder.computer, holder.user)
                              : QString();
    if (askYesNo(this, QStringLiteral("Knjiga je u međuvremenu spremljena%1. Učitati spremljenu knjigu?").arg(where))) {
        openChosenBook();
        return;
    }
    // Not asked again for the same save.
    m_bookFileStamp = DiskStamp::of(m_bookFileStamp.path());
}

// Sets together everything that depends on editability: the six editing commands, every catalogue
// book's panel, the window title, the history's read-only state, the saved-state display and the
// signal to listeners.
void Tfr_nk_00::showBookAccess()
{
    const bool editable = !isReadOnly();
    for (QWidget *command :
         std::initializer_list<QWidget *>{bt_isprazni, bt_dodaj, bt_promijeni, bt_spremi, bt_karbunica, bt_uvoz_tablice})
        command->setEnabled(editable);
    for (const BookKind &kind : bookCatalogue())
        if (auto *panel = findChild<QWidget *>(QString::fromLatin1(kind.panelName)))
            panel->setEnabled(editable);
    setWindowTitle(editable ? kEntryTitle : kEntryTitle + QStringLiteral(" - ") + kReadOnly);
    m_history->setReadOnly(!editable);
    showSavedState();
    Q_EMIT bookEditableChanged(editable);
}
