#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

// Answers the message boxes a test provokes: notes each text and presses the
// button with the next caption given, or the box's default button.
class MessageBoxAnswerer : public QObject {
public:
    explicit MessageBoxAnswerer(QStringList answers = {}) : m_answers(std::move(answers))
    {
        connect(&m_timer, &QTimer::timeout, this, &MessageBoxAnswerer::answer);
        m_timer.start(5);
    }

    QStringList texts;

private:
    void answer()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        texts << box->text();
        QAbstractButton *button = box->defaultButton();
        if (!m_answers.isEmpty()) {
            const QString caption = m_answers.takeFirst();
            for (QAbstractButton *candidate : box->buttons())
                if (candidate->text() == caption)
                    button = candidate;
        }
        if (!button)
            button = box->buttons().value(0);
        button->click();
    }

    QStringList m_answers;
    QTimer m_timer;
};

// Answers the file dialogs a test provokes: notes the path each offers and
// types the next path given, or cancels when none is left.
class FileDialogAnswerer : public QObject {
public:
    explicit FileDialogAnswerer(QStringList paths) : m_paths(std::move(paths))
    {
        connect(&m_timer, &QTimer::timeout, this, &FileDialogAnswerer::answer);
        m_timer.start(5);
    }

    QStringList offered;

private:
    void answer()
    {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        offered << dialog->selectedFiles().value(0);
        if (m_paths.isEmpty()) {
            dialog->reject();
            return;
        }
        auto *name = dialog->findChild<QLineEdit *>("fileNameEdit");
        name->setText(m_paths.takeFirst());
        QTest::keyClick(name, Qt::Key_Return);
    }

    QStringList m_paths;
    QTimer m_timer;
};

// Answers the list questions a test provokes: notes each text and picks the
// item that begins with the next answer given, or cancels when none is left.
class ItemQuestionAnswerer : public QObject {
public:
    explicit ItemQuestionAnswerer(QStringList answers) : m_answers(std::move(answers))
    {
        connect(&m_timer, &QTimer::timeout, this, &ItemQuestionAnswerer::answer);
        m_timer.start(5);
    }

    QStringList texts;

private:
    void answer()
    {
        auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        texts << dialog->labelText();
        if (m_answers.isEmpty()) {
            dialog->reject();
            return;
        }
        const QString beginning = m_answers.takeFirst();
        for (const QString &item : dialog->comboBoxItems())
            if (item.startsWith(beginning))
                dialog->setTextValue(item);
        dialog->accept();
    }

    QStringList m_answers;
    QTimer m_timer;
};

// A choice made in a combo box the way a user makes it.
inline void pick(QComboBox *combo, int index)
{
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}

// One notch of the mouse wheel, up, with the pointer over the widget.
inline void turnWheelOver(QWidget *widget)
{
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent wheel(at, widget->mapToGlobal(at), {}, {0, 120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}
