// SPDX-License-Identifier: GPL-3.0-or-later
// The help module's entry point, found by name when "Search Help for..."
// is first chosen (commandmodule.h).

#include "commands/helpfinder.h"

extern "C" Q_DECL_EXPORT bool velmoraOpenHelp(const QStringList &folders, QString *problem, QWidget *beside)
{
    return velmora::HelpFinderWindow::open(folders, problem, beside);
}
