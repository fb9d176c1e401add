#pragma once

#include "tfr_drustva.h"
#include "tfr_karbunica.h"
#include "tfr_konfiguracija.h"
#include "tfr_nk.h"
#include "tfr_nk_00.h"
#include "tfr_nk_grid.h"
#include "tfr_ispis_godine.h"
#include "tfr_otvoreni_dokumenti.h"
#include "tfr_pretrazivanje.h"
#include "tfr_uvoz_tablice.h"
#include "tfrmprogress.h"

#include "bookhistory.h"
#include "fieldnavigator.h"
#include "catalogue.h"
#include "textgridmodel.h"

#include <optional>

// The seven windows, created once each in this order (members are built in
// declaration order): the entry window finds the application-data folder,
// and the windows after it take it from there.
class Program {
public:
    explicit Program(const AppFolders &folders = AppFolders(MapaSustava()));

    // Set when the user chose another program folder: the program ends on
    // this one and starts again on that.
    const std::optional<AppFolders> &nextFolders() const { return m_nextFolders; }

    // The open book, its undo history and its column masks, shared by the
    // windows that show, fill and print it.
    ColumnMasks masks;
    TextGridModel book{80};
    BookHistory history{&book};

    Tfr_nk start;
    Tfr_nk_00 entry;
    Tfr_nk_grid bookView;
    Tfr_drustva companies;
    TfrmProgress progress;
    Tfr_konfiguracija archive;
    Tfr_karbunica clientImport;
    // Beyond the seven windows: created last, as it needs nothing of them.
    Tfr_uvoz_tablice tableImport;
    Tfr_pretrazivanje search;
    Tfr_otvoreni_dokumenti openDocuments;
    Tfr_ispis_godine yearPrint;

private:
    EnterPressesButtons m_enterPressesButtons;

    void connectWindows();
    void showEntryWindow();
    void archiveOnExit(const AppFolders &folders);
    void restoreFromArchiveWindow();
    void showBookView();
    void placeBookViewBesideEntry();
    void restoreWindowPlaces();
    void saveWindowPlaces();
    void openManual();
    void openSearchHit(const QString &company, int year, int kind, int row);
    void chooseProgramFolder();

    bool m_bookViewPlaced = false;
    std::optional<AppFolders> m_nextFolders;
};

// The folder tree and the shipped files, made before any window exists.
// Shows what could not be made.
void prepareProgramFolder(const AppFolders &folders = AppFolders(MapaSustava()));
