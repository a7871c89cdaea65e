#pragma once

class QWidget;

namespace velmora {

class CommonDialog;

// "Print": shows the printer dialog and prints `window` once per copy.
struct PrintCommand
{
    static void run(CommonDialog &dialog, QWidget *window);
};

} // namespace velmora
