// SPDX-License-Identifier: GPL-3.0-or-later
// velmora-figures restore: a snapshot's figures and names back in the data
// file, after a snapshot of those they replace.

#include "figures/command.h"
#include "figures/context.h"
#include "figures/figuresfile.h"
#include "report/figurechanges.h"
#include "store/snapshots.h"

#include <QDir>

namespace velmora {

namespace {

int run(Context &context)
{
    // Zero or one argument: none means the first snapshot listed.
    if (context.arguments.size() > 1)
        return Output::complain(Usage, QStringLiteral("restore takes one snapshot at most"));
    Snapshots snapshots(context.dataFile);
    QString chosen;
    if (context.arguments.isEmpty()) {
        const QList<Snapshots::Snapshot> all = snapshots.list();
        // An empty list is refused before anything is read or locked.
        if (all.isEmpty())
            return Output::complain(Refused, QStringLiteral("there is no snapshot in %1 to put back")
                                                 .arg(QDir::toNativeSeparators(snapshots.folder())));
        // list() is taken as newest first, so this is the newest snapshot.
        chosen = all.first().path;
    } else {
        chosen = context.arguments.first();
        // A name without '/' is looked up in the snapshots folder, so "a.db" becomes folder/a.db.
        // Anything with '/' is used as the path given.
        if (!chosen.contains(QLatin1Char('/')))
            chosen = snapshots.folder() + QLatin1Char('/') + chosen;
    }
    // The snapshot is read (read-only) before the lock is taken, so that one
    // that cannot be put back leaves nothing behind, not even a lock.
    QString error;
    GradeFigures figures;
    GradeNames names;
    if (!FiguresFile::readOther(chosen, &figures, &error, &names))
        return Output::complain(Refused, QStringLiteral("%1 cannot be put back: %2").arg(QDir::toNativeSeparators(chosen), error));
    // The lock is taken only after the snapshot has been read successfully.
    if (!context.file.takeLock(&error))
        return Output::complain(Refused, withNothingChanged(error));
    GradeFigures current;
    GradeNames currentNames;
    // The current figures are read under the lock, so the changes listed are against exactly what
    // restore replaces.
    if (!context.file.read(&current, &currentNames, &error))
        return Output::complain(Refused, error);
    QString kept;
    // Snapshots::restore does the replacement and sets kept to the snapshot taken of what it
    // replaced.
    if (!snapshots.restore(chosen, &kept))
        return Output::complain(Refused, snapshots.error());
    context.out.say(QStringLiteral("Put back the figures of %1.").arg(QDir::toNativeSeparators(chosen)));
    // The changes are worked out from the values read before restore: current against the
    // snapshot's figures, then current names against its names.
    context.out.say(changesText(figureChanges(current, figures) + nameChanges(currentNames, names),
                                ChangeTense::Changed));
    context.out.say(QStringLiteral("The figures it replaced are kept in %1.").arg(QDir::toNativeSeparators(kept)));
    return Done;
}

} // namespace

const Command &restoreCommand()
{
    static const Command command{
        .name = QStringLiteral("restore"),
        .summary = QStringLiteral("puts a snapshot back"),
        .description = QStringLiteral("Puts a snapshot of your figures and names back (the newest unless named), "
                                      "after a snapshot of those it replaces."),
        .arguments = QStringLiteral("[SNAPSHOT]"),
        .argumentsHelp = QStringLiteral("A snapshot's file name as 'snapshots' lists it, or its path."),
        .run = run,
    };
    return command;
}

} // namespace velmora
