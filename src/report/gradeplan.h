// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

class FiguresReport;

// What-if answers from the counted terms of a report. A planned term is the
// term after the counted ones, worked out by calculateTerm and added by
// calculateCumulative on texts, so every figure is the one the screens would
// show once the term is typed in. Numbers typed for a plan are read with the
// report's decimal separator.

// The average grade needed over the next hours to reach a cumulative G.P.A.
struct TargetPlan
{
    enum class Outcome {
        Reachable,        // neededGrade within the highest grade
        AlreadyReached,   // even 0 grade points keep the target
        Unreachable,      // more than the highest grade would be needed
        Refused,          // a figure that does not read, or no term left
    };
    Outcome outcome = Outcome::Refused;
    QString neededGrade;     // to `decimals` places, the least that reaches the target
    QString exactGrade;      // the average that reaches it exactly, 15 digits
                             // (Reachable, Unreachable)
    QString resultingGpa;    // the cumulative G.P.A (15 digits) with neededGrade,
                             // or with 0 grade points when already reached
    QString bestGpa;         // with the highest grade in every hour (Unreachable)
    QString shortBy;         // target minus bestGpa, to `decimals` places
    QString aboveHighestBy;  // neededGrade minus the highest grade
    QString message;         // the answer in plain words
};

// `target`, `hours` and `highestGrade` are typed texts; `decimals` (0..15)
// is the step of the needed grade and of the G.P.A texts shown. The message
// gives the needed grade rounded up to that step and the exact one: "at
// least 4.06 (4.0533…)". Figures whose arithmetic the rules cannot hold
// (points or hours past the largest figure Velmora handles) are refused
// with that reason.
TargetPlan planTarget(const FiguresReport &report, const QString &target, const QString &hours,
                      const QString &highestGrade = QStringLiteral("4"), int decimals = 2);

// A term of classes "GRADExHOURS" added after the counted terms.
struct AddedTermPlan
{
    bool refused = true;
    QString termPoints;
    QString termHours;
    QString termGpa;          // 15 significant digits at most
    QString totalPoints;
    QString totalHours;
    QString cumulativeGpa;    // 15 significant digits at most
    QString message;          // the answer, or why there is none
};

AddedTermPlan planAddedTerm(const FiguresReport &report, const QStringList &classes, int decimals = 2);

// A term added, then a target: the average still needed over `hours` after
// the planned term (plan --add with --target and --hours).
struct TermThenTargetPlan
{
    bool refused = true;
    AddedTermPlan term;
    TargetPlan target;     // counted from the terms with the planned one added
    QString message;       // both answers, or why there is none
};

TermThenTargetPlan planTermThenTarget(const FiguresReport &report, const QStringList &classes,
                                      const QString &target, const QString &hours,
                                      const QString &highestGrade = QStringLiteral("4"), int decimals = 2);

} // namespace velmora
