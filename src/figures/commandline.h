// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace velmora {

// Runs the command that `argv` names and returns the exit status. The
// command's options are parsed here, before any Qt application object is
// made; the application is made afterwards, for the command alone and
// without the user's arguments, so that none of them reaches Qt.
int runCommandLine(int argc, char *argv[]);

} // namespace velmora
