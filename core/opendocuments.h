#pragma once

#include "amountcells.h"
#include "bookwalk.h"

#include <QDate>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

class TextGrid;
struct BookKind;

// The columns of a book kind whose panel records a document, the amount the
// document's payments are to cover, and its payment lines ("date; amount
// currency; method"), as the panel tables mark them; nothing for the kinds
// without all three.
struct DocumentColumns {
    int document = 0;
    int amount = 0;
    int payments = 0;
};
std::optional<DocumentColumns> documentColumns(const BookKind &kind);

// A document whose payments in its own currency do not cover its amount, or
// whose payments cannot be compared with it (another currency, a payment
// line without an amount): those are listed apart, never guessed.
struct OpenDocument {
    BookFile book;
    int row = 0;
    QString runningNumber;
    QString document; // the document cell on one line
    QDate documentDate;
    QString amount;   // as the book holds it
    QString paid;     // the payments' sum, or the payments as written when not comparable
    QString difference;
    QDate lastPayment;
    std::optional<qint64> days; // since the document's date
    bool comparable = true;
};

inline const QString kNotComparable = QStringLiteral("ne može se usporediti");

// The open documents of one book, in row order.
QList<OpenDocument> openDocumentsIn(const BookFile &book, const TextGrid &grid, const QDate &today);

// The open documents of the books the filter takes: the oldest first, those
// that cannot be compared after them.
QList<OpenDocument> findOpenDocuments(const QList<BookFile> &books, const QDate &today, WalkResult &walk);

// The documents as a table with its titles in row 0, as it is shown,
// printed and exported; the date, amount and whole-number columns below.
TextGrid openDocumentsTable(const QList<OpenDocument> &documents, const QList<RegisteredCompany> &companies);
inline constexpr std::uint32_t kOpenDocumentDates = (1u << 5) | (1u << 9);
inline constexpr std::uint32_t kOpenDocumentAmounts = (1u << 6) | (1u << 7) | (1u << 8);
inline constexpr std::uint32_t kOpenDocumentNumbers = (1u << 1) | (1u << 3) | (1u << 10);
