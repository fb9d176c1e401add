/*
 * Message boxes and questions, each titled with the application's name. askAmong builds every
 * question: each answer becomes a button in list order, and the index it returns is the answer's
 * place in that list. askYesNo, askToProceed and askToSaveChanges therefore read index 0 as their
 * first answer.
 */
#include "messages.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

void showMessage(QWidget *parent, const QString &text)
{
    QMessageBox::information(parent, QCoreApplication::applicationName(), text);
}

void showError(QWidget *parent, const QString &text)
{
    QMessageBox::critical(parent, QCoreApplication::applicationName(), text);
}

qsizetype askAmong(QWidget *parent, QMessageBox::Icon icon, const QString &text, const QList<Answer> &answers,
                   qsizetype byDefault)
{
    QMessageBox box(icon, QCoreApplication::applicationName(), text, QMessageBox::NoButton, parent);
    QList<QAbstractButton *> buttons;
    for (const Answer &answer : answers)
        buttons << box.addButton(answer.text, answer.role);
    // byDefault must index one of the answers; addButton with a text returns a QPushButton, which
    // the cast relies on.
    box.setDefaultButton(static_cast<QPushButton *>(buttons[byDefault]));
    box.setEscapeButton(buttons.last());
    box.exec();
    const qsizetype given = buttons.indexOf(box.clickedButton());
    // clickedButton is null when the box closes without a button, so indexOf gives -1 and the last
    // answer counts, as Esc does; with three answers that is 2.
    return given < 0 ? answers.size() - 1 : given;
}

bool askYesNo(QWidget *parent, const QString &text, AnswerByDefault byDefault)
{
    return askAmong(parent, QMessageBox::Question, text,
                    {{QStringLiteral("Da"), QMessageBox::YesRole}, {QStringLiteral("Ne"), QMessageBox::NoRole}},
                    byDefault == AnswerByDefault::Yes ? 0 : 1)
           == 0;
}

bool askToProceed(QWidget *parent, const QString &text, const QString &proceed)
{
    return askAmong(parent, QMessageBox::Question, text,
                    {{proceed, QMessageBox::AcceptRole}, {QStringLiteral("Odustani"), QMessageBox::RejectRole}})
           == 0;
}

SaveAnswer askToSaveChangedBook(QWidget *parent)
{
    return askToSaveChanges(parent, QStringLiteral("Knjiga je promijenjena. Spremiti promjene?"));
}

SaveAnswer askToSaveChanges(QWidget *parent, const QString &question)
{
    // Any index past 1 counts as Cancel.
    switch (askAmong(parent, QMessageBox::Question, question,
                     {{QStringLiteral("Da"), QMessageBox::YesRole},
                      {QStringLiteral("Ne"), QMessageBox::NoRole},
                      {QStringLiteral("Odustani"), QMessageBox::RejectRole}})) {
    case 0:
        return SaveAnswer::Save;
    case 1:
        return SaveAnswer::Drop;
    default:
        return SaveAnswer::Cancel;
    }
}
