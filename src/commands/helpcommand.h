#pragma once

namespace velmora {

class CommonDialog;

// "Search Help for...": opens the help finder.
struct HelpCommand
{
    static void run(CommonDialog &dialog);
};

} // namespace velmora
