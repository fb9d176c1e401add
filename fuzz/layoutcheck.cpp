#include "fuzzchecks.h"

#include "layoutpass.h"
#include "report.h"

#include <QDate>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cmath>

namespace {

// Text measuring needs fonts, which need a GUI application.
bool haveGuiApplication()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "fuzz_layout";
        static char *argv[] = {name, nullptr};
        static QGuiApplication application(argc, argv);
    }
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

// A small book: three entries with a running number, a date, an amount and a
// text long enough to wrap in any column.
QString smallBookValue(int record, const QString &field)
{
    const int column = field.mid(5).toInt();
    switch (column) {
    case 0:
        return QString::number(record);
    case 1:
        return QStringLiteral("0%1.03.2026").arg(record);
    case 2:
        return QStringLiteral("1.234,5%1 EUR").arg(record);
    default:
        return QStringLiteral("Partner %1 d.o.o., Ulica kneza Branimira %2, 10000 Zagreb, Hrvatska")
            .arg(record)
            .arg(column);
    }
}

bool finite(const QRectF &rect)
{
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width())
           && std::isfinite(rect.height());
}

bool finite(const QLineF &line)
{
    return std::isfinite(line.x1()) && std::isfinite(line.y1()) && std::isfinite(line.x2()) && std::isfinite(line.y2());
}

QString checkPages(const QList<ReportPage> &pages)
{
    if (pages.isEmpty())
        return QStringLiteral("a loaded layout gave no page");
    for (const ReportPage &page : pages) {
        for (const TextBox &box : page.texts)
            if (!finite(box.rect))
                return QStringLiteral("a text box at no finite place: \"%1\"").arg(box.text);
        for (const LineBox &box : page.lines)
            if (!finite(box.line))
                return QStringLiteral("a line at no finite place");
    }
    return {};
}

} // namespace

// Any bytes as a layout file: a refused one says why and names the file, and
// leaves the loaded layout as it was; an accepted one lays out a small book.
QString checkLayout(QByteArrayView input)
{
    if (!haveGuiApplication())
        return QStringLiteral("no GUI application to measure text with");
    static const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("fuzz.rtm"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(input.data(), input.size()) != input.size())
        return QStringLiteral("the scratch file could not be written");
    file.close();

    Report report;
    report.pageFooter.height = 12.5; // a mark of the layout held before the load
    QString error;
    if (!report.load(path, error)) {
        if (!error.startsWith(u"Predložak ispisa nije ispravan (") || !error.endsWith(u"fuzz.rtm"))
            return QStringLiteral("a refused layout without a clear message: ") + error;
        if (report.pageFooter.height != 12.5 || !report.title.components.isEmpty())
            return QStringLiteral("a refused layout changed the layout held");
        return {};
    }
    const RecordSource book{.first = 1, .count = 3, .value = smallBookValue};
    const std::optional<QList<ReportPage>> pages = layOutReport(report, book, QDate(2026, 3, 15));
    if (!pages)
        return QStringLiteral("the layout of a small book was given up");
    return checkPages(*pages);
}
