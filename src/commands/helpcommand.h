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
