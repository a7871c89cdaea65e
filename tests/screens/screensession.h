// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A running program for the screen tests: the navigator with the real
// screens, started on the main screen, and the small steps every flow uses.

#include "guifixture.h"
#include "recordfile.h"
#include "screens/screenfactory.h"
#include "ui/screennavigator.h"
#include "ui/screenwindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace velmora::testing {

class ScreenSession
{
protected:
    std::unique_ptr<ScreenNavigator> m_nav;
    std::unique_ptr<MessageWatcher> m_messages;

    // Each case of a screen test starts without a data file, with the
    // messages watched, on the main screen, and ends with the program.
    // A test's init() and cleanup() call these.
    void beginCase()
    {
        QFile::remove(dataFile());
        m_messages = std::make_unique<MessageWatcher>();
        start();
    }
    void endCase()
    {
        stop();
        m_messages.reset();
    }

    void start()
    {
        m_nav = std::make_unique<ScreenNavigator>(createScreen);
        QVERIFY(m_nav->show(ScreenId::Main));
    }
    // Ends the program as the quit screen's "OK" does: nothing is written back.
    void stop()
    {
        m_nav.reset();
        settle();
    }
    void restartWith(const QHash<QString, QString> &stored)
    {
        stop();
        QVERIFY(RecordFile().setFields(stored));
        start();
    }
    // Lets unloaded screens go, as the event loop would.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    ScreenWindow *screen(ScreenId id) const { return m_nav->screen(id); }

    void trigger(const QString &actionName)
    {
        auto *action = screen(ScreenId::Main)->findChild<QAction *>(actionName);
        QVERIFY2(action, qPrintable(actionName));
        action->trigger();
        settle();
    }

    // Replaces a box's text by typing, as the user would.
    static void type(QLineEdit *box, const QString &text)
    {
        QVERIFY(box);
        box->selectAll();
        if (text.isEmpty())
            QTest::keyClick(box, Qt::Key_Delete);
        else
            QTest::keyClicks(box, text);
        QCOMPARE(box->text(), text);
    }
};

} // namespace velmora::testing
