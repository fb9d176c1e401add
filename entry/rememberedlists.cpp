/*
 * Keeps, for each list field of the window, a combo of previously typed entries and a completer
 * over that combo's model. Each combo is tied to its field by the name cb_ plus the field's object
 * name. One event filter watches the fields, the completer popups and the combo views, and handles
 * Enter, F4 or Alt+Down, focus loss and double-click. Leaving a field adds text that is not yet
 * listed, and double-clicking removes the picked entry. Both go through changeRememberedList,
 * which writes the list file and refills the combo. Failures are reported through the failed
 * signal. UcitajListe fills the combos from their files and marks them sorted.
 */
#include "rememberedlists.h"

#include "codepage.h"
#include "combos.h"
#include "fieldnavigator.h"
#include "fieldpanels.h"
#include "listfile.h"
#include "programfolder.h"
#include "sortedlists.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QKeyEvent>
#include <QFocusEvent>
#include <QFile>
#include <QLineEdit>
#include <QWidget>

namespace {

// A list that was loaded from its file, or was sorted from the start, keeps
// its entries sorted; the others take new entries at the end.
constexpr const char *kSortedProperty = "sortedList";

const QString kDeletionSteps = QStringLiteral("=======\nPostupak brisanja pojmova iz padajuće liste:\n"
                                              "- dva puta kliknuti u polje za unos teksta pored padajuće liste");

QStringList entriesOf(const QComboBox &list)
{
    QStringList entries;
    for (int i = 0; i < list.count(); ++i)
        entries << list.itemText(i);
    return entries;
}

// The field is left when the focus goes to another control of the window;
// switching to another window or opening a menu leaves the typing unfinished.
bool movesToAnotherControl(const QFocusEvent &event)
{
    return event.reason() != Qt::ActiveWindowFocusReason && event.reason() != Qt::PopupFocusReason;
}

// F4 or Alt+Down opens a field's list, as on a combo box.
bool opensList(const QKeyEvent &key)
{
    return (key.key() == Qt::Key_F4 && key.modifiers() == Qt::NoModifier)
           || (key.key() == Qt::Key_Down && key.modifiers() == Qt::AltModifier);
}

bool isEnter(const QKeyEvent &key)
{
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

} // namespace

// A typed text counts as listed when any entry contains it, case ignored, not only when an entry
// equals it: with the entry "Zagreb", "zag" is listed and so is never added. Empty text is
// contained in every entry, so it counts as listed whenever the list has entries.
bool isListed(const QString &typed, const QStringList &entries)
{
    const QString upper = typed.toUpper();
    for (const QString &entry : entries)
        if (entry.toUpper().contains(upper))
            return true;
    return false;
}

RememberedLists::RememberedLists(QWidget &window, const AppFolders &folders)
    : QObject(&window), m_window(window), m_folders(folders)
{
    // Each list field is paired with its combo through the cb_ name prefix.
    for (const QString &name : listFieldNames()) {
        auto *field = window.findChild<QLineEdit *>(name);
        auto *list = window.findChild<DropDownCombo *>(QStringLiteral("cb_") + name);
        KomboBrisiZapisObv(field, list);
        field->installEventFilter(this);
        QCompleter *completer = completerOf(list, field);
        field->setCompleter(completer);
        // Enter pressed in a popup reaches the popup, not the field, so the completer popup and
        // the combo view are watched too; the two maps let eventFilter tell which completer or
        // list a watched object belongs to.
        completer->popup()->installEventFilter(this);
        m_completerOfPopup.insert(completer->popup(), completer);
        list->view()->installEventFilter(this);
        m_listOfView.insert(list->view(), list);
        connect(list, &QComboBox::activated, this, [this, list] { KomboChange(list); });
        connect(list, &DropDownCombo::dropDown, this, [list] {
            // Only a list with entries has its drop-down widened.
            if (list->count() > 0)
                SetComboDropDownWidth(list, -1);
        });
    }
    // These two lists keep new entries sorted even when no file was loaded for them; UcitajListe
    // marks the lists it loads.
    for (const char *sortedFromStart : {"cb_p_roba_12", "cb_p_roba_13"})
        window.findChild<QComboBox *>(QString::fromLatin1(sortedFromStart))->setProperty(kSortedProperty, true);
}

void RememberedLists::KomboBrisiZapisObv(QLineEdit *field, QComboBox *list)
{
    // The deletion steps go under any tooltip the field already has rather than replacing it.
    field->setToolTip(field->toolTip().isEmpty() ? kDeletionSteps : field->toolTip() + QLatin1Char('\n') + kDeletionSteps);
    list->setToolTip(QStringLiteral("Padajuća lista prethodno upisanih pojmova.\nPojmovi se automatski dodaju u listu.\n")
                     + kDeletionSteps);
}

void RememberedLists::UcitajListe()
{
    // The currency list is loaded along with the field lists. A missing file is skipped, and its
    // list keeps what it had. A read error stops the loop, so the lists after it stay unloaded.
    const QStringList names = QStringList{QStringLiteral("valute")} + listFieldNames();
    for (const QString &name : names) {
        const QString path = m_folders.listFilePath(name);
        if (!QFile::exists(path))
            continue;
        QStringList entries;
        QString error;
        if (!readListFile(path, entries, error)) {
            Q_EMIT failed(error);
            return;
        }
        auto *list = m_window.findChild<QComboBox *>(QStringLiteral("cb_") + name);
        list->clear();
        list->addItems(sortedList(entries));
        // Filling a list makes its first entry current; nothing is picked yet.
        list->setCurrentIndex(-1);
        list->setProperty(kSortedProperty, true);
    }
}

QComboBox *RememberedLists::listOf(const QObject *field) const
{
    return m_window.findChild<QComboBox *>(QStringLiteral("cb_") + field->objectName());
}

// Typing offers the entries that hold the typed text anywhere, case ignored.
QCompleter *RememberedLists::completerOf(QComboBox *list, QLineEdit *field)
{
    auto *completer = new QCompleter(list->model(), field);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    return completer;
}

bool RememberedLists::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true swallows Enter in a popup, so only takeSuggestion or takeListEntry handles it
    // there.
    if (event->type() == QEvent::KeyPress && isEnter(*static_cast<QKeyEvent *>(event))) {
        if (QCompleter *completer = m_completerOfPopup.value(watched)) {
            takeSuggestion(completer);
            return true;
        }
        if (QComboBox *list = m_listOfView.value(watched)) {
            takeListEntry(list);
            return true;
        }
    }
    auto *field = qobject_cast<QLineEdit *>(watched);
    if (field && event->type() == QEvent::KeyPress && opensList(*static_cast<QKeyEvent *>(event))) {
        openListAtField(field);
        return true;
    }
    // Focus loss and double-click still return false, so the field goes on to handle the event
    // itself.
    if (field && event->type() == QEvent::FocusOut && movesToAnotherControl(*static_cast<QFocusEvent *>(event)))
        EditExit(field);
    else if (field && event->type() == QEvent::MouseButtonDblClick)
        KomboBrisiZapis(field);
    return false;
}

void RememberedLists::KomboChange(QComboBox *list)
{
    // mid(3) strips the cb_ prefix to find the field the list belongs to.
    if (auto *field = m_window.findChild<QLineEdit *>(list->objectName().mid(3))) {
        field->setText(list->currentText());
        field->setFocus(Qt::OtherFocusReason);
    }
}

// The list opens on the entry the field shows, else on the entry last picked.
void RememberedLists::openListAtField(QLineEdit *field)
{
    auto *list = static_cast<DropDownCombo *>(listOf(field));
    const int shown = list->findText(field->text(), Qt::MatchFixedString);
    list->showPopupAt(shown >= 0 ? shown : list->currentIndex());
}

// Enter takes a value from a list as it takes any field's: the focus moves
// on, so that what is typed next goes into the next field.
void RememberedLists::takeListEntry(QComboBox *list)
{
    // Enter takes the view's highlighted row, not the combo's current index; with nothing
    // highlighted it only closes the list.
    const QModelIndex entry = list->view()->currentIndex();
    list->hidePopup();
    if (!entry.isValid())
        return;
    list->setCurrentIndex(entry.row());
    KomboChange(list);
    moveFocusOn(m_window.findChild<QLineEdit *>(list->objectName().mid(3)));
}

// Enter on a suggestion takes it, and Enter without one the typed text.
void RememberedLists::takeSuggestion(QCompleter *completer)
{
    auto *field = qobject_cast<QLineEdit *>(completer->widget());
    const QModelIndex suggestion = completer->popup()->currentIndex();
    completer->popup()->hide();
    if (suggestion.isValid())
        field->setText(suggestion.data(completer->completionRole()).toString());
    moveFocusOn(field);
}

void RememberedLists::EditExit(QLineEdit *field)
{
    // The reduced text, not the raw one, is what gets compared and added; the field's own text is
    // left as typed.
    const QString typed = reduceToCp1250(field->text());
    QComboBox *list = listOf(field);
    if (typed.isEmpty() || isListed(typed, entriesOf(*list)))
        return;
    changeList(field->objectName(), *list,
               {.kind = ListChange::Kind::Add, .item = typed, .sorted = list->property(kSortedProperty).toBool()});
}

// Nothing picked, nothing removed: the file stays as it is.
void RememberedLists::KomboBrisiZapis(QLineEdit *field)
{
    // The field is emptied and the pick cleared even when nothing was picked.
    field->clear();
    QComboBox *list = listOf(field);
    const int picked = list->currentIndex();
    list->setCurrentIndex(-1);
    if (picked >= 0)
        changeList(field->objectName(), *list,
                   {.kind = ListChange::Kind::Remove,
                    .item = list->itemText(picked),
                    .sorted = list->property(kSortedProperty).toBool()});
}

void RememberedLists::changeList(const QString &fieldName, QComboBox &list, const ListChange &change)
{
    QString error;
    if (!changeRememberedList(list, m_folders.listFilePath(fieldName), m_folders.listLockPath(fieldName), change, error))
        Q_EMIT failed(writeFailure(m_folders, error));
}

bool changeRememberedList(QComboBox &list, const QString &path, const QString &lockPath, const ListChange &change,
                          QString &error)
{
    // The pick is kept by text, because clearing and refilling the combo loses the index, and rows
    // may shift after a sorted add or a removal.
    const QString picked = list.currentIndex() >= 0 ? list.currentText() : QString();
    QStringList entries = entriesOf(list);
    const bool written = changeListFile(path, lockPath, change, entries, error);
    // When the file cannot be changed, the change is still applied to the combo's entries, so the
    // window shows it; the false result tells the caller about the failure.
    if (!written)
        entries = applyListChange(entriesOf(list), change);
    // Blocking signals keeps the refill from announcing index changes to listeners.
    const QSignalBlocker quiet(&list);
    list.clear();
    list.addItems(entries);
    // The lookup is exact and case-sensitive; a removed picked entry yields -1, so nothing is
    // picked.
    list.setCurrentIndex(picked.isEmpty() ? -1 : list.findText(picked, Qt::MatchExactly | Qt::MatchCaseSensitive));
    return written;
}
