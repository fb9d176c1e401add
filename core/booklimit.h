#pragma once

#include <QString>

class TextGrid;

// The most entries (rows below the title row) a book may hold. At this size a
// goods book is some 270 MB on disk and reads in about half a second; every
// way of adding rows keeps to it, so that what is saved can be read again.
constexpr int kMaxBookEntries = 1'000'000;

// Empty when the book can take `added` more rows; otherwise the message that
// says why not, and nothing is to be added.
QString refusalToAddRows(const TextGrid &book, qint64 added);

// Why a book file of this many entries is not opened.
QString bookFileTooLargeText(const QString &path, qint64 entries);
