// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLockFile>
#include <QString>

namespace velmora {

// Keeps one running copy of Velmora per data file: a lock file, Velmora.lock,
// in the data file's folder, holding the running copy's process id, host and
// program name. A lock left behind by a copy that is no longer running (it
// crashed, was killed, or the machine restarted) is taken over.
//
// The lock is a guard, not a gate: where the folder cannot hold a lock file,
// or something else stands at its path, take() says so and the program may
// go on without it. What stands at the path is looked at before it is
// opened: a FIFO, a folder, a link or another user's file there is left as
// it is, never opened. The lock file is made 0600 whatever the umask.
class DataFileLock
{
public:
    enum class Outcome {
        Taken,         // this copy holds the lock until release() or the end
        HeldElsewhere, // a running copy holds it: holderPid() and the rest
        Unavailable,   // no lock file could be made: lastError() says why
        Refused,       // not a lock file of the user's stands at path():
                       // lastError() says what, as "it is a named pipe"
    };

    static constexpr QLatin1String FileName{"Velmora.lock"};

    explicit DataFileLock(const QString &dataFilePath);
    ~DataFileLock();
    Q_DISABLE_COPY_MOVE(DataFileLock)

    Outcome take();
    void release();

    QString path() const { return m_lock.fileName(); }
    QString dataFilePath() const { return m_dataFilePath; }

    // The copy that holds the lock, after HeldElsewhere.
    qint64 holderPid() const { return m_holderPid; }
    QString holderHost() const { return m_holderHost; }
    QString holderProgram() const { return m_holderProgram; }
    bool isHolderOnThisMachine() const;

    QString lastError() const { return m_error; }

private:
    bool makeFolder();

    QString m_dataFilePath;
    QLockFile m_lock;
    qint64 m_holderPid = 0;
    QString m_holderHost;
    QString m_holderProgram;
    QString m_error;
};

} // namespace velmora
