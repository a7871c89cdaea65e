// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace velmora {

// The parts of Velmora that the main screen needs only when a menu entry
// asks for them, each a module loaded then (the help finder with Qt Help,
// the printer with Qt Print Support): the program's start maps neither.
enum class CommandModule {
    Help,   // libvelmora-help.so, entry velmoraOpenHelp
    Print,  // libvelmora-print.so, entry velmoraMakePrintBackend
};

// The module's file name, as the user may see it in a message.
QString moduleFileName(CommandModule module);

// Loads `module` (once; it stays loaded to the end of the program, as the
// windows and plugins it makes do) and returns its entry point, or null
// with why, in the program's words, in `problem`. The module is looked for
// beside the installed program (<prefix>/lib/<arch>/velmora/modules), then
// in the build tree the program was built in.
void *moduleEntry(CommandModule module, QString *problem);

} // namespace velmora
