/*
 * Tests the loading of a JSON print layout into a Report and the laying out of records into pages
 * with layOutReport. init reloads kLayout before every test, because several tests change
 * components found by name. The loading tests check the reason in each error and that a failed
 * load keeps the earlier layout. The layout tests check heights in millimetres on an A4 page with
 * 10 mm margins: hidden and shown regions, growing fields, moving or splitting records across
 * pages, cutting an endless record, wrapping and indenting, ordering over many records, and
 * cancelling through the progress callback.
 */
#include "layoutpass.h"
#include "report.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A portrait page with 90 mm for records on the first page (297 - 10 - 10,
// less title 10, header 7 and footer 170) and 100 mm on the others: one
// growing field per record, a region below another, and a hidden region
// between them.
const QByteArray kLayout = R"({
 "page": {"size": "A4", "orientation": "portrait", "margins": [10, 10, 10, 10]},
 "title": {"height": 10, "components": [
  {"name": "naslov", "kind": "label", "rect": [0, 0, 100, 8], "font": {"size": 12, "bold": true}, "text": "Naslov"}]},
 "pageHeader": {"height": 7, "components": [
  {"name": "zaglavlje", "kind": "memo", "rect": [0, 0, 100, 5], "text": "Stupci"}]},
 "detail": {"height": 0, "components": [
  {"name": "prvi", "kind": "region", "rect": [0, 0, 190, 4], "components": [
   {"name": "vrijednost", "kind": "dataField", "field": "Polje1", "rect": [0, 0, 40, 4], "grows": true},
   {"name": "crta", "kind": "line", "style": "dotted", "rect": [45, 0, 0, 1], "grows": true}]},
  {"name": "skriveni", "kind": "region", "rect": [0, 0, 190, 6], "below": "prvi", "visible": false, "components": [
   {"name": "skriveno", "kind": "memo", "rect": [0, 0, 40, 4], "text": "nevidljivo"}]},
  {"name": "zadnji", "kind": "region", "rect": [0, 0, 190, 2], "below": "skriveni", "components": [
   {"name": "kraj", "kind": "line", "rect": [0, 1, 190, 0]}]}]},
 "pageFooter": {"height": 170, "components": [
  {"name": "broj", "kind": "pageNumber", "rect": [0, 160, 50, 5], "text": "Stranica %1 od %2"}]}
})";

// qFatal ends the whole test program when the file cannot be written in full, so no test goes on
// to load a partial layout.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Records are numbered from 0. Only the field Polje1 has a value, the record's string, and every
// other field reads as empty. The lambda holds its own copy of values.
RecordSource recordsOf(const QStringList &values)
{
    return {.first = 0,
            .count = static_cast<int>(values.size()),
            .value = [values](int record, const QString &field) {
                return field == QLatin1String("Polje1") ? values[record] : QString();
            }};
}

QList<ReportPage> layOut(const Report &report, const QStringList &values)
{
    // Without a progress callback nothing should cancel, so an empty result means the layout
    // failed, and the program stops.
    const auto pages = layOutReport(report, recordsOf(values), QDate(2012, 5, 7));
    if (!pages)
        qFatal("laying out was cancelled");
    return *pages;
}

QStringList textsOf(const ReportPage &page)
{
    QStringList texts;
    for (const TextBox &box : page.texts)
        texts << box.text;
    return texts;
}

// The closing rules ("kraj") of the records on a page, top to bottom.
QList<double> closingRules(const ReportPage &page)
{
    // Keeps horizontal lines wider than 100 mm. The 190 mm rule "kraj" passes. The dotted "crta"
    // is vertical, with dx 0, so it is left out. The value is the rule's y, which sits 1 mm into
    // the region "zadnji".
    QList<double> tops;
    for (const LineBox &box : page.lines)
        if (box.line.dy() == 0 && box.line.dx() > 100)
            tops << box.line.y1();
    return tops;
}

} // namespace

class TestReport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Reset first, so that changes an earlier test made to visible or text cannot carry over.
        m_report = Report();
        QString error;
        QVERIFY2(m_report.load(writeFile(m_dir, QStringLiteral("dobar.rtm"), kLayout), error), qPrintable(error));
    }

    void aFaultyFileKeepsTheLayout_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not JSON") << QByteArray("{ \"page\": ") << QString();
        QTest::newRow("no band") << QByteArray(R"({"page": {"size": "A4", "orientation": "portrait", "margins": [1,1,1,1]}})")
                                 << QStringLiteral("nema trake \"title\"");
        // replace changes every memo in the layout to an unknown kind, and the first one found is
        // named in the error.
        QTest::newRow("unknown kind") << QByteArray(kLayout).replace("\"kind\": \"memo\"", "\"kind\": \"slika\"")
                                      << QStringLiteral("nepoznata vrsta \"slika\"");
        // Gives the line "kraj" the name already taken by the dotted line "crta".
        QTest::newRow("name twice") << QByteArray(kLayout).replace("\"name\": \"kraj\"", "\"name\": \"crta\"")
                                    << QStringLiteral("ime \"crta\" se ponavlja");
        QTest::newRow("below nothing") << QByteArray(kLayout).replace("\"below\": \"prvi\"", "\"below\": \"nema\"")
                                       << QStringLiteral("nepostojećeg područja \"nema\"");
        QTest::newRow("other sheet") << QByteArray(kLayout).replace("\"A4\"", "\"A3\"")
                                     << QStringLiteral("stranica mora biti A4");
        // [0, 1, 190, 3] has both a width and a height, so the line is neither horizontal nor
        // vertical.
        QTest::newRow("slanted line") << QByteArray(kLayout).replace("[0, 1, 190, 0]", "[0, 1, 190, 3]")
                                      << QStringLiteral("crta \"kraj\" nije ni vodoravna ni okomita");
        // Numbers no sheet holds: a layout of them would never finish its pages.
        QTest::newRow("field beyond the sheet") << QByteArray(kLayout).replace("[0, 0, 40, 4]", "[0, 0, 1e308, 1e308]")
                                                << QStringLiteral("položaj \"vrijednost\" nije unutar stranice");
        QTest::newRow("negative size") << QByteArray(kLayout).replace("[0, 0, 40, 4]", "[0, 0, -40, 4]")
                                       << QStringLiteral("položaj \"vrijednost\" nije unutar stranice");
        // 400 mm is taller than the 297 mm page.
        QTest::newRow("band taller than the sheet") << QByteArray(kLayout).replace("\"height\": 170", "\"height\": 400")
                                                    << QStringLiteral("visina trake \"pageFooter\" nije od 0 do 297 mm");
        // Top and bottom margins of 150 mm each, above the 50 mm allowed.
        QTest::newRow("margins fill the sheet") << QByteArray(kLayout).replace("[10, 10, 10, 10]", "[10, 150, 10, 150]")
                                                << QStringLiteral("margine stranice nisu od 0 do 50 mm");
        QTest::newRow("font of no size") << QByteArray(kLayout).replace("\"size\": 12", "\"size\": 0")
                                         << QStringLiteral("veličina slova \"naslov\" nije od 1 do 144");
        // 5 mm left for records: a small book would take thousands of pages.
        QTest::newRow("a sliver for the records") << QByteArray(kLayout).replace("\"height\": 170", "\"height\": 255")
                                                  << QStringLiteral("ostavljaju zapisima manje od 20 mm");
        // A header memo of 28 lines that grows. The header grows with it, so the room under it for
        // records drops below 20 mm.
        QTest::newRow("a header of many lines") << QByteArray(kLayout).replace("\"text\": \"Stupci\"",
                                                                         "\"text\": \"1\\n2\\n3\\n4\\n5\\n6\\n7\\n8\\n9\\n10\\n11\\n12\\n13\\n14\\n15\\n16\\n17\\n18\\n19\\n20\\n21\\n22\\n23\\n24\\n25\\n26\\n27\\n28\", \"grows\": true")
                                                << QStringLiteral("ostavljaju zapisima manje od 20 mm");
        // A memo 0.001 mm wide stood one letter a line: a book of three entries took 207 pages.
        QTest::newRow("a field narrower than a letter") << QByteArray(kLayout).replace("[0, 0, 40, 4]", "[0, 0, 0.001, 4]")
                                                       << QStringLiteral("\"vrijednost\" je uži od jednog znaka");
        // A page must hold a line of every field, or a record would never end.
        QTest::newRow("a line taller than the room")
            << QByteArray(kLayout)
                   .replace(R"("field": "Polje1", "rect": [0, 0, 40, 4],)",
                            R"("field": "Polje1", "rect": [0, 0, 100, 4], "font": {"size": 144},)")
                   .replace("\"height\": 170", "\"height\": 230")
            << QStringLiteral("ostavljaju zapisima manje od 59 mm");
    }

    void aFaultyFileKeepsTheLayout()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const QString path = writeFile(m_dir, QStringLiteral("los.rtm"), bytes);
        QString error;
        // The load must fail on each faulty file.
        QVERIFY(!m_report.load(path, error));
        // The error is built as a fixed opening, the reason in brackets, and the file's path in
        // native separators at the end.
        QVERIFY2(error.startsWith(QStringLiteral("Predložak ispisa nije ispravan (")), qPrintable(error));
        QVERIFY2(error.endsWith(QStringLiteral("): ") + QDir::toNativeSeparators(path)), qPrintable(error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        // A component of the earlier layout can still be found, so the failed load left m_report
        // as it was.
        QVERIFY(m_report.find(QStringLiteral("vrijednost"), ComponentKind::DataField));
    }

    void aMissingFileIsNamedInFull()
    {
        const QString path = m_dir.filePath(QStringLiteral("nema.rtm"));
        QString error;
        QVERIFY(!m_report.load(path, error));
        // A missing file gives a different message from a faulty one, with the full path.
        QCOMPARE(error, QStringLiteral("File not found: ") + QDir::toNativeSeparators(path));
        QVERIFY(m_report.find(QStringLiteral("naslov"), ComponentKind::Label));
    }

    void componentsAreFoundByNameAndKind_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<ComponentKind>("kind");
        QTest::addColumn<bool>("found");
        QTest::newRow("label") << "naslov" << ComponentKind::Label << true;
        QTest::newRow("region") << "skriveni" << ComponentKind::Region << true;
        // find also looks into the components inside a region.
        QTest::newRow("inside a region") << "skriveno" << ComponentKind::Memo << true;
        // A name matches only together with its kind, so "naslov" as a memo is not found.
        QTest::newRow("other kind") << "naslov" << ComponentKind::Memo << false;
        QTest::newRow("absent") << "rp_tt_0" << ComponentKind::Memo << false;
    }

    void componentsAreFoundByNameAndKind()
    {
        QFETCH(QString, name);
        QFETCH(ComponentKind, kind);
        QFETCH(bool, found);
        QCOMPARE(m_report.find(name, kind) != nullptr, found);
    }

    void aLoadReplacesTheWholeLayout()
    {
        // Changes two components in memory, then reloads the same file, which must bring back both
        // values.
        m_report.find(QStringLiteral("skriveni"), ComponentKind::Region)->visible = true;
        m_report.find(QStringLiteral("naslov"), ComponentKind::Label)->text = QStringLiteral("Promijenjeno");
        QString error;
        QVERIFY(m_report.load(m_dir.filePath(QStringLiteral("dobar.rtm")), error));
        QCOMPARE(m_report.find(QStringLiteral("skriveni"), ComponentKind::Region)->visible, false);
        QCOMPARE(m_report.find(QStringLiteral("naslov"), ComponentKind::Label)->text, QStringLiteral("Naslov"));
    }

    // Title 10 mm, header 7 mm: the first record starts at 27 mm. A record
    // of one line is 4 mm and its closing rule region 2 mm; the hidden
    // region between them takes no room.
    void aHiddenRegionTakesNoRoom()
    {
        // Record 1 starts at 27 mm. Its 4 mm field puts its rule at 27 + 4 + 1 = 32. Record 2
        // starts 6 mm lower, at 33, and its rule is at 38.
        const QList<ReportPage> pages = layOut(m_report, {QStringLiteral("1"), QStringLiteral("2")});
        QCOMPARE(pages.size(), 1);
        QCOMPARE(closingRules(pages[0]), (QList<double>{27 + 4 + 1, 27 + 6 + 4 + 1}));
        QVERIFY(!textsOf(pages[0]).contains(QStringLiteral("nevidljivo")));
    }

    void aShownRegionPushesTheNextDown()
    {
        // With the hidden region shown, its 6 mm sit between the field and the rule region: 27 + 4
        // + 6 + 1 = 38.
        m_report.find(QStringLiteral("skriveni"), ComponentKind::Region)->visible = true;
        const QList<ReportPage> pages = layOut(m_report, {QStringLiteral("1")});
        QCOMPARE(closingRules(pages[0]), QList<double>{27 + 4 + 6 + 1});
        QVERIFY(textsOf(pages[0]).contains(QStringLiteral("nevidljivo")));
    }

    void aGrowingFieldGrowsItsBandAndItsLines()
    {
        const QString threeLines = QStringLiteral("prvi\r\ndrugi\r\ntreći");
        const QList<ReportPage> pages = layOut(m_report, {threeLines, QStringLiteral("sljedeći")});
        const ReportPage &page = pages[0];
        // Texts 0 and 1 are the title and the header. The three lines of the first record follow,
        // then the next record.
        QCOMPARE(textsOf(page).mid(2, 4), (QStringList{"prvi", "drugi", "treći", "sljedeći"}));
        // The line height comes from the tops of two lines in a row of the same field, so the test
        // does not depend on one font.
        const double lineHeight = page.texts[3].rect.top() - page.texts[2].rect.top();
        QVERIFY(lineHeight > 2 && lineHeight < 5);
        // The field is 4 mm high for one line: what it leaves below its line
        // it keeps below its last, clear of the rule.
        const double firstBottom = 27 + 3 * lineHeight + (4 - lineHeight);
        QCOMPARE(closingRules(page).value(0), firstBottom + 1);
        QCOMPARE(page.texts[5].rect.top(), firstBottom + 2);
        const LineBox &dotted = page.lines[0];
        QVERIFY(dotted.dotted);
        // The dotted line grows with its region, so it runs from the record's top to the bottom of
        // the grown field.
        QCOMPARE(dotted.line.y2() - dotted.line.y1(), firstBottom - 27);
    }

    void longWordsAndLongTextsWrapInsideTheirColumn()
    {
        const QString text = QStringLiteral("Datum, iznos i način izvršenog plaćanja ili naplate; "
                                             "Zrakoplovnotehničkoodržavateljskiposlovi d.o.o.");
        // The second sentence holds a single word wider than the 40 mm column, so it can only be
        // broken inside the word.
        const QList<ReportPage> pages = layOut(m_report, {text});
        QStringList wrapped = textsOf(pages[0]).mid(2);
        wrapped.removeLast(); // the page number
        QVERIFY(wrapped.size() >= 4);
        // With spaces taken out, the pieces joined in order must give back the text: nothing lost,
        // doubled or moved.
        QCOMPARE(wrapped.join(QString()).remove(QLatin1Char(' ')), QString(text).remove(QLatin1Char(' ')));
    }

    void aRecordThatDoesNotFitMovesWholeToTheNextPage()
    {
        // 15 records of 6 mm fill the first page's 90 mm; a record of 9 lines follows.
        QStringList values(15, QStringLiteral("kratko"));
        values << QStringList(9, QStringLiteral("redak")).join(QLatin1Char('\n'));
        const QList<ReportPage> pages = layOut(m_report, values);
        QCOMPARE(pages.size(), 2);
        QCOMPARE(closingRules(pages[0]).size(), 15);
        // The second page has the header but not the title, then all 9 lines of the moved record,
        // then its page number.
        QCOMPARE(textsOf(pages[1]), (QStringList{"Stupci"} + QStringList(9, QStringLiteral("redak"))
                                     + QStringList{"Stranica 2 od 2"}));
        // On pages after the first, records start under the top margin and the header: 10 + 7 = 17
        // mm.
        QCOMPARE(pages[1].texts[1].rect.top(), 10 + 7);
        QCOMPARE(textsOf(pages[0]).constLast(), QStringLiteral("Stranica 1 od 2"));
    }

    void aRecordTallerThanAPageIsSplitBetweenLines()
    {
        // 80 lines cannot fit the 100 mm of any page, so the record itself has to be broken
        // between its lines.
        QStringList lines;
        for (int n = 1; n <= 80; ++n)
            lines << QStringLiteral("redak %1").arg(n);
        const QList<ReportPage> pages = layOut(m_report, {lines.join(QStringLiteral("\r\n"))});
        QVERIFY(pages.size() >= 2);
        QStringList printed;
        for (const ReportPage &page : pages) {
            for (const TextBox &box : page.texts) {
                if (box.text.startsWith(QLatin1String("redak"))) {
                    printed << box.text;
                    // Each line ends above the footer, which starts at 297 - 10 - 170 = 117 mm.
                    // The 1e-6 allows for rounding in the sums.
                    QVERIFY2(box.rect.bottom() <= 297 - 10 - 170 + 1e-6, qPrintable(box.text));
                }
            }
        }
        QCOMPARE(printed, lines);
        // The page where the record goes on starts with the repeated header.
        QCOMPARE(textsOf(pages[1]).value(0), QStringLiteral("Stupci"));
    }

    // A record that would take hundreds of pages is cut there, and says
    // so; the pages stay bounded by the records.
    void aRecordThatFitsNoPagesIsCutAndMarked()
    {
        // 40,000 lines in one record, far more than kMostPagesPerRecord pages can hold.
        const QString endless = QStringList(40'000, QStringLiteral("redak")).join(QLatin1Char('\n'));
        const QList<ReportPage> pages = layOut(m_report, {QStringLiteral("prvi"), endless, QStringLiteral("zadnji")});
        // The record's pages are capped at kMostPagesPerRecord, and the short records before and
        // after it can add at most two more pages.
        QVERIFY(pages.size() >= kMostPagesPerRecord && pages.size() <= kMostPagesPerRecord + 2);
        QStringList texts;
        for (const ReportPage &page : pages)
            texts << textsOf(page);
        QCOMPARE(texts.count(kCutMark), 1);
        // The cut mark appears once, and the record after the cut one is still laid out.
        QVERIFY(texts.indexOf(kCutMark) < texts.indexOf(QStringLiteral("zadnji")));
        for (const ReportPage &page : pages)
            for (const TextBox &box : page.texts)
                QVERIFY2(box.rect.bottom() <= 297 - 10 + 1e-6, qPrintable(box.text));
    }

    // The rest of a record split over pages is headed by its running number,
    // marked as continued, and a wrapped payment stays on one page.
    void aSplitRecordRepeatsItsNumberAndKeepsPaymentsWhole()
    {
        // Puts a 12 mm repeating field for the running number (Polje0) before the growing field,
        // which moves to 14 mm and shrinks to 30 mm.
        const QByteArray layout = QByteArray(kLayout).replace(
            R"({"name": "vrijednost", "kind": "dataField", "field": "Polje1", "rect": [0, 0, 40, 4], "grows": true},)",
            R"({"name": "redni", "kind": "dataField", "field": "Polje0", "rect": [0, 0, 12, 4], "repeat": true},
               {"name": "vrijednost", "kind": "dataField", "field": "Polje1", "rect": [14, 0, 30, 4], "grows": true},)");
        Report report;
        QString error;
        QVERIFY2(report.load(writeFile(m_dir, QStringLiteral("broj.rtm"), layout), error), qPrintable(error));
        QStringList payments;
        for (int n = 1; n <= 60; ++n)
            payments << QStringLiteral("24.000,50 EUR; uplata br. %1").arg(n);
        // One record: Polje0 gives its running number and every other field the 60 payments, one
        // per line.
        const RecordSource records{.first = 0, .count = 1, .value = [&](int, const QString &field) {
                                       return field == QLatin1String("Polje0") ? QStringLiteral("123456")
                                                                               : payments.join(QStringLiteral("\r\n"));
                                   }};
        // No progress callback is passed, so the result is read without a check for cancelling.
        const QList<ReportPage> pages = *layOutReport(report, records, QDate(2012, 5, 7));
        QVERIFY(pages.size() >= 2);
        QString printed;
        for (qsizetype number = 0; number < pages.size(); ++number) {
            QStringList texts = textsOf(pages[number]);
            if (number > 0) {
                // On each later page, the header is followed by the running number and the
                // continued mark, and the next text starts a payment, so no payment is split over
                // a page break.
                QCOMPARE(texts.mid(1, 2), (QStringList{"123456", kContinuedMark}));
                QVERIFY2(texts.value(3).startsWith(QLatin1String("24.000,50")), qPrintable(texts.value(3)));
                // The repeated number and the mark are removed, so that the rest joins into the
                // record's own text.
                texts.remove(1, 2);
            }
            // Leaves out the running number, page numbers, title and header, and keeps only the
            // payment lines.
            for (const QString &text : texts)
                if (text != QLatin1String("123456") && !text.startsWith(QLatin1String("Stranica"))
                    && text != QLatin1String("Naslov") && text != QLatin1String("Stupci"))
                    printed += text + QLatin1Char(' ');
        }
        // Spaces are compared away, because wrapping may break a payment at a space.
        QCOMPARE(printed.simplified().remove(QLatin1Char(' ')), payments.join(QString()).remove(QLatin1Char(' ')));
    }

    // A label wraps inside its width, and what stands below it moves down.
    void aLongLabelWrapsAndPushesWhatIsBelow()
    {
        // Adds a second label, "ispod", 8 mm down in the title band, right under the 8 mm high
        // title.
        const QByteArray layout = QByteArray(kLayout).replace(
            R"("text": "Naslov"}]},)",
            R"("text": "Naslov"}, {"name": "ispod", "kind": "label", "rect": [0, 8, 100, 2], "font": {"size": 6}, "text": "Ispod"}]},)");
        Report report;
        QString error;
        QVERIFY2(report.load(writeFile(m_dir, QStringLiteral("naslov.rtm"), layout), error), qPrintable(error));
        report.find(QStringLiteral("naslov"), ComponentKind::Label)->text =
            QStringLiteral("Žućko Đurđević Čičak d.o.o. za uvoz i izvoz šećera, čokolade i začina, podružnica "
                           "Ćićarija-Šibenik-Žminj, posredovanje i trženje");
        // No records are given, yet there is still a first page with the title band.
        const ReportPage page = layOut(report, {}).value(0);
        const QStringList texts = textsOf(page);
        const qsizetype below = texts.indexOf(QStringLiteral("Ispod"));
        // "Ispod" at index 3 or later means the long title took at least three lines.
        QVERIFY(below >= 3);
        double lastBottom = 0;
        for (qsizetype i = 0; i < below; ++i) {
            // Each title line ends within the label's width, at the 10 mm margin plus 100 mm.
            QVERIFY2(page.texts[i].rect.right() <= 10 + 100 + 1e-6, qPrintable(texts[i]));
            lastBottom = page.texts[i].rect.bottom();
        }
        // The lower label starts below the title's last line, and the header after it starts below
        // the label, so the band grew as a whole.
        QVERIFY(page.texts[below].rect.top() >= lastBottom - 1e-6);
        QVERIFY(page.texts[below + 1].rect.top() >= page.texts[below].rect.bottom() - 1e-6);
    }

    // Breaking a long unbroken text takes each character once: it comes out
    // whole, every line inside the column (its speed is the benchmark's).
    void aLongUnbrokenTextWrapsWhole()
    {
        QString text;
        // A digit followed by "čć", repeated until the text has 30,000 characters, with no space
        // to break at.
        for (int n = 0; text.size() < 30'000; ++n)
            text += QString::number(n % 10) + QStringLiteral("čć");
        const QList<ReportPage> pages = layOut(m_report, {text});
        QString printed;
        for (const ReportPage &page : pages)
            for (const TextBox &box : page.texts)
                if (box.rect.width() <= 40 + 1e-6 && box.text != QLatin1String("Stupci")
                    && !box.text.startsWith(QLatin1String("Stranica")))
                    printed += box.text;
        QCOMPARE(printed, text);
    }

    // No records: the heading, and a line that says so, never a bare title.
    void noRecordsGiveOnePageWithTitleHeaderAndNote()
    {
        const QList<ReportPage> pages = layOut(m_report, {});
        QCOMPARE(pages.size(), 1);
        QCOMPARE(textsOf(pages[0]), (QStringList{"Naslov", "Stupci", kNoRecordsNote, "Stranica 1 od 1"}));
        // The note starts no higher than the margin, title and header together: 10 + 10 + 7 = 27
        // mm.
        QVERIFY(pages[0].texts[2].rect.top() >= 10 + 10 + 7);
    }

    // Forty narrow letters are more letters than an average 40 mm holds, yet
    // they fit: one line, as it stands.
    void aLongButNarrowTextStaysOnOneLine()
    {
        // Forty letters "i" have to be measured by their real width, not by an average letter, to
        // fit on one 40 mm line.
        const QString narrow(40, QLatin1Char('i'));
        QVERIFY(textsOf(layOut(m_report, {narrow}).value(0)).contains(narrow));
    }

    // A paragraph that the width breaks goes on 1.5 mm to the right, so that
    // each of several payments in a cell starts where it stands out.
    void linesThatContinueAParagraphAreIndented()
    {
        // Two paragraphs separated by CRLF. The first is wider than 40 mm and wraps, and the
        // second fits on one line.
        const QString payments = QStringLiteral("01.03.2012; 1.000,00 EUR; virman za prvi dio\r\n02.03.2012; 2,00 EUR");
        const ReportPage page = layOut(m_report, {payments}).value(0);
        int continued = 0;
        for (const TextBox &box : page.texts) {
            if (box.text.startsWith(QLatin1String("01.03.2012")) || box.text.startsWith(QLatin1String("02.03.2012"))) {
                // Each paragraph's first line starts at the 10 mm margin, with the column's full
                // 40 mm.
                QCOMPARE(box.rect.left(), 10.0);
                QCOMPARE(box.rect.width(), 40.0);
            } else if (box.rect.top() > 27 - 1e-6 && box.rect.bottom() < 297 - 10 - 170) {
                ++continued;
                QCOMPARE(box.rect.left(), 11.5);
                QCOMPARE(box.rect.width(), 38.5);
            }
        }
        QVERIFY(continued > 0);
    }

    // One paragraph that the width breaks (an address) goes on at the left
    // edge, as a line of its own, never as if after a space.
    void aWrappedSingleParagraphIsNotIndented()
    {
        const QString address = QStringLiteral("Ulica kneza Branimira, odvojak Šćitarjevska-Đakovačka-Žumberačka 12");
        const ReportPage page = layOut(m_report, {address}).value(0);
        int lines = 0;
        for (const TextBox &box : page.texts)
            if (box.rect.top() > 27 - 1e-6 && box.rect.bottom() < 297 - 10 - 170) {
                ++lines;
                QCOMPARE(box.rect.left(), 10.0);
                // A wrapped line must not keep the space it was broken at.
                QVERIFY2(!box.text.startsWith(QLatin1Char(' ')), qPrintable(box.text));
            }
        QVERIFY(lines > 1);
    }

    // A long report is laid out on several threads: every record still comes
    // out once, in its order, with its own height.
    void aLongReportKeepsItsRecordsInOrder()
    {
        QStringList values;
        QStringList lines;
        // The record number modulo 4 gives each record 0 to 3 extra lines, so the heights vary.
        // For example, record 6 also prints "redak 6.0" and "redak 6.1".
        for (int record = 0; record < 2000; ++record) {
            QStringList recordLines{QStringLiteral("redak %1").arg(record)};
            for (int extra = 0; extra < record % 4; ++extra)
                recordLines << QStringLiteral("redak %1.%2").arg(record).arg(extra);
            values << recordLines.join(QStringLiteral("\r\n"));
            lines << recordLines;
        }
        const QList<ReportPage> pages = layOut(m_report, values);
        QStringList printed;
        for (qsizetype number = 0; number < pages.size(); ++number) {
            const QStringList texts = textsOf(pages[number]);
            // Each page ends with its own number and the total, which must agree with the number
            // of pages returned.
            QCOMPARE(texts.constLast(), QStringLiteral("Stranica %1 od %2").arg(number + 1).arg(pages.size()));
            for (const QString &text : texts)
                if (text.startsWith(QLatin1String("redak")))
                    printed << text;
        }
        // The lines of all 2000 records come out once each, in record order, across every page.
        QCOMPARE(printed, lines);
    }

    void layingOutCanBeCancelled_data()
    {
        QTest::addColumn<int>("records");
        QTest::newRow("a short report") << 50;
        // 5000 records take the many-threads path, which must stop too.
        QTest::newRow("a long report, laid out on several threads") << 5000;
    }

    void layingOutCanBeCancelled()
    {
        QFETCH(int, records);
        int told = 0;
        const auto pages = layOutReport(m_report, recordsOf(QStringList(records, QStringLiteral("x"))), QDate(2012, 1, 1),
                                        [&told](int done) {
                                            told = done;
                                            return done < 10;
                                        });
        // A cancelled layout returns no pages at all, not the pages made so far.
        QVERIFY(!pages);
        QCOMPARE(told, 10);
    }

private:
    // Holds the layout files written by the tests. init writes dobar.rtm again before each test,
    // and aLoadReplacesTheWholeLayout loads it a second time.
    QTemporaryDir m_dir;
    Report m_report;
};

QTEST_MAIN(TestReport)
#include "tst_report.moc"
