#pragma once

#include <QString>

// libxlsxwriter does not check its writes to its scratch files: a full
// temporary folder leaves a workbook without its cells, closed without an
// error. So a written workbook counts only when it reads back whole: every
// part to its end with its checksum, each an XML document, its one sheet
// holding sheetCells cells.
bool workbookReadsBackWhole(const QString &path, qint64 sheetCells);
