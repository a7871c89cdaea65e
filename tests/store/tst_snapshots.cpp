// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/gradestore.h"
#include "store/replacement.h"
#include "store/snapshots.h"

#include "datahome.h"
#include "store/storefixture.h"

#include <QtTest>

#include <sys/stat.h>

using namespace velmora;
using namespace velmora::testing;

// Each slot makes its own DataHome before anything else, then reaches the data file and its folder
// only through DataHome::file() and DataHome::folder().
class tst_Snapshots : public QObject
{
    Q_OBJECT

private slots:
    void aSnapshotKeepsTheFiguresAndRestoreBringsThemBack();
    void clearAllKeepsTheNamesAndItsSnapshotHasThemToo();
    void snapshotsArePrivateWhateverTheUmask();
    void theNewestTwentyAreKept();
    void nothingToKeepWithoutADataFile();
    void restoreRefusesWhatIsNoFile();
    void aSnapshotIsMadeThroughALink_data();
    void aSnapshotIsMadeThroughALink();
    void noSnapshotWhereTheFolderCannotBeWritten();
    void theNewestIsTheOneMadeLast();
    void leftOversOfAKilledCopyAreRemoved();
    void restoreTakesOnlySnapshotNames_data();
    void restoreTakesOnlySnapshotNames();
    void theNameSaysWhyItWasTaken_data();
    void theNameSaysWhyItWasTaken();
    void olderNamesAreListedWithoutAReason();
    void eachStepKeepsItsReason_data();
    void eachStepKeepsItsReason();
    void reasonTexts();
};

namespace {

// Masking with 07777 drops the file-type bits from st_mode, so the result compares directly with
// values such as 0600 or 0700; if stat fails, the zero-initialised struct gives 0.
mode_t modeOf(const QString &path)
{
    struct stat status{};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 07777;
}

// An inode number names a file on its file system, so an equal number before and after a restore
// shows the restore wrote into the same file rather than a new file under the old name.
ino_t inodeOf(const QString &path)
{
    struct stat status{};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status.st_ino;
}

} // namespace

// Registering both enums lets them be columns of QTest data tables and be read back with QFETCH in
// the data-driven slots below.
Q_DECLARE_METATYPE(Snapshots::Reason)
Q_DECLARE_METATYPE(Replacement::Step)

void tst_Snapshots::aSnapshotKeepsTheFiguresAndRestoreBringsThemBack()
{
    DataHome home;
    // The term one points are a string, so "3.50" must come back exactly, trailing zero and all.
    makeStoreFileWithPoints(QStringLiteral("3.50"));
    Snapshots snapshots(DataHome::file());
    QString taken;
    // take reports failure by returning false with the text in error(); on success the path of the
    // new snapshot is written to taken.
    QVERIFY2(snapshots.take(Snapshots::Reason::ClearAll, &taken), qPrintable(snapshots.error()));
    QCOMPARE(QFileInfo(taken).absolutePath(), DataHome::folder() + QStringLiteral("/snapshots"));
    QCOMPARE(termOnePoints(taken), QStringLiteral("3.50"));

    {
        PlainConnection plain;
        // Term one points are blanked straight in the file so the restore has something to undo;
        // the braces end the connection's life before restore runs.
        QCOMPARE(plain.exec(QStringLiteral("UPDATE GPA SET quartergpa1 = ''")), QString());
    }
    // Inode and mode are read before the restore so the checks after it can show the file was
    // written in place.
    const ino_t inode = inodeOf(DataHome::file());
    const mode_t mode = modeOf(DataHome::file());
    QString keptBefore;
    // The second argument receives the path of a snapshot that restore itself takes of the file as
    // it stood just before, here the blanked one.
    QVERIFY2(snapshots.restore(taken, &keptBefore), qPrintable(snapshots.error()));
    QCOMPARE(termOnePoints(DataHome::file()), QStringLiteral("3.50"));
    // What the restore replaced is kept too.
    QCOMPARE(termOnePoints(keptBefore), QString());
    // Put back inside the file: its place and mode stay.
    QCOMPARE(inodeOf(DataHome::file()), inode);
    QCOMPARE(modeOf(DataHome::file()), mode);

    // Two entries: the one taken by hand and the one restore made; list() puts the most recent
    // first, so keptBefore leads.
    const QList<Snapshots::Snapshot> all = snapshots.list();
    QCOMPARE(all.size(), 2);
    QCOMPARE(all.first().path, keptBefore);
    QCOMPARE(all.last().path, taken);
    // The taken time is UTC and must lie within a minute of now.
    QVERIFY(qAbs(all.last().taken.secsTo(QDateTime::currentDateTimeUtc())) < 60);
}

// Clear All as the main screen runs it (a snapshot, then clearRecords):
// the figures go, the names stay, and the snapshot holds both.
void tst_Snapshots::clearAllKeepsTheNamesAndItsSnapshotHasThemToo()
{
    DataHome home;
    makeStoreFileWithPoints(QStringLiteral("3.50"));
    {
        PlainConnection plain;
        // A Names table is added holding one student, a name for term 1 and a name for class 2 of
        // term 1.
        QCOMPARE(plain.exec(createNamesTable()), QString());
        QCOMPARE(plain.exec(QStringLiteral("INSERT INTO Names (student, termname1, term1class2) "
                                           "VALUES ('Ada', 'Fall 2026', 'Optics')")),
                 QString());
    }
    GradeStore store;
    QVERIFY(openDataFile(store).ok());
    const GradeNames names = store.loadNames().value;
    QCOMPARE(names.className(1, 2), QStringLiteral("Optics"));

    // Replacement takes its own snapshot, then runs the given step; a step returning true is
    // expected to give Outcome::Replaced.
    Replacement clearAll(DataHome::file(), Replacement::Step::ClearAll);
    QCOMPARE(clearAll.run([&] { return store.clearRecords().ok(); }), Replacement::Outcome::Replaced);
    // After clearRecords the first record has no figures, yet loadNames returns exactly what it
    // did before.
    QVERIFY(store.load(firstRecord(store)).value.figures.isEmpty());
    QCOMPARE(store.loadNames().value, names);
    // The store is closed before the kept copy is read through other connections.
    store.close();

    // kept() is the snapshot taken before the step ran, so it still has both the figures and all
    // three names.
    QCOMPARE(termOnePoints(clearAll.kept()), QStringLiteral("3.50"));
    QCOMPARE(storedName(QStringLiteral("student"), clearAll.kept()).toString(), QStringLiteral("Ada"));
    QCOMPARE(storedName(QStringLiteral("termname1"), clearAll.kept()).toString(), QStringLiteral("Fall 2026"));
    QCOMPARE(storedName(QStringLiteral("term1class2"), clearAll.kept()).toString(), QStringLiteral("Optics"));
}

void tst_Snapshots::snapshotsArePrivateWhateverTheUmask()
{
    DataHome home;
    makeStoreFileWithPoints(QStringLiteral("1"));
    // With a umask of 0 a new file gets every permission bit its creator asks for; the guard puts
    // the old mask back when the slot returns, even after a failed check.
    const mode_t previous = ::umask(0);
    const auto restoreUmask = qScopeGuard([previous] { ::umask(previous); });
    Snapshots snapshots(DataHome::file());
    QString taken;
    QVERIFY2(snapshots.take(Snapshots::Reason::ClearAll, &taken), qPrintable(snapshots.error()));
    // 0600 for the file and 0700 for the folder hold despite the open umask, so Snapshots must set
    // these modes itself.
    QCOMPARE(modeOf(taken), mode_t(0600));
    QCOMPARE(modeOf(snapshots.folder()), mode_t(0700));
    // Nothing half-made is left beside it.
    QCOMPARE(QDir(snapshots.folder()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

void tst_Snapshots::theNewestTwentyAreKept()
{
    DataHome home;
    makeStoreFileWithPoints(QStringLiteral("0"));
    Snapshots snapshots(DataHome::file());
    QStringList taken;
    // Before each take the loop writes i as term one points, so snapshot i holds i; prepend keeps
    // taken newest-first, the order list() is expected to use.
    for (int i = 0; i < Snapshots::Kept + 3; ++i) {
        PlainConnection plain;
        QCOMPARE(plain.exec(QStringLiteral("UPDATE GPA SET quartergpa1 = ?"), {QString::number(i)}), QString());
        QString path;
        QVERIFY2(snapshots.take(Snapshots::Reason::ClearAll, &path), qPrintable(snapshots.error()));
        taken.prepend(path);
    }
    const QList<Snapshots::Snapshot> all = snapshots.list();
    // Of Kept + 3 snapshots, numbered by i from 0 to Kept + 2, the three oldest (0, 1, 2) are
    // trimmed: the newest holds Kept + 2 and the oldest kept holds 3.
    QCOMPARE(all.size(), Snapshots::Kept);
    for (int i = 0; i < Snapshots::Kept; ++i)
        QCOMPARE(all.at(i).path, taken.at(i));
    QCOMPARE(termOnePoints(all.first().path), QString::number(Snapshots::Kept + 2));
    QCOMPARE(termOnePoints(all.last().path), QStringLiteral("3"));

    // Putting back the oldest kept works: it is not trimmed before it is read.
    QVERIFY2(snapshots.restore(all.last().path), qPrintable(snapshots.error()));
    QCOMPARE(termOnePoints(DataHome::file()), QStringLiteral("3"));
    // The count stays at Kept after that extra snapshot.
    QCOMPARE(snapshots.list().size(), Snapshots::Kept);
}

void tst_Snapshots::nothingToKeepWithoutADataFile()
{
    DataHome home;
    // No data file is made in this slot, so there is nothing to copy.
    Snapshots snapshots(DataHome::file());
    QVERIFY(!snapshots.take(Snapshots::Reason::ClearAll));
    // The error names the missing file with native separators, and list() finds nothing.
    QVERIFY(snapshots.error().contains(QDir::toNativeSeparators(DataHome::file())));
    QVERIFY(snapshots.list().isEmpty());
}

void tst_Snapshots::restoreRefusesWhatIsNoFile()
{
    DataHome home;
    makeStoreFileWithPoints(QStringLiteral("2.5"));
    const QByteArray before = DataHome::fileBytes();
    Snapshots snapshots(DataHome::file());
    // A folder and a missing path are both refused, and the data file's bytes are compared to show
    // nothing was written to it.
    QVERIFY(!snapshots.restore(home.path()));                                  // a folder
    QVERIFY(!snapshots.restore(home.path() + QStringLiteral("/missing.sqlite")));
    QVERIFY(!snapshots.error().isEmpty());
    QCOMPARE(DataHome::fileBytes(), before);
}

// The data file, or the Velmora folder that holds it, reached through a link
// into another folder (a synced one, say): the snapshot is made beside the
// path used and holds the figures of the file linked to.
void tst_Snapshots::aSnapshotIsMadeThroughALink_data()
{
    // false: only the data file is moved into synced and linked back; true: the whole data folder
    // is moved and linked back.
    QTest::addColumn<bool>("folderLinked");
    QTest::newRow("the data file a link") << false;
    QTest::newRow("the data folder a link") << true;
}

void tst_Snapshots::aSnapshotIsMadeThroughALink()
{
    QFETCH(bool, folderLinked);
    DataHome home;
    makeStoreFileWithPoints(QStringLiteral("3.75"));
    const QString synced = home.path() + QStringLiteral("/synced");
    QVERIFY(QDir().mkpath(synced));
    QString real;
    if (folderLinked) {
        // real is the data file's path inside the moved folder, reached without the link.
        real = synced + QStringLiteral("/Velmora/") + QFileInfo(DataHome::file()).fileName();
        QVERIFY(QDir().rename(DataHome::folder(), synced + QStringLiteral("/Velmora")));
        QVERIFY(QFile::link(synced + QStringLiteral("/Velmora"), DataHome::folder()));
    } else {
        // Only the file moves; real is its new place inside synced.
        real = synced + QStringLiteral("/Gpa.sqlite");
        QVERIFY(QDir().rename(DataHome::file(), real));
        QVERIFY(QFile::link(real, DataHome::file()));
    }
    Snapshots snapshots(DataHome::file());
    QString taken;
    QVERIFY2(snapshots.take(Snapshots::Reason::ClearAll, &taken), qPrintable(snapshots.error()));
    // The snapshot sits under the path as given, DataHome::folder() plus "/snapshots", even when
    // that folder is itself a link.
    QCOMPARE(QFileInfo(taken).absolutePath(), DataHome::folder() + QStringLiteral("/snapshots"));
    QCOMPARE(termOnePoints(taken), QStringLiteral("3.75"));
    // The snapshot is a copy of the figures, not a link to the linked file.
    QVERIFY(!QFileInfo(taken).isSymLink());

    // Putting it back writes into the file linked to; the link stays a link.
    {
        // The change goes straight to the linked-to file by its real path, so the restore below
        // must reach that same file.
        PlainConnection plain(real);
        QCOMPARE(plain.exec(QStringLiteral("UPDATE GPA SET quartergpa1 = ''")), QString());
    }
    QVERIFY2(snapshots.restore(taken), qPrintable(snapshots.error()));
    QCOMPARE(termOnePoints(real), QStringLiteral("3.75"));
    // After the restore, whichever of file or folder was a link is still a link.
    QVERIFY(QFileInfo(folderLinked ? DataHome::folder() : DataHome::file()).isSymLink());
}

void tst_Snapshots::noSnapshotWhereTheFolderCannotBeWritten()
{
    DataHome home;
    makeStoreFileWithPoints(QStringLiteral("2"));
    Snapshots snapshots(DataHome::file());
    // A file where the folder would be.
    QFile blocker(snapshots.folder());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString taken;
    QVERIFY(!snapshots.take(Snapshots::Reason::ClearAll, &taken));
    // On failure taken stays empty and the error names the folder; list() finds nothing because
    // the path is a file.
    QVERIFY(taken.isEmpty());
    QVERIFY(snapshots.error().contains(QDir::toNativeSeparators(snapshots.folder())));
    QVERIFY(snapshots.list().isEmpty());
}

// The clock says nothing of the order: a snapshot named for 2099 is older
// than one made after it.
void tst_Snapshots::theNewestIsTheOneMadeLast()
{
    DataHome home;
    makeStoreFileWithPoints(QStringLiteral("1"));
    Snapshots snapshots(DataHome::file());
    QString first;
    QVERIFY2(snapshots.take(Snapshots::Reason::ClearAll, &first), qPrintable(snapshots.error()));
    // This copy carries a name of the form with no number, dated far in the future.
    const QString future = snapshots.folder() + QStringLiteral("/Gpa-20991231T235959.999Z.sqlite");
    QVERIFY(QFile::copy(first, future));
    {
        PlainConnection plain;
        QCOMPARE(plain.exec(QStringLiteral("UPDATE GPA SET quartergpa1 = '2'")), QString());
    }
    QString second;
    QVERIFY2(snapshots.take(Snapshots::Reason::ClearAll, &second), qPrintable(snapshots.error()));
    const QList<Snapshots::Snapshot> all = snapshots.list();
    // The order follows the number, not the date in the name: second, then first, then the
    // un-numbered future name last.
    QCOMPARE(all.size(), 3);
    QCOMPARE(all.at(0).path, second);
    QCOMPARE(all.at(1).path, first);
    QCOMPARE(all.at(2).path, future);
    QVERIFY(all.at(0).number > all.at(1).number);
    // The newest holds "2", written just before second was taken.
    QCOMPARE(termOnePoints(all.first().path), QStringLiteral("2"));
}

void tst_Snapshots::leftOversOfAKilledCopyAreRemoved()
{
    DataHome home;
    makeStoreFileWithPoints(QStringLiteral("1"));
    Snapshots snapshots(DataHome::file());
    // One real snapshot makes the folder and must survive the cleanup.
    QVERIFY(snapshots.take(Snapshots::Reason::ClearAll));
    // The left-overs look like interrupted copies, a ".part" file and its ".part-journal", in both
    // the numbered and the un-numbered name forms.
    const QStringList leftOvers{QStringLiteral("Gpa-000005-20261213T064700.123Z.sqlite.part"),
                                QStringLiteral("Gpa-000005-20261213T064700.123Z.sqlite.part-journal"),
                                QStringLiteral("Gpa-20261213T064700.123Z.sqlite.part")};
    for (const QString &name : leftOvers) {
        QFile file(snapshots.folder() + QLatin1Char('/') + name);
        // Each file is created empty and closed when the QFile leaves scope.
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Another program's file in the folder is not Velmora's to remove.
    QFile other(snapshots.folder() + QStringLiteral("/notes.part"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();
    // removeLeftOvers deletes only names in snapshot form ending in a part suffix; notes.part and
    // the real snapshot stay.
    snapshots.removeLeftOvers();
    for (const QString &name : leftOvers)
        QVERIFY2(!QFileInfo::exists(snapshots.folder() + QLatin1Char('/') + name), qPrintable(name));
    QVERIFY(QFileInfo::exists(other.fileName()));
    QCOMPARE(snapshots.list().size(), 1);
}

void tst_Snapshots::restoreTakesOnlySnapshotNames_data()
{
    QTest::addColumn<QString>("name");
    // Each row copies a real snapshot under a name restore must refuse.
    QTest::newRow("a copy being made") << "Gpa-000009-20261213T064700.123Z.sqlite.part";
    QTest::newRow("its journal") << "Gpa-000009-20261213T064700.123Z.sqlite.part-journal";
    QTest::newRow("another name") << "figures.sqlite";
}

void tst_Snapshots::restoreTakesOnlySnapshotNames()
{
    QFETCH(QString, name);
    DataHome home;
    makeStoreFileWithPoints(QStringLiteral("8"));
    Snapshots snapshots(DataHome::file());
    QString taken;
    QVERIFY(snapshots.take(Snapshots::Reason::ClearAll, &taken));
    {
        PlainConnection plain;
        // The file is changed to 9 after the snapshot, so a wrongful restore would show in its
        // bytes.
        QCOMPARE(plain.exec(QStringLiteral("UPDATE GPA SET quartergpa1 = '9'")), QString());
    }
    const QString copy = snapshots.folder() + QLatin1Char('/') + name;
    QVERIFY(QFile::copy(taken, copy));
    const QByteArray before = DataHome::fileBytes();
    QVERIFY(!snapshots.restore(copy));
    QVERIFY2(snapshots.error().contains(QStringLiteral("is not a snapshot file")), qPrintable(snapshots.error()));
    QCOMPARE(DataHome::fileBytes(), before);
    // The refusal leaves the data file unchanged and adds no snapshot of its own, and the copied
    // name is not listed.
    QCOMPARE(snapshots.list().size(), 1);
}


void tst_Snapshots::theNameSaysWhyItWasTaken_data()
{
    QTest::addColumn<Snapshots::Reason>("reason");
    QTest::addColumn<QString>("ending");
    // The ending follows the Z of the time in the name: "-clear-all", "-import", "-restore", or
    // nothing for Unknown.
    QTest::newRow("Clear All") << Snapshots::Reason::ClearAll << "Z-clear-all.sqlite";
    QTest::newRow("an import") << Snapshots::Reason::Import << "Z-import.sqlite";
    QTest::newRow("a restore") << Snapshots::Reason::Restore << "Z-restore.sqlite";
    QTest::newRow("not said") << Snapshots::Reason::Unknown << "Z.sqlite";
}

void tst_Snapshots::theNameSaysWhyItWasTaken()
{
    QFETCH(Snapshots::Reason, reason);
    QFETCH(QString, ending);
    DataHome home;
    makeStoreFileWithPoints(QStringLiteral("2"));
    Snapshots snapshots(DataHome::file());
    QString taken;
    QVERIFY2(snapshots.take(reason, &taken), qPrintable(snapshots.error()));
    const QString name = QFileInfo(taken).fileName();
    // The first snapshot in an empty folder is numbered 000001.
    QVERIFY2(name.startsWith(QLatin1String("Gpa-000001-")) && name.endsWith(ending), qPrintable(name));
    QVERIFY(Snapshots::isSnapshotName(name));
    const QList<Snapshots::Snapshot> all = snapshots.list();
    QCOMPARE(all.size(), 1);
    QCOMPARE(all.first().path, taken);
    QCOMPARE(all.first().reason, reason);
    // number is the six-digit counter read back from the name.
    QCOMPARE(all.first().number, 1);

    // The next one is numbered after it, whatever its reason.
    QString next;
    // The counter goes on from the highest number whatever the reason, so this one is 000002.
    QVERIFY(snapshots.take(Snapshots::Reason::Import, &next));
    QVERIFY2(QFileInfo(next).fileName().startsWith(QLatin1String("Gpa-000002-")), qPrintable(next));
    QCOMPARE(snapshots.list().first().path, next);
    QCOMPARE(snapshots.list().first().reason, Snapshots::Reason::Import);

    // Put back by its name like any other.
    QVERIFY2(snapshots.restore(taken), qPrintable(snapshots.error()));
    QCOMPARE(termOnePoints(DataHome::file()), QStringLiteral("2"));
}

// The names of earlier versions stay in the list, in their order, with no
// reason; a name with a word that is no reason is not a snapshot.
void tst_Snapshots::olderNamesAreListedWithoutAReason()
{
    DataHome home;
    makeStoreFileWithPoints(QStringLiteral("1"));
    Snapshots snapshots(DataHome::file());
    QString made;
    QVERIFY(snapshots.take(Snapshots::Reason::ClearAll, &made));
    const QString folder = snapshots.folder() + QLatin1Char('/');
    // The forms of earlier versions: a time alone, a time with "-2" added, and a number with no
    // reason; all list as Unknown.
    const QStringList older{QStringLiteral("Gpa-20261101T080000.000Z.sqlite"),
                            QStringLiteral("Gpa-20261101T080000.000Z-2.sqlite"),
                            QStringLiteral("Gpa-000003-20261102T080000.000Z.sqlite")};
    // Refused: "clear" is not a whole reason word, "Import" has the wrong case, two reasons are
    // given, and a ".part" file is unfinished.
    const QStringList notSnapshots{QStringLiteral("Gpa-000004-20261102T080000.000Z-clear.sqlite"),
                                   QStringLiteral("Gpa-000004-20261102T080000.000Z-Import.sqlite"),
                                   QStringLiteral("Gpa-000004-20261102T080000.000Z-import-restore.sqlite"),
                                   QStringLiteral("Gpa-000004-20261102T080000.000Z-clear-all.sqlite.part")};
    // Each name is a copy of made, so only the names differ.
    for (const QString &name : older + notSnapshots)
        QVERIFY(QFile::copy(made, folder + name));
    for (const QString &name : notSnapshots)
        QVERIFY2(!Snapshots::isSnapshotName(name), qPrintable(name));

    // The one made now came after number 3.
    QString newest;
    // The highest listed number is 3, so the new one is 4; the refused names numbered 4 are not
    // counted.
    QVERIFY(snapshots.take(Snapshots::Reason::Restore, &newest));
    QVERIFY2(QFileInfo(newest).fileName().startsWith(QLatin1String("Gpa-000004-")), qPrintable(newest));

    const QList<Snapshots::Snapshot> all = snapshots.list();
    QStringList names;
    QList<Snapshots::Reason> reasons;
    for (const Snapshots::Snapshot &snapshot : all) {
        names << QFileInfo(snapshot.path).fileName();
        reasons << snapshot.reason;
    }
    // Numbered names come first by number, newest down, then the un-numbered ones, where the "-2"
    // copy counts as newer than its plain twin.
    QCOMPARE(names, (QStringList{QFileInfo(newest).fileName(), older.at(2), QFileInfo(made).fileName(),
                                 older.at(1), older.at(0)}));
    QCOMPARE(reasons, (QList<Snapshots::Reason>{Snapshots::Reason::Restore, Snapshots::Reason::Unknown,
                                                Snapshots::Reason::ClearAll, Snapshots::Reason::Unknown,
                                                Snapshots::Reason::Unknown}));
}

void tst_Snapshots::eachStepKeepsItsReason_data()
{
    QTest::addColumn<Replacement::Step>("step");
    QTest::addColumn<Snapshots::Reason>("reason");
    // Each Replacement step is expected to map to the Reason of the same name.
    QTest::newRow("Clear All") << Replacement::Step::ClearAll << Snapshots::Reason::ClearAll;
    QTest::newRow("an import") << Replacement::Step::Import << Snapshots::Reason::Import;
    QTest::newRow("a restore") << Replacement::Step::Restore << Snapshots::Reason::Restore;
}

void tst_Snapshots::eachStepKeepsItsReason()
{
    QFETCH(Replacement::Step, step);
    QFETCH(Snapshots::Reason, reason);
    DataHome home;
    makeStoreFileWithPoints(QStringLiteral("6"));
    Replacement replacement(DataHome::file(), step);
    // A step that does nothing and returns true still leaves one snapshot, the one kept() names.
    QCOMPARE(replacement.run([] { return true; }), Replacement::Outcome::Replaced);
    // A Snapshots object built just for the check finds that single snapshot with the step's
    // reason and the points "6".
    const QList<Snapshots::Snapshot> all = Snapshots(DataHome::file()).list();
    QCOMPARE(all.size(), 1);
    QCOMPARE(all.first().path, replacement.kept());
    QCOMPARE(all.first().reason, reason);
    QCOMPARE(termOnePoints(replacement.kept()), QStringLiteral("6"));
}

void tst_Snapshots::reasonTexts()
{
    // The words shown for each reason; Unknown reads "reason not recorded".
    QCOMPARE(Snapshots::reasonText(Snapshots::Reason::ClearAll), QStringLiteral("before Clear All"));
    QCOMPARE(Snapshots::reasonText(Snapshots::Reason::Import), QStringLiteral("before an import"));
    QCOMPARE(Snapshots::reasonText(Snapshots::Reason::Restore), QStringLiteral("before a restore"));
    QCOMPARE(Snapshots::reasonText(Snapshots::Reason::Unknown), QStringLiteral("reason not recorded"));
}

VELMORA_CORE_TEST_MAIN(tst_Snapshots)
#include "tst_snapshots.moc"
