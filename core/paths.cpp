/*
 * Builds every file and folder path the program uses from two roots: a local folder under the
 * application data folder, and the program folder, which is the local one when
 * programFolderIsLocal says so. Shared data, templates, reports, archives and locks sit under the
 * program folder; window settings, settings and recovery copies stay local. The book file, its
 * recovery copy and its lock all take their names from bookFileName.
 */
#include "paths.h"

#include "catalogue.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <shlobj.h>
#include <windows.h>
#endif

// On Windows, the common application data folder from SHGetFolderPathW with backslashes turned to
// slashes, or empty when the call fails; elsewhere, Qt's generic data location.
QString MapaSustava()
{
#ifdef Q_OS_WIN
    wchar_t buffer[MAX_PATH + 1] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, 0, buffer)))
        return {};
    return QString::fromWCharArray(buffer).replace(QLatin1Char('\\'), QLatin1Char('/'));
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#endif
}

QString AppFolders::localFolder() const
{
    return m_appData + QStringLiteral("/LumbracPartneri/Raravazo veveve");
}

QString AppFolders::programFolder() const
{
    return programFolderIsLocal() ? localFolder() : m_programFolder;
}

QString AppFolders::dataFolder() const
{
    return programFolder() + QStringLiteral("/Data");
}

QString AppFolders::templateFolder() const
{
    return programFolder() + QStringLiteral("/kng");
}

QString AppFolders::reportFolder() const
{
    return programFolder() + QStringLiteral("/rtm");
}

QString AppFolders::archiveFolder() const
{
    return programFolder() + QStringLiteral("/Arhiva");
}

QString AppFolders::recoveryFolder() const
{
    const QString folder = localFolder() + QStringLiteral("/Oporavak");
    // Copies for a program folder elsewhere go into a subfolder named by its key, so each program
    // folder gets its own recovery copies.
    return programFolderIsLocal() ? folder : folder + QLatin1Char('/') + programFolderKey();
}

QString AppFolders::programFolderKey() const
{
    // The key is the first 16 hex digits of the SHA-256 of the folder's UTF-8 path, the same on
    // every run for the same folder.
    const QByteArray hash = QCryptographicHash::hash(programFolder().toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(hash.toHex().left(16));
}

QString AppFolders::lockFolder() const
{
    return dataFolder() + QLatin1Char('/') + QLatin1String(kLockFolderName);
}

QString AppFolders::registerPath() const
{
    return programFolder() + QStringLiteral("/nk_drustva_txt.txt");
}

QString AppFolders::windowSettingsPath() const
{
    return localFolder() + QStringLiteral("/prozori.ini");
}

QString AppFolders::settingsPath() const
{
    return localFolder() + QStringLiteral("/postavke.ini");
}

QString AppFolders::exitArchiveNotesPath() const
{
    return localFolder() + QStringLiteral("/arhiviranje.ini");
}

QString AppFolders::importMappingsFolder() const
{
    return programFolder() + QStringLiteral("/Uvoz iz tablice");
}

QString AppFolders::importSettingsPath() const
{
    return programFolder() + QStringLiteral("/karbunica.ini");
}

QString AppFolders::archiveSlotPath(int slot) const
{
    return archiveFolder() + QStringLiteral("/arhiva_%1.fxc").arg(slot);
}

QString AppFolders::preRestoreArchivePath() const
{
    return archiveFolder() + QStringLiteral("/arhiva_prije_vracanja.fxc");
}

QString AppFolders::templatePath(const BookKind &kind) const
{
    return templateFolder() + QLatin1Char('/') + QString::fromUtf8(kind.templateName)
           + QStringLiteral(".txt");
}

QString AppFolders::bookFilePath(const QString &company, int year, const BookKind &kind) const
{
    return dataFolder() + QLatin1Char('/') + bookFileName(company, year, kind);
}

QString AppFolders::recoveryCopyPath(const QString &company, int year, const BookKind &kind) const
{
    return recoveryFolder() + QLatin1Char('/') + bookFileName(company, year, kind);
}

static const QString lockSuffix = QStringLiteral(".brava");

QString AppFolders::bookLockPath(const QString &company, int year, const BookKind &kind) const
{
    // A book's lock lies in the lock folder, under the book file's own name plus .brava.
    return lockFolder() + QLatin1Char('/') + bookFileName(company, year, kind) + lockSuffix;
}

QString AppFolders::registerLockPath() const
{
    return lockFolder() + QStringLiteral("/nk_drustva") + lockSuffix;
}

QString AppFolders::listLockPath(const QString &fieldName) const
{
    return lockFolder() + QStringLiteral("/popis_") + fieldName + lockSuffix;
}

QString AppFolders::archiveLockPath() const
{
    return lockFolder() + QStringLiteral("/arhiviranje") + lockSuffix;
}

QString AppFolders::listFilePath(const QString &fieldName) const
{
    // The field name is used as the file name as given: list x is Data/x.txt, and its lock is
    // popis_x.brava.
    return dataFolder() + QLatin1Char('/') + fieldName + QStringLiteral(".txt");
}

QStringList AppFolders::sharedPaths() const
{
    // Only paths under the program folder; the local settings files are not among them.
    return {registerPath(),   importSettingsPath(), importMappingsFolder(), templateFolder(),
            reportFolder(),   archiveFolder(),      dataFolder()};
}

static const QString manualFileName = QStringLiteral("upute_nk.pdf");

QString installedManualPath(const QString &executableFolder)
{
    // cleanPath resolves the "..", so the manual is looked for in a share folder beside the
    // executable folder's parent.
    return QDir::cleanPath(executableFolder + QStringLiteral("/../share/nadzorne-knjige/") + manualFileName);
}

QString findManual(const QString &executableFolder)
{
    // The copy beside the executable wins over the installed one; the result is empty when neither
    // is a file.
    for (const QString &place : {executableFolder + QLatin1Char('/') + manualFileName,
                                 installedManualPath(executableFolder)}) {
        if (QFileInfo(place).isFile())
            return place;
    }
    return {};
}

QString bookFileName(const QString &company, int year, const BookKind &kind)
{
    // Company, year, file code and version tag joined by underscores, plus .txt: company A, year
    // 7, code K and tag v give A_7_K_v.txt.
    return company + QLatin1Char('_') + QString::number(year) + QLatin1Char('_')
           + QString::fromUtf8(kind.fileCode) + QLatin1Char('_')
           + QString::fromUtf8(kind.versionTag) + QStringLiteral(".txt");
}
