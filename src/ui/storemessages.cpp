// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/storemessages.h"

#include "store/graderecord.h"
#include "ui/screenfile.h"

#include <QFileInfo>

namespace velmora {

// "<what could not be done> <file>: <reason>.\n<what became of the figures>"
QString storeFaultMessage(const StoreFault &fault)
{
    using Action = StoreFault::Action;
    using Fault = StoreFault::Code;
    // Only an UnknownName fault wraps the path in double quotes; every other code shows the path
    // as it stands.
    const QString path = fault.code == Fault::UnknownName
        ? QLatin1Char('"') + fault.path + QLatin1Char('"')
        : fault.path;
    QString lead;
    QString outcome;
    // The action picks two texts: a lead whose %1 is filled with the path at the end, and a
    // closing sentence about what became of the figures on the screen and in the file.
    switch (fault.action) {
    case Action::Open:
        lead = QStringLiteral("Velmora could not open %1");
        outcome = QStringLiteral("Anything you type on this screen is kept, and saved once the "
                                 "file can be opened.");
        break;
    case Action::Read:
        lead = QStringLiteral("Velmora could not read your figures from %1");
        outcome = QStringLiteral("The boxes still show what they showed before.");
        break;
    case Action::Save:
        lead = QStringLiteral("Velmora could not save your figures to %1");
        outcome = QStringLiteral("Your figures are still on the screen; the file keeps what it "
                                 "held before.");
        break;
    case Action::Clear:
        lead = QStringLiteral("Velmora could not clear the figures in %1");
        outcome = QStringLiteral("The figures in the file have not been cleared.");
        break;
    }

    QString reason;
    switch (fault.code) {
    // The action switch has already run, but a fault with no code still yields an empty string, so
    // the caller has nothing to show.
    case Fault::None:
        return {};
    // RecordMissing and ChangedElsewhere get their own wording; ChangedElsewhere names
    // fault.detail in the sentence, and every other code takes its text from fault.reason().
    case Fault::RecordMissing:
        reason = QStringLiteral("the record shown on the screen is no longer in table \"%1\"; "
                                "another program may have removed it").arg(GradeRecord::TableName);
        break;
    case Fault::ChangedElsewhere:
        reason = QStringLiteral("another program changed %1 in the file since this screen read "
                                "it, and Velmora does not overwrite such a change without asking")
                     .arg(fault.detail);
        break;
    default:
        reason = fault.reason();
        break;
    }
    // The reason carries no closing period; one is added here. For example, Save with reason "disk
    // full" gives "Velmora could not save your figures to <path>: disk full." followed by a new
    // line and the Save outcome sentence.
    return lead.arg(path) + QLatin1String(": ") + reason + QLatin1String(".\n") + outcome;
}

QString storeFaultMessage(StoreFault::Action action, StoreFault::Code code)
{
    // Only the action, the code and the path are set, the path being the screen's own data file;
    // the full overload then builds the text.
    StoreFault fault;
    fault.action = action;
    fault.code = code;
    fault.path = ScreenFile::path();
    return storeFaultMessage(fault);
}

} // namespace velmora
