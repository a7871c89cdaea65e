// SPDX-License-Identifier: GPL-3.0-or-later
// A second start reaches the running copy only through the socket that copy
// made in the user's runtime folder: asked there, it answers; with nothing
// listening, or something else at the socket's path, the second start is
// told no within its wait; a runtime folder that is not the user's alone is
// not used at all.

#include "app/runningcopy.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <cstring>
#include <functional>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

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

// A socket file left by a copy that is gone: bound, never listened on, its
// file left behind.
bool leaveSocketFile(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (fd < 0 || size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

int modeOf(const QString &path)
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode) : -1;
}

} // namespace

class tst_RunningCopy : public QObject
{
    Q_OBJECT

    QTemporaryDir m_runtime;
    QTemporaryDir m_data;
    QByteArray m_previous;

    QString dataFile() const { return m_data.filePath(QStringLiteral("Velmora/Gpa.sqlite")); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_runtime.isValid());
        QVERIFY(m_data.isValid());
        QVERIFY(QDir(m_data.path()).mkpath(QStringLiteral("Velmora")));
        m_previous = qgetenv("XDG_RUNTIME_DIR");
    }
    void init()
    {
        QCOMPARE(::chmod(QFile::encodeName(m_runtime.path()).constData(), 0700), 0);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    }
    void cleanup()
    {
        const QDir runtime(m_runtime.path());
        for (const QString &entry : runtime.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
            QFile::remove(m_runtime.filePath(entry));
    }
    void cleanupTestCase() { qputenv("XDG_RUNTIME_DIR", m_previous); }

    void theListeningCopyAnswersAndBringsItsWindowForward()
    {
        const QString path = RunningCopyChannel::socketPath(dataFile());
        QVERIFY(path.startsWith(m_runtime.path() + QLatin1Char('/')));
        {
            RunningCopyChannel channel(dataFile());
            QSignalSpy forward(&channel, &RunningCopyChannel::bringForwardRequested);
            QVERIFY(channel.listen());
            QVERIFY(S_ISSOCK(modeOf(path)));

            QVERIFY(ask(dataFile()));
            QCOMPARE(forward.count(), 1);
            QVERIFY(ask(dataFile()));
            QCOMPARE(forward.count(), 2);
        }
        // The copy's end takes its socket away.
        QCOMPARE(modeOf(path), -1);
    }

    void aSocketLeftByACopyThatIsGoneIsReplaced()
    {
        const QString path = RunningCopyChannel::socketPath(dataFile());
        QVERIFY(leaveSocketFile(path));
        QVERIFY(!ask(dataFile(), 300));

        RunningCopyChannel channel(dataFile());
        QSignalSpy forward(&channel, &RunningCopyChannel::bringForwardRequested);
        QVERIFY(channel.listen());
        QVERIFY(ask(dataFile()));
        QCOMPARE(forward.count(), 1);
    }

    // Nothing that is not a listening copy's socket answers; a FIFO or file
    // at the socket's path is never opened and stays as it is.
    void withoutAListeningCopyTheAnswerIsNo_data()
    {
        QTest::addColumn<QString>("standing");
        QTest::newRow("nothing") << "";
        QTest::newRow("a regular file") << "file";
        QTest::newRow("a named pipe") << "fifo";
    }
    void withoutAListeningCopyTheAnswerIsNo()
    {
        QFETCH(QString, standing);
        const QString path = RunningCopyChannel::socketPath(dataFile());
        const QByteArray name = QFile::encodeName(path);
        if (standing == QLatin1String("file")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write("kept"), qint64(4));
        } else if (standing == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        }
        const int mode = modeOf(path);

        QVERIFY(!ask(dataFile(), 300));
        QCOMPARE(modeOf(path), mode);
        if (standing == QLatin1String("file")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("kept"));
        }
    }

    void aCallerThatSaysSomethingElseIsDropped_data()
    {
        QTest::addColumn<QByteArray>("said");
        QTest::newRow("another line") << QByteArray("velmora: quit\n");
        QTest::newRow("a line too long") << QByteArray(200, 'x');
    }
    void aCallerThatSaysSomethingElseIsDropped()
    {
        QFETCH(QByteArray, said);
        RunningCopyChannel channel(dataFile());
        QSignalSpy forward(&channel, &RunningCopyChannel::bringForwardRequested);
        QVERIFY(channel.listen());
        const QString path = RunningCopyChannel::socketPath(dataFile());
        const bool droppedWithoutAnswer = runBeside([&] {
            QLocalSocket socket;
            socket.connectToServer(path);
            if (!socket.waitForConnected(5000))
                return false;
            socket.write(said);
            socket.waitForBytesWritten(5000);
            while (socket.state() == QLocalSocket::ConnectedState && socket.waitForReadyRead(5000)) {
            }
            return socket.state() != QLocalSocket::ConnectedState && socket.readAll().isEmpty();
        });
        QVERIFY(droppedWithoutAnswer);
        QCOMPARE(forward.count(), 0);
        // The copy still answers a proper request.
        QVERIFY(ask(dataFile()));
        QCOMPARE(forward.count(), 1);
    }

    void oneSocketPerDataFile()
    {
        const QString other = m_data.filePath(QStringLiteral("Other/Gpa.sqlite"));
        QVERIFY(RunningCopyChannel::socketPath(dataFile()) != RunningCopyChannel::socketPath(other));
        // The same file reached through a link to its folder.
        const QString linked = m_data.filePath(QStringLiteral("linked"));
        QVERIFY(QFile::link(m_data.filePath(QStringLiteral("Velmora")), linked));
        QCOMPARE(RunningCopyChannel::socketPath(linked + QStringLiteral("/Gpa.sqlite")),
                 RunningCopyChannel::socketPath(dataFile()));
        QFile::remove(linked);
    }

    // A folder others may enter, or that is not there, is no place for the
    // socket: the running copy does not listen and a second start asks no one.
    void aRuntimeFolderNotTheUsersAloneIsNotUsed_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("not set") << "unset";
        QTest::newRow("a relative path") << "relative";
        QTest::newRow("open to others") << "open";
        QTest::newRow("another user's") << "foreign";
        QTest::newRow("not there") << "missing";
    }
    void aRuntimeFolderNotTheUsersAloneIsNotUsed()
    {
        QFETCH(QString, how);
        const QByteArray folder = QFile::encodeName(m_runtime.path());
        if (how == QLatin1String("unset")) {
            qunsetenv("XDG_RUNTIME_DIR");
        } else if (how == QLatin1String("relative")) {
            qputenv("XDG_RUNTIME_DIR", "runtime");
        } else if (how == QLatin1String("open")) {
            QCOMPARE(::chmod(folder.constData(), 0755), 0);
        } else if (how == QLatin1String("missing")) {
            qputenv("XDG_RUNTIME_DIR", folder + "/gone");
        } else {
            if (::geteuid() != 0)
                QSKIP("Only root can give a folder to another user.");
            QCOMPARE(::chown(folder.constData(), 65534, 65534), 0);
        }
        const auto restore = qScopeGuard([&] {
            if (::geteuid() == 0 && ::chown(folder.constData(), 0, 0) != 0)
                qWarning("the runtime folder stays another user's");
        });

        QCOMPARE(RunningCopyChannel::socketPath(dataFile()), QString());
        RunningCopyChannel channel(dataFile());
        QVERIFY(!channel.listen());
        QVERIFY(!channel.isListening());
        QVERIFY(!ask(dataFile(), 300));
        QCOMPARE(QDir(m_runtime.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                 QStringList());
    }
};

QTEST_GUILESS_MAIN(tst_RunningCopy)
#include "tst_runningcopy.moc"
