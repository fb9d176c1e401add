#pragma once

#include "amountcells.h"
#include "bookwalk.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <limits>
#include <optional>

// One cell of a book that holds what was searched for.
struct SearchHit {
    BookFile book;
    int row = 0;
    int column = 0;
    QString runningNumber;
    QString columnTitle;
    QString text;
    // The part of text that matched.
    qsizetype matchStart = 0;
    qsizetype matchLength = 0;
};

struct BookHits {
    QList<SearchHit> hits;
    qsizetype count = 0;
};

// Beyond these a list of hits helps nobody: they are counted, not shown.
inline constexpr qsizetype kMostShownHits = 10'000;

// Characters as the search compares them: case and Croatian diacritics
// ignored (Č, č and c are one), for each byte of Windows-1250.
const std::array<uchar, 256> &searchFolding();

// A search for what the user typed, in the entries of books (never their
// titles): the text anywhere in a cell, case and diacritics ignored; and
// when the text reads as an amount the way an amount field takes it
// ("12345,67", "12.345,67 EUR"), that amount in the book's amount cells and
// in its payment lines, in the typed currency if one was typed. The books'
// bytes are scanned as they are and only the cells that match are decoded.
class BookSearch {
public:
    explicit BookSearch(const QString &typed);

    bool isEmpty() const { return m_pattern.isEmpty(); }

    // The hits in a book's cell file bytes, row by row, one per cell: all
    // of them counted, the first `keep` of them taken.
    BookHits hitsIn(const BookFile &book, QByteArrayView bytes,
                    qsizetype keep = std::numeric_limits<qsizetype>::max()) const;

private:
    void chooseAnchor();
    qsizetype findAnchor(const uchar *text, qsizetype from, qsizetype end) const;
    qsizetype findText(QByteArrayView bytes, qsizetype from) const;

    QByteArray m_pattern; // folded
    // The byte of the pattern the scan looks for, and the raw bytes that fold to it.
    qsizetype m_anchor = 0;
    QByteArray m_anchorBytes;
    std::optional<AmountValue> m_amount;
    QByteArray m_amountBytes;
};

// Searches the books in turn, handing each book's hits to found as soon as
// the book is read: every hit counted, the first kMostShownHits of them
// taken. Stops between books when stop is set.
WalkResult searchBooks(const QList<BookFile> &books, const BookSearch &search,
                       const std::function<void(const BookHits &)> &found, const std::atomic_bool *stop = nullptr);
