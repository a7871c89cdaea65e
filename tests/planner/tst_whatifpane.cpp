// SPDX-License-Identifier: GPL-3.0-or-later
// The what-if pane in the real window, typed into with the keyboard: the
// average needed for a target, a planned term, both together, against
// figures worked out by hand; nothing stored until "Keep as next term",
// which stores what the term and main screens would, as one undoable edit.
#include "figurepanes.h"
#include "figuresfixtures.h"
#include "planner/plannerfigures.h"
#include "planner/whatifpane.h"
#include "report/planneredit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUndoStack>

using namespace velmora;
using namespace velmora::testing;

namespace {

void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Rows "GRADE HOURS" typed into the planned term's rows from row 1.
void typePlan(WhatIfPane *pane, const QList<std::pair<QString, QString>> &rows)
{
    for (int k = 1; k <= WhatIfPane::PlannedClasses; ++k) {
        typeInto(pane->gradeEdit(k), rows.value(k - 1).first);
        typeInto(pane->classHoursEdit(k), rows.value(k - 1).second);
    }
}

using Fields = QHash<QString, QString>;

} // namespace

Q_DECLARE_METATYPE(TargetPlan::Outcome)

class TestWhatIfPane : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        plannerFigures::setGpaDecimals(2);
        QVERIFY(storeFields(fieldsOf(threeTerms())));
    }

    // Three terms: 66.84 points over 20 hours (see figuresfixtures.h).
    // The average needed over H hours for a target T is
    // (T x (20 + H) - 66.84) / H, rounded up to the hundredth.
    void target_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("hours");
        QTest::addColumn<TargetPlan::Outcome>("outcome");
        QTest::addColumn<QString>("needed");
        QTest::addColumn<QString>("headline");

        // (3.5 x 35 - 66.84) / 15 = 3.7107: above A - (3.67), so an A.
        QTest::newRow("an A") << "3.5" << "15" << TargetPlan::Outcome::Reachable << "3.72" << "At least 3.72, an A.";
        // (3.4 x 35 - 66.84) / 15 = 3.4773: an A - is the lowest letter at or above.
        QTest::newRow("an A -") << "3.4" << "15" << TargetPlan::Outcome::Reachable << "3.48"
                                << "At least 3.48, an A -.";
        // (3 x 35 - 66.84) / 15 = 2.544: a B - (2.67).
        QTest::newRow("a B -") << "3" << "15" << TargetPlan::Outcome::Reachable << "2.55" << "At least 2.55, a B -.";
        // (3.25 x 26 - 66.84) / 6 = 2.9433: a B (3.00).
        QTest::newRow("a B") << "3.25" << "6" << TargetPlan::Outcome::Reachable << "2.95" << "At least 2.95, a B.";
        // (3.9 x 23 - 66.84) / 3 = 7.62: past 4.00.
        QTest::newRow("out of reach") << "3.9" << "3" << TargetPlan::Outcome::Unreachable << "7.62"
                                      << "Out of reach.";
        // 66.84 / 23 = 2.906 with no grade points at all.
        QTest::newRow("already reached") << "1.5" << "3" << TargetPlan::Outcome::AlreadyReached << "0.00"
                                         << "Already reached.";
        QTest::newRow("no number") << "three" << "15" << TargetPlan::Outcome::Refused << ""
                                   << "The target G.P.A \"three\" is not a number of 0 or more.";
    }

    void target()
    {
        QFETCH(QString, target);
        QFETCH(QString, hours);
        QFETCH(TargetPlan::Outcome, outcome);
        QFETCH(QString, needed);
        QFETCH(QString, headline);
        OpenPlanner planner;
        auto *pane = planner.pane<WhatIfPane>(QStringLiteral("whatif"));
        QVERIFY(pane);
        typeInto(pane->targetEdit(), target);
        typeInto(pane->hoursEdit(), hours);
        QCOMPARE(pane->targetPlan().outcome, outcome);
        QCOMPARE(pane->targetPlan().neededGrade, needed);
        QVERIFY2(pane->targetAnswer()->text().startsWith(headline), qPrintable(pane->targetAnswer()->text()));
        QCOMPARE(fileFigures(), threeTerms());   // nothing stored
    }

    // A planned term typed as letters and points.
    void plannedTerm()
    {
        OpenPlanner planner;
        auto *pane = planner.pane<WhatIfPane>(QStringLiteral("whatif"));
        // 3.67 x 3 + 3.33 x 4 + 3.5 x 3 = 34.83 over 10, term GPA 3.483;
        // then 101.67 over 30, cumulative GPA 3.389.
        typePlan(pane, {{"a-", "3"}, {"B +", "4"}, {"3.5", "3"}});
        QCOMPARE(pane->letterLabel(1)->text(), QStringLiteral("A -"));
        QCOMPARE(pane->letterLabel(2)->text(), QStringLiteral("B +"));
        QCOMPARE(pane->letterLabel(3)->text(), QString());
        QVERIFY(!pane->termPlan().refused);
        QCOMPARE(pane->termPlan().termPoints, QStringLiteral("34.83"));
        QCOMPARE(pane->termPlan().termHours, QStringLiteral("10"));
        QCOMPARE(pane->termPlan().termGpa, QStringLiteral("3.483"));
        QCOMPARE(pane->termPlan().cumulativeGpa, QStringLiteral("3.389"));
        QVERIFY(pane->termAnswer()->text().contains(QStringLiteral("term G.P.A 3.48")));
        QVERIFY(pane->termAnswer()->text().contains(QStringLiteral("cumulative G.P.A 3.39")));
        QVERIFY(!pane->bothAnswer()->isVisibleTo(pane));

        // With a target: (3.5 x 45 - 101.67) / 15 = 3.722, an A.
        typeInto(pane->targetEdit(), QStringLiteral("3.5"));
        typeInto(pane->hoursEdit(), QStringLiteral("15"));
        QVERIFY(pane->bothAnswer()->isVisibleTo(pane));
        QCOMPARE(pane->bothPlan().target.outcome, TargetPlan::Outcome::Reachable);
        QCOMPARE(pane->bothPlan().target.neededGrade, QStringLiteral("3.73"));
        QVERIFY2(pane->bothAnswer()->text().startsWith(
                     QStringLiteral("After the planned term, at least 3.73, an A over the next 15 hours.")),
                 qPrintable(pane->bothAnswer()->text()));
        QCOMPARE(fileFigures(), threeTerms());   // nothing stored

        // A row with a grade and no hours is said, and cannot be kept.
        typeInto(pane->gradeEdit(4), QStringLiteral("B"));
        QCOMPARE(pane->termAnswer()->text(), QStringLiteral("Class 4 needs both a grade and its hours."));
        QVERIFY(!pane->keepButton()->isEnabled());
    }

    // "Keep as next term" stores the planned classes in the first empty
    // term as the screens would, in one edit that one undo takes back.
    void keepAsNextTerm_data()
    {
        QTest::addColumn<Fields>("fields");
        QTest::addColumn<int>("term");
        QTest::addColumn<bool>("counted");
        QTest::newRow("after three terms") << fieldsOf(threeTerms()) << 4 << true;
        // Term 1 full, term 2 empty, term 3 with two classes: term 2 is the
        // first empty one.
        QTest::newRow("a gap") << figuresFixtures().at(1).fields << 2 << true;
        // Term 1's classes typed but never updated: its points and hours
        // are empty, so the cumulative rule stops before term 2.
        Fields notUpdated;
        setTerm(notUpdated, 1, {"4", "3"}, {"3", "3"});
        QTest::newRow("after a term not updated") << notUpdated << 2 << false;
    }

    void keepAsNextTerm()
    {
        QFETCH(Fields, fields);
        QFETCH(int, term);
        QFETCH(bool, counted);
        QVERIFY(storeFields(fields));
        OpenPlanner planner;
        QVERIFY(QTest::qWaitForWindowActive(planner.window.get()));
        auto *pane = planner.pane<WhatIfPane>(QStringLiteral("whatif"));
        const GradeFigures before = fileFigures();
        QCOMPARE(pane->firstEmptyTerm(), term);
        typePlan(pane, {{"A -", "3"}, {"b+", "4"}, {"", ""}, {"3.5", "3"}});
        QVERIFY(pane->keepButton()->isEnabled());
        QCOMPARE(fileFigures(), before);

        // With the keyboard: the button's mnemonic, which presses it after
        // showing it pressed.
        QTest::keyClick(planner.window.get(), Qt::Key_K, Qt::AltModifier);
        const std::array<ClassTexts, 6> rows{ClassTexts{"3.67", "3"}, ClassTexts{"3.33", "4"}, ClassTexts{"3.5", "3"},
                                             ClassTexts{}, ClassTexts{}, ClassTexts{}};
        const GradeFigures expected = applyTermTexts(before, term, rows, planner.document->numbers());
        QTRY_COMPARE(planner.document->undoStack()->count(), 1);
        QCOMPARE(fileFigures().texts(), expected.texts());
        QCOMPARE(planner.document->undoStack()->count(), 1);
        QVERIFY(pane->keepStatus()->text().startsWith(
            QStringLiteral("Kept as the %1.").arg(FiguresReport::termCaption(term))));
        QCOMPARE(pane->keepStatus()->text().contains(QStringLiteral("does not count it")), !counted);
        QCOMPARE(pane->gradeEdit(1)->text(), QString());   // the plan is cleared once kept

        planner.document->undoStack()->undo();
        QCOMPARE(fileFigures(), before);
    }

    // A school's scale whose top letter is above 4: the highest grade and
    // the letters are the scale's. (3.9 x 50 - 66.84) / 30 = 4.272.
    void schoolScale()
    {
        OpenPlanner planner;
        auto *pane = planner.pane<WhatIfPane>(QStringLiteral("whatif"));
        typeInto(pane->targetEdit(), QStringLiteral("3.9"));
        typeInto(pane->hoursEdit(), QStringLiteral("30"));
        QCOMPARE(pane->targetPlan().outcome, TargetPlan::Outcome::Unreachable);
        QVERIFY(planner.document->setName(QStringLiteral("letterscale"), QStringLiteral("A+=4.3\nA=4\nB=3")));
        QCOMPARE(pane->targetPlan().outcome, TargetPlan::Outcome::Reachable);
        QCOMPARE(pane->targetPlan().neededGrade, QStringLiteral("4.28"));
        QCOMPARE(pane->neededLetter(), QStringLiteral("A+"));
        QVERIFY(pane->targetAnswer()->text().startsWith(QStringLiteral("At least 4.28, an A+.")));
        typeInto(pane->gradeEdit(1), QStringLiteral("a+"));
        QCOMPARE(pane->letterLabel(1)->text(), QStringLiteral("A+"));
    }

    // Under a locale that writes "3,5" every figure typed and shown takes
    // the comma, and a letter's points are kept with it.
    void commaSeparator()
    {
        struct CommaLocale
        {
            CommaLocale() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
            ~CommaLocale() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
        } comma;
        QVERIFY(storeFields(figuresFixtures().at(4).fields));   // 46,5 over 14
        {
            OpenPlanner planner;
            QVERIFY(QTest::qWaitForWindowActive(planner.window.get()));
            auto *pane = planner.pane<WhatIfPane>(QStringLiteral("whatif"));
            // (3,5 x 17 - 46,5) / 3 = 4,33: out of reach; over 14 hours
            // (3,5 x 28 - 46,5) / 14 = 3,678..., an A.
            typeInto(pane->targetEdit(), QStringLiteral("3,5"));
            typeInto(pane->hoursEdit(), QStringLiteral("3"));
            QCOMPARE(pane->targetPlan().outcome, TargetPlan::Outcome::Unreachable);
            typeInto(pane->hoursEdit(), QStringLiteral("14"));
            QCOMPARE(pane->targetPlan().neededGrade, QStringLiteral("3,68"));
            QVERIFY(pane->targetAnswer()->text().startsWith(QStringLiteral("At least 3,68, an A.")));
            // 3,67 x 3 = 11,01 over 3; then 57,51 over 17, 3,38294117647059.
            typePlan(pane, {{"a-", "3"}});
            QCOMPARE(pane->termPlan().termPoints, QStringLiteral("11,01"));
            QCOMPARE(pane->termPlan().termGpa, QStringLiteral("3,67"));
            QCOMPARE(pane->termPlan().cumulativeGpa, QStringLiteral("3,38294117647059"));
            QVERIFY(pane->keepAsNextTerm());
            QCOMPARE(fileFigures().classGrade(3, 1), QStringLiteral("3,67"));
            QCOMPARE(fileFigures().termPoints(3), QStringLiteral("11,01"));
        }
    }

    // Every term holds a figure: nothing to keep the plan in.
    void noEmptyTerm()
    {
        QVERIFY(storeFields(figuresFixtures().at(0).fields));
        OpenPlanner planner;
        auto *pane = planner.pane<WhatIfPane>(QStringLiteral("whatif"));
        QCOMPARE(pane->firstEmptyTerm(), 0);
        typePlan(pane, {{"4", "3"}});
        QVERIFY(!pane->keepButton()->isEnabled());
        QVERIFY(!pane->keepAsNextTerm());
        QVERIFY(pane->keepStatus()->text().contains(QStringLiteral("no empty term")));
        QCOMPARE(fileFigures(), [] {
            GradeFigures figures;
            const auto fields = figuresFixtures().at(0).fields;
            for (auto it = fields.begin(); it != fields.end(); ++it)
                figures.setText(it.key(), it.value());
            return figures;
        }());
    }

    void keyboardAndNames()
    {
        OpenPlanner planner;
        QVERIFY(QTest::qWaitForWindowActive(planner.window.get()));
        auto *pane = planner.pane<WhatIfPane>(QStringLiteral("whatif"));
        QCOMPARE(unnamedControls(pane), QStringList());
        const QList<std::pair<Qt::Key, QWidget *>> keys{{Qt::Key_G, pane->targetEdit()},
                                                        {Qt::Key_U, pane->hoursEdit()},
                                                        {Qt::Key_1, pane->gradeEdit(1)},
                                                        {Qt::Key_6, pane->gradeEdit(6)}};
        for (const auto &[key, widget] : keys) {
            QTest::keyClick(planner.window.get(), key, Qt::AltModifier);
            QCOMPARE(QApplication::focusWidget(), widget);
        }
        // Tab runs from a class's grade to its hours, then the next grade.
        pane->gradeEdit(2)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), pane->classHoursEdit(2));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), pane->gradeEdit(3));
    }
};

int main(int argc, char *argv[])
{
    return runWithPrivateDataHome<TestWhatIfPane, QApplication>(argc, argv, privateSettings);
}

#include "tst_whatifpane.moc"
