#pragma once

#include "paths.h"

#include <QDate>
#include <QWidget>

class DropDownCombo;
class QPushButton;
class QSpinBox;

// "Ispis godine": every book of a company and year in one PDF file, with a
// contents page and pages numbered through the file.
class Tfr_ispis_godine : public QWidget {
    Q_OBJECT

public:
    explicit Tfr_ispis_godine(const AppFolders &folders, QWidget *parent = nullptr);

    // Shows the window with the register's companies as saved.
    void otvori();

    DropDownCombo *cb_drustvo = nullptr;
    QSpinBox *se_godina = nullptr;
    QPushButton *bt_ispis = nullptr;

    void bt_ispisClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    AppFolders m_folders;
};
