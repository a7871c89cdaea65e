// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A screen stand-in for the calculations: texts by role, a log of every read
// and write, and a count of input messages.

#include "calc/calcrules.h"

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace velmora {

inline size_t qHash(const Role &role, size_t seed = 0)
{
    return qHashMulti(seed, int(role.kind), role.index);
}

struct FakeBoxes : CalcBoxes
{
    QHash<Role, QString> texts;
    mutable QList<Role> reads;
    QList<Role> writes;
    QList<CalcWrite> writeLog;   // every write with its text, in order
    int inputMessages = 0;

    QString text(Role role) const override
    {
        reads.append(role);
        return texts.value(role);
    }
    void setText(Role role, const QString &text) override
    {
        writes.append(role);
        writeLog.append({role, text});
        texts.insert(role, text);
    }
    void showInputMessage() override { ++inputMessages; }

    // Fills rows 1.. of two roles from parallel lists; missing entries are empty.
    void fillRows(RoleKind firstKind, const QStringList &first, RoleKind secondKind,
                  const QStringList &second, int rows)
    {
        for (int row = 1; row <= rows; ++row) {
            texts.insert({firstKind, row}, first.value(row - 1));
            texts.insert({secondKind, row}, second.value(row - 1));
        }
    }

    // The highest row of `kind` that the calculation read, 0 for none.
    int highestRowRead(RoleKind kind) const
    {
        int highest = 0;
        for (const Role &role : reads) {
            if (role.kind == kind)
                highest = std::max(highest, role.index);
        }
        return highest;
    }
};

inline QString roleText(Role role)
{
    static const char *const names[] = {"ClassGrade",  "ClassHours", "TermPoints",
                                        "TermHours",   "TermGpa",    "TotalPoints",
                                        "TotalHours",  "CumulativeGpa"};
    return QStringLiteral("%1 %2").arg(QLatin1String(names[int(role.kind)])).arg(role.index);
}

inline QString outcomeText(CalcOutcome outcome)
{
    switch (outcome) {
    case CalcOutcome::Done:
        return QStringLiteral("Done");
    case CalcOutcome::InputMessage:
        return QStringLiteral("InputMessage");
    case CalcOutcome::Failed:
        return QStringLiteral("Failed");
    }
    return QStringLiteral("?");
}

// A failure as one readable line, so that a mismatch shows every field.
inline QString failureText(const std::optional<CalcFailure> &failure)
{
    if (!failure)
        return QStringLiteral("none");
    static const char *const reasons[] = {"NotANumber", "OutOfRange", "NoRatio"};
    return QStringLiteral("%1 at %2, text \"%3\"")
        .arg(QLatin1String(reasons[int(failure->reason)]), roleText(failure->role),
             failure->text);
}

// Writes as "TermPoints 0 = 24; TermHours 0 = 7", so that a mismatch shows
// both the roles and the texts.
template <typename Writes>
inline QString writeLogText(const Writes &writes)
{
    QStringList lines;
    for (const CalcWrite &write : writes)
        lines.append(roleText(write.role) + QStringLiteral(" = ") + write.text);
    return lines.join(QStringLiteral("; "));
}

inline QString writesText(const QList<Role> &roles)
{
    QStringList names;
    for (const Role &role : roles)
        names.append(roleText(role));
    return names.join(QStringLiteral(", "));
}

using ExpectedFailure = std::optional<CalcFailure>;

inline ExpectedFailure notANumber(RoleKind kind, int index, const QString &text)
{
    return CalcFailure{{kind, index}, text, CalcFailure::Reason::NotANumber};
}

inline ExpectedFailure outOfRange(RoleKind kind, const QString &keptText)
{
    return CalcFailure{{kind, 0}, keptText, CalcFailure::Reason::OutOfRange};
}

inline ExpectedFailure noRatio(RoleKind kind, const QString &keptText)
{
    return CalcFailure{{kind, 0}, keptText, CalcFailure::Reason::NoRatio};
}

} // namespace velmora

Q_DECLARE_METATYPE(velmora::CalcOutcome)
Q_DECLARE_METATYPE(velmora::ExpectedFailure)
