// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/figurechanges.h"

#include "report/decimaltext.h"
#include "report/importedfields.h"
#include "store/graderecord.h"

namespace velmora {

// Each change pairs a differing field's current text with its incoming text, in the order
// differingFields gives.
QList<FieldChange> figureChanges(const GradeFigures &current, const GradeFigures &incoming)
{
    QList<FieldChange> changes;
    for (const QString &field : current.differingFields(incoming))
        changes.append({field, current.text(field), incoming.text(field)});
    return changes;
}

QList<FieldChange> nameChanges(const GradeNames &current, const GradeNames &incoming)
{
    QList<FieldChange> changes;
    for (const QString &field : current.differingFields(incoming))
        changes.append({field, current.text(field), incoming.text(field)});
    return changes;
}

QString changesText(const QList<FieldChange> &changes, ChangeTense tense)
{
    const bool made = tense == ChangeTense::Changed;
    // An empty list gives a single line and no count.
    if (changes.isEmpty())
        return made ? QStringLiteral("Nothing changed.\n") : QStringLiteral("Nothing would change.\n");
    constexpr QChar leftQuote(0x201C);
    constexpr QChar rightQuote(0x201D);
    // Each text goes through visibleText, so control characters show as symbols and a long text is
    // cut to 40 characters and an ellipsis, all between curly quotes.
    const auto quoted = [&](const QString &text) { return leftQuote + visibleText(text) + rightQuote; };
    const QString verb = made ? QStringLiteral("changed") : QStringLiteral("would change");
    // One change gives "1 field would change:"; three give "3 fields would change:", or "3 fields
    // changed:" for Changed.
    QString text = changes.size() == 1 ? QStringLiteral("1 field %1:\n").arg(verb)
                                       : QStringLiteral("%1 fields %2:\n").arg(changes.size()).arg(verb);
    for (const FieldChange &change : changes) {
        // Each change is one indented line: the field in words, its name in brackets, then before
        // -> after.
        text += QStringLiteral("  %1 (%2): %3 -> %4\n")
                    .arg(fieldWords(change.field), change.field, quoted(change.before),
                         quoted(change.after));
    }
    return text;
}

} // namespace velmora
