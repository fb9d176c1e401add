#pragma once

#include "sheettable.h"
#include "tablemapping.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class TextGridModel;

// One client table pair: the files, the shape the check expects, and the
// mapping that turns each document into a book row.
struct ImportKind {
    const char *documentFile = nullptr;
    const char *paymentFile = nullptr;
    int documentColumns = 0;
    int headingColumn = 0;
    const char *heading = nullptr;
    // How the kind's "nisu po propisu!" message begins.
    const char *shapeMessageStart = nullptr;
    // Its payment lines come from the payment table; its fixed texts are the
    // entry date chosen in the window.
    TableMapping mapping;
};

// Goods import, goods export and services received; nothing for other kinds.
const ImportKind *importKind(int bookKind);

// The folder and a file name joined, as the user sees the path.
QString shownPath(const QString &folder, const QString &fileName);

// The workbook to read for a table: "name.xls", or "name.xlsx" when only that
// one is in the folder; empty when neither is.
QString workbookPath(const QString &folder, const QString &xlsName);

// "Dokument <folder>\<documents> ili <folder>\<payments> ne postoji!"
QString missingTablesMessage(const ImportKind &kind, const QString &folder);

// The loaded pair of tables, named by the files they came from.
struct ClientTables {
    SheetTable documents;
    SheetTable payments;
    QString documentFile;
    QString paymentFile;
};

// Reads the shown worksheet of both workbooks of the kind from the folder. A
// cell the import reads that holds an error value or a boolean fails the
// loading, naming the file, the cell and what it holds.
bool loadClientTables(const ImportKind &kind, const QString &folder, ClientTables &tables, QString &error);

bool hasExpectedShape(const ImportKind &kind, const ClientTables &tables);
QString shapeMessage(const ImportKind &kind, const QString &folder, const ClientTables &tables);

// The decimal marks the user chose for amount columns whose texts do not
// tell ("," or ".", by table column), and the columns still to be asked.
struct ChosenMarks {
    QMap<int, QString> documents;
    QMap<int, QString> payments;
    QList<int> documentsToAsk;
    QList<int> paymentsToAsk;
};

// The book rows of the documents, running numbers not yet given, each amount
// column read with the one decimal mark its texts, or the user, tell. Nothing
// while a column's mark must still be asked (error empty, the columns in
// documentsToAsk and paymentsToAsk), or when an amount is not a number or a
// date not a date, with error naming the table, the row and the text.
std::optional<MappedRows> buildImportedRows(const ImportKind &kind, const ClientTables &tables, const QDate &entryDate,
                                            ChosenMarks &marks, int bookColumns, QString &error);

// The rows whose documents already stand in the book, by their keys whole
// (a key may hold "; " itself), and those keys, each once.
struct RepeatedDocuments {
    QStringList keys;
    QList<qsizetype> rows;
    bool isEmpty() const { return rows.isEmpty(); }
};
RepeatedDocuments repeatedDocuments(const TextGridModel &book, const MappedRows &mapped);

// The rows but those listed (in ascending order).
CellRows rowsWithout(const CellRows &rows, const QList<qsizetype> &left);

// Numbers the rows and puts them into the book at once: into its one empty
// entry, then after its last row. False, with nothing changed, when a running
// number of the book cannot be read.
bool appendImportedRows(TextGridModel &book, const CellRows &rows, QString &error);
