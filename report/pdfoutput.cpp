/*
 * Paints the pages into a PDF through a QSaveFile, so the file at path is replaced only when
 * paintReport returns Painted and the flush and commit both succeed. A cancelled or failed paint
 * discards what was written, and error keeps naming the file unless the whole write succeeds.
 */
#include "pdfoutput.h"

#include "paintpass.h"
#include "reportfont.h"

#include <QDir>
#include <QPdfWriter>
#include <QSaveFile>

PaintResult writeReportPdf(const QList<ReportPage> &pages, const ReportPageSetup &page, const QString &path,
                           QString &error, const PaintProgress &progress)
{
    // Set before any step, so every early return of Failed already carries the message.
    error = QStringLiteral("PDF datoteku nije moguće spremiti: ") + QDir::toNativeSeparators(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return PaintResult::Failed;
    PaintResult result = PaintResult::Failed;
    {
        QPdfWriter writer(&file);
        writer.setResolution(kLayoutDpi);
        writer.setCreator(QStringLiteral("Nadzorne knjige"));
        writer.setTitle(page.documentTitle);
        setUpDevice(writer, page);
        result = paintReport(pages, writer, progress);
    }
    if (result != PaintResult::Painted) {
        file.cancelWriting();
        return result;
    }
    // commit() alone would rename a file whose last write failed into place.
    if (!file.flush() || !file.commit())
        return PaintResult::Failed;
    error.clear();
    return PaintResult::Painted;
}
