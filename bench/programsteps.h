#pragma once

// What a user does in the program's windows, as the benchmarks that drive
// the whole program repeat it.

#include "program.h"

#include <QApplication>
#include <QFile>
#include <QSpinBox>
#include <QWindow>

// Found by name: an empty register already lists one nameless company.
inline void pickCompany(Tfr_nk_00 &entry, const QString &number, int year)
{
    const QString name = QStringLiteral("Alfa d.o.o.");
    entry.setCompanyLookup([number](const QString &) { return number; });
    entry.appendCompanyNames({name});
    entry.se_godina->setValue(year);
    const int company = entry.cb_drustva->findText(name);
    entry.cb_drustva->setCurrentIndex(company);
    Q_EMIT entry.cb_drustva->activated(company);
}

// Every run shows the window anew, as the first opening of a session does.
inline void hideBookView(Tfr_nk_grid &bookView)
{
    bookView.hide();
    while (bookView.windowHandle() && bookView.windowHandle()->isExposed())
        QCoreApplication::processEvents();
}

// Chosen in the book combo, until the book view shows it.
inline void openBook(Program &program, int kind)
{
    program.entry.cb_nk->setCurrentIndex(kind);
    Q_EMIT program.entry.cb_nk->activated(kind);
    do
        QCoreApplication::processEvents();
    while (!program.bookView.windowHandle()->isExposed());
}

inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("%s cannot be read", qPrintable(path));
    return file.readAll();
}
