// SPDX-License-Identifier: GPL-3.0-or-later
// velmora-figures snapshots: the copies kept before Clear All, an import or
// a restore, newest first.

#include "figures/command.h"
#include "figures/context.h"
#include "figures/figuresfile.h"
#include "report/figuresreport.h"
#include "report/snapshotsummary.h"
#include "store/snapshots.h"

#include <QDir>
#include <QFileInfo>

namespace velmora {

namespace {

// When a snapshot was taken and why, its name and what its figures come to.
QString snapshotLine(const Snapshots::Snapshot &snapshot, QChar separator)
{
    const QString when = snapshot.taken.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The reasons padded to one width, so that the names line up.
    const QString why = Snapshots::reasonText(snapshot.reason)
                            .leftJustified(Snapshots::reasonText(Snapshots::Reason::Unknown).size());
    const QString name = QFileInfo(snapshot.path).fileName();
    GradeFigures figures;
    QString error;
    if (!FiguresFile::readOther(snapshot.path, &figures, &error))
        return QStringLiteral("%1  %2  %3  (cannot be read: %4)").arg(when, why, name, error);
    return QStringLiteral("%1  %2  %3  %4")
        .arg(when, why, name, snapshotSummary(FiguresReport::build(figures, separator)));
}

int run(Context &context)
{
    const Snapshots snapshots(context.dataFile);
    const QList<Snapshots::Snapshot> all = snapshots.list();
    if (all.isEmpty()) {
        context.out.say(QStringLiteral("No snapshots yet in %1.").arg(QDir::toNativeSeparators(snapshots.folder())));
        return Done;
    }
    context.out.say(QStringLiteral("Snapshots in %1, newest first:").arg(QDir::toNativeSeparators(snapshots.folder())));
    for (const Snapshots::Snapshot &snapshot : all)
        context.out.say(snapshotLine(snapshot, context.decimalSeparator));
    return Done;
}

} // namespace

const Command &snapshotsCommand()
{
    static const Command command{
        .name = QStringLiteral("snapshots"),
        .summary = QStringLiteral("the copies kept before Clear All, an import or a restore"),
        .description = QStringLiteral("Lists the snapshots of your figures, newest first: copies kept before Clear "
                                      "All, an import or a restore, each with when and why it was taken."),
        .run = run,
    };
    return command;
}

} // namespace velmora
