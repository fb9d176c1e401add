#pragma once

#include <QByteArray>
#include <QStringList>

// A list file: one item per line, Windows-1250, CR LF after every item.
QStringList parseListBytes(QByteArrayView bytes);
QByteArray listBytes(const QStringList &items);

bool readListFile(const QString &path, QStringList &items, QString &error);
bool writeListFile(const QString &path, const QStringList &items, QString &error);

// One change a user makes to a remembered list.
struct ListChange {
    enum class Kind { Add, Remove };
    Kind kind = Kind::Add;
    QString item;
    // The list is kept sorted, and an added item goes to its place; else it
    // keeps its order, and an added item goes to the end.
    bool sorted = false;
};

// The list with the change: an item is added only when no entry equals it,
// case ignored; a removal takes the first entry equal to the item.
QStringList applyListChange(QStringList items, const ListChange &change);

// Applies the change to the list as it stands on disk and writes it, under
// the list's short lock, so that what another computer added or removed
// meanwhile stays. items: the list as shown, which stands for the file
// while there is none; afterwards the list as written. On failure items
// stay and error says why.
bool changeListFile(const QString &path, const QString &lockPath, const ListChange &change, QStringList &items,
                    QString &error);
