// SPDX-License-Identifier: GPL-3.0-or-later
// Data files made by someone else to do harm, met by the real program: a
// table of another shape, triggers (one that never ends), another text
// encoding, and markup in a field name, in an engine message and in a
// figure. For each, the one message says what is wrong and shows every text
// as plain text (no markup, no link), the program does not hang, and the
// file is byte for byte what it was.

#include "guifixture.h"
#include "recordfile.h"
#include "screens/screensession.h"
#include "store/storefixture.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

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

} // namespace

Q_DECLARE_METATYPE(Step)

class tst_HostileFiles : public QObject, private ScreenSession
{
    Q_OBJECT

    std::unique_ptr<MessageWatcher> m_messages;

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
        QTest::newRow("markup in an engine message at start")
            << QStringList{gpaTable({}, "CONSTRAINT \"" + SignIn + "\" CHECK (quartergpa1 <> '')")}
            << QStringList() << Step::Start
            << "the database engine reported \"CHECK constraint failed: " + SignIn + "\"";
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
};

VELMORA_GUI_TEST_MAIN(tst_HostileFiles)
#include "tst_hostilefiles.moc"
