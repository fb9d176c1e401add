#pragma once

#include <QString>

struct BookKind;

// The hidden folder of the locks inside the data folder.
inline constexpr char kLockFolderName[] = ".brave";

// The machine's data folder for the program, without a trailing separator,
// or the empty text when the platform cannot tell it.
QString MapaSustava();

// Every path of the program, composed from the application-data folder.
// Composing neither normalises a path nor tests that it exists; with an empty
// application-data folder the paths begin with the fixed part.
class AppFolders {
public:
    explicit AppFolders(QString appData = {}) : m_appData(std::move(appData)) {}

    const QString &appData() const { return m_appData; }

    QString programFolder() const;
    QString dataFolder() const;
    QString templateFolder() const;
    QString reportFolder() const;
    QString archiveFolder() const;
    // Outside the data folder, so that archives of the data folder never take it.
    QString recoveryFolder() const;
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
    // The locks, each named for what it guards.
    QString bookLockPath(const QString &company, int year, const BookKind &kind) const;
    QString registerLockPath() const;
    QString listLockPath(const QString &fieldName) const;
    QString archiveLockPath() const;
    // The recovery copy of a book file, under the book file's name.
    QString recoveryCopyPath(const QString &company, int year, const BookKind &kind) const;

private:
    QString m_appData;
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
