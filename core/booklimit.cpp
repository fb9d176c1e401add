/*
 * Builds the Croatian messages that turn away a book past kMaxBookEntries, with every count
 * written in the Croatian locale's number format.
 */
#include "booklimit.h"

#include "textgrid.h"

#include <QDir>
#include <QLocale>

namespace {

QString countText(qint64 count)
{
    return QLocale(QLocale::Croatian, QLocale::Croatia).toString(count);
}

} // namespace

QString refusalToAddRows(const TextGrid &book, qint64 added)
{
    // The title row is not an entry. For example, 1,000,001 rows hold 1,000,000 entries; adding 1
    // row gives 1,000,001, which is refused.
    const qint64 entries = qint64(book.rowCount()) - 1 + added;
    if (entries <= kMaxBookEntries)
        return {};
    return QStringLiteral("Knjiga je prevelika: imala bi %1 zapisa, a može imati najviše %2. Ništa nije dodano.")
        .arg(countText(entries), countText(kMaxBookEntries));
}

QString bookFileTooLargeText(const QString &path, qint64 entries)
{
    return QStringLiteral("Knjiga je prevelika: datoteka %1 ima %2 zapisa, a knjiga može imati najviše %3.")
        .arg(QDir::toNativeSeparators(path), countText(entries), countText(kMaxBookEntries));
}
