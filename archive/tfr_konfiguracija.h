#pragma once

#include "archiveslots.h"
#include "paths.h"

#include <QDialog>

#include <array>
#include <atomic>
#include <memory>

class ArchiveProgress;
struct RestoreOutcome;
class QThread;
class QLabel;
class QPushButton;
class QTableWidget;
class QTextEdit;

// The seven archive slots with their dates and whether each reads whole, how
// backups work, the second place of the archives, and the restore of the
// data folder from the chosen slot or from any archive file.
class Tfr_konfiguracija : public QDialog {
    Q_OBJECT

public:
    explicit Tfr_konfiguracija(const AppFolders &folders, ArchiveProgress *progress = nullptr,
                               QWidget *parent = nullptr);
    ~Tfr_konfiguracija() override;

    // True when the window was closed with OK or "Poništi vraćanje"; the
    // close box counts as Cancel.
    bool ModalFormKon();
    // Restores the data folder from the archive chosen when the window closed.
    void SigurKopZamijeni();
    // At start-up: removes what killed restores left, and when one was
    // killed among its renames says so and offers to undo it.
    void settleCutShortRestore();
    // At start-up: says once that the last archive on exit failed, was cut
    // short, or was skipped for another computer's while no slot holds the data.
    void reportExitArchiveFailure();
    // At start-up: says once that the last copy to the second place failed.
    void reportSecondCopyFailure();
    void GridPricuva();
    void Button1Click();
    // The archive the next restore reads: the current row's slot, a file
    // the user picked, or the data folder as it was before the last restore.
    const QString &chosenArchive() const { return m_chosenArchive; }

    QLabel *Label60 = nullptr;
    QTableWidget *sg_pricuva = nullptr;
    QTextEdit *reArhiva = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *bt_ponisti = nullptr;
    QPushButton *bt_iz_datoteke = nullptr;
    QLabel *lb_data = nullptr;
    QLabel *lb_druga_kopija = nullptr;
    QPushButton *bt_odaberi = nullptr;
    QPushButton *bt_iskljuci = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;

Q_SIGNALS:
    // Files of the data folder were replaced: what is held in memory is old.
    void dataFolderRestored();
    // The company register file was replaced or removed.
    void registerRestored();

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    QWidget *buildPage();
    QLayout *buildSecondPlaceRow();
    void FormCreate();
    void showRestoreOutcome(const RestoreOutcome &outcome, const QString &archive);
    void acceptIfConfirmed(const QString &archive, const QString &question);
    void BitBtn1Click();
    void bt_ponistiClick();
    void bt_iz_datotekeClick();
    void bt_odaberiClick();
    void bt_iskljuciClick();
    void showSecondPlace();
    void startSlotCheck();
    void stopSlotCheck();
    void showSlotCheck(int slot, const QString &verdict);

    AppFolders m_folders;
    ArchiveProgress *m_progress;
    QString m_chosenArchive;
    // Whether each slot reads whole, found in the background: index 0 is slot 1.
    std::array<QString, kSlotCount> m_slotVerdicts;
    std::unique_ptr<QThread> m_slotCheck;
    std::atomic<bool> m_stopSlotCheck = false;
};

// What the user is asked before a restore from an archive of that day.
QString restoreQuestion(const QDate &day);

// The instruction text with "[x]" before both folder paths replaced by the
// application-data folder, shown with the platform's separators.
QString withFolders(const QString &text, const AppFolders &folders);
