// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Records of figures for the tests, in one place.
//
// figuresFixtures(): a few figures' files, as the field texts another copy
// of the program would have stored, and what the term and cumulative rules
// make of them without a screen: GradeFigures in,
// calculateTerm()/calculateCumulative() out. The store test computes them
// from the file alone; the screens test compares them with what the real
// screens show for the same file.
//
// threeTerms(), everyNote() and the setTerm()/setTotals() on GradeFigures:
// records for the report tests, built field by field, with their figures
// worked out by hand.

#include "calc/calcrules.h"
#include "calc/numbertext.h"
#include "store/gradefigures.h"
#include "store/graderecord.h"

#include <QHash>
#include <QList>
#include <QString>

#include <initializer_list>

namespace velmora::testing {

struct FiguresFixture
{
    const char *name;
    QChar separator;                  // the decimal separator of the user's locale
    QHash<QString, QString> fields;   // every other field is empty
};

// What a result box shows after a run: the text written, else what it held.
struct ShownResult
{
    QString points;
    QString hours;
    QString gpa;
    CalcOutcome outcome = CalcOutcome::Done;
    friend bool operator==(const ShownResult &, const ShownResult &) = default;
};

inline void setTerm(QHash<QString, QString> &fields, int term, const QStringList &grades,
                    const QStringList &hours)
{
    for (int k = 1; k <= 6; ++k) {
        fields.insert(GradeRecord::classGradeField(term, k), grades.value(k - 1));
        fields.insert(GradeRecord::classHoursField(term, k), hours.value(k - 1));
    }
}

inline void setTermTotals(QHash<QString, QString> &fields, int term, const QString &points,
                          const QString &hours)
{
    fields.insert(GradeRecord::termPointsField(term), points);
    fields.insert(GradeRecord::termHoursField(term), hours);
}

inline QList<FiguresFixture> figuresFixtures()
{
    const QStringList threes(6, QStringLiteral("3"));
    QList<FiguresFixture> fixtures;

    // Every class of every term, every term's totals.
    FiguresFixture full{"full", QLatin1Char('.'), {}};
    setTerm(full.fields, 1, {"4", "4", "4", "4", "4", "2"}, threes);
    setTermTotals(full.fields, 1, QStringLiteral("66"), QStringLiteral("18"));
    for (int term = 2; term <= 10; ++term) {
        setTerm(full.fields, term, {"4", "3", "4", "3", "4", "3"}, threes);
        setTermTotals(full.fields, term, QStringLiteral("63"), QStringLiteral("18"));
    }
    setTermTotals(full.fields, GradeRecord::TotalsIndex, QStringLiteral("1"), QStringLiteral("1"));
    fixtures.append(full);

    // A class row without its grade ends a term's run; an empty term ends
    // the cumulative run.
    FiguresFixture gaps{"gaps", QLatin1Char('.'), {}};
    setTerm(gaps.fields, 1, {"4", "3", "", "4", "4", "4"}, threes);
    setTermTotals(gaps.fields, 1, QStringLiteral("21"), QStringLiteral("6"));
    setTerm(gaps.fields, 3, {"2", "2"}, {"1", "1"});
    setTermTotals(gaps.fields, 3, QStringLiteral("4"), QStringLiteral("2"));
    setTerm(gaps.fields, 7, {"", "4"}, {"3", "3"});
    fixtures.append(gaps);

    // A grade and a term's points that are no number.
    FiguresFixture notANumber{"a text that is no number", QLatin1Char('.'), {}};
    setTerm(notANumber.fields, 1, {"4", "A minus", "3"}, threes);
    setTermTotals(notANumber.fields, 1, QStringLiteral("12"), QStringLiteral("3"));
    setTerm(notANumber.fields, 2, {"3.5", "2.5"}, {"2", "2"});
    setTermTotals(notANumber.fields, 2, QStringLiteral("x"), QStringLiteral("4"));
    fixtures.append(notANumber);

    // Hours of zero: totals of zero, and no ratio.
    FiguresFixture zeroHours{"hours of zero", QLatin1Char('.'), {}};
    setTerm(zeroHours.fields, 1, {"4", "3"}, {"0", "0"});
    setTermTotals(zeroHours.fields, 1, QStringLiteral("0"), QStringLiteral("0"));
    setTerm(zeroHours.fields, 2, {"4"}, {"3"});
    fixtures.append(zeroHours);

    // A user whose locale writes "3,5".
    FiguresFixture comma{"comma separator", QLatin1Char(','), {}};
    setTerm(comma.fields, 1, {"3,5", "4"}, {"3", "3"});
    setTermTotals(comma.fields, 1, QStringLiteral("22,5"), QStringLiteral("6"));
    setTerm(comma.fields, 2, {"2,75", "3,25"}, {"4", "4"});
    setTermTotals(comma.fields, 2, QStringLiteral("24"), QStringLiteral("8"));
    fixtures.append(comma);

    return fixtures;
}

inline void applyWrites(const CalcWrites &writes, ShownResult *shown)
{
    for (const CalcWrite &write : writes) {
        switch (write.role.kind) {
        case RoleKind::TermPoints:
        case RoleKind::TotalPoints:
            shown->points = write.text;
            break;
        case RoleKind::TermHours:
        case RoleKind::TotalHours:
            shown->hours = write.text;
            break;
        case RoleKind::TermGpa:
        case RoleKind::CumulativeGpa:
            shown->gpa = write.text;
            break;
        default:
            break;
        }
    }
}

// Term `term`'s screen after "Update Term G.P.A", as the rules give it: the
// screen opens with the stored texts and an empty G.P.A box.
inline ShownResult termResult(const GradeFigures &figures, int term, const NumberText &numbers)
{
    TermTexts texts;
    for (int k = 1; k <= 6; ++k) {
        texts.classGrades[k - 1] = figures.classGrade(term, k);
        texts.classHours[k - 1] = figures.classHours(term, k);
    }
    texts.termPoints = figures.termPoints(term);
    texts.termHours = figures.termHours(term);
    const CalcRun run = calculateTerm(texts, numbers);
    ShownResult shown{texts.termPoints, texts.termHours, QString(), run.outcome};
    applyWrites(run.writes, &shown);
    return shown;
}

// The main screen after "Update Cumulative G.P.A".
inline ShownResult cumulativeResult(const GradeFigures &figures, const NumberText &numbers)
{
    CumulativeTexts texts;
    for (int term = 1; term <= 10; ++term) {
        texts.termPoints[term - 1] = figures.termPoints(term);
        texts.termHours[term - 1] = figures.termHours(term);
    }
    texts.totalPoints = figures.totalPoints();
    texts.totalHours = figures.totalHours();
    const CalcRun run = calculateCumulative(texts, numbers);
    ShownResult shown{texts.totalPoints, texts.totalHours, QString(), run.outcome};
    applyWrites(run.writes, &shown);
    return shown;
}

// ---- Records for the report tests

struct ClassRow
{
    const char *grade;
    const char *hours;
};

inline void setTerm(GradeFigures &figures, int term, const char *points, const char *hours,
                    std::initializer_list<ClassRow> classes = {})
{
    figures.setText(GradeRecord::termPointsField(term), QString::fromUtf8(points));
    figures.setText(GradeRecord::termHoursField(term), QString::fromUtf8(hours));
    int k = 1;
    for (const ClassRow &row : classes) {
        figures.setText(GradeRecord::classGradeField(term, k), QString::fromUtf8(row.grade));
        figures.setText(GradeRecord::classHoursField(term, k), QString::fromUtf8(row.hours));
        ++k;
    }
}

inline void setTotals(GradeFigures &figures, const char *points, const char *hours)
{
    figures.setText(GradeRecord::termPointsField(GradeRecord::TotalsIndex), QString::fromUtf8(points));
    figures.setText(GradeRecord::termHoursField(GradeRecord::TotalsIndex), QString::fromUtf8(hours));
}

// Three terms, each pressed "Update" on, and the totals updated:
//   term 1: 4 x 3 + 3 x 4 = 24 over 7 hours, G.P.A 24 / 7 = 3.42857142857143
//   term 2: 3.67 x 3 + 3.33 x 4 + 2.67 x 3 = 32.34 over 10, G.P.A 3.234
//   term 3: 3.5 x 3 = 10.5 over 3, G.P.A 3.5
//   after term 2: 56.34 / 17 = 3.31411764705882; after term 3: 66.84 / 20 = 3.342
inline GradeFigures threeTerms()
{
    GradeFigures figures;
    setTerm(figures, 1, "24", "7", {{"4", "3"}, {"3", "4"}});
    setTerm(figures, 2, "32.34", "10", {{"3.67", "3"}, {"3.33", "4"}, {"2.67", "3"}});
    setTerm(figures, 3, "10.5", "3", {{"3.5", "3"}});
    setTotals(figures, "66.84", "20");
    return figures;
}

// Every note at least once:
//   term 1: class 2 has a grade but no hours, class 3 after it: 4 x 3 alone,
//           12 over 3, G.P.A 4; stored 12 / 3
//   term 2: 3 x 4 gives 12 over 4; stored 10 / 4 (not updated)
//   term 3: stored points 40 without hours: the first incomplete term
//   term 4: stored 30 / 10, after term 3
//   term 5: class 1 grade "A-": no number
//   term 6: 4 x 0: points 0, hours 0, no G.P.A
//   term 7: class 1 grade 1E39: beyond the largest single
//   totals stored 80 / 20; counted terms 1 and 2 give 12 + 10 = 22 over
//   3 + 4 = 7, cumulative 22 / 7 = 3.14285714285714
inline GradeFigures everyNote()
{
    GradeFigures figures;
    setTerm(figures, 1, "12", "3", {{"4", "3"}, {"3", ""}, {"2", "3"}});
    setTerm(figures, 2, "10", "4", {{"3", "4"}});
    setTerm(figures, 3, "40", "");
    setTerm(figures, 4, "30", "10");
    setTerm(figures, 5, "", "", {{"A-", "3"}});
    setTerm(figures, 6, "", "", {{"4", "0"}});
    setTerm(figures, 7, "", "", {{"1E39", "3"}});
    setTotals(figures, "80", "20");
    return figures;
}

} // namespace velmora::testing
