// SPDX-License-Identifier: GPL-3.0-or-later
// The terms pane in the real window on a real data file: the figures it
// shows against the screens' rules and against figures worked out by hand,
// grades typed as points and letters stored as the screens store them,
// undo, and the keyboard.
#include "figurepanes.h"
#include "figuresfixtures.h"
#include "planner/plannerfigures.h"
#include "planner/termspane.h"
#include "report/decimaltext.h"
#include "report/planneredit.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QTableWidget>

using namespace velmora;
using namespace velmora::testing;

// Registering QChar lets it serve as a QTest data column, as the separator does below.
Q_DECLARE_METATYPE(QChar)

namespace {

using Fields = QHash<QString, QString>;

// The texts a rule wrote for `kind`, or empty when it wrote none.
QString writtenFor(const CalcRun &run, RoleKind kind)
{
    // The first write of the kind wins; a run that counted no class writes no GPA, and this gives
    // the empty text the pane shows as "none".
    for (const CalcWrite &write : run.writes) {
        if (write.role.kind == kind)
            return write.text;
    }
    return {};
}

// The main screen's cumulative run over terms 1..`upTo` alone, as the
// stored term figures give it.
CalcRun cumulativeUpTo(const GradeFigures &figures, int upTo, const NumberText &numbers)
{
    // Only slots 0..upTo-1 are filled; later terms stay empty, so the run cannot count past
    // `upTo`.
    CumulativeTexts texts;
    for (int t = 1; t <= upTo; ++t) {
        texts.termPoints[size_t(t - 1)] = figures.termPoints(t);
        texts.termHours[size_t(t - 1)] = figures.termHours(t);
    }
    return calculateCumulative(texts, numbers);
}

// The rules' run for one term over its six classes. The stored term points and hours go in too, so
// the run sees what the file already holds for the term.
CalcRun termRun(const GradeFigures &figures, int term, const NumberText &numbers)
{
    TermTexts texts;
    for (int k = 1; k <= 6; ++k) {
        texts.classGrades[size_t(k - 1)] = figures.classGrade(term, k);
        texts.classHours[size_t(k - 1)] = figures.classHours(term, k);
    }
    texts.termPoints = figures.termPoints(term);
    texts.termHours = figures.termHours(term);
    return calculateTerm(texts, numbers);
}

// How a label should read: empty is "none", and a text that does not round is "(no number)". For
// example, "3.342" at 2 decimals reads "3.34" and at 3 reads "3.342".
QString shownAs(const QString &full, int decimals, QChar separator)
{
    if (full.isEmpty())
        return QStringLiteral("none");
    return roundDecimalText(full, decimals, separator).value_or(QStringLiteral("(no number)"));
}

// The label's text is the rounded figure, while its accessible description, read by fullText,
// holds the rules' text unrounded.
QString labelText(TermsPane *pane, const char *name)
{
    return pane->figureLabel(QLatin1String(name))->text();
}

QString fullText(TermsPane *pane, const char *name)
{
    return pane->figureLabel(QLatin1String(name))->accessibleDescription();
}

// Types `text` into a cell of the class table with the keyboard, then Return.
void typeIntoCell(TermsPane *pane, int row, int column, const QString &text)
{
    // F2 opens the cell's editor and moves focus into it, Ctrl+A selects the old text so typing
    // replaces it, Delete empties it when the text is empty, and Return commits.
    QTableWidget *table = pane->classTable();
    table->setFocus();
    table->setCurrentCell(row, column);
    QTest::keyClick(table, Qt::Key_F2);
    QWidget *editor = QApplication::focusWidget();
    QVERIFY(editor && editor != table);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(editor, Qt::Key_Delete);
    else
        QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits the editor's text on its next turn.
    QCoreApplication::processEvents();
    // Focus back on the table shows the editor has closed and the edit went through.
    QVERIFY(QApplication::focusWidget() == table);
}

// The default locale decides the separator the planner reads and writes: German gives ",", US
// English gives ".".
struct LocaleScope
{
    explicit LocaleScope(QChar separator)
    {
        QLocale::setDefault(separator == QLatin1Char(',') ? QLocale(QLocale::German, QLocale::Germany)
                                                          : QLocale(QLocale::English, QLocale::UnitedStates));
    }
    // The destructor restores US English even when a QCOMPARE returns early, so the next row or
    // test starts from ".".
    ~LocaleScope() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
};

} // namespace

class TestTermsPane : public QObject
{
    Q_OBJECT

private slots:
    // The decimals are a kept setting that figuresByHand and decimalsKept change, so each test is
    // set back to 2 first.
    void init() { plannerFigures::setGpaDecimals(2); }

    // Every figure of every term, and the totals, as the screens' rules
    // give them for the same file, to the character; the label shows it
    // rounded as velmora-figures show rounds.
    void figuresAgainstTheRules_data()
    {
        QTest::addColumn<Fields>("fields");
        QTest::addColumn<QChar>("separator");
        // The shared fixtures bring their own separators; the two built sets use ".".
        for (const FiguresFixture &fixture : figuresFixtures())
            QTest::newRow(fixture.name) << fixture.fields << fixture.separator;
        QTest::newRow("three terms") << fieldsOf(threeTerms()) << QChar('.');
        QTest::newRow("every note") << fieldsOf(everyNote()) << QChar('.');
    }

    void figuresAgainstTheRules()
    {
        QFETCH(Fields, fields);
        QFETCH(QChar, separator);
        // The locale is set before the fields are stored and the planner opens, so both use the
        // row's separator, as the next check confirms.
        LocaleScope locale(separator);
        QVERIFY(storeFields(fields));
        OpenPlanner planner;
        auto *pane = planner.pane<TermsPane>(QStringLiteral("terms"));
        QVERIFY(pane);
        const GradeFigures figures = fileFigures();
        const NumberText numbers(separator);
        QCOMPARE(planner.document->decimalSeparator(), separator);

        for (int decimals : {2, 3}) {
            // Index 0 is 2 decimals and index 1 is 3; each pass re-checks every label at that
            // rounding.
            pane->decimalsBox()->setCurrentIndex(decimals == 3 ? 1 : 0);
            for (int t = 1; t <= 10; ++t) {
                pane->showTerm(t);
                const CalcRun term = termRun(figures, t, numbers);
                const CalcRun upTo = cumulativeUpTo(figures, t, numbers);
                // A cumulative GPA shows only when every term up to t was counted. In the "gaps"
                // fixture term 2 is empty, so term 3's run counts fewer than 3 terms and its label
                // reads "none".
                const QString cumulative = upTo.counted == t ? writtenFor(upTo, RoleKind::CumulativeGpa) : QString();
                QCOMPARE(fullText(pane, "termPoints"), writtenFor(term, RoleKind::TermPoints));
                QCOMPARE(fullText(pane, "termHours"), writtenFor(term, RoleKind::TermHours));
                QCOMPARE(fullText(pane, "termGpa"), writtenFor(term, RoleKind::TermGpa));
                QCOMPARE(fullText(pane, "termCumulativeGpa"), cumulative);
                QCOMPARE(labelText(pane, "termGpa"), shownAs(writtenFor(term, RoleKind::TermGpa), decimals, separator));
                QCOMPARE(labelText(pane, "termCumulativeGpa"), shownAs(cumulative, decimals, separator));
                for (int k = 1; k <= 6; ++k) {
                    // Row k-1 holds class k, and the cells show the stored texts unchanged.
                    QCOMPARE(pane->classTable()->item(k - 1, TermsPane::GradeColumn)->text(), figures.classGrade(t, k));
                    QCOMPARE(pane->classTable()->item(k - 1, TermsPane::HoursColumn)->text(), figures.classHours(t, k));
                }
            }
            // The totals are the cumulative run over all ten terms.
            const CalcRun all = cumulativeUpTo(figures, 10, numbers);
            QCOMPARE(fullText(pane, "totalPoints"), writtenFor(all, RoleKind::TotalPoints));
            QCOMPARE(fullText(pane, "totalHours"), writtenFor(all, RoleKind::TotalHours));
            QCOMPARE(fullText(pane, "cumulativeGpa"), writtenFor(all, RoleKind::CumulativeGpa));
            QCOMPARE(labelText(pane, "cumulativeGpa"),
                     shownAs(writtenFor(all, RoleKind::CumulativeGpa), decimals, separator));
        }
    }

    // The figures worked out by hand (see figuresfixtures.h).
    void figuresByHand_data()
    {
        QTest::addColumn<Fields>("fields");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QStringList>("termGpas");         // terms 1.. as the labels show them
        QTest::addColumn<QStringList>("cumulativeGpas");   // after each of those terms
        QTest::addColumn<QString>("fullCumulative");
        QTest::addColumn<QString>("totals");               // "points/hours"

        // 24/7, 32.34/10, 10.5/3; after term 2 56.34/17, after term 3 66.84/20.
        QTest::newRow("three terms, 2 decimals")
            << fieldsOf(threeTerms()) << QChar('.') << 2 << QStringList{"3.43", "3.23", "3.50", "none"}
            << QStringList{"3.43", "3.31", "3.34", "none"} << "3.342" << "66.84/20";
        // 24/7 is 3.428571..., 56.34/17 is 3.314117... and 66.84/20 is exactly 3.342; the full
        // cumulative text therefore stays "3.342" at either rounding.
        QTest::newRow("three terms, 3 decimals")
            << fieldsOf(threeTerms()) << QChar('.') << 3 << QStringList{"3.429", "3.234", "3.500", "none"}
            << QStringList{"3.429", "3.314", "3.342", "none"} << "3.342" << "66.84/20";
        // Term 1: classes 1 and 2 only (class 3 has no grade), 21/6 = 3.5;
        // term 2 empty ends the cumulative run; term 3 2/1 + 2/1 = 4/2 = 2
        // is not counted; term 7's class 1 has no grade: no term figures.
        const Fields gaps = figuresFixtures().at(1).fields;
        QTest::newRow("gaps") << gaps << QChar('.') << 2
                              << QStringList{"3.50", "none", "2.00", "none", "none", "none", "none"}
                              << QStringList{"3.50", "none", "none", "none", "none", "none", "none"} << "3.5"
                              << "21/6";
        // 3,5 x 3 + 4 x 3 = 22,5 over 6, 3,75; 2,75 x 4 + 3,25 x 4 = 24 over 8,
        // 3; after term 2 46,5/14 = 3,32142857142857.
        const Fields comma = figuresFixtures().at(4).fields;
        // 22,5/6 is 3,75 and 24/8 is 3, so the term labels show "3,75" and "3,00"; 46,5/14 rounds
        // to "3,32".
        QTest::newRow("comma separator") << comma << QChar(',') << 2 << QStringList{"3,75", "3,00", "none"}
                                         << QStringList{"3,75", "3,32", "none"} << "3,32142857142857"
                                         << "46,5/14";
    }

    void figuresByHand()
    {
        QFETCH(Fields, fields);
        QFETCH(QChar, separator);
        QFETCH(int, decimals);
        QFETCH(QStringList, termGpas);
        QFETCH(QStringList, cumulativeGpas);
        QFETCH(QString, fullCumulative);
        QFETCH(QString, totals);
        LocaleScope locale(separator);
        QVERIFY(storeFields(fields));
        // The decimals are set before the planner opens, so the pane starts with them rather than
        // the 2 set by init().
        plannerFigures::setGpaDecimals(decimals);
        OpenPlanner planner;
        auto *pane = planner.pane<TermsPane>(QStringLiteral("terms"));
        for (int t = 1; t <= termGpas.size(); ++t) {
            pane->showTerm(t);
            QCOMPARE(labelText(pane, "termGpa"), termGpas.at(t - 1));
            QCOMPARE(labelText(pane, "termCumulativeGpa"), cumulativeGpas.at(t - 1));
            const QString listed = pane->termList()->item(t - 1)->text();
            // The side list's entry for a term names its GPA only when the term has one.
            QCOMPARE(listed.contains(termGpas.at(t - 1)), termGpas.at(t - 1) != QLatin1String("none"));
        }
        QCOMPARE(fullText(pane, "cumulativeGpa"), fullCumulative);
        // The total labels are joined with "/" to match the "points/hours" column.
        QCOMPARE(labelText(pane, "totalPoints") + QLatin1Char('/') + labelText(pane, "totalHours"), totals);
    }

    // A grade typed as points or as a letter in any spelling, with the
    // keyboard: the file holds what the term and main screens would store
    // for the points, byte for byte; the letter shows beside them; a text
    // that is no number is stored as typed, with the screens' reason.
    void typedGrades_data()
    {
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("note");

        // A known letter is stored as its points with two decimals. Points that are typed are
        // stored as typed, yet still show the letter whose points they equal ("3.670" and "2"). A
        // text that is no number is stored unchanged, with a note.
        const QString none;
        QTest::newRow("A") << QChar('.') << "A" << "4.00" << "A" << none;
        QTest::newRow("A-") << QChar('.') << "A-" << "3.67" << "A -" << none;
        QTest::newRow("A -") << QChar('.') << "A -" << "3.67" << "A -" << none;
        QTest::newRow("a -") << QChar('.') << "a -" << "3.67" << "A -" << none;
        QTest::newRow("a-") << QChar('.') << "a-" << "3.67" << "A -" << none;
        QTest::newRow("blanks, b+") << QChar('.') << " b+ " << "3.33" << "B +" << none;
        QTest::newRow("C -") << QChar('.') << "C -" << "1.67" << "C -" << none;
        QTest::newRow("d-") << QChar('.') << "d-" << "0.67" << "D -" << none;
        QTest::newRow("F") << QChar('.') << "f" << "0.00" << "F" << none;
        QTest::newRow("points of a letter") << QChar('.') << "3.670" << "3.670" << "A -" << none;
        QTest::newRow("whole points of a letter") << QChar('.') << "2" << "2" << "C" << none;
        QTest::newRow("points of no letter") << QChar('.') << "3.5" << "3.5" << "" << none;
        QTest::newRow("unknown letter") << QChar('.') << "E" << "E" << ""
                                        << "The grade of class 2 is not a number: \u201cE\u201d.";
        QTest::newRow("words") << QChar('.') << "A minus" << "A minus" << ""
                               << "The grade of class 2 is not a number: \u201cA minus\u201d.";
        QTest::newRow("comma: letter") << QChar(',') << "A-" << "3,67" << "A -" << none;
        QTest::newRow("comma: points") << QChar(',') << "3,67" << "3,67" << "A -" << none;
        // With "," as separator, "3.67" is no number and so gets no letter.
        QTest::newRow("comma: a point") << QChar(',') << "3.67" << "3.67" << ""
                                        << "The grade of class 2 is not a number: \u201c3.67\u201d.";
    }

    void typedGrades()
    {
        QFETCH(QChar, separator);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, letter);
        QFETCH(QString, note);
        LocaleScope locale(separator);
        QVERIFY(storeFields(fieldsOf(threeTerms())));
        OpenPlanner planner;
        // The window must be active for the key clicks in typeIntoCell to reach the table.
        QVERIFY(QTest::qWaitForWindowActive(planner.window.get()));
        auto *pane = planner.pane<TermsPane>(QStringLiteral("terms"));
        pane->showTerm(1);
        const GradeFigures before = fileFigures();

        // Row 1 is class 2; the expected file applies the stored text to that class with hours 4
        // beside it.
        typeIntoCell(pane, 1, TermsPane::GradeColumn, typed);

        const GradeFigures expected = applyClassTexts(before, 1, 2, {stored, QStringLiteral("4")}, NumberText(separator));
        QCOMPARE(fileFigures().texts(), expected.texts());
        QCOMPARE(planner.document->figures(), expected);
        QCOMPARE(pane->classTable()->item(1, TermsPane::GradeColumn)->text(), stored);
        QCOMPARE(pane->classTable()->item(1, TermsPane::LetterColumn)->text(), letter);
        const QString shownNote = pane->classTable()->item(1, TermsPane::NoteColumn)->text();
        // Only the note's start is compared, since the note may go on after the reason.
        if (note.isEmpty())
            QCOMPARE(shownNote, QString());
        else
            QVERIFY2(shownNote.startsWith(note), qPrintable(shownNote));
        // The term's figures follow at once.
        const CalcRun term = termRun(expected, 1, NumberText(separator));
        QCOMPARE(fullText(pane, "termGpa"), writtenFor(term, RoleKind::TermGpa));
    }

    // Each stored edit is one step back with Ctrl+Z; the figures follow.
    void undoTakesBackEachEdit()
    {
        QVERIFY(storeFields(fieldsOf(threeTerms())));
        OpenPlanner planner;
        QVERIFY(QTest::qWaitForWindowActive(planner.window.get()));
        auto *pane = planner.pane<TermsPane>(QStringLiteral("terms"));
        pane->showTerm(3);
        const GradeFigures before = fileFigures();
        // Term 3 starts as 10.5 points over 3 hours.
        QCOMPARE(labelText(pane, "termGpa"), QStringLiteral("3.50"));

        // Hours without a grade leave the class out of the term: the GPA stays 3.50 and the note
        // says it is not counted.
        typeIntoCell(pane, 1, TermsPane::HoursColumn, QStringLiteral("3"));    // a grade still missing
        const GradeFigures halfway = fileFigures();
        QCOMPARE(labelText(pane, "termGpa"), QStringLiteral("3.50"));
        QVERIFY(pane->classTable()->item(1, TermsPane::NoteColumn)->text().contains(QStringLiteral("not counted")));
        // "b" is stored as 3.00: 3 x 3 = 9 points are added to the term's 10.5.
        typeIntoCell(pane, 1, TermsPane::GradeColumn, QStringLiteral("b"));    // 10.5 + 9 = 19.5 over 6
        QCOMPARE(labelText(pane, "termGpa"), QStringLiteral("3.25"));
        QCOMPARE(fullText(pane, "cumulativeGpa"), QStringLiteral("3.29739130434783"));   // 75.84 / 23

        pane->classTable()->setFocus();
        // Ctrl+Z typed on the table reaches the window's undo; each press takes back one stored
        // edit, first the grade, then the hours.
        QTest::keyClick(pane->classTable(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(fileFigures(), halfway);
        QCOMPARE(labelText(pane, "termGpa"), QStringLiteral("3.50"));
        QTest::keyClick(pane->classTable(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(fileFigures(), before);
        QCOMPARE(pane->classTable()->item(1, TermsPane::HoursColumn)->text(), QString());
        // Both undos leave the cumulative 66.84/20 again.
        QCOMPARE(fullText(pane, "cumulativeGpa"), QStringLiteral("3.342"));
    }

    // A figure another program stored shows at once.
    void followsTheFile()
    {
        QVERIFY(storeFields(fieldsOf(threeTerms())));
        OpenPlanner planner;
        auto *pane = planner.pane<TermsPane>(QStringLiteral("terms"));
        pane->showTerm(3);
        // The new grade is stored past the document, and reload() reads it at once instead of
        // waiting for the file watcher.
        QVERIFY(changeFields({{GradeRecord::classGradeField(3, 1), QStringLiteral("4")}}));
        QVERIFY(planner.document->reload());
        QCOMPARE(pane->classTable()->item(0, TermsPane::GradeColumn)->text(), QStringLiteral("4"));
        QCOMPARE(pane->classTable()->item(0, TermsPane::LetterColumn)->text(), QStringLiteral("A"));
        // Term 3 is one 3-hour class, so a grade of 4 gives 12/3 = 4.00, and 4 is A's points.
        QCOMPARE(labelText(pane, "termGpa"), QStringLiteral("4.00"));
    }

    // The notes on a term's own figures and on the totals, in the report's
    // words, under the figures they are about.
    void notesBesideTheirFigures()
    {
        QVERIFY(storeFields(fieldsOf(everyNote())));
        OpenPlanner planner;
        auto *pane = planner.pane<TermsPane>(QStringLiteral("terms"));
        pane->showTerm(2);
        QVERIFY(pane->termNotes()->text().contains(QStringLiteral("Term 2 as stored: points 10, hours 4")));
        QVERIFY(pane->totalNotes()->text().contains(QStringLiteral("Totals as stored: points 80, hours 20")));
        pane->showTerm(1);
        QVERIFY(pane->classTable()->item(1, TermsPane::NoteColumn)->text().contains(
            QStringLiteral("it has a grade but no hours")));
        pane->showTerm(5);
        // "A-" stored in the file is not read as a letter: only grades typed into the pane are
        // turned into points. The note says so and no letter shows.
        QVERIFY(pane->classTable()->item(0, TermsPane::NoteColumn)->text().startsWith(
            QStringLiteral("The grade of class 1 is not a number: \u201cA-\u201d.")));
        QCOMPARE(pane->classTable()->item(0, TermsPane::LetterColumn)->text(), QString());
    }

    // The decimals are a setting kept across runs.
    void decimalsKept()
    {
        QVERIFY(storeFields(fieldsOf(threeTerms())));
        {
            OpenPlanner planner;
            auto *pane = planner.pane<TermsPane>(QStringLiteral("terms"));
            pane->decimalsBox()->setCurrentIndex(1);
            QCOMPARE(labelText(pane, "cumulativeGpa"), QStringLiteral("3.342"));
        }
        QCOMPARE(plannerFigures::gpaDecimals(), 3);
        OpenPlanner again;
        auto *pane = again.pane<TermsPane>(QStringLiteral("terms"));
        QCOMPARE(pane->decimalsBox()->currentText(), QStringLiteral("3"));
        pane->showTerm(1);
        // 24/7 at 3 decimals reads "3.429".
        QCOMPARE(labelText(pane, "termGpa"), QStringLiteral("3.429"));
    }

    // Every control has a name for a screen reader, and the mnemonics
    // reach the list, the table and the decimals.
    void keyboardAndNames()
    {
        QVERIFY(storeFields(fieldsOf(threeTerms())));
        OpenPlanner planner;
        QVERIFY(QTest::qWaitForWindowActive(planner.window.get()));
        auto *pane = planner.pane<TermsPane>(QStringLiteral("terms"));
        QCOMPARE(unnamedControls(pane), QStringList());

        // Alt+A, Alt+S and Alt+D must each move focus to the control their label names.
        const QList<std::pair<Qt::Key, QWidget *>> keys{{Qt::Key_A, pane->classTable()},
                                                        {Qt::Key_S, pane->termList()},
                                                        {Qt::Key_D, pane->decimalsBox()}};
        for (const auto &[key, widget] : keys) {
            QTest::keyClick(planner.window.get(), key, Qt::AltModifier);
            QCOMPARE(QApplication::focusWidget(), widget);
        }
        // Down the list of terms with the keyboard.
        pane->termList()->setFocus();
        QTest::keyClick(pane->termList(), Qt::Key_Down);
        QCOMPARE(pane->currentTerm(), 2);
        // Term 2 is 32.34/10, which shows as "3.23" at 2 decimals.
        QCOMPARE(labelText(pane, "termGpa"), QStringLiteral("3.23"));
    }
};

int main(int argc, char *argv[])
{
    return runWithPrivateDataHome<TestTermsPane, QApplication>(argc, argv, privateSettings);
}

#include "tst_termspane.moc"
