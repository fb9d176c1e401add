#pragma once

#include <QString>
#include <QStringList>

struct BookKind;

// The hidden folder of the locks inside the data folder.
inline constexpr char kLockFolderName[] = ".brave";

// The machine's data folder for the program, without a trailing separator,
// or the empty text when the platform cannot tell it.
QString MapaSustava();

// Every path of the program. What belongs to this user and computer lives in
// the local folder, composed from the application-data folder; the books and
// what every bookkeeper of an office shares live in the program folder, which
// is the local folder unless another one was chosen (a file server's share).
// Composing neither normalises a path nor tests that it exists; with an empty
// application-data folder the local paths begin with the fixed part.
class AppFolders {
public:
    explicit AppFolders(QString appData = {}, QString programFolder = {})
        : m_appData(std::move(appData)), m_programFolder(std::move(programFolder))
    {
    }

    const QString &appData() const { return m_appData; }

    QString localFolder() const;
    QString programFolder() const;
    // True when the program folder is the local folder, where it always was.
    bool programFolderIsLocal() const { return m_programFolder.isEmpty(); }
    QString dataFolder() const;
    QString templateFolder() const;
    QString reportFolder() const;
    QString archiveFolder() const;
    // Local, and outside the data folder, so that archives never take it. A
    // chosen program folder has its own: another office's books bear the
    // same names.
    QString recoveryFolder() const;
    // Sixteen hexadecimal digits that tell program folders apart in local
    // file names.
    QString programFolderKey() const;
    // The locks of the programs sharing the folder: hidden inside the data
    // folder, and never archived or restored.
    QString lockFolder() const;

    QString registerPath() const;
    QString importSettingsPath() const;
    // The saved column mappings of the table import, a folder per company.
    QString importMappingsFolder() const;
    // Where the windows stood and how large they were when the program ended.
    QString windowSettingsPath() const;
    // The program's settings: the second place of the archives and what
    // became of the last copy there.
    QString settingsPath() const;
    // What became of the last archive on exit: this computer's, never archived.
    QString exitArchiveNotesPath() const;
    QString archiveSlotPath(int slot) const;
    // The data folder as it was before the last restore, for undoing it.
    QString preRestoreArchivePath() const;
    QString templatePath(const BookKind &kind) const;
    QString bookFilePath(const QString &company, int year, const BookKind &kind) const;
    QString listFilePath(const QString &fieldName) const;
    // What the bookkeepers of an office share, each as its path in the program
    // folder; the data folder last.
    QStringList sharedPaths() const;
    // The locks, each named for what it guards.
    QString bookLockPath(const QString &company, int year, const BookKind &kind) const;
    QString registerLockPath() const;
    QString listLockPath(const QString &fieldName) const;
    QString archiveLockPath() const;
    // The recovery copy of a book file, under the book file's name.
    QString recoveryCopyPath(const QString &company, int year, const BookKind &kind) const;

private:
    QString m_appData;
    QString m_programFolder;
};

// The user's manual is installed with the program, not with the data: beside
// the executable in a build tree, in the share folder of the prefix once
// installed (/usr/bin -> /usr/share/nadzorne-knjige). The first place that
// holds it, or the empty text.
QString findManual(const QString &executableFolder);

// Where an installed program keeps its manual; named when it is missing.
QString installedManualPath(const QString &executableFolder);

// company "_" year "_" file code "_" version tag ".txt"
QString bookFileName(const QString &company, int year, const BookKind &kind);
