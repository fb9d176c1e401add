#pragma once

#include "sheettable.h"

#include <QString>

#include <optional>

class QWidget;

// Asks which mark is the decimal one in the amounts of a table's column whose
// texts do not tell, showing how a text of the column reads with each. The
// answer as a mapping keeps it ("," or "."); nothing when the user cancels.
std::optional<QString> askDecimalMark(QWidget *window, const SheetTable &table, const QString &tableName, int column,
                                      int headingRows);
