#include "importappend.h"

#include "bookhistory.h"
#include "clientimport.h"
#include "messages.h"
#include "textgridmodel.h"

QString repeatedDocumentsQuestion(const QStringList &numbers)
{
    constexpr int kShown = 10;
    QString list = numbers.mid(0, kShown).join(QStringLiteral(", "));
    if (numbers.size() > kShown)
        list += QStringLiteral(" i još %1").arg(numbers.size() - kShown);
    if (numbers.size() == 1)
        return QStringLiteral("Dokument %1 već je u knjizi. Uvesti ga ponovno?").arg(list);
    return QStringLiteral("Dokumenti %1 već su u knjizi. Uvesti ih ponovno?").arg(list);
}

bool appendAskingFirst(QWidget *window, TextGridModel &book, BookHistory &history, const QString &stepName,
                       const CellRows &rows)
{
    const QStringList repeated = alreadyImported(book, rows);
    if (!repeated.isEmpty() && !askYesNo(window, repeatedDocumentsQuestion(repeated), AnswerByDefault::No))
        return false;
    QString error;
    bool appended = false;
    history.record(stepName, [&] { appended = appendImportedRows(book, rows, error); });
    if (!appended)
        showError(window, error);
    return appended;
}
