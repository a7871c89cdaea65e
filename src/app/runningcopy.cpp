// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/runningcopy.h"

#include "store/datafilelock.h"
#include "ui/messages.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

namespace {

// The whole conversation: one line each way.
constexpr char Request[] = "velmora: bring forward\n";
constexpr char Answer[] = "velmora: done\n";
constexpr qint64 LongestLine = 64;
// A caller that says nothing is dropped after this long.
constexpr int QuietCallerMs = 5000;
// How long a second start waits for the running copy, which may have taken
// the lock a moment ago and not yet be listening.
constexpr int AnswerWaitMs = 2000;
constexpr int RetryMs = 100;

// $XDG_RUNTIME_DIR as the XDG rules want it: an absolute path to a folder
// of the user's that no one else may enter.
QString runtimeFolder()
{
    const QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return {};
    struct stat info {};
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode)
        || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0)
        return {};
    return QDir::cleanPath(folder);
}

// A socket of the user's stands at the path.
bool isUsersSocket(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISSOCK(info.st_mode)
        && info.st_uid == ::geteuid();
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString alreadyOpenElsewhereText(const DataFileLock &lock)
{
    QString text = QStringLiteral("Velmora is already open");
    if (!lock.holderHost().isEmpty())
        text += QStringLiteral(" on %1").arg(lock.holderHost());
    text += QStringLiteral(
                ".\n\nOnly one copy of Velmora at a time can keep the figures in %1. "
                "Switch to the Velmora window that is open.\n\n"
                "If no copy of Velmora is running, delete %2 and start Velmora again.")
                .arg(native(lock.dataFilePath()), native(lock.path()));
    return text;
}

// The lock names a copy on this machine, which did not answer, and the lock
// could not be taken over.
QString unansweredText(const DataFileLock &lock)
{
    const QString holder = lock.holderPid() > 0
        ? QStringLiteral("another copy of Velmora (process %1)").arg(lock.holderPid())
        : QStringLiteral("another copy of Velmora");
    QString text = QStringLiteral("Velmora could not start: its lock file %1 says that %2 keeps the "
                                  "figures in %3, but no copy of Velmora answered, and the lock "
                                  "file could not be taken over")
                       .arg(native(lock.path()), holder, native(lock.dataFilePath()));
    const QString folder = QFileInfo(lock.path()).absolutePath();
    if (::access(QFile::encodeName(folder).constData(), W_OK) != 0)
        text += QStringLiteral(" (its folder %1 is read-only)").arg(native(folder));
    text += QStringLiteral(".\n\nIf a Velmora window is open, switch to it. If none is, delete %1 "
                           "and start Velmora again.")
                .arg(native(lock.path()));
    return text;
}

void show(const QString &objectName, const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    // The paths and the host come from the user's settings: plain text.
    QMessageBox box(QMessageBox::Information, QStringLiteral("Velmora"), text, QMessageBox::Ok);
    box.setObjectName(objectName);
    showAsPlainText(box);
    box.exec();
}

} // namespace

RunningCopyChannel::RunningCopyChannel(const QString &dataFilePath, QObject *parent)
    : QObject(parent), m_path(socketPath(dataFilePath))
{
}

RunningCopyChannel::~RunningCopyChannel()
{
    if (m_server && m_server->isListening())
        m_server->close();   // removes the socket file
}

QString RunningCopyChannel::socketPath(const QString &dataFilePath)
{
    const QString folder = runtimeFolder();
    if (folder.isEmpty())
        return {};
    // The same file reached through a link to its folder is the same file.
    const QFileInfo file(dataFilePath);
    QString canonical = QFileInfo(file.absolutePath()).canonicalFilePath();
    canonical = (canonical.isEmpty() ? file.absolutePath() : canonical) + QLatin1Char('/') + file.fileName();
    const QByteArray hash = QCryptographicHash::hash(QFile::encodeName(canonical), QCryptographicHash::Sha256);
    return folder + QStringLiteral("/velmora-%1.socket").arg(QLatin1String(hash.toHex().left(16)));
}

bool RunningCopyChannel::listen()
{
    if (m_path.isEmpty())
        return false;
    if (!m_server) {
        // The runtime folder is the user's alone: the socket needs no mode
        // of its own.
        m_server = new QLocalServer(this);
        connect(m_server, &QLocalServer::newConnection, this, &RunningCopyChannel::answer);
    }
    if (m_server->isListening())
        return true;
    QLocalServer::removeServer(m_path);
    return m_server->listen(m_path);
}

bool RunningCopyChannel::isListening() const
{
    return m_server && m_server->isListening();
}

void RunningCopyChannel::answer()
{
    while (QLocalSocket *caller = m_server->nextPendingConnection()) {
        connect(caller, &QLocalSocket::disconnected, caller, &QObject::deleteLater);
        connect(caller, &QLocalSocket::readyRead, this, [this, caller] {
            if (!caller->canReadLine()) {
                if (caller->bytesAvailable() > LongestLine)
                    caller->abort();
                return;
            }
            const QByteArray line = caller->readLine(LongestLine + 1);
            if (line == Request) {
                emit bringForwardRequested();
                caller->write(Answer);
                caller->flush();
            }
            caller->disconnectFromServer();
        });
        QTimer::singleShot(QuietCallerMs, caller, [caller] { caller->abort(); });
    }
}

bool RunningCopyChannel::askToBringForward(const QString &dataFilePath, int milliseconds)
{
    const QString path = socketPath(dataFilePath);
    if (path.isEmpty())
        return false;
    const QDeadlineTimer deadline(milliseconds);
    QLocalSocket socket;
    for (;;) {
        if (isUsersSocket(path)) {
            socket.connectToServer(path);
            if (socket.waitForConnected(int(deadline.remainingTime())))
                break;
            socket.abort();
        }
        if (deadline.remainingTime() < RetryMs)
            return false;
        QThread::msleep(RetryMs);
    }
    socket.write(Request);
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return false;
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || socket.bytesAvailable() > LongestLine
            || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    }
    return socket.readLine(LongestLine + 1) == Answer;
}

int meetRunningCopy(const DataFileLock &lock)
{
    const bool here = lock.isHolderOnThisMachine();
    if (here && RunningCopyChannel::askToBringForward(lock.dataFilePath(), AnswerWaitMs)) {
        std::fputs("Velmora is already open; its window was brought forward.\n", stderr);
        return 0;
    }
    if (here)
        show(QStringLiteral("lockNotAnsweredMessage"), unansweredText(lock));
    else
        show(QStringLiteral("alreadyOpenMessage"), alreadyOpenElsewhereText(lock));
    return 1;
}

void reportRefusedLock(const DataFileLock &lock)
{
    show(QStringLiteral("lockRefusedMessage"),
         QStringLiteral("Velmora cannot use its lock file %1: %2, so Velmora leaves it as it is.\n\n"
                        "Velmora opens without its lock file: a second copy started on the same "
                        "figures would not notice this one, so keep to this window. Remove what "
                        "stands at %1 to have the lock file again.")
             .arg(native(lock.path()), lock.lastError()));
}

} // namespace velmora
