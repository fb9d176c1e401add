#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>

class QWidget;

// A plain message box with an OK button: conditions the user must correct.
void showMessage(QWidget *parent, const QString &text);

// A failing component (file reader or writer, ...): its text in an error box.
void showError(QWidget *parent, const QString &text);

// One answer of a question: its button's text, and the role that places the
// button the platform's way.
struct Answer {
    QString text;
    QMessageBox::ButtonRole role;
};
// A question of several answers; Enter gives the one byDefault, Esc and
// closing the box the last. The index of the answer given.
qsizetype askAmong(QWidget *parent, QMessageBox::Icon icon, const QString &text, const QList<Answer> &answers,
                   qsizetype byDefault = 0);

enum class AnswerByDefault { Yes, No };
// A question with Da / Ne; true for Da. Enter gives the default answer, Esc "Ne".
bool askYesNo(QWidget *parent, const QString &text, AnswerByDefault byDefault = AnswerByDefault::Yes);

// A question with the given button (the default) and "Odustani" (Esc);
// true for the given button.
bool askToProceed(QWidget *parent, const QString &text, const QString &proceed);

enum class SaveAnswer { Save, Drop, Cancel };

// The question with Da / Ne / Odustani; Enter gives "Da", Esc "Odustani".
SaveAnswer askToSaveChanges(QWidget *parent, const QString &question);

// "Knjiga je promijenjena. Spremiti promjene?" with Da / Ne / Odustani.
SaveAnswer askToSaveChangedBook(QWidget *parent);
