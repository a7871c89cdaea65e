// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace velmora {

class CommonDialog;

// "Print": shows the printer dialog and prints `window` once per copy, each
// copy by a print operation of its own. Cancelling, a copy count below 1 or
// a failure at any step ends the command silently; copies already printed
// stay printed.
struct PrintCommand
{
    static void run(CommonDialog &dialog, QWidget *window);
};

} // namespace velmora
