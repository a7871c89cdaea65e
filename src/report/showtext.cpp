// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/showtext.h"

#include "report/decimaltext.h"
#include "report/figuresreport.h"

#include <QStringList>

#include <algorithm>

namespace velmora {

namespace {

// Class texts longer than this are cut in the table; the file keeps them.
constexpr qsizetype cellChars = 24;
// The student's name, school and ID, and a term's name, stand on lines of
// their own: cut only where far longer.
constexpr qsizetype lineChars = 60;

// An empty class text shows as "(empty)" so a blank cell stays visible in the aligned table; any
// other text goes through visibleText and is cut at cellChars (24).
QString cell(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("(empty)") : visibleText(text, cellChars);
}

// Like cell, but for figures inside a sentence, where an empty text reads "none". It serves the
// term points, hours and G.P.A texts, whether computed or stored.
QString orNone(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("none") : visibleText(text, cellChars);
}

// An empty name stays empty rather than becoming a placeholder. This lets appendClasses tell from
// a measured width of 0 that no shown class of the term has a name, and drop the name column
// entirely.
QString className(const GradeNames &names, int term, int row)
{
    const QString name = names.className(term, row);
    return name.isEmpty() ? QString() : visibleText(name, cellChars);
}

// The class rows that hold a text, as aligned columns; a column of their
// names where one of them has a name.
void appendClasses(QStringList &lines, const ReportTerm &term, const GradeNames &names)
{
    // First pass: collect the rows that hold text and measure the widest grade cell and the widest
    // name, so every line of the second pass pads to the same widths. The grade width starts at 5
    // so the "grade" header always fits.
    QList<const ReportClass *> rows;
    qsizetype gradeWidth = 5;   // "grade"
    qsizetype nameWidth = 0;
    for (const ReportClass &c : term.classes) {
        if (!c.holdsText())
            continue;
        rows.append(&c);
        gradeWidth = std::max(gradeWidth, cell(c.grade).size());
        nameWidth = std::max(nameWidth, className(names, term.number, c.row).size());
    }
    if (rows.isEmpty()) {
        lines.append(QStringLiteral("  no classes"));
        return;
    }
    // Without names the lambda gives an empty string, so there is neither a column nor its gap.
    // Otherwise the negative field width left-justifies to at least 4, the width of "name". For
    // example, names "Art" and "Biology" give width 7, and "Art" is padded to seven characters
    // plus two spaces.
    const auto nameCell = [&](const QString &text) {
        return nameWidth == 0 ? QString() : QStringLiteral("%1  ").arg(text, -int(std::max<qsizetype>(nameWidth, 4)));
    };
    lines.append(QStringLiteral("  class  %1%2  hours")
                     .arg(nameCell(QStringLiteral("name")), QStringLiteral("grade").leftJustified(gradeWidth)));
    for (const ReportClass *c : rows) {
        // The row number is right-aligned in 5 characters under "class". Hours is the last column
        // and is left unpadded.
        QString line = QStringLiteral("  %1  %2%3  %4")
                           .arg(c->row, 5)
                           .arg(nameCell(className(names, term.number, c->row)),
                                cell(c->grade).leftJustified(gradeWidth), cell(c->hours));
        // A row the rules leave out is still listed, marked rather than hidden.
        if (!c->counted)
            line += QStringLiteral("  (not counted)");
        lines.append(line);
    }
}

// Whose the cumulative figures are: on a report of the file as it is, the
// cumulative rule reads the stored term figures, which may differ from what
// the classes give.
QString cumulativeSource(const FiguresReport &report)
{
    // Only a Stored-basis report gets the suffix; a report built from classes shows its cumulative
    // figures plain.
    return report.basis() == ReportBasis::Stored ? QStringLiteral(", from the stored term figures") : QString();
}

void appendTerm(QStringList &lines, const FiguresReport &report, const ReportTerm &term, int decimals,
                const GradeNames &names)
{
    const QString termName = names.termName(term.number);
    // A term's name follows its caption, cut at lineChars (60) since it stands on a line of its
    // own.
    lines.append(termName.isEmpty() ? term.caption
                                    : term.caption + QStringLiteral(": ") + visibleText(termName, lineChars));
    appendClasses(lines, term, names);
    // A non-empty computed points text marks a term whose classes gave figures. Otherwise the
    // term's stored points and hours are shown instead, with no term G.P.A in the line.
    if (!term.points.isEmpty()) {
        lines.append(QStringLiteral("  from its classes: term points %1, term hours %2, term G.P.A %3")
                         .arg(orNone(term.points), orNone(term.hours),
                              orNone(report.roundedGpa(term.gpa, decimals))));
    } else {
        lines.append(QStringLiteral("  as stored: term points %1, term hours %2")
                         .arg(orNone(term.storedPoints), orNone(term.storedHours)));
    }
    // An uncounted term gets a fixed sentence in place of a cumulative value.
    if (term.counted) {
        lines.append(QStringLiteral("  cumulative G.P.A after term %1%2: %3")
                         .arg(term.number)
                         .arg(cumulativeSource(report), orNone(report.roundedGpa(term.cumulativeGpa, decimals))));
    } else {
        lines.append(QStringLiteral("  not counted in the cumulative G.P.A"));
    }
    lines.append(QString());
}

} // namespace

QString showText(const FiguresReport &report, int decimals, const GradeNames &names)
{
    QStringList lines;
    // Heading lines appear only for the names that are set, in this fixed order. A blank line
    // separates them from the terms only when at least one heading line was written.
    const std::pair<const char *, QString> heading[] = {
        {"Student", names.student()}, {"School", names.school()}, {"Student ID", names.studentId()}};
    for (const auto &[label, text] : heading) {
        if (!text.isEmpty())
            lines.append(QLatin1String(label) + QStringLiteral(": ") + visibleText(text, lineChars));
    }
    if (!lines.isEmpty())
        lines.append(QString());
    // anyTerm decides two things: whether "No figures have been entered." is printed, and whether
    // the totals line is printed at all.
    bool anyTerm = false;
    for (const ReportTerm &term : report.terms()) {
        if (!term.holdsFigures())
            continue;
        anyTerm = true;
        appendTerm(lines, report, term, decimals, names);
    }
    if (!anyTerm)
        lines.append(QStringLiteral("No figures have been entered."));

    const int counted = report.countedTerms();
    const QString totalsSource = report.basis() == ReportBasis::Stored
        ? QStringLiteral("From the stored term figures: total points")
        : QStringLiteral("Total points");
    QString totals = QStringLiteral("%1 %2, total hours %3, cumulative G.P.A %4")
                         .arg(totalsSource, orNone(report.totalPoints()), orNone(report.totalHours()),
                              orNone(report.roundedGpa(report.cumulativeGpa(), decimals)));
    // The suffix wording depends on the count: 1 gives " (term 1 counted)", 5 gives " (terms 1 to
    // 5 counted)", and 0 gives no suffix.
    if (counted == 1)
        totals += QStringLiteral(" (term 1 counted)");
    else if (counted == 2)
        totals += QStringLiteral(" (terms 1 and 2 counted)");
    else if (counted > 2)
        totals += QStringLiteral(" (terms 1 to %1 counted)").arg(counted);
    if (anyTerm)
        lines.append(totals);

    if (!report.notes().isEmpty()) {
        lines.append(QString());
        lines.append(QStringLiteral("Notes:"));
        for (const ReportNote &note : report.notes())
            lines.append(QStringLiteral("  * ") + note.text);
    }
    // Every line, the last included, ends in "\n": join puts one between lines and one more is
    // appended.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace velmora
