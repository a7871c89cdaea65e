// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard on the screens: Alt with a letter that is no access key types
// nothing into a box, F10 opens the menus, and the keys the screens already
// had keep working. Keys go to the window as the desktop delivers them, so
// shortcuts and access keys take their part.

#include "guifixture.h"
#include "screensession.h"
#include "termnames.h"
#include "ui/screennavigator.h"

#include <QFile>
#include <QMenu>
#include <QMenuBar>

#include <memory>

using namespace velmora;
using namespace velmora::testing;

Q_DECLARE_METATYPE(ScreenId)

class tst_Keys : public QObject, private ScreenSession
{
    Q_OBJECT

    // Opens `id` with the focus in `boxName`, holding "abc".
    QLineEdit *focusedBox(ScreenId id, const QString &boxName)
    {
        // A screen other than the main one is opened by triggering its term menu entry, as a user
        // would; the checks later expect that screen to be the only one loaded.
        if (id != ScreenId::Main)
            trigger(termMenuEntry(termOf(id)));
        // Each step that can fail returns null instead of going on, so the caller's
        // QVERIFY(target) fails the case rather than crashing on a missing screen, window or box.
        ScreenWindow *s = screen(id);
        if (!s)
            return nullptr;
        s->activateWindow();
        // Key clicks go to the window handle, so the window must be active before any key is sent;
        // qWaitForWindowActive returns false if that never happens within its timeout.
        if (!QTest::qWaitForWindowActive(s))
            return nullptr;
        auto *box = s->control<QLineEdit>(boxName);
        if (!box)
            return nullptr;
        // Focus plus the known text "abc" gives every check a baseline: any character typed by
        // mistake shows as a change from "abc".
        box->setFocus(Qt::OtherFocusReason);
        box->setText(QStringLiteral("abc"));
        return box;
    }

    // Finds the main screen's menu bar as its first QMenuBar child; callers use it only while the
    // main screen is loaded.
    QMenuBar *menuBar() const { return screen(ScreenId::Main)->findChild<QMenuBar *>(); }

private slots:
    void init() { beginCase(); }
    void cleanup()
    {
        // A popup left open, for example when a check fails after F10 opened a menu but before
        // Escape closed it, is closed here before endCase.
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        endCase();
    }

    // Four Alt keys are crossed with three boxes, two on the main screen and one on term screen 4,
    // giving 12 rows; one more row checks Alt+X on term screen 10.
    void altWithALetterTypesNothing_data()
    {
        QTest::addColumn<ScreenId>("id");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("modifiers");
        // Modifiers travel as int because the column is int; each test casts them back to
        // Qt::KeyboardModifiers.
        const int alt = Qt::AltModifier;
        const struct { const char *row; int key; const char *text; } keys[] = {
            {"Alt+F", Qt::Key_F, "f"}, {"Alt+T", Qt::Key_T, "t"}, {"Alt+Q", Qt::Key_Q, "q"}, {"Alt+1", Qt::Key_1, "1"}};
        for (const auto &k : keys) {
            QTest::addRow("main Text1 %s", k.row) << ScreenId::Main << "Text1" << k.key << k.text << alt;
            QTest::addRow("main Text23 %s", k.row) << ScreenId::Main << "Text23" << k.key << k.text << alt;
            // Term-screen controls are looked up by the name termControlName returns, not by the
            // bare name "Text8".
            QTest::addRow("term 4 %s", k.row) << termScreen(4) << termControlName(4, "Text8") << k.key << k.text
                                              << alt;
        }
        // "E&xit" is the main screen's access key; a term screen has none.
        QTest::newRow("term 10 Alt+X") << termScreen(10) << termControlName(10, "Text15") << int(Qt::Key_X) << "x"
                                       << alt;
    }
    void altWithALetterTypesNothing()
    {
        QFETCH(ScreenId, id);
        QFETCH(QString, box);
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(int, modifiers);
        QLineEdit *target = focusedBox(id, box);
        QVERIFY(target);
        // The same key is clicked twice, so a second press, coming after whatever the first one
        // did, must also type nothing.
        QTest::keyClick(screen(id)->windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTest::keyClick(screen(id)->windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(target->text(), "abc");
        // No screen was opened or unloaded: the loaded list is still exactly the screen under
        // test.
        QCOMPARE(m_nav->loadedScreens(), QList<ScreenId>{id});
        QCOMPARE(QApplication::focusWidget(), target);
        QVERIFY(!QApplication::activePopupWidget());
        // The same letter without Alt still types.
        QTest::keyClick(screen(id)->windowHandle(), Qt::Key(key),
                        Qt::KeyboardModifiers(modifiers) & ~Qt::AltModifier);
        // With Alt masked off the same key types its character, e.g. Key_F after "abc" gives
        // "abcf", showing the box itself still takes input.
        QCOMPARE(target->text(), "abc" + text);
    }

    // A character typed with AltGr (Control+Alt where the desktop reports it
    // so) is wanted, and so is one typed with AltGr as its own modifier.
    void altGrStillTypes_data()
    {
        QTest::addColumn<int>("modifiers");
        // Rows carry the modifiers as int, cast from the flag values.
        QTest::newRow("AltGr") << int(Qt::GroupSwitchModifier);
        QTest::newRow("Control+Alt") << int(Qt::ControlModifier | Qt::AltModifier);
    }
    void altGrStillTypes()
    {
        QFETCH(int, modifiers);
        QLineEdit *target = focusedBox(ScreenId::Main, "Text2");
        QVERIFY(target);
        // The event goes straight to the box, not to the window, so only the box's handling of "@"
        // with these modifiers is tested.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_At, Qt::KeyboardModifiers(modifiers), QStringLiteral("@"));
        QApplication::sendEvent(target, &press);
        QCOMPARE(target->text(), "abc@");
    }

    // Alt+X is the access key of the main screen's "E&xit" button; QTRY_COMPARE waits because the
    // press arrives through later event processing.
    void altXStillPressesExit()
    {
        QVERIFY(focusedBox(ScreenId::Main, "Text5"));
        QTest::keyClick(screen(ScreenId::Main)->windowHandle(), Qt::Key_X, Qt::AltModifier);
        QTRY_COMPARE(m_nav->loadedScreens(), QList<ScreenId>{ScreenId::Quit});
    }

    void f10OpensTheFileMenu_data()
    {
        QTest::addColumn<QString>("box");
        QTest::newRow("from Text1") << "Text1";
        QTest::newRow("from Text23") << "Text23";
    }
    void f10OpensTheFileMenu()
    {
        QFETCH(QString, box);
        QLineEdit *target = focusedBox(ScreenId::Main, box);
        QVERIFY(target);
        QTest::keyClick(screen(ScreenId::Main)->windowHandle(), Qt::Key_F10);
        auto *file = screen(ScreenId::Main)->findChild<QMenu *>(QStringLiteral("mnufile"));
        QVERIFY(file);
        // The menu may appear only after the event loop runs, so its visibility is polled.
        QTRY_VERIFY(file->isVisible());
        // F10 must leave the File menu's own action highlighted on the bar, not merely some popup
        // open.
        QCOMPARE(menuBar()->activeAction(), file->menuAction());
        QCOMPARE(target->text(), "abc");
        // Escape closes the menu and nothing else happens.
        QTest::keyClick(file, Qt::Key_Escape);
        QTRY_VERIFY(!file->isVisible());
        QCOMPARE(m_nav->loadedScreens(), QList<ScreenId>{ScreenId::Main});
    }

    void altAloneStillReachesTheMenuBar()
    {
        QLineEdit *target = focusedBox(ScreenId::Main, "Text1");
        QVERIFY(target);
        // A lone Alt press carries Alt as its own modifier; afterwards the menu bar holds the
        // focus with File highlighted.
        QTest::keyClick(screen(ScreenId::Main)->windowHandle(), Qt::Key_Alt, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), menuBar());
        QCOMPARE(menuBar()->activeAction()->text(), "File");
        QCOMPARE(target->text(), "abc");
    }

    void f10OnATermScreenChangesNothing()
    {
        // Term screen 1 is opened through its menu entry, so the main screen is unloaded and its
        // menu bar is not in play.
        QLineEdit *target = focusedBox(termScreen(1), termControlName(1, "Text1"));
        QVERIFY(target);
        QTest::keyClick(screen(termScreen(1))->windowHandle(), Qt::Key_F10);
        QCOMPARE(target->text(), "abc");
        QVERIFY(!QApplication::activePopupWidget());
        // F10 opened nothing and unloaded nothing.
        QCOMPARE(m_nav->loadedScreens(), QList<ScreenId>{termScreen(1)});
    }
};

VELMORA_GUI_TEST_MAIN(tst_Keys)
#include "tst_keys.moc"
