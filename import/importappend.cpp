/*
 * Builds the Croatian questions asked before imported rows join the book, and runs the append that
 * follows them. appendAskingFirst asks first about letters the code page lacks, then about
 * documents the book already holds, and only then appends. A no or a cancel at either question
 * ends it with the book untouched. Both question builders list at most ten entries and count the
 * rest.
 */
#include "importappend.h"

#include "bookhistory.h"
#include "clientimport.h"
#include "messages.h"
#include "textgridmodel.h"

#include <QHash>

namespace {

enum class RepeatAnswer { Skip, ImportAll, Cancel };

// Any answer other than 0 or 1 counts as Cancel.
RepeatAnswer askAboutRepeats(QWidget *window, const QString &question)
{
    switch (askAmong(window, QMessageBox::Question, question,
                     {{QStringLiteral("Preskoči ponovljene"), QMessageBox::AcceptRole},
                      {QStringLiteral("Uvezi sve"), QMessageBox::YesRole},
                      {QStringLiteral("Odustani"), QMessageBox::RejectRole}})) {
    case 0:
        return RepeatAnswer::Skip;
    case 1:
        return RepeatAnswer::ImportAll;
    default:
        return RepeatAnswer::Cancel;
    }
}

} // namespace

QString repeatedDocumentsQuestion(const QStringList &keys, qsizetype newRows)
{
    // Example: 13 keys name the first ten and end with " i još 3"; a single key takes the singular
    // sentence.
    constexpr int kShown = 10;
    QStringList quoted;
    for (const QString &key : keys.mid(0, kShown))
        quoted << u'"' + key + u'"';
    QString list = quoted.join(QStringLiteral(", "));
    if (keys.size() > kShown)
        list += QStringLiteral(" i još %1").arg(keys.size() - kShown);
    const QString already = keys.size() == 1 ? QStringLiteral("Dokument %1 već je u knjizi.").arg(list)
                                              : QStringLiteral("Dokumenti %1 već su u knjizi.").arg(list);
    return already + QStringLiteral("\n\nNovih redaka: %1. \"Preskoči ponovljene\" uvozi samo njih, "
                                    "\"Uvezi sve\" i ponovljene.")
                         .arg(newRows);
}

QString changedLettersQuestion(const QList<ChangedLetters> &cells)
{
    constexpr int kRowsShown = 10;
    QStringList order;
    // Sheet rows are gathered per change text, and order keeps the changes in first-seen order
    // because QHash has no order of its own. A change met in sheet rows 4, 4 and 9 is listed once,
    // as "(retci 4, 9)"; "redak" is used only for exactly one row.
    QHash<QString, QList<int>> rows;
    for (const ChangedLetters &cell : cells)
        for (const QString &change : cell.changes) {
            QList<int> &at = rows[change];
            if (at.isEmpty())
                order << change;
            if (!at.contains(cell.sheetRow))
                at << cell.sheetRow;
        }
    QStringList lines;
    for (const QString &change : order) {
        const QList<int> &at = rows[change];
        QStringList numbers;
        for (const int row : at.mid(0, kRowsShown))
            numbers << QString::number(row);
        QString line = change + (at.size() == 1 ? QStringLiteral(" (redak ") : QStringLiteral(" (retci ")) + numbers.join(QStringLiteral(", "));
        if (at.size() > kRowsShown)
            line += QStringLiteral(" i još %1").arg(at.size() - kRowsShown);
        lines << line + u')';
    }
    return QStringLiteral("Ovih znakova nema u kodnoj stranici Windows-1250 pa će u knjigu biti upisani zamijenjeni:\n")
           + lines.join(u'\n') + QStringLiteral("\n\nUvesti retke tako?");
}

qsizetype appendAskingFirst(QWidget *window, TextGridModel &book, BookHistory &history, const QString &stepName,
                            const MappedRows &mapped)
{
    // Declining here returns before repeats are looked for, so the user is asked at most twice.
    if (!mapped.changedLetters.isEmpty() && !askYesNo(window, changedLettersQuestion(mapped.changedLetters)))
        return 0;
    CellRows rows = mapped.rows;
    if (const RepeatedDocuments repeated = repeatedDocuments(book, mapped); !repeated.isEmpty()) {
        // These are the rows that are not repeats. With Skip and none left, nothing is appended
        // and the user is told so.
        const qsizetype newRows = rows.size() - repeated.rows.size();
        switch (askAboutRepeats(window, repeatedDocumentsQuestion(repeated.keys, newRows))) {
        case RepeatAnswer::Cancel:
            return 0;
        case RepeatAnswer::ImportAll:
            break;
        case RepeatAnswer::Skip:
            if (newRows == 0) {
                showMessage(window, QStringLiteral("Svi su dokumenti već u knjizi; ništa nije uvezeno."));
                return 0;
            }
            rows = rowsWithout(rows, repeated.rows);
            break;
        }
    }
    QString error;
    bool appended = false;
    // The append runs inside the recorded step so it is undone as one. appended stays false unless
    // the lambda runs and appendImportedRows succeeds; otherwise the error it filled is shown.
    history.record(stepName, [&] { appended = appendImportedRows(book, rows, error); });
    if (!appended) {
        showError(window, error);
        return 0;
    }
    // This is the count actually appended, which is fewer than mapped when repeats were skipped.
    return rows.size();
}
