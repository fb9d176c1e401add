/*
 * Runs the book search window. The text, company, year and book choices start a search on a worker
 * thread, whose hits come back book by book on the window's thread into SearchHitsModel; its end
 * reports whether it was stopped and which files could not be read. Each search gets its own
 * generation number and stop flag. Queued results from an older search are dropped by that number,
 * and a new search, the stop button, Esc and destruction all set the flag. Activating a hit emits
 * hitOpened with its book and row.
 */
#include "tfr_pretrazivanje.h"

#include "catalogue.h"
#include "choicecontrols.h"
#include "combos.h"
#include "looks.h"
#include "searchhitsmodel.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QThread>

namespace {

QString countText(qsizetype count)
{
    // Croatian grouping, e.g. 12345 becomes "12.345".
    return QLocale(QLocale::Croatian, QLocale::Croatia).toString(count);
}

} // namespace

Tfr_pretrazivanje::Tfr_pretrazivanje(const AppFolders &folders, QWidget *parent)
    : QWidget(parent, Qt::Window), m_folders(folders)
{
    setObjectName(QStringLiteral("fr_pretrazivanje"));
    setWindowTitle(QStringLiteral("Pretraživanje"));
    setFont(arialFont(9));
    buildControls();
    resize(1000, 560);
}

Tfr_pretrazivanje::~Tfr_pretrazivanje()
{
    // Waits for any worker, because its thread captures this and queues calls back to it.
    stopAndWait();
}

void Tfr_pretrazivanje::buildControls()
{
    ed_trazi = new QLineEdit;
    ed_trazi->setObjectName(QStringLiteral("ed_trazi"));
    ed_trazi->setClearButtonEnabled(true);
    ed_trazi->setPlaceholderText(QStringLiteral("tekst ili iznos, npr. čakovec, R-114/2025, 12.345,67 EUR"));
    ed_trazi->setToolTip(QStringLiteral("Traži se u svim ćelijama knjiga, bez obzira na velika i mala slova i "
                                        "kvačice (cakovec nalazi Čakovec).\nIznos (12345,67 ili 12.345,67 EUR) "
                                        "nalazi se i u stupcima iznosa i u redcima plaćanja."));
    cb_drustvo = new DropDownCombo;
    cb_drustvo->setObjectName(QStringLiteral("cb_drustvo"));
    se_godina = makeYearField(true);
    se_godina->setValue(se_godina->minimum());
    cb_nk = new DropDownCombo;
    cb_nk->setObjectName(QStringLiteral("cb_nk"));
    // "Sve knjige" sits at index 0, which is why chosenFilter subtracts one from the book index.
    cb_nk->addItem(QStringLiteral("Sve knjige"));
    cb_nk->addItems(bookDisplayNames());
    cb_nk->setMinimumContentsLength(30);
    cb_nk->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    for (DropDownCombo *combo : {cb_drustvo, cb_nk})
        connect(combo, &DropDownCombo::dropDown, combo, [combo] { SetComboDropDownWidth(combo, -1); });

    bt_trazi = new QPushButton(QStringLiteral("Traži"));
    bt_trazi->setObjectName(QStringLiteral("bt_trazi"));
    bt_trazi->setDefault(true);
    bt_zaustavi = new QPushButton(QStringLiteral("Zaustavi"));
    bt_zaustavi->setObjectName(QStringLiteral("bt_zaustavi"));
    bt_zaustavi->setEnabled(false);
    connect(bt_trazi, &QPushButton::clicked, this, &Tfr_pretrazivanje::bt_traziClick);
    connect(bt_zaustavi, &QPushButton::clicked, this, &Tfr_pretrazivanje::bt_zaustaviClick);
    connect(ed_trazi, &QLineEdit::returnPressed, this, &Tfr_pretrazivanje::bt_traziClick);

    m_hits = new SearchHitsModel(this);
    tv_pogoci = new QTableView;
    tv_pogoci->setObjectName(QStringLiteral("tv_pogoci"));
    tv_pogoci->setModel(m_hits);
    // Only the Text column answers kMatchRole, so that column alone gets the marking delegate.
    tv_pogoci->setItemDelegateForColumn(SearchHitsModel::Text, new MatchDelegate(tv_pogoci));
    tv_pogoci->setSelectionBehavior(QAbstractItemView::SelectRows);
    tv_pogoci->setSelectionMode(QAbstractItemView::SingleSelection);
    tv_pogoci->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tv_pogoci->setWordWrap(false);
    // Long company names differ at their ends ("... broj 2 d.o.o.").
    tv_pogoci->setTextElideMode(Qt::ElideMiddle);
    tv_pogoci->verticalHeader()->hide();
    tv_pogoci->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    tv_pogoci->horizontalHeader()->setStretchLastSection(true);
    // Text is left out because the last section stretches to fill the rest.
    for (const auto &[column, width] : {std::pair{SearchHitsModel::Company, 200}, {SearchHitsModel::Year, 55},
                                        {SearchHitsModel::Book, 220}, {SearchHitsModel::RunningNumber, 50},
                                        {SearchHitsModel::ColumnTitle, 170}})
        tv_pogoci->setColumnWidth(column, width);
    tv_pogoci->setToolTip(QStringLiteral("Enter ili dvostruki klik otvara knjigu na tom retku"));
    // activated, and with it openHit, runs when a hit is activated, by Enter or a double click as
    // the tooltip says.
    connect(tv_pogoci, &QTableView::activated, this, &Tfr_pretrazivanje::openHit);

    lb_pogoci = new QLabel;
    lb_pogoci->setObjectName(QStringLiteral("lb_pogoci"));
    lb_pogoci->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Traži:")), 0, 0);
    grid->addWidget(ed_trazi, 0, 1, 1, 5);
    grid->addWidget(bt_trazi, 0, 6);
    grid->addWidget(bt_zaustavi, 0, 7);
    grid->addWidget(new QLabel(QStringLiteral("Društvo:")), 1, 0);
    grid->addWidget(cb_drustvo, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Godina:")), 1, 2);
    grid->addWidget(se_godina, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Knjiga:")), 1, 4);
    grid->addWidget(cb_nk, 1, 5, 1, 3);
    grid->addWidget(tv_pogoci, 2, 0, 1, 8);
    grid->addWidget(lb_pogoci, 3, 0, 1, 8);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(5, 3);
    grid->setRowStretch(2, 1);
    // From the text straight to its hits, then to the limits.
    setTabOrder(ed_trazi, tv_pogoci);
    setTabOrder(tv_pogoci, cb_drustvo);
    setTabOrder(cb_drustvo, se_godina);
    setTabOrder(se_godina, cb_nk);
    setTabOrder(cb_nk, bt_trazi);
    setTabOrder(bt_trazi, bt_zaustavi);
}

void Tfr_pretrazivanje::otvori()
{
    // Companies are reloaded only when no search runs, so the names the model shows for the hits
    // do not change while hits are still arriving.
    if (!isSearching()) {
        m_companies = savedCompanies(m_folders.registerPath());
        m_hits->setCompanies(m_companies);
        fillCompanyCombo(cb_drustvo, m_companies, QStringLiteral("Sva društva"));
    }
    show();
    raise();
    activateWindow();
    ed_trazi->setFocus();
    ed_trazi->selectAll();
}

BookFilter Tfr_pretrazivanje::chosenFilter() const
{
    // The book kind is -1 when "Sve knjige" is chosen, and the kind at index i-1 otherwise.
    return {.company = cb_drustvo->currentData().toString(),
            .year = chosenYear(se_godina),
            .kind = cb_nk->currentIndex() - 1};
}

void Tfr_pretrazivanje::bt_traziClick()
{
    // The previous worker is stopped and joined first, so two searches never run at once. Calls it
    // already queued are dropped later by their generation.
    stopAndWait();
    const BookSearch search(ed_trazi->text());
    m_hits->clear();
    m_count = 0;
    m_booksWithHits = 0;
    // An empty search starts no thread and leaves the list empty with a hint.
    if (search.isEmpty()) {
        lb_pogoci->setText(QStringLiteral("Upišite tekst ili iznos koji se traži."));
        return;
    }
    const QList<BookFile> books = findBookFiles(m_folders.dataFolder(), chosenFilter());
    // Bumped before the worker starts, so every call queued by an older search now carries a stale
    // number.
    const int generation = ++m_generation;
    // A fresh flag for each search; the worker holds its own reference to it.
    m_stop = std::make_shared<std::atomic_bool>(false);
    // The thread gets copies of the books, the search, the generation and the flag. Results reach
    // the window only through queued calls, so booksFound and searchEnded always run on the
    // window's thread.
    m_worker = QThread::create([this, books, search, generation, stop = m_stop] {
        const WalkResult result = searchBooks(
            books, search,
            [&](const BookHits &hits) {
                QMetaObject::invokeMethod(this, [this, generation, hits] { booksFound(generation, hits); },
                                          Qt::QueuedConnection);
            },
            stop.get());
        QMetaObject::invokeMethod(this, [this, generation, result] { searchEnded(generation, result); },
                                  Qt::QueuedConnection);
    });
    // The stop button is enabled here; only stopAndWait disables it again.
    bt_zaustavi->setEnabled(true);
    showCount(true);
    m_worker->start();
}

void Tfr_pretrazivanje::bt_zaustaviClick()
{
    // Only raises the flag; the worker then ends and searchEnded joins it.
    if (m_stop)
        m_stop->store(true);
}

void Tfr_pretrazivanje::booksFound(int generation, const BookHits &hits)
{
    // Drops hits from a search that a newer one replaced.
    if (generation != m_generation)
        return;
    const bool first = m_hits->rowCount() == 0;
    m_hits->append(hits.hits);
    m_count += hits.count;
    ++m_booksWithHits;
    // The first row is selected on the first batch, so Down and Enter work at once, but only when
    // no row is current.
    if (first && m_hits->rowCount() > 0 && !tv_pogoci->currentIndex().isValid())
        tv_pogoci->setCurrentIndex(m_hits->index(0, 0));
    showCount(true);
}

void Tfr_pretrazivanje::searchEnded(int generation, const WalkResult &result)
{
    if (generation != m_generation)
        return;
    // The worker has queued its last call, so this join is short; it also disables the stop
    // button.
    stopAndWait();
    showCount(false);
    // showCount has just cleared the tooltip, so the list of unreadable files is set after it.
    QString text = lb_pogoci->text();
    if (result.stopped)
        text += QStringLiteral(" Pretraživanje je zaustavljeno prije kraja.");
    if (!result.unreadable.isEmpty()) {
        text += QStringLiteral(" Nije moguće pročitati %1 datoteka (popis u oblačiću).").arg(result.unreadable.size());
        lb_pogoci->setToolTip(result.unreadable.join(QLatin1Char('\n')));
    }
    lb_pogoci->setText(text);
}

void Tfr_pretrazivanje::showCount(bool running)
{
    // The tooltip is cleared on each update, so a list of unreadable files from an earlier search
    // never lingers.
    lb_pogoci->setToolTip(QString());
    QString text = running ? QStringLiteral("Traži se... ") : QString();
    text += QStringLiteral("Pronađeno: %1; knjiga s pogocima: %2.").arg(countText(m_count)).arg(m_booksWithHits);
    // When more matches were counted than rows are held, the label says only the first ones are
    // shown.
    if (m_count > m_hits->rowCount())
        text += QStringLiteral(" Prikazano je prvih %1; suzite pretraživanje.").arg(countText(m_hits->rowCount()));
    lb_pogoci->setText(text);
}

void Tfr_pretrazivanje::openHit(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const SearchHit &hit = m_hits->hit(index.row());
    Q_EMIT hitOpened(hit.book.company, hit.book.year, hit.book.kind, hit.row);
}

void Tfr_pretrazivanje::stopAndWait()
{
    // Does nothing when idle; otherwise it raises the flag, blocks until the thread finishes, and
    // deletes it.
    if (!m_worker)
        return;
    m_stop->store(true);
    m_worker->wait();
    delete m_worker;
    m_worker = nullptr;
    bt_zaustavi->setEnabled(false);
}

// Esc stops a search that runs, and closes the window when none does; Down
// in the text goes down into the hits.
void Tfr_pretrazivanje::keyPressEvent(QKeyEvent *event)
{
    // Down in the text field moves focus to the hits; other keys in other widgets pass on to
    // QWidget.
    if (event->key() == Qt::Key_Down && ed_trazi->hasFocus()) {
        tv_pogoci->setFocus();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        if (isSearching())
            bt_zaustaviClick();
        else
            close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Tfr_pretrazivanje::closeEvent(QCloseEvent *event)
{
    // Only asks the worker to stop and does not wait; the destructor does the waiting.
    bt_zaustaviClick();
    QWidget::closeEvent(event);
}
