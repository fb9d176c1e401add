#include "tfr_drustva.h"

#include "bookwalk.h"
#include "cellfile.h"
#include "companynumbers.h"
#include "messages.h"
#include "programfolder.h"
#include "textgridview.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kDefaultColumnWidth = 64;
constexpr int kColumnCount = 5;
constexpr int kNumberColumn = 0;
constexpr int kNameColumn = 1;
constexpr int kEditedColumnWidth = 120;

TextGrid emptyRegister()
{
    const QStringList titles{QStringLiteral("Šifra"), QStringLiteral("Naziv"), QStringLiteral("Adresa"),
                             QStringLiteral("Mjesto"), QStringLiteral("OIB")};
    TextGrid grid(kDefaultColumnWidth, kColumnCount, 2);
    for (int column = 0; column < kColumnCount; ++column)
        grid.setCell(column, 0, titles[column]);
    return grid;
}

// A file of fewer columns or without a company row still gives a register
// that every operation can work on.
TextGrid withRegisterShape(TextGrid grid)
{
    grid.setColumnCount(std::max(grid.columnCount(), kColumnCount));
    grid.setRowCount(std::max(grid.rowCount(), 2));
    return grid;
}

TextGrid withoutText(TextGrid grid)
{
    grid.clearRows(0, grid.rowCount() - 1);
    return grid;
}

QStringList companyColumn(const TextGrid &grid, int column)
{
    QStringList texts;
    for (int row = 1; row < grid.rowCount(); ++row)
        texts.append(grid.cell(column, row));
    return texts;
}

} // namespace

Tfr_drustva::Tfr_drustva(const AppFolders &folders, QWidget *parent)
    : QDialog(parent), m_folders(folders), m_model(kDefaultColumnWidth), m_lock(folders.registerLockPath())
{
    setObjectName(QStringLiteral("fr_drustva"));
    setWindowTitle(QStringLiteral("Društva"));

    bt_novi_red = makeButton("bt_novi_red", QStringLiteral("Dodaj"), QStringLiteral("Dodaje novo društvo"));
    bt_oduzmi_red = makeButton("bt_oduzmi_red", QStringLiteral("Obriši"), QStringLiteral("Briše odabrani red"));
    bt_spremi = makeButton("bt_spremi", QStringLiteral("Spremi"), QStringLiteral("Sprema bazu."));
    connect(bt_novi_red, &QPushButton::clicked, this, &Tfr_drustva::bt_novi_redClick);
    connect(bt_oduzmi_red, &QPushButton::clicked, this, &Tfr_drustva::bt_oduzmi_redClick);
    connect(bt_spremi, &QPushButton::clicked, this, &Tfr_drustva::bt_spremiClick);
    auto *buttonBar = new QHBoxLayout;
    buttonBar->addWidget(bt_novi_red);
    buttonBar->addWidget(bt_oduzmi_red);
    buttonBar->addWidget(bt_spremi);
    buttonBar->addStretch();

    sg_drustva = new TextGridView;
    sg_drustva->setObjectName(QStringLiteral("sg_drustva"));
    sg_drustva->setFont(QFont(QStringLiteral("Tahoma"), 8));
    sg_drustva->setSelectionMode(QAbstractItemView::SingleSelection);
    sg_drustva->setGridModel(&m_model);
    connect(sg_drustva->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &Tfr_drustva::sg_drustvaSelectCell);

    lb_brava = new QLabel;
    lb_brava->setObjectName(QStringLiteral("lb_brava"));
    lb_brava->setWordWrap(true);
    lb_brava->setStyleSheet(QStringLiteral("QLabel { background: #fff4c2; padding: 4px; }"));
    lb_brava->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttonBar);
    layout->addWidget(lb_brava);
    layout->addWidget(sg_drustva, 1);

    // The one who waits sees the register free within moments of its closing.
    m_retry.setInterval(std::min<std::chrono::milliseconds>(lockTimes().refresh, std::chrono::seconds(2)));
    connect(&m_retry, &QTimer::timeout, this, &Tfr_drustva::retryRegisterLock);
    connect(&m_lock, &SharedLock::lost, this, [this] {
        showReadOnly(QStringLiteral("Popis društava više se ne može spremiti: uređivanje je preuzelo drugo računalo "
                                    "ili mapa s podacima nije dostupna."));
    });

    resize(632, 451);
    FormCreate();
}

void Tfr_drustva::showEvent(QShowEvent *event)
{
    m_watch.reset();
    m_takeOverAsked = false;
    holdRegister();
    QDialog::showEvent(event);
}

void Tfr_drustva::done(int result)
{
    if (!mayClose())
        return;
    FormClose();
    m_retry.stop();
    m_lock.release();
    QDialog::done(result);
}

// Whoever changes the register holds its lock, and starts from the register
// as it stands on disk at that moment.
bool Tfr_drustva::holdRegister()
{
    if (m_lock.isHeld())
        return true;
    switch (m_lock.take()) {
    case SharedLock::Result::Taken:
        registerTaken();
        return true;
    case SharedLock::Result::HeldElsewhere:
        showReadOnly(QStringLiteral("Popis društava uređuje %1. Dok ga on ne zatvori, popis je ovdje samo za čitanje.")
                         .arg(lockHolderText(m_lock.holder())));
        break;
    case SharedLock::Result::Failed:
        showReadOnly(QStringLiteral("Popis društava ne može se uređivati: %1").arg(m_lock.error()));
        break;
    }
    if (isVisible())
        m_retry.start();
    return false;
}

void Tfr_drustva::registerTaken()
{
    m_retry.stop();
    rereadIfChanged();
    showReadOnly(QString());
}

// The holder's saves show here, and once it closes the register this window
// may edit it.
void Tfr_drustva::retryRegisterLock()
{
    rereadIfChanged();
    if (holdRegister())
        return;
    if (!m_watch)
        m_watch.emplace(m_folders.registerLockPath());
    if (m_watch->look() == LockWatch::State::Stale && !m_takeOverAsked)
        offerTakeOver();
}

// A computer that stopped refreshing its lock was switched off or lost the
// network; only the user can tell that it will not come back.
void Tfr_drustva::offerTakeOver()
{
    m_takeOverAsked = true;
    const QString question =
        QStringLiteral("Popis društava uređuje %1, ali se to računalo već dvije minute ne javlja (ugašeno je ili je "
                       "mreža prekinuta).\nPreuzeti uređivanje popisa društava? Ako to računalo ipak radi, njegove "
                       "promjene popisa neće se moći spremiti.")
            .arg(lockHolderText(m_watch->holder()));
    if (askYesNo(this, question, AnswerByDefault::No) && m_lock.takeOver() == SharedLock::Result::Taken)
        registerTaken();
}

// why: empty when this window may edit the register.
void Tfr_drustva::showReadOnly(const QString &why)
{
    const bool editable = why.isEmpty();
    m_model.setReadOnly(!editable);
    for (QPushButton *button : {bt_novi_red, bt_oduzmi_red, bt_spremi})
        button->setEnabled(editable);
    lb_brava->setText(why);
    lb_brava->setVisible(!editable);
}

void Tfr_drustva::rereadIfChanged()
{
    // The question of the check brings windows to the front, which asks again.
    if (m_rereading || !m_stamp.changedOnDisk() || m_model.grid() != m_saved)
        return;
    const QScopedValueRollback rereading(m_rereading, true);
    const TextGrid onDisk = savedRegister(m_folders.registerPath());
    if (onDisk.rowCount() == 0) {
        // Damaged: what was read before stays, and the damage is told at the next start.
        m_stamp = DiskStamp::of(m_folders.registerPath());
        return;
    }
    if (m_saveCheck && !m_saveCheck(companyColumn(onDisk, kNumberColumn)))
        return;
    rereadRegister();
}

// As for a book: unsaved rows are never dropped without a question.
bool Tfr_drustva::mayClose()
{
    if (m_model.grid() == m_saved)
        return true;
    switch (askToSaveChanges(this, QStringLiteral("Popis društava je promijenjen. Spremiti promjene?"))) {
    case SaveAnswer::Save:
        return bt_spremiClick();
    case SaveAnswer::Drop:
        // Without a file there is nothing to read back.
        m_model.edit([this](TextGrid &grid) { grid = m_saved; });
        return true;
    case SaveAnswer::Cancel:
        break;
    }
    return false;
}

void Tfr_drustva::FormCreate()
{
    m_model.edit([](TextGrid &grid) { grid = emptyRegister(); });
    m_stamp = DiskStamp::of(m_folders.registerPath());
    if (!QFile::exists(m_folders.registerPath()) || !readRegisterOver(emptyRegister()))
        m_model.setCell(kNumberColumn, 1, QString::number(firstCompanyNumber(dataFileNames())));
    for (int column = 1; column < kColumnCount; ++column)
        m_model.setColumnWidth(column, kEditedColumnWidth);
    m_savedNames = companyColumn(m_model.grid(), kNameColumn);
    m_saved = m_model.grid();
    selectCell(kNumberColumn, 1);
    sg_drustva->fitRowHeights();
}

void Tfr_drustva::rereadRegister()
{
    FormCreate();
    Q_EMIT companyNamesSaved(m_savedNames, companyColumn(m_model.grid(), kNumberColumn));
}

void Tfr_drustva::FormClose()
{
    if (!QFile::exists(m_folders.registerPath()))
        return;
    const int column = std::max(sg_drustva->currentIndex().column(), 0);
    const int row = currentRow();
    // The file lists only the cells that have text, so the grid is emptied first.
    if (!readRegisterOver(withoutText(m_model.grid())))
        return;
    m_saved = m_model.grid();
    selectCell(column, std::min(row, m_model.rowCount() - 1));
}

void Tfr_drustva::bt_novi_redClick()
{
    if (!holdRegister())
        return;
    if (onlyCompanyIsUnnamed(m_model.grid())) {
        selectCell(kNameColumn, 1);
        sg_drustva->setFocus();
        return;
    }
    const int number = nextNumber();
    const int row = m_model.rowCount();
    m_model.insertRows(row, 1);
    m_model.setCell(kNumberColumn, row, QString::number(number));
    selectCell(kNameColumn, row);
    sg_drustva->setFocus();
}

void Tfr_drustva::bt_oduzmi_redClick()
{
    if (!holdRegister())
        return;
    if (m_model.rowCount() == 2) {
        emptyOnlyCompany();
        return;
    }
    const int column = std::max(sg_drustva->currentIndex().column(), 0);
    const int row = currentRow();
    m_model.removeRows(row, 1);
    selectCell(column, std::min(row, m_model.rowCount() - 1));
}

// The register keeps one row. Emptied, it takes a number of its own, so that
// a company named there next never opens the deleted company's books.
void Tfr_drustva::emptyOnlyCompany()
{
    if (!holdsCompanyData(m_model.grid(), 1)) {
        m_model.edit([&](TextGrid &grid) { renumberUnnamedRows(grid, dataFileNames()); });
        return;
    }
    const int number = nextNumber();
    for (int column = kNameColumn; column < m_model.columnCount(); ++column)
        m_model.setCell(column, 1, QString());
    m_model.setCell(kNumberColumn, 1, QString::number(number));
}

// Past the register here, on disk and in the book file names: two computers
// never give one number twice.
int Tfr_drustva::nextNumber() const
{
    const QStringList files = dataFileNames();
    return std::max(nextCompanyNumber(m_model.grid(), files),
                    nextCompanyNumber(savedRegister(m_folders.registerPath()), files));
}

bool Tfr_drustva::bt_spremiClick()
{
    // An empty mount point would take the register and hide the office's.
    if (!programFolderAvailable(m_folders)) {
        showError(this, unavailableMessage(m_folders.programFolder()) + QStringLiteral("\nRegistar nije spremljen."));
        return false;
    }
    if (!holdRegister())
        return false;
    if (m_stamp.changedOnDisk()) {
        showMessage(this, QStringLiteral("Popis društava u međuvremenu je spremljen na drugom računalu, pa ove promjene "
                                         "nisu spremljene da ne bi prebrisale njegove.\nZatvorite prozor bez spremanja "
                                         "i otvorite ga ponovno te ponovite promjene."));
        return false;
    }
    if (const NameClash clash = findNameClash(m_model.grid()); clash.row > 0) {
        showMessage(this, QStringLiteral("Greška - Društvo \"%1\" u %2. redu već je upisano u %3. redu.\nNazivi društava "
                                         "moraju se razlikovati; registar nije spremljen.")
                              .arg(m_model.cell(kNameColumn, clash.row).trimmed())
                              .arg(clash.row)
                              .arg(clash.earlierRow));
        selectCell(kNameColumn, clash.row);
        return false;
    }
    if (m_saveCheck && !m_saveCheck(companyColumn(m_model.grid(), kNumberColumn)))
        return false;
    QString error;
    if (!saveCellFile(m_model.grid(), m_folders.registerPath(), error)) {
        showError(this, error);
        return false;
    }
    m_stamp = DiskStamp::of(m_folders.registerPath());
    m_savedNames = companyColumn(m_model.grid(), kNameColumn);
    m_saved = m_model.grid();
    Q_EMIT companyNamesSaved(m_savedNames, companyColumn(m_model.grid(), kNumberColumn));
    return true;
}

void Tfr_drustva::sg_drustvaSelectCell()
{
    sg_drustva->fitRowHeights();
}

QString Tfr_drustva::Trazi(int searchColumn, int resultColumn, const QString &text)
{
    const int found = findRowIgnoringCase(m_model.grid(), searchColumn, text);
    selectCell(searchColumn, found > 0 ? found : currentRow());
    return found > 0 ? m_model.cell(resultColumn, found) : QString();
}

QPushButton *Tfr_drustva::makeButton(const char *name, const QString &caption, const QString &hint)
{
    auto *button = new QPushButton(caption);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(hint);
    button->setAutoDefault(false);
    return button;
}

// The grid becomes the file read over base; when the file cannot be read the
// error is shown and the grid stays as it was.
bool Tfr_drustva::readRegisterOver(const TextGrid &base)
{
    TextGridModel scratch(kDefaultColumnWidth);
    scratch.edit([&](TextGrid &grid) { grid = base; });
    m_stamp = DiskStamp::of(m_folders.registerPath());
    QString error;
    if (!loadCellFile(scratch, m_folders.registerPath(), error)) {
        showError(this, error);
        return false;
    }
    TextGrid read = withRegisterShape(scratch.grid());
    renumberUnnamedRows(read, dataFileNames());
    m_model.edit([&](TextGrid &grid) { grid = std::move(read); });
    return true;
}

void Tfr_drustva::selectCell(int column, int row)
{
    const QModelIndex cell = m_model.index(row, column);
    sg_drustva->setCurrentIndex(cell);
    sg_drustva->scrollTo(cell);
}

// The grid always has a current data row, the first one when none was chosen.
int Tfr_drustva::currentRow() const
{
    return std::max(sg_drustva->currentIndex().row(), 1);
}

QString Tfr_drustva::currentRowText(int column) const
{
    const int row = currentRow();
    return row < m_model.rowCount() && column < m_model.columnCount() ? m_model.cell(column, row) : QString();
}

QStringList Tfr_drustva::dataFileNames() const
{
    return QDir(m_folders.dataFolder()).entryList(QDir::Files);
}
