// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace velmora {

class DataFileLock;

// How a second start reaches the copy of Velmora that runs on the same data
// file: a well-known name on the user's session bus, named after the data
// file, as the desktop's programs that keep one running copy do (GLib's
// GApplication, KDE's KDBusService). Only the copy that holds the data
// file's lock takes the name, and the bus gives it up the moment that copy
// ends, however it ends; no process id read from a file is ever signalled.
//
// The copy answers org.freedesktop.Application's Activate on
// /io/github/velmora/Velmora by bringing its window forward.
//
// Qt D-Bus is mapped with Qt Gui already, so this costs the start no
// library; without a session bus there is no channel, and a second start
// shows the lock file's message.
class RunningCopyChannel : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    explicit RunningCopyChannel(const QString &dataFilePath,
                                const QDBusConnection &bus = QDBusConnection::sessionBus(),
                                QObject *parent = nullptr);
    ~RunningCopyChannel() override;
    Q_DISABLE_COPY_MOVE(RunningCopyChannel)

    // The object the copy answers on.
    static QString objectPath();

    // The name on the bus for a data file: the program's id and a digest of
    // the data file's path, the same for the file reached through a link
    // to its folder.
    static QString busName(const QString &dataFilePath);

    // Call once the lock is taken. False where there is no session bus or
    // the name is held by another connection.
    bool listen();
    bool isListening() const { return m_listening; }

    // The second start's side: asks the copy holding the name for
    // `dataFilePath` to bring its window forward and waits up to
    // `milliseconds` for its answer. True once it has answered.
    static bool askToBringForward(const QString &dataFilePath, int milliseconds,
                                  const QDBusConnection &bus = QDBusConnection::sessionBus());

public slots:
    // org.freedesktop.Application; what the platform data holds is not used.
    Q_SCRIPTABLE void Activate(const QVariantMap &platformData);

signals:
    void bringForwardRequested();

private:
    QDBusConnection m_bus;
    QString m_name;
    bool m_listening = false;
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
