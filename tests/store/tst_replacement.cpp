// SPDX-License-Identifier: GPL-3.0-or-later
// "Keep a snapshot, then clear or replace": the policies when no snapshot can
// be made, and a restore that puts back figures and nothing else.

#include "store/gradestore.h"
#include "store/replacement.h"
#include "store/snapshots.h"

#include "datahome.h"
#include "store/storefixture.h"

#include <QtTest>

using namespace velmora;
using namespace velmora::testing;

// Qt Test runs each private slot as one test, and each slot ending in _data supplies the rows that
// the slot of the same name without the suffix reads with QFETCH.
class tst_Replacement : public QObject
{
    Q_OBJECT

private slots:
    void withoutASnapshot_data();
    void withoutASnapshot();
    void nothingToKeepBeforeTheFileIsMade();
    void restorePutsBackFiguresOnly_data();
    void restorePutsBackFiguresOnly();
    void readingRefusesWithoutWriting_data();
    void readingRefusesWithoutWriting();
    void restorePutsBackTheNames_data();
    void restorePutsBackTheNames();
    void restoreOfNamesFailsWhole();
};

namespace {

// Reads the whole file, or gives an empty array when the file will not open, so a missing file
// compares equal to an empty one.
QByteArray bytesOf(const QString &path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// Gives each sqlite_master entry (table, index or trigger) as "type name sql", sorted by name, so
// two lists are equal only when the schemas are. Entries with no SQL text, such as SQLite's
// automatic indexes, get an empty text in place of NULL.
QStringList schemaOf(const QString &path)
{
    PlainConnection plain(path);
    QStringList rows;
    for (const QVariant &v : plain.column(QStringLiteral("SELECT type || ' ' || name || ' ' || ifnull(sql, '') "
                                                         "FROM sqlite_master ORDER BY name")))
        rows.append(v.toString());
    return rows;
}

// Gives the file at `path` table "Names" with `texts` in its one record.
void storeNames(const QString &path, const QList<QPair<QString, QString>> &texts)
{
    PlainConnection plain(path);
    // An empty QString from exec marks success. A failing QCOMPARE here returns from this helper
    // only, not from the calling test.
    QCOMPARE(plain.exec(createNamesTable()), QString());
    // Makes the one record with an empty student. Each UPDATE has no WHERE, so it reaches that
    // record. The field name goes into the SQL in double quotes, and the text is bound as a
    // parameter.
    QCOMPARE(plain.exec(QStringLiteral("INSERT INTO \"Names\" (student) VALUES ('')")), QString());
    for (const auto &[field, text] : texts)
        QCOMPARE(plain.exec(QStringLiteral("UPDATE \"Names\" SET \"%1\" = ?").arg(field), {text}), QString());
}

// A file that will not open read-only gives default GradeNames, the same as a file without names.
GradeNames namesOf(const QString &path)
{
    GradeStore store;
    if (!store.open(path, GradeStore::Access::ReadOnly))
        return {};
    return store.loadNames().value;
}

// Makes the snapshots folder impossible: a file stands where it would be.
void blockSnapshots()
{
    // Opening for writing creates an empty file at the folder's path. It stays there after blocker
    // closes, so no folder can be made in its place.
    QFile blocker(Snapshots(DataHome::file()).folder());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
}

} // namespace

void tst_Replacement::withoutASnapshot_data()
{
    // Each row gives the step, the callback's answer, whether the callback must be asked, and the
    // outcome run must return.
    QTest::addColumn<Replacement::Step>("step");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<Replacement::Outcome>("outcome");
    // Clear All asks, and the answer chooses between Replaced and Declined. Import and Restore
    // return NoSnapshot without asking.
    QTest::newRow("Clear All, yes") << Replacement::Step::ClearAll << true << true << Replacement::Outcome::Replaced;
    QTest::newRow("Clear All, no") << Replacement::Step::ClearAll << false << true << Replacement::Outcome::Declined;
    QTest::newRow("import refuses") << Replacement::Step::Import << true << false << Replacement::Outcome::NoSnapshot;
    QTest::newRow("restore refuses") << Replacement::Step::Restore << true << false
                                     << Replacement::Outcome::NoSnapshot;
}

void tst_Replacement::withoutASnapshot()
{
    QFETCH(Replacement::Step, step);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(Replacement::Outcome, outcome);
    DataHome home;
    makeStoreFileWithPoints(QStringLiteral("4"));
    // Blocked only after the data file exists, so the snapshot fails because of the folder and not
    // because there is nothing to keep.
    blockSnapshots();
    QString reasonAsked;
    bool changed = false;
    // The callback records the reason it was shown and returns the row's answer.
    Replacement replacement(DataHome::file(), step, [&](const QString &reason) {
        reasonAsked = reason;
        return answer;
    });
    // The step lambda sets changed and returns true. So changed is true only when run called the
    // step, which must happen exactly on Replaced.
    QCOMPARE(replacement.run([&] { return changed = true; }), outcome);
    QCOMPARE(changed, outcome == Replacement::Outcome::Replaced);
    // A non-empty reason is how the test sees that the callback was called.
    QCOMPARE(!reasonAsked.isEmpty(), asked);
    QVERIFY(replacement.kept().isEmpty());
    QVERIFY(!replacement.snapshotError().isEmpty());
    // When asked, the reason shown is the same text that snapshotError gives.
    if (asked)
        QCOMPARE(reasonAsked, replacement.snapshotError());
}

void tst_Replacement::nothingToKeepBeforeTheFileIsMade()
{
    DataHome home;
    bool asked = false;
    // Built while there is no data file yet. The callback records any call, so the test can show
    // that none was made.
    Replacement replacement(DataHome::file(), Replacement::Step::Import, [&](const QString &) {
        return asked = true;
    });
    makeStoreFileWithPoints(QStringLiteral("5"));   // the step itself makes the file
    // The file exists when run is called. Even so, the test expects no question and no snapshot,
    // because there was nothing to keep when this Replacement was built.
    QCOMPARE(replacement.run([] { return true; }), Replacement::Outcome::Replaced);
    QVERIFY(!asked);
    QVERIFY(replacement.kept().isEmpty());
    QVERIFY(Snapshots(DataHome::file()).list().isEmpty());

    // With the file there, a snapshot comes first.
    Replacement next(DataHome::file(), Replacement::Step::Import);
    // Built without a callback. The data file now exists, so a snapshot holding the points "5" is
    // taken before the step runs.
    QCOMPARE(next.run([] { return true; }), Replacement::Outcome::Replaced);
    // kept names that snapshot, which holds the points from before the step.
    QCOMPARE(termOnePoints(next.kept()), QStringLiteral("5"));
}

// A snapshot file that holds more than figures (a CHECK constraint, another
// table, a second row, an index): only the figures of its first record reach
// the data file, whose table, schema and size stay its own.
void tst_Replacement::restorePutsBackFiguresOnly_data()
{
    QTest::addColumn<QString>("tableExtra");   // inside CREATE TABLE "GPA" (...)
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("refused");      // why it is not put back; empty: it is
    // The CHECK lets '7' in, since its length is 1, but would refuse the six-character value
    // written after the restore.
    QTest::newRow("a CHECK constraint") << ", CHECK (length(quartergpa2) < 3)" << QStringList{} << QString();
    // This 10 MB table exists only in the snapshot. The data file staying under 1 MB afterwards
    // shows that it was not copied.
    QTest::newRow("an extra 10 MB table")
        << QString() << QStringList{"CREATE TABLE extra (data BLOB)",
                                    "INSERT INTO extra VALUES (zeroblob(10 * 1024 * 1024))"}
        << QString();
    // A second record with other figures. The restore must take '3.25' from the first record and
    // leave the data file with one.
    QTest::newRow("two rows") << QString()
                              << QStringList{"INSERT INTO GPA (quartergpa1, quartergpa2) VALUES ('9.99', '99')"}
                              << QString();
    QTest::newRow("an index") << QString() << QStringList{"CREATE INDEX byterm ON GPA (quartergpa1)"} << QString();
}

void tst_Replacement::restorePutsBackFiguresOnly()
{
    QFETCH(QString, tableExtra);
    QFETCH(QStringList, statements);
    QFETCH(QString, refused);
    DataHome home;
    makeStoreFileWithPoints(QStringLiteral("1"));
    const QStringList schemaBefore = schemaOf(DataHome::file());

    const QString odd = home.path() + QStringLiteral("/odd.sqlite");
    {
        QFile made(odd);
        // Creates the file as zero bytes before PlainConnection opens it.
        QVERIFY(made.open(QIODevice::WriteOnly));
    }
    {
        PlainConnection plain(odd);
        // The extra clause goes in before the last character, the closing parenthesis. For
        // example, ", CHECK (...)" ends up just inside the ")" of the table definition.
        QString create = createTableWithout({});
        create.insert(create.size() - 1, tableExtra);
        QCOMPARE(plain.exec(create), QString());
        QCOMPARE(plain.exec(QStringLiteral("INSERT INTO GPA (quartergpa1, quartergpa2, tenthquarterhours6) "
                                           "VALUES ('3.25', '7', '4')")),
                 QString());
        for (const QString &sql : std::as_const(statements))
            QCOMPARE(plain.exec(sql), QString());
    }
    // As a snapshot in the folder, and as a file named by its path.
    Snapshots snapshots(DataHome::file());
    // Taking one real snapshot gives the folder that the copy below is placed in, under a
    // snapshot-style name.
    QVERIFY(snapshots.take(Snapshots::Reason::ClearAll));
    const QString inFolder = snapshots.folder() + QStringLiteral("/Gpa-000001-20261213T064700.123Z.sqlite");
    QVERIFY(QFile::copy(odd, inFolder));
    // Read once, before any restore, to show at the end that reading left the file untouched.
    const QByteArray oddBytes = bytesOf(odd);

    // The same checks run twice: once from the copy inside the snapshots folder, and once from the
    // file outside it.
    for (const QString &source : {inFolder, odd}) {
        {
            PlainConnection plain;
            // Resets the live record to '1' with both other fields empty. The restored '3.25', '7'
            // and '4' can then only come from the source, and the snapshot kept first must hold
            // '1'.
            QCOMPARE(plain.exec(QStringLiteral("UPDATE GPA SET quartergpa1 = '1', quartergpa2 = '', "
                                               "tenthquarterhours6 = ''")),
                     QString());
        }
        QString kept;
        if (!refused.isEmpty()) {
            const qsizetype keptBefore = snapshots.list().size();
            QVERIFY(!snapshots.restore(source, &kept));
            QVERIFY2(snapshots.error().contains(refused), qPrintable(snapshots.error()));
            QCOMPARE(termOnePoints(DataHome::file()), QStringLiteral("1"));
            QCOMPARE(schemaOf(DataHome::file()), schemaBefore);
            QCOMPARE(snapshots.list().size(), keptBefore);
            continue;
        }
        QVERIFY2(snapshots.restore(source, &kept), qPrintable(snapshots.error()));
        PlainConnection live;
        QCOMPARE(live.field(QStringLiteral("quartergpa1")).toString(), QStringLiteral("3.25"));
        QCOMPARE(live.field(QStringLiteral("quartergpa2")).toString(), QStringLiteral("7"));
        QCOMPARE(live.field(QStringLiteral("tenthquarterhours6")).toString(), QStringLiteral("4"));
        // Still one record, even for the source that has two.
        QCOMPARE(live.column(QStringLiteral("SELECT count(*) FROM GPA")).value(0).toInt(), 1);
        QCOMPARE(schemaOf(DataHome::file()), schemaBefore);
        // The 1 MB bound: the 10 MB table of that row would push the file above it if it had come
        // along.
        QVERIFY(QFileInfo(DataHome::file()).size() < 1024 * 1024);
        // Later writes are not bound by the snapshot's constraint.
        QCOMPARE(live.exec(QStringLiteral("UPDATE GPA SET quartergpa2 = '123456'")), QString());
        // The restore first keeps a snapshot of what it replaces, here the reset record.
        QCOMPARE(termOnePoints(kept), QStringLiteral("1"));
    }
    // Reading the snapshot changed nothing in it.
    QCOMPARE(bytesOf(odd), oddBytes);
}

void tst_Replacement::readingRefusesWithoutWriting_data()
{
    QTest::addColumn<QStringList>("statements");   // none: a file of no bytes
    QTest::addColumn<QString>("reason");
    QTest::newRow("a file of no bytes") << QStringList{} << "holds no table \"GPA\"";
    // A GPA table with no record at all.
    QTest::newRow("a table without a record") << QStringList{createTableWithout({})} << "holds no record of figures";
    QTest::newRow("another table") << QStringList{"CREATE TABLE notes (t TEXT)"} << "holds no table \"GPA\"";
    // The hex literal cast to TEXT stores bytes that the reader must refuse as not UTF-8.
    QTest::newRow("a text that is not UTF-8")
        << QStringList{createTableWithout({}), "INSERT INTO GPA (quartergpa3) VALUES (CAST(x'41ff42' AS TEXT))"}
        << "is not UTF-8 text";
    // Other fields without a value (NULL) count as none, not as a total of none.
    QTest::newRow("figures past the bound beside fields without a value")
        << QStringList{createTableWithout({}), "INSERT INTO GPA (quartergpa1, quartergpa2) VALUES "
                                               "(zeroblob(40 * 1024 * 1024), zeroblob(30 * 1024 * 1024))"}
        << "the figures in ";
    // The names come with the figures, on the same terms.
    const QStringList figures{createTableWithout({}), "INSERT INTO GPA (quartergpa1) VALUES ('4')"};
    QTest::newRow("a name that is not UTF-8")
        << figures + QStringList{createNamesTable(), "INSERT INTO Names (term2class5) VALUES (CAST(x'41ff42' AS TEXT))"}
        << "the name of class 5 of term 2 in ";
    QTest::newRow("names past the bound")
        << figures + QStringList{createNamesTable(),
                                 "INSERT INTO Names (student, school) VALUES (zeroblob(40 * 1024 * 1024), "
                                 "zeroblob(30 * 1024 * 1024))"}
        << "the names in ";
    QTest::newRow("names with a trigger")
        << figures + QStringList{createNamesTable(), "INSERT INTO Names (student) VALUES ('Ada')",
                                 "CREATE TRIGGER keep AFTER UPDATE ON Names BEGIN SELECT 1; END"}
        << "table \"Names\" has a trigger \"keep\"";
    QTest::newRow("names kept as numbers")
        << figures + QStringList{createNamesTable([](const QString &column) {
                                     return column == QLatin1String("\"studentid\" TEXT") ? QStringLiteral("studentid REAL")
                                                                                           : column;
                                 }),
                                 "INSERT INTO Names (studentid) VALUES ('0042')"}
        << "\"studentid\" (REAL) is not declared TEXT";
}

void tst_Replacement::readingRefusesWithoutWriting()
{
    QFETCH(QStringList, statements);
    QFETCH(QString, reason);
    DataHome home;
    makeStoreFileWithPoints(QStringLiteral("6"));
    // Bytes of the data file before anything is tried, compared again after the refused restore.
    const QByteArray live = DataHome::fileBytes();
    const QString other = home.path() + QStringLiteral("/other.sqlite");
    {
        QFile made(other);
        QVERIFY(made.open(QIODevice::WriteOnly));
    }
    if (!statements.isEmpty()) {
        PlainConnection plain(other);
        for (const QString &sql : std::as_const(statements))
            QCOMPARE(plain.exec(sql), QString());
    }
    // Sets a known mode so the check after reading can show the permissions unchanged.
    QVERIFY(QFile::setPermissions(other, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QByteArray before = bytesOf(other);
    const QFile::Permissions mode = QFile::permissions(other);

    GradeFigures figures;
    GradeNames names;
    QString error;
    // Fails before giving figures, with the row's reason in error. The last pointer takes any
    // names read with the figures.
    QVERIFY(!Replacement::readFigures(other, &figures, &error, &names));
    QVERIFY2(error.contains(reason), qPrintable(error));
    QCOMPARE(bytesOf(other), before);
    QCOMPARE(QFile::permissions(other), mode);

    Snapshots snapshots(DataHome::file());
    // The same file through restore gives the same reason. The data file's bytes stay as they
    // were, and no snapshot is left in the folder.
    QVERIFY(!snapshots.restore(other));
    QVERIFY2(snapshots.error().contains(reason), qPrintable(snapshots.error()));
    QCOMPARE(DataHome::fileBytes(), live);
    QCOMPARE(bytesOf(other), before);
    QVERIFY(snapshots.list().isEmpty());
}

void tst_Replacement::restorePutsBackTheNames_data()
{
    QTest::addColumn<bool>("snapshotHasNames");
    QTest::addColumn<bool>("liveHasNames");
    // Rows cover each case of the snapshot and the live file having names or not.
    QTest::newRow("the snapshot's names over those typed since") << true << true;
    QTest::newRow("the snapshot's names into a file without any") << true << false;
    QTest::newRow("a snapshot of no names empties those typed since") << false << true;
    // Neither side has names, so after the restore there must still be no Names table.
    QTest::newRow("no names either side: no table is made") << false << false;
}

// A restore puts back the names the snapshot holds with its figures, and
// the snapshot it keeps first holds the names it replaces.
void tst_Replacement::restorePutsBackTheNames()
{
    QFETCH(bool, snapshotHasNames);
    QFETCH(bool, liveHasNames);
    DataHome home;
    makeStoreFileWithPoints(QStringLiteral("24"));
    if (snapshotHasNames)
        storeNames(DataHome::file(), {{QStringLiteral("student"), QStringLiteral("Ada")},
                                      {QStringLiteral("term1class1"), QStringLiteral("Calculus I")},
                                      {QStringLiteral("letterscale"), QStringLiteral("A=4.00\nF=0.00")}});
    // With no Names table this gives empty names, which the restore must then put back as empty.
    const GradeNames snapshotNames = namesOf(DataHome::file());
    Snapshots snapshots(DataHome::file());
    QString taken;
    // taken receives the path of the snapshot. Its names are checked to be the ones read just
    // before.
    QVERIFY(snapshots.take(Snapshots::Reason::ClearAll, &taken));
    QCOMPARE(namesOf(taken), snapshotNames);   // the copy carries them

    // Since then: other figures, other names (or none).
    QFile::remove(DataHome::file());
    makeStoreFileWithPoints(QStringLiteral("9"));
    if (liveHasNames)
        storeNames(DataHome::file(), {{QStringLiteral("student"), QStringLiteral("Eve")},
                                      {QStringLiteral("termname2"), QStringLiteral("Spring")}});
    const GradeNames liveNames = namesOf(DataHome::file());

    QString kept;
    QVERIFY2(snapshots.restore(taken, &kept), qPrintable(snapshots.error()));
    QCOMPARE(termOnePoints(DataHome::file()), QStringLiteral("24"));
    QCOMPARE(namesOf(DataHome::file()), snapshotNames);
    // A snapshot without names empties an existing table rather than dropping it. A table is made
    // only when the snapshot has names.
    QCOMPARE(hasNamesTable(), snapshotHasNames || liveHasNames);
    QCOMPARE(termOnePoints(kept), QStringLiteral("9"));
    // The snapshot kept first holds the live names and figures from before the restore.
    QCOMPARE(namesOf(kept), liveNames);
    // Guards the row itself: the live names are empty exactly when the row stored none.
    QVERIFY(liveNames.isEmpty() != liveHasNames);
}

// Names the data file's table cannot take stop the figures too: one
// transaction, the file as it was.
void tst_Replacement::restoreOfNamesFailsWhole()
{
    DataHome home;
    makeStoreFileWithPoints(QStringLiteral("24"));
    storeNames(DataHome::file(), {{QStringLiteral("student"), QStringLiteral("Ada")}});
    Snapshots snapshots(DataHome::file());
    QString taken;
    // The snapshot holds the points "24" and the name Ada.
    QVERIFY(snapshots.take(Snapshots::Reason::ClearAll, &taken));
    {
        PlainConnection plain;
        QCOMPARE(plain.setField(QStringLiteral("quartergpa1"), QStringLiteral("9")), QString());
        QCOMPARE(plain.exec(QStringLiteral("UPDATE Names SET student = 'Eve'")), QString());
        // A trigger on Names in the live file. The restore refuses to write names into such a
        // table, and the whole restore fails with it.
        QCOMPARE(plain.exec(QStringLiteral("CREATE TRIGGER keep BEFORE UPDATE ON Names BEGIN SELECT 1; END")),
                 QString());
    }
    // Taken after the live changes, so equality afterwards shows the restore wrote nothing at all,
    // the figures included.
    const QByteArray before = DataHome::fileBytes();
    QVERIFY(!snapshots.restore(taken));
    QVERIFY2(snapshots.error().contains(QLatin1String("table \"Names\" has a trigger \"keep\"")),
             qPrintable(snapshots.error()));
    QCOMPARE(DataHome::fileBytes(), before);
    // The live figure 9 remains, not the snapshot's 24.
    QCOMPARE(termOnePoints(DataHome::file()), QStringLiteral("9"));
}

VELMORA_CORE_TEST_MAIN(tst_Replacement)
#include "tst_replacement.moc"
