// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/datafilelock.h"

#include "store/datafile.h"

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

namespace {

QString lockFilePath(const QString &dataFilePath)
{
    return QFileInfo(dataFilePath).absolutePath() + QLatin1Char('/') + DataFileLock::FileName;
}

// Why what stands at the lock's path is not a lock file of the user's, as
// "it is ..."; empty when nothing or such a file stands there.
QString refusal(const QByteArray &path)
{
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0)
        return {};
    if (S_ISLNK(info.st_mode)) {
        struct stat target {};
        if (::stat(path.constData(), &target) != 0)
            return QStringLiteral("it is a link to a file that does not exist");
        return QStringLiteral("it is a link to %1")
            .arg(S_ISREG(target.st_mode) ? QStringLiteral("another file") : DataFile::kindName(target.st_mode));
    }
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("it is %1").arg(DataFile::kindName(info.st_mode));
    if (!DataFile::isTrustedOwner(info.st_uid))
        return QStringLiteral("it belongs to %1").arg(DataFile::ownerName(info.st_uid));
    return {};
}

} // namespace

DataFileLock::DataFileLock(const QString &dataFilePath)
    : m_dataFilePath(dataFilePath), m_lock(lockFilePath(dataFilePath))
{
    // Stale only when its copy is gone, however long a copy has been open.
    m_lock.setStaleLockTime(0);
}

DataFileLock::~DataFileLock() = default;

DataFileLock::Outcome DataFileLock::take()
{
    m_holderPid = 0;
    m_holderHost.clear();
    m_holderProgram.clear();
    m_error.clear();
    if (m_lock.isLocked())
        return Outcome::Taken;
    if (!makeFolder())
        return Outcome::Unavailable;
    const QByteArray name = QFile::encodeName(path());
    m_error = refusal(name);
    if (!m_error.isEmpty())
        return Outcome::Refused;

    // tryLock() itself removes a lock whose copy is no longer running. A
    // lock file that names no copy (it went between the try and reading it,
    // or holds no process id) is removed unless a running copy holds it
    // open and locked, as every copy does with its own, and tried again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // QLockFile makes the file 0666 less the umask.
        const mode_t previousMask = ::umask(077);
        const bool taken = m_lock.tryLock(0);
        ::umask(previousMask);
        if (taken)
            return Outcome::Taken;
        if (m_lock.error() != QLockFile::LockFailedError) {
            m_error = m_lock.error() == QLockFile::PermissionError
                ? QStringLiteral("permission denied")
                : QStringLiteral("the file could not be written");
            return Outcome::Unavailable;
        }
        if (m_lock.getLockInfo(&m_holderPid, &m_holderHost, &m_holderProgram))
            return Outcome::HeldElsewhere;
        // Removing it opens it: look again at what stands there now.
        m_error = refusal(name);
        if (!m_error.isEmpty())
            return Outcome::Refused;
        m_lock.removeStaleLockFile();
    }
    m_error = QStringLiteral("it holds no process id");
    return Outcome::HeldElsewhere;
}

void DataFileLock::release()
{
    m_lock.unlock();
}

bool DataFileLock::isHolderOnThisMachine() const
{
    return m_holderHost.isEmpty() || m_holderHost == QSysInfo::machineHostName();
}

// The data folder, private to the user, with any missing folder above it.
// A folder of another user's gets no lock file: the store refuses it.
bool DataFileLock::makeFolder()
{
    const QString folder = QFileInfo(path()).absolutePath();
    if (!DataFile::makeFolders(folder, &m_error))
        return false;
    QString detail;
    // The folder is left as it stands: the store keeps its own data folder
    // private when it opens the file there.
    switch (DataFile::checkFolder(folder, false, &detail)) {
    case DataFile::Outcome::Ready:
        return true;
    case DataFile::Outcome::FolderOfAnotherUser:
        m_error = QStringLiteral("its folder belongs to %1").arg(detail);
        return false;
    default:
        m_error = detail;
        return false;
    }
}

} // namespace velmora
