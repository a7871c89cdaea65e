// SPDX-License-Identifier: GPL-3.0-or-later
// The main screen and the quit screen as the user meets them: start-up,
// leaving and coming back, quitting, "Clear All" and the cumulative G.P.A.

#include "guifixture.h"
#include "recordfile.h"
#include "screens/mainscreen.h"
#include "screens/screenfactory.h"
#include "screensession.h"
#include "store/graderecord.h"
#include "store/gradestore.h"
#include "ui/screenfile.h"
#include "store/snapshots.h"
#include "ui/screenkit.h"
#include "ui/screennavigator.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QScopeGuard>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include <memory>

#include <unistd.h>

using namespace velmora;
using namespace velmora::testing;

using Fields = QHash<QString, QString>;

// Drives the main and quit screens through ScreenSession: box finds a main-screen QLineEdit, click
// presses a button and lets the result settle, type fills a box; RecordFile reads what reached the
// stored file, and m_messages lists the messages shown and takes answers queued in advance.
class tst_MainScreen : public QObject, private ScreenSession
{
    Q_OBJECT

    QLineEdit *box(const QString &name) const { return screen(ScreenId::Main)->control<QLineEdit>(name); }
    // settle() lets the screen changes started by the click finish before the caller checks them;
    // a failing QVERIFY2 here returns only from this helper.
    void click(ScreenId id, const QString &name)
    {
        auto *b = screen(id)->control<QPushButton>(name);
        QVERIFY2(b, qPrintable(name));
        QTest::mouseClick(b, Qt::LeftButton);
        settle();
    }
    void type(const QString &boxName, const QString &text) { ScreenSession::type(box(boxName), text); }

private slots:
    void init() { beginCase(); }
    void cleanup() { endCase(); }

    void startupShowsStoredFiguresWithEmptyCumulativeAndFocusInText1()
    {
        // Field quartergpaN feeds TextN and quarterhoursN feeds Text(N + 11): quarterhours1 goes
        // to Text12, quartergpa11 to Text11, quarterhours11 to Text22, quarterhours10 to Text21.
        restartWith({{"quartergpa1", "45"}, {"quarterhours1", "15"}, {"quartergpa11", "83.5"},
                     {"quarterhours11", "27"}, {"quarterhours10", "3.50"}});
        QCOMPARE(box("Text1")->text(), "45");
        QCOMPARE(box("Text12")->text(), "15");
        QCOMPARE(box("Text11")->text(), "83.5");
        QCOMPARE(box("Text22")->text(), "27");
        // The stored text is shown as stored, "3.50" with its trailing zero.
        QCOMPARE(box("Text21")->text(), "3.50");
        // The cumulative box Text23 starts empty even though totals were stored.
        QCOMPARE(box("Text23")->text(), QString());
        QCOMPARE(screen(ScreenId::Main)->focusWidget(), box("Text1"));
        QCOMPARE(screen(ScreenId::Main)->windowTitle(), "Velmora Version 1.4");
    }

    void exitStoresTypedFiguresBeforeAsking_data()
    {
        QTest::addColumn<bool>("fromMenu");
        QTest::newRow("menu File, E&xit") << true;
        QTest::newRow("button E&xit") << false;
    }
    // Exit by menu or by button both store the typed figures, leave the quit screen as the only
    // one loaded and put the focus on its OK button.
    void exitStoresTypedFiguresBeforeAsking()
    {
        QFETCH(bool, fromMenu);
        type("Text2", "38.5");
        type("Text13", "");
        if (fromMenu)
            trigger("mnuexit");
        else
            click(ScreenId::Main, "Command1");
        QCOMPARE(m_nav->loadedScreens(), QList<ScreenId>{ScreenId::Quit});
        QCOMPARE(RecordFile().field("quartergpa2"), "38.5");
        QCOMPARE(screen(ScreenId::Quit)->windowTitle(), "Quit the program?");
        QCOMPARE(screen(ScreenId::Quit)->focusWidget(), screen(ScreenId::Quit)->control("quitCommand1"));
    }

    void cancelReturnsWithStoredFiguresAndEmptyCumulative()
    {
        // Update on one term gives 3.50 / 4 = 0.875 in Text23 and the points total "3.5" in
        // Text11.
        type("Text1", "3.50");
        type("Text12", "4");
        click(ScreenId::Main, "Command2");
        QCOMPARE(box("Text23")->text(), "0.875");
        click(ScreenId::Main, "Command1");
        click(ScreenId::Quit, "Command1");
        // Cancel brings the main screen back without ending; Text1 keeps "3.50" as typed, Text11
        // keeps its total, and Text23 is empty again.
        QCOMPARE(m_nav->loadedScreens(), QList<ScreenId>{ScreenId::Main});
        QVERIFY(!m_nav->hasEnded());
        QCOMPARE(box("Text1")->text(), "3.50");
        QCOMPARE(box("Text11")->text(), "3.5");
        QCOMPARE(box("Text23")->text(), QString());
    }

    void quitScreenEndsOnOkEnterAndCloseBoxButNotEscape_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("ends");
        QTest::newRow("OK clicked") << "ok" << true;
        QTest::newRow("Enter on the focused OK") << "enter" << true;
        QTest::newRow("close box") << "close" << true;
        QTest::newRow("Escape does nothing") << "escape" << false;
    }
    void quitScreenEndsOnOkEnterAndCloseBoxButNotEscape()
    {
        QFETCH(QString, how);
        QFETCH(bool, ends);
        // The spy counts how often the navigator's ended signal fires.
        QSignalSpy ended(m_nav.get(), &ScreenNavigator::ended);
        click(ScreenId::Main, "Command1");
        ScreenWindow *quit = screen(ScreenId::Quit);
        // Taken before any key is sent; the exit test above shows it is the OK button.
        QWidget *focused = quit->focusWidget();
        if (how == "ok")
            click(ScreenId::Quit, "quitCommand1");
        else if (how == "enter")
            QTest::keyClick(focused, Qt::Key_Return);
        else if (how == "escape")
            QTest::keyClick(focused, Qt::Key_Escape);
        else
            quit->close();
        QCOMPARE(ended.count(), ends ? 1 : 0);
        // Ending unloads nothing; only the close box took the quit screen away.
        QCOMPARE(m_nav->screen(ScreenId::Quit) != nullptr, how != "close");
    }

    void closingTheMainScreenStoresAndEnds()
    {
        QSignalSpy ended(m_nav.get(), &ScreenNavigator::ended);
        type("Text3", "40");
        screen(ScreenId::Main)->close();
        // Closing the main window stores Text3, ends once, unloads every screen and shows no
        // message.
        QCOMPARE(ended.count(), 1);
        QVERIFY(m_nav->loadedScreens().isEmpty());
        QCOMPARE(RecordFile().field("quartergpa3"), "40");
        QVERIFY(m_messages->seen().isEmpty());
    }

    void returningFromAScreenNeverEndsTheProgram_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("first term") << "mnufirstterm";
        QTest::newRow("tenth term") << "mnutenthterm";
        QTest::newRow("scale") << "mnugenscale";
        QTest::newRow("about") << "mnuabout";
    }
    void returningFromAScreenNeverEndsTheProgram()
    {
        QFETCH(QString, entry);
        QSignalSpy ended(m_nav.get(), &ScreenNavigator::ended);
        type("Text4", "12");
        trigger(entry);
        // Each entry opens one other screen and unloads the main one, storing the typed figure
        // before it goes.
        QCOMPARE(m_nav->loadedScreens().size(), 1);
        QVERIFY(!m_nav->screen(ScreenId::Main));
        QCOMPARE(RecordFile().field("quartergpa4"), "12");
        const ScreenId shown = m_nav->loadedScreens().first();
        QVERIFY(m_nav->show(ScreenId::Main));
        QVERIFY(m_nav->unload(shown));
        // Runs the pending deferred deletes so the unloaded screen is really gone before the count
        // of ended is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(ended.count(), 0);
        // The main screen shown again reloads "12" from the file.
        QCOMPARE(box("Text4")->text(), "12");
    }

    void clearAllNeedsTextInText1_data()
    {
        QTest::addColumn<QString>("text1");
        QTest::addColumn<bool>("clears");
        QTest::newRow("empty Text1 does nothing") << QString() << false;
        QTest::newRow("one blank clears all") << " " << true;
        QTest::newRow("a figure clears all") << "45" << true;
    }
    void clearAllNeedsTextInText1()
    {
        QFETCH(QString, text1);
        QFETCH(bool, clears);
        restartWith({{"quartergpa2", "38"}, {"quarterhours2", "12"}, {"quartergpa11", "83.5"},
                     {"firstquartergpa1", "4"}, {"tenthquarterhours6", "3"}, {"quartergpa1", "9"}});
        type("Text1", text1);
        // Text23 holds text so the checks can see whether the cumulative box is cleared too.
        type("Text23", "3.1");
        const Snapshots snapshots(ScreenFile::path());
        // Copies are counted before the click, so exactly one new copy must appear when it clears
        // and none when it does not.
        const qsizetype keptBefore = snapshots.list().size();
        click(ScreenId::Main, "Command3");
        QVERIFY(m_messages->seen().isEmpty());
        // Whether or not it clears, the file keeps exactly one record with every field.
        QCOMPARE(RecordFile().recordCount(), 1);
        const Fields stored = RecordFile().firstRecord();
        QCOMPARE(stored.size(), GradeRecord::FieldCount);
        // The figures as the file held them are kept before they go.
        const QList<Snapshots::Snapshot> kept = snapshots.list();
        QCOMPARE(kept.size(), keptBefore + (clears ? 1 : 0));
        if (clears) {
            // Its name says it was kept before Clear All.
            QCOMPARE(kept.first().reason, Snapshots::Reason::ClearAll);
            // The checks take the new copy as kept.first(); its path must end in
            // "-clear-all.sqlite".
            QVERIFY2(kept.first().path.endsWith(QLatin1String("-clear-all.sqlite")), qPrintable(kept.first().path));
            const Fields before = RecordFile(kept.first().path).firstRecord();
            QCOMPARE(before.value("quartergpa2"), "38");
            QCOMPARE(before.value("tenthquarterhours6"), "3");
            for (const QString &name : GradeRecord::fieldNames())
                QVERIFY2(stored.value(name).isEmpty(), qPrintable(name));
            // Every box on the main screen is empty after clearing, Text23 included.
            for (QLineEdit *b : screen(ScreenId::Main)->client()->findChildren<QLineEdit *>())
                QVERIFY2(b->text().isEmpty(), qPrintable(b->objectName()));
        } else {
            // With Text1 empty nothing changes, neither in the file nor on the screen.
            QCOMPARE(stored.value("quartergpa2"), "38");
            QCOMPARE(stored.value("firstquartergpa1"), "4");
            QCOMPARE(box("Text2")->text(), "38");
            QCOMPARE(box("Text23")->text(), "3.1");
        }
    }

    // The data file, or its folder, reached through a link into another
    // folder (a synced one): Clear All keeps its copy as it does without a
    // link, asking nothing, and that copy puts the figures back.
    void clearAllThroughALinkKeepsItsCopy_data()
    {
        QTest::addColumn<bool>("folderLinked");
        QTest::newRow("the data file a link") << false;
        QTest::newRow("the data folder a link") << true;
    }
    void clearAllThroughALinkKeepsItsCopy()
    {
        QFETCH(bool, folderLinked);
        restartWith({{"quartergpa2", "38"}, {"quarterhours2", "12"}, {"tenthquarterhours6", "3"}});
        // The program is stopped so the data file or folder can be moved and replaced by a link
        // while nothing holds it open.
        stop();
        const QString folder = QFileInfo(dataFile()).absolutePath();
        // The synced folder sits beside the data folder, inside the same parent.
        const QString synced = QFileInfo(folder).absolutePath() + QStringLiteral("/synced");
        QVERIFY(QDir().mkpath(synced));
        const QString realFolder = synced + QStringLiteral("/Velmora");
        // When the folder is linked, the real file lives under realFolder; otherwise the file
        // alone moves into synced.
        const QString real = folderLinked ? realFolder + QStringLiteral("/Gpa.sqlite") : synced + QStringLiteral("/Gpa.sqlite");
        // Undoes the setup even when a check fails: resets the navigator to let go of the file,
        // removes the link, renames the real file or folder back, then removes synced and the
        // copies.
        const auto undo = qScopeGuard([&] {
            m_nav.reset();
            if (folderLinked) {
                QFile::remove(folder);
                QDir().rename(realFolder, folder);
            } else {
                QFile::remove(dataFile());
                QDir().rename(real, dataFile());
            }
            QDir(synced).removeRecursively();
            QDir(folder + QStringLiteral("/snapshots")).removeRecursively();
        });
        if (folderLinked) {
            QVERIFY(QDir().rename(folder, realFolder));
            QVERIFY(QFile::link(realFolder, folder));
        } else {
            QVERIFY(QDir().rename(dataFile(), real));
            QVERIFY(QFile::link(real, dataFile()));
        }
        start();
        QCOMPARE(box("Text2")->text(), "38");
        const Snapshots snapshots(dataFile());
        const qsizetype keptBefore = snapshots.list().size();
        type("Text1", "45");
        click(ScreenId::Main, "Command3");
        QVERIFY(m_messages->seen().isEmpty());
        // Reading through the real path shows the cleared record reached the link's target.
        QCOMPARE(RecordFile(real).field("quartergpa2"), QString());
        QCOMPARE(box("Text2")->text(), QString());
        const QList<Snapshots::Snapshot> kept = snapshots.list();
        QCOMPARE(kept.size(), keptBefore + 1);
        // The copy is put beside the data file's path as the program sees it, in the snapshots
        // folder, not inside the link's target.
        QCOMPARE(QFileInfo(kept.first().path).absolutePath(), folder + QStringLiteral("/snapshots"));
        const Fields before = RecordFile(kept.first().path).firstRecord();
        QCOMPARE(before.value("quartergpa2"), "38");
        QCOMPARE(before.value("tenthquarterhours6"), "3");

        // Put back while the program is closed, as the companion command does.
        stop();
        // Restore runs while the program is stopped.
        Snapshots restoring(dataFile());
        QVERIFY2(restoring.restore(kept.first().path), qPrintable(restoring.error()));
        // After restoring, the link is still a link.
        QVERIFY(QFileInfo(folderLinked ? folder : dataFile()).isSymLink());
        start();
        QCOMPARE(box("Text2")->text(), "38");
        // Text13 shows quarterhours2, the 12 stored before Clear All.
        QCOMPARE(box("Text13")->text(), "12");
    }

    // Where no copy can be made, Clear All asks first, with the reason; "No"
    // (the default, and what Escape gives) keeps every figure, "Yes" clears.
    void clearAllWithoutACopyAsksFirst_data()
    {
        QTest::addColumn<bool>("asRoot");     // the folder stands as a file; else a folder nobody may write
        QTest::addColumn<bool>("yes");
        QTest::newRow("a file where the folder would be, No") << true << false;
        QTest::newRow("a file where the folder would be, Yes") << true << true;
        QTest::newRow("a folder that cannot be written, No") << false << false;
    }
    void clearAllWithoutACopyAsksFirst()
    {
        QFETCH(bool, asRoot);
        QFETCH(bool, yes);
        // Root ignores folder permissions, so the unwritable-folder row cannot make copying fail
        // and is skipped.
        if (!asRoot && ::geteuid() == 0)
            QSKIP("root writes into any folder");
        restartWith({{"quartergpa2", "38"}, {"quarterhours2", "12"}, {"firstquartergpa1", "4"},
                     {"quartergpa1", "9"}});
        const QString folder = Snapshots(dataFile()).folder();
        // Any existing copy folder is removed so the blocker below takes its place.
        QDir(folder).removeRecursively();
        // Gives write permission back first so the folder can be removed, then removes whichever
        // form it took, file or folder.
        const auto undo = qScopeGuard([&] {
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QFile::remove(folder);
            QDir(folder).removeRecursively();
        });
        if (asRoot) {
            // A plain file at the folder's path keeps a folder from being made there.
            QFile blocker(folder);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        } else {
            QVERIFY(QDir().mkpath(folder));
            // Read and enter but no write, so no copy can be written inside.
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        }
        // Text1 keeps its stored "9", so Clear All goes on to try a copy.
        type("Text23", "3.1");
        if (yes)
            m_messages->queueAnswer(QMessageBox::Yes);
        click(ScreenId::Main, "Command3");
        QCOMPARE(m_messages->seen().size(), 1);
        const SeenMessage asked = m_messages->seen().first();
        QCOMPARE(asked.title, "Velmora");
        QCOMPARE(asked.icon, QMessageBox::Warning);
        QVERIFY(asked.plainText);
        QVERIFY2(asked.text.startsWith("Velmora could not keep a copy of your figures before Clear All: "),
                 qPrintable(asked.text));
        // The message names the folder in the platform's native form.
        QVERIFY2(asked.text.contains(QDir::toNativeSeparators(folder)), qPrintable(asked.text));
        const Fields stored = RecordFile().firstRecord();
        QCOMPARE(RecordFile().recordCount(), 1);
        if (yes) {
            for (const QString &name : GradeRecord::fieldNames())
                QVERIFY2(stored.value(name).isEmpty(), qPrintable(name));
            QCOMPARE(box("Text2")->text(), QString());
            QCOMPARE(box("Text23")->text(), QString());
        } else {
            // "No" leaves every stored field and every box, Text23 included, as they were.
            QCOMPARE(stored.value("quartergpa2"), "38");
            QCOMPARE(stored.value("quarterhours2"), "12");
            QCOMPARE(stored.value("firstquartergpa1"), "4");
            QCOMPARE(stored.value("quartergpa1"), "9");
            QCOMPARE(box("Text2")->text(), "38");
            QCOMPARE(box("Text1")->text(), "9");
            QCOMPARE(box("Text23")->text(), "3.1");
        }
    }

    void figuresTypedAfterClearAllAreStored()
    {
        type("Text1", "45");
        click(ScreenId::Main, "Command3");
        type("Text5", "30");
        type("Text16", "10");
        click(ScreenId::Main, "Command1");
        QCOMPARE(RecordFile().recordCount(), 1);
        // After Clear All, the figures typed next are written into the same single record on Exit,
        // while Text1's old field stays empty.
        QCOMPARE(RecordFile().field("quartergpa5"), "30");
        QCOMPARE(RecordFile().field("quarterhours5"), "10");
        QCOMPARE(RecordFile().field("quartergpa1"), QString());
    }

    void clearAllTwiceWithoutReloading()
    {
        type("Text1", "45");
        click(ScreenId::Main, "Command3");
        type("Text1", "7");
        click(ScreenId::Main, "Command3");
        // A second Clear All also makes its copy without asking and still leaves one record.
        QVERIFY(m_messages->seen().isEmpty());
        QCOMPARE(RecordFile().recordCount(), 1);
        QCOMPARE(box("Text1")->text(), QString());
        QCOMPARE(RecordFile().field("quartergpa1"), QString());
    }

    void updateCumulativeWorkedExamples_data()
    {
        // Term n's points go to Text n and its hours to Text n + 11; an empty side leaves that box
        // empty.
        QTest::addColumn<QStringList>("terms"); // "points/hours" for terms 1, 2, ...
        QTest::addColumn<QString>("totalPoints");
        QTest::addColumn<QString>("totalHours");
        QTest::addColumn<QString>("cumulative");
        // Terms 1 and 2 add up to 45 + 38.5 = 83.5 points over 15 + 12 = 27 hours; term 3 lacks
        // hours, so it and term 4 are left out, and 83.5 / 27 is shown to 15 significant digits.
        QTest::newRow("third term incomplete") << QStringList{"45/15", "38.5/12", "40/", "30/10"} << "83.5" << "27"
                                               << "3.09259259259259";
        // 33.3 + 41.7 + 12.35 must show as "87.35", and 87.35 / 26 as 3.35961538461538.
        QTest::newRow("sum just below 87.35") << QStringList{"33.3/10", "41.7/12", "12.35/4"} << "87.35" << "26"
                                              << "3.35961538461538";
        // A single term gives 3.50 / 4 = 0.875, and the total drops the trailing zero: "3.5".
        QTest::newRow("one term, normalised") << QStringList{"3.50/4"} << "3.5" << "4" << "0.875";
        QStringList gap{"45/15", "38/"};
        for (int i = 3; i <= 10; ++i)
            gap << "10/3";
        // Term 2 lacks hours, so only term 1 counts, 45 / 15 = 3, even though terms 3 to 10 are
        // complete.
        QTest::newRow("second hours empty, later terms left out") << gap << "45" << "15" << "3";
        QStringList all;
        for (int i = 1; i <= 10; ++i)
            all << "12/4";
        // Ten terms of 12 points and 4 hours give 120 / 40 = 3.
        QTest::newRow("all ten terms counted") << all << "120" << "40" << "3";
    }
    void updateCumulativeWorkedExamples()
    {
        QFETCH(QStringList, terms);
        QFETCH(QString, totalPoints);
        QFETCH(QString, totalHours);
        QFETCH(QString, cumulative);
        for (int n = 1; n <= terms.size(); ++n) {
            // split keeps the empty part, so "40/" gives "40" and an empty hours text.
            const QStringList pair = terms[n - 1].split('/');
            type(QStringLiteral("Text%1").arg(n), pair[0]);
            type(QStringLiteral("Text%1").arg(n + 11), pair[1]);
        }
        click(ScreenId::Main, "Command2");
        QVERIFY(m_messages->seen().isEmpty());
        QCOMPARE(box("Text11")->text(), totalPoints);
        QCOMPARE(box("Text22")->text(), totalHours);
        QCOMPARE(box("Text23")->text(), cumulative);
        // The totals reach the file with the next write-back, the ratio never.
        click(ScreenId::Main, "Command1");
        QCOMPARE(RecordFile().field("quartergpa11"), totalPoints);
        QCOMPARE(RecordFile().field("quarterhours11"), totalHours);
    }

    void incompleteFirstTermShowsTheInputMessage_data()
    {
        QTest::addColumn<QString>("points");
        QTest::addColumn<QString>("hours");
        QTest::newRow("hours empty") << "45" << QString();
        QTest::newRow("points empty") << QString() << "15";
    }
    void incompleteFirstTermShowsTheInputMessage()
    {
        QFETCH(QString, points);
        QFETCH(QString, hours);
        type("Text1", points);
        type("Text12", hours);
        type("Text2", "38");
        type("Text13", "12");
        type("Text11", "99");
        type("Text22", "33");
        type("Text23", "3");
        // With term 1 incomplete, Update shows one information message and leaves the totals and
        // the cumulative box as typed, though term 2 is complete.
        click(ScreenId::Main, "Command2");
        QCOMPARE(m_messages->seen().size(), 1);
        const SeenMessage seen = m_messages->seen().first();
        QCOMPARE(seen.title, "Enter a NUMBER PLEASE!!");
        QCOMPARE(seen.text, "Hey you do need to enter some numbers");
        QCOMPARE(seen.icon, QMessageBox::Information);
        QCOMPARE(box("Text11")->text(), "99");
        QCOMPARE(box("Text22")->text(), "33");
        QCOMPARE(box("Text23")->text(), "3");
    }

    void aTextThatIsNoNumberGetsAClearMessageAndChangesNothing()
    {
        // A blank in Text1 counts as text but not as a number, so Update warns and changes
        // nothing, and the main screen stays loaded.
        type("Text1", " ");
        type("Text12", "15");
        type("Text11", "99");
        click(ScreenId::Main, "Command2");
        QCOMPARE(m_messages->seen().size(), 1);
        QCOMPARE(m_messages->seen().first().icon, QMessageBox::Warning);
        QVERIFY(!m_messages->seen().first().text.isEmpty());
        QCOMPARE(box("Text11")->text(), "99");
        QCOMPARE(box("Text1")->text(), " ");
        QVERIFY(m_nav->screen(ScreenId::Main));
    }

    void tabGoesRowByRowThenTheButtons()
    {
        QStringList expected;
        // Tab order goes Text1, Text12, Text2, Text13 and so on to Text11, Text22, then Text23 and
        // the three buttons, and wraps to Text1: 27 entries reached by 26 Tab presses.
        for (int row = 1; row <= 11; ++row)
            expected << QStringLiteral("Text%1").arg(row) << QStringLiteral("Text%1").arg(row + 11);
        expected << "Text23" << "Command3" << "Command2" << "Command1" << "Text1";
        ScreenWindow *main = screen(ScreenId::Main);
        QStringList seen{main->focusWidget()->objectName()};
        for (int i = 1; i < expected.size(); ++i) {
            QTest::keyClick(main->focusWidget(), Qt::Key_Tab);
            seen << main->focusWidget()->objectName();
        }
        QCOMPARE(seen, expected);
    }

    void altXPressesExit()
    {
        ScreenWindow *main = screen(ScreenId::Main);
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        // The key goes to the window handle, as the desktop would deliver it.
        QTest::keyClick(main->windowHandle(), Qt::Key_X, Qt::AltModifier);
        // An access key presses the button as a short animated click.
        QTRY_COMPARE(m_nav->loadedScreens(), QList<ScreenId>{ScreenId::Quit});
    }

    void toolTips_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("tip");
        // A term's points and hours boxes share one tip, as Text6 and Text17 show; the totals, the
        // cumulative box and Exit have none.
        QTest::newRow("Text1") << "Text1" << "Enter this number on the First Quarter Screen.";
        QTest::newRow("Text6") << "Text6" << "Enter this number on the Sixth Quarter Screen.";
        QTest::newRow("Text17") << "Text17" << "Enter this number on the Sixth Quarter Screen.";
        QTest::newRow("Text7") << "Text7" << "Enter this number on the Seventh Term Screen.";
        QTest::newRow("Text21") << "Text21" << "Enter this number on the Tenth Term Screen.";
        QTest::newRow("Text11") << "Text11" << QString();
        QTest::newRow("Text22") << "Text22" << QString();
        QTest::newRow("Text23") << "Text23" << QString();
        QTest::newRow("Command2") << "Command2" << "Update Cumulative G.P.A";
        QTest::newRow("Command3") << "Command3" << "Clear All Terms";
        QTest::newRow("Command1") << "Command1" << QString();
    }
    void toolTips()
    {
        QFETCH(QString, name);
        QFETCH(QString, tip);
        QCOMPARE(screen(ScreenId::Main)->control(name)->toolTip(), tip);
    }
};

VELMORA_GUI_TEST_MAIN(tst_MainScreen)
#include "tst_mainscreen.moc"
