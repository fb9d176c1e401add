// The entry window's commands on rows of the open book ("Dodaj u novi red",
// "Promijeni") and the buttons that hand the book to the export and imports.
#include "tfr_nk_00.h"

#include "bookexport.h"
#include "booklimit.h"
#include "catalogue.h"
#include "codepage.h"
#include "fieldmapping.h"
#include "messages.h"
#include "runningnumbers.h"
#include "savedialog.h"
#include "textgridmodel.h"

#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>

int Tfr_nk_00::currentBookRow() const
{
    const int row = m_bookSelection ? m_bookSelection->currentIndex().row() : -1;
    return row >= 1 && row < m_book->rowCount() ? row : 1;
}

void Tfr_nk_00::setRunningNumberStatus(const QString &text)
{
    m_statusPanels[0]->setText(text);
}

// A book opened without a company cannot be saved: rows written into it
// would be typed in vain.
bool Tfr_nk_00::bookTakesRows()
{
    if (!bookKind(m_choice.kind))
        return false;
    const QString problem = missingNamePart(m_choice, m_folders);
    if (!problem.isEmpty())
        showMessage(this, problem);
    return problem.isEmpty();
}

void Tfr_nk_00::bt_dodajClick()
{
    if (!bookTakesRows())
        return;
    QString error;
    const std::optional<NewEntry> entry = nextEntry(m_book->grid(), error);
    if (!entry) {
        showError(this, error);
        return;
    }
    if (entry->appendRow) {
        if (const QString refusal = refusalToAddRows(m_book->grid(), 1); !refusal.isEmpty()) {
            showMessage(this, refusal);
            return;
        }
        m_book->insertRows(entry->row, 1);
    }
    const QStringList changed = charactersChangedBySaving(fieldMapping().textsToWrite(m_book->columnCount()));
    fieldMapping().Polja_u_grid(*m_book, entry->row, {});
    m_book->setCell(0, entry->row, QString::number(entry->number));
    if (m_bookSelection) {
        const QModelIndex cell = m_book->index(m_book->rowCount() - 1, 1);
        m_bookSelection->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
    }
    Q_EMIT bookRowsWritten();
    setRunningNumberStatus(QStringLiteral("R. br.: ") + QString::number(entry->number));
    reportChangedCharacters(changed);
}

// The book holds Windows-1250 text only; what it could not hold is named once
// per entry written.
void Tfr_nk_00::reportChangedCharacters(const QStringList &changed)
{
    if (!changed.isEmpty())
        showMessage(this, QStringLiteral("Ovih znakova nema u kodnoj stranici Windows-1250 pa su u knjigu upisani "
                                         "zamijenjeni:\n")
                              + changed.join(QStringLiteral("\n")));
}

void Tfr_nk_00::bt_promijeniClick()
{
    if (!bookTakesRows())
        return;
    // Writing into a book without entries would give an entry without a
    // running number.
    if (hasNoEntries(m_book->grid())) {
        showMessage(this, QStringLiteral("Knjiga još nema zapisa. Novi zapis dodajte gumbom \"Dodaj u novi red\"."));
        return;
    }
    const int row = currentBookRow();
    const QStringList changed = charactersChangedBySaving(fieldMapping().textsToWrite(m_book->columnCount()));
    fieldMapping().Polja_u_grid(*m_book, row, row == m_shownRow ? m_unshownCells : QList<UnshownCell>{});
    Q_EMIT bookRowsWritten();
    reportChangedCharacters(changed);
}

void Tfr_nk_00::bt_karbunicaClick()
{
    if (!bookTakesRows())
        return;
    Q_EMIT clientImportRequested(m_choice.kind);
}

void Tfr_nk_00::bt_uvoz_tabliceClick()
{
    if (const QString missing = missingPrintChoice(); !missing.isEmpty()) {
        showMessage(this, missing);
        return;
    }
    Q_EMIT tableImportRequested(m_choice.kind, m_choice.company);
}

// The book as it stands in the grid, unsaved rows included; the book file is
// not touched.
void Tfr_nk_00::bt_izvozClick()
{
    if (const QString missing = missingPrintChoice(); !missing.isEmpty()) {
        showMessage(this, missing);
        return;
    }
    const BookKind &kind = *bookKind(m_choice.kind);
    const QString bookFile = bookFileName(m_choice.company, m_choice.year, kind);
    const QString path = askSavePath(this, QStringLiteral("Izvoz nadzorne knjige"),
                                     QStringLiteral("Excel tablica (*.xlsx)"), QStringLiteral("xlsx"),
                                     QFileInfo(bookFile).completeBaseName() + QStringLiteral(".xlsx"));
    if (path.isEmpty())
        return;
    const ExportHeading heading{m_companyLinesLookup ? m_companyLinesLookup(m_choice.company) : CompanyLines{},
                                bookTitleLine(QString::fromUtf8(kind.displayName), QString::number(m_choice.year))};
    QString error;
    if (!exportBook(m_book->grid(), kind, heading, path, error)) {
        showError(this, error);
        return;
    }
    showMessage(this, QStringLiteral("Nadzorna knjiga je izvezena u ") + QDir::toNativeSeparators(path));
}
