#pragma once

#include "paintpass.h"

// Writes the pages as a PDF file, replacing the file only when the whole
// document is written; on failure or when cancelled the old file (or none)
// stays, and on failure error names the file.
PaintResult writeReportPdf(const QList<ReportPage> &pages, const ReportPageSetup &page, const QString &path,
                           QString &error, const PaintProgress &progress = {});
