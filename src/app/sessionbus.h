// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace velmora {

// Keeps the toolkit from starting a D-Bus session bus of its own.
//
// Qt asks for the session bus when a menu bar is made (to look for a global
// menu) and for accessibility (AT-SPI). Where no session bus is known (no
// DBUS_SESSION_BUS_ADDRESS and no "bus" socket in XDG_RUNTIME_DIR), libdbus
// would autolaunch one: dbus-launch starts a dbus-daemon that stays behind
// after Velmora ends. There the bus address is set to one that refuses at
// once, so nothing is started. Where a session bus exists it is left alone,
// and the menu bar and AT-SPI use it as before.
//
// Call before the QApplication is made.
void keepSessionBusFromAutolaunching();

} // namespace velmora
