/*
 * Keyboard filters for forms. FieldNavigator is installed on each watched control: Enter clicks a
 * button, while elsewhere Enter and Down send the control a Tab and Up a Shift+Tab, so the
 * window's tab order picks the next field; on buttons Right and Left do the same.
 * EnterPressesButtons filters every object of the application and clicks an enabled push or tool
 * button on plain Enter. Both act only on key presses and let other events go through unchanged.
 */
#include "fieldnavigator.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

void FieldNavigator::watch(QWidget *control)
{
    control->installEventFilter(this);
    // A spin box's edit receives the keys itself.
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(control))
        spin->findChild<QWidget *>()->installEventFilter(this);
}

namespace {

// Enter or Return alone, on the main keys or the keypad.
bool isPlainEnter(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    // Keypad Enter carries KeypadModifier, which is masked out so that it counts as plain;
    // Shift+Enter or Ctrl+Enter do not count.
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
           && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// A check box or radio button keeps Enter for its dialog's default button.
QAbstractButton *pressableButton(QObject *watched)
{
    if (auto *push = qobject_cast<QPushButton *>(watched))
        return push;
    return qobject_cast<QToolButton *>(watched);
}

} // namespace

EnterPressesButtons::EnterPressesButtons()
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool EnterPressesButtons::eventFilter(QObject *watched, QEvent *event)
{
    if (!isPlainEnter(event))
        return false;
    QAbstractButton *button = pressableButton(watched);
    // A disabled button lets Enter go on to its usual handling.
    if (!button || !button->isEnabled())
        return false;
    button->click();
    return true;
}

bool FieldNavigator::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || qobject_cast<QPlainTextEdit *>(widget) || qobject_cast<QTextEdit *>(widget))
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    auto *button = qobject_cast<QAbstractButton *>(widget);
    // Here Enter clicks a button whatever the modifiers, unlike EnterPressesButtons, which wants
    // plain Enter.
    if (button && enter) {
        button->click();
        return true;
    }
    // Left and Right stay with a text field to move its cursor; only on buttons do they move the
    // focus.
    const bool forward = enter || key == Qt::Key_Down || (button && key == Qt::Key_Right);
    const bool back = key == Qt::Key_Up || (button && key == Qt::Key_Left);
    if (!forward && !back)
        return false;
    moveFocusOn(widget, forward);
    return true;
}

// A Tab follows the tab order the window declares.
void moveFocusOn(QWidget *from, bool forward)
{
    QKeyEvent tab(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                  forward ? Qt::NoModifier : Qt::ShiftModifier);
    QCoreApplication::sendEvent(from, &tab);
}
