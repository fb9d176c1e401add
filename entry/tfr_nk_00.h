#pragma once

#include "amountcells.h"
#include "companynumbers.h"
#include "diskstamp.h"
#include "fieldmapping.h"
#include "openbook.h"
#include "paths.h"
#include "printing.h"
#include "sharedlock.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class BookHistory;
class DropDownCombo;
class FieldNavigator;
class QButtonGroup;
class QItemSelectionModel;
class QLabel;
class QLineEdit;
class QToolButton;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QVBoxLayout;
class RecoveryCopy;
class RememberedLists;
class RunningNumberEdit;
struct ColumnMasks;
class TextGridModel;

inline constexpr int kEntryWidth = 880;
inline const QString kEntryTitle = QStringLiteral("Forma za unos podataka");
// Said by the titles and the status bar of a book open read-only.
inline const QString kReadOnly = QStringLiteral("samo za čitanje");

// The entry window: company, year and book are chosen here, the book is
// opened into the book grid and saved from it.
class Tfr_nk_00 : public QWidget {
    Q_OBJECT

public:
    // Every change the window makes to the book is a step of the book's history.
    // The folders are those of this run: the program folder may be another than the local one.
    Tfr_nk_00(TextGridModel *book, BookHistory *history, ColumnMasks *masks,
              AppFolders folders = AppFolders(MapaSustava()));

    // Found once at creation; the windows created later take it from here.
    const AppFolders &folders() const { return m_folders; }

    // The company register turns a company name into its number.
    void setCompanyLookup(std::function<QString(const QString &)> lookup) { m_companyLookup = std::move(lookup); }
    // The register's name, address and place of a company, by its number.
    void setCompanyLinesLookup(std::function<CompanyLines(const QString &)> lookup)
    {
        m_companyLinesLookup = std::move(lookup);
    }
    void appendCompanyNames(const QStringList &names);
    // The names and, item for item, the company numbers of the register as saved.
    // The open book's company gone from them closes the book.
    void replaceCompanyNames(const QStringList &names, const QStringList &numbers);
    // Before the register is saved with these company numbers: a changed
    // book whose company is not among them is settled first (saved, dropped,
    // or the register is not saved).
    bool mayLoseCompany(const QStringList &numbers);

    // The book view's current cell: the row "Promijeni" writes and the row a
    // new entry is selected in.
    void setBookSelection(QItemSelectionModel *selection) { m_bookSelection = selection; }

    // Asks before a changed book is dropped; false when the user cancels.
    bool mayDropBook();
    // Opens the book of the choice, as picking its company, year and kind
    // would (after asking about a changed book); true when it is open.
    bool openBook(const BookChoice &choice);
    bool bookChanged() const;
    const RecoveryCopy &recovery() const { return *m_recovery; }
    // Another program holds the open book's lock, or took it over: the book
    // is shown, printed and exported, never changed or saved here.
    bool isReadOnly() const { return m_access != BookAccess::Editable; }
    // While the book is read-only: the holder's save is offered as a reread,
    // a freed or stale lock as editing. Network folders tell no watcher, so
    // this is asked on a timer and when the program is activated.
    void checkBookElsewhere();

    QString statusText(int panel) const;
    QString companyNumber() const { return m_choice.company; }

    void cb_drustvaChange();
    void cb_nkChange();
    bool bt_spremiClick();
    void bt_isprazniClick();
    void bt_dodajClick();
    void bt_promijeniClick();
    void bt_karbunicaClick();
    void bt_izvozClick();
    void bt_uvoz_tabliceClick();
    void BUbaci_u_memo(QToolButton *button);
    void BDisplayFormat(QToolButton *button);
    void cb_valuteChange();
    void ed_valutaChange();
    void ed_valutaExit();
    // Shows the row of the book in the column fields.
    void Grid_u_polja(int row);
    void setRunningNumberStatus(const QString &text);
    // The files were replaced by a restore: the open book, the currency list
    // and the remembered lists are read again, so no old copy is saved later.
    void rereadRestoredFiles();

    QString currencyCode() const { return m_currencyCode; }

    // Loads a report template into the book view's report; false with the
    // error when the load fails.
    void setReportTemplateLoader(std::function<bool(const QString &path, QString &error)> loader)
    {
        m_reportTemplateLoader = std::move(loader);
    }
    // Why the open book cannot be printed (no company, no book chosen);
    // empty when it can.
    QString missingPrintChoice() const;
    bool PredlozakIspisa(TemplateCaller caller);
    void cb_ispisChange();
    void ce_ispis_odEnter();
    void ce_ispis_odExit();
    void ce_ispis_doEnter();
    void ce_ispis_doExit();
    void bt_ispisClick();

    DropDownCombo *cb_drustva = nullptr;
    DropDownCombo *cb_nk = nullptr;
    QSpinBox *se_godina = nullptr;
    QPushButton *btDrustva = nullptr;
    QPushButton *bt_arhiva = nullptr;
    QPushButton *bt_karbunica = nullptr;
    QStatusBar *sb_nk = nullptr;
    QWidget *pn_gumbi = nullptr;
    QWidget *bg_komande = nullptr;
    QPushButton *bt_isprazni = nullptr;
    QPushButton *bt_dodaj = nullptr;
    QPushButton *bt_promijeni = nullptr;
    QPushButton *bt_spremi = nullptr;
    QPushButton *bt_ispis = nullptr;
    QPushButton *bt_izvoz = nullptr;
    QPushButton *bt_uvoz_tablice = nullptr;
    DropDownCombo *cb_valute = nullptr;
    QLineEdit *ed_valuta = nullptr;
    QLabel *Label57 = nullptr;
    DropDownCombo *cb_ispis = nullptr;
    DropDownCombo *cb_ispis_od = nullptr;
    QLabel *Label60 = nullptr;
    RunningNumberEdit *ce_ispis_od = nullptr;
    QLabel *Label61 = nullptr;
    RunningNumberEdit *ce_ispis_do = nullptr;

Q_SIGNALS:
    // The book grid holds the chosen kind's template: show the book view.
    void bookViewNeeded();
    // The saved rows are in the book grid: their heights need fitting.
    void bookRowsLoaded();
    void bookViewCaptionChanged(const QString &caption);
    // Rows were written from the fields: their heights need fitting.
    void bookRowsWritten();
    void companyRegisterRequested();
    void archiveRequested();
    // The client import is to load the tables of the book kind and open.
    void clientImportRequested(int bookKind);
    // Any client's table is to be mapped into the open book of the company.
    void tableImportRequested(int bookKind, const QString &company);
    void printRequested(const PrintRequest &request);
    // The open book's company left the register; no book is open.
    void bookClosed();
    // Ctrl+F: every book is to be searched.
    void searchRequested();
    // The open book turned read-only, or editable.
    void bookEditableChanged(bool editable);

private:
    void buildControls();
    void buildSelectionPanel(QWidget *panel);
    void buildStatusBar();
    void buildCommandBar();
    void buildCurrencyControls(QWidget *panel);
    void buildFieldPanels();
    void buildPrintControls(QWidget *panel);
    void setKeyboardOrder();
    void focusFirstField();
    void connectPrintControls();
    std::optional<PrintRequest> printRange();
    int findRunningNumber(double value);
    std::optional<RunningNumberSpan> runningNumbers();
    void HintPolja();
    void HintStrelica();
    int currentBookRow() const;
    FieldMapping fieldMapping() const;
    void FormCreate();

    void companyPicked();
    void yearPicked();
    void bookKindPicked();
    bool mayLeaveShownChoice();
    void restoreShownChoice();
    void showChoiceQuietly(int company, int year, int kind);

    void PrikaziPanel();
    void growToShowPanel();
    bool OtvoriPredlozak();
    bool UcitajKnjigu();
    void showImportButtonForChoice();
    bool bookTakesRows();
    void closeBook();
    void reportChangedCharacters(const QStringList &changed);
    void showSavedState();
    bool keepWhileFolderIsAway();
    void connectBookCommands();
    void offerLeftBehindCopy();
    void openChosenBook();
    void showNoBook();

    bool takeBookLock();
    void holdBookLock(std::unique_ptr<SharedLock> lock);
    void watchOtherHolder(const QString &lockPath);
    void releaseBookLock();
    void bookLockLost();
    bool askToEditAfterOther(LockWatch::State state);
    void editAfterOther(LockWatch::State state);
    void offerReread();
    void showBookAccess();

    TextGridModel *m_book;
    BookHistory *m_history;
    ColumnMasks *m_masks;
    AppFolders m_folders;
    std::function<QString(const QString &)> m_companyLookup;
    std::function<bool(const QString &, QString &)> m_reportTemplateLoader;
    std::function<CompanyLines(const QString &)> m_companyLinesLookup;
    FieldNavigator *m_navigator = nullptr;
    RememberedLists *m_lists = nullptr;
    RecoveryCopy *m_recovery = nullptr;
    QVBoxLayout *m_panelArea = nullptr;
    QLabel *m_statusPanels[2] = {};
    QItemSelectionModel *m_bookSelection = nullptr;
    QString m_currencyCode = QString::fromLatin1(kInitialCurrencyCode);
    // A running number that is no number is told once, until the book changes.
    bool m_runningNumberFaultTold = false;

    // The book file as the window last read or wrote it: "Spremi" asks
    // before it writes over what another program wrote since.
    DiskStamp m_bookFileStamp;
    // The choice the open book belongs to; the combos return to it when the
    // user cancels dropping a changed book.
    BookChoice m_choice;
    int m_shownCompanyIndex = -1;
    // "Spremljeno u ... sati" of the open book's last save; empty before it.
    QString m_savedAt;
    // The row last shown in the fields, and its cells they could not show.
    int m_shownRow = 0;
    QList<UnshownCell> m_unshownCells;
    // The row whose unshown cells were reported last: another click in it is no news.
    int m_reportedRow = -1;

    // The open book's lock while it is edited here; the watch on another's
    // lock while it is read-only. Lost: taken over while open here.
    enum class BookAccess { Editable, ReadOnly, Lost };
    BookAccess m_access = BookAccess::Editable;
    std::unique_ptr<SharedLock> m_bookLock;
    std::unique_ptr<LockWatch> m_lockWatch;
    QTimer m_lockCheck;
    bool m_checkingElsewhere = false;
    // Editing is offered once for each opening of a read-only book.
    bool m_editingOffered = false;
};
