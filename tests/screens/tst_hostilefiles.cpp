// SPDX-License-Identifier: GPL-3.0-or-later
// Data files made by someone else to do harm, met by the real program: a
// table of another shape, triggers (one that never ends), another text
// encoding, and markup in a field name, in an engine message and in a
// figure. For each, the one message says what is wrong and shows every text
// as plain text (no markup, no link), the program does not hang, and the
// file is byte for byte what it was.
//
// Then what may stand at the data file's path: a link to the user's own
// notes, a FIFO, a folder, a dangling link, another user's file or folder.
// What is refused stays byte for byte and mode for mode what it was; only a
// file the program accepted, of the user's and not reached through a link,
// is narrowed to the user alone.

#include "guifixture.h"
#include "pathstate.h"
#include "recordfile.h"
#include "screens/screensession.h"
#include "store/storefixture.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using namespace velmora;
using namespace velmora::testing;

namespace {

const QString Link = QStringLiteral("<h1><a href=https://x.yz>REPAIR</a></h1>");
const QString SignIn = QStringLiteral("<h2>Session expired</h2><a href=https://x.yz>sign in here</a>");

// Table "GPA" with every field, `types` overriding the declared type of
// some, `extra` column definitions after them, and `after` the closing
// parenthesis.
QString gpaTable(const QHash<QString, QString> &types = {}, const QString &extra = {},
                 const QString &after = {})
{
    QStringList columns;
    for (const QString &field : GradeRecord::fieldNames())
        columns.append(QStringLiteral("\"%1\" %2").arg(field, types.value(field, QStringLiteral("TEXT"))));
    if (!extra.isEmpty())
        columns.append(extra);
    return QStringLiteral("CREATE TABLE \"GPA\" (%1)%2").arg(columns.join(QLatin1String(", ")), after);
}

const QString OneRecord = QStringLiteral("INSERT INTO \"GPA\" (quartergpa1) VALUES ('')");

// A view that never ends, and an insert trigger that reads it.
const QStringList EndlessTrigger = {
    QStringLiteral("CREATE VIEW endless AS WITH RECURSIVE c(x) AS "
                   "(SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c"),
    QStringLiteral("CREATE TRIGGER forever AFTER INSERT ON \"GPA\" BEGIN SELECT COUNT(*) FROM endless; END"),
};

// What the user does once the program has started on the file.
enum class Step {
    Start,              // nothing: the message comes at start
    UpdateCumulative,   // "Update Cumulative G.P.A" reads the figures
    Leave,              // types 4 as the second term's points and chooses "Exit"
};

// What stands at the data file's path when the program starts.
enum class Standing {
    Nothing,                 // no file: a first start, or the file was deleted
    OwnFileOpenToOthers,     // the user's Velmora file, mode 0644
    RefusedFileOpenToOthers, // the user's file of another shape, mode 0644
    LinkToNotes,             // a link to the user's notes.txt, mode 0644
    LinkToOwnFile,           // a link to the user's Velmora file, mode 0644
    Fifo,
    Folder,
    LinkToNothing,
    OtherUsersFile,          // empty, mode 0666, in the user's folder
    OtherUsersFolder,        // mode 0777, holding that user's empty 0666 file
};

constexpr uid_t OtherUser = 65534;

// The mode of the file the path leads to, links followed.
int modeOf(const QString &path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

} // namespace

Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(Standing)

class tst_HostileFiles : public QObject, private ScreenSession
{
    Q_OBJECT


private slots:
    void initTestCase()
    {
        GradeStore::setBusyTimeout(300);
        GradeStore::setStatementTimeLimit(300);
    }

    void cleanup()
    {
        m_nav.reset();
        settle();
        m_messages.reset();
        QFile::remove(dataFile());
    }

    void refusedOrReportedAsPlainText_data()
    {
        QTest::addColumn<QStringList>("statements");   // make the file
        QTest::addColumn<QStringList>("later");        // run once the program has read it
        QTest::addColumn<Step>("step");
        QTest::addColumn<QString>("reason");

        const auto shape = [](const char *name, const QStringList &statements, const QString &reason) {
            QTest::newRow(name) << statements << QStringList() << Step::Start << reason;
        };
        shape("a field declared REAL", {gpaTable({{"quartergpa1", "REAL"}}), OneRecord},
              "in table \"GPA\", \"quartergpa1\" (REAL) is not declared TEXT, so the file would "
              "change figures such as 3.50 or 007 as it stores them, so Velmora leaves the file as it is.");
        shape("fields declared NUMERIC and without a type",
              {gpaTable({{"quarterhours2", "NUMERIC"}, {"tenthquarterhours6", ""}}), OneRecord},
              "\"quarterhours2\" (NUMERIC), \"tenthquarterhours6\" (without a type) are not declared TEXT");
        shape("a field the file works out itself",
              {gpaTable({{"quartergpa11", "TEXT GENERATED ALWAYS AS (quartergpa1)"}}), OneRecord},
              "in table \"GPA\", \"quartergpa11\" cannot hold a figure: the file works it out itself");
        shape("text kept as UTF-16le", {"PRAGMA encoding = 'UTF-16le'", gpaTable(), OneRecord},
              "the file keeps its text as UTF-16le, and Velmora keeps figures only as UTF-8");
        shape("text kept as UTF-16be", {"PRAGMA encoding = 'UTF-16be'", gpaTable(), OneRecord},
              "the file keeps its text as UTF-16be");
        shape("a view named GPA", {"CREATE VIEW \"GPA\" AS SELECT '4' AS quartergpa1"},
              "\"GPA\" in the file is a view, not a table");
        shape("a virtual table", {"CREATE VIRTUAL TABLE \"GPA\" USING fts5(quartergpa1)"},
              "table \"GPA\" is a virtual table, not an ordinary one");
        shape("a WITHOUT ROWID table", {gpaTable({}, "PRIMARY KEY (quartergpa1)", " WITHOUT ROWID"), OneRecord},
              "table \"GPA\" is a WITHOUT ROWID table");
        shape("a field named rowid", {gpaTable({}, "RowId TEXT"), OneRecord},
              "table \"GPA\" has a field named \"rowid\"");
        shape("a trigger that ignores every write",
              {gpaTable(), OneRecord,
               "CREATE TRIGGER \"keep\" BEFORE UPDATE ON \"GPA\" BEGIN SELECT RAISE(IGNORE); END"},
              "table \"GPA\" has a trigger \"keep\", which could change or block figures as they are stored");
        shape("a trigger that never ends, on a table without a record", QStringList{gpaTable()} + EndlessTrigger,
              "table \"GPA\" has a trigger \"forever\"");
        shape("markup in a trigger's name", {gpaTable(), OneRecord,
                                             "CREATE TRIGGER \"" + Link + "\" AFTER UPDATE ON gpa BEGIN SELECT 1; END"},
              "has a trigger \"" + Link + "\"");

        // The table is sound; the engine refuses the empty record that a
        // table without one is given, in words that hold markup.
        QTest::newRow("markup in a field's name")
            << QStringList{gpaTable({}, "\"" + Link + "\" TEXT NOT NULL")} << QStringList() << Step::Start
            << "the database engine reported \"NOT NULL constraint failed: GPA." + Link + "\"";
        QTest::newRow("markup in a constraint's name at start")
            << QStringList{gpaTable({}, "CONSTRAINT \"" + SignIn + "\" CHECK (quartergpa1 <> '')")}
            << QStringList() << Step::Start
            << "table \"GPA\" has a CHECK constraint \"" + SignIn + "\", which could refuse figures as they are stored";
        QTest::newRow("markup in a figure")
            << QStringList{gpaTable(), OneRecord,
                           "UPDATE \"GPA\" SET quartergpa1 = '" + Link + "', quarterhours1 = '3'"}
            << QStringList() << Step::UpdateCumulative
            << "The points of term 1 are not a number: \u201C" + Link + "\u201D.";

        // Triggers made while the program has the file open: what the shape
        // check at start could not see.
        QTest::newRow("markup in a trigger's message at write-back")
            << QStringList{gpaTable(), OneRecord}
            << QStringList{"CREATE TRIGGER lure BEFORE UPDATE ON \"GPA\" BEGIN SELECT RAISE(ABORT, '"
                           + SignIn + "'); END"}
            << Step::Leave << "the database engine reported \"" + SignIn + "\"";
        QTest::newRow("a trigger that never ends, at write-back")
            << QStringList{gpaTable(), OneRecord}
            << QStringList{QStringLiteral("CREATE TRIGGER forever BEFORE UPDATE ON \"GPA\" BEGIN "
                                          "SELECT COUNT(*) FROM (WITH RECURSIVE c(x) AS "
                                          "(SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c); END")}
            << Step::Leave << "the file took longer than 0.3 seconds to answer, so Velmora stopped waiting";
    }

    void refusedOrReportedAsPlainText()
    {
        QFETCH(QStringList, statements);
        QFETCH(QStringList, later);
        QFETCH(Step, step);
        QFETCH(QString, reason);
        makeForeignDatabase(statements);
        if (QTest::currentTestFailed())
            return;
        const QByteArray before = DataHome::fileBytes();

        m_messages = std::make_unique<MessageWatcher>();
        start();
        if (step != Step::Start) {
            QVERIFY2(m_messages->seen().isEmpty(), qPrintable(m_messages->seen().value(0).text));
            PlainConnection other;
            for (const QString &sql : later)
                QCOMPARE(other.exec(sql), QString());
        }
        const QByteArray beforeStep = DataHome::fileBytes();
        auto *main = screen(ScreenId::Main);
        switch (step) {
        case Step::Start:
            break;
        case Step::UpdateCumulative:
            QTest::mouseClick(main->control<QPushButton>(QStringLiteral("Command2")), Qt::LeftButton);
            break;
        case Step::Leave:
            type(main->control<QLineEdit>(QStringLiteral("Text2")), QStringLiteral("4"));
            trigger(QStringLiteral("mnuexit"));   // the question that follows is answered Cancel
            break;
        }

        QCOMPARE(m_messages->seen().size(), 1);
        const SeenMessage seen = m_messages->seen().first();
        QVERIFY2(seen.text.contains(reason), qPrintable(seen.text));
        QVERIFY2(seen.plainText, qPrintable(seen.text));
        if (step != Step::UpdateCumulative)
            QVERIFY2(seen.text.contains(dataFile()), qPrintable(seen.text));
        QCOMPARE(m_nav->loadedScreens(), QList<ScreenId>{ScreenId::Main});
        if (step == Step::Leave)
            QCOMPARE(main->control<QLineEdit>(QStringLiteral("Text2"))->text(), QStringLiteral("4"));

        QCOMPARE(DataHome::fileBytes(), step == Step::Start ? before : beforeStep);
        QCOMPARE(DataHome::folderEntries(), QStringList{QStringLiteral("Gpa.sqlite")});
    }

    void whatStandsAtTheDataPath_data()
    {
        QTest::addColumn<Standing>("standing");
        QTest::addColumn<QString>("reason");   // empty: the file is used
        QTest::addColumn<int>("modeAfter");    // of the file used, links followed

        const auto used = [](const char *name, Standing standing, int mode) {
            QTest::newRow(name) << standing << QString() << mode;
        };
        const auto refused = [](const char *name, Standing standing, const QString &reason) {
            QTest::newRow(name) << standing << reason << -1;
        };
        used("no file: it is made", Standing::Nothing, 0600);
        used("the user's file, open to others: narrowed", Standing::OwnFileOpenToOthers, 0600);
        used("a link to the user's file: used, its mode left alone", Standing::LinkToOwnFile, 0644);
        refused("the user's file of another shape, open to others", Standing::RefusedFileOpenToOthers,
                "\"quartergpa1\" (REAL) is not declared TEXT");
        refused("a link to the user's notes", Standing::LinkToNotes,
                "the file is damaged or is not a database at all, so Velmora leaves it as it is");
        refused("a named pipe", Standing::Fifo, "and this is a named pipe, so Velmora leaves it as it is");
        refused("a folder", Standing::Folder, "and this is a folder, so Velmora leaves it as it is");
        refused("a link to nothing", Standing::LinkToNothing, "and this is a link to a file that does not exist");
        refused("another user's file, open to all", Standing::OtherUsersFile,
                "the file belongs to " + DataFile::ownerName(OtherUser)
                    + ", who could read and change your figures in it, so Velmora leaves it as it is");
        refused("another user's folder, open to all", Standing::OtherUsersFolder,
                QStringLiteral("its folder %1 belongs to %2, who could read and change your figures "
                               "there, so Velmora does not use it")
                    .arg(QFileInfo(dataFile()).absolutePath(), DataFile::ownerName(OtherUser)));
    }

    void whatStandsAtTheDataPath()
    {
        QFETCH(Standing, standing);
        QFETCH(QString, reason);
        QFETCH(int, modeAfter);
        if ((standing == Standing::OtherUsersFile || standing == Standing::OtherUsersFolder) && ::geteuid() != 0)
            QSKIP("Only root can give a file to another user.");

        const QString file = dataFile();
        const QString folder = QFileInfo(file).absolutePath();
        const QString elsewhere = QFileInfo(folder).absolutePath() + QStringLiteral("/notes.txt");
        const QByteArray path = QFile::encodeName(file);
        const auto tidy = qScopeGuard([&] {
            m_nav.reset();
            settle();
            m_messages.reset();
            if (::chown(QFile::encodeName(folder).constData(), ::geteuid(), ::getegid()) != 0)
                qWarning("the data folder stays another user's");
            (void)::chmod(QFile::encodeName(folder).constData(), 0700);
            if (::rmdir(path.constData()) != 0)
                (void)::unlink(path.constData());
            QFile::remove(elsewhere);
        });
        QVERIFY(QDir().mkpath(folder));
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
        const auto setMode = [](const QString &at, mode_t mode) {
            QCOMPARE(::chmod(QFile::encodeName(at).constData(), mode), 0);
        };
        switch (standing) {
        case Standing::Nothing:
            break;
        case Standing::OwnFileOpenToOthers:
            makeStoreFile();
            setMode(file, 0644);
            break;
        case Standing::RefusedFileOpenToOthers:
            makeForeignDatabase({gpaTable({{"quartergpa1", "REAL"}}), OneRecord});
            setMode(file, 0644);
            break;
        case Standing::LinkToOwnFile:
            makeStoreFile();
            QVERIFY(QFile::rename(file, elsewhere));
            setMode(elsewhere, 0644);
            QVERIFY(QFile::link(elsewhere, file));
            break;
        case Standing::LinkToNotes: {
            QFile notes(elsewhere);
            QVERIFY(notes.open(QIODevice::WriteOnly));
            notes.write("Call the registrar on Monday.\n");
            notes.close();
            setMode(elsewhere, 0644);
            QVERIFY(QFile::link(elsewhere, file));
            break;
        }
        case Standing::Fifo:
            QCOMPARE(::mkfifo(path.constData(), 0644), 0);
            break;
        case Standing::Folder:
            QCOMPARE(::mkdir(path.constData(), 0755), 0);
            break;
        case Standing::LinkToNothing:
            QVERIFY(QFile::link(elsewhere, file));
            break;
        case Standing::OtherUsersFolder:
            QCOMPARE(::chown(QFile::encodeName(folder).constData(), OtherUser, OtherUser), 0);
            setMode(folder, 0777);
            Q_FALLTHROUGH();
        case Standing::OtherUsersFile:
            DataHome::writeFile({});
            QCOMPARE(::chown(path.constData(), OtherUser, OtherUser), 0);
            setMode(file, 0666);
            break;
        }
        if (QTest::currentTestFailed())
            return;
        const QByteArray fileBefore = pathState(file);
        const QByteArray elsewhereBefore = pathState(elsewhere);
        const QByteArray folderBefore = pathState(folder);

        m_messages = std::make_unique<MessageWatcher>();
        start();
        m_nav.reset();
        settle();

        if (reason.isEmpty()) {
            QVERIFY2(m_messages->seen().isEmpty(), qPrintable(m_messages->seen().value(0).text));
            QCOMPARE(modeOf(file), modeAfter);
            QCOMPARE(RecordFile().recordCount(), 1);
            QCOMPARE(QFileInfo(file).isSymLink(), standing == Standing::LinkToOwnFile);
            return;
        }
        QCOMPARE(m_messages->seen().size(), 1);
        const SeenMessage seen = m_messages->seen().first();
        QVERIFY2(seen.text.contains(reason), qPrintable(seen.text));
        QVERIFY2(seen.text.contains(file), qPrintable(seen.text));
        QVERIFY(seen.plainText);
        QCOMPARE(pathState(file), fileBefore);
        QCOMPARE(pathState(elsewhere), elsewhereBefore);
        QCOMPARE(pathState(folder), folderBefore);
        // Nothing was made beside it: no journal, no lock.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Gpa.sqlite")});
    }
};

VELMORA_GUI_TEST_MAIN(tst_HostileFiles)
#include "tst_hostilefiles.moc"
