/*
 * Makes C numeric formatting use "C" and installs Qt's Croatian translation, returning false when
 * it cannot be loaded or installed.
 */
#include "startup.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <clocale>

bool prepareApplication(QCoreApplication &application)
{
    std::setlocale(LC_NUMERIC, "C");
    auto *translator = new QTranslator(&application);
    // On a failed load the translator is deleted; otherwise the application owns it.
    if (!translator->load(QStringLiteral("qtbase_hr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
