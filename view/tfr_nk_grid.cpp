/*
 * Builds the book view window around a grid of the open book. A button bar moves the current cell
 * between entry rows and deletes an entry, and the grid's cell-changing keys run through the book
 * history as named steps. Row 0 of the model is never an entry, so entries are rows 1 to
 * rowCount−1 and every move clamps to that range. Moves made by the program set m_movingQuietly so
 * the selection handler stays silent; each such move then emits what it needs itself, or nothing
 * at all after a model reset.
 */
#include "tfr_nk_grid.h"

#include "bookgrid.h"
#include "bookhistory.h"
#include "booklookup.h"
#include "commandgroup.h"
#include "looks.h"
#include "textgridmodel.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Side of the square button pixmaps and the size they are shown at; the polygon and line
// coordinates below assume 24.
constexpr int kIconSize = 24;
constexpr int kDefaultRowHeight = 21;
constexpr int kTitleRowHeight = 84;

// Down and ToLast share the downward triangle, Up and ToFirst the upward one; the To kinds add a
// bar at the end they lead to.
enum class Arrow { Down, Up, ToLast, ToFirst };

QIcon arrowIcon(Arrow arrow)
{
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(toColor(kProgramBlue));
    const bool down = arrow == Arrow::Down || arrow == Arrow::ToLast;
    if (down)
        painter.drawPolygon(QPolygonF({QPointF(4, 6), QPointF(20, 6), QPointF(12, 16)}));
    else
        painter.drawPolygon(QPolygonF({QPointF(4, 18), QPointF(20, 18), QPointF(12, 8)}));
    // Bar under the downward triangle (y 18 to 21) or above the upward one (y 3 to 6).
    if (arrow == Arrow::ToLast)
        painter.drawRect(QRectF(4, 18, 16, 3));
    if (arrow == Arrow::ToFirst)
        painter.drawRect(QRectF(4, 3, 16, 3));
    return QIcon(pixmap);
}

// Red cross of two 3-pixel round-capped lines, inset 6 from each corner.
QIcon deleteIcon()
{
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(200, 30, 30), 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(6, 6), QPointF(18, 18));
    painter.drawLine(QPointF(18, 6), QPointF(6, 18));
    return QIcon(pixmap);
}

} // namespace

// The three pointers are only stored; the window neither owns nor frees them.
Tfr_nk_grid::Tfr_nk_grid(TextGridModel *book, BookHistory *history, const ColumnMasks *masks, QWidget *parent)
    : QWidget(parent, Qt::Window), m_book(book), m_history(history), m_masks(masks)
{
    FormCreate();
}

void Tfr_nk_grid::FormCreate()
{
    setObjectName(QStringLiteral("fr_nk_grid"));
    setWindowTitle(QStringLiteral("Nadzorna knjiga"));
    resize(800, 600);
    // Centred on the primary screen; when there is none the window keeps its default position.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    pn_top = new QFrame;
    pn_top->setObjectName(QStringLiteral("pn_top"));
    pn_top->setFixedHeight(31);
    fcButtonGroup1 = new CommandGroup(this);
    fcButtonGroup1->setObjectName(QStringLiteral("fcButtonGroup1"));
    auto *buttons = new QHBoxLayout(pn_top);
    buttons->setContentsMargins(2, 1, 2, 1);
    buttons->setSpacing(2);
    bt_sljedeci = addButton("bt_sljedeci", arrowIcon(Arrow::Down), QStringLiteral("Idi na sljedećeg"));
    bt_prethodni = addButton("bt_prethodni", arrowIcon(Arrow::Up), QStringLiteral("Idi na prethodnog"));
    bt_kraj = addButton("bt_kraj", arrowIcon(Arrow::ToLast), QStringLiteral("Idi na zadnjega"));
    bt_pocetak = addButton("bt_pocetak", arrowIcon(Arrow::ToFirst), QStringLiteral("Idi na prvoga"));
    bt_brisi = addButton("bt_brisi", deleteIcon(), QStringLiteral("Obriši odabranoga"));
    buttons->addStretch();
    connect(bt_sljedeci, &QToolButton::clicked, this, &Tfr_nk_grid::bt_sljedeciClick);
    connect(bt_prethodni, &QToolButton::clicked, this, &Tfr_nk_grid::bt_prethodniClick);
    connect(bt_kraj, &QToolButton::clicked, this, &Tfr_nk_grid::bt_krajClick);
    connect(bt_pocetak, &QToolButton::clicked, this, &Tfr_nk_grid::bt_pocetakClick);
    // Deleting is wrapped in a history step named by the button's tooltip, so the undo text reads
    // the same; the navigation buttons change no cells and are connected directly.
    connect(bt_brisi, &QToolButton::clicked, this,
            [this] { m_history->record(bt_brisi->toolTip(), [this] { bt_brisiClick(); }); });

    sg_nk = new BookGrid(m_masks);
    sg_nk->setObjectName(QStringLiteral("sg_nk"));
    sg_nk->setFont(arialFont(8));
    sg_nk->horizontalHeader()->setFont(QFont(QStringLiteral("Tahoma"), 8));
    sg_nk->verticalHeader()->setDefaultSectionSize(kDefaultRowHeight);
    sg_nk->setTitleRowHeight(kTitleRowHeight);
    sg_nk->setGridModel(m_book);
    // Kept so setBookEditable can give the grid back its own triggers after switching them off.
    m_editTriggers = sg_nk->editTriggers();
    // The window sees the grid's key presses before the grid does; see eventFilter.
    sg_nk->installEventFilter(this);
    sg_nk->addActions({m_history->undoAction(), m_history->redoAction()});
    sg_nk->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_history->addShortcutsTo(this);
    // Only selections the program did not make quietly reach sg_nkSelectCell; an invalid index (no
    // current cell) is ignored.
    connect(sg_nk->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        if (!m_movingQuietly && current.isValid())
            sg_nkSelectCell(current.row());
    });
    // After every reset, and once now, the current cell goes to the first entry without filling
    // the fields.
    connect(m_book, &QAbstractItemModel::modelReset, this, &Tfr_nk_grid::startAtFirstEntry);
    startAtFirstEntry();

    pn_sg = new QWidget;
    pn_sg->setObjectName(QStringLiteral("pn_sg"));
    auto *gridPanel = new QVBoxLayout(pn_sg);
    gridPanel->setContentsMargins(0, 0, 0, 0);
    gridPanel->addWidget(sg_nk);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pn_top);
    layout->addWidget(pn_sg);
}

// Adds to pn_top's layout and to fcButtonGroup1, so both must exist before the first call, as
// FormCreate orders it.
QToolButton *Tfr_nk_grid::addButton(const char *name, const QIcon &icon, const QString &hint)
{
    auto *button = new QToolButton;
    button->setObjectName(QLatin1String(name));
    button->setIcon(icon);
    button->setIconSize(QSize(kIconSize, kIconSize));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    setFocusMark(button);
    fcButtonGroup1->addButton(button);
    pn_top->layout()->addWidget(button);
    return button;
}

// Returns 0 without moving when there are no entries or the column is out of range. Otherwise it
// first moves to that column in the current entry row, so the column changes even when nothing is
// found. These moves are not quiet, so they reach sg_nkSelectCell like a user's selection.
int Tfr_nk_grid::Trazi(int column, const QString &text)
{
    if (!hasEntries() || column < 0 || column >= m_book->columnCount())
        return 0;
    sg_nk->setCurrentIndex(m_book->index(currentEntryRow(), column));
    const int row = findRowContaining(m_book->grid(), column, text);
    if (row > 0)
        sg_nk->setCurrentIndex(m_book->index(row, column));
    return row;
}

int Tfr_nk_grid::currentRow() const
{
    return sg_nk->currentIndex().row();
}

void Tfr_nk_grid::fitTitleRowHeight()
{
    sg_nk->fitTitleRowHeight();
}

void Tfr_nk_grid::fitRowHeights()
{
    sg_nk->fitRowHeights();
}

void Tfr_nk_grid::fitRowHeight(int row)
{
    sg_nk->fitRowHeight(row);
}

// Keys go to sg_nkKeyDown only while no cell editor is open, so Delete, Cut and Paste inside an
// editor act on its text instead of on the cells.
bool Tfr_nk_grid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == sg_nk && event->type() == QEvent::KeyPress && !sg_nk->isEditing())
        return sg_nkKeyDown(static_cast<QKeyEvent *>(event));
    return QWidget::eventFilter(watched, event);
}

// Every change of the current cell but the navigation buttons' own moves.
void Tfr_nk_grid::sg_nkSelectCell(int row)
{
    // Row 0 fills no fields, but the running-number text is still sent, read from column 0 of the
    // row.
    if (row > 0)
        Q_EMIT rowToFields(row);
    Q_EMIT runningNumberSelected(QStringLiteral("R. br.: ") + m_book->cell(0, row));
}

// The keys that change cells, each one step of the book's history.
bool Tfr_nk_grid::sg_nkKeyDown(const QKeyEvent *event)
{
    // The keys handled here, each with its step name and the grid method it runs; the first
    // pressed one wins.
    const struct {
        bool pressed;
        const char *step;
        void (BookGrid::*change)();
    } keys[] = {
        {event->matches(QKeySequence::Cut), "Izreži", &BookGrid::cutSelectedCells},
        {event->matches(QKeySequence::Paste), "Zalijepi", &BookGrid::pasteCells},
        {event->key() == Qt::Key_Delete, "Brisanje ćelija", &BookGrid::clearSelectedCells},
    };
    for (const auto &key : keys) {
        if (!key.pressed)
            continue;
        // A read-only book swallows the key: the grid must not act on it either.
        if (m_editable)
            m_history->record(QString::fromUtf8(key.step), [grid = sg_nk, change = key.change] { (grid->*change)(); });
        return true;
    }
    // Any other key goes on to the grid unchanged.
    return false;
}

void Tfr_nk_grid::bt_sljedeciClick()
{
    // Wraps around: in a book of rows 0 to 5, current 5 goes to 1 and current 3 to 4.
    const int row = currentEntryRow();
    goToEntry(row >= lastEntryRow() ? 1 : row + 1);
}

void Tfr_nk_grid::bt_prethodniClick()
{
    // Wraps the other way: from entry 1, or from row 0 which currentEntryRow turns into 1, to the
    // last entry.
    const int row = currentEntryRow();
    goToEntry(row <= 1 ? lastEntryRow() : row - 1);
}

void Tfr_nk_grid::bt_krajClick()
{
    goToEntry(lastEntryRow());
}

void Tfr_nk_grid::bt_pocetakClick()
{
    goToEntry(1);
}

// The last entry row is emptied instead of removed: a book keeps one entry row.
// The fields then follow the row that took the current place, so that they
// never show an entry that is gone.
void Tfr_nk_grid::bt_brisiClick()
{
    if (!hasEntries())
        return;
    const int row = currentEntryRow();
    // An invalid current index has column −1; max keeps the new index valid.
    const int column = std::max(sg_nk->currentIndex().column(), 0);
    {
        // Quiet while rows shift and the cell moves, so sg_nkSelectCell runs just once, at the
        // end, on the final row.
        const QScopedValueRollback quiet(m_movingQuietly, true);
        // More than two rows means at least two entries; with rows 0 and 1 only, the single entry
        // is emptied cell by cell.
        if (m_book->rowCount() > 2) {
            m_book->removeRows(row, 1);
        } else {
            for (int c = 0; c < m_book->columnCount(); ++c)
                m_book->setCell(c, row, QString());
        }
        // Deleting entry 5 of 5 leaves rows 0 to 4, so min(5, 4) selects 4; deleting entry 3 keeps
        // row 3, now holding the former entry 4.
        sg_nk->setCurrentIndex(m_book->index(std::min(row, lastEntryRow()), column));
    }
    sg_nkSelectCell(std::min(row, lastEntryRow()));
}

void Tfr_nk_grid::setBookEditable(bool editable)
{
    // Read-only blocks Cut, Paste and Delete through m_editable in sg_nkKeyDown, removes the
    // grid's edit triggers and disables deleting; editable again restores the triggers saved in
    // FormCreate.
    m_editable = editable;
    if (!editable)
        sg_nk->dropOpenEdit();
    sg_nk->setEditTriggers(editable ? m_editTriggers : QAbstractItemView::NoEditTriggers);
    bt_brisi->setEnabled(editable);
}

void Tfr_nk_grid::selectEntry(int row)
{
    if (!hasEntries())
        return;
    // In a book of rows 0 to 5, row 0 becomes 1 and row 99 becomes 5.
    row = std::clamp(row, 1, lastEntryRow());
    {
        const QScopedValueRollback quiet(m_movingQuietly, true);
        // Keeps the current column (0 when there is none) and replaces the selection; the fields
        // are then filled once through sg_nkSelectCell.
        sg_nk->selectionModel()->setCurrentIndex(m_book->index(row, std::max(sg_nk->currentIndex().column(), 0)),
                                                 QItemSelectionModel::ClearAndSelect);
    }
    sg_nkSelectCell(row);
}

bool Tfr_nk_grid::hasEntries() const
{
    // Every move checks this first so no index is built into an empty model.
    return m_book->rowCount() > 1 && m_book->columnCount() > 0;
}

int Tfr_nk_grid::lastEntryRow() const
{
    return m_book->rowCount() - 1;
}

int Tfr_nk_grid::currentEntryRow() const
{
    // No current cell (row −1) or row 0 gives 1; a row past the end gives the last entry.
    return std::max(1, std::min(sg_nk->currentIndex().row(), lastEntryRow()));
}

void Tfr_nk_grid::goToEntry(int row)
{
    // Callers pass a row within 1 to lastEntryRow.
    if (!hasEntries())
        return;
    {
        const QScopedValueRollback quiet(m_movingQuietly, true);
        // Column 1, or column 0 in a one-column book; only rowToFields is emitted, not the running
        // number.
        sg_nk->setCurrentIndex(m_book->index(row, std::min(1, m_book->columnCount() - 1)));
    }
    Q_EMIT rowToFields(row);
}

// A freshly loaded book starts at its first entry, without filling the
// fields: the loader fills them once the book is complete.
void Tfr_nk_grid::startAtFirstEntry()
{
    if (!hasEntries())
        return;
    const QScopedValueRollback quiet(m_movingQuietly, true);
    sg_nk->setCurrentIndex(m_book->index(1, std::min(1, m_book->columnCount() - 1)));
}
