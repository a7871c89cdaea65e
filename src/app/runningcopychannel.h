// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QLatin1String>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace velmora {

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
    // Which program answers: Velmora, or its planner, each with a name
    // and an object of its own.
    struct Program
    {
        QLatin1String id;
        QLatin1String objectPath;
        static constexpr Program velmora()
        {
            return {QLatin1String("io.github.velmora.Velmora"), QLatin1String("/io/github/velmora/Velmora")};
        }
        static constexpr Program planner()
        {
            return {QLatin1String("io.github.velmora.Planner"), QLatin1String("/io/github/velmora/Planner")};
        }
    };

    explicit RunningCopyChannel(const QString &dataFilePath,
                                const QDBusConnection &bus = QDBusConnection::sessionBus(),
                                QObject *parent = nullptr, Program program = Program::velmora());
    ~RunningCopyChannel() override;
    Q_DISABLE_COPY_MOVE(RunningCopyChannel)

    // The object the copy answers on.
    static QString objectPath(Program program = Program::velmora());

    // The name on the bus for a data file: the program's id and a digest of
    // the data file's path, the same for the file reached through a link
    // to its folder.
    static QString busName(const QString &dataFilePath, Program program = Program::velmora());

    // Call once the lock is taken. False where there is no session bus or
    // the name is held by another connection.
    bool listen();
    bool isListening() const { return m_listening; }

    // The second start's side: asks the copy holding the name for
    // `dataFilePath` to bring its window forward and waits up to
    // `milliseconds` for its answer. True once it has answered.
    // `platformData` goes with the call (the planner's "pane").
    static bool askToBringForward(const QString &dataFilePath, int milliseconds,
                                  const QDBusConnection &bus = QDBusConnection::sessionBus(),
                                  Program program = Program::velmora(), const QVariantMap &platformData = {});

public slots:
    // org.freedesktop.Application.
    Q_SCRIPTABLE void Activate(const QVariantMap &platformData);

signals:
    void bringForwardRequested(const QVariantMap &platformData);

private:
    QDBusConnection m_bus;
    Program m_program;
    QString m_name;
    bool m_listening = false;
};

} // namespace velmora
