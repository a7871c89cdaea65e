// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/graderecord.h"
#include "store/gradestore.h"

#include "datahome.h"
#include "storefixture.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QtTest>

#include <pwd.h>
#include <unistd.h>

using namespace velmora;
using namespace velmora::testing;

namespace {

// The fault's file and cause, as every message of it names them.
QString cause(const StoreFault &fault)
{
    return fault.path + QStringLiteral(": ") + fault.reason();
}

// Binds the result once to a const reference, which keeps a temporary alive and evaluates the
// expression only once. The do-while(false) makes the macro a single statement even after an
// unbraced if. On failure it prints the fault's path and reason.
#define VERIFY_OPENED(result) \
    do { \
        const auto &opened_ = (result); \
        QVERIFY2(opened_, qPrintable(cause(opened_.fault))); \
    } while (false)

// Sets fields of the first record through the test's own connection.
void setTexts(const QString &assignments)
{
    PlainConnection plain;
    // The assignments are spliced in as raw SQL, so they can be expressions such as
    // hex(zeroblob(n)) or NULL. exec gives the empty text on success, which the comparison
    // requires.
    QCOMPARE(plain.exec(QStringLiteral("UPDATE GPA SET ") + assignments), QString());
}

// Takes the figures by value and returns the changed copy, so a test can keep what was read beside
// what was edited. setText's result is ignored, so an unknown field is simply not set.
GradeFigures withTexts(GradeFigures figures, const QList<QPair<QString, QString>> &texts)
{
    for (const auto &[field, text] : texts)
        figures.setText(field, text);
    return figures;
}

// Works like withTexts, for names.
GradeNames withNames(GradeNames names, const QList<QPair<QString, QString>> &texts)
{
    for (const auto &[field, text] : texts)
        names.setText(field, text);
    return names;
}

// A data file as Velmora makes it, with table "Names" holding `texts` in
// its one record.
void makeStoreFileWithNames(const QList<QPair<QString, QString>> &texts)
{
    makeStoreFile();
    PlainConnection plain;
    // The table starts empty and gets its one record from an insert of an empty student, so each
    // text can then be set with an UPDATE.
    QCOMPARE(plain.exec(createNamesTable()), QString());
    QCOMPARE(plain.exec(QStringLiteral("INSERT INTO \"Names\" (student) VALUES ('')")), QString());
    for (const auto &[field, text] : texts)
        QCOMPARE(plain.exec(QStringLiteral("UPDATE \"Names\" SET \"%1\" = ?").arg(field), {text}), QString());
}

} // namespace

// Runs the store against real files in a temporary data home. The tests cover opening and setting
// up; refusing files it must not touch; reading with a bound; saving only changed fields, each
// checked against what was read; read-only use; file and folder modes; and the names table.
class tst_GradeStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstStartCreatesFileWithOneEmptyRecord();
    void theFileGivenIsTheFileOpened();
    void faultsNameTheirOwnFile();
    void tableWithoutRecordGetsOne();
    void emptyFileIsSetUp();
    void reopeningChangesNothing();

    void notADatabaseIsLeftUntouched_data();
    void notADatabaseIsLeftUntouched();
    void missingTableIsReported_data();
    void missingTableIsReported();
    void missingFieldsAreNamed_data();
    void missingFieldsAreNamed();
    void folderThatCannotBeCreated();
    void fileThatCannotBeCreated();
    void lockedPastTheTimeout();
    void engineRefusalGivesItsOwnWords();

    void otherShapesThatKeepTextAreUsed_data();
    void otherShapesThatKeepTextAreUsed();
    void checkConstraintIsRefused_data();
    void checkConstraintIsRefused();
    void statementPastTheTimeLimitIsStopped();
    void fieldsPastTheBoundAreNotDecoded_data();
    void fieldsPastTheBoundAreNotDecoded();

    void loadGivesEveryFieldWhole();
    void loadReadsBesideAnotherWriter();
    void saveStoresTheChangedFieldsOnly_data();
    void saveStoresTheChangedFieldsOnly();
    void saveWritesUnreadFieldsWhateverTheFileHolds();
    void saveOfNothingChangedTouchesNothing();
    void insertAndDeleteRecords();
    void clearRecordsLeavesOneEmptyRecord();

    void readingNeverWrites_data();
    void readingNeverWrites();
    void readOnlyRefusesWhatHoldsNoFigures_data();
    void readOnlyRefusesWhatHoldsNoFigures();
    void readOnlyCannotWrite();

    void relativeDataHomeIsIgnored();
    void withoutHomeTheAccountsHomeFolderIsUsed();
    void readOnlyFolderIsNamedAsTheCause();
    void foldersArePrivateWhateverTheUmask_data();
    void foldersArePrivateWhateverTheUmask();
    void openFolderAndFileAreNarrowed();
    void onlyARegularFileIsUsed_data();
    void onlyARegularFileIsUsed();
    void linkToARegularFileIsUsed();

    void closeLetsGoOfTheFile();

    void namesOfAFileWithoutTheTableAreEmpty();
    void firstNameMakesTheTable();
    void namesTableWithoutRecordGetsOneOnWrite();
    void namesOfAnotherShapeAreRefused_data();
    void namesOfAnotherShapeAreRefused();
    void namesPastTheBoundAreNotDecoded_data();
    void namesPastTheBoundAreNotDecoded();
    void saveNamesStoresOnlyWhereTheFileHoldsWhatWasRead_data();
    void saveNamesStoresOnlyWhereTheFileHoldsWhatWasRead();
    void figuresAndNamesAreSavedTogetherOrNotAtAll();
    void clearRecordsLeavesNames();
    void readOnlyStoreReadsNames_data();
    void readOnlyStoreReadsNames();
};

void tst_GradeStore::init()
{
    // Any warning that mentions QSqlDatabase fails the running test, so no test passes while Qt's
    // SQL layer warns.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("QSqlDatabase")));
    // The value is in milliseconds: lock waits are cut to 0.2 seconds, the figure the Locked
    // message quotes, so a locked file fails quickly.
    GradeStore::setBusyTimeout(200);
}

void tst_GradeStore::cleanup()
{
    // Sets the busy timeout back to 3000 and the statement limit back to 5000 milliseconds, so a
    // test that lowered them does not pass its values on. Then it requires that nothing still
    // holds the data file open.
    GradeStore::setBusyTimeout(3000);
    GradeStore::setStatementTimeLimit(5000);
    QCOMPARE(openOnDataFile(), QStringList());
}

void tst_GradeStore::firstStartCreatesFileWithOneEmptyRecord()
{
    DataHome home;
    // The data home is fresh and the program's folder below it does not exist yet, so the open has
    // to create it.
    QVERIFY(!QFileInfo::exists(DataHome::folder()));
    QCOMPARE(DataHome::file(), home.path() + QStringLiteral("/Velmora/Gpa.sqlite"));

    GradeStore store;
    VERIFY_OPENED(openDataFile(store));
    store.close();

    // A new folder gets mode 0700 and a new file 0600, both for the user alone.
    QCOMPARE(fileMode(DataHome::file()), mode_t(0600));
    QCOMPARE(fileMode(DataHome::folder()), mode_t(0700));

    PlainConnection plain;
    QSqlQuery columns(plain.db());
    // table_info gives one row per column, with the name at index 1 and the declared type at index
    // 2. Every column must be declared TEXT, and the names must come in table order.
    QVERIFY(columns.exec(QStringLiteral("PRAGMA table_info(\"GPA\")")));
    QStringList names;
    while (columns.next()) {
        names.append(columns.value(1).toString());
        QCOMPARE(columns.value(2).toString(), QStringLiteral("TEXT"));
    }
    QCOMPARE(names, GradeRecord::fieldNames());

    QCOMPARE(plain.recordCount(), 1);
    for (const QString &field : GradeRecord::fieldNames()) {
        const QVariant value = plain.field(field);
        // Each field of the single record holds the empty text, not NULL.
        QVERIFY2(!value.isNull() && value.toString().isEmpty(), qPrintable(field));
    }
}

// The store opens the file it is given, wherever it stands and whatever the
// data folder of the environment: another file is not made or touched.
void tst_GradeStore::theFileGivenIsTheFileOpened()
{
    DataHome home;
    const QString other = home.path() + QStringLiteral("/elsewhere/kept.sqlite");
    QVERIFY(QDir().mkpath(QFileInfo(other).absolutePath()));

    GradeStore store;
    VERIFY_OPENED(store.open(other));
    QCOMPARE(store.path(), other);
    const GradeFigures read;
    // With nothing read, quartergpa5 is the only field that differs, so the save writes just that
    // field.
    const GradeFigures edited = withTexts(read, {{QStringLiteral("quartergpa5"), QStringLiteral("3.5")}});
    VERIFY_OPENED(store.save(firstRecord(store), read, edited));
    store.close();

    QCOMPARE(PlainConnection(other).field(QStringLiteral("quartergpa5")).toString(), QStringLiteral("3.5"));
    // Opening another file never creates the program's own data folder.
    QVERIFY(!QFileInfo::exists(DataHome::folder()));
    // Only Velmora's own data folder is made: another file's folder must stand.
    const QString nowhere = home.path() + QStringLiteral("/missing/kept.sqlite");
    const StoreFault fault = store.open(nowhere).fault;
    QCOMPARE(fault.code, GradeStore::Fault::CannotCreateFolder);
    QCOMPARE(fault.path, nowhere);
    QVERIFY(!QFileInfo::exists(QFileInfo(nowhere).absolutePath()));
}

// Each fault carries the file it concerns, and its reason names that file's
// folder, not the folder of any other store or of the environment.
void tst_GradeStore::faultsNameTheirOwnFile()
{
    DataHome home;
    // A plain file stands at this path, so no folder can be created below it.
    const QString blocker = home.path() + QStringLiteral("/blocker");
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    makeStoreFile();   // the environment's data file stands, and is not the one named

    const QString other = blocker + QStringLiteral("/data/Gpa.sqlite");
    GradeStore store;
    // Access::DataFolder asks for the folder to be made as for the program's own file. The fault
    // still names the file it was given, not the data file that makeStoreFile made.
    const StoreFault fault = store.open(other, GradeStore::Access::DataFolder).fault;
    QCOMPARE(fault.code, GradeStore::Fault::CannotCreateFolder);
    QCOMPARE(fault.action, GradeStore::Action::Open);
    QCOMPARE(fault.path, other);
    QVERIFY2(fault.reason().startsWith(QStringLiteral("its folder %1 could not be created (")
                                           .arg(QFileInfo(other).absolutePath())),
             qPrintable(fault.reason()));
    QVERIFY2(!fault.reason().contains(DataHome::folder()), qPrintable(fault.reason()));
}

void tst_GradeStore::tableWithoutRecordGetsOne()
{
    DataHome home;
    makeStoreFile();
    {
        PlainConnection plain;
        // After every record is deleted the table exists but holds none.
        QCOMPARE(plain.exec(QStringLiteral("DELETE FROM \"GPA\"")), QString());
        QCOMPARE(plain.recordCount(), 0);
    }

    GradeStore store;
    VERIFY_OPENED(openDataFile(store));
    // Opening with the default access added an empty record, so there is exactly one id.
    const StoreResult<QList<qint64>> ids = store.recordIds();
    VERIFY_OPENED(ids);
    QCOMPARE(ids.value.size(), 1);
    store.close();

    PlainConnection plain;
    QCOMPARE(plain.recordCount(), 1);
    // The added record is empty in every field.
    for (const QString &field : GradeRecord::fieldNames())
        QVERIFY2(plain.field(field).toString().isEmpty(), qPrintable(field));
}

// A file of no bytes holds nothing that could be lost: it is set up as on
// first start.
void tst_GradeStore::emptyFileIsSetUp()
{
    DataHome home;
    DataHome::writeFile({});

    GradeStore store;
    VERIFY_OPENED(openDataFile(store));
    store.close();
    PlainConnection plain;
    QCOMPARE(plain.recordCount(), 1);
}

void tst_GradeStore::reopeningChangesNothing()
{
    DataHome home;
    makeStoreFile();
    {
        PlainConnection plain;
        // The stored text gives the file contents of its own, so the byte comparison after opening
        // would catch any write, such as a new record or a changed field.
        QCOMPARE(plain.setField(QStringLiteral("quarterhours11"), QStringLiteral("045")), QString());
    }
    const QByteArray before = DataHome::fileBytes();

    GradeStore store;
    VERIFY_OPENED(openDataFile(store));
    store.close();
    // Opening a file that is already in shape writes nothing: its bytes are the same after close.
    QCOMPARE(DataHome::fileBytes(), before);
}

void tst_GradeStore::notADatabaseIsLeftUntouched_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // Each line is 32 bytes, so 200 copies make a 6,400-byte text file.
    QTest::newRow("a text file") << QByteArray("quartergpa1,quarterhours1\n3.5,4\n").repeated(200);
    QTest::newRow("zeros") << QByteArray(8192, '\0');
    QTest::newRow("one byte") << QByteArray("x");   // SQLite itself takes it for an empty database

    // A real figures' file whose first page past the header is overwritten.
    DataHome home;
    // The damaged copy is made under this function's own data home. Its bytes are copied into the
    // row before that home goes away at the end of the function.
    makeStoreFile();
    QByteArray damaged = DataHome::fileBytes();
    QVERIFY(damaged.size() > 4096);
    // replace(100, 200, ...) overwrites bytes 100 to 299 with 0xff, just past SQLite's 100-byte
    // file header.
    damaged.replace(100, 200, QByteArray(200, '\xff'));
    QTest::newRow("damaged database") << damaged;
}

void tst_GradeStore::notADatabaseIsLeftUntouched()
{
    QFETCH(QByteArray, bytes);
    DataHome home;
    DataHome::writeFile(bytes);

    GradeStore store;
    // openDataFile opens the data file with the default access, and its fault is compared field by
    // field.
    const StoreFault fault = openDataFile(store).fault;
    QCOMPARE(fault.code, GradeStore::Fault::NotADatabase);
    QCOMPARE(fault.action, GradeStore::Action::Open);
    QCOMPARE(fault.path, DataHome::file());
    QCOMPARE(fault.reason(), QStringLiteral("the file is damaged or is not a database at all, so Velmora "
                                            "leaves it as it is"));

    // The file keeps every byte, and the folder still holds only that file, so nothing, not even a
    // journal, was made beside it.
    QCOMPARE(DataHome::fileBytes(), bytes);
    QCOMPARE(DataHome::folderEntries(), QStringList{QStringLiteral("Gpa.sqlite")});
}

void tst_GradeStore::missingTableIsReported_data()
{
    QTest::addColumn<QStringList>("statements");

    // This database holds another program's table but none named GPA.
    QTest::newRow("another program's table")
        << QStringList{QStringLiteral("CREATE TABLE grades (term TEXT, gpa TEXT)"),
                       QStringLiteral("INSERT INTO grades VALUES ('1', '3.5')")};
    // Not brand new: it holds no table now, but it is a database someone made.
    QTest::newRow("a database with nothing in it")
        << QStringList{QStringLiteral("CREATE TABLE gone (a TEXT)"), QStringLiteral("DROP TABLE gone")};
}

void tst_GradeStore::missingTableIsReported()
{
    QFETCH(QStringList, statements);
    DataHome home;
    makeForeignDatabase(statements);
    const QByteArray before = DataHome::fileBytes();
    // The file is not empty, so the open reaches the table check instead of the empty-file case.
    QVERIFY(!before.isEmpty());

    GradeStore store;
    const StoreFault fault = openDataFile(store).fault;
    QCOMPARE(fault.code, GradeStore::Fault::TableMissing);
    QCOMPARE(cause(fault), DataHome::file() + QStringLiteral(": the file has no table \"GPA\""));
    QCOMPARE(DataHome::fileBytes(), before);
}

void tst_GradeStore::missingFieldsAreNamed_data()
{
    QTest::addColumn<QStringList>("missing");
    QTest::addColumn<QString>("reason");

    // A single missing field is named in the singular. Several are quoted in table order and
    // joined by commas, and past five the rest are only counted.
    QTest::newRow("one field")
        << QStringList{QStringLiteral("seventhquarterhours4")}
        << "table \"GPA\" has no field \"seventhquarterhours4\"";
    QTest::newRow("three fields")
        << QStringList{QStringLiteral("quartergpa11"), QStringLiteral("quarterhours11"),
                       QStringLiteral("tenthquartergpa6")}
        << "table \"GPA\" has no fields \"quartergpa11\", \"quarterhours11\", \"tenthquartergpa6\"";
    // Six grades and one hours field of the first term make seven missing fields, so five are
    // named and "and 2 more" counts the rest.
    QStringList firstTerm;
    for (int k = 1; k <= 6; ++k)
        firstTerm.append(GradeRecord::classGradeField(1, k));
    firstTerm.append(GradeRecord::classHoursField(1, 1));
    QTest::newRow("more than five fields")
        << firstTerm
        << "table \"GPA\" has no fields \"firstquartergpa1\", \"firstquartergpa2\", "
           "\"firstquartergpa3\", \"firstquartergpa4\", \"firstquartergpa5\" and 2 more";
}

void tst_GradeStore::missingFieldsAreNamed()
{
    QFETCH(QStringList, missing);
    QFETCH(QString, reason);
    DataHome home;
    // The table is made without the listed fields and given a record, so the file is not empty and
    // the missing fields are what the open reports.
    makeForeignDatabase({createTableWithout(missing),
                         QStringLiteral("INSERT INTO \"GPA\" (quartergpa1) VALUES ('4')")});
    const QByteArray before = DataHome::fileBytes();

    GradeStore store;
    const StoreFault fault = openDataFile(store).fault;
    QCOMPARE(fault.code, GradeStore::Fault::FieldMissing);
    QCOMPARE(cause(fault), DataHome::file() + QStringLiteral(": ") + reason);
    QCOMPARE(DataHome::fileBytes(), before);
}

void tst_GradeStore::folderThatCannotBeCreated()
{
    DataHome home;
    // XDG_DATA_HOME lies below a plain file, which no one can make a folder in.
    const QString blocker = home.path() + QStringLiteral("/blocker");
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // The old value is saved, and the guard puts it back however the test ends.
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(blocker + QStringLiteral("/data")));
    const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_HOME", previous); });

    GradeStore store;
    const StoreFault fault = openDataFile(store).fault;
    QCOMPARE(fault.code, GradeStore::Fault::CannotCreateFolder);
    QCOMPARE(fault.action, GradeStore::Action::Open);
    const QString expected = QStringLiteral("%1: its folder %2 could not be created (")
                                 .arg(DataHome::file(), DataHome::folder());
    QVERIFY2(cause(fault).startsWith(expected), qPrintable(cause(fault)));
    // The reason carries the system's error text in parentheses; for a path below a plain file
    // that text is "Not a directory".
    QVERIFY2(fault.reason().contains(QStringLiteral("Not a directory")), qPrintable(fault.reason()));
}

void tst_GradeStore::fileThatCannotBeCreated()
{
    DataHome home;
    QVERIFY(QDir().mkpath(DataHome::folder()));
    // Mode 0500 lets the owner list and enter the folder but not add an entry to it.
    OrdinaryUser::openWay({home.path()});
    OrdinaryUser::prepare(DataHome::folder(), 0500);   // the user may not add to it

    GradeStore store;
    StoreFault fault;
    {
        // The open runs as an ordinary user only inside this block. Root could create the file, so
        // the test is skipped when that switch cannot be made.
        OrdinaryUser user;
        if (!user.ok())
            QSKIP("Running as root without the right to act as another user: root can create any file.");
        fault = openDataFile(store).fault;
    }
    QCOMPARE(fault.code, GradeStore::Fault::CannotCreateFile);
    QVERIFY2(cause(fault).startsWith(QStringLiteral("%1: the file could not be created (").arg(DataHome::file())),
             qPrintable(cause(fault)));
    QVERIFY2(fault.reason().contains(QStringLiteral("Permission denied")), qPrintable(fault.reason()));
    // The refused open left no file behind.
    QVERIFY(!QFileInfo::exists(DataHome::file()));
    // Owner read, write and search access are given back to the folder.
    QFile::setPermissions(DataHome::folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void tst_GradeStore::lockedPastTheTimeout()
{
    DataHome home;
    makeStoreFile();
    PlainConnection other;
    // The other connection holds an exclusive lock. The store waits its 200 milliseconds and gives
    // up with Locked.
    QCOMPARE(other.exec(QStringLiteral("BEGIN EXCLUSIVE")), QString());

    GradeStore store;
    const StoreFault fault = openDataFile(store).fault;
    QCOMPARE(fault.code, GradeStore::Fault::Locked);
    QCOMPARE(cause(fault), DataHome::file() + QStringLiteral(": another program kept the file locked for more than 0.2 seconds"));

    QCOMPARE(other.exec(QStringLiteral("ROLLBACK")), QString());
    // Once the lock is released, the same store object opens the file.
    VERIFY_OPENED(openDataFile(store));
}

// A fault that has no words of the program's own is named in the engine's:
// here another program's extra field that must hold a value, which the
// empty record of "Clear All" does not give it.
void tst_GradeStore::engineRefusalGivesItsOwnWords()
{
    DataHome home;
    QString table = createTableWithout({});
    // The extra NOT NULL field is inserted before the statement's last character, its closing
    // parenthesis.
    table.insert(table.size() - 1, QStringLiteral(", note TEXT NOT NULL"));
    makeForeignDatabase({table, QStringLiteral("INSERT INTO \"GPA\" (quartergpa1, note) VALUES ('4', 'kept')")});
    GradeStore store;
    VERIFY_OPENED(openDataFile(store));
    const StoreResult<qint64> cleared = store.clearRecords();
    // clearRecords fails and returns its fault, whose action is Clear.
    QVERIFY(!cleared);
    QCOMPARE(cleared.fault.code, GradeStore::Fault::Other);
    QCOMPARE(cleared.fault.action, GradeStore::Action::Clear);
    QCOMPARE(cause(cleared.fault),
             DataHome::file() + QStringLiteral(": the database engine reported \"NOT NULL constraint failed: GPA.note\""));
    store.close();
    PlainConnection plain;
    // The failed clear leaves the old record as it was.
    QCOMPARE(plain.field(QStringLiteral("quartergpa1")).toString(), QStringLiteral("4"));
}

// What differs from the table Velmora makes but keeps every text as typed:
// the table's name in other letters, other text types, extra fields.
void tst_GradeStore::otherShapesThatKeepTextAreUsed_data()
{
    QTest::addColumn<QString>("table");

    // Builds the full column list, each field quoted and declared TEXT.
    QStringList columns;
    for (const QString &field : GradeRecord::fieldNames())
        columns.append(QStringLiteral("\"%1\" TEXT").arg(field));
    const QString allText = columns.join(QLatin1String(", "));
    QTest::newRow("table named gpa") << QStringLiteral("CREATE TABLE gpa (%1)").arg(allText);
    QTest::newRow("extra fields of any type")
        << QStringLiteral("CREATE TABLE \"Gpa\" (id INTEGER PRIMARY KEY, %1, note REAL, "
                          "added INTEGER NOT NULL DEFAULT 0)").arg(allText);
    QString otherTypes = allText;
    // VARCHAR(20), CLOB and character(8) all have TEXT affinity in SQLite, so texts stay texts.
    // The first column is also spelt in other letters, which SQLite matches without regard to
    // case.
    otherTypes.replace(QStringLiteral("\"quartergpa1\" TEXT"), QStringLiteral("\"QuarterGpa1\" VARCHAR(20)"))
        .replace(QStringLiteral("\"quarterhours1\" TEXT"), QStringLiteral("\"quarterhours1\" CLOB"))
        .replace(QStringLiteral("\"quartergpa2\" TEXT"), QStringLiteral("\"quartergpa2\" character(8)"));
    QTest::newRow("other text types") << QStringLiteral("CREATE TABLE \"GPA\" (%1)").arg(otherTypes);
    // A STRICT table accepts only its declared types, and TEXT takes the texts unchanged.
    QTest::newRow("a strict table") << QStringLiteral("CREATE TABLE \"GPA\" (%1) STRICT").arg(allText);
    // The word check appears as a field name, inside a default text and in an SQL comment, and
    // none of these is a CHECK constraint, so the open must not refuse the file.
    QTest::newRow("the word check in names and texts")
        << QStringLiteral("CREATE TABLE \"GPA\" (%1, \"check\" TEXT DEFAULT 'CHECK (x)', [checked] TEXT) "
                          "-- CHECK (1)").arg(allText);
}

void tst_GradeStore::otherShapesThatKeepTextAreUsed()
{
    QFETCH(QString, table);
    DataHome home;
    makeForeignDatabase({table});

    GradeStore store;
    VERIFY_OPENED(openDataFile(store));
    const StoreResult<QList<qint64>> ids = store.recordIds();
    QCOMPARE(ids.value.size(), 1);
    const GradeFigures read;
    // Under a numeric affinity 3.50, 007 and 1E3 would become 3.5, 7 and 1000.0. Loading them back
    // equal proves each field kept its text.
    const GradeFigures edited = withTexts(read, {{QStringLiteral("quartergpa1"), QStringLiteral("3.50")},
                                                 {QStringLiteral("quarterhours1"), QStringLiteral("007")},
                                                 {QStringLiteral("quartergpa2"), QStringLiteral("1E3")}});
    VERIFY_OPENED(store.save(ids.value.first(), read, edited));
    const StoreResult<GradeStore::Loaded> loaded = store.load(ids.value.first());
    VERIFY_OPENED(loaded);
    QCOMPARE(loaded.value.figures, edited);
}

// A CHECK constraint on table "GPA", on the table or on a field, could
// refuse any later figure: the file is refused at open, before a write.
void tst_GradeStore::checkConstraintIsRefused_data()
{
    QTest::addColumn<QString>("constraint");   // put before the closing parenthesis
    QTest::addColumn<QString>("named");        // how the reason names it

    // The quoted name doubles its inner quotes, as SQL escapes them. The reason shows the name in
    // double quotes with the inner quotes undoubled. Unnamed constraints add nothing to the
    // reason.
    QTest::newRow("a named table constraint")
        << ", CONSTRAINT \"figures are \"\"frozen\"\"\" CHECK (quartergpa1 <> '4')" << " \"figures are \"frozen\"\"";
    QTest::newRow("a table constraint") << ", check(length(quartergpa2) < 5)" << "";
    QTest::newRow("on an extra field") << ", note TEXT CHECK (note IS NULL)" << "";
    QTest::newRow("named on an extra field") << ", note TEXT CONSTRAINT kept check (note IS NULL)" << " \"kept\"";
}

void tst_GradeStore::checkConstraintIsRefused()
{
    QFETCH(QString, constraint);
    QFETCH(QString, named);
    DataHome home;
    QString table = createTableWithout({});
    // As above, the constraint is inserted just before the closing parenthesis.
    table.insert(table.size() - 1, constraint);
    makeForeignDatabase({table, QStringLiteral("INSERT INTO \"GPA\" (quartergpa1) VALUES ('3')")});
    const QByteArray before = DataHome::fileBytes();

    // Both writing accesses refuse the file at open with WrongShape and the same reason.
    for (const GradeStore::Access access : {GradeStore::Access::DataFolder, GradeStore::Access::ReadWrite}) {
        GradeStore store;
        const StoreFault fault = openDataFile(store, access).fault;
        QCOMPARE(fault.code, GradeStore::Fault::WrongShape);
        QCOMPARE(fault.reason(), QStringLiteral("table \"GPA\" has a CHECK constraint%1, which could refuse figures "
                                                "as they are stored, so Velmora leaves the file as it is").arg(named));
    }
    // Only writes meet the constraint: a file opened to be read gives its figures.
    GradeStore reader;
    VERIFY_OPENED(openDataFile(reader, GradeStore::Access::ReadOnly));
    const auto loaded = reader.load(firstRecord(reader));
    QVERIFY(loaded.ok());
    QCOMPARE(loaded.value.figures.text(QStringLiteral("quartergpa1")), QStringLiteral("3"));
    reader.close();
    // Neither the refused opens nor the read changed a byte.
    QCOMPARE(DataHome::fileBytes(), before);
}

// A trigger added while the file is open (past the check at open) that
// never ends: the write is stopped at the limit and reported, the file keeps
// what it held, and the same connection works again once the trigger is gone.
void tst_GradeStore::statementPastTheTimeLimitIsStopped()
{
    DataHome home;
    makeStoreFile();
    // Statements are now stopped after 200 milliseconds, quoted in the message as 0.2 seconds.
    GradeStore::setStatementTimeLimit(200);
    GradeStore store;
    VERIFY_OPENED(openDataFile(store));
    const qint64 id = firstRecord(store);
    PlainConnection other;
    // Another connection makes the trigger after the open, so the open's checks never saw it. Its
    // recursive query has no end, so any UPDATE of GPA runs until something stops it.
    QCOMPARE(other.exec(QStringLiteral("CREATE TRIGGER forever BEFORE UPDATE ON \"GPA\" BEGIN "
                                       "SELECT COUNT(*) FROM (WITH RECURSIVE c(x) AS "
                                       "(SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c); END")),
             QString());
    const QByteArray before = DataHome::fileBytes();

    const GradeFigures read;
    const GradeFigures edited = withTexts(read, {{QStringLiteral("quartergpa1"), QStringLiteral("4")}});
    const StoreFault fault = store.save(id, read, edited).fault;
    QCOMPARE(fault.code, GradeStore::Fault::TooSlow);
    QCOMPARE(fault.action, GradeStore::Action::Save);
    QCOMPARE(cause(fault), DataHome::file() + QStringLiteral(": the file took longer than 0.2 seconds to answer, "
                                                             "so Velmora stopped waiting for it"));
    // The stopped save leaves the file's bytes and the folder's entries as they were, with no
    // journal left beside the file.
    QCOMPARE(DataHome::fileBytes(), before);
    QCOMPARE(DataHome::folderEntries(), QStringList{QStringLiteral("Gpa.sqlite")});

    QCOMPARE(other.exec(QStringLiteral("DROP TRIGGER forever")), QString());
    // Once the trigger is dropped, the same open store saves, and the other connection reads the
    // new text.
    VERIFY_OPENED(store.save(id, read, edited));
    QCOMPARE(other.field(QStringLiteral("quartergpa1")).toString(), QStringLiteral("4"));
}

void tst_GradeStore::fieldsPastTheBoundAreNotDecoded_data()
{
    QTest::addColumn<QString>("sqlValue");   // an SQL expression stored in quartergpa2
    QTest::addColumn<qint64>("reported");    // its length as reported; -1: read as it is
    QTest::addColumn<qint64>("readLength");

    // The bound counts UTF-16 units, as a box does. hex(zeroblob(n)) yields 2n hex digits, so n =
    // bound / 2 = 500,000 gives exactly 1,000,000 units, which is read whole and not reported.
    const qint64 bound = 1'000'000;
    QTest::newRow("at the bound") << QStringLiteral("hex(zeroblob(%1))").arg(bound / 2) << qint64(-1) << bound;
    // Appending 'x' gives 1,000,001 units, one past the bound: the field reads as empty and is
    // reported with that length.
    QTest::newRow("one past the bound") << QStringLiteral("hex(zeroblob(%1)) || 'x'").arg(bound / 2) << bound + 1
                                        << qint64(0);
    // 25,000,000 zero bytes give 50,000,000 hex digits. In the next row, 499,999 zero bytes give
    // 999,998 digits, and each '0' becomes a character above U+FFFF that takes two UTF-16 units:
    // 1,999,996 units, which is 2 * (bound - 2).
    QTest::newRow("50 million characters") << QStringLiteral("hex(zeroblob(25000000))") << qint64(50'000'000)
                                           << qint64(0);
    // Within the bound in characters, past it in UTF-16 units, as a box counts
    // them: too long for a box, with the length a box would have.
    QTest::newRow("characters beyond the first 65,536")
        << QStringLiteral("replace(hex(zeroblob(%1)), '0', char(128512))").arg(bound / 2 - 1) << 2 * (bound - 2)
        << qint64(0);
    // A blob is reported by its byte count, here 1,000,001.
    QTest::newRow("a blob past the bound") << QStringLiteral("zeroblob(%1)").arg(bound + 1) << bound + 1
                                          << qint64(0);
    // NULL reads as the empty text and is not reported as left out.
    QTest::newRow("no value") << QStringLiteral("NULL") << qint64(-1) << qint64(0);
}

// Past the bound a field reads as the empty text and is named with its
// length; the other fields of the record read as usual.
void tst_GradeStore::fieldsPastTheBoundAreNotDecoded()
{
    QFETCH(QString, sqlValue);
    QFETCH(qint64, reported);
    QFETCH(qint64, readLength);
    DataHome home;
    makeStoreFile();
    setTexts(QStringLiteral("quartergpa1 = '3.5', quartergpa2 = %1").arg(sqlValue));
    GradeStore store;
    VERIFY_OPENED(openDataFile(store, GradeStore::Access::ReadOnly));
    // The load uses the bound of 1,000,000 units.
    const StoreResult<GradeStore::Loaded> loaded = store.load(firstRecord(store), 1'000'000);
    VERIFY_OPENED(loaded);
    const GradeFigures &figures = loaded.value.figures;
    // Term points 1 and 3 show that the other fields of the record read as usual.
    QCOMPARE(figures.termPoints(1), QStringLiteral("3.5"));
    QCOMPARE(figures.termPoints(2).size(), readLength);
    QCOMPARE(figures.termPoints(3), QString());
    // Rows with reported -1 expect an empty list; the others expect exactly one entry, quartergpa2
    // with its length.
    if (reported < 0)
        QCOMPARE(loaded.value.leftOut, QList<GradeStore::LeftOut>());
    else
        QCOMPARE(loaded.value.leftOut, (QList<GradeStore::LeftOut>{{QStringLiteral("quartergpa2"), reported}}));
}

// Without a bound every field, however long, comes as the file holds it; a
// field without a value reads as the empty text.
void tst_GradeStore::loadGivesEveryFieldWhole()
{
    DataHome home;
    makeStoreFile();
    const qint64 bound = 1'000'000;
    // Without a bound, 1,000,001 characters are read whole. char(65279) is U+FEFF and must stay in
    // front of the 2.
    setTexts(QStringLiteral("quartergpa1 = '3.5', quarterhours11 = NULL, "
                            "quartergpa2 = hex(zeroblob(%1)) || 'x', quartergpa4 = char(65279) || '2'")
                 .arg(bound / 2));
    GradeStore store;
    VERIFY_OPENED(openDataFile(store));
    const qint64 id = firstRecord(store);
    const StoreResult<GradeStore::Loaded> loaded = store.load(id);
    VERIFY_OPENED(loaded);
    const GradeFigures &figures = loaded.value.figures;
    QCOMPARE(figures.termPoints(1), QStringLiteral("3.5"));
    QCOMPARE(figures.termPoints(2).size(), bound + 1);
    QVERIFY(figures.termPoints(2).endsWith(QLatin1Char('x')));
    QCOMPARE(figures.termPoints(3), QString());
    QCOMPARE(figures.termPoints(4), QString(QChar(0xfeff)) + QLatin1Char('2'));   // the mark is kept
    QCOMPARE(figures.totalHours(), QString());
    QVERIFY(loaded.value.leftOut.isEmpty());

    // An id past the only record gives RecordMissing from a read, with or without a bound.
    const StoreResult<GradeStore::Loaded> missing = store.load(id + 1);
    QVERIFY(!missing);
    QCOMPARE(missing.fault.code, GradeStore::Fault::RecordMissing);
    QCOMPARE(missing.fault.action, GradeStore::Action::Read);
    QCOMPARE(store.load(id + 1, 10).fault.code, GradeStore::Fault::RecordMissing);
}

// Another copy of the program in the middle of a save holds the write lock:
// the figures still load, as last committed, without waiting for it.
void tst_GradeStore::loadReadsBesideAnotherWriter()
{
    DataHome home;
    makeStoreFile();
    setTexts(QStringLiteral("quartergpa4 = '12'"));
    GradeStore store;
    VERIFY_OPENED(openDataFile(store));
    const qint64 id = firstRecord(store);

    PlainConnection writer;
    // BEGIN IMMEDIATE takes the write lock, and the UPDATE stays uncommitted.
    QCOMPARE(writer.exec(QStringLiteral("BEGIN IMMEDIATE")), QString());
    QCOMPARE(writer.exec(QStringLiteral("UPDATE GPA SET quartergpa4 = '99'")), QString());
    // A bound of 100 is ample for these short texts.
    StoreResult<GradeStore::Loaded> loaded = store.load(id, 100);
    VERIFY_OPENED(loaded);
    QCOMPARE(loaded.value.figures.termPoints(4), QStringLiteral("12"));
    QCOMPARE(writer.exec(QStringLiteral("COMMIT")), QString());   // the load left no lock behind

    loaded = store.load(id);
    // After the commit, the load sees the new text.
    QCOMPARE(loaded.value.figures.termPoints(4), QStringLiteral("99"));
}

void tst_GradeStore::saveStoresTheChangedFieldsOnly_data()
{
    QTest::addColumn<QString>("elsewhere");   // stored in quartergpa1 by another program after the load
    QTest::addColumn<bool>("saved");

    // An empty text means nothing else writes quartergpa1. Storing the same text the save writes
    // is no clash, but storing another text is.
    QTest::newRow("nobody else wrote") << QString() << true;
    QTest::newRow("another program stored the same text") << QStringLiteral("10") << true;
    QTest::newRow("another program changed a saved field") << QStringLiteral("7") << false;
}

// Only the fields that differ from what was read go to the file, each
// checked against the text it was read with; a field changed elsewhere
// stops the whole save and comes back as a clash.
void tst_GradeStore::saveStoresTheChangedFieldsOnly()
{
    QFETCH(QString, elsewhere);
    QFETCH(bool, saved);
    DataHome home;
    makeStoreFile();
    setTexts(QStringLiteral("quartergpa1 = '1', quartergpa2 = '2', quartergpa3 = '3'"));
    GradeStore store;
    VERIFY_OPENED(openDataFile(store));
    const qint64 id = firstRecord(store);
    // The read holds 1, 2 and 3 as the points of terms 1 to 3.
    const GradeFigures read = store.load(id).value.figures;
    // Another program changes a field the save leaves alone, and maybe one it writes.
    setTexts(elsewhere.isEmpty() ? QStringLiteral("quartergpa3 = '30'")
                                 : QStringLiteral("quartergpa3 = '30', quartergpa1 = '%1'").arg(elsewhere));

    const GradeFigures edited = withTexts(read, {{QStringLiteral("quartergpa1"), QStringLiteral("10")},
                                                 {QStringLiteral("quartergpa2"), QStringLiteral("20")}});
    // The edit changes term points 1 and 2 only.
    const StoreResult<QList<GradeStore::Clash>> result = store.save(id, read, edited);

    const GradeFigures now = store.load(id).value.figures;
    QCOMPARE(now.termPoints(3), QStringLiteral("30"));   // not changed here: not written
    if (saved) {
        VERIFY_OPENED(result);
        QVERIFY(result.value.isEmpty());
        QCOMPARE(now.termPoints(1), QStringLiteral("10"));
        QCOMPARE(now.termPoints(2), QStringLiteral("20"));
    } else {
        QCOMPARE(result.fault.code, GradeStore::Fault::ChangedElsewhere);
        QCOMPARE(result.fault.action, GradeStore::Action::Save);
        QCOMPARE(result.fault.detail, QStringLiteral("the points of term 1"));
        // The clash names the field and the text the file now holds, while detail gives the field
        // in the user's words.
        QCOMPARE(result.value, (QList<GradeStore::Clash>{{QStringLiteral("quartergpa1"), elsewhere}}));
        QCOMPARE(now.termPoints(1), elsewhere);
        QCOMPARE(now.termPoints(2), QStringLiteral("2"));   // nothing of the save is kept
    }
}

// A field the caller never read (left out of a load) is written as given,
// whatever the file holds; the others are still checked.
void tst_GradeStore::saveWritesUnreadFieldsWhateverTheFileHolds()
{
    DataHome home;
    makeStoreFile();
    // hex(zeroblob(50)) is a 100-character text.
    setTexts(QStringLiteral("quartergpa1 = hex(zeroblob(50)), quartergpa2 = '2'"));
    GradeStore store;
    VERIFY_OPENED(openDataFile(store));
    const qint64 id = firstRecord(store);
    // With a bound of 10 that field is left out: it reads as empty and is reported with length
    // 100.
    const StoreResult<GradeStore::Loaded> loaded = store.load(id, 10);
    QCOMPARE(loaded.value.leftOut, (QList<GradeStore::LeftOut>{{QStringLiteral("quartergpa1"), 100}}));
    const GradeFigures &read = loaded.value.figures;

    // Emptied on purpose: the field is written though its text reads the same.
    const GradeFigures edited = withTexts(read, {{QStringLiteral("quarterhours1"), QStringLiteral("4")}});
    // The fourth argument lists fields written without the check. quartergpa1 gets the edit's
    // empty text although the file held 100 characters; quarterhours1 is written after its check,
    // and quartergpa2 is left alone.
    VERIFY_OPENED(store.save(id, read, edited, {QStringLiteral("quartergpa1")}));
    PlainConnection plain;
    QCOMPARE(plain.field(QStringLiteral("quartergpa1")).toString(), QString());
    QCOMPARE(plain.field(QStringLiteral("quartergpa2")).toString(), QStringLiteral("2"));
    QCOMPARE(plain.field(QStringLiteral("quarterhours1")).toString(), QStringLiteral("4"));
}

// Nothing changed: nothing is written, not even to a record that is gone.
void tst_GradeStore::saveOfNothingChangedTouchesNothing()
{
    DataHome home;
    makeStoreFile();
    GradeStore store;
    VERIFY_OPENED(openDataFile(store));
    const qint64 id = firstRecord(store);
    const GradeFigures read = store.load(id).value.figures;
    const QByteArray before = DataHome::fileBytes();
    // When read equals edited, no field differs, so the save succeeds without writing, even for an
    // id that does not exist.
    VERIFY_OPENED(store.save(id + 1, read, read));
    QCOMPARE(DataHome::fileBytes(), before);

    const GradeFigures edited = withTexts(read, {{QStringLiteral("quartergpa1"), QStringLiteral("1")}});
    // With one change, the missing record is reported and still nothing is written.
    QCOMPARE(store.save(id + 1, read, edited).fault.code, GradeStore::Fault::RecordMissing);
    QCOMPARE(DataHome::fileBytes(), before);
}

void tst_GradeStore::insertAndDeleteRecords()
{
    DataHome home;
    makeStoreFile();
    GradeStore store;
    VERIFY_OPENED(openDataFile(store));
    const qint64 first = firstRecord(store);
    const GradeFigures figures = withTexts(GradeFigures(), {{QStringLiteral("quartergpa1"), QStringLiteral("3.50")},
                                                           {QStringLiteral("tenthquarterhours6"), QStringLiteral(" ")}});
    // insert returns the new record's id.
    const StoreResult<qint64> inserted = store.insert(figures);
    VERIFY_OPENED(inserted);
    QVERIFY(inserted.value != first);
    // The ids list the old record, then the new one.
    QCOMPARE(store.recordIds().value, (QList<qint64>{first, inserted.value}));
    QCOMPARE(store.load(inserted.value).value.figures, figures);

    VERIFY_OPENED(store.deleteRecord(first));
    QCOMPARE(store.recordIds().value, QList<qint64>{inserted.value});
    PlainConnection plain;
    QCOMPARE(plain.field(QStringLiteral("tenthquarterhours6")).toString(), QStringLiteral(" "));
    // A field the inserted figures left unset is stored as the empty text.
    QVERIFY(!plain.field(QStringLiteral("quartergpa2")).isNull());   // an empty text, not no value
}

void tst_GradeStore::clearRecordsLeavesOneEmptyRecord()
{
    DataHome home;
    makeStoreFile();
    {
        PlainConnection plain;
        // A second record, so clearRecords has more than one record to remove.
        QCOMPARE(plain.exec(QStringLiteral("INSERT INTO GPA (quartergpa1) VALUES ('9')")), QString());
        QCOMPARE(plain.setField(QStringLiteral("quarterhours11"), QStringLiteral("160")), QString());
    }
    GradeStore store;
    VERIFY_OPENED(openDataFile(store));
    const StoreResult<qint64> cleared = store.clearRecords();
    VERIFY_OPENED(cleared);
    // clearRecords returns the id of the one empty record it leaves, which is then the only id.
    QCOMPARE(store.recordIds().value, QList<qint64>{cleared.value});
    QVERIFY(store.load(cleared.value).value.figures.isEmpty());
    store.close();
    // After close the file holds that single record.
    QCOMPARE(PlainConnection().recordCount(), 1);
}

void tst_GradeStore::readingNeverWrites_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("writeAheadLog");   // the file put in that mode by another program

    // The rows cover a file its group may write, a file read-only even to its owner, and a file
    // another connection put in write-ahead-log mode.
    QTest::newRow("a file of the user's, open to others") << 0664 << false;
    QTest::newRow("a file read-only to the user") << 0444 << false;
    QTest::newRow("a file in write-ahead-log mode") << 0664 << true;
}

// Opened read-only, the file keeps its bytes and its mode, its folder too,
// and nothing is made beside it.
void tst_GradeStore::readingNeverWrites()
{
    QFETCH(int, mode);
    QFETCH(bool, writeAheadLog);
    DataHome home;
    makeStoreFile();
    setTexts(QStringLiteral("quartergpa1 = '3.5'"));
    if (writeAheadLog) {
        PlainConnection plain;
        // WAL mode is set while the file is still writable. The check below makes sure no file
        // other than the database is left before the store opens it.
        QCOMPARE(plain.exec(QStringLiteral("PRAGMA journal_mode = WAL")), QString());
    }
    QCOMPARE(DataHome::folderEntries(), QStringList{QStringLiteral("Gpa.sqlite")});
    // The folder gets 0755 and the file the row's mode. A default open narrows them to 0700 and
    // 0600, as openFolderAndFileAreNarrowed shows, so unchanged modes prove the read-only open did
    // not.
    QCOMPARE(::chmod(QFile::encodeName(DataHome::folder()).constData(), 0755), 0);
    QCOMPARE(::chmod(QFile::encodeName(DataHome::file()).constData(), mode_t(mode)), 0);
    const QByteArray before = DataHome::fileBytes();

    GradeStore store;
    VERIFY_OPENED(openDataFile(store, GradeStore::Access::ReadOnly));
    const StoreResult<GradeStore::Loaded> loaded = store.load(firstRecord(store));
    QCOMPARE(loaded.value.figures.termPoints(1), QStringLiteral("3.5"));
    store.close();
    QCOMPARE(DataHome::fileBytes(), before);
    // The file keeps the row's mode and the folder keeps 0755.
    QCOMPARE(fileMode(DataHome::file()), mode_t(mode));
    QCOMPARE(fileMode(DataHome::folder()), mode_t(0755));
    QCOMPARE(DataHome::folderEntries(), QStringList{QStringLiteral("Gpa.sqlite")});
}

void tst_GradeStore::readOnlyRefusesWhatHoldsNoFigures_data()
{
    QTest::addColumn<QStringList>("statements");   // none: a file of no bytes
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("reason");

    // Three ways to hold no figures: a file of no bytes, a database without table GPA, and table
    // GPA without a record. Each has its own code and reason.
    QTest::newRow("a file of no bytes") << QStringList() << int(StoreFault::Code::EmptyFile)
                                        << "the file is empty: it holds no figures";
    QTest::newRow("a database without table GPA")
        << QStringList{QStringLiteral("CREATE TABLE other (a TEXT)")} << int(StoreFault::Code::TableMissing)
        << "the file has no table \"GPA\"";
    QTest::newRow("table GPA without a record") << QStringList{createTableWithout({})}
                                                << int(StoreFault::Code::NoRecord)
                                                << "table \"GPA\" holds no record of figures";
}

// Read-only, nothing is made into a record: a file that holds no figures
// is refused by name and stays as it was, its mode too.
void tst_GradeStore::readOnlyRefusesWhatHoldsNoFigures()
{
    QFETCH(QStringList, statements);
    QFETCH(int, code);
    QFETCH(QString, reason);
    DataHome home;
    // A zero-byte file, which a default open would set up as on first start.
    if (statements.isEmpty())
        DataHome::writeFile({});
    else
        makeForeignDatabase(statements);
    // Mode 0644, so any narrowing to 0600 would show.
    QCOMPARE(::chmod(QFile::encodeName(DataHome::file()).constData(), 0644), 0);
    const QByteArray before = DataHome::fileBytes();

    GradeStore store;
    const StoreFault fault = openDataFile(store, GradeStore::Access::ReadOnly).fault;
    QCOMPARE(int(fault.code), code);
    QCOMPARE(cause(fault), DataHome::file() + QStringLiteral(": ") + reason);
    // After the fault the store is not open.
    QVERIFY(!store.isOpen());
    QCOMPARE(DataHome::fileBytes(), before);
    QCOMPARE(fileMode(DataHome::file()), mode_t(0644));
    QCOMPARE(DataHome::folderEntries(), QStringList{QStringLiteral("Gpa.sqlite")});

    // A missing file is not made either.
    const QString missing = home.path() + QStringLiteral("/missing.sqlite");
    // Read-only, a file that does not exist gives FileMissing and is not created.
    QCOMPARE(store.open(missing, GradeStore::Access::ReadOnly).fault.code, GradeStore::Fault::FileMissing);
    QVERIFY(!QFileInfo::exists(missing));
}

// A store opened read-only refuses every write, and the file keeps its bytes.
void tst_GradeStore::readOnlyCannotWrite()
{
    DataHome home;
    makeStoreFile();
    const QByteArray before = DataHome::fileBytes();
    GradeStore store;
    VERIFY_OPENED(openDataFile(store, GradeStore::Access::ReadOnly));
    const qint64 id = firstRecord(store);
    const GradeFigures edited = withTexts(GradeFigures(), {{QStringLiteral("quartergpa1"), QStringLiteral("4")}});
    // Both the save and clearRecords are refused with ReadOnly, and the bytes after close show
    // that neither wrote.
    QCOMPARE(store.save(id, GradeFigures(), edited).fault.code, GradeStore::Fault::ReadOnly);
    QCOMPARE(store.clearRecords().fault.code, GradeStore::Fault::ReadOnly);
    store.close();
    QCOMPARE(DataHome::fileBytes(), before);
}

// The XDG rules: a relative XDG_DATA_HOME is invalid and ignored, so the
// file goes below the home folder, not below the folder the program was
// started from.
void tst_GradeStore::relativeDataHomeIsIgnored()
{
    QTemporaryDir home;
    QTemporaryDir startedFrom;
    const QByteArray previousHome = qgetenv("HOME");
    const QByteArray previousData = qgetenv("XDG_DATA_HOME");
    const QString previousFolder = QDir::currentPath();
    // HOME is one fresh folder, XDG_DATA_HOME is relative, and the current folder is another fresh
    // one; the guard puts all three back.
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_DATA_HOME", "relative/data");
    QDir::setCurrent(startedFrom.path());
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", previousHome);
        qputenv("XDG_DATA_HOME", previousData);
        QDir::setCurrent(previousFolder);
    });

    // The relative value is ignored, and the path falls back to HOME/.local/share.
    QCOMPARE(DataFile::standardPath(), home.path() + QStringLiteral("/.local/share/Velmora/Gpa.sqlite"));
    GradeStore store;
    VERIFY_OPENED(openDataFile(store));
    store.close();
    QVERIFY(QFileInfo(DataFile::standardPath()).isFile());
    // Nothing was made relative to the current folder.
    QVERIFY(QDir(startedFrom.path()).isEmpty());
}

// Without HOME, Qt's home folder is the root folder; the account entry
// knows the user's.
void tst_GradeStore::withoutHomeTheAccountsHomeFolderIsUsed()
{
    const QByteArray previousHome = qgetenv("HOME");
    const QByteArray previousData = qgetenv("XDG_DATA_HOME");
    qunsetenv("HOME");
    qunsetenv("XDG_DATA_HOME");
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", previousHome);
        qputenv("XDG_DATA_HOME", previousData);
    });
    // The account entry of the effective user. The test is skipped when that entry has no absolute
    // home folder.
    const struct passwd *account = ::getpwuid(::geteuid());
    if (!account || !account->pw_dir || account->pw_dir[0] != '/')
        QSKIP("This user has no home folder in the account database.");
    const QString accountHome = QDir::cleanPath(QFile::decodeName(account->pw_dir));
    // The account's home must differ from the root folder, or the check could not tell it from
    // Qt's fallback.
    QVERIFY(accountHome != QDir::rootPath());

    QCOMPARE(DataFile::standardPath(), accountHome + QStringLiteral("/.local/share/Velmora/Gpa.sqlite"));
    // An empty HOME is treated the same as no HOME.
    qputenv("HOME", "");
    QCOMPARE(DataFile::standardPath(), accountHome + QStringLiteral("/.local/share/Velmora/Gpa.sqlite"));
}

// SQLite writes a journal beside the file: with the folder read-only, a
// writable file still cannot be saved to, and the message names the folder.
// Root writes anywhere, so root acts as the ordinary user "nobody".
void tst_GradeStore::readOnlyFolderIsNamedAsTheCause()
{
    DataHome home;
    makeStoreFile();
    OrdinaryUser::openWay({home.path()});
    // The file stays writable at 0600, but the folder at 0500 takes no new entry, so no journal
    // can be made beside the file.
    OrdinaryUser::prepare(DataHome::file(), 0600);
    OrdinaryUser::prepare(DataHome::folder(), 0500);
    const auto restore = qScopeGuard([] {
        QFile::setPermissions(DataHome::folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    const QByteArray before = DataHome::fileBytes();

    GradeStore store;
    StoreFault fault;
    {
        OrdinaryUser user;
        if (!user.ok())
            QSKIP("Running as root without the right to act as another user: root writes in any folder.");
        // The open succeeds; only the save, which needs the journal, fails.
        VERIFY_OPENED(openDataFile(store));
        const GradeFigures edited = withTexts(GradeFigures(), {{QStringLiteral("quartergpa1"), QStringLiteral("3.5")}});
        fault = store.save(firstRecord(store), GradeFigures(), edited).fault;
        store.close();
    }
    // The fault is FolderReadOnly with action Save, and its message names the folder.
    QCOMPARE(fault.code, GradeStore::Fault::FolderReadOnly);
    QCOMPARE(fault.action, GradeStore::Action::Save);
    QCOMPARE(cause(fault),
             QStringLiteral("%1: its folder %2 is read-only, and Velmora saves by writing a journal beside "
                            "the file").arg(DataHome::file(), DataHome::folder()));
    QCOMPARE(DataHome::fileBytes(), before);
}

void tst_GradeStore::foldersArePrivateWhateverTheUmask_data()
{
    QTest::addColumn<int>("mask");

    QTest::newRow("umask 000") << 0;
    QTest::newRow("umask 022") << 022;
    // A umask of 0277 would leave a new folder at 0500 and a new file at 0400, with no write
    // access for the owner.
    QTest::newRow("umask 277, which takes the owner's own write access") << 0277;
}

// Every folder made on the way to the file, and the file, are the user's
// alone.
void tst_GradeStore::foldersArePrivateWhateverTheUmask()
{
    QFETCH(int, mask);
    DataHome home;
    const QString top = home.path() + QStringLiteral("/made");
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    // XDG_DATA_HOME lies three new levels below the temporary home (made, by, velmora), with the
    // program's folder below them.
    qputenv("XDG_DATA_HOME", QFile::encodeName(top + QStringLiteral("/by/velmora")));
    // umask returns the old mask, which the guard restores.
    const mode_t previousMask = ::umask(mode_t(mask));
    const auto restore = qScopeGuard([&] {
        ::umask(previousMask);
        qputenv("XDG_DATA_HOME", previous);
    });

    GradeStore store;
    VERIFY_OPENED(openDataFile(store));
    store.close();
    // Each of the four folders made on the way must be 0700 and the file 0600, whatever the mask.
    for (const QString &folder : {top, top + QStringLiteral("/by"), top + QStringLiteral("/by/velmora"),
                                  DataHome::folder()})
        QCOMPARE(fileMode(folder), mode_t(0700));
    QCOMPARE(fileMode(DataHome::file()), mode_t(0600));
}

void tst_GradeStore::openFolderAndFileAreNarrowed()
{
    DataHome home;
    makeStoreFile();
    // 02775 gives the folder group write access and the set-group-ID bit; 0664 lets the group
    // write the file.
    QCOMPARE(::chmod(QFile::encodeName(DataHome::folder()).constData(), 02775), 0);
    QCOMPARE(::chmod(QFile::encodeName(DataHome::file()).constData(), 0664), 0);
    const QByteArray before = DataHome::fileBytes();

    GradeStore store;
    VERIFY_OPENED(openDataFile(store));
    store.close();
    // A default open narrows the existing folder to 0700 and the file to 0600, and leaves the
    // bytes alone.
    QCOMPARE(fileMode(DataHome::folder()), mode_t(0700));
    QCOMPARE(fileMode(DataHome::file()), mode_t(0600));
    QCOMPARE(DataHome::fileBytes(), before);
}

void tst_GradeStore::onlyARegularFileIsUsed_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");

    // The four kinds are a folder, a named pipe, a link to /dev/null and a link whose target does
    // not exist.
    QTest::newRow("a folder") << "folder" << "this is a folder";
    QTest::newRow("a named pipe") << "fifo" << "this is a named pipe";
    QTest::newRow("a link to a device") << "device" << "this is a device";
    QTest::newRow("a link to nothing") << "dangling" << "this is a link to a file that does not exist";
}

// Whatever else stands at the file's path is refused before SQLite opens
// it: it is left as it is, nothing is made beside it, and a named pipe,
// which a read would wait on for ever, is not read.
void tst_GradeStore::onlyARegularFileIsUsed()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    DataHome home;
    QVERIFY(QDir().mkpath(DataHome::folder()));
    const QByteArray path = QFile::encodeName(DataHome::file());
    if (kind == QLatin1String("folder"))
        QCOMPARE(::mkdir(path.constData(), 0700), 0);
    else if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(path.constData(), 0600), 0);
    else if (kind == QLatin1String("device"))
        QCOMPARE(::symlink("/dev/null", path.constData()), 0);
    else
        QCOMPARE(::symlink(QFile::encodeName(home.path() + QStringLiteral("/gone")).constData(), path.constData()), 0);
    const QStringList entries = DataHome::folderEntries();

    // The data-folder open and the read-only open both refuse with NotAFile and the same message.
    for (const GradeStore::Access access : {GradeStore::Access::DataFolder, GradeStore::Access::ReadOnly}) {
        GradeStore store;
        const StoreFault fault = openDataFile(store, access).fault;
        QCOMPARE(fault.code, GradeStore::Fault::NotAFile);
        QCOMPARE(cause(fault), QStringLiteral("%1: Velmora keeps your figures in a regular file, and %2, so "
                                              "Velmora leaves it as it is").arg(DataHome::file(), reason));
    }
    QCOMPARE(DataHome::folderEntries(), entries);
    // No journal was made next to the device, and the missing link target was not created.
    QVERIFY(!QFileInfo::exists(QStringLiteral("/dev/null-journal")));
    QVERIFY(!QFileInfo::exists(home.path() + QStringLiteral("/gone")));
}

void tst_GradeStore::linkToARegularFileIsUsed()
{
    DataHome home;
    makeStoreFile();
    const QString elsewhere = home.path() + QStringLiteral("/kept elsewhere.sqlite");
    // The file is moved away, given mode 0644, and a symbolic link to it takes its place.
    QVERIFY(QFile::rename(DataHome::file(), elsewhere));
    QCOMPARE(::chmod(QFile::encodeName(elsewhere).constData(), 0644), 0);
    QVERIFY(QFile::link(elsewhere, DataHome::file()));

    GradeStore store;
    VERIFY_OPENED(openDataFile(store));
    const GradeFigures edited = withTexts(GradeFigures(), {{QStringLiteral("quartergpa1"), QStringLiteral("3.5")}});
    VERIFY_OPENED(store.save(firstRecord(store), GradeFigures(), edited));
    store.close();
    // The save reached the file behind the link.
    QCOMPARE(PlainConnection(elsewhere).field(QStringLiteral("quartergpa1")).toString(), QStringLiteral("3.5"));
    // Modes are never changed through a link.
    QCOMPARE(fileMode(elsewhere), mode_t(0644));
    // The path is still a link and was not replaced by a file.
    QVERIFY(QFileInfo(DataHome::file()).isSymLink());
}

// Each store holds its own connection, and close() lets go of the file.
void tst_GradeStore::closeLetsGoOfTheFile()
{
    DataHome home;
    GradeStore first;
    GradeStore second;
    VERIFY_OPENED(openDataFile(first));
    VERIFY_OPENED(openDataFile(second));
    QVERIFY(first.isOpen() && second.isOpen());
    // openOnDataFile lists two holders of the file, one per store.
    QCOMPARE(openOnDataFile().size(), 2);

    VERIFY_OPENED(first.recordIds());   // leaves no statement behind that would hold the file
    first.close();
    QVERIFY(!first.isOpen());
    // A closed store has no valid file identity.
    QVERIFY(!first.fileIdentity().valid);
    QCOMPARE(openOnDataFile().size(), 1);
    second.close();
    QVERIFY(openOnDataFile().isEmpty());
}

// Names are the usual case absent: a file without table "Names" reads as
// holding none, and neither reading nor a save of nothing but empty names
// changes a byte of it.
void tst_GradeStore::namesOfAFileWithoutTheTableAreEmpty()
{
    DataHome home;
    makeStoreFileWithPoints(QStringLiteral("24"));
    const QByteArray before = DataHome::fileBytes();
    GradeStore store;
    VERIFY_OPENED(openDataFile(store));
    // The list starts with a stale entry, which loadNames must clear.
    QList<GradeStore::LeftOut> leftOut{{QStringLiteral("stale"), 1}};
    const StoreResult<GradeNames> loaded = store.loadNames(1000, &leftOut);
    VERIFY_OPENED(loaded);
    QVERIFY(loaded.value.isEmpty());
    QVERIFY(leftOut.isEmpty());

    // Saving empty names over empty names writes nothing.
    VERIFY_OPENED(store.saveNames(GradeNames(), GradeNames()));
    // Names read elsewhere and emptied here: the file holds them empty already.
    const GradeNames read = withNames({}, {{QStringLiteral("student"), QStringLiteral("Ada")},
                                           {QStringLiteral("term2class3"), QStringLiteral("Optics")}});
    // Without a table the file holds no names, which is already what the edit asks for, so there
    // is no clash and no write.
    const StoreResult<QList<GradeStore::Clash>> saved = store.saveNames(read, GradeNames());
    VERIFY_OPENED(saved);
    QVERIFY(saved.value.isEmpty());
    store.close();
    QCOMPARE(DataHome::fileBytes(), before);
    // No Names table was made.
    QVERIFY(!hasNamesTable());
    QCOMPARE(DataHome::folderEntries(), QStringList{QStringLiteral("Gpa.sqlite")});
}

// The first name stored makes the table, all TEXT, with one record; the
// figures stay as they were.
void tst_GradeStore::firstNameMakesTheTable()
{
    DataHome home;
    makeStoreFileWithPoints(QStringLiteral("24"));
    GradeStore store;
    VERIFY_OPENED(openDataFile(store));
    const qint64 id = firstRecord(store);
    const GradeFigures figures = store.load(id).value.figures;
    // Leading zeros and surrounding blanks must come back exactly as typed.
    const GradeNames edited = withNames({}, {{QStringLiteral("termname1"), QStringLiteral("Fall 2026")},
                                             {QStringLiteral("term1class2"), QStringLiteral("007")},
                                             {QStringLiteral("studentid"), QStringLiteral(" 0042 ")}});
    // Saving from empty names creates the table.
    VERIFY_OPENED(store.saveNames(GradeNames(), edited));
    QCOMPARE(store.loadNames().value, edited);
    QCOMPARE(store.load(id).value.figures, figures);
    store.close();

    PlainConnection plain;
    QCOMPARE(plain.column(QStringLiteral("SELECT COUNT(*) FROM \"Names\"")), QVariantList{1});
    // No column of Names is declared with a type other than TEXT, and the column count equals
    // FieldCount, 74.
    QCOMPARE(plain.column(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('Names') WHERE type <> 'TEXT'")),
             QVariantList{0});
    QCOMPARE(plain.column(QStringLiteral("SELECT name FROM pragma_table_info('Names')")).size(),
             GradeNames::FieldCount);
    QCOMPARE(storedName(QStringLiteral("term1class2")).toString(), QStringLiteral("007"));
    QCOMPARE(storedName(QStringLiteral("studentid")).toString(), QStringLiteral(" 0042 "));
    QVERIFY(!storedName(QStringLiteral("school")).isNull());   // an empty text, not no value
    QCOMPARE(plain.recordCount(), 1);
    // The points stored before the names are unchanged.
    QCOMPARE(termOnePoints(DataHome::file()), QStringLiteral("24"));
}

// A table that another copy made, or emptied, holds no names until one is
// stored; the names then go into a record of their own, the first.
void tst_GradeStore::namesTableWithoutRecordGetsOneOnWrite()
{
    DataHome home;
    makeStoreFile();
    {
        PlainConnection plain;
        // The Names table exists but holds no record.
        QCOMPARE(plain.exec(createNamesTable()), QString());
    }
    GradeStore store;
    VERIFY_OPENED(openDataFile(store));
    // Loading from the empty table succeeds and gives empty names.
    VERIFY_OPENED(store.loadNames());
    QVERIFY(store.loadNames().value.isEmpty());
    const GradeNames edited = withNames({}, {{QStringLiteral("school"), QStringLiteral("Elm College")}});
    VERIFY_OPENED(store.saveNames(GradeNames(), edited));
    QCOMPARE(store.loadNames().value, edited);
    store.close();
    // The save added exactly one record.
    QCOMPARE(PlainConnection().column(QStringLiteral("SELECT COUNT(*) FROM \"Names\"")), QVariantList{1});
}

void tst_GradeStore::namesOfAnotherShapeAreRefused_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("reason");

    // retyped changes the declaration of one field in the table createNamesTable builds. The
    // mapper receives each column's text and returns it either changed or as it was.
    const auto retyped = [](const QString &field, const QString &type) {
        return createNamesTable([=](const QString &column) {
            return column == QStringLiteral("\"%1\" TEXT").arg(field)
                ? QStringLiteral("\"%1\" %2").arg(field, type)
                : column;
        });
    };
    // The table in its standard shape, to which the next rows add a trigger.
    const QString fine = createNamesTable();
    const QString leave = QStringLiteral(", so Velmora leaves the file as it is");
    // Each row gives the statements, the expected code and the reason. Every WrongShape reason
    // ends with the same closing clause.
    QTest::newRow("a field of a number type")
        << QStringList{retyped(QStringLiteral("studentid"), QStringLiteral("INTEGER"))}
        << int(StoreFault::Code::WrongShape)
        << "in table \"Names\", \"studentid\" (INTEGER) is not declared TEXT, so the file would change names "
           "such as 007 as it stores them" + leave;
    // An empty type leaves the field declared with no type at all.
    QTest::newRow("a field without a type")
        << QStringList{retyped(QStringLiteral("termname3"), QString())} << int(StoreFault::Code::WrongShape)
        << "in table \"Names\", \"termname3\" (without a type) is not declared TEXT, so the file would change "
           "names such as 007 as it stores them" + leave;
    QTest::newRow("a trigger")
        << QStringList{fine, QStringLiteral("CREATE TRIGGER rename AFTER UPDATE ON \"Names\" BEGIN "
                                            "UPDATE \"Names\" SET student = 'Eve'; END")}
        << int(StoreFault::Code::WrongShape)
        << "table \"Names\" has a trigger \"rename\", which could change or block names as they are stored"
               + leave;
    QTest::newRow("a view")
        << QStringList{QStringLiteral("CREATE TABLE other (student TEXT)"),
                       QStringLiteral("CREATE VIEW \"Names\" AS SELECT * FROM other")}
        << int(StoreFault::Code::WrongShape) << "\"Names\" in the file is a view, not a table" + leave;
    QTest::newRow("a CHECK constraint")
        << QStringList{createNamesTable({}, QStringLiteral(", CHECK (length(student) < 3)"))}
        << int(StoreFault::Code::WrongShape)
        << "table \"Names\" has a CHECK constraint, which could refuse names as they are stored" + leave;
    // TEXT AS (...) makes a generated column, whose value SQLite computes itself.
    QTest::newRow("a field worked out by the file")
        << QStringList{retyped(QStringLiteral("school"), QStringLiteral("TEXT AS ('Elm')"))}
        << int(StoreFault::Code::WrongShape)
        << "in table \"Names\", \"school\" cannot hold a name: the file works it out itself" + leave;
    // letterscale is replaced by a column named other, so one field is missing; the FieldMissing
    // reason has no closing clause.
    QTest::newRow("a field missing")
        << QStringList{createNamesTable([](const QString &column) {
               return column == QStringLiteral("\"letterscale\" TEXT") ? QStringLiteral("other TEXT") : column;
           })}
        << int(StoreFault::Code::FieldMissing) << "table \"Names\" has no field \"letterscale\"";
}

// Table "Names" is held to the shape of table "GPA": anything else is
// refused by loadNames and saveNames before a write, while the figures,
// which the screens read without the names, still load and save.
void tst_GradeStore::namesOfAnotherShapeAreRefused()
{
    QFETCH(QStringList, statements);
    QFETCH(int, code);
    QFETCH(QString, reason);
    DataHome home;
    makeStoreFile();
    {
        PlainConnection plain;
        for (const QString &sql : std::as_const(statements))
            QCOMPARE(plain.exec(sql), QString());
        // The insert's result is ignored: a view takes no insert, and the CHECK refuses a student
        // name of three letters.
        plain.exec(QStringLiteral("INSERT INTO \"Names\" (student) VALUES ('Ada')"));   // may be refused
    }
    const QByteArray before = DataHome::fileBytes();

    GradeStore store;
    VERIFY_OPENED(openDataFile(store));
    const StoreResult<GradeNames> loaded = store.loadNames();
    QCOMPARE(int(loaded.fault.code), code);
    QCOMPARE(loaded.fault.action, GradeStore::Action::Read);
    QCOMPARE(loaded.fault.reason(), reason);
    // A refused load gives empty names along with its fault.
    QVERIFY(loaded.value.isEmpty());

    const GradeNames edited = withNames({}, {{QStringLiteral("student"), QStringLiteral("Bo")}});
    const StoreResult<QList<GradeStore::Clash>> saved = store.saveNames(GradeNames(), edited);
    QCOMPARE(int(saved.fault.code), code);
    QCOMPARE(saved.fault.action, GradeStore::Action::Save);
    // The refused save wrote nothing.
    QCOMPARE(DataHome::fileBytes(), before);

    const qint64 id = firstRecord(store);
    const GradeFigures read = store.load(id).value.figures;
    // The figures in table GPA still load and save.
    VERIFY_OPENED(store.save(id, read, withTexts(read, {{QStringLiteral("quartergpa1"), QStringLiteral("3")}})));
}

void tst_GradeStore::namesPastTheBoundAreNotDecoded_data()
{
    QTest::addColumn<QString>("sqlValue");   // an SQL expression stored in termname2
    QTest::addColumn<qint64>("reported");    // its length as reported; -1: read as it is
    QTest::addColumn<qint64>("readLength");

    const qint64 bound = 1'000'000;
    QTest::newRow("at the bound") << QStringLiteral("hex(zeroblob(%1))").arg(bound / 2) << qint64(-1) << bound;
    QTest::newRow("one past the bound") << QStringLiteral("hex(zeroblob(%1)) || 'x'").arg(bound / 2) << bound + 1
                                        << qint64(0);
    QTest::newRow("50 million characters") << QStringLiteral("hex(zeroblob(25000000))") << qint64(50'000'000)
                                           << qint64(0);
    QTest::newRow("characters beyond the first 65,536")
        << QStringLiteral("replace(hex(zeroblob(%1)), '0', char(128512))").arg(bound / 2 - 1) << 2 * (bound - 2)
        << qint64(0);
    QTest::newRow("a blob past the bound") << QStringLiteral("zeroblob(%1)").arg(bound + 1) << bound + 1
                                          << qint64(0);
    QTest::newRow("no value") << QStringLiteral("NULL") << qint64(-1) << qint64(0);
}

// A name past the bound reads as empty and is named with its length; a
// later save of other names leaves it as it is, and typing over it is a
// clash with what the file holds, never a silent overwrite.
void tst_GradeStore::namesPastTheBoundAreNotDecoded()
{
    QFETCH(QString, sqlValue);
    QFETCH(qint64, reported);
    QFETCH(qint64, readLength);
    DataHome home;
    // A known term-1 name sits beside the field under test.
    makeStoreFileWithNames({{QStringLiteral("termname1"), QStringLiteral("Fall")}});
    QCOMPARE(PlainConnection().exec(QStringLiteral("UPDATE \"Names\" SET termname2 = %1").arg(sqlValue)),
             QString());
    GradeStore store;
    VERIFY_OPENED(openDataFile(store));
    QList<GradeStore::LeftOut> leftOut;
    const StoreResult<GradeNames> loaded = store.loadNames(1'000'000, &leftOut);
    VERIFY_OPENED(loaded);
    QCOMPARE(loaded.value.termName(1), QStringLiteral("Fall"));
    QCOMPARE(loaded.value.termName(2).size(), readLength);
    // Rows whose field is read whole, or is NULL, end here; the rest go on to check saves.
    if (reported < 0) {
        QVERIFY(leftOut.isEmpty());
        return;
    }
    QCOMPARE(leftOut, (QList<GradeStore::LeftOut>{{QStringLiteral("termname2"), reported}}));

    // The stored value, kept to compare against after each save.
    const QVariant stored = storedName(QStringLiteral("termname2"));
    // Saving a change to termname1 leaves the left-out termname2 untouched, although the loaded
    // value held it as empty.
    VERIFY_OPENED(store.saveNames(loaded.value, withNames(loaded.value, {{QStringLiteral("termname1"),
                                                                          QStringLiteral("Spring")}})));
    QCOMPARE(storedName(QStringLiteral("termname2")), stored);
    QCOMPARE(storedName(QStringLiteral("termname1")).toString(), QStringLiteral("Spring"));
    const GradeNames read = store.loadNames(1'000'000).value;
    // Typing over the left-out field is checked against the empty text that was read. The file
    // holds something else, so the save gives ChangedElsewhere with one clash and the field keeps
    // its value.
    const StoreResult<QList<GradeStore::Clash>> typedOver =
        store.saveNames(read, withNames(read, {{QStringLiteral("termname2"), QStringLiteral("Winter")}}));
    QCOMPARE(typedOver.fault.code, GradeStore::Fault::ChangedElsewhere);
    QCOMPARE(typedOver.value.size(), 1);
    QCOMPARE(storedName(QStringLiteral("termname2")), stored);
}

void tst_GradeStore::saveNamesStoresOnlyWhereTheFileHoldsWhatWasRead_data()
{
    QTest::addColumn<QString>("elsewhere");   // stored in termname1 by another program after the load
    QTest::addColumn<bool>("saved");

    // An empty text means nothing else writes termname1. Storing the same name the save writes is
    // no clash, but storing another is.
    QTest::newRow("nobody else wrote") << QString() << true;
    QTest::newRow("another program stored the same name") << QStringLiteral("Fall 2026") << true;
    QTest::newRow("another program changed a saved name") << QStringLiteral("Autumn") << false;
}

// As save() does for figures: only the names that differ from what was
// read are written, each where the file still holds what was read.
void tst_GradeStore::saveNamesStoresOnlyWhereTheFileHoldsWhatWasRead()
{
    QFETCH(QString, elsewhere);
    QFETCH(bool, saved);
    DataHome home;
    makeStoreFileWithNames({{QStringLiteral("termname1"), QStringLiteral("T1")},
                            {QStringLiteral("school"), QStringLiteral("Elm")}});
    GradeStore store;
    VERIFY_OPENED(openDataFile(store));
    const GradeNames read = store.loadNames().value;
    {
        PlainConnection other;
        // Another connection changes studentid, a field the save leaves alone, and in some rows
        // termname1 as well.
        QCOMPARE(other.exec(QStringLiteral("UPDATE \"Names\" SET studentid = '77'")), QString());
        if (!elsewhere.isEmpty())
            QCOMPARE(other.exec(QStringLiteral("UPDATE \"Names\" SET termname1 = ?"), {elsewhere}), QString());
    }
    const GradeNames edited = withNames(read, {{QStringLiteral("termname1"), QStringLiteral("Fall 2026")},
                                               {QStringLiteral("school"), QStringLiteral("Oak")}});
    const StoreResult<QList<GradeStore::Clash>> result = store.saveNames(read, edited);
    const GradeNames now = store.loadNames().value;
    QCOMPARE(now.studentId(), QStringLiteral("77"));   // not changed here: not written
    if (saved) {
        VERIFY_OPENED(result);
        QCOMPARE(now.termName(1), QStringLiteral("Fall 2026"));
        QCOMPARE(now.school(), QStringLiteral("Oak"));
    } else {
        QCOMPARE(result.fault.code, GradeStore::Fault::ChangedElsewhere);
        // detail gives the clashing field in the user's words.
        QCOMPARE(result.fault.detail, QStringLiteral("the name of term 1"));
        QCOMPARE(result.value, (QList<GradeStore::Clash>{{QStringLiteral("termname1"), elsewhere}}));
        QCOMPARE(now.termName(1), elsewhere);
        QCOMPARE(now.school(), QStringLiteral("Elm"));   // nothing of the save is kept
    }
}

// A clash among the names keeps the figures of the same save out of the
// file too, and the other way round; with no clash both are written.
void tst_GradeStore::figuresAndNamesAreSavedTogetherOrNotAtAll()
{
    DataHome home;
    makeStoreFileWithNames({{QStringLiteral("student"), QStringLiteral("Ada")}});
    GradeStore store;
    VERIFY_OPENED(openDataFile(store));
    const qint64 id = firstRecord(store);
    const GradeFigures read = store.load(id).value.figures;
    const GradeNames readNames = store.loadNames().value;
    const GradeFigures edited = withTexts(read, {{QStringLiteral("quartergpa1"), QStringLiteral("24")}});
    const GradeNames editedNames = withNames(readNames, {{QStringLiteral("student"), QStringLiteral("Ada L.")}});

    // Another connection changes the student name after both were read, so the names clash.
    QCOMPARE(PlainConnection().exec(QStringLiteral("UPDATE \"Names\" SET student = 'Eve'")), QString());
    StoreResult<QList<GradeStore::Clash>> result = store.saveWithNames(id, read, edited, readNames, editedNames);
    QCOMPARE(result.fault.code, GradeStore::Fault::ChangedElsewhere);
    QCOMPARE(result.value, (QList<GradeStore::Clash>{{QStringLiteral("student"), QStringLiteral("Eve")}}));
    // The figures change in the same save was not written.
    QCOMPARE(termOnePoints(DataHome::file()), QString());

    // Now the figures clash, because term 1 points are changed elsewhere, while the names read are
    // set to match the file.
    storeTexts({{QStringLiteral("quartergpa1"), QStringLiteral("9")}});
    result = store.saveWithNames(id, read, edited, withNames(readNames, {{QStringLiteral("student"),
                                                                          QStringLiteral("Eve")}}), editedNames);
    QCOMPARE(result.fault.code, GradeStore::Fault::ChangedElsewhere);
    QCOMPARE(result.fault.detail, QStringLiteral("the points of term 1"));
    // The names change was not written either.
    QCOMPARE(storedName(QStringLiteral("student")).toString(), QStringLiteral("Eve"));

    // With both put back to what was read, the save writes both.
    storeTexts({{QStringLiteral("quartergpa1"), QString()}});
    QCOMPARE(PlainConnection().exec(QStringLiteral("UPDATE \"Names\" SET student = 'Ada'")), QString());
    VERIFY_OPENED(store.saveWithNames(id, read, edited, readNames, editedNames));
    QCOMPARE(termOnePoints(DataHome::file()), QStringLiteral("24"));
    QCOMPARE(storedName(QStringLiteral("student")).toString(), QStringLiteral("Ada L."));
}

void tst_GradeStore::clearRecordsLeavesNames()
{
    DataHome home;
    makeStoreFileWithNames({{QStringLiteral("student"), QStringLiteral("Ada")},
                            {QStringLiteral("term3class1"), QStringLiteral("Optics")}});
    storeTexts({{QStringLiteral("quartergpa1"), QStringLiteral("24")}});
    GradeStore store;
    VERIFY_OPENED(openDataFile(store));
    const GradeNames before = store.loadNames().value;
    // clearRecords empties the figures but leaves table Names as it was.
    VERIFY_OPENED(store.clearRecords());
    QVERIFY(store.load(firstRecord(store)).value.figures.isEmpty());
    QCOMPARE(store.loadNames().value, before);
    QCOMPARE(before.className(3, 1), QStringLiteral("Optics"));
}

void tst_GradeStore::readOnlyStoreReadsNames_data()
{
    QTest::addColumn<QString>("extra");      // before the table's closing parenthesis
    QTest::addColumn<bool>("writeAheadLog");

    // The rows cover a file of the usual kind, a file in write-ahead-log mode, and a CHECK
    // constraint on the names, which only writes would meet.
    QTest::newRow("a file of the usual kind") << QString() << false;
    QTest::newRow("a file in write-ahead-log mode") << QString() << true;
    // Only writes meet a constraint: a file only read gives its names.
    QTest::newRow("a CHECK constraint on the names") << QStringLiteral(", CHECK (student <> 'x')") << false;
}

// Opened read-only, the names are read and nothing is written or made
// beside the file.
void tst_GradeStore::readOnlyStoreReadsNames()
{
    QFETCH(QString, extra);
    QFETCH(bool, writeAheadLog);
    DataHome home;
    makeStoreFile();
    {
        PlainConnection plain;
        QCOMPARE(plain.exec(createNamesTable({}, extra)), QString());
        // char(10) is a line feed, so the letter scale holds two lines.
        QCOMPARE(plain.exec(QStringLiteral("INSERT INTO \"Names\" (student, term10class6, letterscale) "
                                           "VALUES ('Ada', 'Thesis', 'A=4.00' || char(10) || 'F=0.00')")),
                 QString());
        if (writeAheadLog)
            QCOMPARE(plain.exec(QStringLiteral("PRAGMA journal_mode = WAL")), QString());
    }
    const QByteArray before = DataHome::fileBytes();
    GradeStore store;
    VERIFY_OPENED(openDataFile(store, GradeStore::Access::ReadOnly));
    const StoreResult<GradeNames> loaded = store.loadNames();
    VERIFY_OPENED(loaded);
    QCOMPARE(loaded.value.student(), QStringLiteral("Ada"));
    QCOMPARE(loaded.value.className(10, 6), QStringLiteral("Thesis"));
    QCOMPARE(loaded.value.letterScale(), QStringLiteral("A=4.00\nF=0.00"));
    // Read-only, the names save is refused.
    QVERIFY(!store.saveNames(loaded.value, GradeNames()).ok());
    store.close();
    QCOMPARE(DataHome::fileBytes(), before);
    // The file keeps its bytes, and nothing was made beside it.
    QCOMPARE(DataHome::folderEntries(), QStringList{QStringLiteral("Gpa.sqlite")});
}

VELMORA_CORE_TEST_MAIN(tst_GradeStore)
#include "tst_gradestore.moc"
