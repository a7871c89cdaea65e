// SPDX-License-Identifier: GPL-3.0-or-later
// Velmora's real screens and the planner open on one file at once: what one
// stores the other shows or asks about, and nothing is lost silently.
#include "guifixture.h"
#include "planner/plannerdocument.h"
#include "recordfile.h"
#include "screensession.h"

#include <QLineEdit>
#include <QPushButton>

using namespace velmora;
using namespace velmora::testing;

class tst_TwoWindows : public QObject, private ScreenSession
{
    Q_OBJECT

    void openFirstTerm()
    {
        auto *entry = screen(ScreenId::Main)->findChild<QAction *>(QStringLiteral("mnufirstterm"));
        QVERIFY(entry);
        entry->trigger();
        settle();
        QCOMPARE(m_nav->loadedScreens(), QList<ScreenId>{ScreenId::Term1});
    }

    void type(const QString &box, const QString &text)
    {
        auto *edit = screen(ScreenId::Term1)->control<QLineEdit>(box);
        QVERIFY2(edit, qPrintable(box));
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
    }

    void press(const QString &button)
    {
        QTest::mouseClick(screen(ScreenId::Term1)->control<QPushButton>(button), Qt::LeftButton);
        settle();
    }

private slots:
    void init() { beginCase(); }
    void cleanup() { endCase(); }

    // Velmora stores first: the planner shows the figures without a
    // keystroke, the term's points as the screen worked them out.
    void velmoraStoresFirst()
    {
        PlannerDocument planner(dataFile());
        QVERIFY(planner.open());
        openFirstTerm();
        type(QStringLiteral("firstText1"), QStringLiteral("3.67"));
        type(QStringLiteral("firstText8"), QStringLiteral("4"));
        press(QStringLiteral("firstCommand2"));   // Update
        press(QStringLiteral("firstCommand1"));   // Main Menu: stored
        QCOMPARE(RecordFile().field(QStringLiteral("firstquartergpa1")), QStringLiteral("3.67"));
        QTRY_COMPARE(planner.figures().classGrade(1, 1), QStringLiteral("3.67"));
        QCOMPARE(planner.figures().termPoints(1), RecordFile().field(QStringLiteral("quartergpa1")));
    }

    // The planner stores first while Velmora's term screen shows what it read
    // before: Velmora's own question comes, and each answer keeps one text
    // on purpose, never none.
    void plannerStoresFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("stored");
        QTest::newRow("keep Velmora's") << int(QMessageBox::Yes) << "3.67";
        QTest::newRow("keep the file's") << int(QMessageBox::No) << "2";
    }

    void plannerStoresFirst()
    {
        QFETCH(int, answer);
        QFETCH(QString, stored);
        openFirstTerm();
        PlannerDocument planner(dataFile());
        QVERIFY(planner.open());
        QVERIFY(planner.setClassTexts(1, 1, {QStringLiteral("2"), QStringLiteral("4")}));

        type(QStringLiteral("firstText1"), QStringLiteral("3.67"));
        type(QStringLiteral("firstText8"), QStringLiteral("4"));
        m_messages->queueAnswer(QMessageBox::StandardButton(answer));
        press(QStringLiteral("firstCommand1"));   // Main Menu
        QCOMPARE(m_messages->seen().size(), 1);
        QVERIFY2(m_messages->seen().first().text.contains(QStringLiteral("\u201C2\u201D in the file")),
                 qPrintable(m_messages->seen().first().text));
        if (answer == QMessageBox::No) {
            // The file's grade shown on the screen, nothing stored yet.
            QCOMPARE(screen(ScreenId::Term1)->control<QLineEdit>(QStringLiteral("firstText1"))->text(), stored);
            press(QStringLiteral("firstCommand1"));
        }
        QCOMPARE(RecordFile().field(QStringLiteral("firstquartergpa1")), stored);
        QTRY_COMPARE(planner.figures().classGrade(1, 1), stored);
    }
};

VELMORA_GUI_TEST_MAIN(tst_TwoWindows)
#include "tst_twowindows.moc"
