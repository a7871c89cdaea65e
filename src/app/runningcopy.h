// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace velmora {

class DataFileLock;

// How a second start reaches the copy of Velmora that runs on the same data
// file: a local socket in the user's runtime folder ($XDG_RUNTIME_DIR, which
// only the user may enter), named after the data file. Only the copy that
// holds the data file's lock listens there, so an answer comes from a
// running Velmora and from nothing else; no process id read from a file is
// ever signalled.
class RunningCopyChannel : public QObject
{
    Q_OBJECT
public:
    explicit RunningCopyChannel(const QString &dataFilePath, QObject *parent = nullptr);
    ~RunningCopyChannel() override;
    Q_DISABLE_COPY_MOVE(RunningCopyChannel)

    // The socket's path for a data file; empty where the user has no
    // runtime folder of their own (unset, not absolute, not a folder, or
    // another user's or open to others).
    static QString socketPath(const QString &dataFilePath);

    // Call once the lock is taken: whatever stands at the socket's path is
    // left from a copy that is gone. False where there is no runtime folder
    // or the socket cannot be made.
    bool listen();
    bool isListening() const;

    // The second start's side: asks the copy listening for `dataFilePath`
    // to bring its window forward and waits up to `milliseconds` for its
    // answer. True once it has answered.
    static bool askToBringForward(const QString &dataFilePath, int milliseconds);

signals:
    void bringForwardRequested();

private:
    void answer();

    QString m_path;
    QLocalServer *m_server = nullptr;
};

// A second start while a copy of Velmora runs on the same data file: the
// running copy is asked to bring its window forward; where it cannot be
// reached, a message says that Velmora is already open (on another machine)
// or that the lock file names a copy that does not answer, naming the lock
// file. Returns this start's exit status: 0 when the running copy was
// reached, 1 otherwise.
int meetRunningCopy(const DataFileLock &lock);

// Something that is not a lock file of the user's stands at the lock's
// path: a message says what, and that Velmora opens without its lock.
void reportRefusedLock(const DataFileLock &lock);

} // namespace velmora
