// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/figuresreport.h"

#include "calc/calcrules.h"
#include "calc/numbertext.h"
#include "report/decimaltext.h"
#include "store/graderecord.h"

#include <algorithm>
#include <limits>

namespace velmora {

namespace {

constexpr int termCount = GradeRecord::TermCount;
constexpr int classCount = GradeRecord::ClassCount;

constexpr QChar leftQuote(0x201C);
constexpr QChar rightQuote(0x201D);

// The text goes through visibleText first, so a long or control-laden figure is cut and shown with
// symbols inside the curly quotes.
QString quoted(const QString &text)
{
    return leftQuote + visibleText(text) + rightQuote;
}

// A figure as a note shows it: the empty text says so.
QString shownFigure(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("(empty)") : visibleText(text);
}

QString capitalised(QString text)
{
    // Only the first UTF-16 unit is upper-cased; a note that starts with a quote mark is left as
    // it is.
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

TermTexts termTexts(const GradeFigures &figures, int term)
{
    // Class rows 1..classCount go to array indexes 0..classCount-1, beside the term's stored
    // points and hours.
    TermTexts texts;
    for (int k = 1; k <= classCount; ++k) {
        texts.classGrades[k - 1] = figures.classGrade(term, k);
        texts.classHours[k - 1] = figures.classHours(term, k);
    }
    texts.termPoints = figures.termPoints(term);
    texts.termHours = figures.termHours(term);
    return texts;
}

// The main screen's boxes with terms 1..last as stored and the rest empty.
CumulativeTexts cumulativeTexts(const GradeFigures &figures, int last)
{
    CumulativeTexts texts;
    // Called with a term t, this gives the cumulative rule terms 1..t only, which is how each
    // term's running figures are worked out.
    for (int n = 1; n <= last; ++n) {
        texts.termPoints[n - 1] = figures.termPoints(n);
        texts.termHours[n - 1] = figures.termHours(n);
    }
    texts.totalPoints = figures.totalPoints();
    texts.totalHours = figures.totalHours();
    return texts;
}

QString written(const CalcRun &run, int place)
{
    // Writes are read by place: callers take 0 as points, 1 as hours and 2 as the G.P.A; a run
    // that wrote fewer gives the empty text.
    return place < run.writes.size() ? run.writes[place].text : QString();
}

// Two texts hold the same figure when they are the same text or read as the
// same single: a stored "3.50" and a written "3.5" agree, as the cumulative
// rule reads them alike.
bool sameFigure(const QString &a, const QString &b, const NumberText &numbers)
{
    if (a == b)
        return true;
    // Texts that do not both read as a single agree only when equal as text, so "abc" and "3.5"
    // never agree.
    const std::optional<float> x = numbers.TextToSingle(a);
    const std::optional<float> y = numbers.TextToSingle(b);
    return x && y && *x == *y;
}

// What a term not counted lacks of the two figures the cumulative rule needs.
QString missingTermFigures(const ReportTerm &term)
{
    if (term.storedPoints.isEmpty() && term.storedHours.isEmpty())
        return QStringLiteral("points and hours");
    return term.storedPoints.isEmpty() ? QStringLiteral("points") : QStringLiteral("hours");
}

} // namespace

bool ReportTerm::holdsFigures() const
{
    // A term holds figures when either term box or any class row has text; only such a term gets a
    // not-counted note.
    if (!storedPoints.isEmpty() || !storedHours.isEmpty())
        return true;
    return std::any_of(classes.cbegin(), classes.cend(),
                       [](const ReportClass &c) { return c.holdsText(); });
}

QString FiguresReport::termCaption(int term)
{
    static const char *const captions[termCount] = {
        "First Term", "Second Term",  "Third Term",  "Fourth Term", "Fifth Term",
        "Sixth Term", "Seventh Term", "Eighth Term", "Ninth Term",  "Tenth Term",
    };
    // A term outside 1..termCount gets the empty caption instead of an index past the table.
    return term >= 1 && term <= termCount ? QLatin1String(captions[term - 1]) : QString();
}

QString FiguresReport::roundedGpa(const QString &gpaText, int decimals) const
{
    // The empty G.P.A stays empty, and a text roundDecimalText cannot read is shown as it stands;
    // with a full stop as separator, "3.475" at two decimals gives "3.48".
    if (gpaText.isEmpty())
        return {};
    return roundDecimalText(gpaText, decimals, m_separator).value_or(gpaText);
}

GradeFigures FiguresReport::updatedByTheRules(const GradeFigures &figures, QChar decimalSeparator)
{
    const NumberText numbers(decimalSeparator);
    GradeFigures updated = figures;
    // Terms are worked out first, each from its classes, keeping only their points and hours; the
    // G.P.A write is dropped. The cumulative rule then reads those fresh term figures, so swapping
    // the two loops would total stale texts.
    for (int t = 1; t <= termCount; ++t) {
        for (const CalcWrite &write : calculateTerm(termTexts(updated, t), numbers).writes) {
            if (write.role.kind == RoleKind::TermPoints)
                updated.setText(GradeRecord::termPointsField(t), write.text);
            else if (write.role.kind == RoleKind::TermHours)
                updated.setText(GradeRecord::termHoursField(t), write.text);
        }
    }
    for (const CalcWrite &write : calculateCumulative(cumulativeTexts(updated, termCount), numbers).writes) {
        // The totals go to the term fields at TotalsIndex, where GradeRecord keeps them.
        if (write.role.kind == RoleKind::TotalPoints)
            updated.setText(GradeRecord::termPointsField(GradeRecord::TotalsIndex), write.text);
        else if (write.role.kind == RoleKind::TotalHours)
            updated.setText(GradeRecord::termHoursField(GradeRecord::TotalsIndex), write.text);
    }
    return updated;
}

FiguresReport FiguresReport::build(const GradeFigures &figures, QChar decimalSeparator,
                                   const QStringList &leftOutFields)
{
    return make(figures, decimalSeparator, leftOutFields, ReportBasis::Stored);
}

FiguresReport FiguresReport::fromClasses(const GradeFigures &figures, QChar decimalSeparator,
                                         const QStringList &leftOutFields)
{
    return make(figures, decimalSeparator, leftOutFields, ReportBasis::Classes);
}

FiguresReport FiguresReport::make(const GradeFigures &given, QChar decimalSeparator,
                                  const QStringList &leftOutFields, ReportBasis basis)
{
    FiguresReport report;
    report.m_basis = basis;
    report.m_separator = decimalSeparator;
    const NumberText numbers(decimalSeparator);
    const bool stored = basis == ReportBasis::Stored;

    // What the screens see first: a text past the bound as empty.
    GradeFigures figures = given;
    // Blanking runs before any rule, so a left-out class figure neither counts nor shapes the
    // worked figures; m_leftOut keeps the order of fieldNames.
    for (const QString &field : GradeRecord::fieldNames()) {
        if (leftOutFields.contains(field) || given.text(field).size() > boxTextBound) {
            report.m_leftOut.append(field);
            figures.setText(field, QString());
        }
    }
    // On a page from the classes every term's points and hours, and the totals, are replaced by
    // what the rules give before anything reads them.
    if (!stored)
        figures = updatedByTheRules(figures, decimalSeparator);
    // m_figures and m_separator must be set before any note is added, as addNumberNote reads the
    // texts and the separator from them.
    report.m_figures = figures;
    report.addLeftOutNotes();

    // counted is the number of leading terms the cumulative rule took, so term t is counted just
    // when t <= counted.
    const CalcRun cumulative = calculateCumulative(cumulativeTexts(figures, termCount), numbers);
    report.m_countedTerms = cumulative.counted;
    report.m_totalPoints = written(cumulative, 0);
    report.m_totalHours = written(cumulative, 1);
    report.m_cumulativeGpa = written(cumulative, 2);

    for (int t = 1; t <= termCount; ++t) {
        ReportTerm &term = report.m_terms[t - 1];
        term.number = t;
        term.caption = termCaption(t);
        term.storedPoints = figures.termPoints(t);
        term.storedHours = figures.termHours(t);

        const CalcRun run = calculateTerm(termTexts(figures, t), numbers);
        term.countedClasses = run.counted;
        term.termOutcome = run.outcome;
        term.points = written(run, 0);
        term.hours = written(run, 1);
        term.gpa = written(run, 2);
        // Classes count as a leading run too: row k is counted when k <= run.counted.
        for (int k = 1; k <= classCount; ++k)
            term.classes[k - 1] = {k, figures.classGrade(t, k), figures.classHours(t, k),
                                   k <= run.counted};

        term.counted = t <= cumulative.counted;
        // A counted term runs the cumulative rule again over terms 1..t for its running points,
        // hours and G.P.A; a term not counted leaves them empty.
        if (term.counted) {
            const CalcRun upToHere = calculateCumulative(cumulativeTexts(figures, t), numbers);
            term.cumulativePoints = written(upToHere, 0);
            term.cumulativeHours = written(upToHere, 1);
            term.cumulativeGpa = written(upToHere, 2);
        }
        // term.counted must be set before this, as it decides whether a number note carries its
        // consequence.
        report.addTermNotes(term);
        // NotANumber gets no note here, as addTermNotes has already noted that text. NoRatio means
        // the counted hours sum to 0; any other reason is taken as points or hours too large, the
        // role telling which.
        if (run.failure && run.failure->reason != CalcFailure::Reason::NotANumber) {
            const bool ratio = run.failure->reason == CalcFailure::Reason::NoRatio;
            const bool points = run.failure->role.kind == RoleKind::TermPoints;
            report.m_notes.append({ReportNote::Kind::NoResult, t, 0, {},
                ratio ? QStringLiteral("Term %1 has no G.P.A: the hours of its counted classes add up to 0.").arg(t)
                      : QStringLiteral("The %1 of term %2 are too large to work out: check its classes for a figure that is far too large.")
                            .arg(points ? QLatin1String("points") : QLatin1String("hours")).arg(t)});
        }
        // Only the stored page compares: once the classes give points, stored points, or stored
        // hours where the classes give hours, that read as another single raise the note.
        if (stored && !term.points.isEmpty()
            && (!sameFigure(term.storedPoints, term.points, numbers)
                || (!term.hours.isEmpty() && !sameFigure(term.storedHours, term.hours, numbers)))) {
            report.m_notes.append({ReportNote::Kind::TermDiffers, t, 0, {},
                QStringLiteral("Term %1 as stored: points %2, hours %3; its classes give points %4, hours %5. "
                               "Press Update on the %6 screen.")
                    .arg(t).arg(shownFigure(term.storedPoints), shownFigure(term.storedHours),
                                shownFigure(term.points), shownFigure(term.hours), term.caption)});
        }
        if (!term.counted && term.holdsFigures()) {
            // firstIncomplete is the term that broke the leading run: with terms 1 and 2 counted
            // it is 3, so term 3 is told what it lacks and terms 4 and on that they come after
            // term 3.
            const int firstIncomplete = cumulative.counted + 1;
            // On a page from the classes the term figures are the rule's, so the wording speaks of
            // the term lacking them rather than of empty boxes; continue skips the stored wording.
            if (!stored) {
                report.m_notes.append({ReportNote::Kind::TermNotCounted, t, 0, {},
                    t == firstIncomplete
                        ? QStringLiteral("Term %1 is not counted in the cumulative G.P.A: it has no term %2.")
                              .arg(t).arg(missingTermFigures(term))
                        : QStringLiteral("Term %1 is not counted in the cumulative G.P.A: it comes after term %2, "
                                         "which has no term %3.")
                              .arg(t).arg(firstIncomplete)
                              .arg(missingTermFigures(report.m_terms[firstIncomplete - 1]))});
                continue;
            }
            report.m_notes.append({ReportNote::Kind::TermNotCounted, t, 0, {},
                t == firstIncomplete
                    ? QStringLiteral("Term %1 is not counted in the cumulative G.P.A: its %2 on the main screen are empty.")
                          .arg(t)
                          .arg(missingTermFigures(term))
                    : QStringLiteral("Term %1 is not counted in the cumulative G.P.A: it comes after term %2, "
                                     "the first term without both points and hours.")
                          .arg(t).arg(firstIncomplete)});
        }
    }

    // The totals: on a page from the classes they are the rule's, never
    // the stored texts.
    if (stored) {
        // Passing false adds no consequence sentence to a note on a stored total; on the page from
        // the classes the totals are the rule's and are not checked.
        report.addNumberNote(GradeRecord::termPointsField(GradeRecord::TotalsIndex), false, {});
        report.addNumberNote(GradeRecord::termHoursField(GradeRecord::TotalsIndex), false, {});
    }
    // As for a term: NotANumber is left to the number notes, NoRatio means the counted terms'
    // hours sum to 0, and the role names which total overflowed.
    if (cumulative.failure && cumulative.failure->reason != CalcFailure::Reason::NotANumber) {
        const bool ratio = cumulative.failure->reason == CalcFailure::Reason::NoRatio;
        const bool points = cumulative.failure->role.kind == RoleKind::TotalPoints;
        report.m_notes.append({ReportNote::Kind::NoResult, 0, 0, {},
            ratio ? QStringLiteral("There is no cumulative G.P.A: the hours of the counted terms add up to 0.")
                  : QStringLiteral("The total %1 are too large to work out: check the terms for a figure that is far too large.")
                        .arg(points ? QLatin1String("points") : QLatin1String("hours"))});
    }
    // As for a term, the stored totals are compared only once the rule wrote points, and the hours
    // only where it wrote hours.
    if (stored && !report.m_totalPoints.isEmpty()
        && (!sameFigure(report.storedTotalPoints(), report.m_totalPoints, numbers)
            || (!report.m_totalHours.isEmpty()
                && !sameFigure(report.storedTotalHours(), report.m_totalHours, numbers)))) {
        report.m_notes.append({ReportNote::Kind::TotalsDiffer, 0, 0, {},
            QStringLiteral("Totals as stored: points %1, hours %2; the counted terms give points %3, hours %4. "
                           "Press Update Cumulative G.P.A on the main screen.")
                .arg(shownFigure(report.storedTotalPoints()), shownFigure(report.storedTotalHours()),
                     shownFigure(report.m_totalPoints), shownFigure(report.m_totalHours))});
    }
    return report;
}

// The notes on a term's own texts: figures that are no number, then classes
// the term rule leaves out.
void FiguresReport::addTermNotes(const ReportTerm &term)
{
    const int t = term.number;
    const bool stored = m_basis == ReportBasis::Stored;
    // On the stored page a bad text stops the screen's update button; on the page from the classes
    // it leaves no result to show.
    const QString cumulativeStops = stored
        ? QStringLiteral("Update Cumulative G.P.A on the main screen stops at it.")
        : QStringLiteral("So there is no cumulative G.P.A.");
    // A note on the term's points or hours carries the consequence only when the term is counted.
    addNumberNote(GradeRecord::termPointsField(t), term.counted, cumulativeStops);
    addNumberNote(GradeRecord::termHoursField(t), term.counted, cumulativeStops);
    const QString termStops = stored
        ? QStringLiteral("Update on the %1 screen stops at it.").arg(term.caption)
        : QStringLiteral("So the figures of term %1 are not worked out from its classes.").arg(t);
    // All grade notes come before all hours notes, each in row order; a class's note carries the
    // consequence only when the class is counted.
    for (const ReportClass &c : term.classes)
        addNumberNote(GradeRecord::classGradeField(t, c.row), c.counted, termStops);
    for (const ReportClass &c : term.classes)
        addNumberNote(GradeRecord::classHoursField(t, c.row), c.counted, termStops);

    // With classes 1..3 counted, row 4 is told which figure it lacks and rows 5 on are told they
    // come after class 4.
    const int firstIncomplete = term.countedClasses + 1;
    for (const ReportClass &c : term.classes) {
        // Counted classes and classes with no text at all get no note.
        if (c.counted || !c.holdsText())
            continue;
        QString why;
        if (c.row == firstIncomplete)
            why = c.grade.isEmpty() ? QStringLiteral("it has hours but no grade")
                                    : QStringLiteral("it has a grade but no hours");
        else
            why = QStringLiteral("it comes after class %1, the first class without both a grade and hours")
                      .arg(firstIncomplete);
        m_notes.append({ReportNote::Kind::ClassNotCounted, t, c.row, {},
                        QStringLiteral("Class %1 of term %2 is not counted: %3.").arg(c.row).arg(t).arg(why)});
    }
}

// A note for a stored text that is not empty and does not read as a number;
// `consequence` follows when a rule reads that text.
void FiguresReport::addNumberNote(const QString &field, bool usedByRule, const QString &consequence)
{
    // The text comes from m_figures, so a blanked left-out field gets no note and, on the page
    // from the classes, the worked-out term figures are the ones checked.
    const QString text = m_figures.text(field);
    const NumberText numbers(m_separator);
    if (text.isEmpty() || numbers.TextToSingle(text))
        return;
    // A text in number form that still does not read as a single is called too large, so "1E40"
    // gets the too-large note while "abc" is called no number.
    const bool tooLarge = numbers.IsNumberForm(text);
    QString note = tooLarge
        ? QStringLiteral("%1 in %2 is too large a number: Velmora works with figures up to %3.")
              .arg(quoted(text), GradeRecord::describe(field),
                   numbers.SingleToText(std::numeric_limits<float>::max()))
        : QStringLiteral("%1 in %2 is not a number.").arg(quoted(text), GradeRecord::describe(field));
    if (usedByRule && !consequence.isEmpty())
        note += QLatin1Char(' ') + consequence;
    // A number note names its field and leaves term and class at 0.
    m_notes.append({tooLarge ? ReportNote::Kind::TooLarge : ReportNote::Kind::NotANumber, 0, 0,
                    field, capitalised(note)});
}

// A note for each field counted as empty for its length.
void FiguresReport::addLeftOutNotes()
{
    for (const QString &field : m_leftOut) {
        // Both wordings name the field through GradeRecord::describe and give the bound; only the
        // stored page mentions the screens.
        m_notes.append({ReportNote::Kind::FieldLeftOut, 0, 0, field,
            m_basis == ReportBasis::Stored
                ? capitalised(QStringLiteral("%1 holds a text of more than %2 characters, longer than a box of "
                                             "the screens takes: they show it empty, and so it counts as empty here.")
                                  .arg(GradeRecord::describe(field)).arg(boxTextBound))
                : capitalised(QStringLiteral("%1 holds a text of more than %2 characters and is counted as empty.")
                                  .arg(GradeRecord::describe(field)).arg(boxTextBound))});
    }
}

} // namespace velmora
