#include "layoutpass.h"

#include "reportfont.h"
#include "textmeasure.h"

#include <QThread>
#include <QVarLengthArray>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr double kContinuationIndentMm = 1.5;
constexpr double kSmallestFit = 0.7;

// Where a region of a band stands, with its captions: when a page break
// parts the region, its captions head its rest on the next page.
struct RegionSpan {
    double top = 0;
    double bottom = 0;
    QList<TextBox> captions;
};

// Boxes of one band, from the band's top. repeat: the whole text of the
// field that heads the rest of the band when it is split over pages.
struct Block {
    QList<TextBox> texts;
    QList<LineBox> lines;
    double height = 0;
    std::optional<TextBox> repeat;
    double headingHeight = 0; // of the repeated field above the rest of a split record
    QList<RegionSpan> regions;
};

QString filledIn(QString text, const QString &first, const QString &second = {})
{
    if (text.isEmpty())
        text = QStringLiteral("%1");
    return text.replace(QLatin1String("%1"), first).replace(QLatin1String("%2"), second);
}

// Lays out the components of one band for one record or one page.
class BandLayouter {
public:
    BandLayouter(TextMeasure &measure, double left, std::function<QString(const ReportComponent &)> textOf,
                 bool firstPage = false)
        : m_measure(measure), m_left(left), m_textOf(std::move(textOf)), m_firstPage(firstPage)
    {
    }

    Block layOut(const ReportBand &band)
    {
        Block block;
        block.height = layOutContainer(band.components, QPointF(m_left, 0), band.height, block);
        return block;
    }

private:
    // Returns the height of the container: its least height or the bottom
    // of its lowest content, whichever is more. Texts that grow keep the
    // room that the design leaves below them, so that they stand clear of
    // the rules below.
    double layOutContainer(const QList<ReportComponent> &components, QPointF origin, double leastHeight, Block &out)
    {
        double bottom = leastHeight;
        double designedTextBottom = 0;
        double textBottom = 0;
        RegionPlacement regions(components.size());
        QVarLengthArray<const ReportComponent *, 8> stretching;
        Growths grown;
        for (qsizetype index = 0; index < components.size(); ++index) {
            const ReportComponent &component = components[index];
            switch (component.kind) {
            case ComponentKind::Region:
                bottom = std::max(bottom, regionBottom(components, index, origin, regions, out));
                break;
            case ComponentKind::Line: {
                if (component.isVerticalLine() && component.grows) {
                    stretching << &component;
                    break;
                }
                const double shift = grown.shiftFor(component.rect);
                const QRectF placed = component.rect.translated(origin + QPointF(0, shift));
                out.lines << LineBox{.line = QLineF(placed.topLeft(), placed.bottomRight()), .dotted = component.dotted};
                bottom = std::max(bottom, component.rect.bottom() + shift);
                break;
            }
            default: {
                const double shift = grown.shiftFor(component.rect);
                const double height = placeText(component, origin + QPointF(0, shift), out);
                if (height > component.rect.height() + 1e-9)
                    grown.add(component.rect, height - component.rect.height() + shift);
                else if (shift > 0)
                    grown.add(component.rect, shift);
                designedTextBottom = std::max(designedTextBottom, component.rect.bottom());
                textBottom = std::max(textBottom, component.rect.top() + shift + height);
                break;
            }
            }
        }
        bottom = std::max(bottom, textBottom + std::max(0.0, leastHeight - designedTextBottom));
        for (const ReportComponent *line : stretching) {
            const QPointF top = line->rect.topLeft() + origin;
            out.lines << LineBox{.line = QLineF(top, QPointF(top.x(), origin.y() + bottom)), .dotted = line->dotted};
        }
        return bottom;
    }

    // Texts of a container that grew: what stands below one of them, across
    // its width, moves down as far as it grew.
    struct Growths {
        struct Growth {
            QRectF rect;
            double by = 0;
        };
        QVarLengthArray<Growth, 4> growths;

        void add(const QRectF &rect, double by) { growths.append({.rect = rect, .by = by}); }

        double shiftFor(const QRectF &rect) const
        {
            double shift = 0;
            for (const Growth &growth : growths)
                if (rect.top() >= growth.rect.bottom() - 1e-9 && rect.left() < growth.rect.right()
                    && growth.rect.left() < std::max(rect.right(), rect.left() + 1e-6))
                    shift = std::max(shift, growth.by);
            return shift;
        }
    };

    // The bottoms of a container's regions as they are laid out, by index.
    struct RegionPlacement {
        explicit RegionPlacement(qsizetype count) : bottoms(count), placing(count, false) {}
        QVarLengthArray<std::optional<double>, 16> bottoms;
        QVarLengthArray<bool, 16> placing;
    };

    // Lays out the region, after the region it is placed below; returns its bottom.
    double regionBottom(const QList<ReportComponent> &components, qsizetype index, QPointF origin,
                        RegionPlacement &regions, Block &out)
    {
        if (regions.bottoms[index])
            return *regions.bottoms[index];
        const ReportComponent &region = components[index];
        regions.placing[index] = true;
        double top = region.rect.top();
        if (const qsizetype above = regionIndex(components, region.below); above >= 0 && !regions.placing[above])
            top = regionBottom(components, above, origin, regions, out);
        double height = 0;
        if (region.visible && !(m_firstPage && region.fromSecondPage)) {
            const qsizetype firstText = out.texts.size();
            height = layOutContainer(region.children, origin + QPointF(region.rect.left(), top), region.rect.height(), out);
            RegionSpan span{.top = origin.y() + top, .bottom = origin.y() + top + height};
            for (qsizetype i = firstText; i < out.texts.size(); ++i)
                if (out.texts[i].caption)
                    span.captions << out.texts[i];
            if (!span.captions.isEmpty())
                out.regions << span;
        }
        regions.placing[index] = false;
        regions.bottoms[index] = top + height;
        return top + height;
    }

    static qsizetype regionIndex(const QList<ReportComponent> &components, const QString &name)
    {
        if (name.isEmpty())
            return -1;
        for (qsizetype index = 0; index < components.size(); ++index)
            if (components[index].kind == ComponentKind::Region && components[index].name == name)
                return index;
        return -1;
    }

    // Every text wraps; a memo or data field that does not grow keeps the
    // lines its height holds. Returns the height the component takes.
    double placeText(const ReportComponent &component, QPointF origin, Block &out)
    {
        const QString text = m_textOf(component);
        const double indent = continuationIndent(component, text);
        const ReportFont font = fittedFont(component, text);
        const QList<WrappedLine> lines = m_measure.wrap(text, font, component.rect.width(), indent);
        const double lineHeight = m_measure.lineHeight(font);
        const bool grows = component.grows || component.kind == ComponentKind::Label;
        qsizetype shown = lines.size();
        if (!grows)
            shown = std::clamp<qsizetype>(static_cast<qsizetype>(component.rect.height() / lineHeight + 1e-6), 1,
                                          lines.size());
        const QPointF topLeft = component.rect.topLeft() + origin;
        if (component.repeats)
            out.repeat = TextBox{.rect = QRectF(topLeft, component.rect.size()),
                                 .text = text,
                                 .font = font,
                                 .alignment = component.alignment};
        qsizetype paragraphStart = 0;
        for (qsizetype i = 0; i < shown; ++i) {
            if (!lines[i].continues)
                paragraphStart = i;
            if (lines[i].text.isEmpty())
                continue;
            const double shift = lines[i].continues ? indent : 0;
            out.texts << TextBox{.rect = QRectF(topLeft.x() + shift, topLeft.y() + double(i) * lineHeight,
                                                component.rect.width() - shift, lineHeight),
                                 .text = lines[i].text,
                                 .font = font,
                                 .alignment = component.alignment,
                                 .rise = double(i - paragraphStart) * lineHeight,
                                 .caption = component.kind == ComponentKind::Memo
                                            || component.kind == ComponentKind::Label};
        }
        const double roomBelow = std::max(0.0, component.rect.height() - lineHeight);
        if (!grows)
            return component.rect.height();
        return std::max(component.rect.height(), double(shown) * lineHeight + roomBelow);
    }

    // One word that its width would break (a running number of seven
    // digits in a narrow column) is set smaller to stay whole, down to
    // kSmallestFit of its size; past that it breaks as any text does.
    ReportFont fittedFont(const ReportComponent &component, const QString &text)
    {
        const bool oneWord = !text.isEmpty() && std::none_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
        if (!oneWord)
            return component.font;
        const double needed = m_measure.widthMm(text, component.font);
        if (needed <= component.rect.width())
            return component.font;
        ReportFont smaller = component.font;
        smaller.pointSize = std::floor(component.font.pointSize * component.rect.width() / needed * 10) / 10;
        return smaller.pointSize >= kSmallestFit * component.font.pointSize ? smaller : component.font;
    }

    // In a cell of several lines (payments, one a line) a line that the width
    // breaks goes on a little to the right, so that each payment starts
    // where it stands out. Any other wrapped text (a name, an address, a
    // title) goes on at the left edge, never as if after a space.
    static double continuationIndent(const ReportComponent &component, const QString &text)
    {
        const bool roomy = component.rect.width() >= 4 * kContinuationIndentMm;
        const bool severalLines = text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
        return component.kind == ComponentKind::DataField && severalLines && component.alignment.testFlag(Qt::AlignLeft)
                       && roomy
                   ? kContinuationIndentMm
                   : 0;
    }

    TextMeasure &m_measure;
    double m_left;
    std::function<QString(const ReportComponent &)> m_textOf;
    bool m_firstPage;
};

// The highest cut at or above y that no line of text crosses; with whole
// paragraphs, one that parts no wrapped paragraph either.
double cutAbove(const Block &block, double y, bool wholeParagraphs)
{
    bool moved = true;
    while (moved) {
        moved = false;
        for (const TextBox &box : block.texts) {
            const double top = box.rect.top();
            if (top < y - 1e-9 && box.rect.bottom() > y + 1e-9) {
                y = top;
                moved = true;
            } else if (wholeParagraphs && box.rise > 0 && top >= y - 1e-9 && top - box.rise < y - 1e-9) {
                y = top - box.rise;
                moved = true;
            }
        }
    }
    return y;
}

// Where a block that is taller than the room is split: between paragraphs,
// or between lines when a paragraph alone is taller than the room; 0 when
// not even a line fits.
double cutBetweenLines(const Block &block, double room)
{
    const double cut = cutAbove(block, room, true);
    const bool keepsText = std::any_of(block.texts.cbegin(), block.texts.cend(), [&](const TextBox &box) {
        return box.rect.top() >= block.headingHeight - 1e-9 && box.rect.bottom() <= cut + 1e-9;
    });
    return keepsText ? cut : cutAbove(block, room, false);
}

// Splits the block at y: what lies above stays in head, the rest moves up
// into the returned tail. Vertical lines crossing the cut are cut too.
Block splitBlock(const Block &block, double y, Block &head)
{
    Block tail;
    tail.height = block.height - y;
    tail.repeat = block.repeat;
    head.height = y;
    for (const TextBox &box : block.texts) {
        if (box.rect.bottom() <= y + 1e-9)
            head.texts << box;
        else
            tail.texts << TextBox{box.rect.translated(0, -y), box.text, box.font, box.alignment,
                                  box.rect.top() - box.rise < y - 1e-9 ? 0 : box.rise, box.caption};
    }
    for (const RegionSpan &span : block.regions) {
        if (span.bottom <= y + 1e-9)
            continue;
        RegionSpan rest{.top = std::max(0.0, span.top - y), .bottom = span.bottom - y};
        const bool parted = span.top < y - 1e-9;
        const bool captionsAbove = std::all_of(span.captions.cbegin(), span.captions.cend(),
                                               [y](const TextBox &box) { return box.rect.bottom() <= y + 1e-9; });
        for (TextBox caption : span.captions) {
            // The rest of a parted field is named again at the top of its page.
            if (parted && captionsAbove)
                caption.rect.translate(0, -span.top);
            else if (caption.rect.bottom() > y + 1e-9)
                caption.rect.translate(0, -y);
            else
                continue;
            if (parted && captionsAbove)
                tail.texts << caption;
            rest.captions << caption;
        }
        tail.regions << rest;
    }
    for (const LineBox &box : block.lines) {
        const double top = std::min(box.line.y1(), box.line.y2());
        const double bottom = std::max(box.line.y1(), box.line.y2());
        if (bottom <= y + 1e-9) {
            head.lines << box;
        } else if (top >= y - 1e-9) {
            tail.lines << LineBox{box.line.translated(0, -y), box.dotted};
        } else {
            head.lines << LineBox{QLineF(box.line.x1(), top, box.line.x2(), y), box.dotted};
            tail.lines << LineBox{QLineF(box.line.x1(), 0, box.line.x2(), bottom - y), box.dotted};
        }
    }
    return tail;
}

// The rest of a split record headed by its repeated field, marked as
// continued; the rest moves down to make room where the heading would
// stand on its text.
void headContinuation(Block &tail, TextMeasure &measure)
{
    if (!tail.repeat || tail.repeat->text.isEmpty())
        return;
    const TextBox &field = *tail.repeat;
    const double lineHeight = measure.lineHeight(field.font);
    QList<TextBox> heading;
    const QString text = field.text + QLatin1Char(' ') + kContinuedMark;
    for (const WrappedLine &line : measure.wrap(text, field.font, field.rect.width(), 0))
        heading << TextBox{.rect = QRectF(field.rect.left(), field.rect.top() + double(heading.size()) * lineHeight,
                                          field.rect.width(), lineHeight),
                           .text = line.text,
                           .font = field.font,
                           .alignment = field.alignment};
    const QRectF room = QRectF(field.rect.left(), 0, field.rect.width(), heading.constLast().rect.bottom());
    const bool crowded = std::any_of(tail.texts.cbegin(), tail.texts.cend(),
                                     [&](const TextBox &box) { return box.rect.intersects(room); });
    const double shift = crowded ? room.height() : 0;
    if (shift > 0) {
        for (TextBox &box : tail.texts)
            box.rect.translate(0, shift);
        for (RegionSpan &span : tail.regions) {
            span.top += shift;
            span.bottom += shift;
            for (TextBox &caption : span.captions)
                caption.rect.translate(0, shift);
        }
        for (LineBox &box : tail.lines) {
            const bool fromTop = std::min(box.line.y1(), box.line.y2()) <= 1e-9 && box.line.dx() == 0;
            box.line = fromTop ? QLineF(box.line.x1(), 0, box.line.x2(), std::max(box.line.y1(), box.line.y2()) + shift)
                               : box.line.translated(0, shift);
        }
        tail.height += shift;
        tail.headingHeight = shift;
    }
    tail.texts = heading + tail.texts;
}

using FieldIndex = QHash<QString, qsizetype>;

void indexDataFields(const QList<ReportComponent> &components, FieldIndex &fields)
{
    for (const ReportComponent &component : components) {
        if (component.kind == ComponentKind::DataField && !fields.contains(component.field))
            fields.insert(component.field, fields.size());
        indexDataFields(component.children, fields);
    }
}

// Each data field of the detail band, numbered in the order met.
FieldIndex detailFields(const Report &report)
{
    FieldIndex fields;
    indexDataFields(report.detail.components, fields);
    return fields;
}

// The values of every record's data fields, read here: a record source
// need not be safe to read from other threads.
// The progress is told now and then, so that a long book keeps the window
// alive and can be cancelled while its values are read and its pages finished.
constexpr qsizetype kRecordsBetweenTelling = 512;
constexpr qsizetype kPagesBetweenTelling = 64;

std::optional<QList<QStringList>> recordValues(const RecordSource &records, const FieldIndex &fields, qsizetype count,
                                               const LayoutProgress &progress)
{
    QStringList names(fields.size());
    for (auto field = fields.constBegin(); field != fields.constEnd(); ++field)
        names[field.value()] = field.key();
    QList<QStringList> values(count);
    for (qsizetype done = 0; done < count && records.value; ++done) {
        if (progress && done % kRecordsBetweenTelling == 0 && !progress(0))
            return std::nullopt;
        const int record = records.first + static_cast<int>(done);
        values[done].reserve(names.size());
        for (const QString &name : std::as_const(names))
            values[done] << records.value(record, name);
    }
    return values;
}

// Lays out the detail band of records; each thread has its own, since
// measuring text is not shared between threads.
class DetailLayouter {
public:
    DetailLayouter(const Report &report, const FieldIndex &fields) : m_report(report), m_fields(fields) {}

    Block layOut(const QStringList &values)
    {
        BandLayouter layouter(m_measure, m_report.page.margins.left(), [&](const ReportComponent &component) {
            return component.kind == ComponentKind::DataField ? values.value(m_fields.value(component.field, -1))
                                                              : component.text;
        });
        return layouter.layOut(m_report.detail);
    }

private:
    const Report &m_report;
    const FieldIndex &m_fields;
    TextMeasure m_measure;
};

// Lays out the detail bands of records first .. end - 1 on a thread of its
// own, so that the cores of the machine share a long report.
class DetailWorker {
public:
    DetailWorker(const Report &report, const FieldIndex &fields, const QList<QStringList> &values, qsizetype first,
                 qsizetype end)
        : m_first(first), m_blocks(static_cast<size_t>(end - first)),
          m_thread([this, &report, &fields, &values](const std::stop_token &stop) {
              DetailLayouter layouter(report, fields);
              for (size_t index = 0; index < m_blocks.size() && !stop.stop_requested(); ++index) {
                  m_blocks[index] = layouter.layOut(values[m_first + static_cast<qsizetype>(index)]);
                  m_ready.store(index + 1, std::memory_order_release);
              }
          })
    {
    }

    qsizetype end() const { return m_first + static_cast<qsizetype>(m_blocks.size()); }

    bool isReady(qsizetype record) const
    {
        return m_ready.load(std::memory_order_acquire) > static_cast<size_t>(record - m_first);
    }

    // The record's block, once it is ready.
    Block take(qsizetype record) { return std::move(m_blocks[static_cast<size_t>(record - m_first)]); }

private:
    qsizetype m_first;
    std::vector<Block> m_blocks;
    std::atomic<size_t> m_ready = 0;
    std::jthread m_thread; // last: starts when the rest is ready, and is stopped and joined first
};

// Below this many records, starting threads costs more than it saves.
constexpr qsizetype kLeastRecordsToShare = 200;
constexpr int kMostThreads = 8;

// Workers for all but the first of as many equal runs of records as the
// machine has cores; the caller lays out the first run itself.
std::vector<std::unique_ptr<DetailWorker>> startWorkers(const Report &report, const FieldIndex &fields,
                                                        const QList<QStringList> &values, qsizetype &ownRun)
{
    const qsizetype count = values.size();
    const qsizetype runs = count < kLeastRecordsToShare ? 1 : std::clamp(QThread::idealThreadCount(), 1, kMostThreads);
    ownRun = count / runs;
    std::vector<std::unique_ptr<DetailWorker>> workers;
    for (qsizetype run = 1; run < runs; ++run)
        workers.push_back(std::make_unique<DetailWorker>(report, fields, values, count * run / runs,
                                                         count * (run + 1) / runs));
    return workers;
}

class PageBuilder {
public:
    PageBuilder(const Report &report, const QDate &printDate, const PageNumbering &numbering)
        : m_report(report), m_printDate(printDate.toString(QStringLiteral("dd.MM.yyyy"))), m_numbering(numbering)
    {
        const QSizeF sheet = report.page.size();
        m_detailBottom = sheet.height() - report.page.margins.bottom() - footer(1, 1).height;
        m_header = fixedBand(report.pageHeader);
        m_firstHeader = fixedBand(report.pageHeader, 1);
    }

    void addRecord(Block block)
    {
        if (m_pages.isEmpty())
            startPage();
        int pagesTaken = 1;
        while (m_cursor + block.height > m_detailBottom + 1e-9) {
            if (m_pageHasDetails) {
                startPage();
                continue;
            }
            const double room = m_detailBottom - m_cursor;
            const double cut = room > 1e-9 ? cutBetweenLines(block, room) : 0;
            if (cut <= 1e-9 || pagesTaken == kMostPagesPerRecord) {
                placeCut(block, room);
                return;
            }
            ++pagesTaken;
            Block head;
            block = splitBlock(block, cut, head);
            place(head);
            startPage();
            headContinuation(block, m_measure);
        }
        place(block);
    }

    std::optional<QList<ReportPage>> finish(const LayoutProgress &progress, int recordsDone)
    {
        if (m_pages.isEmpty()) {
            startPage();
            placeNoRecordsNote();
        }
        const int total = static_cast<int>(m_pages.size());
        const double sheetHeight = m_report.page.size().height();
        for (int number = 1; number <= total; ++number) {
            if (progress && number % kPagesBetweenTelling == 0 && !progress(recordsDone))
                return std::nullopt;
            const Block block = footer(number, total);
            appendTo(m_pages[number - 1], block, sheetHeight - m_report.page.margins.bottom() - block.height);
        }
        return m_pages;
    }

private:
    double left() const { return m_report.page.margins.left(); }

    Block fixedBand(const ReportBand &band, int page = 0, int total = 0)
    {
        BandLayouter layouter(
            m_measure, left(),
            [&](const ReportComponent &component) {
            switch (component.kind) {
            case ComponentKind::PrintDate:
                return filledIn(component.text, m_printDate);
            case ComponentKind::PageNumber:
                return filledIn(component.text, QString::number(m_numbering.before + page),
                                m_numbering.totalToCome ? QString(kPageTotalToCome) : QString::number(total));
            case ComponentKind::DataField:
                return QString();
            default:
                return component.text;
            }
            },
            page == 1);
        return layouter.layOut(band);
    }

    Block footer(int page, int total) { return fixedBand(m_report.pageFooter, page, total); }

    void startPage()
    {
        m_pages.append(ReportPage());
        m_cursor = m_report.page.margins.top();
        m_pageHasDetails = false;
        if (m_pages.size() == 1)
            place(fixedBand(m_report.title));
        place(m_pages.size() == 1 ? m_firstHeader : m_header);
        m_pageHasDetails = false;
    }

    // The heading alone would look like a printout that lost its records.
    void placeNoRecordsNote()
    {
        const ReportFont font{.pointSize = 9};
        const double lineHeight = m_measure.lineHeight(font);
        const double width = m_report.page.size().width() - left() - m_report.page.margins.right();
        Block note;
        note.texts << TextBox{.rect = QRectF(left(), lineHeight, width, lineHeight),
                              .text = kNoRecordsNote,
                              .font = font,
                              .alignment = Qt::AlignLeft | Qt::AlignTop};
        note.height = 2 * lineHeight;
        place(note);
    }

    // What of the block fits the room, and the mark that the rest is left out.
    void placeCut(const Block &block, double room)
    {
        Block kept;
        const ReportFont font{.pointSize = 7, .bold = true};
        const double lineHeight = m_measure.lineHeight(font);
        const double cut = std::max(0.0, cutBetweenLines(block, std::max(room - lineHeight, 0.0)));
        splitBlock(block, cut, kept);
        const double width = m_report.page.size().width() - left() - m_report.page.margins.right();
        kept.texts << TextBox{.rect = QRectF(left(), cut, width, lineHeight),
                              .text = kCutMark,
                              .font = font,
                              .alignment = Qt::AlignLeft | Qt::AlignTop};
        kept.height = cut + lineHeight;
        place(kept);
    }

    void place(const Block &block)
    {
        appendTo(m_pages.last(), block, m_cursor);
        m_cursor += block.height;
        m_pageHasDetails = true;
    }

    static void appendTo(ReportPage &page, const Block &block, double y)
    {
        for (TextBox box : block.texts) {
            box.rect.translate(0, y);
            page.texts << box;
        }
        for (LineBox box : block.lines) {
            box.line.translate(0, y);
            page.lines << box;
        }
    }

    const Report &m_report;
    QString m_printDate;
    PageNumbering m_numbering;
    TextMeasure m_measure;
    QList<ReportPage> m_pages;
    double m_cursor = 0;
    double m_detailBottom = 0;
    bool m_pageHasDetails = false;
    Block m_header; // the same on every page but the first
    Block m_firstHeader;
};

} // namespace

double bandHeight(const ReportBand &band)
{
    TextMeasure measure;
    BandLayouter layouter(measure, 0, [](const ReportComponent &component) {
        return component.kind == ComponentKind::DataField ? QString() : component.text;
    });
    return layouter.layOut(band).height;
}

void fillPageTotal(QList<ReportPage> &pages, int total)
{
    for (ReportPage &page : pages)
        for (TextBox &box : page.texts)
            box.text.replace(kPageTotalToCome, QString::number(total));
}

std::optional<QList<ReportPage>> layOutReport(const Report &report, const RecordSource &records,
                                              const QDate &printDate, const LayoutProgress &progress,
                                              const PageNumbering &numbering)
{
    const FieldIndex fields = detailFields(report);
    const std::optional<QList<QStringList>> read = recordValues(records, fields, std::max(records.count, 0), progress);
    if (!read)
        return std::nullopt;
    const QList<QStringList> &values = *read;
    qsizetype ownRun = 0;
    const std::vector<std::unique_ptr<DetailWorker>> workers = startWorkers(report, fields, values, ownRun);
    DetailLayouter layouter(report, fields);
    PageBuilder builder(report, printDate, numbering);
    auto worker = workers.begin();
    for (qsizetype done = 0; done < values.size(); ++done) {
        if (done < ownRun) {
            builder.addRecord(layouter.layOut(values[done]));
        } else {
            if ((*worker)->end() == done)
                ++worker;
            // Waiting for a slower worker still tells the progress, which
            // keeps the window alive and can cancel.
            while (!(*worker)->isReady(done)) {
                if (progress && !progress(static_cast<int>(done)))
                    return std::nullopt;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            builder.addRecord((*worker)->take(done));
        }
        if (progress && !progress(static_cast<int>(done + 1)))
            return std::nullopt;
    }
    return builder.finish(progress, static_cast<int>(values.size()));
}
