// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Shared pieces of the GUI tests: a private data folder for each test
// program, and a watcher that answers modal message boxes so that none can
// block a test, recording what each one said.

#include "datahome.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace velmora::testing {

struct SeenMessage
{
    QString title;
    QString text;
    QMessageBox::Icon icon;
    bool plainText = false;   // every text of the box, the informative one too, shown as plain text
};

// Answers every message box that appears while it lives: with the next
// queued answer, or with the box's escape/OK/first button.
class MessageWatcher : public QObject
{
public:
    MessageWatcher()
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, &MessageWatcher::poll);
        m_timer.start();
    }

    void queueAnswer(QMessageBox::StandardButton answer) { m_answers.append(answer); }
    const QList<SeenMessage> &seen() const { return m_seen; }
    void clear() { m_seen.clear(); m_answers.clear(); }

private:
    void poll()
    {
        const auto widgets = QApplication::topLevelWidgets();
        for (QWidget *w : widgets) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box || !box->isVisible() || m_handled.contains(box))
                continue;
            m_handled.append(box);
            m_seen.append({box->windowTitle(), box->text(), box->icon(), isPlainText(box)});
            QAbstractButton *b = nullptr;
            if (!m_answers.isEmpty())
                b = box->button(m_answers.takeFirst());
            if (!b)
                b = box->escapeButton();
            if (!b)
                b = box->button(QMessageBox::Ok);
            if (!b && !box->buttons().isEmpty())
                b = box->buttons().first();
            QMetaObject::invokeMethod(b, &QAbstractButton::click, Qt::QueuedConnection);
        }
    }

    static bool isPlainText(const QMessageBox *box)
    {
        const auto labels = box->findChildren<QLabel *>();
        for (const QLabel *label : labels) {
            if (!label->text().isEmpty() && label->textFormat() != Qt::PlainText)
                return false;
        }
        return true;
    }

    QTimer m_timer;
    QList<QMessageBox::StandardButton> m_answers;
    QList<SeenMessage> m_seen;
    QList<QPointer<QMessageBox>> m_handled;
};

// A GUI test with its own data folder (datahome.h); the program ends only
// when a test says so, as Velmora's navigator decides.
template <typename Test>
int runGuiTest(int argc, char *argv[])
{
    return runWithPrivateDataHome<Test, QApplication>(
        argc, argv, [] { QApplication::setQuitOnLastWindowClosed(false); });
}

} // namespace velmora::testing

#define VELMORA_GUI_TEST_MAIN(TestClass) \
    int main(int argc, char *argv[]) { return velmora::testing::runGuiTest<TestClass>(argc, argv); }
