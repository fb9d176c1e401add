/*
 * Fills and reads the choice controls of the windows that work across books. makeYearField and
 * chosenYear share kFirstYear: the value just below it is the every-year choice, which chosenYear
 * reads back as 0.
 */
#include "choicecontrols.h"

#include <QComboBox>
#include <QDate>
#include <QSpinBox>

namespace {

constexpr int kFirstYear = 2000;

} // namespace

void fillCompanyCombo(QComboBox *combo, const QList<RegisteredCompany> &companies, const QString &everyCompany)
{
    // Read before clear() empties the combo, so the earlier company can be chosen again among the
    // new items.
    const QString chosen = combo->currentData().toString();
    combo->clear();
    if (!everyCompany.isEmpty())
        combo->addItem(everyCompany, QString());
    for (const RegisteredCompany &company : companies)
        combo->addItem(company.name.isEmpty() ? company.number : company.name, company.number);
    // findData gives -1 when that number is gone, so the choice falls back to the first item.
    combo->setCurrentIndex(std::max(0, combo->findData(chosen)));
}

QSpinBox *makeYearField(bool everyYear)
{
    auto *field = new QSpinBox;
    field->setObjectName(QStringLiteral("se_godina"));
    field->setRange(everyYear ? kFirstYear - 1 : kFirstYear, 2100);
    if (everyYear)
        field->setSpecialValueText(QStringLiteral("Sve godine"));
    field->setValue(QDate::currentDate().year());
    return field;
}

int chosenYear(const QSpinBox *field)
{
    return field->value() < kFirstYear ? 0 : field->value();
}
