// SPDX-License-Identifier: GPL-3.0-or-later
// The History, Transcript, Export and Import panes in the real window: in
// the side list in that order, each control named for screen readers, and
// the window's commands showing their pane and opening its dialog.
#include "datahome.h"
#include "plannerfixtures.h"
#include "planner/panes.h"
#include "planner/plannerdocument.h"
#include "planner/plannerwindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>

using namespace velmora;
using namespace velmora::testing;

class TestFilePanes : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        removeDataFile();
        // Every test starts from one stored term, which commandsOpenTheirPane then checks is
        // unchanged.
        QVERIFY(storeFigures(typedFigures({{1, QStringLiteral("4"), QStringLiteral("3")}})));
    }

    void inTheSideList()
    {
        PlannerDocument document(dataFile());
        QVERIFY(document.open());
        PlannerWindow window(&document);
        addPanes(window);
        const QStringList mine = {QStringLiteral("history"), QStringLiteral("transcript"), QStringLiteral("export"),
                                  QStringLiteral("import")};
        // mid() takes the last four ids, so panes listed before them do not matter, but these four
        // must close the list in this order.
        QCOMPARE(window.paneIds().mid(window.paneIds().size() - 4), mine);
        for (const QString &id : mine) {
            QWidget *pane = window.pane(id);
            QVERIFY(pane);
            // Every control a user reaches has a name a screen reader says.
            const QList<QWidget *> controls = pane->findChildren<QWidget *>();
            for (QWidget *control : controls) {
                // Skipped are widgets that take no focus, widgets disabled within the pane, the
                // viewports of scroll areas and scroll bars. The loop requires a name only of what
                // a user can tab to.
                if (control->focusPolicy() == Qt::NoFocus || !control->isEnabledTo(pane)
                    || control->parentWidget()->inherits("QAbstractScrollArea")
                    || control->inherits("QScrollBar"))
                    continue;
                // The failure text names the pane id and the class and object name of the unnamed
                // control.
                QVERIFY2(!control->accessibleName().isEmpty(),
                         qPrintable(id + QStringLiteral(": ") + control->metaObject()->className() +
                                    QLatin1Char(' ') + control->objectName()));
            }
        }
    }

    // The command shows its pane and opens the pane's dialog (cancelled
    // here): nothing is written.
    void commandsOpenTheirPane_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("dialogTitle");
        QTest::newRow("transcript") << "transcript" << "Save Transcript";
        QTest::newRow("export") << "export" << "Export Figures";
        QTest::newRow("import") << "import" << "Import Figures";
    }

    void commandsOpenTheirPane()
    {
        QFETCH(QString, command);
        QFETCH(QString, dialogTitle);
        PlannerDocument document(dataFile());
        QVERIFY(document.open());
        PlannerWindow window(&document);
        addPanes(window);
        // Starting on History makes showing the command's own pane a visible change.
        window.showPane(QStringLiteral("history"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QString seen;
        QString paneWhenAsked;
        QTimer closer;
        // The dialog runs its modal loop inside trigger(). The timer fires every 50 ms within that
        // loop and rejects the dialog; without it, trigger() would not return.
        closer.setInterval(50);
        connect(&closer, &QTimer::timeout, this, [&] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                seen = dialog->windowTitle();
                // Recording the current pane while the dialog is up proves the pane was shown
                // before the dialog opened.
                paneWhenAsked = window.currentPane();
                dialog->reject();
            }
        });
        closer.start();
        window.action(command)->trigger();
        // The timer is stopped as soon as trigger() returns, so no later dialog is rejected.
        closer.stop();
        QCOMPARE(seen, dialogTitle);
        QCOMPARE(paneWhenAsked, command);
        QCOMPARE(window.currentPane(), command);
        // Cancelling the dialog must leave the stored figures exactly as init wrote them.
        QCOMPARE(fileFigures(), typedFigures({{1, QStringLiteral("4"), QStringLiteral("3")}}));
    }
};

int main(int argc, char *argv[])
{
    return runWithPrivateDataHome<TestFilePanes, QApplication>(argc, argv);
}

#include "tst_filepanes.moc"
