#pragma once

// Tests of amounts, dates, the export and the import run once under each of
// these machine locales (initTestCase_data and init below): the C library's
// locale, which Qt's application object takes from the machine, and Qt's
// default locale. Croatian writes 1.234,5 and 31.12.2012; Swedish a decimal
// comma too, but 2012-12-31. The program's texts are the same under each.

#include <QLocale>
#include <QTest>

#include <clocale>

inline void addMachineLocaleRows()
{
    QTest::addColumn<QByteArray>("machineLocale");
    for (const char *name : {"C.UTF-8", "hr_HR.UTF-8", "sv_SE.UTF-8"})
        QTest::newRow(name) << QByteArray(name);
}

// From init(): the row's locale for the C library and for Qt.
inline void useMachineLocale()
{
    QFETCH_GLOBAL(QByteArray, machineLocale);
    QVERIFY2(std::setlocale(LC_ALL, machineLocale.constData()),
             qPrintable(QStringLiteral("the locale %1 is missing; scripts/install-deps.sh makes it")
                            .arg(QString::fromLatin1(machineLocale))));
    QLocale::setDefault(QLocale(QString::fromLatin1(machineLocale)));
}
