// SPDX-License-Identifier: GPL-3.0-or-later
// The planner's Help: its page found where it is built and installed,
// holding the planner's words, opened in the browser, and a message in
// plain words when it cannot be.
#include "planner/plannerhelp.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

namespace {

// A folder holding a page by the planner's page name, or a folder by that
// name where the page should be.
enum class Holds { Nothing, Page, FolderByThatName };

void make(const QString &folder, Holds holds)
{
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(PlannerHelp::pageName());
    if (holds == Holds::Page) {
        QFile page(path);
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html><body>Velmora Planner</body></html>");
    } else if (holds == Holds::FolderByThatName) {
        QVERIFY(QDir().mkpath(path));
    }
}

// The message the planner shows over `window`, closed once read.
QString shownProblem(QWidget *window)
{
    QMessageBox *box = nullptr;
    if (!QTest::qWaitFor([&] { return (box = window->findChild<QMessageBox *>(QStringLiteral("plannerHelpProblem"))); }, 2000))
        return {};
    const QString text = box->text();
    box->close();
    return text;
}

} // namespace

class TestPlannerHelp : public QObject
{
    Q_OBJECT

private slots:
    // Run from the build tree, the planner finds the page built in help/,
    // and it is the page about the planner: its panes, names, letters,
    // what-if, undoing Clear All and the two windows, with the style sheet
    // it links beside it.
    void theBuiltPageIsFoundAndIsAboutThePlanner()
    {
        const QString path = PlannerHelp::locate(PlannerHelp::defaultFolders());
        QVERIFY2(!path.isEmpty(), qPrintable(PlannerHelp::defaultFolders().join(u' ')));
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("planner.html"));

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString page = QString::fromUtf8(file.readAll());
        QVERIFY(page.contains(QLatin1String("<title>Velmora Planner</title>")));
        for (const char *words : {"Terms and classes", "Term points", "Term GPA", "Cumulative GPA", "Chart",
                                  "What-if", "Keep as next term", "History", "Put back", "Transcript", "Export",
                                  "Import", "Names", "A-", "3.67", "Undoing Clear All", "Ctrl+Z",
                                  "open on the same file at the same time", "Undo Clear All"}) {
            QVERIFY2(page.contains(QLatin1String(words)), words);
        }
        // Every page and style sheet it links is built beside it.
        static const QRegularExpression link(QStringLiteral("href=\"([^\"#]+)"));
        int links = 0;
        for (auto it = link.globalMatch(page); it.hasNext(); ++links) {
            const QString target = it.next().captured(1);
            QVERIFY2(QFileInfo(QFileInfo(path).dir().filePath(target)).isFile(), qPrintable(target));
        }
        QVERIFY(links >= 3);
    }

    // The first folder that holds the page as a readable file wins; a
    // missing folder, or a folder named like the page, is passed over.
    void theFirstFolderHoldingThePageWins_data()
    {
        QTest::addColumn<QList<int>>("folders");  // Holds, folder by folder
        QTest::addColumn<int>("found");  // -1: none

        QTest::newRow("installed first") << QList<int>{int(Holds::Page), int(Holds::Page)} << 0;
        QTest::newRow("the build tree when nothing is installed") << QList<int>{int(Holds::Nothing), int(Holds::Page)} << 1;
        QTest::newRow("a folder by the page's name") << QList<int>{int(Holds::FolderByThatName), int(Holds::Page)} << 1;
        QTest::newRow("nowhere") << QList<int>{int(Holds::Nothing), int(Holds::FolderByThatName)} << -1;
        QTest::newRow("no folders") << QList<int>{} << -1;
    }

    void theFirstFolderHoldingThePageWins()
    {
        QFETCH(QList<int>, folders);
        QFETCH(int, found);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QStringList paths;
        for (qsizetype i = 0; i < folders.size(); ++i) {
            paths << root.filePath(QStringLiteral("folder%1").arg(i));
            if (Holds(folders.at(i)) != Holds::Nothing)
                make(paths.last(), Holds(folders.at(i)));
        }
        QCOMPARE(PlannerHelp::locate(paths),
                 found < 0 ? QString() : QDir(paths.at(found)).filePath(PlannerHelp::pageName()));
    }

    // Help opens the page found as a file address, and nothing is said.
    void helpOpensTheFoundPage()
    {
        QTemporaryDir root;
        make(root.filePath(QStringLiteral("pages")), Holds::Page);
        QWidget window;
        QList<QUrl> opened;
        const bool shown = PlannerHelp::show(&window, {root.filePath(QStringLiteral("missing")),
                                                       root.filePath(QStringLiteral("pages"))},
                                             [&](const QUrl &url) { opened << url; return true; });
        QVERIFY(shown);
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(root.filePath(QStringLiteral("pages/planner.html")))});
        QVERIFY(!window.findChild<QMessageBox *>(QStringLiteral("plannerHelpProblem")));
    }

    // A page that is nowhere is said in a message naming the page and the
    // folders looked in; nothing is opened, and the window stays usable.
    void aMissingPageIsSaidInPlainWords()
    {
        QTemporaryDir root;
        const QStringList folders{root.filePath(QStringLiteral("installed")), root.filePath(QStringLiteral("built"))};
        QWidget window;
        window.show();
        bool opened = false;
        QVERIFY(!PlannerHelp::show(&window, folders, [&](const QUrl &) { return opened = true; }));
        QVERIFY(!opened);
        const QString text = shownProblem(&window);
        QCOMPARE(text, PlannerHelp::notFoundMessage(folders));
        QVERIFY(text.contains(QLatin1String("planner.html")));
        for (const QString &folder : folders)
            QVERIFY2(text.contains(QDir::toNativeSeparators(folder)), qPrintable(folder));
    }

    // A page found that the desktop cannot open is said too, with its path
    // to open by hand.
    void aPageTheDesktopCannotOpenIsSaid()
    {
        QTemporaryDir root;
        make(root.path(), Holds::Page);
        QWidget window;
        window.show();
        QVERIFY(!PlannerHelp::show(&window, {root.path()}, [](const QUrl &) { return false; }));
        const QString text = shownProblem(&window);
        QVERIFY(text.contains(QDir::toNativeSeparators(root.filePath(QStringLiteral("planner.html")))));
        QVERIFY(text.contains(QLatin1String("web browser")));
    }
};

QTEST_MAIN(TestPlannerHelp)
#include "tst_plannerhelp.moc"
