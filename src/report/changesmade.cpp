// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/changesmade.h"

namespace velmora {

QString changesMadeText(const QList<FieldChange> &changes)
{
    if (changes.isEmpty())
        return QStringLiteral("Nothing changed.\n");
    // The field lines are changesText()'s own; only its heading speaks of
    // what would change.
    const QString listed = changesText(changes);
    const QString lines = listed.mid(listed.indexOf(QLatin1Char('\n')) + 1);
    const QString heading = changes.size() == 1 ? QStringLiteral("1 field changed:\n")
                                                : QStringLiteral("%1 fields changed:\n").arg(changes.size());
    return heading + lines;
}

} // namespace velmora
