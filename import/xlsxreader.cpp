/*
 * Reads one worksheet of an .xlsx package into a SheetTable, or lists its sheets, using libarchive
 * for the zip and QXmlStreamReader for the parts. readWorkbook reads workbook.xml and its
 * relationships to get each sheet's name, visibility and part, and sheetToRead picks one. A second
 * pass over the archive reads that part with the shared strings and styles. These form the
 * SheetContext through which readCells and readCell turn each c element into a SheetCell. One
 * unpack budget, passed by reference, is shared by both passes, so the second pass gets only what
 * the first left.
 */
#include "cellvalues.h"
#include "sheettable.h"
#include "workbookerrors.h"
#include "workbooksheets.h"

#include <archive.h>
#include <archive_entry.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace {

// The format's limits: numbers read from a file are checked against them
// before any arithmetic.
constexpr int kColumnLimit = 16384;
// Cell names past these limits are rejected as damage, which keeps the parsed numbers small enough
// for later arithmetic.
constexpr int kRowLimit = 1048576;

// XML packs tightly, but a sheet packed a hundredfold is no client's table:
// the parts read may unpack to this much beyond sixteen times the file.
constexpr qint64 kUnpackedFloor = qint64(8) << 20;
// For a 1 MiB file the budget is 8 MiB + 16 × 1 MiB = 24 MiB, shared by every part read in one
// call.
constexpr qint64 kUnpackedPerByte = 16;

const QString kNotAWorkbook = QStringLiteral("nije ispravna Excel tablica (.xlsx)");
const QString kTooLarge = QStringLiteral("tablica je prevelika");
const QString kWorkbookPart = QStringLiteral("xl/workbook.xml");
const QString kRelationshipsPart = QStringLiteral("xl/_rels/workbook.xml.rels");
const QString kSharedStringsPart = QStringLiteral("xl/sharedStrings.xml");
// Part names are compared exactly with the archive's entry paths.
const QString kStylesPart = QStringLiteral("xl/styles.xml");

QString damaged(const QString &part)
{
    return QStringLiteral("datoteka je oštećena (%1)").arg(part);
}

// Frees the archive on every return path of readParts.
struct ArchiveDeleter {
    void operator()(archive *a) const { archive_read_free(a); }
};

// A password-protected workbook is not a zip but a compound file holding the
// encrypted package.
bool isEncryptedPackage(const QString &path)
{
    // A file that cannot be opened counts as not encrypted, and only its first 64 KiB are
    // searched.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(1 << 16);
    const QByteArray name = QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32);
    return head.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1")) && head.contains(name);
}

// Reads the named parts of the package, each whole, within what is left of
// `budget`, the bytes they may unpack to. A part the package lacks is left out.
bool readParts(const QString &path, const QStringList &names, qint64 &budget, QHash<QString, QByteArray> &parts,
               QString &reason)
{
    // Walks the entries once, in archive order, reading only the wanted ones. A declared size over
    // the budget fails before any reading. The bytes are still counted chunk by chunk, since that
    // size may be absent or understated.
    std::unique_ptr<archive, ArchiveDeleter> zip(archive_read_new());
    archive_read_support_format_zip(zip.get());
    if (archive_read_open_filename(zip.get(), QFile::encodeName(path).constData(), 1 << 16) != ARCHIVE_OK) {
        // The reason is picked in order: a missing file, then a protected workbook, then any other
        // non-zip.
        reason = !QFile::exists(path)          ? QStringLiteral("datoteka se ne može otvoriti")
                 : isEncryptedPackage(path)   ? QStringLiteral("zaštićena je lozinkom")
                                               : kNotAWorkbook;
        return false;
    }
    archive_entry *entry = nullptr;
    int status = ARCHIVE_OK;
    while ((status = archive_read_next_header(zip.get(), &entry)) == ARCHIVE_OK) {
        const QString name = QString::fromUtf8(archive_entry_pathname(entry));
        // A repeated entry name is skipped, so the first copy of a part is the one kept.
        if (!names.contains(name) || parts.contains(name))
            continue;
        if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > budget) {
            reason = kTooLarge;
            return false;
        }
        QByteArray bytes;
        char buffer[1 << 16];
        la_ssize_t got = 0;
        while ((got = archive_read_data(zip.get(), buffer, sizeof buffer)) > 0) {
            // The check comes before the subtraction, so the budget never drops below zero.
            if (got > budget) {
                reason = kTooLarge;
                return false;
            }
            budget -= got;
            bytes.append(buffer, got);
        }
        if (got < 0) {
            reason = damaged(name);
            return false;
        }
        parts.insert(name, bytes);
    }
    // Iteration stopped on a bad header. If nothing was read yet, the file is taken for no
    // workbook at all; otherwise it is taken as damaged.
    if (status != ARCHIVE_EOF) {
        reason = parts.isEmpty() ? kNotAWorkbook : QStringLiteral("datoteka je oštećena");
        return false;
    }
    return true;
}

bool isTrue(QStringView value)
{
    return value == u"1" || value == u"true";
}

// sheets.sheets and ids are parallel lists: entry i of each describes the same sheet.
struct WorkbookInfo {
    bool system1904 = false;
    WorkbookSheets sheets;
    QStringList ids; // each sheet's relationship
};

// Collects the date system, the opening tab and each sheet's name, visibility and relationship id.
// Any state other than visible hides the sheet, and a missing activeTab reads as 0.
bool readWorkbookInfo(const QByteArray &xml, WorkbookInfo &info)
{
    QXmlStreamReader reader(xml);
    bool viewSeen = false;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (reader.name() == u"workbookPr") {
            info.system1904 = isTrue(attributes.value(QStringLiteral("date1904")));
        } else if (reader.name() == u"workbookView" && !std::exchange(viewSeen, true)) {
            info.sheets.activeTab = attributes.value(QStringLiteral("activeTab")).toInt();
        } else if (reader.name() == u"sheet") {
            QString id;
            // attribute.name() is the local name, so the namespaced id matches whatever prefix the
            // file uses; a sheet without one gets an empty id.
            for (const QXmlStreamAttribute &attribute : attributes)
                if (attribute.name() == u"id")
                    id = attribute.value().toString();
            const QStringView state = attributes.value(QStringLiteral("state"));
            info.sheets.sheets << WorkbookSheet{.name = attributes.value(QStringLiteral("name")).toString(),
                                                .visible = state.isEmpty() || state == u"visible"};
            info.ids << id;
        }
    }
    return !reader.hasError();
}

// Where a sheet's part lies in the package, and whether it is a worksheet:
// chart and macro sheets are listed among the sheets too, told apart by
// their relationship's type. Some writers give no type.
struct SheetRelationship {
    QString part;
    bool worksheet = true;
};

// The relationships by id; a target relative to xl/ or absolute.
bool readRelationships(const QByteArray &relsXml, QHash<QString, SheetRelationship> &relationships)
{
    QXmlStreamReader reader(relsXml);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"Relationship")
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        const QString id = attributes.value(QStringLiteral("Id")).toString();
        if (relationships.contains(id))
            continue;
        const QString target = attributes.value(QStringLiteral("Target")).toString();
        const QStringView type = attributes.value(QStringLiteral("Type"));
        relationships.insert(id, {.part = target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target,
                                  .worksheet = type.isEmpty() || type.endsWith(u"/worksheet")});
    }
    return !reader.hasError();
}

// The workbook's sheets and the part of each; a sheet whose relationship is
// missing has no part.
bool readWorkbook(const QString &path, qint64 &budget, WorkbookInfo &info, QStringList &sheetParts, QString &reason)
{
    QHash<QString, QByteArray> parts;
    if (!readParts(path, {kWorkbookPart, kRelationshipsPart}, budget, parts, reason))
        return false;
    if (!parts.contains(kWorkbookPart)) {
        reason = kNotAWorkbook;
        return false;
    }
    if (!readWorkbookInfo(parts.value(kWorkbookPart), info)) {
        reason = damaged(kWorkbookPart);
        return false;
    }
    QHash<QString, SheetRelationship> relationships;
    if (parts.contains(kRelationshipsPart) && !readRelationships(parts.value(kRelationshipsPart), relationships)) {
        reason = damaged(kRelationshipsPart);
        return false;
    }
    for (qsizetype i = 0; i < info.ids.size(); ++i) {
        // An empty or unknown id yields that same default.
        const SheetRelationship relationship = relationships.value(info.ids[i]);
        info.sheets.sheets[i].worksheet = relationship.worksheet;
        sheetParts << relationship.part;
    }
    return true;
}

// The text of the element the reader stands on, its <t> children joined
// (rich-text runs), phonetic hints left out.
QString textContent(QXmlStreamReader &reader)
{
    QString text;
    int depth = 1;
    bool inPhonetic = false;
    while (depth > 0 && !reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (reader.name() == u"t" && !inPhonetic) {
                text += reader.readElementText(QXmlStreamReader::IncludeChildElements);
                break;
            }
            ++depth;
            // A t inside rPh falls through to here and is counted as an element, not read as text.
            inPhonetic = inPhonetic || reader.name() == u"rPh";
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            if (reader.name() == u"rPh")
                inPhonetic = false;
            break;
        default:
            break;
        }
    }
    return text;
}

// One string per si, in order, so a position in strings is the shared-string index cells refer to.
bool readSharedStrings(const QByteArray &xml, QStringList &strings)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"si")
            strings << textContent(reader);
    return !reader.hasError();
}

// For each cell style (index of cellXfs), whether it shows numbers as dates.
bool readDateStyles(const QByteArray &xml, QList<bool> &dateStyles)
{
    QHash<int, QString> codes;
    bool inCellXfs = false;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.name() == u"cellXfs")
            inCellXfs = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        const int formatId = attributes.value(QStringLiteral("numFmtId")).toInt();
        if (reader.name() == u"numFmt")
            codes.insert(formatId, attributes.value(QStringLiteral("formatCode")).toString());
        else if (reader.name() == u"cellXfs")
            inCellXfs = true;
        else if (reader.name() == u"xf" && inCellXfs)
            dateStyles << (isDateFormatId(formatId) || isDateFormatCode(codes.value(formatId)));
    }
    return !reader.hasError();
}

struct SheetContext {
    bool system1904 = false;
    QStringList sharedStrings;
    QList<bool> dateStyles;
};

// "B7" -> column 1, row 6; false for anything else.
bool parseCellName(QStringView name, int &column, int &row)
{
    qsizetype i = 0;
    column = 0;
    while (i < name.size() && name[i] >= u'A' && name[i] <= u'Z' && column <= kColumnLimit)
        column = column * 26 + (name[i++].unicode() - u'A' + 1);
    bool isNumber = false;
    row = name.sliced(i).toInt(&isNumber);
    if (i == 0 || !isNumber || column < 1 || column > kColumnLimit || row < 1 || row > kRowLimit)
        return false;
    --column;
    --row;
    return true;
}

// A date-time at midnight is shown as a date alone, and any other time is shown with its seconds.
// A plain date goes through QDate, and text that neither parses is returned unchanged.
QString isoDateCellText(const QString &iso)
{
    const QDateTime moment = QDateTime::fromString(iso, Qt::ISODate);
    if (moment.isValid())
        return moment.time() == QTime(0, 0) ? moment.toString(QStringLiteral("dd.MM.yyyy"))
                                             : moment.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    const QDate date = QDate::fromString(iso, Qt::ISODate);
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : iso;
}

enum class CellOutcome { Value, NoResult, ErrorResult, Broken };

// The reader stands on a <c> element; reads to its end.
CellOutcome readCell(QXmlStreamReader &reader, const SheetContext &context, SheetCell &cell)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    const QString type = attributes.value(QStringLiteral("t")).toString();
    const int style = attributes.value(QStringLiteral("s")).toInt();
    QString value;
    bool hasFormula = false;
    while (reader.readNextStartElement()) {
        if (reader.name() == u"v") {
            value = reader.readElementText();
        } else if (reader.name() == u"is") {
            value = textContent(reader);
        } else {
            hasFormula = hasFormula || reader.name() == u"f";
            reader.skipCurrentElement();
        }
    }
    // Several libraries write formulas without a result, or with an empty one.
    if (hasFormula && value.isEmpty() && type != u"str") {
        return CellOutcome::NoResult;
    }
    if (type == u"s") {
        bool isIndex = false;
        const int index = value.toInt(&isIndex);
        // A shared-string index outside the list counts as damage.
        if (!isIndex || index < 0 || index >= context.sharedStrings.size())
            return CellOutcome::Broken;
        cell.text = context.sharedStrings[index];
    } else if (type == u"b") {
        cell.text = isTrue(value) ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        cell.kind = CellKind::Boolean;
    } else if (type == u"e") {
        cell.text = value;
        cell.kind = CellKind::Error;
        // An error value without a formula stays as an Error cell.
        if (hasFormula)
            return CellOutcome::ErrorResult;
    } else if (type == u"d") {
        cell.text = isoDateCellText(value);
        cell.kind = CellKind::Date;
    } else if (type == u"str" || type == u"inlineStr") {
        cell.text = value;
    } else if (!value.isEmpty()) {
        bool isNumber = false;
        const double number = value.toDouble(&isNumber);
        if (!isNumber)
            return CellOutcome::Broken;
        // With no styles part, or a style beyond the list, the number stays a number.
        const bool isDate = style >= 0 && style < context.dateStyles.size() && context.dateStyles[style];
        cell.kind = isDate ? CellKind::Date : CellKind::Number;
        cell.text = isDate ? serialDateText(number, context.system1904) : numberText(number);
    }
    return CellOutcome::Value;
}

// A cell given twice has no one value: a spreadsheet would have kept one
// of the two, a reader cannot know which. Cells mostly come in order, which
// settles it in one pass.
std::optional<QString> cellGivenTwice(const QList<SheetCell> &cells)
{
    const auto place = [](const SheetCell &cell) { return (qint64(cell.row) << 32) | quint32(cell.column); };
    QList<qint64> places;
    places.reserve(cells.size());
    for (const SheetCell &cell : cells)
        places << place(cell);
    if (std::is_sorted(places.begin(), places.end()) && std::adjacent_find(places.begin(), places.end()) == places.end())
        return std::nullopt;
    std::sort(places.begin(), places.end());
    const auto twice = std::adjacent_find(places.begin(), places.end());
    if (twice == places.end())
        return std::nullopt;
    return cellName(int(*twice & 0xffffffff), int(*twice >> 32));
}

// A row without r follows the previous row, and a cell without r takes the column after the
// previous cell in its row; the column starts afresh at each row. In row r="5", the cells c, c
// r="D5" and c land in columns 0, 3 and 4 of row index 4.
bool readCells(const QByteArray &xml, const QString &part, const SheetContext &context, QList<SheetCell> &cells,
               QString &reason)
{
    QXmlStreamReader reader(xml);
    int row = -1;
    int column = -1;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == u"row") {
            const QStringView given = reader.attributes().value(QStringLiteral("r"));
            bool isNumber = given.isEmpty();
            // row holds the previous zero-based index, so row + 2 is the next one-based number:
            // the first unnumbered row becomes 1.
            const int number = isNumber ? row + 2 : given.toInt(&isNumber);
            if (!isNumber || number < 1 || number > kRowLimit) {
                reason = damaged(part);
                return false;
            }
            row = number - 1;
            column = -1;
            continue;
        }
        if (reader.name() != u"c")
            continue;
        const QString name = reader.attributes().value(QStringLiteral("r")).toString();
        SheetCell cell;
        if (name.isEmpty()) {
            cell.column = column + 1;
            cell.row = row;
        }
        // An unnamed cell before any row, or one past the last column, counts as damage, and a
        // named cell must parse.
        if (name.isEmpty() ? row < 0 || cell.column >= kColumnLimit : !parseCellName(name, cell.column, cell.row)) {
            reason = damaged(part);
            return false;
        }
        column = cell.column;
        switch (readCell(reader, context, cell)) {
        case CellOutcome::NoResult:
            reason = noFormulaResultReason(cellName(cell.column, cell.row));
            return false;
        case CellOutcome::ErrorResult:
            reason = formulaErrorValueReason(cellName(cell.column, cell.row), cell.text);
            return false;
        case CellOutcome::Broken:
            reason = damaged(part);
            return false;
        case CellOutcome::Value:
            // Cells whose text came out empty are not stored, and the repeat check below sees only
            // kept cells.
            if (!cell.text.isEmpty())
                cells << cell;
        }
    }
    if (reader.hasError()) {
        reason = damaged(part);
        return false;
    }
    if (const std::optional<QString> twice = cellGivenTwice(cells)) {
        reason = QStringLiteral("datoteka je oštećena: ćelija %1 zadana je dvaput (%2)").arg(*twice, part);
        return false;
    }
    return true;
}

// Reads the workbook listing and resolves the sheet, then reads its part with the shared strings
// and styles. The file's size goes to tableOfCells.
bool readTable(const QString &path, int sheet, SheetTable &table, QString &reason)
{
    const qint64 fileSize = QFileInfo(path).size();
    qint64 budget = kUnpackedFloor + kUnpackedPerByte * fileSize;
    WorkbookInfo info;
    QStringList sheetParts;
    if (!readWorkbook(path, budget, info, sheetParts, reason))
        return false;
    const int index = sheetToRead(info.sheets, sheet);
    const QString part = index >= 0 ? sheetParts[index] : QString();
    QHash<QString, QByteArray> parts;
    if (!part.isEmpty() && !readParts(path, {part, kSharedStringsPart, kStylesPart}, budget, parts, reason))
        return false;
    // Covers an unresolved sheet, a sheet with no part and a part the package lacks, each reported
    // as a missing sheet.
    if (!parts.contains(part)) {
        reason = missingSheetReason(sheet);
        return false;
    }
    SheetContext context;
    context.system1904 = info.system1904;
    // A workbook without texts or styles has no such part.
    if (parts.contains(kSharedStringsPart) && !readSharedStrings(parts.value(kSharedStringsPart), context.sharedStrings)) {
        reason = damaged(kSharedStringsPart);
        return false;
    }
    if (parts.contains(kStylesPart) && !readDateStyles(parts.value(kStylesPart), context.dateStyles)) {
        reason = damaged(kStylesPart);
        return false;
    }
    QList<SheetCell> cells;
    if (!readCells(parts.value(part), part, context, cells, reason))
        return false;
    if (!tableOfCells(cells, fileSize, table)) {
        reason = kTooLarge;
        return false;
    }
    return true;
}

} // namespace

// Wraps readTable's reason with the path.
bool readXlsxSheet(const QString &path, int sheet, SheetTable &table, QString &error)
{
    QString reason;
    if (!readTable(path, sheet, table, reason)) {
        error = workbookError(path, reason);
        return false;
    }
    return true;
}

// Reads only workbook.xml and its relationships, under the same budget rule as readTable.
bool readXlsxSheets(const QString &path, WorkbookSheets &sheets, QString &reason)
{
    qint64 budget = kUnpackedFloor + kUnpackedPerByte * QFileInfo(path).size();
    WorkbookInfo info;
    QStringList sheetParts;
    if (!readWorkbook(path, budget, info, sheetParts, reason))
        return false;
    sheets = info.sheets;
    return true;
}
