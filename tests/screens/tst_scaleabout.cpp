// SPDX-License-Identifier: GPL-3.0-or-later
// Leaving the grade scale and About screens: the order of show and unload on
// "Quit", Enter and Escape on the About screen, and their close boxes.

#include "guifixture.h"
#include "recordfile.h"
#include "screens/screenfactory.h"
#include "ui/screennavigator.h"
#include "ui/screenwindow.h"

#include <QAction>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>

#include <memory>

using namespace velmora;
using namespace velmora::testing;

// Lets a data column hold a ScreenId.
Q_DECLARE_METATYPE(velmora::ScreenId)

class tst_ScaleAbout : public QObject
{
    Q_OBJECT

    // What was loaded, and whether it was still on the display, at the
    // moment the main screen was built.
    struct MainLoad
    {
        // Screens loaded at that moment, in the navigator's order.
        QList<ScreenId> loaded;
        bool scaleVisible = false;
    };
    // One entry for each time the factory builds the main screen.
    QList<MainLoad> m_mainLoads;
    std::unique_ptr<ScreenNavigator> m_nav;
    std::unique_ptr<MessageWatcher> m_messages;

    // Runs the deletions queued with deleteLater, so unloaded screens are truly gone before the
    // next check.
    void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Triggers a main-screen menu action by its object name; afterwards only the opened screen may
    // be loaded, so opening it unloads the main screen, and the record list is cleared so later
    // builds of the main screen are counted alone.
    void open(const char *entry, ScreenId id)
    {
        auto *action = m_nav->screen(ScreenId::Main)->findChild<QAction *>(QLatin1String(entry));
        QVERIFY2(action, entry);
        action->trigger();
        settle();
        QCOMPARE(m_nav->loadedScreens(), QList<ScreenId>{id});
        m_mainLoads.clear();
    }

private slots:
    // Every case starts without a data file. The factory notes the loaded screens and the scale
    // screen's visibility each time it builds the main screen, then builds it with createScreen.
    void init()
    {
        QFile::remove(dataFile());
        m_messages = std::make_unique<MessageWatcher>();
        m_mainLoads.clear();
        m_nav = std::make_unique<ScreenNavigator>([this](ScreenId id, ScreenNavigator &nav) {
            if (id == ScreenId::Main) {
                ScreenWindow *scale = nav.screen(ScreenId::Scale);
                m_mainLoads.append({nav.loadedScreens(), scale && scale->isVisible()});
            }
            return createScreen(id, nav);
        });
        QVERIFY(m_nav->show(ScreenId::Main));
    }
    // The navigator goes first so the deletions it queues are flushed by settle before the message
    // watcher goes.
    void cleanup()
    {
        m_nav.reset();
        settle();
        m_messages.reset();
    }

    // When the main screen was built, the scale screen was still loaded and visible: the main
    // screen is shown before the scale screen is unloaded, and the program does not end.
    void scaleQuitShowsTheMainScreenBeforeUnloading()
    {
        QSignalSpy ended(m_nav.get(), &ScreenNavigator::ended);
        open("mnugenscale", ScreenId::Scale);
        QTest::mouseClick(m_nav->screen(ScreenId::Scale)->control<QPushButton>("Command1"), Qt::LeftButton);
        settle();
        QCOMPARE(m_mainLoads.size(), 1);
        QCOMPARE(m_mainLoads[0].loaded, QList<ScreenId>{ScreenId::Scale});
        QVERIFY(m_mainLoads[0].scaleVisible);
        QCOMPARE(m_nav->loadedScreens(), QList<ScreenId>{ScreenId::Main});
        QVERIFY(m_nav->screen(ScreenId::Main)->isVisible());
        QCOMPARE(ended.count(), 0);
    }

    // "OK", Enter and Escape all return; the About screen goes first.
    void aboutReturnsOnOkEnterAndEscape_data()
    {
        QTest::addColumn<int>("key");   // 0: a click on "OK"
        QTest::newRow("OK clicked") << 0;
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Enter on the keypad") << int(Qt::Key_Enter);
        QTest::newRow("Escape") << int(Qt::Key_Escape);
    }
    // OK holds the focus when the screen opens; a key goes to the focused widget, which needs the
    // window active.
    void aboutReturnsOnOkEnterAndEscape()
    {
        QFETCH(int, key);
        QSignalSpy ended(m_nav.get(), &ScreenNavigator::ended);
        open("mnuabout", ScreenId::About);
        ScreenWindow *about = m_nav->screen(ScreenId::About);
        auto *ok = about->control<QPushButton>("cmdOK");
        QCOMPARE(about->focusWidget(), ok);
        if (key == 0) {
            QTest::mouseClick(ok, Qt::LeftButton);
        } else {
            about->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(about));
            QTest::keyClick(about->focusWidget(), Qt::Key(key));
        }
        settle();
        // Nothing was loaded when the main screen was built: the About screen is unloaded first.
        QCOMPARE(m_mainLoads.size(), 1);
        QVERIFY(m_mainLoads[0].loaded.isEmpty());
        QCOMPARE(m_nav->loadedScreens(), QList<ScreenId>{ScreenId::Main});
        QCOMPARE(ended.count(), 0);
    }

    // Closing either screen with its close box ends the program.
    void closeBoxEnds_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<ScreenId>("id");
        QTest::newRow("grade scale") << "mnugenscale" << ScreenId::Scale;
        QTest::newRow("About") << "mnuabout" << ScreenId::About;
    }
    // A close box ends the program once, leaves nothing loaded and builds no new main screen.
    void closeBoxEnds()
    {
        QFETCH(QString, entry);
        QFETCH(ScreenId, id);
        QSignalSpy ended(m_nav.get(), &ScreenNavigator::ended);
        open(qPrintable(entry), id);
        m_nav->screen(id)->close();
        settle();
        QCOMPARE(ended.count(), 1);
        QVERIFY(m_nav->loadedScreens().isEmpty());
        QVERIFY(m_mainLoads.isEmpty());
    }
};

VELMORA_GUI_TEST_MAIN(tst_ScaleAbout)
#include "tst_scaleabout.moc"
