// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/printcommand.h"

#include "commands/commondialog.h"

namespace velmora {

void PrintCommand::run(CommonDialog &dialog, QWidget *window)
{
    dialog.CancelError = true;
    // From here on any error ends the command at once, with no message.
    if (dialog.ShowPrinter() != DialogResult::Ok)
        return;
    const qint16 copies = dialog.Copies;
    for (qint16 copy = 1; copy <= copies; ++copy) {
        if (!dialog.printWindow(window))
            return;
    }
}

} // namespace velmora
