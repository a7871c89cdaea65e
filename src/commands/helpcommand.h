// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace velmora {

class CommonDialog;

// "Search Help for...": opens the help finder of "WINDOWS.HLP", which is
// Velmora's own help book on this platform.
struct HelpCommand
{
    static void run(CommonDialog &dialog);
};

} // namespace velmora
