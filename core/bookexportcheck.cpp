/*
 * Reads a written .xlsx back through libarchive's zip reader and feeds each part, block by block,
 * to a PartReading. A PartReading keeps only the part's first five bytes, its last five bytes and
 * a running count of cell tags. workbookReadsBackWhole fails on the first part that does not
 * unpack to ARCHIVE_EOF or does not look like an XML document. It compares the tag count of
 * xl/worksheets/sheet1.xml with the expected number of cells, and succeeds only when the archive's
 * headers end cleanly and that sheet was seen.
 */
#include "bookexportcheck.h"

#include <QByteArrayMatcher>
#include <QFile>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace {

// What the read-back sees of a part: how it begins and ends, and how many
// cells it holds, counted block by block as it is unpacked.
class PartReading {
public:
    void add(QByteArrayView bytes)
    {
        // The head fills across blocks, so a first block shorter than five bytes is topped up from
        // the next one.
        if (m_head.size() < kHead)
            m_head.append(bytes.first(std::min(bytes.size(), kHead - m_head.size())));
        // The tail holds less than a tag, so the seam holds only tags cut
        // between two blocks.
        QByteArray seam = m_tail;
        // The tag is 6 bytes and the tail at most 5, so a tag lying wholly in the old tail or
        // wholly in the new block's first 5 bytes cannot fit in the seam. Only a tag that
        // straddles the boundary is counted here, and it is never counted twice.
        seam.append(bytes.first(std::min(bytes.size(), kTail)));
        m_cells += seam.count(kCellTag);
        // The matcher counts every tag that lies wholly inside this block.
        for (qsizetype at = m_cellTag.indexIn(bytes); at >= 0; at = m_cellTag.indexIn(bytes, at + 1))
            ++m_cells;
        // Appending and then cutting to the right keeps the last five bytes of the whole part,
        // even when this block is shorter than five.
        m_tail.append(bytes.last(std::min(bytes.size(), kTail)));
        m_tail = m_tail.right(kTail);
    }

    // A part whose first bytes are not "<?xml", or whose last non-blank byte is not '>', is not
    // taken as a whole XML document.
    bool isXmlDocument() const { return m_head.startsWith("<?xml") && m_tail.trimmed().endsWith('>'); }
    qint64 cells() const { return m_cells; }

private:
    static constexpr qsizetype kHead = 5;
    static constexpr QByteArrayView kCellTag = "<c r=\"";
    static constexpr qsizetype kTail = kCellTag.size() - 1;
    const QByteArrayMatcher m_cellTag{kCellTag.data(), kCellTag.size()};
    QByteArray m_head;
    QByteArray m_tail;
    qint64 m_cells = 0;
};

} // namespace

bool workbookReadsBackWhole(const QString &path, qint64 sheetCells)
{
    // The deleter frees the reader on every return below.
    const std::unique_ptr<archive, decltype(&archive_read_free)> zip(archive_read_new(), archive_read_free);
    // 1 << 16 asks libarchive to read the file in blocks of 65,536 bytes.
    if (!zip || archive_read_support_format_zip(zip.get()) != ARCHIVE_OK
        || archive_read_open_filename(zip.get(), QFile::encodeName(path).constData(), 1 << 16) != ARCHIVE_OK)
        return false;
    bool sheetRead = false;
    archive_entry *entry = nullptr;
    int status = ARCHIVE_OK;
    while ((status = archive_read_next_header(zip.get(), &entry)) == ARCHIVE_OK) {
        PartReading part;
        const void *block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        int read = ARCHIVE_OK;
        // The loop stops on anything but ARCHIVE_OK; only ARCHIVE_EOF means the part unpacked to
        // its end.
        while ((read = archive_read_data_block(zip.get(), &block, &size, &offset)) == ARCHIVE_OK)
            part.add(QByteArrayView(static_cast<const char *>(block), static_cast<qsizetype>(size)));
        if (read != ARCHIVE_EOF || !part.isXmlDocument())
            return false;
        // Only the sheet's cell count is checked; the other parts only need to unpack whole as
        // XML.
        if (qstrcmp(archive_entry_pathname(entry), "xl/worksheets/sheet1.xml") == 0) {
            if (part.cells() != sheetCells)
                return false;
            sheetRead = true;
        }
    }
    // Any failed header read ends the loop with a status other than ARCHIVE_EOF and fails the
    // check.
    return status == ARCHIVE_EOF && sheetRead;
}

