/*
 * Reads a report layout from a JSON file into a Report, and checks every number against what an A4
 * sheet can hold so that a later layout stays bounded. Report::load parses the file and hands the
 * root object to LayoutReader, which reads the page and then the title, page header, detail and
 * page footer bands, keeping only the first fault it finds. load then checks that the title,
 * header and footer leave enough height for detail entries. The Report is overwritten only after
 * all of these checks pass. Report::find searches the bands, and the regions inside them, by name.
 */
#include "report.h"

#include "layoutpass.h"
#include "textmeasure.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// What an A4 sheet can hold, in millimetres and points. A number beyond it is
// a fault of the file: a layout of it would never finish its pages.
constexpr double kLongestLength = 297;
constexpr double kWidestMargin = 50;
// Font sizes in points; readFont allows the closed range 1 to 144.
constexpr double kSmallestFont = 1;
constexpr double kLargestFont = 144;
// The least height the title, header and footer must leave for entries: a
// few lines, so that no entry is spread over thousands of pages.
constexpr double kLeastDetailRoom = 20;

// True only for a finite value inside the closed range; NaN and infinities fail. A missing JSON
// number reads as 0, so it passes only where 0 is allowed (a margin, a height, a rect coordinate).
bool within(double value, double least, double most)
{
    return std::isfinite(value) && value >= least && value <= most;
}

struct KindName {
    const char *name;
    ComponentKind kind;
};

// Maps the "kind" strings of the file to component kinds; readKind compares exactly, so case must
// match.
constexpr KindName kKindNames[] = {
    {.name = "region", .kind = ComponentKind::Region},
    {.name = "memo", .kind = ComponentKind::Memo},
    {.name = "label", .kind = ComponentKind::Label},
    {.name = "line", .kind = ComponentKind::Line},
    {.name = "dataField", .kind = ComponentKind::DataField},
    {.name = "printDate", .kind = ComponentKind::PrintDate},
    {.name = "pageNumber", .kind = ComponentKind::PageNumber},
};

struct AlignmentName {
    const char *name;
    Qt::Alignment alignment;
};

// The horizontal alignments a file may name; readAlignment adds AlignTop to whichever one matches.
constexpr AlignmentName kAlignmentNames[] = {
    {.name = "left", .alignment = Qt::AlignLeft},
    {.name = "center", .alignment = Qt::AlignHCenter},
    {.name = "right", .alignment = Qt::AlignRight},
};

// Reads one layout file; the first fault found stops it with a reason.
class LayoutReader {
public:
    // Every part is read even after a fault, because fail keeps only the first reason. Any
    // recorded fault makes the result empty. A missing "page" object reads as empty and fails on
    // its size.
    std::optional<Report> read(const QJsonObject &root)
    {
        Report report;
        readPage(root.value(QLatin1String("page")).toObject(), report.page);
        report.title = readBand(root, "title");
        report.pageHeader = readBand(root, "pageHeader");
        report.detail = readBand(root, "detail");
        report.pageFooter = readBand(root, "pageFooter");
        if (!m_fault.isEmpty())
            return std::nullopt;
        return report;
    }

    QString fault() const { return m_fault; }

private:
    // Only the first reason is kept, so the later checks can go on running without hiding the
    // fault that came first.
    void fail(const QString &reason)
    {
        if (m_fault.isEmpty())
            m_fault = reason;
    }

    // The size must be exactly "A4". The orientation must be "portrait" or "landscape", and
    // portrait keeps the setup's default. The margins are taken in QMarginsF order: left, top,
    // right, bottom.
    void readPage(const QJsonObject &page, ReportPageSetup &setup)
    {
        if (page.value(QLatin1String("size")).toString() != QLatin1String("A4"))
            fail(QStringLiteral("stranica mora biti A4"));
        const QString orientation = page.value(QLatin1String("orientation")).toString();
        if (orientation == QLatin1String("landscape"))
            setup.orientation = QPageLayout::Landscape;
        else if (orientation != QLatin1String("portrait"))
            fail(QStringLiteral("usmjerenje stranice nije \"portrait\" ni \"landscape\""));
        const QJsonArray margins = page.value(QLatin1String("margins")).toArray();
        // The early return is needed because margins[0] to margins[3] below require exactly four
        // entries.
        if (margins.size() != 4) {
            fail(QStringLiteral("margine stranice nisu četiri broja"));
            return;
        }
        for (const QJsonValue &margin : margins)
            if (!within(margin.toDouble(), 0, kWidestMargin))
                fail(QStringLiteral("margine stranice nisu od 0 do %1 mm").arg(kWidestMargin));
        // Margins that are out of range are still stored; the recorded fault already keeps read
        // from returning a report.
        setup.margins = QMarginsF(margins[0].toDouble(), margins[1].toDouble(), margins[2].toDouble(),
                                  margins[3].toDouble());
    }

    // Each band must be present as an object, and its height must lie between 0 and 297 mm. A
    // missing band yields an empty band plus a fault.
    ReportBand readBand(const QJsonObject &root, const char *name)
    {
        ReportBand band;
        const QJsonValue value = root.value(QLatin1String(name));
        if (!value.isObject()) {
            fail(QStringLiteral("nema trake \"%1\"").arg(QLatin1String(name)));
            return band;
        }
        const QJsonObject object = value.toObject();
        band.height = object.value(QLatin1String("height")).toDouble();
        if (!within(band.height, 0, kLongestLength))
            fail(QStringLiteral("visina trake \"%1\" nije od 0 do %2 mm").arg(QLatin1String(name)).arg(kLongestLength));
        band.components = readComponents(object.value(QLatin1String("components")).toArray());
        // Checks the "below" names among this band's own components, so a region can only follow a
        // region of the same band.
        checkPlacements(band.components);
        return band;
    }

    QList<ReportComponent> readComponents(const QJsonArray &array)
    {
        QList<ReportComponent> components;
        for (const QJsonValue &value : array)
            components << readComponent(value.toObject());
        return components;
    }

    ReportComponent readComponent(const QJsonObject &object)
    {
        ReportComponent component;
        component.name = object.value(QLatin1String("name")).toString();
        if (component.name.isEmpty())
            fail(QStringLiteral("sastavni dio bez imena"));
        else if (m_names.contains(component.name))
            fail(QStringLiteral("ime \"%1\" se ponavlja").arg(component.name));
        // One set spans the whole file, across every band and region, so names are unique across
        // the layout; this is why Report::find can stop at the first name it meets.
        m_names.insert(component.name);
        component.kind = readKind(object.value(QLatin1String("kind")).toString(), component.name);
        component.rect = readRect(object.value(QLatin1String("rect")).toArray(), component.name);
        component.font = readFont(object.value(QLatin1String("font")).toObject(), component.name);
        component.alignment = readAlignment(object);
        // Absent flags read as false and absent strings as empty; "visible" alone defaults to
        // true.
        component.grows = object.value(QLatin1String("grows")).toBool();
        component.text = object.value(QLatin1String("text")).toString();
        component.field = object.value(QLatin1String("field")).toString();
        component.dotted = object.value(QLatin1String("style")).toString() == QLatin1String("dotted");
        component.repeats = object.value(QLatin1String("repeat")).toBool();
        component.visible = object.value(QLatin1String("visible")).toBool(true);
        component.below = object.value(QLatin1String("below")).toString();
        component.fromSecondPage = object.value(QLatin1String("fromSecondPage")).toBool();
        // A line needs zero width or zero height; e.g. a rect 0,5,100,0 is horizontal. A line with
        // both zero also passes.
        if (component.kind == ComponentKind::Line && component.rect.width() != 0 && component.rect.height() != 0)
            fail(QStringLiteral("crta \"%1\" nije ni vodoravna ni okomita").arg(component.name));
        // A text narrower than a letter would stand one letter a line, and a
        // short book would take hundreds of pages.
        if (holdsText(component.kind) && m_fault.isEmpty()
            && component.rect.width() < m_measure.widthMm(QStringLiteral("W"), component.font))
            fail(QStringLiteral("\"%1\" je uži od jednog znaka").arg(component.name));
        // Only regions read nested components, and other kinds ignore any "components" array. The
        // children pass through readComponent, so their names join m_names too.
        if (component.kind == ComponentKind::Region)
            component.children = readComponents(object.value(QLatin1String("components")).toArray());
        return component;
    }

    // Unknown kinds return Label only to fill the component; the recorded fault stops the load
    // regardless.
    ComponentKind readKind(const QString &text, const QString &name)
    {
        for (const KindName &entry : kKindNames)
            if (text == QLatin1String(entry.name))
                return entry.kind;
        fail(QStringLiteral("nepoznata vrsta \"%1\" sastavnog dijela \"%2\"").arg(text, name));
        return ComponentKind::Label;
    }

    // Each of x, y, width and height is bounded on its own, so a rect can still reach past the
    // sheet, e.g. x 200 with width 200.
    QRectF readRect(const QJsonArray &rect, const QString &name)
    {
        if (rect.size() != 4) {
            fail(QStringLiteral("položaj \"%1\" nisu četiri broja").arg(name));
            return {};
        }
        for (const QJsonValue &number : rect)
            if (!within(number.toDouble(), 0, kLongestLength))
                fail(QStringLiteral("položaj \"%1\" nije unutar stranice (od 0 do %2 mm)").arg(name).arg(kLongestLength));
        return QRectF(rect[0].toDouble(), rect[1].toDouble(), rect[2].toDouble(), rect[3].toDouble());
    }

    ReportFont readFont(const QJsonObject &object, const QString &name)
    {
        ReportFont font;
        font.family = object.value(QLatin1String("family")).toString(font.family);
        font.pointSize = object.value(QLatin1String("size")).toDouble(font.pointSize);
        font.bold = object.value(QLatin1String("bold")).toBool();
        if (!within(font.pointSize, kSmallestFont, kLargestFont))
            fail(QStringLiteral("veličina slova \"%1\" nije od %2 do %3").arg(name).arg(kSmallestFont).arg(kLargestFont));
        return font;
    }

    // A missing "align" reads as "left". Every result, including the fallback after a fault,
    // carries AlignTop.
    Qt::Alignment readAlignment(const QJsonObject &object)
    {
        const QString text = object.value(QLatin1String("align")).toString(QStringLiteral("left"));
        for (const AlignmentName &entry : kAlignmentNames)
            if (text == QLatin1String(entry.name))
                return entry.alignment | Qt::AlignTop;
        fail(QStringLiteral("nepoznato poravnanje \"%1\"").arg(text));
        return Qt::AlignLeft | Qt::AlignTop;
    }

    // A region is placed below a region of its own band, and never below itself.
    void checkPlacements(const QList<ReportComponent> &components)
    {
        // All region names are collected first, so a component may name a region that comes later
        // in the list.
        QSet<QString> regions;
        for (const ReportComponent &component : components)
            if (component.kind == ComponentKind::Region)
                regions.insert(component.name);
        // "below" must name a region of this band: a label's name, a region of another band, or
        // the component's own name all fail.
        for (const ReportComponent &component : components)
            if (!component.below.isEmpty() && (!regions.contains(component.below) || component.below == component.name))
                fail(QStringLiteral("\"%1\" je smješten ispod nepostojećeg područja \"%2\"")
                         .arg(component.name, component.below));
    }

    // Every kind except Region and Line shows text and so gets the width check.
    static bool holdsText(ComponentKind kind)
    {
        return kind != ComponentKind::Region && kind != ComponentKind::Line;
    }

    // The first fault's reason; it is empty while the layout is sound.
    QString m_fault;
    // Names seen so far in the whole file, used for the duplicate check.
    QSet<QString> m_names;
    // Used only to measure a "W" in readComponent.
    TextMeasure m_measure;
};

// The tallest line a text of the components can have.
double tallestLine(const QList<ReportComponent> &components, TextMeasure &measure)
{
    // The result is 0 when no component, at any depth, holds text. E.g. a detail band with an 8 pt
    // memo and a 10 pt bold label inside a region gives the larger of those two line heights.
    double tallest = 0;
    for (const ReportComponent &component : components) {
        if (component.kind != ComponentKind::Region && component.kind != ComponentKind::Line)
            tallest = std::max(tallest, measure.lineHeight(component.font));
        tallest = std::max(tallest, tallestLine(component.children, measure));
    }
    return tallest;
}

// Depth first: a component is checked before its children, and earlier siblings before later ones.
ReportComponent *findIn(QList<ReportComponent> &components, const QString &name)
{
    for (ReportComponent &component : components) {
        if (component.name == name)
            return &component;
        if (ReportComponent *child = findIn(component.children, name))
            return child;
    }
    return nullptr;
}

} // namespace

QSizeF ReportPageSetup::size() const
{
    // A4 in millimetres, with width and height swapped when landscape.
    return orientation == QPageLayout::Landscape ? QSizeF(297, 210) : QSizeF(210, 297);
}

bool Report::load(const QString &path, QString &error)
{
    // The absolute native path, so every message names the file the same way, however path was
    // given.
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    QFile file(path);
    // A missing file gets its own message, apart from one that exists but cannot be opened.
    if (!file.exists()) {
        error = QStringLiteral("File not found: ") + shown;
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Predložak ispisa nije moguće otvoriti: ") + shown;
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    QString fault;
    std::optional<Report> loaded;
    if (!document.isObject()) {
        // When the parse succeeded but the root is not an object (an array, say), that is the
        // reason; otherwise the parser's own text is.
        fault = parseError.error == QJsonParseError::NoError ? QStringLiteral("nije JSON objekt")
                                                             : parseError.errorString();
    } else {
        LayoutReader reader;
        loaded = reader.read(document.object());
        fault = reader.fault();
    }
    if (loaded) {
        // The height left for entries on a page. E.g. portrait 297 minus margins 10 and 10, minus
        // title 30, header 20 and footer 15, leaves 212 mm.
        const double room = loaded->page.size().height() - loaded->page.margins.top() - loaded->page.margins.bottom()
                            - bandHeight(loaded->title) - bandHeight(loaded->pageHeader)
                            - bandHeight(loaded->pageFooter);
        // A page holds at least one line of every field, so that a book's
        // pages are bounded by its text.
        TextMeasure measure;
        // The room must be at least 20 mm, or one line of the tallest detail font if that is
        // taller; a 144 pt detail font can raise the bound past 20.
        const double least = std::max(kLeastDetailRoom, tallestLine(loaded->detail.components, measure));
        if (room < least) {
            // Rounded up for the message only; the comparison above uses the exact value.
            fault = QStringLiteral("zaglavlje i podnožje ostavljaju zapisima manje od %1 mm").arg(std::ceil(least));
            loaded.reset();
        }
    }
    if (!loaded) {
        error = QStringLiteral("Predložak ispisa nije ispravan (%1): %2").arg(fault, shown);
        return false;
    }
    *this = *loaded;
    return true;
}

ReportComponent *Report::find(const QString &name, ComponentKind kind)
{
    // The first band that holds the name decides. A different kind there gives null rather than
    // searching further, and names are unique anyway.
    for (ReportBand *band : {&title, &pageHeader, &detail, &pageFooter})
        if (ReportComponent *component = findIn(band->components, name))
            return component->kind == kind ? component : nullptr;
    return nullptr;
}
