#pragma once

#include "fieldpanels.h"
#include "paths.h"
#include "tablefile.h"
#include "tablemapping.h"

#include <QDialog>

class BookHistory;
class MappedRowsModel;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableView;
class SheetTableModel;
class TextGridModel;

// Any client's table into the open book: the user names the file, sets for
// each book column where its value comes from (a table column, a fixed
// text, nothing), sees the rows it gives with every unreadable cell marked,
// and appends them all or none. Mappings are saved per company and offered
// again for a table with the same headings.
class Tfr_uvoz_tablice : public QDialog {
    Q_OBJECT

public:
    Tfr_uvoz_tablice(TextGridModel *book, BookHistory *history, const AppFolders &folders, QWidget *parent = nullptr);

    // Prepares the window for the open book's kind and company.
    void otvori(int bookKind, const QString &company);

    void ucitajTablicu(const QString &path);
    void ucitajDruguTablicu(const QString &path);
    void bt_uveziClick();
    void bt_spremi_mapiranjeClick();

    QLineEdit *ed_tablica = nullptr;
    QPushButton *bt_tablica = nullptr;
    QComboBox *cb_list = nullptr;
    QSpinBox *se_naslovi = nullptr;
    QComboBox *cb_kljuc = nullptr;
    QComboBox *cb_kraj = nullptr;
    QCheckBox *cb_prazni = nullptr;
    QComboBox *cb_mapiranje = nullptr;
    QLineEdit *ed_naziv = nullptr;
    QPushButton *bt_spremi_mapiranje = nullptr;
    QTableView *sg_tablica = nullptr;
    QLineEdit *ed_tablica2 = nullptr;
    QPushButton *bt_tablica2 = nullptr;
    QComboBox *cb_kolona2 = nullptr;
    QComboBox *cb_veza2 = nullptr;
    QSpinBox *se_naslovi2 = nullptr;
    QTableView *sg_rezultat = nullptr;
    QPlainTextEdit *mm_problemi = nullptr;
    QLabel *lb_stanje = nullptr;
    QPushButton *bt_uvezi = nullptr;
    QPushButton *bt_zatvori = nullptr;

    const MappedRows &result() const { return m_result; }

    // Item data of a source combo: a table column from 0 on, or one of these.
    static constexpr int kNoSource = -1;
    static constexpr int kFixedText = -2;

Q_SIGNALS:
    // Rows were appended to the book: their heights need fitting.
    void rowsImported();

private:
    // The controls of one field's source: a book column, or one sub-field
    // of a composite column.
    struct PartControls {
        int bookColumn = 0;
        int part = 0;
        Input input = Input::Text;
        QComboBox *source = nullptr;
        QLineEdit *text = nullptr;
        QComboBox *currency = nullptr;
        QLineEdit *currencyText = nullptr;
    };

    void buildControls();
    QWidget *buildFilePart();
    QWidget *buildSecondTablePart();
    void buildMappingArea();
    void addPartControls(QGridLayout *grid, int row, int bookColumn, int part, Input input, const QString &label);
    void keyboardOrder();
    void fillColumnChoices();
    void fillSavedMappings();
    void readSheet(int sheet);
    void showTable(const SheetTable &table);
    void applyMatchingMapping();
    void showMapping(const TableMapping &mapping);
    TableMapping currentMapping() const;
    void prikaziRezultat();
    void prikaziStanje();
    void fitTitleHeight();
    void askDateFormats(const QList<int> &columns, const SheetTable &table, int headingRows, QMap<int, QString> &formats);
    void askDecimalMarks(const QList<int> &columns, const SheetTable &table, const QString &tableName, int headingRows,
                         QMap<int, QString> &marks);
    QStringList bookTitles() const;
    QString chooseFile(const QString &current);

    TextGridModel *m_book;
    BookHistory *m_history;
    QString m_programFolder;
    int m_bookKind = -1;
    QString m_company;
    QString m_path;
    SheetList m_sheets;
    int m_sheet = 0;
    // The file and sheet whose choices the mapping controls show.
    QString m_choicesTable;
    SheetTable m_table;
    SheetTable m_second;
    QMap<int, QString> m_dateFormats;
    QMap<int, QString> m_lineDateFormats;
    QMap<int, QString> m_decimalMarks;
    QMap<int, QString> m_lineDecimalMarks;
    QList<TableMapping> m_saved;
    QList<PartControls> m_parts;
    QWidget *m_mappingArea = nullptr;
    SheetTableModel *m_tableModel = nullptr;
    MappedRowsModel *m_resultModel = nullptr;
    MappedRows m_result;
    // The saved mapping shown, named in the state line.
    QString m_appliedName;
    bool m_filling = false;
};
