// SPDX-License-Identifier: GPL-3.0-or-later
// The ten term screens as the user meets them: what is typed reaches the
// file and comes back, "Update" works out the term through the real boxes,
// the term totals pass to and from the main screen, the focus order, and
// "Clear All" seen from a term screen.

#include "guifixture.h"
#include "recordfile.h"
#include "screens/screenfactory.h"
#include "screensession.h"
#include "store/graderecord.h"
#include "termnames.h"
#include "ui/screennavigator.h"
#include "ui/screenwindow.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include <memory>

using namespace velmora;
using namespace velmora::testing;

using Fields = QHash<QString, QString>;

namespace {

// Adds one data row per term, 1 to 10, named from TermCaptions[term - 1], so the caption table
// needs at least ten entries.
void addTermRows()
{
    QTest::addColumn<int>("term");
    for (int term = 1; term <= 10; ++term)
        QTest::addRow("%s term", TermCaptions[term - 1]) << term;
}

// Class figures that differ from term to term, so that a box bound to the
// field of another term shows up.
QString gradeText(int term, int k) { return QStringLiteral("%1.%2").arg(k).arg(term, 2, 10, QLatin1Char('0')); }
// Worked example: term 3, class 2 gives grade "2.03" and hours "032"; term 10, class 6 gives
// "6.10" and "0106". No two term and class pairs share a text.
QString hoursText(int term, int k) { return QStringLiteral("0%1%2").arg(term).arg(k); }

} // namespace

// Every helper reaches the screens through m_nav and types through the inherited session, so the
// helpers only work between beginCase and endCase of the current case.
class tst_TermScreens : public QObject, private ScreenSession
{
    Q_OBJECT

    ScreenWindow *termWindow(int term) const { return m_nav->screen(termScreen(term)); }
    // Finds a main screen box by its plain name, such as "Text3", through the screen's control
    // lookup.
    QLineEdit *mainBox(const QString &name) const
    {
        return m_nav->screen(ScreenId::Main)->control<QLineEdit>(name);
    }
    // Term controls carry names built by termControlName from the term and a base name. findChild
    // returns null when no such box exists.
    QLineEdit *termBox(int term, const QString &base) const
    {
        return termWindow(term)->client()->findChild<QLineEdit *>(termControlName(term, base));
    }
    // Class k's grade box is Text1 to Text6.
    QLineEdit *gradeBox(int term, int k) const { return termBox(term, QStringLiteral("Text%1").arg(k)); }
    // Class k's hours box sits seven names further on, so class 1 is Text8 and class 6 is Text13.
    // Text7, Text14 and Text15 hold the term points, hours and GPA.
    QLineEdit *hoursBox(int term, int k) const { return termBox(term, QStringLiteral("Text%1").arg(k + 7)); }

    // Opens a term screen through its entry in the main screen's menu. The check after settle()
    // proves the main screen was unloaded and only this term screen is loaded.
    void openTerm(int term)
    {
        auto *entry = m_nav->screen(ScreenId::Main)->findChild<QAction *>(termMenuEntry(term));
        QVERIFY2(entry, qPrintable(termMenuEntry(term)));
        entry->trigger();
        settle();
        QCOMPARE(m_nav->loadedScreens(), QList<ScreenId>{termScreen(term)});
    }
    // Clicks a term screen button by its base name and lets queued events run, so the file and
    // screen changes are done before the caller checks them.
    void press(int term, const char *base)
    {
        auto *b = termWindow(term)->client()->findChild<QPushButton *>(termControlName(term, QLatin1String(base)));
        QVERIFY2(b, base);
        QTest::mouseClick(b, Qt::LeftButton);
        settle();
    }
    // Command1 is the "Main Menu" button. Afterwards only the main screen may be loaded.
    void mainMenu(int term)
    {
        press(term, "Command1");
        QCOMPARE(m_nav->loadedScreens(), QList<ScreenId>{ScreenId::Main});
    }
    // A missing entry types an empty text. For example, {"4"} fills class 1 and empties classes 2
    // to 6, so a row keeps no figures from an earlier step.
    void typeRows(int term, const QStringList &grades, const QStringList &hours)
    {
        for (int k = 1; k <= 6; ++k) {
            type(gradeBox(term, k), grades.value(k - 1));
            type(hoursBox(term, k), hours.value(k - 1));
        }
    }

private slots:
    // Each data row of each test gets its own session, so the stored record and the screens start
    // fresh.
    void init() { beginCase(); }
    void cleanup() { endCase(); }

    // Opening a term screen puts the focus in class grade 1 and leaves the
    // term GPA box empty; what is typed is stored on "Main Menu", is there on
    // reopening and after a restart, and reaches only this term's fields.
    void classFiguresAreStoredAndComeBack_data() { addTermRows(); }
    void classFiguresAreStoredAndComeBack()
    {
        QFETCH(int, term);
        openTerm(term);
        // The focus must start in class grade 1 before anything is typed.
        QCOMPARE(termWindow(term)->focusWidget(), gradeBox(term, 1));
        QStringList grades, hours;
        for (int k = 1; k <= 6; ++k)
            grades << gradeText(term, k), hours << hoursText(term, k);
        typeRows(term, grades, hours);
        // A GPA is typed only to show that it is not stored and is not shown again.
        type(termBox(term, "Text15"), "3.9");
        mainMenu(term);

        const Fields stored = RecordFile().firstRecord();
        // The record always holds every field, even the empty ones, so the checks below test each
        // field's value, not whether it is there.
        QCOMPARE(stored.size(), GradeRecord::FieldCount);
        for (int other = 1; other <= 10; ++other) {
            for (int k = 1; k <= 6; ++k) {
                // Every other term must stay empty, so a box bound to the wrong term's field fails
                // here.
                QCOMPARE(stored.value(classGradeField(other, k)), other == term ? grades[k - 1] : QString());
                QCOMPARE(stored.value(classHoursField(other, k)), other == term ? hours[k - 1] : QString());
            }
        }
        // Untouched term totals are not written, and the term GPA never is.
        for (int n = 1; n <= 11; ++n) {
            QCOMPARE(stored.value(QStringLiteral("quartergpa%1").arg(n)), QString());
            QCOMPARE(stored.value(QStringLiteral("quarterhours%1").arg(n)), QString());
        }

        // The first pass reopens the screen in the same run. The second pass restarts, so the
        // figures must come from the file.
        for (bool restart : {false, true}) {
            if (restart) {
                stop();
                start();
            }
            openTerm(term);
            for (int k = 1; k <= 6; ++k) {
                QCOMPARE(gradeBox(term, k)->text(), grades[k - 1]);
                QCOMPARE(hoursBox(term, k)->text(), hours[k - 1]);
            }
            // The GPA box is empty again even though "3.9" was typed before leaving.
            QCOMPARE(termBox(term, "Text15")->text(), QString());
            QCOMPARE(termWindow(term)->focusWidget(), gradeBox(term, 1));
            mainMenu(term);
        }
    }

    void updateThenMainMenuShowsTheNewTotals_data() { addTermRows(); }
    // Row 3 has no hours, so only rows 1 and 2 count: 4×3 + 3×4 = 24 points over 3 + 4 = 7 hours,
    // and 24 / 7 shows as 3.42857142857143. Row 4 is ignored.
    void updateThenMainMenuShowsTheNewTotals()
    {
        QFETCH(int, term);
        openTerm(term);
        typeRows(term, {"4", "3", "2", "4"}, {"3", "4", QString(), "3"});
        press(term, "Command2");
        QVERIFY(m_messages->seen().isEmpty());
        QCOMPARE(termBox(term, "Text7")->text(), "24");
        QCOMPARE(termBox(term, "Text14")->text(), "7");
        QCOMPARE(termBox(term, "Text15")->text(), "3.42857142857143");
        // The long GPA shows from its first digit.
        QCOMPARE(termBox(term, "Text15")->cursorPosition(), 0);
        mainMenu(term);

        // The term's points go to main box Text N and its hours to Text N+11. Text23 stays empty.
        QCOMPARE(mainBox(QStringLiteral("Text%1").arg(term))->text(), "24");
        QCOMPARE(mainBox(QStringLiteral("Text%1").arg(term + 11))->text(), "7");
        QCOMPARE(mainBox("Text23")->text(), QString());
        const Fields stored = RecordFile().firstRecord();
        for (int n = 1; n <= 11; ++n) {
            // The quartergpa field holds the term points ("24"), not a GPA. Only this term's pair
            // is written.
            QCOMPARE(stored.value(QStringLiteral("quartergpa%1").arg(n)), n == term ? "24" : QString());
            QCOMPARE(stored.value(QStringLiteral("quarterhours%1").arg(n)), n == term ? "7" : QString());
        }
    }

    void mainMenuWithoutUpdateKeepsTheStoredTotals_data() { addTermRows(); }
    // The seeded totals of 45 and 15 must survive leaving without Update. The class figures typed
    // meanwhile are still stored.
    void mainMenuWithoutUpdateKeepsTheStoredTotals()
    {
        QFETCH(int, term);
        const QString points = QStringLiteral("quartergpa%1").arg(term);
        const QString hours = QStringLiteral("quarterhours%1").arg(term);
        restartWith({{points, "45"}, {hours, "15"}});
        openTerm(term);
        QCOMPARE(termBox(term, "Text7")->text(), "45");
        QCOMPARE(termBox(term, "Text14")->text(), "15");
        typeRows(term, {"4", "2"}, {"3", "3"});
        mainMenu(term);
        QCOMPARE(mainBox(QStringLiteral("Text%1").arg(term))->text(), "45");
        QCOMPARE(mainBox(QStringLiteral("Text%1").arg(term + 11))->text(), "15");
        QCOMPARE(RecordFile().field(points), "45");
        QCOMPARE(RecordFile().field(hours), "15");
        QCOMPARE(RecordFile().field(classGradeField(term, 2)), "2");
    }

    // The term's points and hours boxes share their fields with the main
    // screen's Text N and Text N+11.
    void termTotalsPassToAndFromTheMainScreen_data() { addTermRows(); }
    // The totals pass as plain text both ways, so a non-number such as "40 points" and an empty
    // hours box reach the main screen as typed.
    void termTotalsPassToAndFromTheMainScreen()
    {
        QFETCH(int, term);
        const QString mainPoints = QStringLiteral("Text%1").arg(term);
        const QString mainHours = QStringLiteral("Text%1").arg(term + 11);
        type(mainBox(mainPoints), "38.5");
        type(mainBox(mainHours), "12");
        openTerm(term);
        QCOMPARE(termBox(term, "Text7")->text(), "38.5");
        QCOMPARE(termBox(term, "Text14")->text(), "12");
        type(termBox(term, "Text7"), "40 points");
        type(termBox(term, "Text14"), "");
        mainMenu(term);
        QCOMPARE(mainBox(mainPoints)->text(), "40 points");
        QCOMPARE(mainBox(mainHours)->text(), QString());
    }

    // Part of the term calculation's rules, run through the real boxes. The
    // results' boxes start with "old" texts to show what a run leaves alone.
    void updateRunsTheTermCalculation_data()
    {
        QTest::addColumn<int>("term");
        QTest::addColumn<QStringList>("grades");
        QTest::addColumn<QStringList>("hours");
        QTest::addColumn<QStringList>("results");   // term points, term hours, term GPA
        QTest::addColumn<QString>("message");       // "", "input" or "problem"

        // Results for rows where Update must not touch the three result boxes.
        const QStringList untouched{"old points", "old hours", "old gpa"};
        QTest::newRow("first hours empty: input message, nothing changes")
            << 1 << QStringList{"3.5", "4", "4", "4", "4", "4"} << QStringList{"", "3", "3", "3", "3", "3"}
            << untouched << "input";
        QTest::newRow("first grade empty: input message")
            << 7 << QStringList{"", "4"} << QStringList{"3", "3"} << untouched << "input";
        QTest::newRow("second row empty: one row counted")
            << 2 << QStringList{"4"} << QStringList{"3"} << QStringList{"12", "3", "4"} << "";
        QTest::newRow("second hours empty ends the count")
            << 3 << QStringList{"4", "3", "4", "4", "4", "4"} << QStringList{"3", "", "3", "3", "3", "3"}
            << QStringList{"12", "3", "4"} << "";
        // 4×3 + 3.67×3 + 3.33×4 + 3×3 + 2.67×2 + 2.33×1 = 12 + 11.01 + 13.32 + 9 + 5.34 + 2.33 =
        // 53 points over 16 hours, and 53 / 16 = 3.3125.
        QTest::newRow("all six rows counted")
            << 4 << QStringList{"4", "3.67", "3.33", "3", "2.67", "2.33"} << QStringList{"3", "3", "4", "3", "2", "1"}
            << QStringList{"53", "16", "3.3125"} << "";
        // 3.67×3 + 3.33×4 + 2.670×3.0 = 11.01 + 13.32 + 8.01 = 32.34 over 10 hours, so the GPA is
        // 3.234. The boxes keep "2.670" and "3.0" as typed.
        QTest::newRow("three rows, class texts kept as typed")
            << 5 << QStringList{"3.67", "3.33", "2.670"} << QStringList{"3", "4", "3.0"}
            << QStringList{"32.34", "10", "3.234"} << "";
        QTest::newRow("class hours 0 counts and adds nothing")
            << 6 << QStringList{"4", "2"} << QStringList{"3", "0"} << QStringList{"12", "3", "4"} << "";
        // Points 3.3×3 show as 9.9, and 9.9 / 3 gives 3.3.
        QTest::newRow("GPA from the shown term points")
            << 8 << QStringList{"3.3"} << QStringList{"3"} << QStringList{"9.9", "3", "3.3"} << "";
        // Totals of 0 and 0 are written, but no GPA can come from 0 hours, so a warning is shown
        // and the old GPA stays.
        QTest::newRow("hours of 0: totals written, GPA kept")
            << 9 << QStringList{"4"} << QStringList{"0"} << QStringList{"0", "0", "old gpa"} << "problem";
        // 4×3 + 4×(−3) = 0 points and 3 − 3 = 0 hours, which is the same zero hours case as the
        // row above.
        QTest::newRow("negative hours used as they are")
            << 10 << QStringList{"4", "4"} << QStringList{"3", "-3"} << QStringList{"0", "0", "old gpa"} << "problem";
        QTest::newRow("hours of one blank: nothing written")
            << 1 << QStringList{"4"} << QStringList{" "} << untouched << "problem";
        QTest::newRow("a word in a counted row: nothing written")
            << 6 << QStringList{"4", "A -"} << QStringList{"3", "3"} << untouched << "problem";
        // Row 3 is empty, so the count stops there and the words in row 4 are never read. The
        // result matches 24 and 7 from the totals test.
        QTest::newRow("a word after the first incomplete row is ignored")
            << 4 << QStringList{"4", "3", "", "A"} << QStringList{"3", "4", "", "x"} << QStringList{"24", "7", "3.42857142857143"}
            << "";
    }
    void updateRunsTheTermCalculation()
    {
        QFETCH(int, term);
        QFETCH(QStringList, grades);
        QFETCH(QStringList, hours);
        QFETCH(QStringList, results);
        QFETCH(QString, message);

        openTerm(term);
        typeRows(term, grades, hours);
        // The old texts are typed after the rows, so any result box that Update leaves alone still
        // shows them.
        type(termBox(term, "Text7"), "old points");
        type(termBox(term, "Text14"), "old hours");
        type(termBox(term, "Text15"), "old gpa");
        press(term, "Command2");

        QCOMPARE(termBox(term, "Text7")->text(), results[0]);
        QCOMPARE(termBox(term, "Text14")->text(), results[1]);
        QCOMPARE(termBox(term, "Text15")->text(), results[2]);
        // Update never rewrites the class boxes.
        for (int k = 1; k <= 6; ++k) {
            QCOMPARE(gradeBox(term, k)->text(), grades.value(k - 1));
            QCOMPARE(hoursBox(term, k)->text(), hours.value(k - 1));
        }

        const QList<SeenMessage> seen = m_messages->seen();
        // At most one message per run. An empty message column means none at all.
        QCOMPARE(seen.size(), message.isEmpty() ? 0 : 1);
        if (message == "input") {
            QCOMPARE(seen[0].title, "Enter a NUMBER PLEASE!!");
            QCOMPARE(seen[0].text, "Hey you do need to enter some numbers");
            QCOMPARE(seen[0].icon, QMessageBox::NoIcon);
        } else if (message == "problem") {
            QCOMPARE(seen[0].icon, QMessageBox::Warning);
            QCOMPARE(seen[0].title, "Velmora");
            QVERIFY(!seen[0].text.isEmpty());
        }
        // The screen stays and can be used again.
        QCOMPARE(m_nav->loadedScreens(), QList<ScreenId>{termScreen(term)});
        // A second run on the same screen: emptying grade 2 ends the count after class 1, whatever
        // is in hours 2, so the points are 2×5 = 10 and the GPA is 10 / 5 = 2.
        type(gradeBox(term, 1), "2");
        type(hoursBox(term, 1), "5");
        type(gradeBox(term, 2), "");
        press(term, "Command2");
        QCOMPARE(termBox(term, "Text7")->text(), "10");
        QCOMPARE(termBox(term, "Text15")->text(), "2");
    }

    void tabGoesClassByClassThenTotalsAndButtons_data() { addTermRows(); }
    // The expected order is grade then hours for each class, then points, hours, GPA, Update and
    // Main Menu, and then it wraps back to grade 1. That is 18 names reached with 17 Tab presses
    // from the first focus.
    void tabGoesClassByClassThenTotalsAndButtons()
    {
        QFETCH(int, term);
        openTerm(term);
        QStringList expected;
        for (int k = 1; k <= 6; ++k)
            expected << termControlName(term, QStringLiteral("Text%1").arg(k))
                     << termControlName(term, QStringLiteral("Text%1").arg(k + 7));
        for (const char *base : {"Text7", "Text14", "Text15", "Command2", "Command1", "Text1"})
            expected << termControlName(term, QLatin1String(base));
        ScreenWindow *s = termWindow(term);
        QStringList seen{s->focusWidget()->objectName()};
        for (int i = 1; i < expected.size(); ++i) {
            QTest::keyClick(s->focusWidget(), Qt::Key_Tab);
            seen << s->focusWidget()->objectName();
        }
        QCOMPARE(seen, expected);
    }

    // No default or cancel button: Enter in a box and Escape do nothing,
    // Enter on a focused button presses it.
    void enterPressesOnlyTheFocusedButton_data()
    {
        QTest::addColumn<int>("term");
        QTest::newRow("first term") << 1;
        QTest::newRow("fourth term") << 4;
        QTest::newRow("eighth term") << 8;
    }
    void enterPressesOnlyTheFocusedButton()
    {
        QFETCH(int, term);
        openTerm(term);
        ScreenWindow *s = termWindow(term);
        // The window must be active for the key presses to go through real focus handling.
        s->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s));
        typeRows(term, {"4"}, {"3"});
        // Return, Enter and Escape in a box must neither run Update nor leave the screen, which
        // the two checks after the loop prove.
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            QTest::keyClick(hoursBox(term, 1), key);
            settle();
        }
        QCOMPARE(m_nav->loadedScreens(), QList<ScreenId>{termScreen(term)});
        QCOMPARE(termBox(term, "Text7")->text(), QString());

        auto *update = s->client()->findChild<QPushButton *>(termControlName(term, "Command2"));
        update->setFocus();
        QTest::keyClick(update, Qt::Key_Return);
        settle();
        // Return on the focused Update button computes 4×3 = 12 points.
        QCOMPARE(termBox(term, "Text7")->text(), "12");

        auto *mainMenu = s->client()->findChild<QPushButton *>(termControlName(term, "Command1"));
        mainMenu->setFocus();
        QTest::keyClick(mainMenu, Qt::Key_Return);
        settle();
        QCOMPARE(m_nav->loadedScreens(), QList<ScreenId>{ScreenId::Main});
        // Return on the focused Main Menu button leaves the screen and carries the 12 points to
        // the main screen.
        QCOMPARE(mainBox(QStringLiteral("Text%1").arg(term))->text(), "12");
    }

    // The close box stores the figures and ends the program without
    // showing the main screen.
    void closeBoxStoresAndEnds_data() { addTermRows(); }
    void closeBoxStoresAndEnds()
    {
        QFETCH(int, term);
        // The spy counts the navigator's ended signal, which closing must emit exactly once.
        QSignalSpy ended(m_nav.get(), &ScreenNavigator::ended);
        openTerm(term);
        typeRows(term, {"4"}, {"3"});
        press(term, "Command2");
        termWindow(term)->close();
        settle();
        QCOMPARE(ended.count(), 1);
        // No screen is left loaded, not even the main screen.
        QVERIFY(m_nav->loadedScreens().isEmpty());
        const Fields stored = RecordFile().firstRecord();
        QCOMPARE(stored.value(classGradeField(term, 1)), "4");
        QCOMPARE(stored.value(classHoursField(term, 1)), "3");
        // The totals computed by Update reach the file through closing, without "Main Menu".
        QCOMPARE(stored.value(QStringLiteral("quartergpa%1").arg(term)), "12");
        QCOMPARE(stored.value(QStringLiteral("quarterhours%1").arg(term)), "3");
    }

    // Every class figure lives in the one record that "Clear All" replaces.
    void clearAllEmptiesEveryTermScreen_data() { addTermRows(); }
    void clearAllEmptiesEveryTermScreen()
    {
        QFETCH(int, term);
        // The session is stopped so the file can be seeded directly. The transaction writes every
        // field as "7" in one commit.
        stop();
        {
            RecordFile file;
            QVERIFY(file.db().transaction());
            Fields everything;
            for (const QString &name : GradeRecord::fieldNames())
                everything.insert(name, "7");
            QVERIFY(file.setFields(everything));
            QVERIFY(file.db().commit());
        }
        start();
        openTerm(term);
        // Grade 6 showing "7" proves the seeded record reaches the term screen before "Clear All".
        QCOMPARE(gradeBox(term, 6)->text(), "7");
        mainMenu(term);

        // Command3 on the main screen is "Clear All". It must run without a message.
        QPushButton *clearAll = m_nav->screen(ScreenId::Main)->control<QPushButton>("Command3");
        QTest::mouseClick(clearAll, Qt::LeftButton);
        settle();
        QVERIFY(m_messages->seen().isEmpty());
        openTerm(term);
        const auto boxes = termWindow(term)->client()->findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly);
        // The fifteen direct child boxes are the six grades, the six hours and the three totals.
        QCOMPARE(boxes.size(), 15);
        for (QLineEdit *box : boxes)
            QVERIFY2(box->text().isEmpty(), qPrintable(box->objectName()));
        mainMenu(term);
        RecordFile file;
        // "Clear All" leaves exactly one record, with every field present and empty.
        QCOMPARE(file.recordCount(), 1);
        const Fields stored = file.firstRecord();
        QCOMPARE(stored.size(), GradeRecord::FieldCount);
        for (auto it = stored.begin(); it != stored.end(); ++it)
            QVERIFY2(it.value().isEmpty(), qPrintable(it.key()));
    }
};

VELMORA_GUI_TEST_MAIN(tst_TermScreens)
#include "tst_termscreens.moc"
