// Exports a goods book of 100,000 entries to an .xlsx workbook and prints the
// median time, with saving the same book as a cell file, interleaved, as the
// baseline: the least a write of the whole book costs. Beside it, in the same
// rounds, the floor the workbook library sets: deflating the sheet's XML at
// the level it packs with, which no export through it can go below.

#include "bookexport.h"
#include "printing.h"
#include "catalogue.h"
#include "cellfile.h"
#include "goodsbook.h"
#include "textgrid.h"
#include "timing.h"
#include "xlsxsupport.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <zlib.h>

namespace {

constexpr int kEntries = 100'000;

// Deflates the bytes as libxlsxwriter packs a part (minizip's defaults: the
// default level, a raw stream, a window of 32 KiB, memory level 8), the
// output thrown away. Returns its time in ms.
double deflateMs(const QByteArray &bytes)
{
    return timeMs([&] {
        z_stream stream{};
        if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            qFatal("deflate cannot start");
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
        stream.avail_in = static_cast<uInt>(bytes.size());
        Bytef out[1 << 16];
        int status = Z_OK;
        while (status == Z_OK) {
            stream.next_out = out;
            stream.avail_out = sizeof out;
            status = deflate(&stream, Z_FINISH);
        }
        deflateEnd(&stream);
        if (status != Z_STREAM_END)
            qFatal("deflate failed");
    });
}

} // namespace

int main()
{
    QTemporaryDir dir;
    const QString workbook = dir.filePath("1_2012_roba_uvoz_v_10.xlsx");
    const QString cellFile = dir.filePath("1_2012_roba_uvoz_v_10.txt");
    TextGrid book(64);
    fillGoodsBook(book, kEntries);
    const BookKind &kind = *bookKind(0);
    const ExportHeading heading{{"Alfa d.o.o.", "Ilica 1", "Zagreb"},
                                bookTitleLine(QString::fromUtf8(kind.displayName), QStringLiteral("2012"))};
    const auto exportWorkbook = [&] {
        QString error;
        if (!exportBook(book, kind, heading, workbook, error))
            qFatal("%s", qPrintable(error));
    };
    exportWorkbook();
    const QByteArray sheetXml = xlsxParts(workbook).value(QStringLiteral("xl/worksheets/sheet1.xml"));
    if (sheetXml.isEmpty())
        qFatal("the exported workbook holds no sheet");

    const std::vector<PairedRounds> rounds = interleavedRoundsMs(
        [&] {
            return timeMs([&] {
                QString error;
                if (!saveCellFile(book, cellFile, error))
                    qFatal("%s", qPrintable(error));
            });
        },
        {[&] { return timeMs(exportWorkbook); }, [&] { return deflateMs(sheetXml); }});
    const PairedRounds &exported = rounds[0];
    const PairedRounds &deflated = rounds[1];

    printFigure("export_100k_rows", exported.medians.measured, "ms");
    printFigure("export_cellfile_save_100k_rows", exported.medians.baseline, "ms");
    printRatio("export_save_ratio", exported);
    printFigure("export_deflate_floor_100k_rows", deflated.medians.measured, "ms");
    printRatio("export_deflate_floor_ratio", deflated);
    printFigure("export_sheet_xml_100k_rows", sheetXml.size() / 1e6, "MB", 1);
    printFigure("export_size_100k_rows", QFileInfo(workbook).size() / 1e6, "MB", 1);
    return 0;
}
