// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/runningcopychannel.h"

#include <QCryptographicHash>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>

namespace velmora {

namespace {

constexpr char ApplicationInterface[] = "org.freedesktop.Application";
constexpr int RetryMs = 100;

} // namespace

RunningCopyChannel::RunningCopyChannel(const QString &dataFilePath, const QDBusConnection &bus, QObject *parent,
                                       Program program)
    : QObject(parent), m_bus(bus), m_program(program), m_name(busName(dataFilePath, program))
{
}

RunningCopyChannel::~RunningCopyChannel()
{
    if (m_listening) {
        m_bus.unregisterObject(objectPath(m_program));
        m_bus.unregisterService(m_name);
    }
}

QString RunningCopyChannel::objectPath(Program program)
{
    return program.objectPath;
}

QString RunningCopyChannel::busName(const QString &dataFilePath, Program program)
{
    // The same file reached through a link to its folder is the same file.
    const QFileInfo file(dataFilePath);
    QString canonical = QFileInfo(file.absolutePath()).canonicalFilePath();
    canonical = (canonical.isEmpty() ? file.absolutePath() : canonical) + QLatin1Char('/') + file.fileName();
    const QByteArray hash = QCryptographicHash::hash(QFile::encodeName(canonical), QCryptographicHash::Sha256);
    // A part of a bus name may not begin with a digit.
    return QStringLiteral("%1.Data_%2").arg(program.id, QLatin1String(hash.toHex().left(16)));
}

bool RunningCopyChannel::listen()
{
    if (m_listening)
        return true;
    if (!m_bus.isConnected())
        return false;
    if (!m_bus.registerObject(objectPath(m_program), this, QDBusConnection::ExportScriptableSlots))
        return false;
    // Not queued behind another owner, and never handed over: a name held
    // elsewhere belongs to a copy that answers for this file.
    if (!m_bus.registerService(m_name)) {
        m_bus.unregisterObject(objectPath(m_program));
        return false;
    }
    m_listening = true;
    return true;
}

void RunningCopyChannel::Activate(const QVariantMap &platformData)
{
    emit bringForwardRequested(platformData);
}

bool RunningCopyChannel::askToBringForward(const QString &dataFilePath, int milliseconds, const QDBusConnection &bus,
                                           Program program, const QVariantMap &platformData)
{
    if (!bus.isConnected())
        return false;
    const QString name = busName(dataFilePath, program);
    const QDeadlineTimer deadline(milliseconds);
    for (;;) {
        QDBusMessage call = QDBusMessage::createMethodCall(name, objectPath(program), QLatin1String(ApplicationInterface),
                                                           QStringLiteral("Activate"));
        call << platformData;
        // A name nobody holds is not started by the bus for this call.
        call.setAutoStartService(false);
        const QDBusMessage reply = bus.call(call, QDBus::Block, int(std::max<qint64>(1, deadline.remainingTime())));
        if (reply.type() == QDBusMessage::ReplyMessage)
            return true;
        // Only a name not yet taken is worth asking again.
        if (reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")
            && reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
            return false;
        if (deadline.remainingTime() < RetryMs)
            return false;
        QThread::msleep(RetryMs);
    }
}

} // namespace velmora
