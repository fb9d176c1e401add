/*
 * Tests how entries read from an archive are judged before a restore. restorablePath turns an
 * entry name and kind into a relative path, or an empty string when the entry is refused.
 * judgeEntry also gives the reason for a refusal. planRestore applies these rules to a whole list,
 * keeping the last entry for each path and reporting the ones it refuses. The metatype
 * declarations let EntryKind and Refusal travel as QtTest data columns.
 */
#include "restoreentry.h"

#include <QTest>

// Needed for addColumn and QFETCH on EntryKind.
Q_DECLARE_METATYPE(EntryKind)

class TestRestoreEntry : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void restorablePaths_data();
    void restorablePaths();
    void refusals_data();
    void refusals();
    void planKeepsEveryEntryInSight();
};

void TestRestoreEntry::restorablePaths_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<EntryKind>("kind");
    QTest::addColumn<QString>("path");

    const EntryKind file = EntryKind::File;
    // Columns are the name as stored, its kind and the expected relative path, which is empty when
    // the entry may not be restored.
    QTest::newRow("book") << "100_2026_roba_uvoz_v_10.txt" << file << "100_2026_roba_uvoz_v_10.txt";
    QTest::newRow("subfolder") << "stari/p_roba_3.txt" << file << "stari/p_roba_3.txt";
    QTest::newRow("Croatian letters") << "račun_čćđšž.pdf" << file << "račun_čćđšž.pdf";
    // A trailing slash is dropped from a folder's path.
    QTest::newRow("folder") << "stari/" << EntryKind::Folder << "stari";
    QTest::newRow("dot parts dropped") << "./a/./b.txt" << file << "a/b.txt";
    QTest::newRow("double separators") << "a//b.txt" << file << "a/b.txt";
    // Backslashes count as separators and come out as forward slashes.
    QTest::newRow("backslash separates") << "a\\b.txt" << file << "a/b.txt";
    QTest::newRow("dots inside a name") << "a..b.txt" << file << "a..b.txt";
    QTest::newRow("parent") << "../x" << file << "";
    QTest::newRow("parent inside") << "a/../../x" << file << "";
    QTest::newRow("parent at the end") << "a/.." << EntryKind::Folder << "";
    QTest::newRow("parent with backslashes") << "a\\..\\..\\x" << file << "";
    QTest::newRow("three dots") << "a/.../x" << file << "";
    // A part made of two dots and a blank is refused like a parent reference.
    QTest::newRow("dots and blank") << "a/.. /x" << file << "";
    QTest::newRow("absolute") << "/abs/x" << file << "";
    QTest::newRow("absolute with backslash") << "\\abs\\x" << file << "";
    QTest::newRow("drive") << "C:\\x.txt" << file << "";
    // A drive letter is refused even without a separator after it.
    QTest::newRow("drive-relative") << "C:x.txt" << file << "";
    QTest::newRow("stream") << "a.txt:hidden" << file << "";
    // A single part of 255 one-byte characters is still accepted.
    QTest::newRow("longest part") << QString(255, 'a') << file << QString(255, 'a');
    // The work folder name is allowed below the top level; at the top it is refused, as the
    // refusal rows show.
    QTest::newRow("own work folder inside") << "a/.Raravazo_Veveve/x.txt" << file << "a/.Raravazo_Veveve/x.txt";
    QTest::newRow("NUL") << QString("a") + QChar(0) + "b.txt" << file << "";
    QTest::newRow("empty") << "" << file << "";
    QTest::newRow("only dots") << "./." << EntryKind::Folder << "";
    // Links and other non-file kinds give no path, whatever the name.
    QTest::newRow("link") << "link.txt" << EntryKind::Link << "";
    QTest::newRow("device") << "dev.txt" << EntryKind::Other << "";
}

void TestRestoreEntry::restorablePaths()
{
    QFETCH(QString, entry);
    QFETCH(EntryKind, kind);
    QFETCH(QString, path);
    QCOMPARE(restorablePath(entry, kind), path);
}

// Needed for addColumn and QFETCH on Refusal.
Q_DECLARE_METATYPE(Refusal)

void TestRestoreEntry::refusals_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<EntryKind>("kind");
    QTest::addColumn<Refusal>("refusal");

    const EntryKind file = EntryKind::File;
    QTest::newRow("book") << "100_2026_roba_uvoz_v_10.txt" << file << Refusal::None;
    QTest::newRow("link") << "a.txt" << EntryKind::Link << Refusal::NotAFile;
    QTest::newRow("parent") << "../x" << file << Refusal::Outside;
    QTest::newRow("drive") << "C:x.txt" << file << Refusal::Outside;
    // A colon later in the name is a bad name, while a drive prefix such as C:x.txt counts as
    // outside.
    QTest::newRow("stream") << "ab.txt:s" << file << Refusal::BadName;
    QTest::newRow("only dots") << "./." << EntryKind::Folder << Refusal::Outside;
    QTest::newRow("control character") << QString("a") + QChar(7) + ".txt" << file << Refusal::BadName;
    QTest::newRow("delete character") << QString("a") + QChar(0x7f) + ".txt" << file << Refusal::BadName;
    // One row for each reserved character, with the row named after the character.
    for (const char *reserved : {"*", "?", "\"", "<", ">", "|"})
        QTest::newRow(reserved) << QString("a%1b.txt").arg(reserved) << file << Refusal::BadName;
    // 128 two-byte letters: 256 bytes on disk.
    QTest::newRow("part too long") << "stari/" + QString(128, QChar(0x0161)) << file << Refusal::NameTooLong;
    QTest::newRow("work folder") << ".Raravazo_Veveve/vracanje_u_tijeku" << file << Refusal::WorkFolder;
    // Work folder names are matched regardless of case, after dot parts are dropped.
    QTest::newRow("work folder in other case") << "./.RARAVAZO_VEVEVE/" << EntryKind::Folder << Refusal::WorkFolder;
    // The register's folder is refused with the same reason as the work folder.
    QTest::newRow("register's folder") << "_registar/100_2026_roba_uvoz_v_10.txt" << file << Refusal::WorkFolder;
    QTest::newRow("register's folder in other case") << "_REGISTAR\\nk_drustva_txt.txt" << file << Refusal::WorkFolder;
}

void TestRestoreEntry::refusals()
{
    QFETCH(QString, entry);
    QFETCH(EntryKind, kind);
    QFETCH(Refusal, refusal);
    const EntryVerdict verdict = judgeEntry(entry, kind);
    QCOMPARE(verdict.refusal, refusal);
    // A path is given exactly when nothing is refused.
    QCOMPARE(verdict.path.isEmpty(), refusal != Refusal::None);
}

void TestRestoreEntry::planKeepsEveryEntryInSight()
{
    const EntryKind file = EntryKind::File;
    // Entries are indexed from zero in the order given, so ./a.txt is 3 and stari/b.txt is 2.
    const RestorePlan plan = planRestore({
        {.name = "a.txt", .kind = file, .size = 10},
        {.name = "stari", .kind = file, .size = 20},
        {.name = "stari/b.txt", .kind = file, .size = 30},
        {.name = "./a.txt", .kind = file, .size = 40},
        {.name = ".Raravazo_Veveve/dodano_vracanjem.txt", .kind = file, .size = 50},
        {.name = "_registar/nk_drustva_txt.txt", .kind = file, .size = 80},
        {.name = "c.txt", .kind = file, .size = 60, .nameUnreadable = true},
        {.name = "nova/", .kind = EntryKind::Folder},
        {.name = "nova", .kind = file, .size = 70},
    });
    // Only two files remain, a.txt taken from ./a.txt and stari/b.txt; the folder entry nova/ is
    // not a file to restore.
    QCOMPARE(plan.files.size(), 2);
    QCOMPARE(plan.files[0].path, "a.txt");
    QCOMPARE(plan.files[0].index, 3);
    QCOMPARE(plan.files[1].path, "stari/b.txt");
    QCOMPARE(plan.files[1].index, 2);
    // The earlier a.txt loses to ./a.txt, which names the same path. c.txt is refused for its
    // unreadable name. The files stari and nova clash with the folders that stari/b.txt and nova/
    // need. The two entries under the work and register folders are neither kept nor listed here.
    QCOMPARE(plan.refused, (QList<RefusedEntry>{{"a.txt", Refusal::SameNameLater},
                                               {"c.txt", Refusal::BadName},
                                               {"stari", Refusal::FolderInTheWay},
                                               {"nova", Refusal::FolderInTheWay}}));
    // bytes counts only the kept files: 40 from ./a.txt plus 30 from stari/b.txt gives 70.
    QCOMPARE(plan.bytes, 70);
}

// Runs under a QCoreApplication without a GUI.
QTEST_GUILESS_MAIN(TestRestoreEntry)
#include "tst_restoreentry.moc"
