/*
 * Runs the restore function SigurKopZamijeni against a temporary home that holds a program folder,
 * a data folder and an archive folder, and checks three things: its outcome, the user message
 * built by restoreMessage, and the exact bytes left on disk. Each test builds a slot, either with
 * Arhiv from the data folder or with craftZip plus byte patches, and then restores it. Many tests
 * then restore the pre-restore archive that the restore writes, to prove the undo.
 * programFolderFiles snapshots the whole tree so before and after can be compared, and init gives
 * every test a fresh home and a register that names one company.
 */
#include "paths.h"
#include "restore.h"
#include "testsupport.h"
#include "zipsupport.h"
#include "zipwriter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QTest>

// The restore of the data folder: only files and folders, only inside it,
// each file whole, the old state kept for undoing it.
class TestRestore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void craftedEntriesAreRefused();
    void restoreReplacesAndKeeps();
    void undoPutsBackTheFilesByteForByte();
    void registerComesBackWhereNoneNamesACompany_data();
    void registerComesBackWhereNoneNamesACompany();
    void registerEntryIsChecked_data();
    void registerEntryIsChecked();
    void brokenSlotsChangeNothing_data();
    void brokenSlotsChangeNothing();
    void otherWritersAreRestored_data();
    void otherWritersAreRestored();
    void stopChangesNothing();
    void missingDataFolder();
    void hostileSlotsRestoreTheRest_data();
    void hostileSlotsRestoreTheRest();
    void stagingStaysInTheDataFolder();
    void undoNeverReachesThroughALink();
    void programFilesComeBackOnlyWhereMissing();
    void leftoversGoAtStartUp();

private:
    // Builds a path inside the data folder of the current temporary home; the name may hold
    // subfolders, as in "stari/p_roba_3.txt".
    QString data(const QString &name) const { return m_folders.dataFolder() + '/' + name; }
    // Every file below the program folder with its bytes.
    QMap<QString, QByteArray> programFolderFiles() const;

    // Owns the temporary home for one test; init makes it and cleanup releases it, so no test sees
    // another's files.
    std::unique_ptr<TempDataHome> m_home;
    // Rebuilt from the new home in every init; every path the tests use (data folder, register,
    // slots, pre-restore archive) is derived from it.
    AppFolders m_folders;
};

// Runs before every test function and every data row, so each row starts from the same tree.
void TestRestore::init()
{
    m_home = std::make_unique<TempDataHome>();
    m_folders = AppFolders(m_home->path());
    QVERIFY(QDir().mkpath(m_folders.dataFolder()));
    QVERIFY(QDir().mkpath(m_folders.archiveFolder()));
    // Every test starts with a register that names a company, "Alfa d.o.o.", the same bytes as
    // kNamedRegister; tests about restoring the register remove or overwrite it first.
    QVERIFY(writeBytes(m_folders.registerPath(), "5,2\r\n0,1,100\r\n1,1,Alfa d.o.o.\r\n"));
}

void TestRestore::cleanup()
{
    // Releasing the home object ends the test's use of the temporary tree before the next init
    // makes a new one.
    m_home.reset();
}

QMap<QString, QByteArray> TestRestore::programFolderFiles() const
{
    QMap<QString, QByteArray> files;
    // Hidden is needed because the work folder inside the data folder starts with a dot; no
    // FollowSymlinks flag is given, so the walk does not descend through links.
    QDirIterator found(m_home->path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (found.hasNext()) {
        const QString path = found.next();
        // A link is recorded as the marker "link" instead of its bytes, so a link's target never
        // enters the comparison and a change behind it is not mistaken for a change in the tree.
        files[QDir(m_home->path()).relativeFilePath(path)] = found.fileInfo().isSymLink() ? "link" : fileBytes(path);
    }
    return files;
}

void TestRestore::craftedEntriesAreRefused()
{
    // Five entries try to leave the data folder or are not plain files; only the last two are
    // ordinary files and must be the whole result.
    QByteArray zip = craftZip({
        {.name = "../x", .bytes = "parent"},
        {.name = "/abs/x", .bytes = "absolute"},
        {.name = "a/../../x", .bytes = "parent inside"},
        {.name = "veza", .bytes = {}, .type = AE_IFLNK, .symlink = "../../../x"},
        {.name = "uredaj", .bytes = "device"},
        {.name = "100_2026_roba_uvoz_v_10.txt", .bytes = "restored book"},
        {.name = "stari/p_roba_3.txt", .bytes = "restored list"},
    });
    // libarchive writes no devices to a zip: the entry is made one by its
    // mode in the central directory (character device, 0644).
    const qsizetype central = centralRecordOf(zip, "uredaj");
    // A non-positive offset means the record was not found, and the patch below would then write
    // at a wrong place.
    QVERIFY(central > 0);
    // Offset 38 of a central directory record is the external attributes field, whose upper 16
    // bits hold the Unix mode: 020000 octal is the character-device type and 0644 the permission
    // bits, shifted up by 16.
    putLittleEndian32(zip, central + 38, (020000u | 0644u) << 16);
    const QString slot = m_folders.archiveSlotPath(1);
    QVERIFY(writeBytes(slot, zip));
    // Taken after the slot is written, so the slot file itself is part of both snapshots and only
    // what the restore writes differs.
    const QMap<QString, QByteArray> before = programFolderFiles();

    const RestoreOutcome outcome = SigurKopZamijeni(m_folders, slot, nullptr);

    QCOMPARE(outcome.status, RestoreOutcome::Status::Restored);
    // Two entries restored against five refused, and the refused list keeps the archive's order.
    QCOMPARE(outcome.restored, 2);
    QCOMPARE(outcome.refused, (QList<RefusedEntry>{{"../x", Refusal::Outside},
                                                   {"/abs/x", Refusal::Outside},
                                                   {"a/../../x", Refusal::Outside},
                                                   {"veza", Refusal::NotAFile},
                                                   {"uredaj", Refusal::NotAFile}}));
    // The expected tree is the old one plus the two restored books and the pre-restore archive;
    // nothing else may appear, in particular nothing above the data folder.
    QMap<QString, QByteArray> expected = before;
    const QString data = "LumbracPartneri/Raravazo veveve/Data/";
    expected[data + "100_2026_roba_uvoz_v_10.txt"] = "restored book";
    expected[data + "stari/p_roba_3.txt"] = "restored list";
    // The pre-restore archive's bytes are read back from disk, since its content depends on the
    // restore; the test only demands that it exists in the archive folder.
    expected["LumbracPartneri/Raravazo veveve/Arhiva/arhiva_prije_vracanja.fxc"] =
        fileBytes(m_folders.preRestoreArchivePath());
    QCOMPARE(programFolderFiles(), expected);
    // These two checks cover the places the absolute and parent entries would have landed had they
    // been written.
    QVERIFY(!QFileInfo::exists("/abs/x"));
    QVERIFY(!QFileInfo::exists(m_home->path() + "/x"));
    // The message opens with the count, "Files restored: 2.", and ends by naming each refused
    // entry with its reason in the same order as outcome.refused.
    QVERIFY(restoreMessage(outcome, slot).startsWith("Vraćeno datoteka: 2.\n"));
    QVERIFY(restoreMessage(outcome, slot)
                .endsWith("\nOvi zapisi arhive nisu vraćeni:\n../x – put vodi izvan mape s knjigama\n/abs/x – put vodi "
                          "izvan mape s knjigama\na/../../x – put vodi izvan mape s knjigama\nveza – nije obična datoteka "
                          "ni mapa\nuredaj – nije obična datoteka ni mapa"));
}

void TestRestore::restoreReplacesAndKeeps()
{
    // Archived content that the restore must bring back over the later edit.
    QVERIFY(writeBytes(data("100_2026_roba_uvoz_v_10.txt"), "as archived"));
    QVERIFY(writeBytes(data("valute.txt"), "EUR (978)\r\n"));
    QCOMPARE(Arhiv(m_folders, nullptr), 1);
    QVERIFY(writeBytes(data("100_2026_roba_uvoz_v_10.txt"), "changed since"));
    // The replaced file is made read-only for its owner; the restore still puts the archived bytes
    // in its place.
    QVERIFY(QFile::setPermissions(data("100_2026_roba_uvoz_v_10.txt"), QFileDevice::ReadOwner));
    // A book made after the archive is not in it; the restore must leave it alone rather than
    // delete it.
    QVERIFY(writeBytes(data("100_2026_usluge_primljene_v_10.txt"), "made since"));
    // The register from init names a company, so the restore must keep these exact bytes.
    const QByteArray register_ = fileBytes(m_folders.registerPath());

    const RestoreOutcome outcome = SigurKopZamijeni(m_folders, m_folders.archiveSlotPath(1), nullptr);

    QCOMPARE(outcome.status, RestoreOutcome::Status::Restored);
    // Two files come back: the book and valute.txt, the file made since being no entry of the
    // archive.
    QCOMPARE(outcome.restored, 2);
    QVERIFY(outcome.refused.isEmpty());
    QCOMPARE(fileBytes(data("100_2026_roba_uvoz_v_10.txt")), "as archived");
    QCOMPARE(fileBytes(data("valute.txt")), "EUR (978)\r\n");
    QCOMPARE(fileBytes(data("100_2026_usluge_primljene_v_10.txt")), "made since");
    QCOMPARE(fileBytes(m_folders.registerPath()), register_);
    // Only Arhiva and Data remain in the program folder, so no staging folder is left beside them.
    QCOMPARE(QDir(m_folders.programFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
             (QStringList{"Arhiva", "Data"}));
    // The second sentence reports that the archive's register was not restored because the program
    // already has one with companies, which it kept.
    QCOMPARE(restoreMessage(outcome, m_folders.archiveSlotPath(1)),
             "Vraćeno datoteka: 2.\nRegistar društava nije vraćen: program već ima registar s društvima i on je "
             "zadržan.");
}

void TestRestore::undoPutsBackTheFilesByteForByte()
{
    QVERIFY(writeBytes(data("100_2026_roba_uvoz_v_10.txt"), "yesterday"));
    QVERIFY(writeBytes(data("stari/p_roba_3.txt"), "old list"));
    QCOMPARE(Arhiv(m_folders, nullptr), 1);
    QVERIFY(writeBytes(data("100_2026_roba_uvoz_v_10.txt"), "today's work"));
    QVERIFY(writeBytes(data("stari/p_roba_3.txt"), "today's list"));
    QVERIFY(writeBytes(data("100_2026_depoziti_v_10.txt"), "only today"));

    // The list file now exists only in the archive, so the restore adds it and the undo has to
    // remove it again.
    QVERIFY(QFile::remove(data("stari/p_roba_3.txt")));
    // This snapshot, minus the pre-restore archive, is what the undo must reproduce byte for byte.
    const QMap<QString, QByteArray> beforeRestore = programFolderFiles();

    // The two archived files come back; the depoziti file, made after the archive, stays.
    QCOMPARE(SigurKopZamijeni(m_folders, m_folders.archiveSlotPath(1), nullptr).restored, 2);
    QCOMPARE(fileBytes(data("100_2026_roba_uvoz_v_10.txt")), "yesterday");
    QCOMPARE(fileBytes(data("stari/p_roba_3.txt")), "old list");
    // The pre-restore archive holds the current books, the register and a list of the files the
    // restore added under the work folder; the removed list file is absent because it did not
    // exist before the restore.
    QCOMPARE(readZip(m_folders.preRestoreArchivePath()).keys(),
             (QStringList{".Raravazo_Veveve/dodano_vracanjem.txt", "100_2026_depoziti_v_10.txt",
                          "100_2026_roba_uvoz_v_10.txt", "_registar/nk_drustva_txt.txt"}));

    // The list file the restore added goes again; the rest come back as they were.
    const RestoreOutcome undo = SigurKopZamijeni(m_folders, m_folders.preRestoreArchivePath(), nullptr);
    QCOMPARE(undo.status, RestoreOutcome::Status::Restored);
    QCOMPARE(undo.restored, 2);
    // removed counts the one file the restore had added, stari/p_roba_3.txt, which the undo
    // deletes.
    QCOMPARE(undo.removed, 1);
    QVERIFY(undo.refused.isEmpty());
    QCOMPARE(restoreMessage(undo, m_folders.preRestoreArchivePath()),
             "Vraćeno datoteka: 2.\nUklonjeno datoteka koje je dodalo poništeno vraćanje: 1.");
    QMap<QString, QByteArray> afterUndo = programFolderFiles();
    // The undo rewrites the pre-restore archive, so it is left out of the comparison.
    afterUndo.remove("LumbracPartneri/Raravazo veveve/Arhiva/arhiva_prije_vracanja.fxc");
    QCOMPARE(afterUndo, beforeRestore);
}

using RestoredFiles = QMap<QString, QByteArray>;
using RefusedEntries = QList<RefusedEntry>;
// Registers CraftedEntry with the meta-type system so it can be a column type in
// registerEntryIsChecked_data.
Q_DECLARE_METATYPE(CraftedEntry)

namespace {

// A register with two companies whose names use bytes above 0x7F, single-byte code page text; the
// string is split after \x8e because a following "e" would otherwise be read as part of the hex
// escape.
const QByteArray kArchivedRegister = "5,3\r\n0,1,100\r\n1,1,\x8e" "eljezara \x9aljunka d.o.o.\r\n0,2,101\r\n1,2,Beta\r\n";
// A register whose rows hold headings and a code but no company name, so it may be replaced.
const QByteArray kUnnamedRegister = "5,2\r\n0,0,\x8a" "ifra\r\n1,0,Naziv\r\n0,1,100\r\n";
// The same bytes init writes: a register naming a company, which a restore must keep.
const QByteArray kNamedRegister = "5,2\r\n0,1,100\r\n1,1,Alfa d.o.o.\r\n";
// A marker meaning "no register file", used both to set up a row and as what registerBytes returns
// when the file is absent.
const QByteArray kNoRegister = "none";

} // namespace

void TestRestore::registerComesBackWhereNoneNamesACompany_data()
{
    QTest::addColumn<bool>("archiveHoldsRegister");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QString>("said");

    // The two possible register sentences of the message: restored from the backup, or not
    // restored because a register with companies was kept.
    const QString restored = "\nRegistar društava vraćen je iz sigurnosne kopije.";
    const QString kept = "\nRegistar društava nije vraćen: program već ima registar s društvima i on je zadržan.";
    QTest::newRow("a new machine: no register") << true << kNoRegister << kArchivedRegister << restored;
    QTest::newRow("a register without a company") << true << kUnnamedRegister << kArchivedRegister << restored;
    // A header with huge numbers is not read as a register naming a company, so the archived one
    // replaces it.
    QTest::newRow("bytes that are no register") << true << QByteArray("99999999,99999999\r\n") << kArchivedRegister
                                                << restored;
    QTest::newRow("a register with a company") << true << kNamedRegister << kNamedRegister << kept;
    // With no register entry in the archive and none on disk, nothing is said about the register
    // and none appears.
    QTest::newRow("an archive without a register") << false << kNoRegister << kNoRegister << QString();
}

// The register in an archive never replaces one that names companies, and
// the undo puts back exactly the register there was.
void TestRestore::registerComesBackWhereNoneNamesACompany()
{
    // before and after are the register bytes ahead of and following the restore; said is the
    // register sentence appended to the message.
    QFETCH(bool, archiveHoldsRegister);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QString, said);
    // Reads the register as it stands, turning an absent file into kNoRegister so the comparisons
    // cover the missing case too.
    const auto registerBytes = [this] {
        return QFileInfo::exists(m_folders.registerPath()) ? fileBytes(m_folders.registerPath()) : kNoRegister;
    };
    // The book belongs to a company code other than init's so that its removal by the undo can be
    // checked on its own.
    QList<CraftedEntry> entries{{.name = "101_2026_roba_uvoz_v_10.txt", .bytes = "Beta's book"}};
    if (archiveHoldsRegister)
        entries.append({.name = "_registar/nk_drustva_txt.txt", .bytes = kArchivedRegister});
    // The copy lies outside the archive folder, as a backup taken to another disk would.
    const QString copy = m_home->path() + "/stick/nadzorne_knjige_2026-12-10.fxc";
    QVERIFY(writeBytes(copy, craftZip(entries)));
    // Init's register is removed first so that each row's before state is exactly what the row
    // gives.
    QVERIFY(QFile::remove(m_folders.registerPath()));
    if (before != kNoRegister)
        QVERIFY(writeBytes(m_folders.registerPath(), before));

    const RestoreOutcome outcome = SigurKopZamijeni(m_folders, copy, nullptr);

    QCOMPARE(outcome.status, RestoreOutcome::Status::Restored);
    QVERIFY(outcome.refused.isEmpty());
    QCOMPARE(restoreMessage(outcome, copy), "Vraćeno datoteka: 1." + said);
    QCOMPARE(registerBytes(), after);
    QCOMPARE(fileBytes(data("101_2026_roba_uvoz_v_10.txt")), "Beta's book");
    // The register entry goes to the register's place, never into the data folder as a "_registar"
    // folder.
    QVERIFY(!QFileInfo::exists(data("_registar")));

    const RestoreOutcome undo = SigurKopZamijeni(m_folders, m_folders.preRestoreArchivePath(), nullptr);
    QCOMPARE(undo.status, RestoreOutcome::Status::Restored);
    // The undo brings back exactly the old register, or leaves none where there was none.
    QCOMPARE(registerBytes(), before);
    QVERIFY(!QFileInfo::exists(data("101_2026_roba_uvoz_v_10.txt")));
    // The undo restores no books, mentions the register only when the restore changed it, and
    // counts the one book it removed.
    QCOMPARE(restoreMessage(undo, m_folders.preRestoreArchivePath()),
             "Vraćeno datoteka: 0." + QString(after != before ? "\nRegistar društava vraćen je kakav je bio prije vraćanja." : "")
                 + "\nUklonjeno datoteka koje je dodalo poništeno vraćanje: 1.");

    // Undoing the undo is the restore again.
    SigurKopZamijeni(m_folders, m_folders.preRestoreArchivePath(), nullptr);
    // The second undo restores the pre-restore archive the first undo wrote, which holds the state
    // after the restore.
    QCOMPARE(registerBytes(), after);
}

void TestRestore::registerEntryIsChecked_data()
{
    QTest::addColumn<CraftedEntry>("entry");
    QTest::addColumn<QString>("why");

    // Every row names the register's own entry, so only its content or type decides the refusal.
    const QByteArray name = "_registar/nk_drustva_txt.txt";
    QTest::newRow("a link") << CraftedEntry{.name = name, .bytes = {}, .type = AE_IFLNK, .symlink = "../../x"}
                            << "nije obična datoteka";
    // The explicit length 8 keeps the embedded NUL and the two bytes after it, which a plain
    // string literal would cut at the NUL.
    QTest::newRow("binary") << CraftedEntry{.name = name, .bytes = QByteArray("5,2\r\n\x00\x01\x02", 8)}
                            << "nije tekstna datoteka";
    // This literal is stored as UTF-8 in the source, and the message says the register has to be
    // written in Windows-1250.
    QTest::newRow("UTF-8") << CraftedEntry{.name = name, .bytes = "5,2\r\n0,1,100\r\n1,1,Željezara d.o.o.\r\n"}
                           << "zapisan je u kodu UTF-8, a registar se piše u kodnoj stranici Windows-1250";
    // The header plus 5 MiB of letters passes the 4 MB limit the message names.
    QTest::newRow("5 MB") << CraftedEntry{.name = name, .bytes = "5,2\r\n0,1,100\r\n1,1," + QByteArray(5 << 20, 'a')}
                          << "veći je od 4 MB";
    // A first header field of 3 instead of 5 is refused as lacking the register's columns, and so
    // is an empty entry.
    QTest::newRow("three columns") << CraftedEntry{.name = name, .bytes = "3,2\r\n0,1,100\r\n1,1,Alfa\r\n"}
                                   << "nema stupce registra društava";
    QTest::newRow("empty") << CraftedEntry{.name = name, .bytes = {}} << "nema stupce registra društava";
}

// Where the program has no register, one from an archive that is no
// register stays out, and the message says why; the books come back.
void TestRestore::registerEntryIsChecked()
{
    QFETCH(CraftedEntry, entry);
    QFETCH(QString, why);
    // With no register on disk an acceptable register entry would be restored, so each refusal
    // here comes from the entry alone.
    QVERIFY(QFile::remove(m_folders.registerPath()));
    // Slot 5 is used here; any slot number works, as only its path is passed on.
    const QString slot = m_folders.archiveSlotPath(5);
    QVERIFY(writeBytes(slot, craftZip({{.name = "100_2026_roba_uvoz_v_10.txt", .bytes = "book"}, entry})));

    const RestoreOutcome outcome = SigurKopZamijeni(m_folders, slot, nullptr);

    QCOMPARE(outcome.status, RestoreOutcome::Status::Restored);
    QCOMPARE(fileBytes(data("100_2026_roba_uvoz_v_10.txt")), "book");
    // The refused entry leaves the program without a register rather than writing a partial one.
    QVERIFY(!QFileInfo::exists(m_folders.registerPath()));
    QCOMPARE(restoreMessage(outcome, slot),
             "Vraćeno datoteka: 1.\nRegistar društava iz sigurnosne kopije nije vraćen: " + why + ".");
}

// Slots that must not be restored at all: the data folder keeps every byte
// and the message says why, naming the damaged entry.
void TestRestore::brokenSlotsChangeNothing_data()
{
    QTest::addColumn<QByteArray>("slotBytes");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");

    // The statuses are kept as int because the column type is int; the test function casts the
    // outcome status the same way before comparing.
    const auto damaged = int(RestoreOutcome::Status::ArchiveDamaged);
    const auto unreadable = int(RestoreOutcome::Status::ArchiveUnreadable);
    const auto tooLarge = int(RestoreOutcome::Status::TooLarge);
    // An empty byte array tells the test function to write no slot at all, so the path does not
    // exist.
    QTest::newRow("missing") << QByteArray() << int(RestoreOutcome::Status::ArchiveMissing)
                             << "Sigurnosna kopija ne postoji: ";
    QTest::newRow("not a zip") << QByteArray("not an archive at all") << unreadable
                               << "Sigurnosna kopija nije ispravna: ";
    QByteArray lines;
    // 2000 lines whose numbers step by 7919 modulo 10007, so the text varies from line to line.
    for (int line = 0; line < 2000; ++line)
        lines += "redak " + QByteArray::number(line * 7919 % 10007) + "\r\n";
    const QByteArray good = craftZip({{.name = "a.txt", .bytes = lines}, {.name = "b.txt", .bytes = lines}});
    // Cutting to a third of the zip ends inside the data of a.txt, and the message names that
    // entry.
    QTest::newRow("cut short") << good.left(good.size() / 3) << damaged << "Sigurnosna kopija je oštećena: zapis „a.txt” u ";

    // The text "redak 700" is searched in the zip's bytes below, so b.txt's data must stand there
    // as written.
    QByteArray flipped = craftZip({{.name = "a.txt", .bytes = "prvi"}, {.name = "b.txt", .bytes = lines}}, true);
    // Offset 3 is the "a" of "redak"; flipping its lowest bit changes one byte of b.txt's data and
    // nothing in the headers.
    flipped[flipped.indexOf("redak 700") + 3] ^= 0x01;
    QTest::newRow("one bit flipped") << flipped << damaged << "Sigurnosna kopija je oštećena: zapis „b.txt” u ";

    QByteArray zeroed = good;
    // Searching from offset 4 skips the first local header, so this finds the header of b.txt.
    const qsizetype secondData = zeroed.indexOf("PK\x03\x04", 4);
    // The zeroed 4096 bytes start 3896 bytes before b.txt's header and run 200 bytes into it,
    // wiping the tail of a.txt's data; the message names a.txt.
    zeroed.replace(secondData - 4096 + 200, 4096, QByteArray(4096, '\0'));
    QTest::newRow("4 KB zeroed") << zeroed << damaged << "Sigurnosna kopija je oštećena: zapis „a.txt” u ";

    QByteArray bomb = craftZip({{.name = "a.txt", .bytes = "prvi"}, {.name = "bomba.txt", .bytes = QByteArray(1 << 20, '\0')}});
    // 0x80000000 declares 2 GiB, the row's name, for an entry holding 1 MiB of zeros.
    declareSize(bomb, "bomba.txt", 0x80000000u);
    QTest::newRow("2 GiB inflating") << bomb << tooLarge << "Sigurnosna kopija ";
    QByteArray liar = craftZip({{.name = "a.txt", .bytes = "prvi"}, {.name = "bomba.txt", .bytes = QByteArray(1 << 20, '\0')}});
    // The opposite lie: 1000 bytes declared while the data inflates to 1 MiB; both rows end as
    // TooLarge.
    declareSize(liar, "bomba.txt", 1000);
    QTest::newRow("inflates past its size") << liar << tooLarge << "Sigurnosna kopija ";

    const QString broken = "Sigurnosna kopija je oštećena: ";
    // 100 bytes deflated, sizes after the data (as a writer to a pipe makes
    // them), the local header claiming 838,860,799 bytes.
    QByteArray padded = QByteArray::fromHex(
        "504b0304140008000800000021000000000000000000000000001b0000003130305f323031375f726f62615f75766f7a5f76"
        "5f31302e7478742b4a4d49cc5630b436323034b72eca4f4ab42e2dcbafb236d4333236d1313553700d0db2aea0100000504b"
        "07081450bbb32900000064000000504b01021403140008000800000021001450bbb329000000640000001b00000000000000"
        "000000008001000000003130305f323031375f726f62615f75766f7a5f765f31302e747874504b0506000000000100010049"
        "000000720000000000");
    // Offset 22 of a local header is its uncompressed size field; the new value is the one the
    // comment above names.
    putLittleEndian32(padded, 22, 838860799u);
    QTest::newRow("short data under a large local size")
        << padded << damaged << broken + "zapis „100_2017_roba_uvoz_v_10.txt” u ";
    QByteArray paddedGarbled = padded;
    // Offset 2 of the central record lies inside its four-byte signature, so the record can no
    // longer be found and the message names no entry.
    paddedGarbled[centralRecordOf(paddedGarbled, "100_2017_roba_uvoz_v_10.txt") + 2] = 'X';
    QTest::newRow("the same, central directory garbled") << paddedGarbled << damaged << broken;
    QByteArray renamed = craftZip({{.name = "100_2017_roba_uvoz_v_10.txt", .bytes = "2017"},
                                   {.name = "100_2016_roba_uvoz_v_10.txt", .bytes = "2016"}},
                                  true);
    // Offset 7 is the last digit of the year, so the first local name becomes 100_2016 while its
    // central record still says 100_2017.
    renamed[renamed.indexOf("100_2017") + 7] = '6';
    QTest::newRow("a local name unlike the central one") << renamed << damaged << broken;
    QByteArray resized = craftZip({{.name = "a.txt", .bytes = lines}}, true);
    // Offset 24 of a central record is its uncompressed size field; 100 is far below the 2000
    // lines a.txt holds.
    putLittleEndian32(resized, centralRecordOf(resized, "a.txt") + 24, 100);
    QTest::newRow("a central size unlike the data") << resized << damaged << broken;
    // An archive with no entries, or with folders only, counts as damaged rather than as a restore
    // of nothing.
    QTest::newRow("an empty zip") << craftZip({}) << damaged << broken;
    QTest::newRow("folders only") << craftZip({{.name = "stari", .bytes = {}, .type = AE_IFDIR}}) << damaged << broken;
    QByteArray noEnd = good;
    // The end of central directory record is 22 bytes when the zip has no comment, so the chop
    // removes exactly that record.
    noEnd.chop(22);
    QTest::newRow("no end of the central directory") << noEnd << damaged << broken;
}

// Zips as other programs write them: zip64 fields, sizes after the data.
void TestRestore::otherWritersAreRestored_data()
{
    QTest::addColumn<QByteArray>("slotBytes");
    QTest::addColumn<RestoredFiles>("restored");

    const QByteArray book = "knjiga iz drugog programa\r\n";
    // Written as hex so the bytes are exactly another tool's output; each row names the files and
    // bytes that must come back.
    QTest::newRow("Info-ZIP, zip64") << QByteArray::fromHex(
        "504b03042d000000000015968d5d96cb797bffffffffffffffff1b0030003130305f323032365f726f62615f75766f7a5f76"
        "5f31302e74787455540900038ae81e6b8ae81e6b75780b000104000000000400000000010010001b000000000000001b0000"
        "00000000006b6e6a69676120697a20647275676f672070726f6772616d610d0a504b01021e032d000000000015968d5d96cb"
        "797b1b000000ffffffff1b0024000000000001000000a481000000003130305f323032365f726f62615f75766f7a5f765f31"
        "302e74787455540500038ae81e6b75780b000104000000000400000000010008001b00000000000000504b06062c00000000"
        "0000001e032d000000000000000000010000000000000001000000000000006d000000000000008400000000000000504b06"
        "0700000000f10000000000000001000000504b050600000000010001006d000000ffffffff0000")
        << RestoredFiles{{"100_2026_roba_uvoz_v_10.txt", book}};
    QTest::newRow("Info-ZIP from a pipe, sizes after the data") << QByteArray::fromHex(
        "504b03042d000000000015968d5d96cb797bffffffffffffffff010014002d010010001b000000000000001b000000000000"
        "006b6e6a69676120697a20647275676f672070726f6772616d610d0a504b01021e032d000000000015968d5d96cb797b1b00"
        "00001b0000000100000000000000010000008011000000002d504b06062c000000000000001e032d00000000000000000001"
        "0000000000000001000000000000002f000000000000004e00000000000000504b0607000000007d00000000000000010000"
        "00504b050600000000010001002f0000004e0000000000")
        << RestoredFiles{{"-", book}};
    QTest::newRow("Python, deflated, zip64") << QByteArray::fromHex(
        "504b03042d0000000800000021003f49e6c8ffffffffffffffff1b0014003130305f323032365f726f62615f75766f7a5f76"
        "5f31302e747874010010005e010000000000000e00000000000000cbcecbca4c4f54c81ea568410100504b03041400000008"
        "0013968d5dbf68777507000000050000001200000073746172692f705f726f62615f332e7478742bc82fc82c0600504b0102"
        "2d032d0000000800000021003f49e6c80e0000005e0100001b00000000000000000000008001000000003130305f32303236"
        "5f726f62615f75766f7a5f765f31302e747874504b0102140314000000080013968d5dbf6877750700000005000000120000"
        "00000000000000000080015b00000073746172692f705f726f62615f332e747874504b050600000000020002008900000092"
        "0000000000")
        << RestoredFiles{{"100_2026_roba_uvoz_v_10.txt", QByteArray("knjiga ").repeated(50)}, {"stari/p_roba_3.txt", "popis"}};
}

void TestRestore::otherWritersAreRestored()
{
    QFETCH(QByteArray, slotBytes);
    QFETCH(RestoredFiles, restored);
    // Slot 3 of the archive folder, so these zips reach the restore the way its own archives do.
    const QString slot = m_folders.archiveSlotPath(3);
    QVERIFY(writeBytes(slot, slotBytes));

    const RestoreOutcome outcome = SigurKopZamijeni(m_folders, slot, nullptr);

    // On failure the message is printed, so a refusal by the restore shows its reason in the test
    // log.
    QVERIFY2(outcome.status == RestoreOutcome::Status::Restored, qPrintable(restoreMessage(outcome, slot)));
    // The count has to match exactly, so no extra entry may be restored beyond those listed.
    QCOMPARE(outcome.restored, restored.size());
    for (auto file = restored.cbegin(); file != restored.cend(); ++file)
        QCOMPARE(fileBytes(data(file.key())), file.value());
}

void TestRestore::brokenSlotsChangeNothing()
{
    QFETCH(QByteArray, slotBytes);
    QFETCH(int, status);
    QFETCH(QString, message);
    // A current file with the same name as the first entry of several rows, so a partial restore
    // would show up in the snapshot.
    QVERIFY(writeBytes(data("a.txt"), "current"));
    const QString slot = m_folders.archiveSlotPath(4);
    if (!slotBytes.isEmpty())
        QVERIFY(writeBytes(slot, slotBytes));
    // The snapshot includes the slot and the register, so any write by the failed restore, a
    // pre-restore archive included, breaks the comparison.
    const QMap<QString, QByteArray> before = programFolderFiles();

    const RestoreOutcome outcome = SigurKopZamijeni(m_folders, slot, nullptr);

    QCOMPARE(int(outcome.status), status);
    QCOMPARE(outcome.restored, 0);
    QCOMPARE(programFolderFiles(), before);
    // No staging folder may be left in the program folder either.
    QCOMPARE(QDir(m_folders.programFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
             (QStringList{"Arhiva", "Data"}));
    const QString text = restoreMessage(outcome, slot);
    // Each message begins with the row's reason followed by the slot's path in native separators.
    QVERIFY2(text.startsWith(message + QDir::toNativeSeparators(slot)), qPrintable(text));
    // The "nothing was changed" sentence may open a sentence or follow a comma, so both
    // capitalisations are accepted.
    QVERIFY2(text.contains("Ništa nije promijenjeno.") || text.contains("ništa nije promijenjeno."), qPrintable(text));
    if (status == int(RestoreOutcome::Status::TooLarge))
        QVERIFY2(text.contains(" MB, a dopušteno je najviše 1.024,0 MB"), qPrintable(text));
}

void TestRestore::stopChangesNothing()
{
    // A 2 MiB file is archived and then replaced by "current", so a restore that went ahead would
    // be visible.
    QVERIFY(writeBytes(data("a.txt"), QByteArray(2 << 20, 'a')));
    QCOMPARE(Arhiv(m_folders, nullptr), 1);
    QVERIFY(writeBytes(data("a.txt"), "current"));
    const QMap<QString, QByteArray> before = programFolderFiles();
    // Passed as the progress object; the outcome must be Cancelled and the tree must be unchanged,
    // with no pre-restore archive written.
    StopAtFirstFile stop;
    const RestoreOutcome outcome = SigurKopZamijeni(m_folders, m_folders.archiveSlotPath(1), &stop);
    QCOMPARE(outcome.status, RestoreOutcome::Status::Cancelled);
    QCOMPARE(programFolderFiles(), before);
    // The message says the restore was stopped and nothing was changed; with the Cancelled status
    // the empty path shows up nowhere in the text.
    QCOMPARE(restoreMessage(outcome, {}), "Vraćanje je prekinuto. Ništa nije promijenjeno.");
}

void TestRestore::missingDataFolder()
{
    QCOMPARE(Arhiv(m_folders, nullptr), 1);
    // The whole data folder is gone while the archive slot remains.
    QVERIFY(QDir(m_folders.dataFolder()).removeRecursively());
    const RestoreOutcome outcome = SigurKopZamijeni(m_folders, m_folders.archiveSlotPath(1), nullptr);
    QCOMPARE(outcome.status, RestoreOutcome::Status::DataFolderMissing);
    QCOMPARE(restoreMessage(outcome, {}), "Nije dobar naziv direktorija u točki 1.");
    // The restore neither recreates the data folder nor writes a pre-restore archive when it
    // refuses for this reason.
    QVERIFY(!QFileInfo::exists(m_folders.dataFolder()));
    QVERIFY(!QFileInfo::exists(m_folders.preRestoreArchivePath()));
}


// Slots of which some entries cannot be restored as they stand: the rest is
// restored, and each entry left out is named with its reason, none silently.
void TestRestore::hostileSlotsRestoreTheRest_data()
{
    QTest::addColumn<QByteArray>("slotBytes");
    QTest::addColumn<RestoredFiles>("restored");
    QTest::addColumn<RefusedEntries>("refused");

    // The book name is reused across rows so each collision case looks the same to the restore.
    const QByteArray book = "100_2026_roba_uvoz_v_10.txt";
    // With a name written twice the later entry wins, and the earlier one is reported as
    // SameNameLater.
    QTest::newRow("a file twice") << craftZip({{.name = book, .bytes = "first"},
                                               {.name = book, .bytes = "second"},
                                               {.name = "valute.txt", .bytes = "EUR"}})
                                  << RestoredFiles{{book, "second"}, {"valute.txt", "EUR"}}
                                  << RefusedEntries{{book, Refusal::SameNameLater}};
    // "./stari//" normalises to "stari/", so both entries name one file and the refusal uses the
    // normalised name.
    QTest::newRow("one name written two ways") << craftZip({{.name = "stari/" + book, .bytes = "first"},
                                                            {.name = "./stari//" + book, .bytes = "second"}})
                                               << RestoredFiles{{"stari/" + book, "second"}}
                                               << RefusedEntries{{"stari/" + book, Refusal::SameNameLater}};
    // A file and then a folder under one name: neither becomes "nova", and the refusal is
    // FolderInTheWay.
    QTest::newRow("a folder over a file") << craftZip({{.name = "nova", .bytes = "a file"},
                                                       {.name = "nova", .bytes = {}, .type = AE_IFDIR},
                                                       {.name = "valute.txt", .bytes = "EUR"}})
                                          << RestoredFiles{{"valute.txt", "EUR"}}
                                          << RefusedEntries{{"nova", Refusal::FolderInTheWay}};
    // Here the folder needed by the later entry wins over the earlier file of the same name.
    QTest::newRow("a file where a folder is needed") << craftZip({{.name = "nova", .bytes = "a file"},
                                                                  {.name = "nova/p_roba_3.txt", .bytes = "list"}})
                                                     << RestoredFiles{{"nova/p_roba_3.txt", "list"}}
                                                     << RefusedEntries{{"nova", Refusal::FolderInTheWay}};
    // The data folder holds the folder "stari" (init of the test).
    QTest::newRow("a file over an existing folder") << craftZip({{.name = "stari", .bytes = "a file"},
                                                                 {.name = "valute.txt", .bytes = "EUR"}})
                                                    << RestoredFiles{{"valute.txt", "EUR"}}
                                                    << RefusedEntries{{"stari", Refusal::FolderInTheWay}};
    // The entry names the work folder in lower case and is still refused as WorkFolder, so the
    // check ignores letter case.
    QTest::newRow("into the program's own folder") << craftZip({{.name = ".raravazo_veveve/vracanje_u_tijeku", .bytes = "x"},
                                                                {.name = "valute.txt", .bytes = "EUR"}})
                                                   << RestoredFiles{{"valute.txt", "EUR"}}
                                                   << RefusedEntries{{".raravazo_veveve/vracanje_u_tijeku",
                                                                      Refusal::WorkFolder}};
    // Names without the UTF-8 flag are code page 437: 0x81 is ü, 0x84 ä;
    // a control character can name no file.
    QByteArray oem = craftZip({{.name = "aP.txt", .bytes = "ue"},
                               {.name = "aQ.txt", .bytes = "ae"},
                               {.name = "bR.txt", .bytes = "bell"},
                               {.name = "valute.txt", .bytes = "EUR"}});
    // Each placeholder is swapped for a name of the same length in both local and central headers,
    // so every length field in the zip stays right.
    oem.replace("aP.txt", "a\x81.txt").replace("aQ.txt", "a\x84.txt").replace("bR.txt", "b\x07.txt");
    QTest::newRow("names in code page 437") << oem
                                            << RestoredFiles{{"aü.txt", "ue"}, {"aä.txt", "ae"}, {"valute.txt", "EUR"}}
                                            << RefusedEntries{{QString("b") + QChar(7) + ".txt", Refusal::BadName}};
    QByteArray deep;
    // 30 folders of 200 letters make a path of over 6,000 bytes.
    for (int folder = 0; folder < 30; ++folder)
        deep += QByteArray(200, char('a' + folder % 26)) + '/';
    QTest::newRow("a path deeper than the system opens") << craftZip({{.name = deep + "x.txt", .bytes = "deep"},
                                                                     {.name = "valute.txt", .bytes = "EUR"}})
                                                         << RestoredFiles{{"valute.txt", "EUR"}}
                                                         << RefusedEntries{{deep + "x.txt", Refusal::PathTooLong}};
    // 256 letters plus ".txt" is a 260-byte name, past the 255-byte file-name limit of common
    // Linux file systems.
    QTest::newRow("a name too long") << craftZip({{.name = QByteArray(256, 'd') + ".txt", .bytes = "long"},
                                                 {.name = "valute.txt", .bytes = "EUR"}})
                                     << RestoredFiles{{"valute.txt", "EUR"}}
                                     << RefusedEntries{{QByteArray(256, 'd') + ".txt", Refusal::NameTooLong}};
}

void TestRestore::hostileSlotsRestoreTheRest()
{
    QFETCH(QByteArray, slotBytes);
    QFETCH(RestoredFiles, restored);
    QFETCH(RefusedEntries, refused);
    // Makes the folder "stari" that the row "a file over an existing folder" collides with.
    QVERIFY(writeBytes(data("stari/p_roba_3.txt"), "old list"));
    const QString slot = m_folders.archiveSlotPath(2);
    QVERIFY(writeBytes(slot, slotBytes));
    // The expected tree is the current one with each restored file set to its bytes under the data
    // folder.
    QMap<QString, QByteArray> expected = programFolderFiles();
    for (auto file = restored.cbegin(); file != restored.cend(); ++file)
        expected["LumbracPartneri/Raravazo veveve/Data/" + file.key()] = file.value();

    const RestoreOutcome outcome = SigurKopZamijeni(m_folders, slot, nullptr);

    QCOMPARE(outcome.status, RestoreOutcome::Status::Restored);
    QCOMPARE(outcome.restored, restored.size());
    QCOMPARE(outcome.refused, refused);
    QMap<QString, QByteArray> after = programFolderFiles();
    // The pre-restore archive's content depends on the run, so it is dropped from the comparison.
    after.remove("LumbracPartneri/Raravazo veveve/Arhiva/arhiva_prije_vracanja.fxc");
    QCOMPARE(after, expected);
    const QString text = restoreMessage(outcome, slot);
    QVERIFY2(text.startsWith(QString("Vraćeno datoteka: %1.\nOvi zapisi arhive nisu vraćeni:\n").arg(restored.size())),
             qPrintable(text));
    // The message ends with the reason text of the last refused entry, the same text refusalText
    // gives.
    QVERIFY2(text.endsWith(" – " + refusalText(refused.last().refusal)), qPrintable(text));
}

// A link in the data folder to an outside folder: the restore writes nothing
// through it, and its undo removes nothing there, even a file made later.
void TestRestore::undoNeverReachesThroughALink()
{
    const QString outside = m_home->path() + "/izvan";
    QVERIFY(QDir().mkpath(outside));
    // The link lies inside the data folder and points at a folder beside the program folder.
    QVERIFY(QFile::link(outside, data("linkdir")));
    const QString slot = m_folders.archiveSlotPath(2);
    QVERIFY(writeBytes(slot, craftZip({{.name = "linkdir/x.txt", .bytes = "through the link"},
                                       {.name = "valute.txt", .bytes = "EUR"}})));

    const RestoreOutcome outcome = SigurKopZamijeni(m_folders, slot, nullptr);
    QCOMPARE(outcome.restored, 1);
    // The link itself is what stands in the way, so the entry is refused as FileInTheWay and
    // nothing is written through it.
    QCOMPARE(outcome.refused, (QList<RefusedEntry>{{"linkdir/x.txt", Refusal::FileInTheWay}}));
    QVERIFY(!QFileInfo::exists(outside + "/x.txt"));
    // A file made in the link's target after the restore, which the undo must not touch.
    QVERIFY(writeBytes(outside + "/x.txt", "someone else's"));

    const RestoreOutcome undo = SigurKopZamijeni(m_folders, m_folders.preRestoreArchivePath(), nullptr);
    QCOMPARE(undo.status, RestoreOutcome::Status::Restored);
    // The one file removed is valute.txt, the only file the restore added.
    QCOMPARE(undo.removed, 1);
    QCOMPARE(fileBytes(outside + "/x.txt"), "someone else's");
    QVERIFY(!QFileInfo::exists(data("valute.txt")));
}

// postavke.ini and the saved column mappings are archived with the books and
// put back only where missing, as the register is; the undo removes them again.
void TestRestore::programFilesComeBackOnlyWhereMissing()
{
    // Two mappings: one will be removed and must come back, the other changed and must be kept.
    const QString mapping = m_folders.importMappingsFolder() + "/100/Izvod banke.json";
    const QString otherMapping = m_folders.importMappingsFolder() + "/100/Ulazni računi.json";
    QVERIFY(writeBytes(mapping, "{\"naziv\": \"Izvod banke\"}"));
    QVERIFY(writeBytes(otherMapping, "{\"naziv\": \"Ulazni računi\"}"));
    QVERIFY(writeBytes(m_folders.settingsPath(), "[DrugaKopija]\nmapa=/media/stick\n"));
    QVERIFY(writeBytes(data("100_2026_roba_uvoz_v_10.txt"), "book"));
    QCOMPARE(Arhiv(m_folders, nullptr), 1);
    // Inside an archive the mappings lie under the "_registar" prefix, beside the register entry.
    QCOMPARE(readZip(m_folders.archiveSlotPath(1))["_registar/Uvoz iz tablice/100/Izvod banke.json"].bytes,
             "{\"naziv\": \"Izvod banke\"}");
    QVERIFY(QFile::remove(mapping));
    QVERIFY(writeBytes(otherMapping, "changed since"));
    QVERIFY(QFile::remove(m_folders.settingsPath()));

    const RestoreOutcome outcome = SigurKopZamijeni(m_folders, m_folders.archiveSlotPath(1), nullptr);

    QCOMPARE(outcome.status, RestoreOutcome::Status::Restored);
    QVERIFY(outcome.refused.isEmpty());
    QCOMPARE(fileBytes(mapping), "{\"naziv\": \"Izvod banke\"}");
    QCOMPARE(fileBytes(otherMapping), "changed since");
    // Reading the key back through QSettings confirms the restored file is a valid INI file, not
    // just matching bytes.
    QCOMPARE(QSettings(m_folders.settingsPath(), QSettings::IniFormat).value("DrugaKopija/mapa").toString(), "/media/stick");
    // Program files go to their own places; no "_registar" folder appears under Data.
    QVERIFY(!QFileInfo::exists(m_folders.programFolder() + "/Data/_registar"));
    // The message counts the two files put back because they were missing: the settings and one
    // mapping.
    QVERIFY(restoreMessage(outcome, {}).contains("Vraćene su postavke programa i spremljena povezivanja stupaca koji su "
                                                 "nedostajali (datoteka: 2)."));

    const RestoreOutcome undo = SigurKopZamijeni(m_folders, m_folders.preRestoreArchivePath(), nullptr);
    QCOMPARE(undo.status, RestoreOutcome::Status::Restored);
    // The undo removes both files the restore added and keeps the mapping changed since.
    QVERIFY(!QFileInfo::exists(mapping));
    QVERIFY(!QFileInfo::exists(m_folders.settingsPath()));
    QCOMPARE(fileBytes(otherMapping), "changed since");
}

// Staging lies in the data folder, so each rename stays on its disk.
void TestRestore::stagingStaysInTheDataFolder()
{
    QVERIFY(writeBytes(data("a.txt"), QByteArray(1 << 20, 'a')));
    QCOMPARE(Arhiv(m_folders, nullptr), 1);
    // A progress watcher that records, at each file step, whether staging folders named
    // "Vracanje-" exist in the work folder or directly in the program folder.
    class Watch : public ArchiveProgress {
    public:
        explicit Watch(const AppFolders &folders) : m_folders(folders) {}
        // Returning false lets the restore carry on; the restore below does finish with one file.
        bool fcArhivaOverallProgress(double, Phase) override { return false; }
        bool fcArhivaFileProgress(const QString &, double) override
        {
            // Checked during file steps, when staging is in progress; the flags only ever turn
            // true, so one sighting is enough.
            staged |= !QDir(workFolderOf(m_folders.dataFolder())).entryList({"Vracanje-*"}, QDir::Dirs).isEmpty();
            outside |= !QDir(m_folders.programFolder()).entryList({"Vracanje-*"}, QDir::Dirs).isEmpty();
            return false;
        }
        bool staged = false;
        bool outside = false;

    private:
        AppFolders m_folders;
    } watch(m_folders);
    QCOMPARE(SigurKopZamijeni(m_folders, m_folders.archiveSlotPath(1), &watch).restored, 1);
    QVERIFY(watch.staged);
    QVERIFY(!watch.outside);
    // Once the restore ends, no staging folder is left in the work folder.
    QVERIFY(QDir(workFolderOf(m_folders.dataFolder())).entryList({"Vracanje-*"}, QDir::Dirs).isEmpty());
    // archivedFiles lists what an archive of the data folder would take; the file in the work
    // folder is not among them.
    QVERIFY(!archivedFiles(m_folders.dataFolder()).contains(".Raravazo_Veveve/x.txt"));
}

// What killed restores and archives leave is removed at the next start,
// and nothing else.
void TestRestore::leftoversGoAtStartUp()
{
    const QString work = workFolderOf(m_folders.dataFolder());
    // Staging in the work folder, a leftover of a restore that never finished.
    QVERIFY(writeBytes(work + "/Vracanje-a1b2c3/stari/100_2026_roba_uvoz_v_10.txt", "staged"));
    // Staging directly in the program folder, the other place the removal must clear.
    QVERIFY(writeBytes(m_folders.programFolder() + "/Vracanje-x9y8z7/valute.txt", "staged by an older version"));
    // A temporary file next to slot 3, named by appending a suffix to the slot path.
    QVERIFY(writeBytes(m_folders.archiveSlotPath(3) + ".Ab12Cd", "half an archive"));
    // The user's own folder in the data folder: it shares the prefix but is not in the work
    // folder, so it must stay.
    QVERIFY(writeBytes(data("Vracanje-moje/knjiga.txt"), "the user's own"));
    // A file in the work folder that no restore staged, which must also stay.
    QVERIFY(writeBytes(work + "/x.txt", "never archived"));
    QVERIFY(!archivedFiles(m_folders.dataFolder()).contains(".Raravazo_Veveve/x.txt"));
    // Staging deeper than any path the system opens, as an earlier version could leave it.
    QVERIFY(QDir().mkpath(work + "/Vracanje-d4e5f6"));
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(work + "/Vracanje-d4e5f6"));
    // Each folder is made relative to the current directory, so no call has to open the whole path
    // at once.
    for (int folder = 0; folder < 30; ++folder) {
        const QString name(200, QChar('a' + folder));
        QVERIFY(QDir().mkdir(name) && QDir::setCurrent(name));
    }
    QVERIFY(writeBytes("x.txt", "staged deep"));
    // The working directory is put back before the snapshot, so relative paths in later calls
    // resolve as before.
    QVERIFY(QDir::setCurrent(previous));
    const QMap<QString, QByteArray> before = programFolderFiles();

    // Runs the cleanup a start of the program performs; no restore or archive is running.
    removeRestoreLeftovers(m_folders);

    // Only the three leftovers above leave the snapshot; the user's folder and the work folder's
    // own file remain.
    QMap<QString, QByteArray> expected = before;
    expected.remove("LumbracPartneri/Raravazo veveve/Data/.Raravazo_Veveve/Vracanje-a1b2c3/stari/100_2026_roba_uvoz_v_10.txt");
    expected.remove("LumbracPartneri/Raravazo veveve/Vracanje-x9y8z7/valute.txt");
    expected.remove("LumbracPartneri/Raravazo veveve/Arhiva/arhiva_3.fxc.Ab12Cd");
    QCOMPARE(programFolderFiles(), expected);
    QVERIFY(!QFileInfo::exists(work + "/Vracanje-a1b2c3"));
    // The deep staging folder is checked directly, and it has to be gone as a whole.
    QVERIFY(!QFileInfo::exists(work + "/Vracanje-d4e5f6"));
}

// Qt's test main without a GUI application object; the .moc include supplies the meta-object code
// for the Q_OBJECT class in this file.
QTEST_GUILESS_MAIN(TestRestore)
#include "tst_restore.moc"
