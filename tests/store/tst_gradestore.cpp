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

class tst_GradeStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstStartCreatesFileWithOneEmptyRecord();
    void threeNamesReachOneFile_data();
    void threeNamesReachOneFile();
    void otherNamesAreRefused_data();
    void otherNamesAreRefused();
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
    void statementPastTheTimeLimitIsStopped();
    void fieldsPastTheBoxBoundAreNotFetched_data();
    void fieldsPastTheBoxBoundAreNotFetched();

    void loadGivesEveryFieldWhole();
    void loadReadsBesideAnotherWriter();
    void saveStoresTheNamedFieldsOnly_data();
    void saveStoresTheNamedFieldsOnly();

    void relativeDataHomeIsIgnored();
    void withoutHomeTheAccountsHomeFolderIsUsed();
    void readOnlyFolderIsNamedAsTheCause();
    void foldersArePrivateWhateverTheUmask_data();
    void foldersArePrivateWhateverTheUmask();
    void openFolderAndFileAreNarrowed();
    void onlyARegularFileIsUsed_data();
    void onlyARegularFileIsUsed();
    void linkToARegularFileIsUsed();

    void closeRemovesTheConnection();
};

void tst_GradeStore::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral("QSqlDatabase")));
    GradeStore::setBusyTimeout(200);
}

void tst_GradeStore::cleanup()
{
    GradeStore::setBusyTimeout(3000);
    GradeStore::setStatementTimeLimit(5000);
    QVERIFY(storeConnections().isEmpty());
}

void tst_GradeStore::firstStartCreatesFileWithOneEmptyRecord()
{
    DataHome home;
    QVERIFY(!QFileInfo::exists(DataHome::folder()));
    QCOMPARE(DataHome::file(), home.path() + QStringLiteral("/Velmora/Gpa.sqlite"));

    GradeStore store;
    QVERIFY2(store.open(MainScreenName), qPrintable(storeFaultMessage(store.fault())));
    store.close();

    QCOMPARE(fileMode(DataHome::file()), mode_t(0600));
    QCOMPARE(fileMode(DataHome::folder()), mode_t(0700));

    PlainConnection plain;
    QSqlQuery columns(plain.db());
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
        QVERIFY2(!value.isNull() && value.toString().isEmpty(), qPrintable(field));
    }
}

void tst_GradeStore::threeNamesReachOneFile_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("reader");

    QTest::newRow("main screen to first term") << MainScreenName << FirstTermName;
    QTest::newRow("first term to other terms") << FirstTermName << OtherTermsName;
    QTest::newRow("other terms to main screen") << OtherTermsName << MainScreenName;
}

void tst_GradeStore::threeNamesReachOneFile()
{
    QFETCH(QString, writer);
    QFETCH(QString, reader);
    DataHome home;

    GradeStore first;
    QVERIFY2(first.open(writer), qPrintable(storeFaultMessage(first.fault())));
    QList<qint64> ids;
    QVERIFY(first.recordIds(&ids));
    QVERIFY(first.updateRecord(ids.first(), {{QStringLiteral("quartergpa5"), writer}}));
    first.close();

    GradeStore second;
    QVERIFY2(second.open(reader), qPrintable(storeFaultMessage(second.fault())));
    QVERIFY(second.recordIds(&ids));
    QCOMPARE(ids.size(), 1);
    QStringList texts;
    QVERIFY(second.readRecord(ids.first(), {QStringLiteral("quartergpa5")}, &texts));
    QCOMPARE(texts, QStringList{writer});
    second.close();

    QCOMPARE(DataHome::folderEntries(), QStringList{QStringLiteral("Gpa.sqlite")});
}

void tst_GradeStore::otherNamesAreRefused_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("no name") << "";
    QTest::newRow("another file in the folder") << "C:\\Program Files\\gpa\\Other.mdb";
    QTest::newRow("the data file's own name") << "Gpa.sqlite";
    QTest::newRow("file name alone") << "Gpa.mdb";
    QTest::newRow("forward slashes") << "C:/Program Files/gpa/Gpa.mdb";
    QTest::newRow("trailing blank") << "C:\\Program Files\\gpa\\Gpa.mdb ";
    QTest::newRow("a local path") << "/tmp/Gpa.mdb";
}

void tst_GradeStore::otherNamesAreRefused()
{
    QFETCH(QString, name);
    DataHome home;

    GradeStore store;
    QVERIFY(!store.open(name));
    QCOMPARE(store.lastFault(), GradeStore::Fault::UnknownName);
    const QString message = storeFaultMessage(store.fault());
    QVERIFY2(message.contains(QLatin1Char('"') + name + QLatin1Char('"')), qPrintable(message));
    QVERIFY2(message.contains(DataHome::file()), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("not the file that holds your figures")), qPrintable(message));
    QVERIFY(!QFileInfo::exists(DataHome::folder()));
}

void tst_GradeStore::tableWithoutRecordGetsOne()
{
    DataHome home;
    makeStoreFile();
    {
        PlainConnection plain;
        QCOMPARE(plain.exec(QStringLiteral("DELETE FROM \"GPA\"")), QString());
        QCOMPARE(plain.recordCount(), 0);
    }

    GradeStore store;
    QVERIFY2(store.open(MainScreenName), qPrintable(storeFaultMessage(store.fault())));
    QList<qint64> ids;
    QVERIFY(store.recordIds(&ids));
    QCOMPARE(ids.size(), 1);
    store.close();

    PlainConnection plain;
    QCOMPARE(plain.recordCount(), 1);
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
    QVERIFY2(store.open(MainScreenName), qPrintable(storeFaultMessage(store.fault())));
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
        QCOMPARE(plain.setField(QStringLiteral("quarterhours11"), QStringLiteral("045")), QString());
    }
    const QByteArray before = DataHome::fileBytes();

    GradeStore store;
    QVERIFY2(store.open(OtherTermsName), qPrintable(storeFaultMessage(store.fault())));
    store.close();
    QCOMPARE(DataHome::fileBytes(), before);
}

void tst_GradeStore::notADatabaseIsLeftUntouched_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("a text file") << QByteArray("quartergpa1,quarterhours1\n3.5,4\n").repeated(200);
    QTest::newRow("zeros") << QByteArray(8192, '\0');
    QTest::newRow("one byte") << QByteArray("x");   // SQLite itself takes it for an empty database

    // A real figures' file whose first page past the header is overwritten.
    DataHome home;
    makeStoreFile();
    QByteArray damaged = DataHome::fileBytes();
    QVERIFY(damaged.size() > 4096);
    damaged.replace(100, 200, QByteArray(200, '\xff'));
    QTest::newRow("damaged database") << damaged;
}

void tst_GradeStore::notADatabaseIsLeftUntouched()
{
    QFETCH(QByteArray, bytes);
    DataHome home;
    DataHome::writeFile(bytes);

    GradeStore store;
    QVERIFY(!store.open(MainScreenName));
    QCOMPARE(store.lastFault(), GradeStore::Fault::NotADatabase);
    const QString message = storeFaultMessage(store.fault());
    QVERIFY2(message.startsWith(QStringLiteral("Velmora could not open ") + DataHome::file() + QLatin1Char(':')),
             qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("damaged or is not a database")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("leaves it as it is")), qPrintable(message));

    QCOMPARE(DataHome::fileBytes(), bytes);
    QCOMPARE(DataHome::folderEntries(), QStringList{QStringLiteral("Gpa.sqlite")});
}

void tst_GradeStore::missingTableIsReported_data()
{
    QTest::addColumn<QStringList>("statements");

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
    QVERIFY(!before.isEmpty());

    GradeStore store;
    QVERIFY(!store.open(MainScreenName));
    QCOMPARE(store.lastFault(), GradeStore::Fault::TableMissing);
    const QString message = storeFaultMessage(store.fault());
    QVERIFY2(message.contains(DataHome::file() + QStringLiteral(": the file has no table \"GPA\".")),
             qPrintable(message));
    QCOMPARE(DataHome::fileBytes(), before);
}

void tst_GradeStore::missingFieldsAreNamed_data()
{
    QTest::addColumn<QStringList>("missing");
    QTest::addColumn<QString>("reason");

    QTest::newRow("one field")
        << QStringList{QStringLiteral("seventhquarterhours4")}
        << "table \"GPA\" has no field \"seventhquarterhours4\".";
    QTest::newRow("three fields")
        << QStringList{QStringLiteral("quartergpa11"), QStringLiteral("quarterhours11"),
                       QStringLiteral("tenthquartergpa6")}
        << "table \"GPA\" has no fields \"quartergpa11\", \"quarterhours11\", \"tenthquartergpa6\".";
    QStringList firstTerm;
    for (int k = 1; k <= 6; ++k)
        firstTerm.append(GradeRecord::classGradeField(1, k));
    firstTerm.append(GradeRecord::classHoursField(1, 1));
    QTest::newRow("more than five fields")
        << firstTerm
        << "table \"GPA\" has no fields \"firstquartergpa1\", \"firstquartergpa2\", "
           "\"firstquartergpa3\", \"firstquartergpa4\", \"firstquartergpa5\" and 2 more.";
}

void tst_GradeStore::missingFieldsAreNamed()
{
    QFETCH(QStringList, missing);
    QFETCH(QString, reason);
    DataHome home;
    makeForeignDatabase({createTableWithout(missing),
                         QStringLiteral("INSERT INTO \"GPA\" (quartergpa1) VALUES ('4')")});
    const QByteArray before = DataHome::fileBytes();

    GradeStore store;
    QVERIFY(!store.open(MainScreenName));
    QCOMPARE(store.lastFault(), GradeStore::Fault::FieldMissing);
    QVERIFY2(storeFaultMessage(store.fault()).contains(DataHome::file() + QStringLiteral(": ") + reason),
             qPrintable(storeFaultMessage(store.fault())));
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
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(blocker + QStringLiteral("/data")));
    const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_HOME", previous); });

    GradeStore store;
    QVERIFY(!store.open(MainScreenName));
    QCOMPARE(store.lastFault(), GradeStore::Fault::CannotCreateFolder);
    const QString expected = QStringLiteral("Velmora could not open %1: its folder %2 could not be created (")
                                 .arg(DataHome::file(), DataHome::folder());
    QVERIFY2(storeFaultMessage(store.fault()).startsWith(expected), qPrintable(storeFaultMessage(store.fault())));
    QVERIFY2(storeFaultMessage(store.fault()).contains(QStringLiteral("Not a directory")), qPrintable(storeFaultMessage(store.fault())));
}

void tst_GradeStore::fileThatCannotBeCreated()
{
    DataHome home;
    QVERIFY(QDir().mkpath(DataHome::folder()));
    OrdinaryUser::openWay({home.path()});
    OrdinaryUser::prepare(DataHome::folder(), 0500);   // the user may not add to it

    GradeStore store;
    {
        OrdinaryUser user;
        if (!user.ok())
            QSKIP("Running as root without the right to act as another user: root can create any file.");
        QVERIFY(!store.open(MainScreenName));
    }
    QCOMPARE(store.lastFault(), GradeStore::Fault::CannotCreateFile);
    QVERIFY2(storeFaultMessage(store.fault()).startsWith(QStringLiteral("Velmora could not open %1: the file could not be created (")
                                              .arg(DataHome::file())),
             qPrintable(storeFaultMessage(store.fault())));
    QVERIFY2(storeFaultMessage(store.fault()).contains(QStringLiteral("Permission denied")), qPrintable(storeFaultMessage(store.fault())));
    QVERIFY(!QFileInfo::exists(DataHome::file()));
    QFile::setPermissions(DataHome::folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void tst_GradeStore::lockedPastTheTimeout()
{
    DataHome home;
    makeStoreFile();
    PlainConnection other;
    QCOMPARE(other.exec(QStringLiteral("BEGIN EXCLUSIVE")), QString());

    GradeStore store;
    QVERIFY(!store.open(MainScreenName));
    QCOMPARE(store.lastFault(), GradeStore::Fault::Locked);
    QVERIFY2(storeFaultMessage(store.fault()).contains(
                 DataHome::file() + QStringLiteral(": another program kept the file locked for more than 0.2 seconds.")),
             qPrintable(storeFaultMessage(store.fault())));

    QCOMPARE(other.exec(QStringLiteral("ROLLBACK")), QString());
    QVERIFY2(store.open(MainScreenName), qPrintable(storeFaultMessage(store.fault())));
}

// A fault that has no words of the program's own is named in the engine's:
// here another program's rule on the table, which refuses a 4.
void tst_GradeStore::engineRefusalGivesItsOwnWords()
{
    DataHome home;
    QString table = createTableWithout({});
    table.insert(table.size() - 1,
                 QStringLiteral(", CONSTRAINT \"figures are frozen\" CHECK (quartergpa1 <> '4')"));
    makeForeignDatabase({table, QStringLiteral("INSERT INTO \"GPA\" (quartergpa1) VALUES ('')")});
    GradeStore store;
    QVERIFY2(store.open(MainScreenName), qPrintable(storeFaultMessage(store.fault())));
    QList<qint64> ids;
    QVERIFY(store.recordIds(&ids));
    QVERIFY(!store.updateRecord(ids.first(), {{QStringLiteral("quartergpa1"), QStringLiteral("4")}}));
    QCOMPARE(store.lastFault(), GradeStore::Fault::Other);
    QCOMPARE(storeFaultMessage(store.fault()),
             QStringLiteral("Velmora could not save your figures to %1: the database engine reported "
                            "\"CHECK constraint failed: figures are frozen\".\nYour figures are "
                            "still on the screen; the file keeps what it held before.")
                 .arg(DataHome::file()));
    store.close();
    PlainConnection plain;
    QCOMPARE(plain.field(QStringLiteral("quartergpa1")).toString(), QString());
}

// What differs from the table Velmora makes but keeps every text as typed:
// the table's name in other letters, other text types, extra fields.
void tst_GradeStore::otherShapesThatKeepTextAreUsed_data()
{
    QTest::addColumn<QString>("table");

    QStringList columns;
    for (const QString &field : GradeRecord::fieldNames())
        columns.append(QStringLiteral("\"%1\" TEXT").arg(field));
    const QString allText = columns.join(QLatin1String(", "));
    QTest::newRow("table named gpa") << QStringLiteral("CREATE TABLE gpa (%1)").arg(allText);
    QTest::newRow("extra fields of any type")
        << QStringLiteral("CREATE TABLE \"Gpa\" (id INTEGER PRIMARY KEY, %1, note REAL, "
                          "added INTEGER NOT NULL DEFAULT 0)").arg(allText);
    QString otherTypes = allText;
    otherTypes.replace(QStringLiteral("\"quartergpa1\" TEXT"), QStringLiteral("\"QuarterGpa1\" VARCHAR(20)"))
        .replace(QStringLiteral("\"quarterhours1\" TEXT"), QStringLiteral("\"quarterhours1\" CLOB"))
        .replace(QStringLiteral("\"quartergpa2\" TEXT"), QStringLiteral("\"quartergpa2\" character(8)"));
    QTest::newRow("other text types") << QStringLiteral("CREATE TABLE \"GPA\" (%1)").arg(otherTypes);
    QTest::newRow("a strict table") << QStringLiteral("CREATE TABLE \"GPA\" (%1) STRICT").arg(allText);
}

void tst_GradeStore::otherShapesThatKeepTextAreUsed()
{
    QFETCH(QString, table);
    DataHome home;
    makeForeignDatabase({table});

    GradeStore store;
    QVERIFY2(store.open(MainScreenName), qPrintable(storeFaultMessage(store.fault())));
    QList<qint64> ids;
    QVERIFY(store.recordIds(&ids));
    QCOMPARE(ids.size(), 1);
    const QList<QPair<QString, QString>> figures = {{QStringLiteral("quartergpa1"), QStringLiteral("3.50")},
                                                    {QStringLiteral("quarterhours1"), QStringLiteral("007")},
                                                    {QStringLiteral("quartergpa2"), QStringLiteral("1E3")}};
    QVERIFY2(store.updateRecord(ids.first(), figures), qPrintable(storeFaultMessage(store.fault())));
    QStringList texts;
    QVERIFY(store.readRecord(ids.first(), {QStringLiteral("quartergpa1"), QStringLiteral("quarterhours1"),
                                           QStringLiteral("quartergpa2")}, &texts));
    QCOMPARE(texts, (QStringList{QStringLiteral("3.50"), QStringLiteral("007"), QStringLiteral("1E3")}));
}

// A trigger added while the file is open (past the check at open) that
// never ends: the write is stopped at the limit and reported, the file keeps
// what it held, and the same connection works again once the trigger is gone.
void tst_GradeStore::statementPastTheTimeLimitIsStopped()
{
    DataHome home;
    makeStoreFile();
    GradeStore::setStatementTimeLimit(200);
    GradeStore store;
    QVERIFY2(store.open(MainScreenName), qPrintable(storeFaultMessage(store.fault())));
    QList<qint64> ids;
    QVERIFY(store.recordIds(&ids));
    PlainConnection other;
    QCOMPARE(other.exec(QStringLiteral("CREATE TRIGGER forever BEFORE UPDATE ON \"GPA\" BEGIN "
                                       "SELECT COUNT(*) FROM (WITH RECURSIVE c(x) AS "
                                       "(SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c); END")),
             QString());
    const QByteArray before = DataHome::fileBytes();

    QVERIFY(!store.updateRecord(ids.first(), {{QStringLiteral("quartergpa1"), QStringLiteral("4")}}));
    QCOMPARE(store.lastFault(), GradeStore::Fault::TooSlow);
    QCOMPARE(storeFaultMessage(store.fault()),
             QStringLiteral("Velmora could not save your figures to %1: the file took longer than 0.2 "
                            "seconds to answer, so Velmora stopped waiting for it.\nYour figures are "
                            "still on the screen; the file keeps what it held before.")
                 .arg(DataHome::file()));
    QCOMPARE(DataHome::fileBytes(), before);
    QCOMPARE(DataHome::folderEntries(), QStringList{QStringLiteral("Gpa.sqlite")});

    QCOMPARE(other.exec(QStringLiteral("DROP TRIGGER forever")), QString());
    QVERIFY2(store.updateRecord(ids.first(), {{QStringLiteral("quartergpa1"), QStringLiteral("4")}}),
             qPrintable(storeFaultMessage(store.fault())));
    QCOMPARE(other.field(QStringLiteral("quartergpa1")).toString(), QStringLiteral("4"));
}

// The XDG rules: a relative XDG_DATA_HOME is invalid and ignored, so the
// file goes below the home folder, not below the folder the program was
// started from.
void tst_GradeStore::fieldsPastTheBoxBoundAreNotFetched_data()
{
    QTest::addColumn<QString>("sqlValue");   // an SQL expression stored in quartergpa2
    QTest::addColumn<qint64>("reported");    // its length as reported; -1: read as it is
    QTest::addColumn<qint64>("readLength");

    const qint64 bound = GradeStore::MaxBoxText;
    QTest::newRow("at the bound") << QStringLiteral("hex(zeroblob(%1))").arg(bound / 2) << qint64(-1) << bound;
    QTest::newRow("one past the bound") << QStringLiteral("hex(zeroblob(%1)) || 'x'").arg(bound / 2) << bound + 1
                                        << qint64(0);
    QTest::newRow("50 million characters") << QStringLiteral("hex(zeroblob(25000000))") << qint64(50'000'000)
                                           << qint64(0);
    // Within the bound in characters, past it in UTF-16 units, as a box counts
    // them: too long for a box, with the length a box would have.
    QTest::newRow("characters beyond the first 65,536")
        << QStringLiteral("replace(hex(zeroblob(%1)), '0', char(128512))").arg(bound / 2 - 1) << 2 * (bound - 2)
        << qint64(0);
    QTest::newRow("a blob past the bound") << QStringLiteral("zeroblob(%1)").arg(bound + 1) << bound + 1
                                          << qint64(0);
}

// Past GradeStore::MaxBoxText a field reads as the empty text and is named
// with its length; the other fields of the record read as usual.
void tst_GradeStore::fieldsPastTheBoxBoundAreNotFetched()
{
    QFETCH(QString, sqlValue);
    QFETCH(qint64, reported);
    QFETCH(qint64, readLength);
    DataHome home;
    makeStoreFile();
    {
        PlainConnection plain;
        QCOMPARE(plain.exec(QStringLiteral("UPDATE GPA SET quartergpa1 = '3.5', quartergpa2 = %1").arg(sqlValue)),
                 QString());
    }
    GradeStore store;
    QVERIFY2(store.open(MainScreenName), qPrintable(storeFaultMessage(store.fault())));
    QList<qint64> ids;
    QVERIFY(store.recordIds(&ids));
    QStringList texts;
    QHash<QString, qint64> tooLong;
    QVERIFY2(store.readRecord(ids.first(), {QStringLiteral("quartergpa1"), QStringLiteral("quartergpa2"),
                                            QStringLiteral("quartergpa3")}, &texts, &tooLong),
             qPrintable(storeFaultMessage(store.fault())));
    QCOMPARE(texts.size(), 3);
    QCOMPARE(texts.at(0), QStringLiteral("3.5"));
    QCOMPARE(texts.at(1).size(), readLength);
    QCOMPARE(texts.at(2), QString());
    if (reported < 0)
        QCOMPARE(tooLong, (QHash<QString, qint64>()));
    else
        QCOMPARE(tooLong, (QHash<QString, qint64>{{QStringLiteral("quartergpa2"), reported}}));
}

// Every field, however long, as the file holds it; a field without a value
// reads as the empty text.
void tst_GradeStore::loadGivesEveryFieldWhole()
{
    DataHome home;
    makeStoreFile();
    const qint64 bound = GradeStore::MaxBoxText;
    {
        PlainConnection plain;
        QCOMPARE(plain.exec(QStringLiteral("UPDATE GPA SET quartergpa1 = '3.5', quarterhours11 = NULL, "
                                           "quartergpa2 = hex(zeroblob(%1)) || 'x'").arg(bound / 2)),
                 QString());
    }
    GradeStore store;
    QVERIFY2(store.open(MainScreenName), qPrintable(storeFaultMessage(store.fault())));
    QList<qint64> ids;
    QVERIFY(store.recordIds(&ids));
    GradeFigures figures;
    figures.setText(QStringLiteral("quartergpa3"), QStringLiteral("left from before"));
    QVERIFY2(store.load(ids.first(), &figures), qPrintable(storeFaultMessage(store.fault())));
    QCOMPARE(figures.termPoints(1), QStringLiteral("3.5"));
    QCOMPARE(figures.termPoints(2).size(), bound + 1);
    QVERIFY(figures.termPoints(2).endsWith(QLatin1Char('x')));
    QCOMPARE(figures.termPoints(3), QString());
    QCOMPARE(figures.totalHours(), QString());

    QVERIFY(!store.load(ids.first() + 1, &figures));
    QCOMPARE(store.lastFault(), GradeStore::Fault::RecordMissing);
    QCOMPARE(store.fault().action, GradeStore::Action::Read);
}

// Another copy of the program in the middle of a save holds the write lock:
// the figures still load, as last committed, without waiting for it.
void tst_GradeStore::loadReadsBesideAnotherWriter()
{
    DataHome home;
    makeStoreFile();
    GradeStore store;
    QVERIFY2(store.open(MainScreenName), qPrintable(storeFaultMessage(store.fault())));
    QList<qint64> ids;
    QVERIFY(store.recordIds(&ids));
    QVERIFY(store.updateRecord(ids.first(), {{QStringLiteral("quartergpa4"), QStringLiteral("12")}}));

    PlainConnection writer;
    QCOMPARE(writer.exec(QStringLiteral("BEGIN IMMEDIATE")), QString());
    QCOMPARE(writer.exec(QStringLiteral("UPDATE GPA SET quartergpa4 = '99'")), QString());
    GradeFigures figures;
    QVERIFY2(store.load(ids.first(), &figures), qPrintable(storeFaultMessage(store.fault())));
    QCOMPARE(figures.termPoints(4), QStringLiteral("12"));
    QCOMPARE(writer.exec(QStringLiteral("COMMIT")), QString());   // the load left no lock behind

    QVERIFY(store.load(ids.first(), &figures));
    QCOMPARE(figures.termPoints(4), QStringLiteral("99"));
}

void tst_GradeStore::saveStoresTheNamedFieldsOnly_data()
{
    QTest::addColumn<QString>("elsewhere");   // stored in quartergpa1 by another program after the load
    QTest::addColumn<bool>("saved");

    QTest::newRow("nobody else wrote") << QString() << true;
    QTest::newRow("another program changed a saved field") << QStringLiteral("7") << false;
}

// Only the named fields go to the file, each checked against the text it was
// loaded with; a field changed elsewhere stops the whole save.
void tst_GradeStore::saveStoresTheNamedFieldsOnly()
{
    QFETCH(QString, elsewhere);
    QFETCH(bool, saved);
    DataHome home;
    makeStoreFile();
    {
        PlainConnection plain;
        QCOMPARE(plain.exec(QStringLiteral("UPDATE GPA SET quartergpa1 = '1', quartergpa2 = '2'")), QString());
    }
    GradeStore store;
    QVERIFY2(store.open(MainScreenName), qPrintable(storeFaultMessage(store.fault())));
    QList<qint64> ids;
    QVERIFY(store.recordIds(&ids));
    GradeFigures loaded;
    QVERIFY(store.load(ids.first(), &loaded));
    if (!elsewhere.isEmpty()) {
        PlainConnection plain;
        QCOMPARE(plain.exec(QStringLiteral("UPDATE GPA SET quartergpa1 = ?"), {elsewhere}), QString());
    }

    GradeFigures edited = loaded;
    edited.setText(QStringLiteral("quartergpa1"), QStringLiteral("10"));
    edited.setText(QStringLiteral("quartergpa2"), QStringLiteral("20"));   // not named: stays
    QList<QPair<QString, QString>> changed;
    const QHash<QString, QString> shown{{QStringLiteral("quartergpa1"), loaded.termPoints(1)}};
    QCOMPARE(store.save(ids.first(), edited, {QStringLiteral("quartergpa1")}, shown, &changed), saved);

    GradeFigures now;
    QVERIFY(store.load(ids.first(), &now));
    QCOMPARE(now.termPoints(2), QStringLiteral("2"));
    if (saved) {
        QCOMPARE(now.termPoints(1), QStringLiteral("10"));
        QVERIFY(changed.isEmpty());
    } else {
        QCOMPARE(now.termPoints(1), elsewhere);
        QCOMPARE(store.lastFault(), GradeStore::Fault::ChangedElsewhere);
        QCOMPARE(changed, (QList<QPair<QString, QString>>{{QStringLiteral("quartergpa1"), elsewhere}}));
    }
}

void tst_GradeStore::relativeDataHomeIsIgnored()
{
    QTemporaryDir home;
    QTemporaryDir startedFrom;
    const QByteArray previousHome = qgetenv("HOME");
    const QByteArray previousData = qgetenv("XDG_DATA_HOME");
    const QString previousFolder = QDir::currentPath();
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_DATA_HOME", "relative/data");
    QDir::setCurrent(startedFrom.path());
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", previousHome);
        qputenv("XDG_DATA_HOME", previousData);
        QDir::setCurrent(previousFolder);
    });

    QCOMPARE(GradeStore::dataFilePath(), home.path() + QStringLiteral("/.local/share/Velmora/Gpa.sqlite"));
    GradeStore store;
    QVERIFY2(store.open(MainScreenName), qPrintable(storeFaultMessage(store.fault())));
    store.close();
    QVERIFY(QFileInfo(GradeStore::dataFilePath()).isFile());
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
    const struct passwd *account = ::getpwuid(::geteuid());
    if (!account || !account->pw_dir || account->pw_dir[0] != '/')
        QSKIP("This user has no home folder in the account database.");
    const QString accountHome = QDir::cleanPath(QFile::decodeName(account->pw_dir));
    QVERIFY(accountHome != QDir::rootPath());

    QCOMPARE(GradeStore::dataFilePath(), accountHome + QStringLiteral("/.local/share/Velmora/Gpa.sqlite"));
    qputenv("HOME", "");
    QCOMPARE(GradeStore::dataFilePath(), accountHome + QStringLiteral("/.local/share/Velmora/Gpa.sqlite"));
}

// SQLite writes a journal beside the file: with the folder read-only, a
// writable file still cannot be saved to, and the message names the folder.
// Root writes anywhere, so root acts as the ordinary user "nobody".
void tst_GradeStore::readOnlyFolderIsNamedAsTheCause()
{
    DataHome home;
    makeStoreFile();
    OrdinaryUser::openWay({home.path()});
    OrdinaryUser::prepare(DataHome::file(), 0600);
    OrdinaryUser::prepare(DataHome::folder(), 0500);
    const auto restore = qScopeGuard([] {
        QFile::setPermissions(DataHome::folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    const QByteArray before = DataHome::fileBytes();

    GradeStore store;
    {
        OrdinaryUser user;
        if (!user.ok())
            QSKIP("Running as root without the right to act as another user: root writes in any folder.");
        QVERIFY2(store.open(MainScreenName), qPrintable(storeFaultMessage(store.fault())));
        QList<qint64> ids;
        QVERIFY(store.recordIds(&ids));
        QVERIFY(!store.updateRecord(ids.first(), {{QStringLiteral("quartergpa1"), QStringLiteral("3.5")}}));
        store.close();
    }
    QCOMPARE(store.lastFault(), GradeStore::Fault::FolderReadOnly);
    QCOMPARE(storeFaultMessage(store.fault()),
             QStringLiteral("Velmora could not save your figures to %1: its folder %2 is read-only, and "
                            "Velmora saves by writing a journal beside the file.\nYour figures are still "
                            "on the screen; the file keeps what it held before.")
                 .arg(DataHome::file(), DataHome::folder()));
    QCOMPARE(DataHome::fileBytes(), before);
}

void tst_GradeStore::foldersArePrivateWhateverTheUmask_data()
{
    QTest::addColumn<int>("mask");

    QTest::newRow("umask 000") << 0;
    QTest::newRow("umask 022") << 022;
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
    qputenv("XDG_DATA_HOME", QFile::encodeName(top + QStringLiteral("/by/velmora")));
    const mode_t previousMask = ::umask(mode_t(mask));
    const auto restore = qScopeGuard([&] {
        ::umask(previousMask);
        qputenv("XDG_DATA_HOME", previous);
    });

    GradeStore store;
    QVERIFY2(store.open(MainScreenName), qPrintable(storeFaultMessage(store.fault())));
    store.close();
    for (const QString &folder : {top, top + QStringLiteral("/by"), top + QStringLiteral("/by/velmora"),
                                  DataHome::folder()})
        QCOMPARE(fileMode(folder), mode_t(0700));
    QCOMPARE(fileMode(DataHome::file()), mode_t(0600));
}

void tst_GradeStore::openFolderAndFileAreNarrowed()
{
    DataHome home;
    makeStoreFile();
    QCOMPARE(::chmod(QFile::encodeName(DataHome::folder()).constData(), 02775), 0);
    QCOMPARE(::chmod(QFile::encodeName(DataHome::file()).constData(), 0664), 0);
    const QByteArray before = DataHome::fileBytes();

    GradeStore store;
    QVERIFY2(store.open(MainScreenName), qPrintable(storeFaultMessage(store.fault())));
    store.close();
    QCOMPARE(fileMode(DataHome::folder()), mode_t(0700));
    QCOMPARE(fileMode(DataHome::file()), mode_t(0600));
    QCOMPARE(DataHome::fileBytes(), before);
}

void tst_GradeStore::onlyARegularFileIsUsed_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");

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

    GradeStore store;
    QVERIFY(!store.open(MainScreenName));
    QCOMPARE(store.lastFault(), GradeStore::Fault::NotAFile);
    QCOMPARE(storeFaultMessage(store.fault()),
             QStringLiteral("Velmora could not open %1: Velmora keeps your figures in a regular file, and "
                            "%2, so Velmora leaves it as it is.\nAnything you type on this screen is "
                            "kept, and saved once the file can be opened.")
                 .arg(DataHome::file(), reason));
    QCOMPARE(DataHome::folderEntries(), entries);
    QVERIFY(!QFileInfo::exists(QStringLiteral("/dev/null-journal")));
    QVERIFY(!QFileInfo::exists(home.path() + QStringLiteral("/gone")));
}

void tst_GradeStore::linkToARegularFileIsUsed()
{
    DataHome home;
    makeStoreFile();
    const QString elsewhere = home.path() + QStringLiteral("/kept elsewhere.sqlite");
    QVERIFY(QFile::rename(DataHome::file(), elsewhere));
    QCOMPARE(::chmod(QFile::encodeName(elsewhere).constData(), 0644), 0);
    QVERIFY(QFile::link(elsewhere, DataHome::file()));

    GradeStore store;
    QVERIFY2(store.open(MainScreenName), qPrintable(storeFaultMessage(store.fault())));
    QList<qint64> ids;
    QVERIFY(store.recordIds(&ids));
    QVERIFY(store.updateRecord(ids.first(), {{QStringLiteral("quartergpa1"), QStringLiteral("3.5")}}));
    store.close();
    QCOMPARE(PlainConnection(elsewhere).field(QStringLiteral("quartergpa1")).toString(), QStringLiteral("3.5"));
    // Modes are never changed through a link.
    QCOMPARE(fileMode(elsewhere), mode_t(0644));
    QVERIFY(QFileInfo(DataHome::file()).isSymLink());
}

void tst_GradeStore::closeRemovesTheConnection()
{
    DataHome home;
    GradeStore first;
    GradeStore second;
    QVERIFY(first.open(MainScreenName));
    QVERIFY(second.open(FirstTermName));
    QVERIFY(first.connectionName() != second.connectionName());
    QCOMPARE(storeConnections().size(), 2);

    QList<qint64> ids;
    QVERIFY(first.recordIds(&ids));   // leaves no query behind that would hold the connection
    first.close();
    QVERIFY(!first.isOpen());
    QCOMPARE(storeConnections(), QStringList{second.connectionName()});
    second.close();
    QVERIFY(storeConnections().isEmpty());
}

VELMORA_CORE_TEST_MAIN(tst_GradeStore)
#include "tst_gradestore.moc"
