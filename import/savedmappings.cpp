/*
 * Turns import mappings into JSON objects with Croatian keys and back, and stores each mapping as
 * its own file in a per-company folder. Writing leaves out what a kind does not use, such as a
 * column number for fixed text. Reading fills absent numbers with -1 or 0 and drops date formats
 * and decimal marks it does not know. It rejects a mapping without a name or book kind.
 * savedMappings loads one book kind from a folder, and mappingForTable picks the first of those
 * whose last heading row matches a sheet.
 */
#include "savedmappings.h"

#include "filewrite.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kSuffix = QStringLiteral(".json");

// None is written as "prazno", which kindOf, like any unknown name, reads back as None.
QString kindName(FieldSource::Kind kind)
{
    switch (kind) {
    case FieldSource::Column:
        return QStringLiteral("stupac");
    case FieldSource::Fixed:
        return QStringLiteral("tekst");
    case FieldSource::None:
        break;
    }
    return QStringLiteral("prazno");
}

FieldSource::Kind kindOf(const QString &name)
{
    if (name == u"stupac")
        return FieldSource::Column;
    if (name == u"tekst")
        return FieldSource::Fixed;
    return FieldSource::None;
}

QJsonObject sourceJson(const FieldSource &source)
{
    QJsonObject object{{QStringLiteral("izvor"), kindName(source.kind)}};
    if (source.kind == FieldSource::Column)
        object.insert(QStringLiteral("stupac"), source.column);
    if (source.kind == FieldSource::Fixed)
        object.insert(QStringLiteral("tekst"), source.text);
    // Currency is written only when it has a source; any currency kind other than Column goes
    // under "tekstValute".
    if (source.currencyKind != FieldSource::None) {
        object.insert(QStringLiteral("valuta"), kindName(source.currencyKind));
        if (source.currencyKind == FieldSource::Column)
            object.insert(QStringLiteral("stupacValute"), source.currencyColumn);
        else
            object.insert(QStringLiteral("tekstValute"), source.currencyText);
    }
    return object;
}

FieldSource sourceOf(const QJsonObject &object)
{
    // Missing columns read as -1 and missing texts as empty, whatever the kind.
    return {
        .kind = kindOf(object.value(QStringLiteral("izvor")).toString()),
        .column = object.value(QStringLiteral("stupac")).toInt(-1),
        .text = object.value(QStringLiteral("tekst")).toString(),
        .currencyKind = kindOf(object.value(QStringLiteral("valuta")).toString()),
        .currencyColumn = object.value(QStringLiteral("stupacValute")).toInt(-1),
        .currencyText = object.value(QStringLiteral("tekstValute")).toString(),
    };
}

QJsonArray sourcesJson(const QList<FieldSource> &sources)
{
    QJsonArray array;
    for (const FieldSource &source : sources)
        array << sourceJson(source);
    return array;
}

QList<FieldSource> sourcesOf(const QJsonArray &array)
{
    QList<FieldSource> sources;
    for (const QJsonValue &value : array)
        sources << sourceOf(value.toObject());
    return sources;
}

QJsonObject formatsJson(const QMap<int, QString> &formats)
{
    QJsonObject object;
    for (auto it = formats.begin(); it != formats.end(); ++it)
        object.insert(QString::number(it.key()), it.value());
    return object;
}

// JSON keys are strings, so a key that is not a number becomes column 0. Formats outside
// knownDateFormats() are dropped.
QMap<int, QString> formatsOf(const QJsonObject &object)
{
    QMap<int, QString> formats;
    for (auto it = object.begin(); it != object.end(); ++it)
        if (knownDateFormats().contains(it.value().toString()))
            formats.insert(it.key().toInt(), it.value().toString());
    return formats;
}

// Only "," and "." are kept; any other value leaves the column without a mark.
QMap<int, QString> marksOf(const QJsonObject &object)
{
    QMap<int, QString> marks;
    for (auto it = object.begin(); it != object.end(); ++it)
        if (const QString mark = it.value().toString(); mark == u"," || mark == u".")
            marks.insert(it.key().toInt(), mark);
    return marks;
}

// A name as a file name: characters that a file system may refuse become "_".
QString fileNameOf(const QString &name)
{
    // Example: "Banka: A/B" becomes "Banka_ A_B.json". Different names can therefore share a file,
    // and saving one replaces the other.
    QString file = name.trimmed();
    for (QChar &c : file)
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.unicode() < 32)
            c = u'_';
    return file + kSuffix;
}

} // namespace

QString mappingFolder(const QString &programFolder, const QString &company)
{
    return programFolder + QStringLiteral("/Uvoz iz tablice/") + company;
}

QByteArray mappingJson(const TableMapping &mapping)
{
    QJsonArray columns;
    for (const ColumnMapping &column : mapping.columns)
        columns << QJsonObject{{QStringLiteral("kolona"), column.bookColumn}, {QStringLiteral("izvori"), sourcesJson(column.parts)}};
    QJsonObject object{
        {QStringLiteral("naziv"), mapping.name},
        {QStringLiteral("knjiga"), mapping.bookKind},
        {QStringLiteral("naslovniRedovi"), mapping.headingRows},
        {QStringLiteral("kljuc"), mapping.keyColumn},
        {QStringLiteral("staniNaPraznomKljucu"), mapping.stopAtEmptyKey},
        {QStringLiteral("naslovi"), QJsonArray::fromStringList(mapping.headers)},
        {QStringLiteral("kolone"), columns},
        {QStringLiteral("formatiDatuma"), formatsJson(mapping.dateFormats)},
        {QStringLiteral("zadrziPrazneDijelove"), mapping.keepEmptyParts},
    };
    // Decimal marks use the same number-to-text shape as date formats and are written only when
    // there are any.
    if (!mapping.decimalMarks.isEmpty())
        object.insert(QStringLiteral("decimalniZnakovi"), formatsJson(mapping.decimalMarks));
    if (mapping.lines) {
        const LinesMapping &lines = *mapping.lines;
        QJsonObject second{
            {QStringLiteral("kolona"), lines.bookColumn},
            {QStringLiteral("naslovniRedovi"), lines.headingRows},
            {QStringLiteral("stupacVeze"), lines.matchColumn},
            {QStringLiteral("naslovi"), QJsonArray::fromStringList(lines.headers)},
            {QStringLiteral("izvori"), sourcesJson(lines.parts)},
            {QStringLiteral("formatiDatuma"), formatsJson(lines.dateFormats)},
        };
        if (!lines.decimalMarks.isEmpty())
            second.insert(QStringLiteral("decimalniZnakovi"), formatsJson(lines.decimalMarks));
        object.insert(QStringLiteral("drugaTablica"), second);
    }
    return QJsonDocument(object).toJson();
}

std::optional<TableMapping> mappingFromJson(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    // An absent book kind or key reads as -1, and absent heading rows read as 0. A negative count
    // of heading rows is raised to 0, and absent flags read as false.
    TableMapping mapping{
        .name = object.value(QStringLiteral("naziv")).toString(),
        .bookKind = object.value(QStringLiteral("knjiga")).toInt(-1),
        .headingRows = std::max(0, object.value(QStringLiteral("naslovniRedovi")).toInt()),
        .keyColumn = object.value(QStringLiteral("kljuc")).toInt(-1),
        .stopAtEmptyKey = object.value(QStringLiteral("staniNaPraznomKljucu")).toBool(),
        .keepEmptyParts = object.value(QStringLiteral("zadrziPrazneDijelove")).toBool(),
    };
    for (const QJsonValue &header : object.value(QStringLiteral("naslovi")).toArray())
        mapping.headers << header.toString();
    for (const QJsonValue &value : object.value(QStringLiteral("kolone")).toArray()) {
        const QJsonObject column = value.toObject();
        mapping.columns << ColumnMapping{.bookColumn = column.value(QStringLiteral("kolona")).toInt(),
                                         .parts = sourcesOf(column.value(QStringLiteral("izvori")).toArray())};
    }
    mapping.dateFormats = formatsOf(object.value(QStringLiteral("formatiDatuma")).toObject());
    mapping.decimalMarks = marksOf(object.value(QStringLiteral("decimalniZnakovi")).toObject());
    // The second table is read only when its key is present; its parts follow the same rules as
    // the first table's.
    if (object.contains(QStringLiteral("drugaTablica"))) {
        const QJsonObject lines = object.value(QStringLiteral("drugaTablica")).toObject();
        LinesMapping read{
            .bookColumn = lines.value(QStringLiteral("kolona")).toInt(),
            .headingRows = std::max(0, lines.value(QStringLiteral("naslovniRedovi")).toInt()),
            .matchColumn = lines.value(QStringLiteral("stupacVeze")).toInt(-1),
            .parts = sourcesOf(lines.value(QStringLiteral("izvori")).toArray()),
            .dateFormats = formatsOf(lines.value(QStringLiteral("formatiDatuma")).toObject()),
            .decimalMarks = marksOf(lines.value(QStringLiteral("decimalniZnakovi")).toObject()),
        };
        for (const QJsonValue &header : lines.value(QStringLiteral("naslovi")).toArray())
            read.headers << header.toString();
        mapping.lines = read;
    }
    // This is checked after everything is read: a mapping without a name or with a negative book
    // kind is rejected as a whole.
    if (mapping.name.isEmpty() || mapping.bookKind < 0)
        return std::nullopt;
    return mapping;
}

bool saveMapping(const QString &folder, const TableMapping &mapping, QString &error)
{
    const QString path = folder + u'/' + fileNameOf(mapping.name);
    QString written;
    // A failing mkpath and a failing write give the same message; the writer's own error text is
    // not passed on.
    if (QDir().mkpath(folder) && saveFileAtomically(path, mappingJson(mapping), written))
        return true;
    error = QStringLiteral("Mapiranje \"%1\" nije spremljeno: datoteka %2 ne može se zapisati (je li disk pun?).")
                .arg(mapping.name, QDir::toNativeSeparators(path));
    return false;
}

QList<TableMapping> savedMappings(const QString &folder, int bookKind)
{
    QList<TableMapping> mappings;
    const QDir dir(folder);
    // Files come sorted by name. A file that cannot be read or parsed, or that belongs to another
    // book kind, is skipped.
    for (const QString &file : dir.entryList({u'*' + kSuffix}, QDir::Files, QDir::Name)) {
        QByteArray bytes;
        QString error;
        if (!readWholeFile(dir.filePath(file), bytes, error))
            continue;
        if (const std::optional<TableMapping> mapping = mappingFromJson(bytes); mapping && mapping->bookKind == bookKind)
            mappings << *mapping;
    }
    return mappings;
}

std::optional<TableMapping> mappingForTable(const QList<TableMapping> &mappings, const SheetTable &table)
{
    // The first fitting mapping in list order wins, so with savedMappings' order the file name
    // settles ties.
    for (const TableMapping &mapping : mappings) {
        // headers holds every heading row one after another, so its size must be a whole multiple
        // of headingRows, and the table needs at least that many rows.
        if (mapping.headers.isEmpty() || mapping.headingRows < 1 || mapping.headingRows > table.rowCount()
            || mapping.headers.size() % mapping.headingRows != 0)
            continue;
        // The column headings are the last heading row; rows above them
        // ("Razdoblje: 01.01.2026 - 31.01.2026") change every month.
        const qsizetype columns = mapping.headers.size() / mapping.headingRows;
        // Example: 2 heading rows and 6 headers give 3 columns. Headers 3 to 5 are compared with
        // the table's heading texts from index (2−1)×3 = 3 on, and the table must have exactly 3
        // columns.
        const QStringList headings = mapping.headers.sliced(mapping.headers.size() - columns);
        if (columns == table.columnCount() && headings == headingTexts(table, mapping.headingRows).sliced((mapping.headingRows - 1) * columns))
            return mapping;
    }
    return std::nullopt;
}
