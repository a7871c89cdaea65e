// SPDX-License-Identifier: GPL-3.0-or-later
// The planner's real window with every pane, on a data file of its own.
#include "datahome.h"
#include "planner/panes.h"
#include "planner/plannerdocument.h"
#include "planner/plannerwindow.h"
#include "plannerfixtures.h"
#include "recordfile.h"
#include "store/gradestore.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QRegularExpression>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace velmora;
using namespace velmora::testing;

namespace {

// QVERIFY inside a void helper returns only from the helper on failure: the test is marked failed
// but the caller's next lines still run.
void otherProgramStores(const QString &field, const QString &text)
{
    QVERIFY(changeFields({{field, text}}));
}

// Answers the next message box with the button whose text is `button`,
// keeping its text in `seen`.
void answerNextBox(const QString &button, QString *seen)
{
    // A zero-delay timer fires once the event loop turns, which is while the message box's own
    // loop waits for an answer. The values are captured by copy, so `button` and `seen` stay valid
    // after the caller returns; `seen` must still point at live storage then.
    QTimer::singleShot(0, [=] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // No modal box yet: a fresh timer tries again on the next turn, so this is a chain of
        // timers and does not grow the stack.
        if (!box)
            return answerNextBox(button, seen);
        *seen = box->text();
        // Button texts are compared with their ampersands, so the answer must be given as shown,
        // e.g. "Keep &mine".
        for (QAbstractButton *b : box->buttons()) {
            if (b->text() == button)
                b->click();
        }
    });
}

} // namespace

class TestPlannerWindow : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QFile::remove(dataFile());
        // Each test starts from a file whose only stored grade is term 1, class 1 at 4.
        otherProgramStores(QStringLiteral("firstquartergpa1"), QStringLiteral("4"));
    }

    // The document is never opened here: the title, shortcuts and side list come from the window
    // and its panes alone.
    void titleAndShortcuts()
    {
        PlannerDocument document(dataFile());
        PlannerWindow window(&document);
        addPanes(window);
        QCOMPARE(window.windowTitle(), QStringLiteral("Velmora Planner"));
        QCOMPARE(window.action(QStringLiteral("transcript"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
        QCOMPARE(window.action(QStringLiteral("export"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+E")));
        QCOMPARE(window.action(QStringLiteral("undo"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
        // An unknown pane id is refused with false rather than changing the shown pane.
        QVERIFY(!window.showPane(QStringLiteral("no such pane")));
        // The side list's keys are told in its tips.
        auto *list = window.findChild<QListWidget *>(QStringLiteral("paneList"));
        QVERIFY(list);
        // The row is found by the id's index in paneIds(), so this relies on the list's rows being
        // in that order.
        QCOMPARE(list->item(window.paneIds().indexOf(QStringLiteral("history")))->toolTip(), QStringLiteral("Alt+O"));
    }

    // The clash question names the text in words and both answers hold.
    void clashQuestion_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("stored");
        QTest::newRow("keep mine") << "Keep &mine" << "3";
        QTest::newRow("keep the file's") << "Keep the &file's" << "2";
    }

    // The other program stores class 2's grade after open(), so the document has not read it and
    // sees a clash when the same text is typed.
    void clashQuestion()
    {
        QFETCH(QString, answer);
        QFETCH(QString, stored);
        PlannerDocument document(dataFile());
        PlannerWindow window(&document);
        QVERIFY(document.open());
        otherProgramStores(QStringLiteral("firstquartergpa2"), QStringLiteral("2"));
        QString question;
        answerNextBox(answer, &question);
        QVERIFY(document.setClassTexts(1, 2, {QStringLiteral("3"), QStringLiteral("3")}));
        // "showed nothing" is because the field was empty when the document read the file.
        QVERIFY2(question.contains(QStringLiteral("The grade of class 2 of term 1: the planner showed nothing, the "
                                                  "file now holds \u201C2\u201D, you typed \u201C3\u201D.")),
                 qPrintable(question));
        // The file is read directly, past the document: "Keep &mine" leaves the typed 3, the other
        // answer the other program's 2.
        QCOMPARE(RecordFile().field(QStringLiteral("firstquartergpa2")), stored);
    }

    // Size, place and pane come back at the next run.
    void layoutKept()
    {
        // Clearing first means the restore below can only see what this test saved. The settings
        // live in the folder main() points XDG_CONFIG_HOME at.
        QSettings().clear();
        {
            PlannerDocument document(dataFile());
            PlannerWindow window(&document);
            addPanes(window);
            // Choosing the last pane only proves anything when it differs from the first.
            if (window.paneIds().size() < 2)
                QSKIP("fewer than two panes to choose between");
            window.resize(700, 500);
            window.showPane(window.paneIds().last());
            // The layout is saved explicitly before the first window is destroyed at the end of
            // this block.
            window.saveLayout();
        }
        PlannerDocument document(dataFile());
        PlannerWindow window(&document);
        addPanes(window);
        // Panes are added before restoring, as in the first run, so the saved pane's id is among
        // paneIds() again.
        window.restoreLayout();
        QCOMPARE(window.currentPane(), window.paneIds().last());
        QCOMPARE(window.size(), QSize(700, 500));
    }

    // On every pane, each Alt+letter leads to one place: the menus, the side
    // list's panes and the shown pane's labels and buttons never share one.
    void mnemonicsUnique()
    {
        PlannerDocument document(dataFile());
        PlannerWindow window(&document);
        addPanes(window);
        QVERIFY(document.open());
        window.show();
        // The mnemonic is the first "&" not followed by another "&", since "&&" stands for a
        // literal ampersand. "&File" gives 'F'; a text with no mnemonic gives a null QChar.
        const auto letter = [](const QString &text) {
            const qsizetype amp = text.indexOf(QRegularExpression(QStringLiteral("&[^&]")));
            return amp < 0 ? QChar() : text.at(amp + 1).toUpper();
        };
        for (const QString &id : window.paneIds()) {
            QVERIFY(window.showPane(id));
            QMultiHash<QChar, QString> owners;
            // Only the menu bar's top-level menus are checked, since their Alt keys are live
            // whichever pane is shown.
            for (QAction *menu : window.menuBar()->actions())
                owners.insert(letter(menu->text()), QStringLiteral("menu ") + menu->text());
            // Window actions whose only modifier is Alt are the side list's pane keys. Qt key
            // codes for letters equal their upper-case character codes, so Qt::Key_O becomes 'O'.
            for (QAction *go : window.actions()) {
                const QKeySequence keys = go->shortcut();
                if (!keys.isEmpty() && keys[0].keyboardModifiers() == Qt::AltModifier)
                    owners.insert(QChar(keys[0].key()).toUpper(), QStringLiteral("pane ") + keys.toString());
            }
            QWidget *pane = window.pane(id);
            // A label's mnemonic moves focus only when it has a buddy, so labels without one
            // cannot clash. Hidden controls are skipped too.
            for (QLabel *label : pane->findChildren<QLabel *>()) {
                if (label->buddy() && label->isVisibleTo(pane))
                    owners.insert(letter(label->text()), QStringLiteral("label ") + label->text());
            }
            for (QAbstractButton *button : pane->findChildren<QAbstractButton *>()) {
                if (button->isVisibleTo(pane))
                    owners.insert(letter(button->text()), QStringLiteral("button ") + button->text());
            }
            // Texts without a mnemonic all collect under the null QChar; they are dropped so they
            // do not count as a clash.
            owners.remove(QChar());
            for (const QChar key : owners.uniqueKeys()) {
                const QStringList places = owners.values(key);
                // The failure names the pane, the letter and every owner, so one run lists each
                // clash.
                QVERIFY2(places.size() == 1, qPrintable(QStringLiteral("%1: Alt+%2 is %3")
                                                            .arg(id, key, places.join(QStringLiteral(", ")))));
            }
        }
    }

    // Every control a user can reach has a name a screen reader says: its
    // own, or the label that names it.
    void everyControlNamed()
    {
        PlannerDocument document(dataFile());
        PlannerWindow window(&document);
        addPanes(window);
        QVERIFY(document.open());
        window.show();
        QStringList unnamed;
        for (const QString &id : window.paneIds()) {
            QVERIFY(window.showPane(id));
            QWidget *pane = window.pane(id);
            // The pane itself must be named, so a screen reader can announce the pane being
            // entered.
            QVERIFY(!pane->accessibleName().isEmpty());
            QList<QWidget *> buddies;
            // Labels without a buddy add a null pointer, which never equals a real control.
            for (QLabel *label : pane->findChildren<QLabel *>())
                buddies << label->buddy();
            for (QWidget *control : pane->findChildren<QWidget *>()) {
                // Only controls that can take focus and are shown on this pane can be reached by
                // the keyboard.
                if (control->focusPolicy() == Qt::NoFocus || !control->isVisibleTo(pane))
                    continue;
                const auto *button = qobject_cast<QAbstractButton *>(control);
                // A control counts as named by its accessible name, by a label whose buddy it is,
                // or, for a button, by its own text.
                const bool named = !control->accessibleName().isEmpty() || buddies.contains(control)
                    || (button && !button->text().isEmpty());
                if (!named)
                    unnamed << id + QLatin1Char('/') + control->metaObject()->className() + QLatin1Char(' ')
                                   + control->objectName();
            }
        }
        // Every unnamed control on every pane is gathered before failing, as "pane/ClassName
        // objectName".
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    }
};

int main(int argc, char *argv[])
{
    // The window's settings go to a folder of the test's own.
    QTemporaryDir config;
    // On Unix-like systems QSettings takes its user folder from XDG_CONFIG_HOME. It is set before
    // the application is built here, and the folder is removed when main returns.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    return runWithPrivateDataHome<TestPlannerWindow, QApplication>(argc, argv);
}

#include "tst_plannerwindow.moc"
