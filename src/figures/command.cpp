// SPDX-License-Identifier: GPL-3.0-or-later
#include "figures/command.h"

namespace velmora {

// The list is built once, on the first call, and the same list is returned on every later call.
const QList<const Command *> &commands()
{
    // This order is the order of the command list that --help prints.
    static const QList<const Command *> all{
        &showCommand(),      &transcriptCommand(), &planCommand(),    &exportCommand(),
        &importCommand(),    &snapshotsCommand(),  &restoreCommand(),
    };
    return all;
}

} // namespace velmora
