// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sessionbus.h"

#include <QByteArray>
#include <QFileInfo>
#include <QtGlobal>

namespace velmora {

namespace {

// The session bus address libdbus finds without launching anything: the
// variable, or the bus socket that a user session keeps in XDG_RUNTIME_DIR.
bool sessionBusKnown()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtimeDir.isEmpty() && QFileInfo::exists(runtimeDir + QStringLiteral("/bus"));
}

} // namespace

void keepSessionBusFromAutolaunching()
{
    // An address of no known transport: libdbus fails to connect at once and
    // Qt goes on without a session bus, as it does where none can be had.
    if (!sessionBusKnown())
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

} // namespace velmora
