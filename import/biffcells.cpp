// glib's headers before Qt's: Qt's keyword macros would break them.
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>

#include "biffcells.h"

#include "biffrecords.h"

#include "cellvalues.h"

#include <QFile>
#include <QHash>
#include <QtEndian>

#include <cstring>
#include <memory>
#include <utility>

namespace {

enum : quint16 {
    kFormula = 0x0006,
    kEof = 0x000A,
    kDateMode = 0x0022,
    kContinue = 0x003C,
    kWindow1 = 0x003D,
    kBoundSheet = 0x0085,
    kMulRk = 0x00BD,
    kRString = 0x00D6,
    kXf = 0x00E0,
    kSst = 0x00FC,
    kLabelSst = 0x00FD,
    kNumber = 0x0203,
    kLabel = 0x0204,
    kBoolErr = 0x0205,
    kString = 0x0207,
    kRk = 0x027E,
    kFormat = 0x041E,
    kBof = 0x0809,
};

constexpr qsizetype kLargestStream = qsizetype(1) << 30;

struct GObjectDeleter {
    void operator()(void *object) const { g_object_unref(object); }
};
template <typename T>
using GPtr = std::unique_ptr<T, GObjectDeleter>;

// The characters of a string from `pos`, one or two bytes each, as many as
// the body holds of `count`.
QString characters(QByteArrayView body, qsizetype pos, qsizetype count, bool twoBytes)
{
    const qsizetype available = std::max<qsizetype>(0, body.size() - pos);
    if (twoBytes) {
        const qsizetype chars = std::min<qsizetype>(count, available / 2);
        QString text(chars, Qt::Uninitialized);
        for (qsizetype i = 0; i < chars; ++i)
            text[i] = QChar(qFromLittleEndian<quint16>(body.data() + pos + 2 * i));
        return text;
    }
    return QString::fromLatin1(body.sliced(std::min(pos, body.size()), std::min<qsizetype>(count, available)));
}

// An XLUnicodeString: character count, a flags byte (bit 0: two bytes per
// character), then the characters; rich-text runs and extensions skipped.
QString unicodeString(QByteArrayView body, qsizetype at)
{
    const quint16 count = u16(body, at);
    if (at + 3 > body.size())
        return {};
    const quint8 flags = static_cast<quint8>(body[at + 2]);
    qsizetype pos = at + 3;
    if (flags & 0x08)
        pos += 2;
    if (flags & 0x04)
        pos += 4;
    return characters(body, pos, count, flags & 0x01);
}

// A ShortXLUnicodeString: a one-byte count, the flags byte, the characters.
QString shortUnicodeString(QByteArrayView body, qsizetype at)
{
    if (at + 2 > body.size())
        return {};
    return characters(body, at + 2, quint8(body[at]), body[at + 1] & 0x01);
}

// A sheet of the workbook as its BOUNDSHEET record gives it.
// Bytes that a record and the CONTINUE records after it hold. Where a
// string's characters cross into the next record, that record begins with a
// flags byte of its own: whether the characters go on in one or two bytes.
class ContinuedBytes {
public:
    explicit ContinuedBytes(QList<QByteArrayView> records) : m_records(std::move(records)) {}

    bool atEnd()
    {
        skipFinished();
        return m_record >= m_records.size();
    }
    bool overrun() const { return m_overrun; }

    quint32 take(int bytes)
    {
        quint32 value = 0;
        for (int i = 0; i < bytes; ++i) {
            skipFinished();
            if (m_record >= m_records.size()) {
                m_overrun = true;
                return 0;
            }
            value |= quint32(quint8(m_records[m_record][m_at++])) << (8 * i);
        }
        return value;
    }

    void skip(qint64 bytes)
    {
        while (bytes > 0 && !atEnd()) {
            const qint64 step = std::min<qint64>(bytes, m_records[m_record].size() - m_at);
            m_at += step;
            bytes -= step;
        }
        m_overrun = m_overrun || bytes > 0;
    }

    // An XLUnicodeRichExtendedString: count, flags, runs and extension sizes,
    // the characters, then the runs and the extension, which are skipped.
    QString unicodeString()
    {
        const quint32 count = take(2);
        const quint8 flags = quint8(take(1));
        const quint32 runs = flags & 0x08 ? take(2) : 0;
        const quint32 extension = flags & 0x04 ? take(4) : 0;
        QString text;
        bool twoBytes = flags & 0x01;
        for (quint32 i = 0; i < count && !m_overrun; ++i) {
            if (m_record < m_records.size() && m_at == m_records[m_record].size() && m_record + 1 < m_records.size()) {
                ++m_record;
                m_at = 0;
                twoBytes = take(1) & 0x01;
            }
            text += QChar(char16_t(take(twoBytes ? 2 : 1)));
        }
        skip(qint64(runs) * 4 + extension);
        return text;
    }

private:
    void skipFinished()
    {
        while (m_record < m_records.size() && m_at >= m_records[m_record].size()) {
            ++m_record;
            m_at = 0;
        }
    }

    QList<QByteArrayView> m_records;
    qsizetype m_record = 0;
    qsizetype m_at = 0;
    bool m_overrun = false;
};

// The bodies of the CONTINUE records that follow the reader's position.
QList<QByteArrayView> continuations(BiffRecordReader records)
{
    QList<QByteArrayView> bodies;
    BiffRecord record;
    while (records.next(record) && record.type == kContinue)
        bodies << record.body;
    return bodies;
}

struct Globals {
    bool system1904 = false;
    // BOUNDSHEET: where each sheet's records begin, its state in the low
    // bits of byte 4, its type in byte 5 (0: a worksheet), its name from 6.
    QList<quint32> offsets;
    // The tab shown on opening is the first WINDOW1's itabCur.
    WorkbookSheets sheets;
    bool windowSeen = false;
    QList<quint16> xfFormats;
    QHash<quint16, QString> formatCodes;
    QStringList sharedStrings;
    // A shared string ran past its records.
    bool stringsOverrun = false;

    bool isDateXf(quint16 xf) const
    {
        if (xf >= xfFormats.size())
            return false;
        const quint16 format = xfFormats[xf];
        return isDateFormatId(format) || isDateFormatCode(formatCodes.value(format));
    }
};

Globals readGlobals(QByteArrayView stream)
{
    Globals globals;
    BiffRecordReader records(stream, 0);
    BiffRecord record;
    while (records.next(record) && record.type != kEof) {
        switch (record.type) {
        case kDateMode:
            globals.system1904 = u16(record.body, 0) == 1;
            break;
        case kBoundSheet:
            if (record.body.size() >= 6) {
                globals.offsets << u32(record.body, 0);
                globals.sheets.sheets << WorkbookSheet{.name = shortUnicodeString(record.body, 6),
                                                       .visible = (quint8(record.body[4]) & 0x03) == 0,
                                                       .worksheet = record.body[5] == 0};
            }
            break;
        case kWindow1:
            if (!std::exchange(globals.windowSeen, true))
                globals.sheets.activeTab = u16(record.body, 10);
            break;
        case kXf:
            globals.xfFormats << u16(record.body, 2);
            break;
        case kFormat:
            globals.formatCodes.insert(u16(record.body, 0), unicodeString(record.body, 2));
            break;
        case kSst: {
            ContinuedBytes bytes(QList<QByteArrayView>{record.body.sliced(std::min<qsizetype>(8, record.body.size()))}
                                 + continuations(records));
            const quint32 count = u32(record.body, 4);
            // Each string takes three bytes at least: a count no bytes back is no count.
            for (quint32 i = 0; i < count && !bytes.atEnd(); ++i)
                globals.sharedStrings << bytes.unicodeString();
            globals.stringsOverrun = bytes.overrun();
            break;
        }
        }
    }
    return globals;
}

QString booleanText(quint8 value)
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

// The eight result bytes of a FORMULA record: a double, or when the last two
// bytes are FFFF a typed value (0 text in the next STRING record, 1 boolean,
// 2 error, 3 empty text).
StoredCell formulaResult(QByteArrayView body, const Globals &globals, bool &textFollows)
{
    StoredCell result;
    result.row = u16(body, 0);
    result.column = u16(body, 2);
    result.formula = true;
    textFollows = false;
    const QByteArrayView value = body.sliced(6, 8);
    if (u16(value, 6) != 0xFFFF) {
        double number = 0;
        std::memcpy(&number, value.data(), sizeof number);
        number = qFromLittleEndian(number);
        const bool isDate = globals.isDateXf(u16(body, 4));
        result.kind = isDate ? CellKind::Date : CellKind::Number;
        result.text = isDate ? serialDateText(number, globals.system1904) : numberText(number);
        return result;
    }
    switch (static_cast<quint8>(value[0])) {
    case 0:
        textFollows = true;
        break;
    case 1:
        result.kind = CellKind::Boolean;
        result.text = booleanText(quint8(value[2]));
        break;
    case 3:
        break;
    default:
        result.kind = CellKind::Error;
        result.text = errorValueText(quint8(value[2]));
    }
    return result;
}

// A BOOLERR record: a boolean or an error value typed or pasted as a constant.
StoredCell constantResult(QByteArrayView body)
{
    const bool isError = quint8(body[7]) != 0;
    return {.row = u16(body, 0),
            .column = u16(body, 2),
            .text = isError ? errorValueText(quint8(body[6])) : booleanText(quint8(body[6])),
            .kind = isError ? CellKind::Error : CellKind::Boolean};
}

// An RK value: a double's high 30 bits or a whole number, perhaps a hundredth.
double rkNumber(quint32 rk)
{
    double number = 0;
    if (rk & 0x02) {
        number = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&number, &bits, sizeof number);
    }
    return rk & 0x01 ? number / 100 : number;
}

StoredCell numberCell(int row, int column, quint16 xf, double number, const Globals &globals)
{
    const bool isDate = globals.isDateXf(xf);
    return {.row = row,
            .column = column,
            .text = isDate ? serialDateText(number, globals.system1904) : numberText(number),
            .kind = isDate ? CellKind::Date : CellKind::Number,
            .formula = false};
}

StoredCell textCell(QByteArrayView body, const QString &text)
{
    return {.row = u16(body, 0), .column = u16(body, 2), .text = text, .kind = CellKind::Text, .formula = false};
}

double littleEndianDouble(QByteArrayView body, qsizetype at)
{
    double number = 0;
    if (at + 8 <= body.size()) {
        std::memcpy(&number, body.data() + at, sizeof number);
        number = qFromLittleEndian(number);
    }
    return number;
}

bool worksheetCells(QByteArrayView stream, quint32 offset, const Globals &globals, QList<StoredCell> &cells)
{
    BiffRecordReader records(stream, offset);
    BiffRecord record;
    int depth = 0;
    bool textFollows = false;
    while (records.next(record)) {
        if (record.type == kBof)
            ++depth;
        else if (record.type == kEof && --depth <= 0)
            break;
        // Embedded charts have substreams of their own.
        if (depth != 1)
            continue;
        const QByteArrayView body = record.body;
        switch (record.type) {
        case kNumber:
            if (body.size() >= 14)
                cells << numberCell(u16(body, 0), u16(body, 2), u16(body, 4), littleEndianDouble(body, 6), globals);
            break;
        case kRk:
            if (body.size() >= 10)
                cells << numberCell(u16(body, 0), u16(body, 2), u16(body, 4), rkNumber(u32(body, 6)), globals);
            break;
        case kMulRk:
            for (qsizetype at = 4, column = u16(body, 2); at + 6 <= body.size() - 2; at += 6, ++column)
                cells << numberCell(u16(body, 0), int(column), u16(body, at), rkNumber(u32(body, at + 2)), globals);
            break;
        case kLabelSst: {
            const quint32 index = u32(body, 6);
            if (body.size() < 10 || index >= quint32(globals.sharedStrings.size()))
                return false;
            cells << textCell(body, globals.sharedStrings[index]);
            break;
        }
        case kLabel:
        case kRString: {
            ContinuedBytes bytes(QList<QByteArrayView>{body.sliced(std::min<qsizetype>(6, body.size()))}
                                 + continuations(records));
            const QString text = bytes.unicodeString();
            if (bytes.overrun())
                return false;
            cells << textCell(body, text);
            break;
        }
        case kFormula:
            if (body.size() >= 20)
                cells << formulaResult(body, globals, textFollows);
            break;
        case kBoolErr:
            if (body.size() >= 8)
                cells << constantResult(body);
            break;
        case kString:
            if (textFollows) {
                ContinuedBytes bytes(QList<QByteArrayView>{body} + continuations(records));
                cells.last().text = bytes.unicodeString();
                if (bytes.overrun())
                    return false;
                textFollows = false;
            }
            break;
        }
    }
    return true;
}

} // namespace

bool readWorkbookStream(const QString &path, QByteArray &stream)
{
    GError *failure = nullptr;
    GPtr<GsfInput> input(gsf_input_stdio_new(QFile::encodeName(path).constData(), &failure));
    g_clear_error(&failure);
    if (!input)
        return false;
    GPtr<GsfInfile> ole(gsf_infile_msole_new(input.get(), &failure));
    g_clear_error(&failure);
    if (!ole)
        return false;
    GPtr<GsfInput> workbook(gsf_infile_child_by_name(ole.get(), "Workbook"));
    if (!workbook)
        return false;
    const gsf_off_t size = gsf_input_size(workbook.get());
    if (size <= 0 || size > kLargestStream)
        return false;
    stream.resize(static_cast<qsizetype>(size));
    return gsf_input_read(workbook.get(), static_cast<size_t>(size), reinterpret_cast<guint8 *>(stream.data()));
}

WorkbookSheets workbookSheets(QByteArrayView stream)
{
    return readGlobals(stream).sheets;
}

bool readSheetCells(QByteArrayView stream, int index, QList<StoredCell> &cells)
{
    const Globals globals = readGlobals(stream);
    if (globals.stringsOverrun || index < 0 || index >= globals.offsets.size())
        return false;
    return worksheetCells(stream, globals.offsets[index], globals, cells);
}
