#pragma once

#include "bookwalk.h"
#include "layoutpass.h"
#include "paths.h"
#include "textgrid.h"

#include <QWidget>

class DropDownCombo;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableView;
class TextGridModel;

// "Otvoreni dokumenti": the documents of the goods-like books whose
// payments do not yet cover them, for one company and year or all of them,
// the oldest first; printed and exported to .xlsx.
class Tfr_otvoreni_dokumenti : public QWidget {
    Q_OBJECT

public:
    explicit Tfr_otvoreni_dokumenti(const AppFolders &folders, QWidget *parent = nullptr);

    // Shows the window with the register's companies as saved.
    void otvori();
    // The day the days are counted to; today unless a test says otherwise.
    void setAsOf(const QDate &day) { m_asOf = day; }

    DropDownCombo *cb_drustvo = nullptr;
    QSpinBox *se_godina = nullptr;
    QPushButton *bt_prikazi = nullptr;
    QPushButton *bt_ispis = nullptr;
    QPushButton *bt_izvoz = nullptr;
    QTableView *tv_dokumenti = nullptr;
    QLabel *lb_stanje = nullptr;

    void bt_prikaziClick();
    void bt_ispisClick();
    void bt_izvozClick();

Q_SIGNALS:
    // The pages are to be shown in the print preview.
    void pagesReady(const ReportPageSetup &page, const QList<ReportPage> &pages, const QString &pdfName);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildControls();
    QDate asOf() const;
    QString chosenCompanyName() const;
    QString fileName(const QString &suffix) const;

    AppFolders m_folders;
    QList<RegisteredCompany> m_companies;
    TextGridModel *m_table = nullptr;
    QDate m_asOf;
    // What the table shows was found for this company and year.
    QString m_shownCompany;
    int m_shownYear = 0;
};
