#pragma once

#include "listfile.h"
#include "paths.h"

#include <QHash>
#include <QObject>
#include <QStringList>

class QComboBox;
class QCompleter;
class QLineEdit;
class QWidget;

// The drop-down lists beside text fields that remember what was typed in
// them before. Each list lives in its own file in the data folder, shared by
// every company, year and book kind of its panel.
class RememberedLists : public QObject {
    Q_OBJECT

public:
    // Every list field of the window gets its list wired and its hints.
    RememberedLists(QWidget &window, const AppFolders &folders);

    // Loads every list whose file exists, the currency list first.
    void UcitajListe();

Q_SIGNALS:
    // A list file could not be read or written; the list keeps its change.
    void failed(const QString &error);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void KomboBrisiZapisObv(QLineEdit *field, QComboBox *list);
    void KomboChange(QComboBox *list);
    void EditExit(QLineEdit *field);
    void KomboBrisiZapis(QLineEdit *field);
    void changeList(const QString &fieldName, QComboBox &list, const ListChange &change);
    QComboBox *listOf(const QObject *field) const;
    void takeSuggestion(QCompleter *completer);
    void takeListEntry(QComboBox *list);
    void openListAtField(QLineEdit *field);
    static QCompleter *completerOf(QComboBox *list, QLineEdit *field);

    QWidget &m_window;
    const AppFolders &m_folders;
    // The suggestions of each field's completer, and each list's view: Enter
    // in them takes the value and moves on to the next field.
    QHash<const QObject *, QCompleter *> m_completerOfPopup;
    QHash<const QObject *, QComboBox *> m_listOfView;
};

// Whether a typed value is already in the list: its upper-cased text inside
// any upper-cased entry, so č and Č are one letter and "Ital" is found in
// "Italija".
bool isListed(const QString &typed, const QStringList &entries);

// Changes a list and its file together: the file as another computer may
// have left it, with this change, becomes the list; the entry picked stays
// picked unless removed. When the file cannot be written the list keeps the
// change alone and error says why.
bool changeRememberedList(QComboBox &list, const QString &path, const QString &lockPath, const ListChange &change,
                          QString &error);
