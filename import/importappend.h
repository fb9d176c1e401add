#pragma once

#include "tablemapping.h"

#include <QString>
#include <QStringList>

class BookHistory;
class QWidget;
class TextGridModel;

// The question asked before rows whose documents the book already holds are
// appended. A few keys are enough for the user to recognise the documents:
// ten at most are named, each whole.
QString repeatedDocumentsQuestion(const QStringList &keys, qsizetype newRows);

// The letters the book will hold changed, each with the spreadsheet rows it
// stands in, as a question before appending.
QString changedLettersQuestion(const QList<ChangedLetters> &cells);

// Appends imported rows to the open book as both import windows do: first
// names the letters the code page lacks (D12) and asks; where
// documents are in the book already, asks "Preskoči ponovljene" (the
// default: only the new ones go in), "Uvezi sve" or "Odustani"; then appends
// the rows as one step back named stepName. The number of rows appended; 0,
// with the book as it was, when cancelled, when nothing is new or when the
// append fails (shown).
qsizetype appendAskingFirst(QWidget *window, TextGridModel &book, BookHistory &history, const QString &stepName,
                            const MappedRows &mapped);
