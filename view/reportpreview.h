#pragma once

#include "paintpass.h"

#include <QAbstractScrollArea>
#include <QDialog>

class QLabel;
class QSpinBox;

// Lays the report out, showing a progress window with which the user can
// cancel while a long book is laid out; nothing when cancelled.
std::optional<QList<ReportPage>> layOutWithProgress(QWidget *parent, const Report &report, const RecordSource &records);

// The pages one below another, each drawn only when it comes into view, so
// that a book of thousands of pages shows at once. As wide as the view
// until zoomed.
class PageView : public QAbstractScrollArea {
    Q_OBJECT

public:
    PageView(const ReportPageSetup &page, const QList<ReportPage> &pages, QWidget *parent = nullptr);

    // 1 .. the number of pages: the page at the top of the view.
    int currentPage() const;
    void showPage(int number);
    void zoomBy(double factor);
    void fitWidth();
    // The pages drawn since the view was made, for those who check that
    // only the pages in view are drawn.
    qsizetype pagesDrawn() const { return m_pagesDrawn; }

Q_SIGNALS:
    void currentPageChanged(int number);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    // Page Up and Page Down go a page back and on, Home and End to the first and last.
    void keyPressEvent(QKeyEvent *event) override;

private:
    double pixelsPerMm() const;
    QSizeF sheetPixels() const;
    double pageStride() const;
    void updateScrollBars();

    const QList<ReportPage> &m_pages;
    QSizeF m_sheet; // mm
    double m_zoom = 1;
    bool m_fitsWidth = true;
    qsizetype m_pagesDrawn = 0;
};

// The print preview "Pregled ispisa": the pages, "Ispis" to print them on
// paper and "Spremi PDF" to write them to a file (offering pdfName); each
// shows its progress and can be cancelled.
class ReportPreview : public QDialog {
    Q_OBJECT

public:
    ReportPreview(const ReportPageSetup &page, const QList<ReportPage> &pages, const QString &pdfName,
                  QWidget *parent = nullptr);

    PageView *view() const { return m_view; }

private:
    void printOnPaper();

    const ReportPageSetup m_page;
    const QList<ReportPage> &m_pages;
    QString m_pdfName;
    PageView *m_view = nullptr;
    QSpinBox *m_pageNumber = nullptr;
};

// Writes the pages as a PDF file with a progress window that can cancel;
// a file that cannot be written is reported. True when written whole.
bool writePdfWithProgress(QWidget *parent, const ReportPageSetup &page, const QList<ReportPage> &pages,
                          const QString &path);

void showPrintPreview(QWidget *parent, const ReportPageSetup &page, const QList<ReportPage> &pages,
                      const QString &pdfName);

// Asks where to write the pages (offering pdfName in the folder of the last
// file saved, or in the documents folder) and writes them there with a
// progress window that can cancel; a file that cannot be written is
// reported, a cancelled one is not written at all.
void savePagesAsPdf(QWidget *parent, const ReportPageSetup &page, const QList<ReportPage> &pages,
                    const QString &pdfName);
