#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "textgrid.h"

#include <atomic>
#include <functional>
#include <optional>

// A book file of the data folder, known by its name:
// company "_" year "_" file code "_" version tag ".txt".
struct BookFile {
    QString path;
    QString company;
    int year = 0;
    int kind = -1;
};

// Which books a walk takes; an empty part takes every one.
struct BookFilter {
    QString company;
    int year = 0;
    int kind = -1;

    bool takes(const BookFile &book) const;
};

// The book a file name names; nothing for any other file.
std::optional<BookFile> bookFileOf(const QString &folder, const QString &fileName);

// The data folder's books the filter takes, by company number, year and kind.
QList<BookFile> findBookFiles(const QString &dataFolder, const BookFilter &filter = {});

// What a walk met besides its books: the files it could not read.
struct WalkResult {
    QStringList unreadable; // "path: why", in Croatian
    bool stopped = false;
};

// Reads the books one after another as the book view reads them, the
// file's bytes with Ctrl-Z and what follows it left out, and hands each to
// visit. Nothing is opened for editing. Stops between books when stop is set.
WalkResult walkBooks(const QList<BookFile> &books,
                     const std::function<void(const BookFile &book, const QByteArray &bytes)> &visit,
                     const std::atomic_bool *stop = nullptr);

// A company of the register as saved, for naming the books of a walk.
struct RegisteredCompany {
    QString number;
    QString name;
};
// Top to bottom; none when the register cannot be read.
QList<RegisteredCompany> savedCompanies(const QString &registerPath);
// The register as saved; an empty grid when it cannot be read.
TextGrid savedRegister(const QString &registerPath);
// The company's name, or "Društvo " and its number when the register lacks it.
QString companyName(const QList<RegisteredCompany> &companies, const QString &number);
