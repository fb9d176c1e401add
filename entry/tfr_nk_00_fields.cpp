// The entry window's fields: filled from a row and emptied, lines added to
// composite fields, currencies stamped on amounts, hints from the titles.
#include "tfr_nk_00.h"

#include "catalogue.h"
#include "codepage.h"
#include "combos.h"
#include "fieldmapping.h"
#include "fieldpanels.h"
#include "fieldtexts.h"
#include "fieldwidgets.h"
#include "listfile.h"
#include "messages.h"
#include "panelbuilder.h"
#include "programfolder.h"
#include "rememberedlists.h"
#include "textgridmodel.h"

#include <QLineEdit>
#include <QToolButton>

// A new mapping is built on each call from the book kind's field prefix and the chosen year.
// bookKind(m_choice.kind) is dereferenced without a check, so a book kind must already be chosen.
FieldMapping Tfr_nk_00::fieldMapping() const
{
    return FieldMapping(*this, QString::fromLatin1(bookKind(m_choice.kind)->fieldPrefix), m_choice.year);
}

void Tfr_nk_00::Grid_u_polja(int row)
{
    // Row 0 holds the column titles that HintPolja reads, so only rows 1 up to rowCount()-1 fill
    // the fields.
    if (!bookKind(m_choice.kind) || row < 1 || row >= m_book->rowCount())
        return;
    const QList<UnshownCell> unshown = fieldMapping().Grid_u_polja(*m_book, row);
    // Another click in the row shown is no news: its faults were reported.
    const bool reported = row == m_reportedRow && unshown == m_unshownCells;
    // m_shownRow and m_unshownCells are passed back by bt_promijeniClick when it writes into the
    // same row. Writing into any other row passes an empty list.
    m_shownRow = row;
    m_reportedRow = row;
    m_unshownCells = unshown;
    // For example, clicking row 5 twice with the same unshown cells shows the message only once.
    // If row 5 is edited so that the list of unshown cells changes, the message is shown again.
    if (reported || unshown.isEmpty())
        return;
    QStringList cells;
    for (const UnshownCell &cell : unshown)
        cells << QStringLiteral("%1. stupac: \"%2\"").arg(cell.column).arg(cell.cell);
    showMessage(this, QStringLiteral("Ove ćelije %1. retka nisu datum ili iznos pa njihova polja ostaju prazna:\n")
                          .arg(row)
                      + cells.join(QLatin1Char('\n')));
}

void Tfr_nk_00::bt_isprazniClick()
{
    if (!bookKind(m_choice.kind))
        return;
    // The fields are emptied with the current currency code, and the cursor goes to the panel's
    // first field.
    fieldMapping().PoljaIsprazni(m_currencyCode);
    focusFirstField();
}

// The next line of the composite is typed where the last one began.
void Tfr_nk_00::BUbaci_u_memo(QToolButton *button)
{
    // The button's name without its first two characters names the composite field. The field's
    // first line is that name followed by "_1".
    const QString composite = button->objectName().mid(2);
    if (QWidget *memo = findChild<QWidget *>(composite))
        appendLine(*memo, insertedLine(*this, composite, button->property("tag").toInt()));
    if (QWidget *first = findChild<QWidget *>(composite + QStringLiteral("_1")))
        first->setFocus(Qt::OtherFocusReason);
}

void Tfr_nk_00::BDisplayFormat(QToolButton *button)
{
    // The same naming rule finds the amount field, which is stamped with the code held now.
    if (auto *amount = findChild<AmountEdit *>(button->objectName().mid(2)))
        amount->setCode(m_currencyCode);
}

void Tfr_nk_00::cb_valuteChange()
{
    // For example, "EUR (978)" puts "EUR" into the edit.
    ed_valuta->setText(cb_valute->currentText().left(3));
}

void Tfr_nk_00::ed_valutaChange()
{
    // m_currencyCode keeps the reduced text, while the edit itself keeps what was typed.
    m_currencyCode = reduceToCp1250(ed_valuta->text());
}

void Tfr_nk_00::ed_valutaExit()
{
    const QString code = m_currencyCode;
    if (code.isEmpty())
        return;
    // The check is a substring match. "EU" or "978" matches "EUR (978)", so neither is added as a
    // new item.
    for (int i = 0; i < cb_valute->count(); ++i)
        if (cb_valute->itemText(i).contains(code))
            return;
    const QString list = QStringLiteral("valute");
    QString error;
    // The new code is added to the list kept on disk, under that list's lock file, and sorted into
    // the combo. A write failure is reported but leaves m_currencyCode as it is.
    if (!changeRememberedList(*cb_valute, m_folders.listFilePath(list), m_folders.listLockPath(list),
                              {.kind = ListChange::Kind::Add, .item = code, .sorted = true}, error))
        showError(this, writeFailure(m_folders, error));
}

void Tfr_nk_00::HintPolja()
{
    const QString prefix = QString::fromLatin1(bookKind(m_choice.kind)->fieldPrefix);
    // Column 0, the running number, has no field. Each other column's title in row 0 becomes the
    // tooltip of the field named prefix plus the column number.
    for (int column = 1; column < m_book->columnCount(); ++column)
        if (auto *field = findChild<QWidget *>(prefix + QString::number(column)))
            field->setToolTip(PrelomiTekst(m_book->cell(column, 0)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed());
}

void Tfr_nk_00::HintStrelica()
{
    // A "tag" property marks the insert buttons, and BUbaci_u_memo reads that same property.
    for (QToolButton *button : findChildren<QToolButton *>())
        if (button->property("tag").isValid())
            button->setToolTip(QString::fromUtf8(kInsertButtonHint));
}
