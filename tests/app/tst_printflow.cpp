#include "programsupport.h"
#include "reportpreview.h"
#include "textgridview.h"
#include "testsupport.h"

#include <QDirIterator>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

namespace {

// Acts on the windows printing brings up, as a user does: presses
// "Odustani" on the progress dialog once it shows (when told to), and notes
// and closes every preview.
class PrintWindowsAnswerer : public QObject {
public:
    explicit PrintWindowsAnswerer(bool cancelProgress) : m_cancelProgress(cancelProgress)
    {
        connect(&m_timer, &QTimer::timeout, this, &PrintWindowsAnswerer::answer);
        m_timer.start(5);
    }

    bool progressShown = false;
    int previews = 0;

private:
    void answer()
    {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (!window->isVisible())
                continue;
            if (auto *progress = qobject_cast<QProgressDialog *>(window);
                progress && progress->objectName() == QLatin1String("pd_ispis")) {
                progressShown = true;
                if (m_cancelProgress)
                    QTest::mouseClick(progress->findChild<QPushButton *>(), Qt::LeftButton);
            }
            if (auto *preview = qobject_cast<ReportPreview *>(window)) {
                ++previews;
                preview->reject();
            }
        }
    }

    bool m_cancelProgress;
    QTimer m_timer;
};

// Every file under the folder with its size and time of last change.
QStringList filesUnder(const QString &folder)
{
    QStringList files;
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        const QFileInfo file = it.nextFileInfo();
        files << QStringLiteral("%1 %2 %3")
                     .arg(file.filePath())
                     .arg(file.size())
                     .arg(file.lastModified().toMSecsSinceEpoch());
    }
    files.sort();
    return files;
}

// A saved goods book long enough to be laid out for a while.
void fillLongBook(Program &program, int entries)
{
    program.book.edit([entries](TextGrid &grid) {
        grid.setRowCount(entries + 1);
        for (int row = 1; row <= entries; ++row) {
            grid.setCell(0, row, QString::number(row));
            grid.setCell(3, row, QStringLiteral("Šimunić i Đurđević d.o.o., %1").arg(row));
            grid.setCell(8, row, QStringLiteral("02.04.2012; %1,00 EUR; virman\r\n03.05.2012; 1,50 EUR").arg(row));
        }
    });
    QTest::mouseClick(program.entry.bt_spremi, Qt::LeftButton);
}

} // namespace

class TestPrintFlow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // "Ispis" on a long book, then "Odustani" while its pages are laid out:
    // no preview, no file written, and the next print works.
    void cancellingTheProgressPrintsNothing()
    {
        TempDataHome home;
        prepareProgramFolder();
        Program program;
        program.start.show();
        QTest::mouseClick(program.start.bt_nk1, Qt::LeftButton);
        nameFirstCompany(program, QStringLiteral("Alfa d.o.o."));
        openGoodsBook(program);
        fillLongBook(program, 10000);
        const QStringList filesBefore = filesUnder(home.path());

        {
            PrintWindowsAnswerer answerer(true);
            QTest::mouseClick(program.entry.bt_ispis, Qt::LeftButton);
            QVERIFY(answerer.progressShown);
            QCOMPARE(answerer.previews, 0);
        }
        QCOMPARE(filesUnder(home.path()), filesBefore);
        QVERIFY(!program.entry.findChild<QProgressDialog *>());
        QVERIFY(!program.bookView.findChild<QProgressDialog *>());

        program.bookView.selectEntry(7);
        pick(program.entry.cb_ispis_od, 1);
        {
            PrintWindowsAnswerer answerer(false);
            QTest::mouseClick(program.entry.bt_ispis, Qt::LeftButton);
            QCOMPARE(answerer.previews, 1);
        }
        // The work goes on in the form, not in the book view that owned the preview.
        QTRY_COMPARE(QApplication::activeWindow(), &program.entry);
        QCOMPARE(filesUnder(home.path()), filesBefore);
        QVERIFY(program.start.close());
    }

    // A company added to the register moves its current row; the printout
    // still names the company whose book it is.
    void thePrintoutNamesTheBooksCompany()
    {
        TempDataHome home;
        prepareProgramFolder();
        Program program;
        program.start.show();
        QTest::mouseClick(program.start.bt_nk1, Qt::LeftButton);
        nameFirstCompany(program, QStringLiteral("Alfa d.o.o."));
        openGoodsBook(program);
        QTest::mouseClick(program.companies.bt_novi_red, Qt::LeftButton);
        auto *register_ = program.companies.sg_drustva;
        const QModelIndex added = register_->model()->index(register_->model()->rowCount() - 1, 1);
        register_->model()->setData(added, QStringLiteral("Beta d.o.o."));
        register_->setCurrentIndex(added);
        QCOMPARE(program.companies.currentRowText(1), QStringLiteral("Beta d.o.o."));
        {
            PrintWindowsAnswerer answerer(false);
            QTest::mouseClick(program.entry.bt_ispis, Qt::LeftButton);
            QCOMPARE(answerer.previews, 1);
        }
        // The work goes on in the form, not in the book view that owned the preview.
        QTRY_COMPARE(QApplication::activeWindow(), &program.entry);
        QCOMPARE(program.bookView.rp_nk.find(QStringLiteral("rp_nzv_drs"), ComponentKind::Label)->text,
                 QStringLiteral("Alfa d.o.o."));
        QVERIFY(program.start.close());
    }
};

QTEST_MAIN(TestPrintFlow)
#include "tst_printflow.moc"
