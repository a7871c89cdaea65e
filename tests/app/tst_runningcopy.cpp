// SPDX-License-Identifier: GPL-3.0-or-later
// A second start reaches the running copy only through the name that copy
// took on the session bus: asked there, it answers; with no one holding the
// name, or something that is not Velmora holding it, the second start is
// told no within its wait; without a session bus there is no channel.
//
// Run on a session bus of its own (dbus-run-session, tests/app/CMakeLists.txt).

#include "app/runningcopy.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <functional>

using namespace velmora;

namespace {

// Runs `work` on a thread of its own while this thread's event loop runs,
// as a second start runs beside the running copy.
bool runBeside(const std::function<bool()> &work)
{
    std::atomic<bool> result{false};
    QThread *thread = QThread::create([&] { result = work(); });
    thread->start();
    const QDeadlineTimer deadline(30000);
    while (!thread->wait(0) && !deadline.hasExpired())
        QTest::qWait(10);
    const bool finished = thread->wait(0);
    if (!finished) {
        qWarning("the second start did not end");
        thread->wait();
    }
    delete thread;
    return finished && result;
}

bool ask(const QString &dataFile, int milliseconds = 2000)
{
    return runBeside([&] { return RunningCopyChannel::askToBringForward(dataFile, milliseconds); });
}

bool nameHeld(const QString &name)
{
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(name);
}

// Another connection to the session bus, as another process has.
class OtherProcess
{
public:
    explicit OtherProcess(const char *id)
        : m_id(QString::fromLatin1(id)),
          m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_id))
    {
    }
    ~OtherProcess() { QDBusConnection::disconnectFromBus(m_id); }
    Q_DISABLE_COPY_MOVE(OtherProcess)

    QDBusConnection &bus() { return m_bus; }

private:
    QString m_id;
    QDBusConnection m_bus;
};

} // namespace

class tst_RunningCopy : public QObject
{
    Q_OBJECT

    QTemporaryDir m_data;

    QString dataFile() const { return m_data.filePath(QStringLiteral("Velmora/Gpa.sqlite")); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_data.isValid());
        QVERIFY(QDir(m_data.path()).mkpath(QStringLiteral("Velmora")));
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("No session bus: run under dbus-run-session.");
    }

    void theCopyHoldingTheNameAnswersAndBringsItsWindowForward()
    {
        const QString name = RunningCopyChannel::busName(dataFile());
        QVERIFY(name.startsWith(QLatin1String("io.github.velmora.Velmora.")));
        {
            RunningCopyChannel channel(dataFile());
            QSignalSpy forward(&channel, &RunningCopyChannel::bringForwardRequested);
            QVERIFY(channel.listen());
            QVERIFY(channel.isListening());
            QVERIFY(nameHeld(name));

            QVERIFY(ask(dataFile()));
            QCOMPARE(forward.count(), 1);
            QVERIFY(ask(dataFile()));
            QCOMPARE(forward.count(), 2);
        }
        // The copy's end gives its name back.
        QVERIFY(!nameHeld(name));
    }

    // The planner keeps one window a file by a name of its own, beside
    // Velmora's on the same file, and a second planner's pane goes with the
    // call.
    void thePlannerHasANameOfItsOwnAndTakesThePane()
    {
        const auto planner = RunningCopyChannel::Program::planner();
        const QString name = RunningCopyChannel::busName(dataFile(), planner);
        QVERIFY(name.startsWith(QLatin1String("io.github.velmora.Planner.")));
        QVERIFY(name != RunningCopyChannel::busName(dataFile()));
        RunningCopyChannel velmora(dataFile());
        RunningCopyChannel channel(dataFile(), QDBusConnection::sessionBus(), nullptr, planner);
        QSignalSpy forward(&channel, &RunningCopyChannel::bringForwardRequested);
        QVERIFY(velmora.listen());
        QVERIFY(channel.listen());
        const QVariantMap pane{{QStringLiteral("pane"), QStringLiteral("history")}};
        QVERIFY(runBeside([&] {
            return RunningCopyChannel::askToBringForward(dataFile(), 2000, QDBusConnection::sessionBus(), planner,
                                                         pane);
        }));
        QCOMPARE(forward.count(), 1);
        QCOMPARE(forward.first().first().toMap(), pane);
    }

    // A copy that is gone, however it ended, holds no name: the bus drops
    // it with the copy's connection, and the next copy takes it.
    void theNameOfACopyThatIsGoneIsFree()
    {
        {
            OtherProcess gone("gone");
            QVERIFY(gone.bus().registerService(RunningCopyChannel::busName(dataFile())));
        }
        QTRY_VERIFY(!nameHeld(RunningCopyChannel::busName(dataFile())));
        RunningCopyChannel channel(dataFile());
        QSignalSpy forward(&channel, &RunningCopyChannel::bringForwardRequested);
        QVERIFY(channel.listen());
        QVERIFY(ask(dataFile()));
        QCOMPARE(forward.count(), 1);
    }

    // While another copy holds the name this one cannot take it.
    void aNameHeldElsewhereIsNotTaken()
    {
        OtherProcess first("first");
        RunningCopyChannel held(dataFile(), first.bus());
        QVERIFY(held.listen());
        RunningCopyChannel second(dataFile());
        QVERIFY(!second.listen());
        QVERIFY(!second.isListening());
        QVERIFY(nameHeld(RunningCopyChannel::busName(dataFile())));
    }

    // Nothing that is not a copy of Velmora answers: no one holding the
    // name, or a holder that does not answer Activate on Velmora's object.
    void withoutACopyTheAnswerIsNo_data()
    {
        QTest::addColumn<bool>("heldByAnother");
        QTest::newRow("no one holds the name") << false;
        QTest::newRow("a program that is not Velmora holds it") << true;
    }
    void withoutACopyTheAnswerIsNo()
    {
        QFETCH(bool, heldByAnother);
        OtherProcess other("other");
        if (heldByAnother)
            QVERIFY(other.bus().registerService(RunningCopyChannel::busName(dataFile())));
        QVERIFY(!ask(dataFile(), 300));
        if (heldByAnother)
            QVERIFY(nameHeld(RunningCopyChannel::busName(dataFile())));
    }

    // A caller that asks for something else gets an error, and the window
    // stays where it is.
    void aCallerThatAsksSomethingElseIsRefused_data()
    {
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QVariantList>("arguments");
        QTest::newRow("another method") << "org.freedesktop.Application" << "Quit" << QVariantList();
        QTest::newRow("other arguments") << "org.freedesktop.Application" << "Activate"
                                         << QVariantList{QStringLiteral("now")};
        QTest::newRow("another interface") << "org.example.Other" << "Activate" << QVariantList{QVariantMap()};
    }
    void aCallerThatAsksSomethingElseIsRefused()
    {
        QFETCH(QString, interface);
        QFETCH(QString, method);
        QFETCH(QVariantList, arguments);
        RunningCopyChannel channel(dataFile());
        QSignalSpy forward(&channel, &RunningCopyChannel::bringForwardRequested);
        QVERIFY(channel.listen());
        const QString name = RunningCopyChannel::busName(dataFile());
        const bool refused = runBeside([&] {
            QDBusMessage call =
                QDBusMessage::createMethodCall(name, RunningCopyChannel::objectPath(), interface, method);
            call.setArguments(arguments);
            return QDBusConnection::sessionBus().call(call, QDBus::Block, 5000).type() == QDBusMessage::ErrorMessage;
        });
        QVERIFY(refused);
        QCOMPARE(forward.count(), 0);
        // The copy still answers a proper request.
        QVERIFY(ask(dataFile()));
        QCOMPARE(forward.count(), 1);
    }

    void oneNamePerDataFile()
    {
        const QString other = m_data.filePath(QStringLiteral("Other/Gpa.sqlite"));
        QVERIFY(RunningCopyChannel::busName(dataFile()) != RunningCopyChannel::busName(other));
        // The same file reached through a link to its folder.
        const QString linked = m_data.filePath(QStringLiteral("linked"));
        QVERIFY(QFile::link(m_data.filePath(QStringLiteral("Velmora")), linked));
        QCOMPARE(RunningCopyChannel::busName(linked + QStringLiteral("/Gpa.sqlite")),
                 RunningCopyChannel::busName(dataFile()));
        QFile::remove(linked);
        // A name the bus takes: every part begins with a letter.
        const QStringList parts = RunningCopyChannel::busName(dataFile()).split(u'.');
        for (const QString &part : parts)
            QVERIFY2(!part.isEmpty() && part.front().isLetter(), qPrintable(part));
    }

    // Without a session bus the copy does not listen, and a second start
    // asks no one and is told no at once.
    void withoutASessionBusThereIsNoChannel()
    {
        const QDBusConnection none = QDBusConnection::connectToBus(QStringLiteral("disabled:"), QStringLiteral("none"));
        QVERIFY(!none.isConnected());
        RunningCopyChannel channel(dataFile(), none);
        QVERIFY(!channel.listen());
        QVERIFY(!channel.isListening());
        QVERIFY(!RunningCopyChannel::askToBringForward(dataFile(), 300, none));
        QVERIFY(!nameHeld(RunningCopyChannel::busName(dataFile())));
        QDBusConnection::disconnectFromBus(QStringLiteral("none"));
    }
};

QTEST_GUILESS_MAIN(tst_RunningCopy)
#include "tst_runningcopy.moc"
