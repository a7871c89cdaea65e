// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/datafilelock.h"

#include "store/datafile.h"

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

namespace velmora {

namespace {

QString lockFilePath(const QString &dataFilePath)
{
    return QFileInfo(dataFilePath).absolutePath() + QLatin1Char('/') + DataFileLock::FileName;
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

    // tryLock() itself removes a lock whose copy is no longer running. A
    // lock file that names no copy (it went between the try and reading it,
    // or holds no process id) is removed unless a running copy holds it
    // open and locked, as every copy does with its own, and tried again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (m_lock.tryLock(0))
            return Outcome::Taken;
        if (m_lock.error() != QLockFile::LockFailedError) {
            m_error = m_lock.error() == QLockFile::PermissionError
                ? QStringLiteral("permission denied")
                : QStringLiteral("the file could not be written");
            return Outcome::Unavailable;
        }
        if (m_lock.getLockInfo(&m_holderPid, &m_holderHost, &m_holderProgram))
            return Outcome::HeldElsewhere;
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
bool DataFileLock::makeFolder()
{
    return DataFile::makeFolders(QFileInfo(path()).absolutePath(), &m_error);
}

} // namespace velmora
