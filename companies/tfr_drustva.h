#pragma once

#include "companynumbers.h"
#include "diskstamp.h"
#include "paths.h"
#include "registermodel.h"
#include "sharedlock.h"

#include <QDialog>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class TextGridView;

// The company register window: the register every other window sees, edited
// in place and written only by "Spremi". Closing it with unsaved edits asks
// whether to save them, drop them or stay. Computers sharing the program
// folder edit it one at a time, under its lock: the others see it read-only,
// told who edits it.
class Tfr_drustva : public QDialog {
    Q_OBJECT

public:
    explicit Tfr_drustva(const AppFolders &folders, QWidget *parent = nullptr);

    // The value of the result column in the first row whose search column
    // equals the text, case ignored; that row becomes the current row (which
    // printing reads) and the search column the current column. Empty when
    // no row matches; the current row then stays.
    QString Trazi(int searchColumn, int resultColumn, const QString &text);

    // The name, address and place of the company with the number, from the
    // register; its current row stays where it is.
    CompanyLines companyOf(const QString &number) const { return companyLines(m_model.grid(), number); }

    // The names of the companies, top to bottom, as last loaded or saved:
    // the company combo's items, so that item n is data row n + 1.
    QStringList savedCompanyNames() const { return m_savedNames; }

    // A cell of the current row: the company printing names (1 name,
    // 2 address, 3 place).
    QString currentRowText(int column) const;

    // Asked before the register's companies change, by "Spremi" or by
    // another computer's save, with the new company numbers; false keeps
    // the register as it is.
    void setSaveCheck(std::function<bool(const QStringList &numbers)> check) { m_saveCheck = std::move(check); }

    // The register file was replaced or removed (a restore): the grid and
    // the entry window's company names become what the file holds.
    void rereadRegister();

    // Another computer may have saved the register since it was read (no
    // file watcher sees a network's changes): then the grid and the company
    // names follow the file, unless this window holds unsaved edits.
    void rereadIfChanged();

    // Every way of closing (close box, Esc, reject) ends here.
    void done(int result) override;

    TextGridView *sg_drustva = nullptr;
    // Who else edits the register, while this window only shows it.
    QLabel *lb_brava = nullptr;
    QPushButton *bt_novi_red = nullptr;
    QPushButton *bt_oduzmi_red = nullptr;
    QPushButton *bt_spremi = nullptr;

Q_SIGNALS:
    // The names and, row for row, the numbers of the saved register.
    void companyNamesSaved(const QStringList &names, const QStringList &numbers);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void FormClose();
    void bt_novi_redClick();
    void bt_oduzmi_redClick();
    void emptyOnlyCompany();
    bool bt_spremiClick();
    bool mayClose();
    void sg_drustvaSelectCell();

    bool holdRegister();
    void registerTaken();
    void retryRegisterLock();
    void offerTakeOver();
    void showReadOnly(const QString &why);
    int nextNumber() const;

    QPushButton *makeButton(const char *name, const QString &caption, const QString &hint);
    bool readRegisterOver(const TextGrid &base);
    void selectCell(int column, int row);
    int currentRow() const;
    QStringList dataFileNames() const;

    AppFolders m_folders;
    RegisterModel m_model;
    QStringList m_savedNames;
    // The register as last read or saved: what closing would return to.
    TextGrid m_saved;
    std::function<bool(const QStringList &)> m_saveCheck;
    // The register file as last read or saved.
    DiskStamp m_stamp;
    SharedLock m_lock;
    // While another holds the lock: tried again, and watched for a holder
    // that no longer lives.
    QTimer m_retry;
    std::optional<LockWatch> m_watch;
    bool m_takeOverAsked = false;
    bool m_rereading = false;
};
