// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A real main screen, loaded by a real navigator, for the print and help
// commands: its menu entries are triggered as the user would choose them,
// and what the screen showed before is compared with what it shows after.

#include "commands/commondialog.h"
#include "screens/mainscreen.h"
#include "screens/screenfactory.h"
#include "ui/screennavigator.h"
#include "ui/screenwindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace velmora::testing {

using BoxTexts = QHash<QString, QString>;

class MainScreenFixture
{
public:
    MainScreenFixture()
        : m_navigator(std::make_unique<ScreenNavigator>(createScreen)),
          m_ended(std::make_unique<QSignalSpy>(m_navigator.get(), &ScreenNavigator::ended))
    {
        m_navigator->show(ScreenId::Main);
        m_main = qobject_cast<MainScreen *>(m_navigator->screen(ScreenId::Main));
    }

    ~MainScreenFixture()
    {
        m_ended.reset();
        m_navigator.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    ScreenNavigator &navigator() const { return *m_navigator; }
    MainScreen *main() const { return m_main; }
    CommonDialog &dialog() const { return *m_main->commonDialog(); }

    void trigger(const char *actionName)
    {
        QAction *action = m_main->findChild<QAction *>(QLatin1String(actionName));
        QVERIFY2(action, actionName);
        action->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void setText(const char *boxName, const QString &text)
    {
        m_main->control<QLineEdit>(QLatin1String(boxName))->setText(text);
    }

    BoxTexts texts() const
    {
        BoxTexts texts;
        for (const QLineEdit *box : m_main->findChildren<QLineEdit *>())
            texts.insert(box->objectName(), box->text());
        return texts;
    }

    // The main screen is still the one loaded screen, the same window, on
    // view, showing `before`, and the program has not ended.
    void verifyMainScreenAsItWas(const BoxTexts &before) const
    {
        QCOMPARE(m_navigator->loadedScreens(), QList<ScreenId>{ScreenId::Main});
        QCOMPARE(m_navigator->screen(ScreenId::Main), m_main);
        QVERIFY(m_main->isVisible());
        QCOMPARE(texts(), before);
        QVERIFY(!m_navigator->hasEnded());
        QCOMPARE(m_ended->count(), 0);
    }

private:
    std::unique_ptr<ScreenNavigator> m_navigator;
    std::unique_ptr<QSignalSpy> m_ended;
    MainScreen *m_main = nullptr;
};

} // namespace velmora::testing
