// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/plannerwords.h"

#include "report/decimaltext.h"
#include "report/figuresreport.h"
#include "store/gradenames.h"
#include "store/graderecord.h"

#include <QDir>

namespace velmora::plannerWords {

QString cannotOpen(const QString &path, const QString &reason)
{
    // Each sentence puts a full stop after `reason`, so a reason is passed without one. Paths are
    // shown with the platform's separators.
    return QStringLiteral("The figures in %1 cannot be opened: %2.").arg(QDir::toNativeSeparators(path), reason);
}

QString cannotRead(const QString &path, const QString &reason)
{
    return QStringLiteral("The figures in %1 cannot be read: %2.").arg(QDir::toNativeSeparators(path), reason);
}

QString cannotWrite(const QString &path, const QString &reason)
{
    return QStringLiteral("The change was not stored in %1: %2. The planner shows what the file holds.")
        .arg(QDir::toNativeSeparators(path), reason);
}

QString cannotReadNames(const QString &path, const QString &reason)
{
    return QStringLiteral("The names in %1 cannot be read: %2. The figures are shown without them.")
        .arg(QDir::toNativeSeparators(path), reason);
}

QString notOpen(const QString &path)
{
    return QStringLiteral("No figures are open: %1 could not be opened.").arg(QDir::toNativeSeparators(path));
}

QString changedWhileWriting(const QString &path)
{
    return QStringLiteral("Another program changed %1 while the planner was writing to it, so nothing was "
                          "stored. The planner now shows what the file holds; type the change again.")
        .arg(QDir::toNativeSeparators(path));
}

QString termEdit(int term)
{
    return QStringLiteral("Edit %1").arg(FiguresReport::termCaption(term));
}

QString nameEdit(const QString &field)
{
    return QStringLiteral("Edit %1").arg(GradeNames::describe(field));
}

QString clashQuestion(const QList<PlannerDocument::Clash> &clashes)
{
    const auto quoted = [](const QString &text) {
        // An empty text reads as the word "nothing" rather than as empty quotes. Any other text is
        // passed through visibleText and put in curly quotes.
        return text.isEmpty() ? QStringLiteral("nothing") : QStringLiteral("\u201C%1\u201D").arg(visibleText(text));
    };
    // One clash is worded in the singular; two or more in the plural.
    QString text = clashes.size() == 1
        ? QStringLiteral("Another program (Velmora, perhaps) changed this in the file since the planner showed it:\n")
        : QStringLiteral("Another program (Velmora, perhaps) changed these in the file since the planner showed "
                         "them:\n");
    for (const PlannerDocument::Clash &clash : clashes) {
        QString field = fieldInWords(clash.field);
        // Only the first letter is raised, so each bullet begins with a capital whatever the
        // description's case. An empty description is left as it is.
        if (!field.isEmpty())
            field[0] = field[0].toUpper();
        // One bullet per clash, in the order given: what was shown, what the file holds, what was
        // typed.
        text += QStringLiteral("\n\u2022 %1: the planner showed %2, the file now holds %3, you typed %4.")
                    .arg(field, quoted(clash.shown), quoted(clash.inFile), quoted(clash.mine));
    }
    text += QStringLiteral("\n\nKeep what you typed, or keep the file's?");
    return text;
}

QString fieldInWords(const QString &field)
{
    // Fields GradeNames knows are described by it; any other field is taken as a figures field and
    // described by GradeRecord.
    return GradeNames::isField(field) ? GradeNames::describe(field) : GradeRecord::describe(field);
}

} // namespace velmora::plannerWords
