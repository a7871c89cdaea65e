// SPDX-License-Identifier: GPL-3.0-or-later
// Ends asked for from outside the windows: SIGTERM, SIGINT, SIGHUP and the
// desktop session's end store what was typed on the loaded screen, then end
// the program, with no question, also when the write-back fails or a
// question is already open; a second start, through the running copy's
// socket, brings the loaded screen forward.

#include "app/outsiderequests.h"
#include "app/runningcopy.h"
#include "app/signalnotifier.h"
#include "guifixture.h"
#include "recordfile.h"
#include "screens/screensession.h"
#include "store/gradestore.h"
#include "ui/screennavigator.h"
#include "ui/screenwindow.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <csignal>
#include <memory>

using namespace velmora;
using namespace velmora::testing;

class tst_OutsideRequests : public QObject, private ScreenSession
{
    Q_OBJECT

    std::unique_ptr<MessageWatcher> m_messages;

    void typeInto(ScreenId id, const QString &boxName, const QString &text)
    {
        auto *box = screen(id)->control<QLineEdit>(boxName);
        QVERIFY2(box, qPrintable(boxName));
        type(box, text);
    }

    // Another program holds the file locked; the write-back waits briefly.
    static std::unique_ptr<RecordFile> lockFile()
    {
        auto locker = std::make_unique<RecordFile>();
        if (!QSqlQuery(locker->db()).exec(QStringLiteral("BEGIN EXCLUSIVE")))
            return nullptr;
        return locker;
    }
    static void unlockFile(std::unique_ptr<RecordFile> &locker)
    {
        QSqlQuery(locker->db()).exec(QStringLiteral("ROLLBACK"));
        locker.reset();
    }

private slots:
    void initTestCase() { GradeStore::setBusyTimeout(300); }

    void init()
    {
        QFile::remove(dataFile());
        m_messages = std::make_unique<MessageWatcher>();
        start();
    }
    void cleanup()
    {
        stop();
        m_messages.reset();
    }

    // `how` is the signal, or 0 for the session's end: its "die" reaches
    // the program as a Quit event sent to the application. A signal is taken
    // in the event loop, never at once.
    static void askToEnd(int how, QSignalSpy &ended)
    {
        const qsizetype before = ended.count();
        if (how == 0) {
            QEvent quit(QEvent::Quit);
            QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
            return;
        }
        QCOMPARE(raise(how), 0);
        QCOMPARE(ended.count(), before);
        QVERIFY(ended.wait(10000) || ended.count() > before);
    }

    void anEndFromOutsideStoresTheLoadedScreenThenEnds_data()
    {
        QTest::addColumn<int>("how");
        QTest::addColumn<bool>("onTermScreen");
        for (const auto &[name, how] :
             {std::pair{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}, {"the session's end", 0}}) {
            QTest::addRow("%s on the main screen", name) << how << false;
            QTest::addRow("%s on a term screen", name) << how << true;
        }
    }
    void anEndFromOutsideStoresTheLoadedScreenThenEnds()
    {
        QFETCH(int, how);
        QFETCH(bool, onTermScreen);
        OutsideRequests outside(*m_nav);
        QSignalSpy ended(m_nav.get(), &ScreenNavigator::ended);

        if (onTermScreen) {
            trigger(QStringLiteral("mnufirstterm"));
            typeInto(ScreenId::Term1, QStringLiteral("firstText1"), QStringLiteral("3.67"));
            typeInto(ScreenId::Term1, QStringLiteral("firstText8"), QStringLiteral("4"));
        } else {
            typeInto(ScreenId::Main, QStringLiteral("Text2"), QStringLiteral("38.50"));
            typeInto(ScreenId::Main, QStringLiteral("Text13"), QStringLiteral("12"));
        }

        askToEnd(how, ended);
        QCOMPARE(ended.count(), 1);
        QCOMPARE(outside.endingSignal(), how);
        QVERIFY(m_messages->seen().isEmpty());

        const QHash<QString, QString> stored = RecordFile().firstRecord();
        if (onTermScreen) {
            QCOMPARE(stored.value("firstquartergpa1"), "3.67");
            QCOMPARE(stored.value("firstquarterhours1"), "4");
        } else {
            QCOMPARE(stored.value("quartergpa2"), "38.50");
            QCOMPARE(stored.value("quarterhours2"), "12");
        }

        // Ended: a further request stores and ends nothing more.
        QCOMPARE(raise(SIGTERM), 0);
        QTest::qWait(50);
        QCOMPARE(ended.count(), 1);
        QCOMPARE(outside.endingSignal(), how);
    }

    void aFailedWriteBackAsksNothingAndStillEnds_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("the session's end") << 0;
    }
    void aFailedWriteBackAsksNothingAndStillEnds()
    {
        QFETCH(int, how);
        OutsideRequests outside(*m_nav);
        QSignalSpy ended(m_nav.get(), &ScreenNavigator::ended);
        typeInto(ScreenId::Main, QStringLiteral("Text1"), QStringLiteral("45"));
        auto locker = lockFile();
        QVERIFY(locker);

        askToEnd(how, ended);
        QCOMPARE(ended.count(), 1);
        unlockFile(locker);
        QVERIFY(m_messages->seen().isEmpty());
        QCOMPARE(RecordFile().field("quartergpa1"), QString(""));
    }

    // Nobody is there to answer whether a figure another program changed
    // meanwhile may be overwritten: the file's figure stays, the other
    // typed figures are stored, and nothing is asked.
    void aFigureChangedElsewhereKeepsTheFilesWithoutAsking()
    {
        OutsideRequests outside(*m_nav);
        QSignalSpy ended(m_nav.get(), &ScreenNavigator::ended);
        typeInto(ScreenId::Main, QStringLiteral("Text1"), QStringLiteral("45"));
        typeInto(ScreenId::Main, QStringLiteral("Text2"), QStringLiteral("38.50"));
        QVERIFY(QSqlQuery(RecordFile().db()).exec(QStringLiteral("UPDATE \"GPA\" SET quartergpa1 = '9'")));

        askToEnd(SIGTERM, ended);
        QCOMPARE(ended.count(), 1);
        QVERIFY(m_messages->seen().isEmpty());
        const QHash<QString, QString> stored = RecordFile().firstRecord();
        QCOMPARE(stored.value("quartergpa1"), "9");
        QCOMPARE(stored.value("quartergpa2"), "38.50");
    }

    // A logout while the close box's question about a failed write-back is
    // open: the signal's write-back stores the figures, and the question's
    // answer stores nothing more.
    void aSignalWhileAQuestionIsOpenStoresAndEnds()
    {
        m_messages.reset();
        OutsideRequests outside(*m_nav);
        QSignalSpy ended(m_nav.get(), &ScreenNavigator::ended);
        typeInto(ScreenId::Main, QStringLiteral("Text1"), QStringLiteral("45"));
        auto locker = lockFile();
        QVERIFY(locker);

        bool signalled = false;
        QTimer poll;
        poll.setInterval(5);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            if (!signalled) {
                signalled = true;
                unlockFile(locker);
                raise(SIGTERM);
            } else if (!ended.isEmpty()) {
                box->button(QMessageBox::Retry)->click();
            }
        });
        poll.start();
        screen(ScreenId::Main)->close();
        poll.stop();

        QVERIFY(signalled);
        QCOMPARE(ended.count(), 1);
        QCOMPARE(RecordFile().field("quartergpa1"), QString("45"));
        // Retry found the binding closed and wrote nothing twice.
        QCOMPARE(RecordFile().recordCount(), 1);
    }

    void aSecondStartBringsTheScreenForward()
    {
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        const QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        const auto restore = qScopeGuard([&] { qputenv("XDG_RUNTIME_DIR", previous); });

        OutsideRequests outside(*m_nav);
        QVERIFY(outside.answerSecondStarts(dataFile()));
        ScreenWindow *main = screen(ScreenId::Main);
        main->showMinimized();
        QTRY_VERIFY(main->isMinimized());

        // The second start waits for the answer, which this copy's event
        // loop gives.
        std::atomic<bool> answered{false};
        QThread *second = QThread::create([&] {
            answered = RunningCopyChannel::askToBringForward(dataFile(), 10000);
        });
        second->start();
        QTRY_VERIFY_WITH_TIMEOUT(second->isFinished(), 15000);
        delete second;
        QVERIFY(answered);
        QTRY_VERIFY_WITH_TIMEOUT(!main->isMinimized(), 10000);
        QVERIFY(main->isVisible());
        QVERIFY(!m_nav->hasEnded());
        QVERIFY(m_messages->seen().isEmpty());
    }
};

VELMORA_GUI_TEST_MAIN(tst_OutsideRequests)
#include "tst_outsiderequests.moc"
