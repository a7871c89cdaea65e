// SPDX-License-Identifier: GPL-3.0-or-later
// The sentences a data screen makes of the store's faults: what could not
// be done, the file, the fault's reason and what became of the figures; and
// the screens' names of the data file.
#include "ui/screenfile.h"
#include "ui/storemessages.h"

#include "datahome.h"

#include <QtTest>

using namespace velmora;

// Qt Test cases checking the wording storeFaultMessage builds from a StoreFault, and which names
// ScreenFile::isKnownName accepts.
class tst_StoreMessages : public QObject
{
    Q_OBJECT

private slots:
    void messagesOfEachAction_data();
    void messagesOfEachAction();
    void threeNamesAreKnown_data();
    void threeNamesAreKnown();
    void otherNamesAreRefused_data();
    void otherNamesAreRefused();
    void messageOfTheScreensFile();
};

// Each row gives an action, a fault code, an optional detail and a wait in milliseconds, plus the
// full expected text. Empty detail and zero milliseconds mark rows whose code needs neither.
void tst_StoreMessages::messagesOfEachAction_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<int>("milliseconds");
    QTest::addColumn<QString>("message");   // %1: the file, %2: its folder

    using A = StoreFault::Action;
    using C = StoreFault::Code;
    // The detail fills the sentence itself here: "a named pipe" becomes "this is a named pipe".
    QTest::newRow("open: not a regular file")
        << int(A::Open) << int(C::NotAFile) << "a named pipe" << 0
        << "Velmora could not open %1: Velmora keeps your figures in a regular file, and this is a named "
           "pipe, so Velmora leaves it as it is.\nAnything you type on this screen is kept, and saved once "
           "the file can be opened.";
    // Traced: 200 milliseconds is written as "0.2 seconds", not as a raw millisecond count.
    QTest::newRow("read: locked")
        << int(A::Read) << int(C::Locked) << "" << 200
        << "Velmora could not read your figures from %1: another program kept the file locked for more "
           "than 0.2 seconds.\nThe boxes still show what they showed before.";
    QTest::newRow("save: read-only folder")
        << int(A::Save) << int(C::FolderReadOnly) << "" << 0
        << "Velmora could not save your figures to %1: its folder %2 is read-only, and Velmora saves by "
           "writing a journal beside the file.\nYour figures are still on the screen; the file keeps what "
           "it held before.";
    QTest::newRow("save: too slow")
        << int(A::Save) << int(C::TooSlow) << "" << 200
        << "Velmora could not save your figures to %1: the file took longer than 0.2 seconds to answer, so "
           "Velmora stopped waiting for it.\nYour figures are still on the screen; the file keeps what it "
           "held before.";
    // With code Other, the detail is quoted word for word as the database engine's report.
    QTest::newRow("save: the engine's words")
        << int(A::Save) << int(C::Other) << "CHECK constraint failed: figures are frozen" << 0
        << "Velmora could not save your figures to %1: the database engine reported \"CHECK constraint "
           "failed: figures are frozen\".\nYour figures are still on the screen; the file keeps what it "
           "held before.";
    // Here the detail names what the other program changed and is placed unquoted mid-sentence.
    QTest::newRow("save: changed elsewhere")
        << int(A::Save) << int(C::ChangedElsewhere) << "the points of term 1" << 0
        << "Velmora could not save your figures to %1: another program changed the points of term 1 in the "
           "file since this screen read it, and Velmora does not overwrite such a change without asking.\n"
           "Your figures are still on the screen; the file keeps what it held before.";
    // Clear has its own closing line, which says the figures were not cleared, unlike the Save
    // rows.
    QTest::newRow("clear: record missing")
        << int(A::Clear) << int(C::RecordMissing) << "" << 0
        << "Velmora could not clear the figures in %1: the record shown on the screen is no longer in table "
           "\"GPA\"; another program may have removed it.\nThe figures in the file have not been cleared.";
}

// The file a message names is the fault's own.
void tst_StoreMessages::messagesOfEachAction()
{
    QFETCH(int, action);
    QFETCH(int, code);
    QFETCH(QString, detail);
    QFETCH(int, milliseconds);
    QFETCH(QString, message);
    StoreFault fault;
    fault.action = StoreFault::Action(action);
    fault.code = StoreFault::Code(code);
    // This path is deliberately not the screens' own file, so a message that used
    // ScreenFile::path() instead of the fault's path would fail.
    fault.path = QStringLiteral("/somewhere/else/Gpa.sqlite");
    fault.detail = detail;
    fault.milliseconds = milliseconds;
    // replace changes the fetched copy in place. %1 becomes "/somewhere/else/Gpa.sqlite" and %2
    // its folder "/somewhere/else". %1 is replaced first, and the path holds no "%2", so the order
    // is harmless.
    QCOMPARE(storeFaultMessage(fault),
             message.replace(QStringLiteral("%1"), fault.path).replace(QStringLiteral("%2"), QStringLiteral("/somewhere/else")));
}

// Each of the three screen-name constants is checked on its own row.
void tst_StoreMessages::threeNamesAreKnown_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("main screen") << QString(ScreenFile::MainScreenName);
    QTest::newRow("first term") << QString(ScreenFile::FirstTermName);
    QTest::newRow("other terms") << QString(ScreenFile::OtherTermsName);
}

void tst_StoreMessages::threeNamesAreKnown()
{
    QFETCH(QString, name);
    QVERIFY(ScreenFile::isKnownName(name));
}

// A bare file name, the data file's own name, another file, forward slashes, a trailing blank and
// a local path all count as unknown, so acceptance is not loosened for near matches.
void tst_StoreMessages::otherNamesAreRefused_data()
{
    QTest::addColumn<QString>("name");

    // The empty name must be refused too, not treated as absent.
    QTest::newRow("no name") << "";
    QTest::newRow("another file in the folder") << "C:\\Program Files\\gpa\\Other.mdb";
    QTest::newRow("the data file's own name") << "Gpa.sqlite";
    QTest::newRow("file name alone") << "Gpa.mdb";
    QTest::newRow("forward slashes") << "C:/Program Files/gpa/Gpa.mdb";
    QTest::newRow("trailing blank") << "C:\\Program Files\\gpa\\Gpa.mdb ";
    QTest::newRow("a local path") << "/tmp/Gpa.mdb";
}

void tst_StoreMessages::otherNamesAreRefused()
{
    QFETCH(QString, name);
    QVERIFY(!ScreenFile::isKnownName(name));
    // unknownName turns a refused name into a StoreFault for the given action, here Open, so it
    // goes through the same message builder.
    const QString message = storeFaultMessage(ScreenFile::unknownName(name, StoreFault::Action::Open));
    // Unlike the %1 path in the other messages, the refused name appears in double quotes. An
    // empty name gives "could not open \"\": ".
    QVERIFY2(message.startsWith(QStringLiteral("Velmora could not open \"%1\": ").arg(name)), qPrintable(message));
    // The message also points to the file that really holds the figures.
    QVERIFY2(message.contains(ScreenFile::path()), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("not the file that holds your figures")), qPrintable(message));
}

// The screens' own faults name the file the screens use.
void tst_StoreMessages::messageOfTheScreensFile()
{
    // The expected path is built from XDG_DATA_HOME as read when the test runs, followed by
    // "/Velmora/Gpa.sqlite".
    QCOMPARE(ScreenFile::path(), qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Velmora/Gpa.sqlite"));
    // This overload takes only an action and a code, with no path, detail or timing. ReadOnly
    // needs no detail, and the path comes from ScreenFile::path().
    QCOMPARE(storeFaultMessage(StoreFault::Action::Read, StoreFault::Code::ReadOnly),
             QStringLiteral("Velmora could not read your figures from %1: the file is read-only.\nThe boxes "
                            "still show what they showed before.").arg(ScreenFile::path()));
}

VELMORA_CORE_TEST_MAIN(tst_StoreMessages)
#include "tst_storemessages.moc"
