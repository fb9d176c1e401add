#pragma once

#include "bookwalk.h"

class QComboBox;
class QSpinBox;

// The choices of the windows that work across books.

// The register's companies, each item's data its number, after an item
// everyCompany without a number when one is given; the company chosen
// before stays chosen.
void fillCompanyCombo(QComboBox *combo, const QList<RegisteredCompany> &companies, const QString &everyCompany = {});

// A year 2000..2100, starting at this year; with everyYear, one more value
// below them, shown as "Sve godine", stands for every year.
QSpinBox *makeYearField(bool everyYear);
// The chosen year, 0 for every year.
int chosenYear(const QSpinBox *field);
