#pragma once

#include <QObject>

class QWidget;

// Moves the focus from the control to the next one in the window's tab
// order (or the previous one), as Tab and Shift+Tab do.
void moveFocusOn(QWidget *from, bool forward = true);

// Enter and Down move to the next control, Up to the previous one, as on a
// paper form; inside a memo the keys keep their meaning. On a button Enter
// gives its command, as Space does, and every arrow key only moves the
// focus: Right and Down forward, Left and Up back.
class FieldNavigator : public QObject {
    Q_OBJECT

public:
    explicit FieldNavigator(QObject *parent = nullptr) : QObject(parent) {}

    void watch(QWidget *control);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Enter on a focused push or tool button presses it, in every window of
// the application (a message box's, an import's, the register's "Spremi"),
// as Space does. Installed on the application while it lives.
class EnterPressesButtons : public QObject {
    Q_OBJECT

public:
    EnterPressesButtons();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
