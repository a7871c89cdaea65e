// SPDX-License-Identifier: GPL-3.0-or-later
// Unix signals reach the program as Qt signals in its event loop, never
// inside the handler; signals ignored at start stay ignored; the actions
// replaced come back; a stuck loop still ends on the third ending signal.

#include "app/signalnotifier.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <csignal>

using namespace velmora;

namespace {

void (*handlerOf(int signalNumber))(int)
{
    struct sigaction current = {};
    sigaction(signalNumber, nullptr, &current);
    return current.sa_handler;
}

void setHandler(int signalNumber, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signalNumber, &action, nullptr);
}

volatile sig_atomic_t s_ownHandlerCalls = 0;
extern "C" void ownHandler(int) { s_ownHandlerCalls = s_ownHandlerCalls + 1; }

} // namespace

class tst_SignalNotifier : public QObject
{
    Q_OBJECT

private slots:
    void endingSignalsArriveInTheEventLoop_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void endingSignalsArriveInTheEventLoop()
    {
        QFETCH(int, signalNumber);
        SignalNotifier notifier;
        QVERIFY(notifier.isActive());
        QSignalSpy ends(&notifier, &SignalNotifier::endRequested);

        QCOMPARE(raise(signalNumber), 0);
        // The handler has run; nothing is done until the loop takes it.
        QCOMPARE(ends.count(), 0);
        QVERIFY(ends.wait(10000));
        QCOMPARE(ends.count(), 1);
        QCOMPARE(ends.first().first().toInt(), signalNumber);

        // Each signal is taken once; later ones arrive as well.
        QCOMPARE(raise(signalNumber), 0);
        QVERIFY(ends.wait(10000));
        QCOMPARE(ends.count(), 2);
    }

    // A second start reaches the running copy through its socket: no other
    // signal is caught, so one sent to a reused process id does what it
    // always does.
    void noOtherSignalIsCaught_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGUSR1") << int(SIGUSR1);
        QTest::newRow("SIGUSR2") << int(SIGUSR2);
    }
    void noOtherSignalIsCaught()
    {
        QFETCH(int, signalNumber);
        const auto before = handlerOf(signalNumber);
        SignalNotifier notifier;
        QVERIFY(notifier.isActive());
        QVERIFY(handlerOf(signalNumber) == before);
        QVERIFY(handlerOf(SIGTERM) != SIG_DFL);
    }

    void ignoredSignalsStayIgnoredAndReplacedActionsComeBack()
    {
        struct sigaction before[3] = {};
        const int numbers[3] = {SIGHUP, SIGTERM, SIGINT};
        for (int i = 0; i < 3; ++i)
            sigaction(numbers[i], nullptr, &before[i]);
        const auto interruptBefore = handlerOf(SIGINT);

        setHandler(SIGHUP, SIG_IGN);
        setHandler(SIGTERM, ownHandler);
        {
            SignalNotifier notifier;
            QVERIFY(handlerOf(SIGHUP) == SIG_IGN);
            QVERIFY(handlerOf(SIGTERM) != ownHandler);
            QVERIFY(handlerOf(SIGINT) != interruptBefore);
        }
        QVERIFY(handlerOf(SIGHUP) == SIG_IGN);
        QVERIFY(handlerOf(SIGTERM) == ownHandler);
        QVERIFY(handlerOf(SIGINT) == interruptBefore);
        s_ownHandlerCalls = 0;
        QCOMPARE(raise(SIGTERM), 0);
        QCOMPARE(int(s_ownHandlerCalls), 1);

        for (int i = 0; i < 3; ++i)
            sigaction(numbers[i], &before[i], nullptr);
    }

    void aStuckLoopEndsOnTheThirdEndingSignal()
    {
        QProcess peer;
        peer.start(QStringLiteral(SIGNAL_PEER), {});
        QVERIFY(peer.waitForStarted(30000));
        QVERIFY(peer.waitForReadyRead(30000));
        QCOMPARE(peer.readAll().trimmed(), QByteArray("ready"));
        const pid_t pid = pid_t(peer.processId());

        for (int sent = 1; sent <= 2; ++sent) {
            QCOMPARE(kill(pid, SIGTERM), 0);
            QVERIFY2(!peer.waitForFinished(300), qPrintable(QStringLiteral("ended after %1").arg(sent)));
        }
        QCOMPARE(kill(pid, SIGTERM), 0);
        QVERIFY(peer.waitForFinished(30000));
        QCOMPARE(peer.exitStatus(), QProcess::CrashExit);
    }
};

QTEST_GUILESS_MAIN(tst_SignalNotifier)
#include "tst_signalnotifier.moc"
