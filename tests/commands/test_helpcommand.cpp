// "Search Help for..." on the main screen: the members it sets, the help
// finder it opens beside the main screen, and what the user is told when the
// help cannot be shown.

#include "commands/commondialog.h"
#include "commands/helpbook.h"
#include "commands/helpfinder.h"
#include "guifixture.h"
#include "mainscreenfixture.h"

#include <QDir>
#include <QFile>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>

using namespace velmora;
using namespace velmora::testing;

namespace {

// Collects every top-level HelpFinderWindow, so tests can prove there is exactly one finder, or
// none.
QList<HelpFinderWindow *> finderWindows()
{
    QList<HelpFinderWindow *> finders;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *finder = qobject_cast<HelpFinderWindow *>(w))
            finders << finder;
    }
    return finders;
}

QStringList tabTitles(const QTabWidget *tabs)
{
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i)
        titles << tabs->tabText(i);
    return titles;
}

// The pages that a search for `words` finds, once it has finished.
QStringList searchPages(QHelpSearchEngine *search, const QString &words)
{
    // The spy is attached before search() so that a finish signalled during the call is still
    // counted. Otherwise the function waits up to a second and returns an empty list on timeout,
    // which lets a QTRY caller simply try again.
    QSignalSpy finished(search, &QHelpSearchEngine::searchingFinished);
    search->search(words);
    if (finished.isEmpty() && !finished.wait(1000))
        return {};
    QStringList pages;
    // Only the file names of the result URLs are kept, so they compare directly with page names
    // such as "figures.html".
    for (const QHelpSearchResult &result : search->searchResults(0, search->searchResultCount()))
        pages << result.url().fileName();
    return pages;
}

QString pageText(const HelpFinderWindow *finder)
{
    return finder->findChild<QTextBrowser *>(QStringLiteral("helpPage"))->toPlainText();
}

} // namespace

class HelpCommandTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<MessageWatcher> m_messages;

private slots:
    // A fresh watcher for each test means seen() holds only the messages raised during that test.
    void init() { m_messages = std::make_unique<MessageWatcher>(); }
    void cleanup()
    {
        // Deleting the singleton finder lets each test start without one; later tests check that
        // instance() is null when no finder was opened.
        delete HelpFinderWindow::instance();
        m_messages.reset();
    }

    void searchHelpSetsTheMembersAndOpensTheFinder();
    void choosingItTwiceBringsUpTheSameFinder();
    void closingTheFinderLeavesTheProgramRunning();
    void theFinderOutlivesTheMainScreen();
    void theFinderGoesWhenTheProgramEnds();
    void contentsListEveryTopic();
    void indexLeadsToTheTopicOfAWord();
    void searchFindsThePagesHoldingAWord_data();
    void searchFindsThePagesHoldingAWord();
    void showHelpWithOtherFilesOrCommands_data();
    void showHelpWithOtherFilesOrCommands();
    void aMissingOrBrokenBookIsReported_data();
    void aMissingOrBrokenBookIsReported();
    void theBookIsFoundBesideTheProgramFirst_data();
    void theBookIsFoundBesideTheProgramFirst();
    void theBuiltProgramFindsItsBook();
};

void HelpCommandTest::searchHelpSetsTheMembersAndOpensTheFinder()
{
    MainScreenFixture screen;
    // Other values are set first, so the test shows that the menu entry itself sets WINDOWS.HLP
    // and command 11.
    screen.dialog().HelpFile = QStringLiteral("OTHER.HLP");
    screen.dialog().HelpCommand = 3;
    // A box text is changed before the snapshot, so verifyMainScreenAsItWas checks that this text
    // survives the command.
    screen.setText("Text23", QStringLiteral("3.5"));
    const BoxTexts before = screen.texts();

    screen.trigger("mnusearch");

    QCOMPARE(screen.dialog().HelpFile, QStringLiteral("WINDOWS.HLP"));
    QCOMPARE(screen.dialog().HelpCommand, qint16(11));
    HelpFinderWindow *finder = HelpFinderWindow::instance();
    QVERIFY(finder);
    QVERIFY(finder->isVisible());
    QVERIFY(finder->isWindow());
    QCOMPARE(finder->windowTitle(), QStringLiteral("Help Topics: Velmora Help"));
    QCOMPARE(tabTitles(finder->tabs()),
             (QStringList{QStringLiteral("Contents"), QStringLiteral("Index"), QStringLiteral("Search")}));
    QCOMPARE(finder->currentPage().fileName(), QStringLiteral("index.html"));
    QVERIFY(pageText(finder).contains(QStringLiteral("Velmora keeps track of your grade point average")));
    QVERIFY(m_messages->seen().isEmpty());
    screen.verifyMainScreenAsItWas(before);
}

void HelpCommandTest::choosingItTwiceBringsUpTheSameFinder()
{
    MainScreenFixture screen;
    screen.trigger("mnusearch");
    HelpFinderWindow *first = HelpFinderWindow::instance();
    QVERIFY(first);
    const QString collection = first->helpEngine()->collectionFile();
    const QStringList books = first->helpEngine()->registeredDocumentations();

    // The command is reset to 0 so the second choice has to set 11 again for the checks below to
    // pass.
    screen.dialog().HelpCommand = 0;
    screen.trigger("mnusearch");

    QCOMPARE(screen.dialog().HelpFile, QStringLiteral("WINDOWS.HLP"));
    QCOMPARE(screen.dialog().HelpCommand, qint16(11));
    QCOMPARE(HelpFinderWindow::instance(), first);
    QCOMPARE(finderWindows(), QList<HelpFinderWindow *>{first});
    QVERIFY(first->isVisible());
    // The same collection file and the same registered books show that the second choice reuses
    // the open finder's help engine.
    QCOMPARE(first->helpEngine()->collectionFile(), collection);
    QCOMPARE(first->helpEngine()->registeredDocumentations(), books);
    QVERIFY(m_messages->seen().isEmpty());
}

void HelpCommandTest::closingTheFinderLeavesTheProgramRunning()
{
    MainScreenFixture screen;
    const BoxTexts before = screen.texts();
    screen.trigger("mnusearch");
    HelpFinderWindow *finder = HelpFinderWindow::instance();
    QVERIFY(finder);

    QVERIFY(finder->close());
    // Pending deferred deletions are flushed before the raw finder pointer is used again, so the
    // checks below show that closing only hides the finder.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QVERIFY(!finder->isVisible());
    screen.verifyMainScreenAsItWas(before);

    // Chosen again, the same finder comes back.
    screen.trigger("mnusearch");
    QCOMPARE(HelpFinderWindow::instance(), finder);
    QVERIFY(finder->isVisible());
}

void HelpCommandTest::theFinderOutlivesTheMainScreen()
{
    // Going to another screen unloads the main screen, not the finder.
    MainScreenFixture screen;
    screen.trigger("mnusearch");
    // A QPointer turns null if the finder is deleted, which is what QVERIFY(finder) detects later
    // on.
    QPointer<HelpFinderWindow> finder = HelpFinderWindow::instance();
    QVERIFY(finder);

    // Choosing the grade-scale entry leaves only the Scale screen loaded in the navigator.
    screen.trigger("mnugenscale");

    QCOMPARE(screen.navigator().loadedScreens(), QList<ScreenId>{ScreenId::Scale});
    QVERIFY(finder);
    QVERIFY(finder->isVisible());
}

void HelpCommandTest::theFinderGoesWhenTheProgramEnds()
{
    MainScreenFixture screen;
    screen.trigger("mnusearch");
    QPointer<HelpFinderWindow> finder = HelpFinderWindow::instance();
    QVERIFY(finder);

    // The quit call is queued before exec() starts, so the event loop runs once and then returns.
    // The finder must be gone by then.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();

    QVERIFY(!finder);
    QVERIFY(!HelpFinderWindow::instance());
}

void HelpCommandTest::contentsListEveryTopic()
{
    MainScreenFixture screen;
    screen.trigger("mnusearch");
    QHelpContentModel *contents = HelpFinderWindow::instance()->helpEngine()->contentModel();

    // The contents model fills in the background, so the test waits until the single book entry is
    // there.
    QTRY_COMPARE(contents->rowCount(), 1);
    const QModelIndex book = contents->index(0, 0);
    QCOMPARE(book.data().toString(), QStringLiteral("Velmora Help"));
    QStringList topics;
    for (int row = 0; row < contents->rowCount(book); ++row)
        topics << contents->index(row, 0, book).data().toString();
    QCOMPARE(topics, (QStringList{QStringLiteral("The main screen"), QStringLiteral("The term screens"),
                                  QStringLiteral("How the G.P.A is worked out"), QStringLiteral("The grade scale"),
                                  QStringLiteral("Where your figures are kept"),
                                  QStringLiteral("Printing the main screen"),
                                  QStringLiteral("The About and Quit screens"),
                                  QStringLiteral("What the messages mean")}));

    // One click on a topic shows its page.
    auto *view = HelpFinderWindow::instance()->findChild<QHelpContentWidget *>(QStringLiteral("helpContents"));
    // Row 3 is "The grade scale" in the list checked above.
    const QModelIndex scale = contents->index(3, 0, book);
    // The click is made only once the view has laid out the row, because an empty rectangle would
    // put the click in the wrong place.
    QTRY_VERIFY(!view->visualRect(scale).isEmpty());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(scale).center());
    QCOMPARE(HelpFinderWindow::instance()->currentPage().fileName(), QStringLiteral("gradescale.html"));
    QVERIFY(pageText(HelpFinderWindow::instance()).contains(QStringLiteral("Below 60%")));
}

void HelpCommandTest::indexLeadsToTheTopicOfAWord()
{
    MainScreenFixture screen;
    screen.trigger("mnusearch");
    HelpFinderWindow *finder = HelpFinderWindow::instance();
    // The index also fills in the background; more than 20 entries means it is loaded enough for
    // the filter to find the word.
    QTRY_VERIFY(finder->helpEngine()->indexModel()->rowCount() > 20);
    // Tab 1 is the Index tab, as the tab titles checked in the first test show.
    finder->tabs()->setCurrentIndex(1);
    auto *filter = finder->findChild<QLineEdit *>(QStringLiteral("helpIndexFilter"));
    QVERIFY(filter);

    // Typing "counted r" filters the index, and Return opens the topic of the entry it matches.
    QTest::keyClicks(filter, QStringLiteral("counted r"));
    QTest::keyClick(filter, Qt::Key_Return);

    QCOMPARE(finder->currentPage().fileName(), QStringLiteral("calculations.html"));
    QVERIFY(pageText(finder).contains(QStringLiteral("unbroken run of complete rows from the first one")));
}

void HelpCommandTest::searchFindsThePagesHoldingAWord_data()
{
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("page");

    // Each row pairs a word with the page that holds it; the search must list that page.
    QTest::newRow("the data file") << "sqlite" << "figures.html";
    QTest::newRow("counted rows") << "unbroken" << "calculations.html";
    QTest::newRow("a choice of the storing message") << "Discard" << "messages.html";
}

void HelpCommandTest::searchFindsThePagesHoldingAWord()
{
    QFETCH(QString, words);
    QFETCH(QString, page);

    MainScreenFixture screen;
    screen.trigger("mnusearch");
    QHelpSearchEngine *search = HelpFinderWindow::instance()->helpEngine()->searchEngine();
    // The finder has the book indexed in the background as it opens; the
    // signal comes through the event loop, so the spy cannot miss it.
    QSignalSpy indexed(search, &QHelpSearchEngine::indexingFinished);
    // Indexing can take a long time, so the wait allows up to twenty seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!indexed.isEmpty(), 20000);

    QStringList pages;
    // The search is repeated until its results include the expected page, for up to ten seconds
    // after indexing has finished.
    QTRY_VERIFY_WITH_TIMEOUT((pages = searchPages(search, words)).contains(page), 10000);
    // The word must pick out at most eight pages rather than every page; on failure the list of
    // pages found is printed.
    QVERIFY2(pages.size() < 9, qPrintable(pages.join(u' ')));
}

void HelpCommandTest::showHelpWithOtherFilesOrCommands_data()
{
    QTest::addColumn<QString>("helpFile");
    QTest::addColumn<int>("helpCommand");
    QTest::addColumn<bool>("opensFinder");
    QTest::addColumn<QString>("messageHas");

    // Only WINDOWS.HLP, in any letter case, with command 11 opens the finder; any other file or
    // command gives one message titled "Velmora Help" and no finder.
    QTest::newRow("WINDOWS.HLP finder opens Velmora help") << "WINDOWS.HLP" << 11 << true << QString();
    QTest::newRow("help file names ignore letter case") << "windows.hlp" << 11 << true << QString();
    QTest::newRow("another help file is reported") << "NOTEPAD.HLP" << 11 << false
                                                   << "The help file \"NOTEPAD.HLP\" is not available.";
    QTest::newRow("another help command is reported") << "WINDOWS.HLP" << 3 << false
                                                       << "The help viewer has no command 3.";
}

void HelpCommandTest::showHelpWithOtherFilesOrCommands()
{
    QFETCH(QString, helpFile);
    QFETCH(int, helpCommand);
    QFETCH(bool, opensFinder);
    QFETCH(QString, messageHas);

    MainScreenFixture screen;
    const BoxTexts before = screen.texts();
    screen.dialog().HelpFile = helpFile;
    screen.dialog().HelpCommand = qint16(helpCommand);

    // ShowHelp is called directly instead of through the menu, so the file and command set just
    // above are the ones it acts on.
    screen.dialog().ShowHelp();

    QCOMPARE(HelpFinderWindow::instance() != nullptr, opensFinder);
    if (messageHas.isEmpty()) {
        QVERIFY(m_messages->seen().isEmpty());
    } else {
        QCOMPARE(m_messages->seen().size(), 1);
        QCOMPARE(m_messages->seen().first().title, QStringLiteral("Velmora Help"));
        QVERIFY2(m_messages->seen().first().text.contains(messageHas), qPrintable(m_messages->seen().first().text));
    }
    screen.verifyMainScreenAsItWas(before);
}

void HelpCommandTest::aMissingOrBrokenBookIsReported_data()
{
    // An empty value means no file is written, so the folder holds no book at all.
    QTest::addColumn<QByteArray>("bookContents");  // empty: no book at all
    QTest::addColumn<QString>("messageHas");

    QTest::newRow("no book in the folders") << QByteArray() << "the help book velmora.qch is not in";
    QTest::newRow("a book that is not a help book") << QByteArray("not a help book") << "cannot be read";
}

void HelpCommandTest::aMissingOrBrokenBookIsReported()
{
    QFETCH(QByteArray, bookContents);
    QFETCH(QString, messageHas);

    QTemporaryDir folder;
    if (!bookContents.isEmpty()) {
        // The bytes are written under the book's own file name, so the file is found but cannot be
        // opened as a help collection.
        QFile book(folder.filePath(HelpBook::fileName()));
        QVERIFY(book.open(QIODevice::WriteOnly));
        book.write(bookContents);
    }
    MainScreenFixture screen;
    // The dialog searches only the temporary folder for the help book.
    screen.dialog().setHelpFolders({folder.path()});
    const BoxTexts before = screen.texts();

    screen.trigger("mnusearch");

    QVERIFY(!HelpFinderWindow::instance());
    QVERIFY(finderWindows().isEmpty());
    QCOMPARE(m_messages->seen().size(), 1);
    QVERIFY2(m_messages->seen().first().text.contains(messageHas), qPrintable(m_messages->seen().first().text));
    screen.verifyMainScreenAsItWas(before);
}

void HelpCommandTest::theBookIsFoundBesideTheProgramFirst_data()
{
    // One flag per folder, in the order the folders are passed to locate: true puts a book file
    // into that folder.
    QTest::addColumn<QList<bool>>("holdsBook");  // per folder, in search order
    QTest::addColumn<int>("found");              // index of the folder, -1 for none

    QTest::newRow("installed folder wins over the build tree") << QList<bool>{true, true} << 0;
    QTest::newRow("build tree when nothing is installed") << QList<bool>{false, true} << 1;
    QTest::newRow("no folder holds the book") << QList<bool>{false, false} << -1;
}

void HelpCommandTest::theBookIsFoundBesideTheProgramFirst()
{
    QFETCH(QList<bool>, holdsBook);
    QFETCH(int, found);

    QTemporaryDir root;
    QStringList folders;
    for (int i = 0; i < holdsBook.size(); ++i) {
        const QString folder = root.filePath(QString::number(i));
        QVERIFY(QDir().mkpath(folder));
        if (holdsBook.at(i)) {
            // Opening for writing creates an empty file, and locate still reports it, so it only
            // needs the file to be present.
            QFile book(QDir(folder).filePath(HelpBook::fileName()));
            QVERIFY(book.open(QIODevice::WriteOnly));
        }
        folders << folder;
    }

    const QString book = HelpBook::locate(folders);

    // The first folder in list order that holds the book wins; when none does, the result is an
    // empty QString.
    QCOMPARE(book, found < 0 ? QString() : QDir(folders.at(found)).filePath(HelpBook::fileName()));
}

void HelpCommandTest::theBuiltProgramFindsItsBook()
{
    const QStringList folders = HelpBook::defaultFolders();
    // The first default folder is share/velmora/help under the parent of the program's own folder.
    QCOMPARE(folders.value(0),
             QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/velmora/help")));
    // Run from the build tree, the book built beside it is found.
    QVERIFY2(!HelpBook::locate(folders).isEmpty(), qPrintable(folders.join(u' ')));
}

VELMORA_GUI_TEST_MAIN(HelpCommandTest)

#include "test_helpcommand.moc"
