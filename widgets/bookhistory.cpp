/*
 * Keeps the open book's undo history on a QUndoStack. The model reports each change through the
 * recorder interface; changes between beginStep and endStep gather into one BookStep, and a change
 * outside any step becomes a step by itself. Undo and redo replay a step on the model with
 * recording switched off, so a replay records nothing. Two shared actions carry the keys and
 * texts, and an application-wide event filter lets a focused text field keep the keys while it has
 * typing of its own to undo or redo.
 */
#include "bookhistory.h"

#include "textgridmodel.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QUndoCommand>

#include <algorithm>

namespace {

// Ctrl+Z undoes; Ctrl+Y and Ctrl+Shift+Z both redo.
const QList<QKeySequence> kUndoKeys{QKeySequence(Qt::CTRL | Qt::Key_Z)};
const QList<QKeySequence> kRedoKeys{QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)};

// The whole key combination is compared, so Ctrl+Shift+Z matches redo only, never undo.
bool matches(const QKeyEvent *key, const QList<QKeySequence> &sequences)
{
    const QKeySequence pressed(key->keyCombination());
    return std::any_of(sequences.begin(), sequences.end(), [&](const QKeySequence &s) { return s == pressed; });
}

// Spin boxes and combo boxes are reached through their inner line edit; any other widget gives
// null.
QLineEdit *lineEditOf(QObject *object)
{
    if (auto *edit = qobject_cast<QLineEdit *>(object))
        return edit;
    if (qobject_cast<QAbstractSpinBox *>(object) || qobject_cast<QComboBox *>(object))
        return object->findChild<QLineEdit *>();
    return nullptr;
}

// Whether the focused field has typing of its own that the keys would take back or redo.
bool fieldKeepsKeys(QObject *field, bool undo)
{
    if (QLineEdit *edit = lineEditOf(field))
        return !edit->isReadOnly() && (undo ? edit->isUndoAvailable() : edit->isRedoAvailable());
    if (auto *memo = qobject_cast<QPlainTextEdit *>(field))
        return !memo->isReadOnly()
               && (undo ? memo->document()->isUndoAvailable() : memo->document()->isRedoAvailable());
    return false;
}

} // namespace

// A step already done when it is pushed: the stack's first redo is no replay.
class BookStep : public QUndoCommand {
public:
    BookStep(BookHistory &history, const QString &name, std::unique_ptr<GridChanges> changes)
        : QUndoCommand(name), m_history(history), m_changes(std::move(changes))
    {
    }

    void undo() override { m_history.replay(*m_changes, false); }
    void redo() override
    {
        // push calls redo at once while the change is already in the book, so only later redoes
        // replay it.
        if (m_done)
            m_history.replay(*m_changes, true);
        m_done = true;
    }

private:
    BookHistory &m_history;
    std::unique_ptr<GridChanges> m_changes;
    bool m_done = false;
};

BookHistory::BookHistory(TextGridModel *book, QObject *parent)
    : QObject(parent), m_book(book), m_undoAction(new QAction(this)), m_redoAction(new QAction(this))
{
    m_undoAction->setObjectName(QStringLiteral("ac_ponisti"));
    m_redoAction->setObjectName(QStringLiteral("ac_ponovi"));
    m_undoAction->setShortcuts(kUndoKeys);
    m_redoAction->setShortcuts(kRedoKeys);
    connect(m_undoAction, &QAction::triggered, this, &BookHistory::undo);
    connect(m_redoAction, &QAction::triggered, this, &BookHistory::redo);
    // A move of the stack refreshes the action texts and signals bookChanged, as does a change of
    // the clean state.
    connect(&m_stack, &QUndoStack::indexChanged, this, &BookHistory::updateActions);
    connect(&m_stack, &QUndoStack::indexChanged, this, &BookHistory::bookChanged);
    connect(&m_stack, &QUndoStack::cleanChanged, this, &BookHistory::bookChanged);
    updateActions();
    // Registered as the model's recorder; the destructor removes it again.
    m_book->setChangeRecorder(this);
}

BookHistory::~BookHistory()
{
    // Cut off first, so no later signal of the stack reaches this object's slots while it is torn
    // down.
    m_stack.disconnect(this);
    m_book->setChangeRecorder(nullptr);
}

void BookHistory::addShortcutsTo(QWidget *window)
{
    window->addAction(m_undoAction);
    window->addAction(m_redoAction);
    // The application filter is installed once, with the first window; eventFilter checks every
    // window added.
    if (m_windows.isEmpty())
        qApp->installEventFilter(this);
    m_windows += window;
}

bool BookHistory::eventFilter(QObject *watched, QEvent *event)
{
    // Only a ShortcutOverride of the undo and redo keys in a registered window is handled.
    if (event->type() != QEvent::ShortcutOverride || !isInShortcutWindow(watched))
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool undo = matches(key, kUndoKeys);
    if (!undo && !matches(key, kRedoKeys))
        return false;
    // False leaves the override to the field, which then takes the keys for its own typing.
    if (fieldKeepsKeys(watched, undo))
        return false;
    // Not taken by the field: the window's shortcut runs.
    event->ignore();
    return true;
}

bool BookHistory::isInShortcutWindow(QObject *object) const
{
    // The widget's top-level window is compared, so any child of a registered window counts.
    auto *widget = qobject_cast<QWidget *>(object);
    return widget && m_windows.contains(widget->window());
}

void BookHistory::beginStep(const QString &name)
{
    // Nested steps add to the outer one: only depth 0 to 1 opens a list and takes the name; inner
    // names are dropped.
    if (m_depth++ > 0)
        return;
    m_open = std::make_unique<GridChanges>();
    m_openName = name;
}

void BookHistory::endStep()
{
    // Only the outermost end pushes, and a step that changed nothing is not pushed; record inside
    // record runs depth 1, 2, 1, 0 and gives one step under the outer name.
    if (--m_depth > 0)
        return;
    std::unique_ptr<GridChanges> changes = std::move(m_open);
    if (!changes->isEmpty())
        m_stack.push(new BookStep(*this, m_openName, std::move(changes)));
}

void BookHistory::recordChange(GridChange change)
{
    // Changes caused by a replay are ignored, so undo and redo never push new steps.
    if (m_replaying)
        return;
    if (m_open) {
        m_open->add(std::move(change));
        return;
    }
    // Outside the commands, cells change only when they are edited in the grid.
    const QString name = change.kind == GridChange::Cell ? QStringLiteral("Uređivanje ćelije")
                                                         : QStringLiteral("Promjena knjige");
    auto single = std::make_unique<GridChanges>();
    single->add(std::move(change));
    m_stack.push(new BookStep(*this, name, std::move(single)));
}

void BookHistory::recordReplacement()
{
    if (m_replaying)
        return;
    // The whole book was replaced, so earlier steps no longer apply; an open step restarts empty
    // so endStep still has a list to push from.
    m_stack.clear();
    if (m_open)
        m_open = std::make_unique<GridChanges>();
    Q_EMIT bookChanged();
}

void BookHistory::replay(const GridChanges &changes, bool forward)
{
    m_replaying = true;
    if (forward)
        changes.redo(*m_book);
    else
        changes.undo(*m_book);
    m_replaying = false;
    // Sent after the model has changed and recording is back on.
    Q_EMIT replayed(changes.firstRow());
}

void BookHistory::undo()
{
    // Checked here as well as in the disabled actions, because undo and redo are public.
    if (!m_readOnly)
        m_stack.undo();
}

void BookHistory::redo()
{
    if (!m_readOnly)
        m_stack.redo();
}

void BookHistory::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    updateActions();
}

void BookHistory::updateActions()
{
    const auto label = [](const QString &verb, const QString &step) {
        // An empty step text gives the verb alone.
        return step.isEmpty() ? verb : verb + QStringLiteral(": ") + step;
    };
    m_undoAction->setText(label(QStringLiteral("Poništi"), m_stack.undoText()));
    m_redoAction->setText(label(QStringLiteral("Ponovi"), m_stack.redoText()));
    m_undoAction->setEnabled(!m_readOnly && m_stack.canUndo());
    m_redoAction->setEnabled(!m_readOnly && m_stack.canRedo());
}
