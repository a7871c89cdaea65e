// SPDX-License-Identifier: GPL-3.0-or-later
// A class typed outside the screens: what is stored, worked out by hand from
// the screens' steps (the term screen's "Update", its write-back, the main
// screen's "Update Cumulative G.P.A", its write-back). The real screens are
// run against the same table in tests/screens/tst_planneredit.cpp.
#include "report/figuresreport.h"
#include "report/planneredit.h"
#include "store/graderecord.h"

#include <QTest>

using namespace velmora;

namespace {

using Fields = QHash<QString, QString>;

// Short wrappers over GradeRecord's field names, so the tables below read as term and class
// numbers instead of key strings.
QString grade(int term, int k) { return GradeRecord::classGradeField(term, k); }
QString hours(int term, int k) { return GradeRecord::classHoursField(term, k); }
QString points(int term) { return GradeRecord::termPointsField(term); }
QString termHours(int term) { return GradeRecord::termHoursField(term); }
// The cumulative totals are stored under the term point and hour field names at
// GradeRecord::TotalsIndex, so they sit in the same flat table as every term.
const QString totalPoints = GradeRecord::termPointsField(GradeRecord::TotalsIndex);
const QString totalHours = GradeRecord::termHoursField(GradeRecord::TotalsIndex);

// Both the starting record and the expected record are built through this same setText loop, so
// the comparison sees only what applyClassTexts changed.
GradeFigures figuresOf(const Fields &fields)
{
    GradeFigures figures;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        figures.setText(it.key(), it.value());
    return figures;
}

// Term 1 with two classes and its totals, as the screens stored them.
Fields termOne()
{
    // Hand-worked: 4 × 3 + 3 × 3 = 21 points over 3 + 3 = 6 hours; with no other term the totals
    // equal term 1's.
    return {{grade(1, 1), "4"}, {hours(1, 1), "3"}, {grade(1, 2), "3"}, {hours(1, 2), "3"},
            {points(1), "21"},  {termHours(1), "6"}, {totalPoints, "21"}, {totalHours, "6"}};
}

} // namespace

class tst_PlannerEdit : public QObject
{
    Q_OBJECT
private slots:
    // The _data slot fills one table row per case; QtTest then runs storesWhatTheScreensStore once
    // for each row.
    void storesWhatTheScreensStore_data();
    void storesWhatTheScreensStore();
    void aTextPastTheBoxBound();
    void wholeTerm();
    void outOfRangeChangesNothing();
    void sameAsTheRulesForEveryTerm();
};

void tst_PlannerEdit::storesWhatTheScreensStore_data()
{
    // The separator is given to NumberText and governs both how typed texts are read and how
    // worked-out sums are written, as the comma row shows with 2,5 × 3 stored as 7,5.
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<Fields>("start");
    QTest::addColumn<int>("term");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("typedGrade");
    QTest::addColumn<QString>("typedHours");
    QTest::addColumn<Fields>("changes");   // every other field as it was

    const QChar point = QLatin1Char('.');
    const QChar comma = QLatin1Char(',');

    // Empty record: 4 × 3 = 12 points over 3 hours, and as the only term those become the totals
    // too.
    QTest::newRow("first class of an empty file")
        << point << Fields{} << 1 << 1 << "4" << "3"
        << Fields{{grade(1, 1), "4"}, {hours(1, 1), "3"}, {points(1), "12"}, {termHours(1), "3"},
                  {totalPoints, "12"}, {totalHours, "3"}};
    // Row 3 follows rows 1 and 2 without a gap: 21 + 2.5 × 4 = 31 points, 6 + 4 = 10 hours, and
    // the totals follow.
    QTest::newRow("a third class")
        << point << termOne() << 1 << 3 << "2.5" << "4"
        << Fields{{grade(1, 3), "2.5"}, {hours(1, 3), "4"}, {points(1), "31"}, {termHours(1), "10"},
                  {totalPoints, "31"}, {totalHours, "10"}};
    // Typing what is already stored works out the same 21 and 6 again, so no field differs.
    QTest::newRow("typed as it is stored")
        << point << termOne() << 1 << 2 << "3" << "3" << Fields{};
    // 3.00 reads as 3, so the sum stays 21; only the grade text differs from before.
    QTest::newRow("written differently, counted alike")
        << point << termOne() << 1 << 2 << "3.00" << "3" << Fields{{grade(1, 2), "3.00"}};
    // Blanks around the digits make the text unreadable as a number; the text is stored, but the
    // term sums and totals stay as stored.
    QTest::newRow("blanks are kept and are no number")
        << point << termOne() << 1 << 2 << " 3 " << "3" << Fields{{grade(1, 2), " 3 "}};
    QTest::newRow("a text that is no number is stored, nothing worked out")
        << point << termOne() << 1 << 2 << "A minus" << "3" << Fields{{grade(1, 2), "A minus"}};
    // With row 1 empty, no row before a gap is left to count, so the stored 21 and 6 are kept
    // instead of being written as zero.
    QTest::newRow("emptied grade makes a gap: rows after it not counted")
        << point << termOne() << 1 << 1 << "" << "3"
        << Fields{{grade(1, 1), ""}};
    // Row 3 is empty, so the new row 4 lies past the gap and the stored 21 points stay.
    QTest::newRow("a gap row: the class after the gap is not counted")
        << point << termOne() << 1 << 4 << "4" << "3" << Fields{{grade(1, 4), "4"}, {hours(1, 4), "3"}};
    // Filling row 2 joins rows 1 to 3: 4 × 3 + 3 × 1 + 2 × 2 = 19 points over 3 + 1 + 2 = 6 hours,
    // replacing the stored 12 and 3.
    QTest::newRow("the gap closed counts the rows after it")
        << point
        << Fields{{grade(1, 1), "4"}, {hours(1, 1), "3"}, {grade(1, 3), "2"}, {hours(1, 3), "2"},
                  {points(1), "12"}, {termHours(1), "3"}, {totalPoints, "12"}, {totalHours, "3"}}
        << 1 << 2 << "3" << "1"
        << Fields{{grade(1, 2), "3"}, {hours(1, 2), "1"}, {points(1), "19"}, {termHours(1), "6"},
                  {totalPoints, "19"}, {totalHours, "6"}};
    // Row 1 is missing, so row 2 lies past a gap from the start and no sum is written.
    QTest::newRow("row 1 incomplete: class texts only")
        << point << Fields{} << 1 << 2 << "4" << "3" << Fields{{grade(1, 2), "4"}, {hours(1, 2), "3"}};
    // Term 3 gets its own 4 × 2 = 8 over 2, but term 2 is empty, so the totals stop at term 1 and
    // keep 21 and 6.
    QTest::newRow("a later term after a gap term: not in the totals")
        << point << termOne() << 3 << 1 << "4" << "2"
        << Fields{{grade(3, 1), "4"}, {hours(3, 1), "2"}, {points(3), "8"}, {termHours(3), "2"}};
    // Term 2's 2 × 4 = 8 over 4 is added to term 1's: 21 + 8 = 29 points, 6 + 4 = 10 hours.
    QTest::newRow("the second term joins the totals")
        << point << termOne() << 2 << 1 << "2" << "4"
        << Fields{{grade(2, 1), "2"}, {hours(2, 1), "4"}, {points(2), "8"}, {termHours(2), "4"},
                  {totalPoints, "29"}, {totalHours, "10"}};
    // The class texts match what is stored, yet the totals of 99 are rewritten from term 1's 12
    // and 3, so the totals are worked out afresh on each edit.
    QTest::newRow("stale totals are written again")
        << point << Fields{{grade(1, 1), "4"}, {hours(1, 1), "3"}, {points(1), "12"}, {termHours(1), "3"},
                           {totalPoints, "99"}, {totalHours, "99"}}
        << 1 << 1 << "4" << "3" << Fields{{totalPoints, "12"}, {totalHours, "3"}};
    // Term 2 is written (4 × 1 = 4 over 1), but the totals would need term 1's points, which are
    // no number, so 5 and 1 stay.
    QTest::newRow("a term's points that are no number stop the totals")
        << point << Fields{{points(1), "x"}, {termHours(1), "3"}, {totalPoints, "5"}, {totalHours, "1"}}
        << 2 << 1 << "4" << "1"
        << Fields{{grade(2, 1), "4"}, {hours(2, 1), "1"}, {points(2), "4"}, {termHours(2), "1"}};
    QTest::newRow("comma separator")
        << comma << Fields{} << 1 << 1 << "2,5" << "3"
        << Fields{{grade(1, 1), "2,5"}, {hours(1, 1), "3"}, {points(1), "7,5"}, {termHours(1), "3"},
                  {totalPoints, "7,5"}, {totalHours, "3"}};
    // Under a comma separator the point makes 2.5 unreadable, so only the texts are stored.
    QTest::newRow("a point under a comma separator is no number")
        << comma << Fields{} << 1 << 1 << "2.5" << "3" << Fields{{grade(1, 1), "2.5"}, {hours(1, 1), "3"}};
    // 4 × 0 = 0 points over 0 hours is still written, into the term and the totals; no G.P.A field
    // appears among the changes.
    QTest::newRow("hours of zero: both totals written, no ratio")
        << point << Fields{} << 1 << 1 << "4" << "0"
        << Fields{{grade(1, 1), "4"}, {hours(1, 1), "0"}, {points(1), "0"}, {termHours(1), "0"},
                  {totalPoints, "0"}, {totalHours, "0"}};
    // 1E30 × 1E10 = 1E40 is treated as too large: the texts are stored and term 1's 21 and 6 stay.
    QTest::newRow("points too large: nothing worked out")
        << point << termOne() << 1 << 3 << "1E30" << "1E10" << Fields{{grade(1, 3), "1E30"}, {hours(1, 3), "1E10"}};
    // Term 1 then has points and no hours: the totals cannot be worked out.
    QTest::newRow("hours too large: the points written alone")
        << point << Fields{{grade(1, 1), "0"}, {hours(1, 1), "3E38"}, {totalPoints, "5"}, {totalHours, "1"}}
        << 1 << 2 << "0" << "3E38" << Fields{{grade(1, 2), "0"}, {hours(1, 2), "3E38"}, {points(1), "0"}};
    // Term 2's 3E38 × 1 is written back as 3E+38, not as typed; the totals 3E38 + 3E38 are too
    // large, so the stored 5 and 1 stay.
    QTest::newRow("totals too large: the stored totals kept")
        << point << Fields{{points(1), "3E38"}, {termHours(1), "1"}, {totalPoints, "5"}, {totalHours, "1"}}
        << 2 << 1 << "3E38" << "1"
        << Fields{{grade(2, 1), "3E38"}, {hours(2, 1), "1"}, {points(2), "3E+38"}, {termHours(2), "1"}};
    // Total points 0 + 0 = 0 are written, while total hours 3E38 + 3E38 are too large and the
    // stored 1 stays, so each total is kept or written on its own.
    QTest::newRow("total hours too large: the total points written alone")
        << point << Fields{{points(1), "0"}, {termHours(1), "3E38"}, {totalPoints, "5"}, {totalHours, "1"}}
        << 2 << 1 << "0" << "3E38"
        << Fields{{grade(2, 1), "0"}, {hours(2, 1), "3E38"}, {points(2), "0"}, {termHours(2), "3E+38"},
                  {totalPoints, "0"}};
}

// The expected record is the start with the row's changes laid over it; any field not named in
// changes must come out unchanged.
void tst_PlannerEdit::storesWhatTheScreensStore()
{
    QFETCH(QChar, separator);
    QFETCH(Fields, start);
    QFETCH(int, term);
    QFETCH(int, row);
    QFETCH(QString, typedGrade);
    QFETCH(QString, typedHours);
    QFETCH(Fields, changes);

    const GradeFigures before = figuresOf(start);
    Fields expectedFields = start;
    // QHash::insert with a hash replaces the values of keys already present, so a change to an
    // existing field wins over its start value.
    expectedFields.insert(changes);
    const GradeFigures expected = figuresOf(expectedFields);

    const GradeFigures stored = applyClassTexts(before, term, row, {typedGrade, typedHours}, NumberText(separator));
    // differingFields names the fields that differ, giving a readable failure before the whole
    // text tables are compared.
    QCOMPARE(stored.differingFields(expected), QStringList());
    QCOMPARE(stored.texts(), expected.texts());
}

void tst_PlannerEdit::aTextPastTheBoxBound()
{
    // The screen shows an empty box for it: the row is a gap, and the field
    // keeps its text unless something is typed into the box.
    const QString huge(FiguresReport::boxTextBound + 1, QLatin1Char('4'));
    // Both a class grade and the term points get the oversize text.
    Fields start = termOne();
    start.insert(grade(1, 2), huge);
    start.insert(points(1), huge);
    const GradeFigures before = figuresOf(start);
    const NumberText numbers;

    // Row 2 holds the oversize grade and counts as a gap, so only row 1 is summed: 4 × 3 = 12 over
    // 3, replacing the oversize term points.
    GradeFigures stored = applyClassTexts(before, 1, 1, {"4", "3"}, numbers);
    QCOMPARE(stored.classGrade(1, 2), huge);
    QCOMPARE(stored.termPoints(1), QStringLiteral("12"));   // one row counted
    QCOMPARE(stored.termHours(1), QStringLiteral("3"));
    QCOMPARE(stored.totalPoints(), QStringLiteral("12"));

    // Typing nothing into the empty box it shows stores nothing there.
    stored = applyClassTexts(before, 1, 2, {"", "3"}, numbers);
    QCOMPARE(stored.classGrade(1, 2), huge);
    // Typing into it replaces it.
    stored = applyClassTexts(before, 1, 2, {"2", "3"}, numbers);
    QCOMPARE(stored.classGrade(1, 2), QStringLiteral("2"));
    // Both rows now count: 4 × 3 + 2 × 3 = 18.
    QCOMPARE(stored.termPoints(1), QStringLiteral("18"));
}

void tst_PlannerEdit::wholeTerm()
{
    const GradeFigures before = figuresOf(termOne());
    // Row 3 is empty, so row 4 is stored but not counted: term 2 sums 4 × 3 + 3.5 × 2 = 19 over 3
    // + 2 = 5 hours, and the totals become 21 + 19 = 40 over 6 + 5 = 11.
    const std::array<ClassTexts, 6> rows{{{"4", "3"}, {"3.5", "2"}, {"", ""}, {"2", "4"}, {"", ""}, {"", ""}}};
    const GradeFigures stored = applyTermTexts(before, 2, rows, NumberText());
    Fields expected = termOne();
    expected.insert({{grade(2, 1), "4"}, {hours(2, 1), "3"}, {grade(2, 2), "3.5"}, {hours(2, 2), "2"},
                     {grade(2, 4), "2"}, {hours(2, 4), "4"}, {points(2), "19"}, {termHours(2), "5"},
                     {totalPoints, "40"}, {totalHours, "11"}});
    QCOMPARE(stored.texts(), figuresOf(expected).texts());

    // Rows typed empty over stored classes empty them.
    const std::array<ClassTexts, 6> none{};
    // A value-initialised array: every grade and hours text is empty in all six rows.
    const GradeFigures emptied = applyTermTexts(stored, 2, none, NumberText());
    for (int k = 1; k <= 6; ++k) {
        QCOMPARE(emptied.classGrade(2, k), QString());
        QCOMPARE(emptied.classHours(2, k), QString());
    }
    // Nothing to count: the term's totals stay, and so do the totals.
    QCOMPARE(emptied.termPoints(2), QStringLiteral("19"));
    QCOMPARE(emptied.totalPoints(), QStringLiteral("40"));
}

void tst_PlannerEdit::outOfRangeChangesNothing()
{
    const GradeFigures before = figuresOf(termOne());
    // Terms 0 and 11, rows 0 and 7, and both negative must each leave the record as it was.
    for (const auto &[term, row] : {std::pair{0, 1}, {11, 1}, {1, 0}, {1, 7}, {-1, -1}})
        QCOMPARE(applyClassTexts(before, term, row, {"4", "3"}, NumberText()).texts(), before.texts());
    // Term 12 with default, empty rows must also change nothing, although empty rows in a valid
    // term would empty its stored classes.
    QCOMPARE(applyTermTexts(before, 12, {}, NumberText()).texts(), before.texts());
}

void tst_PlannerEdit::sameAsTheRulesForEveryTerm()
{
    // Every term's classes typed as they stand give what "Update" on every
    // term screen and on the main screen gives.
    GradeFigures figures;
    for (int term = 1; term <= 10; ++term) {
        for (int k = 1; k <= 6; ++k) {
            // Grades (term + k) % 5 run 0 to 4 and hours 1 + (term × k) % 4 run 1 to 4, so every
            // class has a number in both texts and no row is a gap; term 1, class 4 gives grade 0
            // over hours 1.
            figures.setText(grade(term, k), QString::number((term + k) % 5));
            figures.setText(hours(term, k), QString::number(1 + (term * k) % 4));
        }
    }
    // Each term is applied to the result of the one before, in order 1 to 10, so the totals after
    // the last call cover all ten terms.
    GradeFigures typed = figures;
    for (int term = 1; term <= 10; ++term) {
        std::array<ClassTexts, 6> rows;
        for (int k = 1; k <= 6; ++k)
            rows[k - 1] = {figures.classGrade(term, k), figures.classHours(term, k)};
        typed = applyTermTexts(typed, term, rows, NumberText());
    }
    // The chained edits must equal the rules applied to the untouched record in one pass.
    QCOMPARE(typed.texts(), FiguresReport::updatedByTheRules(figures, QLatin1Char('.')).texts());
}

// Runs without an application object, since nothing here needs one.
QTEST_APPLESS_MAIN(tst_PlannerEdit)
#include "tst_planneredit.moc"
