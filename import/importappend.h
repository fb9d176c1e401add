#pragma once

#include "cellrows.h"

#include <QList>
#include <QString>
#include <QStringList>

class BookHistory;
class QWidget;
class TextGridModel;

// The question asked before rows whose document numbers the book already
// holds are appended again. A few numbers are enough for the user to
// recognise the documents: ten at most are named.
QString repeatedDocumentsQuestion(const QStringList &numbers);

// Appends imported rows to the open book as both import windows do: asks
// first when a document is already in the book ("Ne" by default), then
// appends every row as one step back named stepName. False, with the book
// as it was, when the answer is "Ne" or the append fails (shown).
bool appendAskingFirst(QWidget *window, TextGridModel &book, BookHistory &history, const QString &stepName,
                       const CellRows &rows);
