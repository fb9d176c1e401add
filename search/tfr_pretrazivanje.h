#pragma once

#include "booksearch.h"
#include "paths.h"

#include <QWidget>

#include <atomic>
#include <memory>

class DropDownCombo;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;
class QThread;
class SearchHitsModel;

// "Pretraživanje": a text or an amount sought in every book of the data
// folder, or in those of one company, year or kind. Hits appear while the
// books are read; Enter on a hit asks for its book to be opened at its row.
class Tfr_pretrazivanje : public QWidget {
    Q_OBJECT

public:
    explicit Tfr_pretrazivanje(const AppFolders &folders, QWidget *parent = nullptr);
    ~Tfr_pretrazivanje() override;

    // Shows the window with the register's companies as saved, the text selected.
    void otvori();
    bool isSearching() const { return m_worker != nullptr; }

    QLineEdit *ed_trazi = nullptr;
    DropDownCombo *cb_drustvo = nullptr;
    QSpinBox *se_godina = nullptr;
    DropDownCombo *cb_nk = nullptr;
    QPushButton *bt_trazi = nullptr;
    QPushButton *bt_zaustavi = nullptr;
    QTableView *tv_pogoci = nullptr;
    QLabel *lb_pogoci = nullptr;

    void bt_traziClick();
    void bt_zaustaviClick();

Q_SIGNALS:
    // The book of a hit is to be opened in the entry window at the hit's row.
    void hitOpened(const QString &company, int year, int kind, int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    BookFilter chosenFilter() const;
    void booksFound(int generation, const BookHits &hits);
    void searchEnded(int generation, const WalkResult &result);
    void showCount(bool running);
    void openHit(const QModelIndex &index);
    void stopAndWait();

    AppFolders m_folders;
    QList<RegisteredCompany> m_companies;
    SearchHitsModel *m_hits = nullptr;
    QThread *m_worker = nullptr;
    std::shared_ptr<std::atomic_bool> m_stop;
    // Each search's hits are told apart from those of a search stopped before it.
    int m_generation = 0;
    qsizetype m_count = 0;
    int m_booksWithHits = 0;
};
