// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/gradefigures.h"
#include "store/gradenames.h"

#include <QList>
#include <QString>

namespace velmora {

// One field an import or a restore changes: a figure's, or a name's.
struct FieldChange
{
    QString field;
    QString before;
    QString after;
    friend bool operator==(const FieldChange &, const FieldChange &) = default;
};

// The fields whose texts differ, in table order.
QList<FieldChange> figureChanges(const GradeFigures &current, const GradeFigures &incoming);
// The names whose texts differ, in GradeNames' order.
QList<FieldChange> nameChanges(const GradeNames &current, const GradeNames &incoming);

// Whether the changes are still to be made (a dry run) or were made.
enum class ChangeTense { WouldChange, Changed };

// The changes as lines a terminal shows: how many ("3 fields would
// change:", or "3 fields changed:" once written), then a line a field with
// the field in the user's words, its name, and the texts before and after.
QString changesText(const QList<FieldChange> &changes, ChangeTense tense = ChangeTense::WouldChange);

} // namespace velmora
