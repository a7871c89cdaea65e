// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/helpcommand.h"

#include "commands/commondialog.h"

namespace velmora {

void HelpCommand::run(CommonDialog &dialog)
{
    dialog.HelpFile = QStringLiteral("WINDOWS.HLP");
    dialog.HelpCommand = CommonDialog::HelpFinder;
    // This file with HelpFinder is the one pair ShowHelp opens the help for; any other shows a
    // message instead.
    dialog.ShowHelp();
}

} // namespace velmora
