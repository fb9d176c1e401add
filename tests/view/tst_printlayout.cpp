/*
 * Tests for printing the book. readCase loads a golden folder's book and case settings,
 * preparedReport picks and loads the report template and applies the title block, and
 * wholeBookPages lays out every entry into pages. goldenLayouts compares those pages as a text
 * dump with the stored pages.txt. Other tests write them to PDF and read the result back with the
 * poppler tools pdftotext and pdfinfo, checking text, word boxes and page counts. Further cases
 * cover template choice, field lookup, the preview, and saving to PDF, where timer-driven
 * answerers handle the modal dialogs and message boxes.
 */
#include "bookreport.h"
#include "catalogue.h"
#include "cellfile.h"
#include "pagedump.h"
#include "pdfoutput.h"
#include "printing.h"
#include "reportpreview.h"
#include "testsupport.h"
#include "textgrid.h"
#include "windowsupport.h"

#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QXmlStreamReader>

namespace {

// Folder of golden cases, given as a build definition.
const QString kGolden = QStringLiteral(NK_GOLDEN_DIR);
// Default title block; a case's case.txt can replace name, address and place, but not bookLine.
const TitleBlock kTitle{.name = QStringLiteral("Alfa d.o.o."),
                        .address = QStringLiteral("Ilica 1"),
                        .place = QStringLiteral("Zagreb"),
                        .bookLine = QStringLiteral("Nadzorna knjiga - trgovina robom, uvoz - 2012. godina")};

// qFatal aborts the whole test run, not just the current test, when a golden file is missing.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

// A golden case: the book, the kind and print option it is printed with,
// and the company when it is not Alfa's.
struct PrintCase {
    TextGrid book;
    int kind = 0;
    int option = 0;
    TitleBlock title = kTitle;
};

// Loads book.txt and case.txt from a case folder; a bad book aborts the run.
PrintCase readCase(const QString &folder)
{
    PrintCase printCase;
    if (!readCellBytes(readBytes(folder + QStringLiteral("/book.txt")), printCase.book))
        qFatal("bad book in %s", qPrintable(folder));
    // Each line holds a key, a space and a value; the value is everything after the first space,
    // so "place Some Town" gives "Some Town". Unknown keys are ignored and missing ones keep their
    // defaults.
    for (const QString &line : QString::fromUtf8(readBytes(folder + QStringLiteral("/case.txt"))).split('\n')) {
        const QString key = line.section(' ', 0, 0);
        const QString value = line.section(' ', 1);
        if (key == QLatin1String("kind"))
            printCase.kind = value.toInt();
        if (key == QLatin1String("option"))
            printCase.option = value.toInt();
        if (key == QLatin1String("name"))
            printCase.title.name = value;
        if (key == QLatin1String("address"))
            printCase.title.address = value;
        if (key == QLatin1String("place"))
            printCase.title.place = value;
    }
    return printCase;
}

// Sets templateName from the case's kind and option, as chosen from the book, and returns the
// report ready for layout.
Report preparedReport(const PrintCase &printCase, QString &templateName)
{
    templateName = reportTemplateFor(printCase.kind, printCase.option, TemplateCaller::BookChoice);
    Report report;
    QString error;
    ColumnMasks masks;
    // Fills masks with the column formats for the case's kind before the template is loaded with
    // them.
    KoloneFormati(printCase.kind, masks);
    // Templates come from the Qt resource ":/shipped/rtm/"; a load failure aborts the run with the
    // loader's error text.
    if (!loadReportTemplate(report, QStringLiteral(":/shipped/rtm/") + templateName, printCase.book, masks, error))
        qFatal("%s", qPrintable(error));
    rp_nkBeforePrint(report, printCase.title);
    return report;
}

// Lays out every entry of the book into pages with the given report.
QList<ReportPage> wholeBookPages(const Report &report, const TextGrid &book)
{
    // Records start at row 1 and number rowCount - 1, which skips the title row; each field value
    // is read from the book by GetFieldValue.
    const RecordSource records{.first = 1,
                               .count = book.rowCount() - 1,
                               .value = [&book](int row, const QString &field) { return GetFieldValue(book, row, field); }};
    // A fixed date, so the layout does not depend on the day the test runs.
    return *layOutReport(report, records, QDate(2012, 5, 7));
}

// The book's entries repeated until it has the given number, numbered 1 up.
TextGrid repeatedEntries(const TextGrid &book, int entries)
{
    // The copy keeps the source's title row and columns.
    TextGrid repeated = book;
    repeated.setRowCount(entries + 1);
    for (int row = 1; row <= entries; ++row) {
        // Cycles through the source entries. With 3 entries (rowCount 4), row 5 takes 1 + 4 % 3 =
        // 2. The source needs at least one entry.
        const int from = 1 + (row - 1) % (book.rowCount() - 1);
        for (int column = 0; column < book.columnCount(); ++column)
            repeated.setCell(column, row, book.cell(column, from));
        // Column 0 is renumbered so that the running numbers run 1 to entries.
        repeated.setCell(0, row, QString::number(row));
    }
    return repeated;
}

// A book with one entry whose cell in each column reads "c" plus that column's index, so a lookup
// shows which column it read. Row 0 stays empty.
TextGrid bookOfColumns(int columns)
{
    TextGrid book(64, columns, 2);
    for (int column = 0; column < columns; ++column)
        book.setCell(column, 1, QStringLiteral("c%1").arg(column));
    return book;
}

// Answers the save dialog as a user does: notes the name it offers and
// accepts the one given.
class SaveDialogAnswerer : public QObject {
public:
    // Every 5 ms, while a file dialog is the active modal widget, records the first selected file
    // as offered, then selects m_answer and accepts. The timer fires because the dialog's own
    // event loop keeps running.
    explicit SaveDialogAnswerer(QString answer) : m_answer(std::move(answer))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            offered = dialog->selectedFiles().value(0);
            dialog->selectFile(m_answer);
            QMetaObject::invokeMethod(dialog, "accept");
        });
        m_timer.start(5);
    }

    // The path the dialog proposed before it was answered; it stays empty if no dialog appeared.
    QString offered;

private:
    QString m_answer;
    QTimer m_timer;
};

// Runs pdftotext with -layout and returns its standard output. Pages are separated by form feeds,
// which tests count to get the page count.
QString pdfText(const QString &pdf)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(30000))
        qFatal("pdftotext (poppler-utils) did not run");
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// 72 points per inch over 25.4 mm per inch, about 2.835; for example 210 mm is about 595.3 pt.
constexpr double kPointsPerMm = 72 / 25.4;

struct PdfWord {
    QString text;
    QRectF box; // points from the page's top left
};

// The words of a PDF with their boxes, as pdftotext -bbox-layout finds them.
QList<PdfWord> pdfWords(const QString &pdf)
{
    QProcess pdftotext;
    // -bbox-layout writes XHTML in which each word element carries xMin, yMin, xMax and yMax in
    // points.
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox-layout"), pdf, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(60000))
        qFatal("pdftotext (poppler-utils) did not run");
    QList<PdfWord> words;
    QXmlStreamReader xml(pdftotext.readAllStandardOutput());
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("word"))
            continue;
        // Attributes are read before readElementText, because reading the text moves the reader
        // past the element.
        const QXmlStreamAttributes at = xml.attributes();
        const QPointF topLeft(at.value(QLatin1String("xMin")).toDouble(), at.value(QLatin1String("yMin")).toDouble());
        const QPointF bottomRight(at.value(QLatin1String("xMax")).toDouble(), at.value(QLatin1String("yMax")).toDouble());
        words << PdfWord{.text = xml.readElementText(), .box = QRectF(topLeft, bottomRight)};
    }
    if (xml.hasError())
        qFatal("pdftotext gave no XML: %s", qPrintable(xml.errorString()));
    return words;
}

} // namespace

class TestPrintLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // NK_UPDATE_GOLDEN=1 writes the dumps after a deliberate change;
    // NK_GOLDEN_PDF=folder writes each case as a PDF there, to look at.
    void goldenLayouts_data()
    {
        // Each row is a golden folder and the number of pages its book must print on.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("pages");
        QTest::newRow("landscape, 10 columns: one title and one data line") << "landscape_10_columns" << 1;
        QTest::newRow("landscape, 14 columns: columns 10 and up on the second line") << "landscape_14_columns" << 1;
        QTest::newRow("kind 18 through rcn_00.rtm, portrait chosen") << "turnover_kind_18" << 1;
        QTest::newRow("portrait: the regions of the book's columns") << "portrait_regions" << 1;
        QTest::newRow("a four-line payment grows its band") << "multiline_payment" << 1;
        // Rows with several pages check the header on each page and page numbering.
        QTest::newRow("three pages: header on each, pages 1 to 3") << "three_pages" << 3;
        QTest::newRow("landscape: a name of 143 letters and running numbers of six digits") << "long_name_landscape" << 1;
        QTest::newRow("portrait: a name of 143 letters and running numbers of six digits") << "long_name_portrait" << 1;
        QTest::newRow("kind 18: running numbers of six digits") << "turnover_123456" << 1;
        QTest::newRow("an entry split over a page break") << "entry_split_landscape" << 4;
        QTest::newRow("landscape: running numbers of seven digits on one line") << "running_number_7_digits" << 1;
        QTest::newRow("portrait: the continued field is named on the next page") << "entry_split_portrait" << 5;
    }

    // Every word of every golden case, as a PDF reader finds it, stands
    // inside the page's margins.
    void noWordLeavesThePrintableArea_data() { goldenLayouts_data(); }

    void noWordLeavesThePrintableArea()
    {
        // Writes the case's pages to a PDF in m_dir and checks each word's box against the sheet
        // less its margins.
        QFETCH(QString, folder);
        const PrintCase printCase = readCase(kGolden + QLatin1Char('/') + folder);
        QString templateName;
        const Report report = preparedReport(printCase, templateName);
        const QString pdf = m_dir.filePath(folder + QStringLiteral(".pdf"));
        QString error;
        QCOMPARE(writeReportPdf(wholeBookPages(report, printCase.book), report.page, pdf, error), PaintResult::Painted);
        // Page size and margins are in millimetres and are converted to the PDF's points.
        const QSizeF sheet = report.page.size() * kPointsPerMm;
        const QRectF printable = QRectF(QPointF(0, 0), sheet)
                                     .marginsRemoved(report.page.margins * kPointsPerMm)
                                     .adjusted(-0.5, -0.5, 0.5, 0.5);
        const QList<PdfWord> words = pdfWords(pdf);
        // Guards against a nearly empty PDF, for which the loop below would pass with nothing
        // checked.
        QVERIFY(words.size() > 50);
        for (const PdfWord &word : words)
            QVERIFY2(printable.contains(word.box), qPrintable(QStringLiteral("\"%1\" at %2,%3 - %4,%5")
                                                                   .arg(word.text)
                                                                   .arg(word.box.left())
                                                                   .arg(word.box.top())
                                                                   .arg(word.box.right())
                                                                   .arg(word.box.bottom())));
    }

    void goldenLayouts()
    {
        QFETCH(QString, folder);
        QFETCH(int, pages);
        const QString path = kGolden + QLatin1Char('/') + folder;
        const PrintCase printCase = readCase(path);
        QString templateName;
        const Report report = preparedReport(printCase, templateName);
        // The dump starts with the template name, so a change in template choice fails the
        // comparison too.
        const QString dump = QStringLiteral("template ") + templateName + QLatin1Char('\n')
                             + pageDump(wholeBookPages(report, printCase.book));
        // NK_UPDATE_GOLDEN rewrites pages.txt before the comparison, which then passes against the
        // new file.
        if (qEnvironmentVariableIsSet("NK_UPDATE_GOLDEN")) {
            QFile out(path + QStringLiteral("/pages.txt"));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(dump.toUtf8());
        }
        if (qEnvironmentVariableIsSet("NK_GOLDEN_PDF")) {
            const QString pdf = qEnvironmentVariable("NK_GOLDEN_PDF") + QLatin1Char('/') + folder + QStringLiteral(".pdf");
            QString error;
            QVERIFY2(writeReportPdf(wholeBookPages(report, printCase.book), report.page, pdf, error) == PaintResult::Painted,
                     qPrintable(error));
        }
        // The page count is checked on its own, apart from the text comparison.
        QCOMPARE(pageCount(dump), pages);
        QCOMPARE(dump, QString::fromUtf8(readBytes(path + QStringLiteral("/pages.txt"))));
    }

    void templateChoice_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("option");
        QTest::addColumn<TemplateCaller>("caller");
        QTest::addColumn<QString>("name");
        // BookChoice is the caller when a book is chosen; PrintOption is the caller when the print
        // option is changed.
        const auto book = TemplateCaller::BookChoice;
        const auto option = TemplateCaller::PrintOption;
        // Option 1 gives the vrt_00.rtm template and option 0 gives hrz_00.rtm; an option of -1
        // gets hrz_00.rtm too.
        QTest::newRow("goods, landscape") << 0 << 1 << book << "vrt_00.rtm";
        QTest::newRow("goods, portrait") << 0 << 0 << book << "hrz_00.rtm";
        QTest::newRow("goods, nothing chosen") << 0 << -1 << book << "hrz_00.rtm";
        // From the book choice, kind 18 gets rcn_00.rtm whatever the option. From the print
        // option, the option alone decides.
        QTest::newRow("kind 18 chosen, landscape") << 18 << 1 << book << "rcn_00.rtm";
        QTest::newRow("kind 18 chosen, portrait") << 18 << 0 << book << "rcn_00.rtm";
        QTest::newRow("then the option: landscape") << 18 << 1 << option << "vrt_00.rtm";
        QTest::newRow("then the option: portrait") << 18 << 0 << option << "hrz_00.rtm";
        QTest::newRow("kind 18 chosen again") << 18 << 1 << book << "rcn_00.rtm";
        // Without a kind, no template name is given.
        QTest::newRow("no kind chosen") << -1 << 1 << book << "";
    }

    void templateChoice()
    {
        QFETCH(int, kind);
        QFETCH(int, option);
        QFETCH(TemplateCaller, caller);
        QFETCH(QString, name);
        QCOMPARE(reportTemplateFor(kind, option, caller), name);
    }

    void fieldValues_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        // Field names match "Polje" in any case followed by a plain decimal column index.
        QTest::newRow("Polje5") << 14 << "Polje5" << "c5";
        QTest::newRow("POLJE5") << 14 << "POLJE5" << "c5";
        QTest::newRow("polje0") << 14 << "polje0" << "c0";
        QTest::newRow("POLJE9 without conditions") << 10 << "POLJE9" << "c9";
        QTest::newRow("POLJE13 without conditions") << 14 << "POLJE13" << "c13";
        QTest::newRow("POLJE17 without conditions") << 18 << "POLJE17" << "c17";
        // Column 18 exists only in a book of 19 columns.
        QTest::newRow("POLJE18 of 18 columns") << 18 << "POLJE18" << "";
        QTest::newRow("POLJE18 of 19 columns") << 19 << "POLJE18" << "c18";
        QTest::newRow("a column the book lacks") << 9 << "Polje12" << "";
        // Indices 19 and 31 give nothing even though the book has those columns.
        QTest::newRow("Polje19") << 20 << "Polje19" << "";
        QTest::newRow("Polje31") << 32 << "Polje31" << "";
        // A leading zero, a sign, a space, a trailing space, or no index at all gives an empty
        // value, as does any other name.
        QTest::newRow("Polje05") << 14 << "Polje05" << "";
        QTest::newRow("Polje+5") << 14 << "Polje+5" << "";
        QTest::newRow("Polje 5") << 14 << "Polje 5" << "";
        QTest::newRow("Polje5 ") << 14 << "Polje5 " << "";
        QTest::newRow("Polje") << 14 << "Polje" << "";
        QTest::newRow("another name") << 14 << "Naziv" << "";
    }

    void fieldValues()
    {
        QFETCH(int, columns);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QCOMPARE(GetFieldValue(bookOfColumns(columns), 1, field), value);
    }

    void anAmountKeepsItsCurrencyCode_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("value");
        // Between a number and a three-capital code that follows it, the space becomes a no-break
        // space, so the amount and its code are not split when the text wraps.
        const QString nbsp(QChar(QChar::Nbsp));
        QTest::newRow("a payment") << "01.04.2012; 24.000,50 EUR; uplata br. 24"
                                   << "01.04.2012; 24.000,50" + nbsp + "EUR; uplata br. 24";
        QTest::newRow("an amount alone") << "3.000,00 USD" << "3.000,00" + nbsp + "USD";
        QTest::newRow("two payments") << "1,00 EUR\r\n2,00 HRK" << "1,00" + nbsp + "EUR\r\n2,00" + nbsp + "HRK";
        // A code of four letters, a mixed-case one, lowercase letters, or a code placed before the
        // number is left as it is.
        QTest::newRow("no code after the number") << "5 EURA, 6 Eur, 7 ab" << "5 EURA, 6 Eur, 7 ab";
        QTest::newRow("no number before the code") << "Iznos EUR 5" << "Iznos EUR 5";
    }

    void anAmountKeepsItsCurrencyCode()
    {
        QFETCH(QString, cell);
        QFETCH(QString, value);
        TextGrid book = bookOfColumns(10);
        book.setCell(8, 1, cell);
        QCOMPARE(GetFieldValue(book, 1, QStringLiteral("Polje8")), value);
    }

    void titlesShortenTheApprovalInLandscapeOnly()
    {
        TextGrid book = bookOfColumns(14);
        book.setCell(9, 0, QStringLiteral("Oznaka i datum odobrenja ili rješenja"));
        book.setCell(3, 0, QStringLiteral("oznaka i datum odobrenja (malim slovima)"));
        QString error;
        Report landscape;
        QVERIFY(loadReportTemplate(landscape, QStringLiteral(":/shipped/rtm/vrt_00.rtm"), book, ColumnMasks(), error));
        // In landscape, column 9's title memo gets an asterisk; column 3's memo keeps its title.
        QCOMPARE(landscape.find(QStringLiteral("rp_tt_9"), ComponentKind::Memo)->text,
                 QStringLiteral("Oznaka i datum odobrenja ili rješenja*"));
        QCOMPARE(landscape.find(QStringLiteral("rp_tt_3"), ComponentKind::Memo)->text, book.cell(3, 0));
        Report portrait;
        QVERIFY(loadReportTemplate(portrait, QStringLiteral(":/shipped/rtm/hrz_00.rtm"), book, ColumnMasks(), error));
        // In portrait, column 9's title is kept as it is.
        QCOMPARE(portrait.find(QStringLiteral("rp_mm_9"), ComponentKind::Memo)->text, book.cell(9, 0));
        // In a 14-column book, region 13 is shown and region 14 is hidden.
        QVERIFY(portrait.find(QStringLiteral("ppRegion13"), ComponentKind::Region)->visible);
        QVERIFY(!portrait.find(QStringLiteral("ppRegion14"), ComponentKind::Region)->visible);
    }

    void aMissingTemplateKeepsTheLoadedOne()
    {
        const TextGrid book = bookOfColumns(14);
        Report report;
        QString error;
        QVERIFY(loadReportTemplate(report, QStringLiteral(":/shipped/rtm/vrt_00.rtm"), book, ColumnMasks(), error));
        // No file of this name exists in m_dir.
        const QString missing = m_dir.filePath(QStringLiteral("hrz_00.rtm"));
        QVERIFY(!loadReportTemplate(report, missing, book, ColumnMasks(), error));
        // The error names the missing file with the platform's separators.
        QCOMPARE(error, QStringLiteral("File not found: ") + QDir::toNativeSeparators(missing));
        // The failed load leaves the components of the earlier template in the report.
        QVERIFY(report.find(QStringLiteral("ppRegion5"), ComponentKind::Region));
    }

    void theTitleLineReplacesTheFirstNk()
    {
        // Only the first "NK" becomes "Nadzorna knjiga", and the year is added with ". godina".
        QCOMPARE(bookTitleLine(QStringLiteral("NK - trgovina robom, uvoz"), QStringLiteral("2012")),
                 QStringLiteral("Nadzorna knjiga - trgovina robom, uvoz - 2012. godina"));
        QCOMPARE(bookTitleLine(QStringLiteral("NK - NK"), QStringLiteral("2013")),
                 QStringLiteral("Nadzorna knjiga - NK - 2013. godina"));
    }

    void aPdfHoldsEveryEntryAsText()
    {
        const PrintCase printCase = readCase(kGolden + QStringLiteral("/three_pages"));
        QString templateName;
        const Report report = preparedReport(printCase, templateName);
        const QString pdf = m_dir.filePath(QStringLiteral("knjiga.pdf"));
        QString error;
        QVERIFY2(writeReportPdf(wholeBookPages(report, printCase.book), report.page, pdf, error) == PaintResult::Painted,
                     qPrintable(error));
        const QString text = pdfText(pdf);
        // Three form feeds means three pages.
        QCOMPARE(text.count(QLatin1Char('\f')), 3);
        QVERIFY(text.contains(kTitle.name));
        QVERIFY(text.contains(kTitle.bookLine));
        QVERIFY(text.contains(QStringLiteral("Šimunić GmbH, Graz")));
        QVERIFY(text.contains(QStringLiteral("Češka")));
        for (int row = 1; row < printCase.book.rowCount(); ++row) {
            // Each entry's number, as "UR-" plus the row and "/2012", must be present as
            // extractable text.
            QVERIFY2(text.contains(QStringLiteral("UR-%1/2012").arg(row)), qPrintable(QString::number(row)));
            // A payment wraps in its column: its words come out whole.
            const QString payments = printCase.book.cell(8, row);
            // Payments are split on "; ", CRLF or a space.
            for (const QString &part : payments.split(QRegularExpression(QStringLiteral("; |\r\n| "))))
                QVERIFY2(text.contains(part), qPrintable(part));
        }
        // The file names its company, book and year to a PDF reader.
        QProcess pdfinfo;
        // pdfinfo prints the document's metadata, including its Title.
        pdfinfo.start(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY(pdfinfo.waitForFinished(30000));
        QVERIFY(QString::fromUtf8(pdfinfo.readAllStandardOutput())
                    .contains(QStringLiteral("Title:           Alfa d.o.o. - ") + kTitle.bookLine));
    }

#ifdef Q_OS_UNIX
    // The disk fills while the PDF is written: no success, the old file stays.
    void aPdfOntoAFullDiskFailsAndKeepsTheOldFile()
    {
        // A temporary directory of its own, so the listing at the end shows only this test's
        // files.
        const QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("knjiga.pdf"));
        QFile old(pdf);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // A nine-byte file stands for the earlier PDF that must survive.
        QCOMPARE(old.write("stari PDF"), 9);
        old.close();
        QString error;
        PaintResult result = PaintResult::Painted;
        {
            // An empty page's PDF is larger than this, yet small enough to
            // be written in one go when the file is closed.
            const FileSizeLimit full(256);
            result = writeReportPdf({ReportPage()}, ReportPageSetup(), pdf, error);
        }
        QCOMPARE(result, PaintResult::Failed);
        QCOMPARE(error, QStringLiteral("PDF datoteku nije moguće spremiti: ") + QDir::toNativeSeparators(pdf));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("stari PDF"));
        // Only the old file is in the directory: no partly written or temporary file is left.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("knjiga.pdf")});
    }
#endif

    void aPdfThatCannotBeWrittenLeavesNoFile()
    {
        const QTemporaryDir dir;
        // The subfolders do not exist, so the PDF cannot be created.
        const QString pdf = dir.filePath(QStringLiteral("nema/mape/knjiga.pdf"));
        QString error;
        QCOMPARE(writeReportPdf({ReportPage()}, ReportPageSetup(), pdf, error), PaintResult::Failed);
        QCOMPARE(error, QStringLiteral("PDF datoteku nije moguće spremiti: ") + QDir::toNativeSeparators(pdf));
        // The directory is still empty, so no folder or file was created on the way.
        QVERIFY(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }

    void savePdfWritesTheChosenFile_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("a name with .pdf") << "poslano.pdf" << "poslano.pdf";
        // A name without an extension gets ".pdf".
        QTest::newRow("a name without .pdf gets it") << "poslano" << "poslano.pdf";
    }

    // The user saves from the preview: the name offered is the book's, in the
    // documents folder; the file holds the book's pages.
    void savePdfWritesTheChosenFile()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        // A temporary documents folder, so the offered path can be checked against it.
        const TempDocuments documents;
        const QTemporaryDir dir;
        const PrintCase printCase = readCase(kGolden + QStringLiteral("/three_pages"));
        QString templateName;
        const Report report = preparedReport(printCase, templateName);
        SaveDialogAnswerer dialog(dir.filePath(typed));
        MessageBoxAnswerer messages;
        savePagesAsPdf(nullptr, report.page, wholeBookPages(report, printCase.book),
                       QStringLiteral("roba_uvoz_v_10.pdf"));
        // cleanPath normalises the dialog's path before it is compared.
        QCOMPARE(QDir::cleanPath(dialog.offered), documents.path() + QStringLiteral("/roba_uvoz_v_10.pdf"));
        QVERIFY(messages.texts.isEmpty());
        // Exactly one file, under the name finally written.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{written});
        const QString text = pdfText(dir.filePath(written));
        QCOMPARE(text.count(QLatin1Char('\f')), 3);
        QVERIFY(text.contains(QStringLiteral("UR-1/2012")));
    }

    // "Odustani" half-way through writing a long book's PDF: the program kept
    // handling its events all along, and no file is left behind.
    void writingAPdfCanBeCancelledHalfWay()
    {
        const PrintCase printCase = readCase(kGolden + QStringLiteral("/three_pages"));
        // 1500 entries make well over 100 pages.
        const TextGrid book = repeatedEntries(printCase.book, 1500);
        QString templateName;
        const Report report = preparedReport(printCase, templateName);
        const QList<ReportPage> pages = wholeBookPages(report, book);
        QVERIFY(pages.size() > 100);
        const QTemporaryDir dir;
        const QString chosen = dir.filePath(QStringLiteral("knjiga.pdf"));
        SaveDialogAnswerer dialog(chosen);
        MessageBoxAnswerer messages;
        int ticks = 0;
        // Counts 10 ms ticks during the save; they can run only if events are handled while the
        // PDF is written.
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start(10);
        int cancelledAt = 0;
        QTimer canceller;
        // Clicks the progress dialog's button once, when it first reaches at least half its
        // maximum, and records the value at that moment.
        connect(&canceller, &QTimer::timeout, [&] {
            auto *progress = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
            if (progress && progress->isVisible() && cancelledAt == 0 && progress->value() >= progress->maximum() / 2) {
                cancelledAt = progress->value();
                QTest::mouseClick(progress->findChild<QPushButton *>(), Qt::LeftButton);
            }
        });
        canceller.start(5);
        savePagesAsPdf(nullptr, report.page, pages, chosen);
        // The cancel took effect between half-way and the last page.
        QVERIFY(cancelledAt >= pages.size() / 2 && cancelledAt < pages.size());
        QVERIFY2(ticks > 10, qPrintable(QString::number(ticks)));
        QVERIFY(messages.texts.isEmpty());
        // Hidden entries are listed too, so no leftover file of any kind escapes the check.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    // The preview of hundreds of pages draws only those in view, and goes to
    // the page whose number is typed.
    void thePreviewDrawsOnlyThePagesInView()
    {
        const PrintCase printCase = readCase(kGolden + QStringLiteral("/three_pages"));
        // 2000 entries make more than 200 pages.
        const TextGrid book = repeatedEntries(printCase.book, 2000);
        QString templateName;
        const Report report = preparedReport(printCase, templateName);
        const QList<ReportPage> pages = wholeBookPages(report, book);
        QVERIFY(pages.size() > 200);
        ReportPreview preview(report.page, pages, QString());
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        // Waits until some pages are drawn, then requires fewer than 10 drawn for the first view.
        QTRY_VERIFY(preview.view()->pagesDrawn() > 0);
        QVERIFY(preview.view()->pagesDrawn() < 10);
        auto *pageNumber = preview.findChild<QSpinBox *>(QStringLiteral("se_stranica"));
        // The spin box allows exactly the book's page numbers.
        QCOMPARE(pageNumber->maximum(), pages.size());
        pageNumber->setValue(200);
        QCOMPARE(preview.view()->currentPage(), 200);
        // PageDown moves one page, and the spin box follows the view.
        QTest::keyClick(preview.view(), Qt::Key_PageDown);
        QCOMPARE(pageNumber->value(), 201);
        QTest::keyClick(preview.view(), Qt::Key_End);
        QCOMPARE(pageNumber->value(), pages.size());
        // After jumping to the last page, fewer than 20 pages have been drawn, so the pages passed
        // over were not drawn.
        QTest::qWait(50);
        QVERIFY(preview.view()->pagesDrawn() < 20);
    }

    // "Ispis" and "Spremi PDF" are reached by Tab from the pages and have
    // the usual shortcuts.
    void thePreviewsCommandsAreReachedByKeyboard()
    {
        const PrintCase printCase = readCase(kGolden + QStringLiteral("/landscape_10_columns"));
        QString templateName;
        const Report report = preparedReport(printCase, templateName);
        const QList<ReportPage> pages = wholeBookPages(report, printCase.book);
        ReportPreview preview(report.page, pages, QString());
        preview.show();
        QApplication::setActiveWindow(&preview);
        QVERIFY(QTest::qWaitForWindowActive(&preview));
        QCOMPARE(QApplication::focusWidget(), preview.view());
        QStringList reached;
        // Four Tab presses from the pages; the order of the buttons is not fixed, only that both
        // are reached.
        for (int tab = 0; tab < 4; ++tab) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (auto *button = qobject_cast<QToolButton *>(QApplication::focusWidget()))
                reached << button->defaultAction()->objectName();
        }
        QVERIFY2(reached.contains("ac_ispis") && reached.contains("ac_spremi_pdf"), qPrintable(reached.join(' ')));
        QCOMPARE(preview.findChild<QAction *>("ac_ispis")->shortcut(), QKeySequence(QKeySequence::Print));
        QCOMPARE(preview.findChild<QAction *>("ac_spremi_pdf")->shortcut(), QKeySequence(QKeySequence::Save));
    }

    // A "folder" that is a file cannot be written even by an administrator.
    void savePdfIntoAFolderThatCannotBeWritten()
    {
        const QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("zakljucano"));
        // An ordinary empty file takes the folder's name, so no path below it can be created.
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString chosen = folder + QStringLiteral("/knjiga.pdf");
        const PrintCase printCase = readCase(kGolden + QStringLiteral("/three_pages"));
        QString templateName;
        const Report report = preparedReport(printCase, templateName);
        SaveDialogAnswerer dialog(chosen);
        MessageBoxAnswerer messages;
        savePagesAsPdf(nullptr, report.page, wholeBookPages(report, printCase.book), QStringLiteral("knjiga.pdf"));
        // A single message names the chosen path.
        QCOMPARE(messages.texts,
                 QStringList{QStringLiteral("PDF datoteku nije moguće spremiti: ") + QDir::toNativeSeparators(chosen)});
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"zakljucano"});
        // The blocking file is neither replaced nor written to.
        QCOMPARE(QFileInfo(folder).size(), 0);
    }

private:
    // Temporary directory shared by the tests that use m_dir; it is removed with the test object.
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestPrintLayout)
#include "tst_printlayout.moc"
