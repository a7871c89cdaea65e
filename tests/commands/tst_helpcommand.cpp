// SPDX-License-Identifier: GPL-3.0-or-later
// "Search Help for..." on the main screen: the members it sets, the help
// finder it opens beside the main screen, how a student finds a topic in it,
// and what the user is told when the help cannot be shown.

#include "commands/commondialog.h"
#include "commands/helpbook.h"
#include "commands/helpfinder.h"
#include "commands/helpwords.h"
#include "guifixture.h"
#include "mainscreenfixture.h"

#include <QAccessible>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QTextBlock>
#include <QTextLayout>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextCursor>

using namespace velmora;
using namespace velmora::testing;

namespace {

// Every top-level HelpFinderWindow, used to show that at most one finder exists.
QList<HelpFinderWindow *> finderWindows()
{
    QList<HelpFinderWindow *> finders;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *finder = qobject_cast<HelpFinderWindow *>(w))
            finders << finder;
    }
    return finders;
}

// Tab texts in tab order.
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
    // The spy is connected before search(), so a search that ends at once is still recorded; the
    // wait runs only if nothing was recorded yet, and a timeout gives an empty list that a QTRY
    // caller retries.
    QSignalSpy finished(search, &QHelpSearchEngine::searchingFinished);
    search->search(words);
    if (finished.isEmpty() && !finished.wait(1000))
        return {};
    QStringList pages;
    // All results from 0 to the count, reduced to file names; one page may appear more than once.
    for (const QHelpSearchResult &result : search->searchResults(0, search->searchResultCount()))
        pages << result.url().fileName();
    return pages;
}

QString pageText(const HelpFinderWindow *finder)
{
    // Plain text of the browser named "helpPage", the page on view.
    return finder->findChild<QTextBrowser *>(QStringLiteral("helpPage"))->toPlainText();
}

// Looks a part up by object name; a missing part logs its name and returns null, so the caller's
// next check or use shows which part it was.
template <typename T>
T *part(const HelpFinderWindow *finder, const char *name)
{
    T *found = finder->findChild<T *>(QLatin1String(name));
    if (!found)
        qWarning("the finder has no %s", name);
    return found;
}

// Duplicates are dropped and the names sorted, so comparisons with sorted expected lists ignore
// order and repeats from several entries leading to one page.
QStringList fileNames(const QList<QUrl> &pages)
{
    QStringList names;
    for (const QUrl &page : pages) {
        if (!names.contains(page.fileName()))
            names << page.fileName();
    }
    names.sort();
    return names;
}

// The finder opened from the main screen, with its index read.
HelpFinderWindow *openFinder(MainScreenFixture &screen)
{
    // Waits, with qWaitFor's default timeout, until the index model has more than 20 rows; on
    // timeout it only warns, and a finder that never opened comes back as null.
    screen.trigger("mnusearch");
    HelpFinderWindow *finder = HelpFinderWindow::instance();
    if (finder && !QTest::qWaitFor([finder] { return part<QListView>(finder, "helpIndex")->model()->rowCount() > 20; }))
        qWarning("the index was not read");
    return finder;
}

// What the Index lists for a typed word: its entries, and the topics they
// lead to.
QStringList indexEntries(HelpFinderWindow *finder, const QString &typed)
{
    // Index is tab 1, after Contents and before Search.
    finder->tabs()->setCurrentIndex(1);
    auto *filter = part<QLineEdit>(finder, "helpIndexFilter");
    // Cleared and then typed key by key, so the filter reacts to the word as it does to a user's
    // typing.
    filter->clear();
    QTest::keyClicks(filter, typed);
    // Read after typing: the rows left are those the filter kept.
    const QAbstractItemModel *entries = part<QListView>(finder, "helpIndex")->model();
    QStringList listed;
    for (int row = 0; row < entries->rowCount(); ++row)
        listed << entries->index(row, 0).data().toString();
    return listed;
}

// What the Search tab shows for typed words once it has searched: the pages
// and the text of each result.
struct Found
{
    // Topic URLs, taken from each result item's Qt::UserRole data.
    QList<QUrl> pages;
    // Displayed text of each result, in the same order as pages.
    QStringList texts;
};

Found searchTab(HelpFinderWindow *finder, const QString &typed)
{
    // Search is tab 2.
    finder->tabs()->setCurrentIndex(2);
    auto *words = part<QLineEdit>(finder, "helpSearchWords");
    auto *status = part<QLabel>(finder, "helpSearchStatus");
    words->setText(typed);
    // The status is cleared first so that a "found" left from an earlier search cannot end the
    // wait early.
    status->clear();
    QTest::keyClick(words, Qt::Key_Return);
    // The first search waits for the book to be indexed.
    if (!QTest::qWaitFor([status] { return status->text().contains(QLatin1String("found"))
                                           || status->text().startsWith(QLatin1String("No topic")); },
                         20000))
        qWarning("no search result for %s", qPrintable(typed));
    Found found;
    const auto *results = part<QListWidget>(finder, "helpSearchResults");
    // Rows are read from the result list the user sees, not from the search engine.
    for (int row = 0; row < results->count(); ++row) {
        found.pages << results->item(row)->data(Qt::UserRole).toUrl();
        found.texts << results->item(row)->text();
    }
    return found;
}

QSplitter *splitter(const HelpFinderWindow *finder)
{
    return part<QSplitter>(finder, "helpSplitter");
}

// The share of the finder's width that Contents, Index and Search take.
qreal topicsShare(const HelpFinderWindow *finder)
{
    // Returns -1 unless the splitter has exactly two panes; sizes of 300 and 600 give 0.333.
    const QList<int> sizes = splitter(finder)->sizes();
    return sizes.size() == 2 ? qreal(sizes[0]) / (sizes[0] + sizes[1]) : -1;
}

// Drags the split between topics and page by `by` pixels, as the user does
// with the mouse.
void dragSplit(HelpFinderWindow *finder, int by)
{
    // Handle 1 sits between pane 0 and pane 1; a QSplitter never shows handle 0.
    QSplitterHandle *handle = splitter(finder)->handle(1);
    const QPoint from = handle->rect().center();
    const QPoint to = from + QPoint(by, 0);
    // Press, move and release are sent synchronously to the handle, in handle coordinates; the
    // move carries LeftButton as a held button so the splitter treats it as a drag.
    QMouseEvent press(QEvent::MouseButtonPress, from, handle->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &press);
    QMouseEvent move(QEvent::MouseMove, to, handle->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, handle->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &release);
}

// The words of the page on view that its lines break inside of: a line
// that starts right after a letter or digit.
QStringList wordsBrokenOnPage(const HelpFinderWindow *finder)
{
    const auto *browser = part<QTextBrowser>(finder, "helpPage");
    QStringList broken;
    // Each line after the first of each block is checked; a block's text is added once for every
    // line that breaks inside a word.
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        const QString text = block.text();
        // The layout check skips blocks that have no layout.
        for (int i = 1; layout && i < layout->lineCount(); ++i) {
            const int at = layout->lineAt(i).textStart();
            // A break counts only when the characters on both sides of the line start are letters
            // or digits; "at < text.size()" keeps the index inside the text.
            if (at > 0 && at < text.size() && text.at(at - 1).isLetterOrNumber() && text.at(at).isLetterOrNumber())
                broken << text;
        }
    }
    return broken;
}

} // namespace

// Each test starts and ends with no finder: cleanup deletes any instance before the message
// watcher is reset.
class tst_HelpCommand : public QObject
{
    Q_OBJECT

    std::unique_ptr<MessageWatcher> m_messages;

private slots:
    void init() { m_messages = std::make_unique<MessageWatcher>(); }
    void cleanup()
    {
        delete HelpFinderWindow::instance();
        m_messages.reset();
    }

    void searchHelpSetsTheMembersAndOpensTheFinder();
    void choosingItTwiceBringsUpTheSameFinder();
    void closingTheFinderLeavesTheProgramRunning();
    void theFinderOutlivesTheMainScreen();
    void theFinderGoesWhenTheProgramEnds();
    void contentsListEveryTopic();
    void theStartPageListsEveryTopic();
    void clearAllLeadsStraightToTheWayBack_data();
    void clearAllLeadsStraightToTheWayBack();
    void indexLeadsToTheTopicOfAWord();
    void searchFindsThePagesHoldingAWord_data();
    void searchFindsThePagesHoldingAWord();
    void aWordFindsEveryTopicAboutIt_data();
    void aWordFindsEveryTopicAboutIt();
    void everyKeywordLeadsToATopicOfTheBook();
    void aKeywordWithSeveralTopicsLetsTheUserChoose_data();
    void aKeywordWithSeveralTopicsLetsTheUserChoose();
    void backAndForwardGoThroughThePagesSeen();
    void contentsMarkThePageOnView();
    void choosingATabPutsTheCursorInIt_data();
    void choosingATabPutsTheCursorInIt();
    void theFinderOpensBesideTheMainScreen();
    void theFinderFitsTheScreenItOpensOn();
    void theSplitDraggedToIsKept();
    void aSearchPastItsBoundIsRefused();
    void aSearchUnderWayEndsWithTheProgram();
    void everyPartOfTheFinderHasAName();
    void showHelpWithOtherFilesOrCommands_data();
    void showHelpWithOtherFilesOrCommands();
    void aMissingOrBrokenBookIsReported_data();
    void aMissingOrBrokenBookIsReported();
    void theBookIsFoundBesideTheProgramFirst_data();
    void theBookIsFoundBesideTheProgramFirst();
    void theBuiltProgramFindsItsBook();
};

// HelpFile and HelpCommand are set to other values first, so the checks show that the menu command
// overwrites them with "WINDOWS.HLP" and 11.
void tst_HelpCommand::searchHelpSetsTheMembersAndOpensTheFinder()
{
    MainScreenFixture screen;
    screen.dialog().HelpFile = QStringLiteral("OTHER.HLP");
    screen.dialog().HelpCommand = 3;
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
    // Opening help changes nothing in the main screen's boxes.
    screen.verifyMainScreenAsItWas(before);
}

void tst_HelpCommand::choosingItTwiceBringsUpTheSameFinder()
{
    MainScreenFixture screen;
    screen.trigger("mnusearch");
    HelpFinderWindow *first = HelpFinderWindow::instance();
    QVERIFY(first);
    // The collection file and registered books are kept so the second choice can be shown to reuse
    // the same engine setup.
    const QString collection = first->helpEngine()->collectionFile();
    const QStringList books = first->helpEngine()->registeredDocumentations();

    // Reset so the check afterwards shows the command sets HelpCommand to 11 again.
    screen.dialog().HelpCommand = 0;
    screen.trigger("mnusearch");

    QCOMPARE(screen.dialog().HelpFile, QStringLiteral("WINDOWS.HLP"));
    QCOMPARE(screen.dialog().HelpCommand, qint16(11));
    QCOMPARE(HelpFinderWindow::instance(), first);
    QCOMPARE(finderWindows(), QList<HelpFinderWindow *>{first});
    QVERIFY(first->isVisible());
    QCOMPARE(first->helpEngine()->collectionFile(), collection);
    QCOMPARE(first->helpEngine()->registeredDocumentations(), books);
    QVERIFY(m_messages->seen().isEmpty());
}

void tst_HelpCommand::closingTheFinderLeavesTheProgramRunning()
{
    MainScreenFixture screen;
    const BoxTexts before = screen.texts();
    screen.trigger("mnusearch");
    HelpFinderWindow *finder = HelpFinderWindow::instance();
    QVERIFY(finder);

    // close() returns true when the close was accepted; flushing deferred deletes means a finder
    // queued for deletion on close would be gone before the checks below.
    QVERIFY(finder->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QVERIFY(!finder->isVisible());
    screen.verifyMainScreenAsItWas(before);

    // Chosen again, the same finder comes back.
    screen.trigger("mnusearch");
    QCOMPARE(HelpFinderWindow::instance(), finder);
    QVERIFY(finder->isVisible());
}

void tst_HelpCommand::theFinderOutlivesTheMainScreen()
{
    // Going to another screen unloads the main screen, not the finder.
    MainScreenFixture screen;
    screen.trigger("mnusearch");
    // A QPointer becomes null if the finder is deleted, which is how the checks after the screen
    // change see whether it survived.
    QPointer<HelpFinderWindow> finder = HelpFinderWindow::instance();
    QVERIFY(finder);

    // Going to the scale screen unloads the main screen; the navigator then lists the scale screen
    // alone.
    screen.trigger("mnugenscale");

    QCOMPARE(screen.navigator().loadedScreens(), QList<ScreenId>{ScreenId::Scale});
    QVERIFY(finder);
    QVERIFY(finder->isVisible());
}

void tst_HelpCommand::theFinderGoesWhenTheProgramEnds()
{
    MainScreenFixture screen;
    screen.trigger("mnusearch");
    QPointer<HelpFinderWindow> finder = HelpFinderWindow::instance();
    QVERIFY(finder);

    // Quit is queued with a zero delay, so exec starts, runs the program's end-of-loop handling,
    // and returns at once.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();

    QVERIFY(!finder);
    QVERIFY(!HelpFinderWindow::instance());
}

void tst_HelpCommand::contentsListEveryTopic()
{
    MainScreenFixture screen;
    screen.trigger("mnusearch");
    QHelpContentModel *contents = HelpFinderWindow::instance()->helpEngine()->contentModel();

    // QTRY polls until the content model holds its single book row.
    QTRY_COMPARE(contents->rowCount(), 1);
    const QModelIndex book = contents->index(0, 0);
    QCOMPARE(book.data().toString(), QStringLiteral("Velmora Help"));
    QStringList topics;
    for (int row = 0; row < contents->rowCount(book); ++row)
        topics << contents->index(row, 0, book).data().toString();
    QCOMPARE(topics, (QStringList{QStringLiteral("The main screen"), QStringLiteral("The term screens"),
                                  QStringLiteral("How the GPA is worked out"), QStringLiteral("The grade scale"),
                                  QStringLiteral("Where your figures are kept"),
                                  QStringLiteral("Printing the main screen"),
                                  QStringLiteral("The About and Quit screens"), QStringLiteral("Keys"),
                                  QStringLiteral("Your figures outside the window"),
                                  QStringLiteral("Velmora Planner"), QStringLiteral("What the messages mean")}));

    // One click on a topic shows its page.
    auto *view = HelpFinderWindow::instance()->findChild<QHelpContentWidget *>(QStringLiteral("helpContents"));
    // Row 3 under the book is "The grade scale" in the list checked above.
    const QModelIndex scale = contents->index(3, 0, book);
    // Waits until the item has been laid out, so the click lands on it.
    QTRY_VERIFY(!view->visualRect(scale).isEmpty());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(scale).center());
    QCOMPARE(HelpFinderWindow::instance()->currentPage().fileName(), QStringLiteral("gradescale.html"));
    QVERIFY(pageText(HelpFinderWindow::instance()).contains(QStringLiteral("Below 60%")));
}

// The Topics of the start page: every topic of the contents, in their order.
void tst_HelpCommand::theStartPageListsEveryTopic()
{
    MainScreenFixture screen;
    screen.trigger("mnusearch");
    HelpFinderWindow *finder = HelpFinderWindow::instance();
    QVERIFY(finder);
    QHelpContentModel *contents = finder->helpEngine()->contentModel();
    QTRY_COMPARE(contents->rowCount(), 1);
    const QModelIndex book = contents->index(0, 0);
    QStringList topics;
    // File names of the topics, in contents order.
    for (int row = 0; row < contents->rowCount(book); ++row)
        topics << contents->contentItemAt(contents->index(row, 0, book))->url().fileName();
    QVERIFY(topics.size() >= 10);

    // fileData returns the raw HTML of the start page as stored in the help collection.
    const QString start = QString::fromUtf8(finder->helpEngine()->fileData(finder->currentPage()));
    const qsizetype from = start.indexOf(QLatin1String("<h2>Topics</h2>"));
    QVERIFY(from >= 0);
    // The part from the Topics heading to the next "</ul>": the start page's list of topics.
    const QString list = start.mid(from, start.indexOf(QLatin1String("</ul>"), from) - from);
    QStringList listed;
    // The quote must follow the file name at once, so a link with a fragment such as
    // "outside.html#getting-back" is not counted.
    static const QRegularExpression link(QStringLiteral("<a href=\"([^\"#]+)\""));
    for (auto it = link.globalMatch(list); it.hasNext();)
        listed << it.next().captured(1);
    // Same pages in the same order, and no more or fewer.
    QCOMPARE(listed, topics);
}

void tst_HelpCommand::clearAllLeadsStraightToTheWayBack_data()
{
    QTest::addColumn<QString>("page");
    QTest::newRow("the main screen's Clear All") << "mainscreen.html";
    QTest::newRow("clearing everything") << "figures.html";
}

// Where Clear All is told of, a link leads to the section on getting the
// figures back, which is the first section of its page; following it
// shows that page.
void tst_HelpCommand::clearAllLeadsStraightToTheWayBack()
{
    QFETCH(QString, page);
    MainScreenFixture screen;
    screen.trigger("mnusearch");
    HelpFinderWindow *finder = HelpFinderWindow::instance();
    QVERIFY(finder);
    const QUrl home = finder->currentPage();

    // The page is resolved against the start page's URL so it is looked up in the same help
    // namespace.
    const QString text = QString::fromUtf8(finder->helpEngine()->fileData(home.resolved(QUrl(page))));
    const qsizetype clearAll = text.indexOf(QLatin1String("<b>Clear All</b>"));
    QVERIFY(clearAll >= 0);
    const QString target = QStringLiteral("outside.html#getting-back");
    // Searched from Clear All onwards, so the link found is the first one that follows it.
    const qsizetype link = text.indexOf(QStringLiteral("href=\"%1\"").arg(target), clearAll);
    QVERIFY2(link >= 0, qPrintable(page));
    // In the same paragraph or entry as Clear All.
    QVERIFY(!text.mid(clearAll, link - clearAll).contains(QRegularExpression(QStringLiteral("</p>|</li>"))));

    const QString outside = QString::fromUtf8(finder->helpEngine()->fileData(home.resolved(QUrl(target))));
    // The first h2 of outside.html must be the getting-back section.
    const qsizetype firstSection = outside.indexOf(QLatin1String("<h2"));
    QVERIFY(firstSection >= 0);
    QVERIFY(outside.mid(firstSection).startsWith(QLatin1String("<h2 id=\"getting-back\">")));
    // The section runs to the next h2; with none, the negative length makes mid return the rest of
    // the page.
    const QString section = outside.mid(firstSection, outside.indexOf(QLatin1String("<h2"), firstSection + 1) - firstSection);
    // Each of these words must appear inside that one section.
    for (const char *word : {"Clear All", "snapshot", "velmora-figures restore", "recover", "undo"})
        QVERIFY2(section.contains(QLatin1String(word)), word);

    finder->showPage(home.resolved(QUrl(target)));
    QCOMPARE(finder->currentPage().fileName(), QStringLiteral("outside.html"));
    QVERIFY(pageText(finder).contains(QStringLiteral("Getting your figures back")));
}

void tst_HelpCommand::indexLeadsToTheTopicOfAWord()
{
    MainScreenFixture screen;
    screen.trigger("mnusearch");
    HelpFinderWindow *finder = HelpFinderWindow::instance();
    // The Index is used only once the index model has more than 20 rows.
    QTRY_VERIFY(finder->helpEngine()->indexModel()->rowCount() > 20);
    finder->tabs()->setCurrentIndex(1);
    auto *filter = finder->findChild<QLineEdit *>(QStringLiteral("helpIndexFilter"));
    QVERIFY(filter);

    // "counted r" narrows the Index, and Return opens the topic of the entry it leads to.
    QTest::keyClicks(filter, QStringLiteral("counted r"));
    QTest::keyClick(filter, Qt::Key_Return);

    QCOMPARE(finder->currentPage().fileName(), QStringLiteral("calculations.html"));
    QVERIFY(pageText(finder).contains(QStringLiteral("unbroken run of complete rows from the first one")));
}

void tst_HelpCommand::searchFindsThePagesHoldingAWord_data()
{
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("page");

    // Each row is a word as typed and a page the search must find.
    QTest::newRow("the data file") << "sqlite" << "figures.html";
    QTest::newRow("counted rows") << "unbroken" << "calculations.html";
    QTest::newRow("a choice of the storing message") << "Discard" << "messages.html";
    // Every word a student who lost figures may try finds the way back.
    for (const char *word : {"undo", "restore", "recover", "deleted", "lost", "snapshot", "back up", "Clear All",
                             "backup"})
        QTest::newRow(word) << word << "outside.html";
}

void tst_HelpCommand::searchFindsThePagesHoldingAWord()
{
    QFETCH(QString, words);
    QFETCH(QString, page);

    MainScreenFixture screen;
    screen.trigger("mnusearch");
    QHelpSearchEngine *search = HelpFinderWindow::instance()->helpEngine()->searchEngine();
    // The finder has the book indexed in the background as it opens; the
    // signal comes through the event loop, so the spy cannot miss it.
    QSignalSpy indexed(search, &QHelpSearchEngine::indexingFinished);
    // Waits up to 20 seconds for the first indexing to finish.
    QTRY_VERIFY_WITH_TIMEOUT(!indexed.isEmpty(), 20000);

    QStringList pages;
    // As the Search tab hands them on (HelpWords::searchWords).
    QTRY_VERIFY_WITH_TIMEOUT((pages = searchPages(search, HelpWords::searchWords(words))).contains(page), 10000);
    // Fewer than 9 pages, so the word picks out few pages of the book.
    QVERIFY2(pages.size() < 9, qPrintable(pages.join(u' ')));
}

void tst_HelpCommand::aWordFindsEveryTopicAboutIt_data()
{
    // A word a student types, and the topics about it: the Index leads to
    // these topics and no others, the Search finds each of them.
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("topics");

    // One list shared by the three spellings of GPA, which must all lead to the same six topics.
    const QStringList gpa{"calculations.html", "figures.html", "gradescale.html", "index.html",
                          "mainscreen.html", "termscreens.html"};
    QTest::newRow("GPA") << "GPA" << gpa;
    QTest::newRow("G.P.A") << "G.P.A" << gpa;
    QTest::newRow("gpa") << "gpa" << gpa;
    QTest::newRow("class") << "class" << QStringList{"calculations.html", "termscreens.html"};
    QTest::newRow("credit hours") << "credit hours" << QStringList{"calculations.html", "termscreens.html"};
    QTest::newRow("grade points") << "grade points" << QStringList{"gradescale.html", "termscreens.html"};
    QTest::newRow("term points")
        << "term points" << QStringList{"calculations.html", "mainscreen.html", "termscreens.html"};
    QTest::newRow("term hours")
        << "term hours" << QStringList{"calculations.html", "mainscreen.html", "termscreens.html"};
    QTest::newRow("total") << "total" << QStringList{"calculations.html", "mainscreen.html", "termscreens.html"};
    QTest::newRow("cumulative")
        << "cumulative" << QStringList{"calculations.html", "mainscreen.html", "termscreens.html"};
    QTest::newRow("save") << "save" << QStringList{"figures.html"};
    QTest::newRow("stored") << "stored" << QStringList{"figures.html"};
    QTest::newRow("file")
        << "file" << QStringList{"figures.html", "mainscreen.html", "messages.html", "printing.html"};
    QTest::newRow("back up") << "back up" << QStringList{"figures.html", "outside.html"};
    QTest::newRow("print") << "print" << QStringList{"mainscreen.html", "printing.html"};
    QTest::newRow("copies") << "copies" << QStringList{"printing.html"};
    QTest::newRow("clear")
        << "clear" << QStringList{"figures.html", "mainscreen.html", "outside.html", "planner.html"};
    QTest::newRow("scale") << "scale" << QStringList{"gradescale.html"};
    // The scale's table, and typing a letter into the planner.
    QTest::newRow("letter grade") << "letter grade" << QStringList{"gradescale.html", "planner.html"};
    QTest::newRow("help") << "help" << QStringList{"index.html", "mainscreen.html", "messages.html"};
    QTest::newRow("keyboard") << "keyboard" << QStringList{"keys.html"};
    QTest::newRow("keys") << "keys" << QStringList{"keys.html"};
    QTest::newRow("shortcut") << "shortcut" << QStringList{"keys.html"};
    QTest::newRow("F10") << "F10" << QStringList{"keys.html"};
    QTest::newRow("Tab") << "Tab" << QStringList{"keys.html"};
    QTest::newRow("transcript") << "transcript" << QStringList{"outside.html"};
    QTest::newRow("spreadsheet") << "spreadsheet" << QStringList{"outside.html"};
    // The words of a student who has lost figures lead to the way back.
    QTest::newRow("restore") << "restore" << QStringList{"outside.html"};
    QTest::newRow("undo") << "undo" << QStringList{"outside.html", "planner.html"};
    QTest::newRow("recover") << "recover" << QStringList{"outside.html"};
    QTest::newRow("deleted") << "deleted" << QStringList{"outside.html"};
    QTest::newRow("lost") << "lost" << QStringList{"outside.html"};
    QTest::newRow("snapshot") << "snapshot" << QStringList{"outside.html"};
    QTest::newRow("Clear All")
        << "Clear All" << QStringList{"figures.html", "mainscreen.html", "outside.html", "planner.html"};
    // The planner's words lead to its page.
    for (const char *word : {"Velmora Planner", "school", "next term", "chart", "Put back", "two windows"})
        QTest::newRow(word) << word << QStringList{"planner.html"};
}

void tst_HelpCommand::aWordFindsEveryTopicAboutIt()
{
    QFETCH(QString, word);
    QFETCH(QStringList, topics);

    MainScreenFixture screen;
    HelpFinderWindow *finder = openFinder(screen);
    QVERIFY(finder);

    // The entries the Index lists for the word, then every topic each entry leads to.
    const QStringList entries = indexEntries(finder, word);
    QList<QUrl> reached;
    for (const QString &entry : entries) {
        for (const QHelpLink &topic : finder->topicsOf(entry))
            reached << topic.url;
    }
    // Exact set of topics: the Index may lead to these and to no others.
    QCOMPARE(fileNames(reached), topics);

    const Found found = searchTab(finder, word);
    const QStringList searched = fileNames(found.pages);
    // The search must find each topic but may find more.
    for (const QString &topic : topics)
        QVERIFY2(searched.contains(topic), qPrintable(topic + QStringLiteral(" not in ") + searched.join(u' ')));
    // Each result reads as plain text: its title, then words of its page.
    static const QRegularExpression entity(QStringLiteral("&#?\\w+|<[a-z/]"));
    // The pattern flags entities such as "&amp;" or "&#39;" and the start of tags such as "<b" or
    // "</p".
    for (const QString &text : found.texts)
        QVERIFY2(!text.contains(entity), qPrintable(text));
}

void tst_HelpCommand::everyKeywordLeadsToATopicOfTheBook()
{
    MainScreenFixture screen;
    HelpFinderWindow *finder = openFinder(screen);
    QVERIFY(finder);
    QHelpContentModel *contents = finder->helpEngine()->contentModel();
    QTRY_COMPARE(contents->rowCount(), 1);
    // index.html is the book's own page, not one of the book's child topics, so it is added by
    // hand.
    QStringList pages{QStringLiteral("index.html")};
    for (int row = 0; row < contents->rowCount(contents->index(0, 0)); ++row)
        pages << contents->contentItemAt(contents->index(row, 0, contents->index(0, 0)))->url().fileName();

    // An empty filter leaves every keyword listed; more than 40 are expected.
    const QStringList keywords = indexEntries(finder, QString());
    QVERIFY(keywords.size() > 40);
    for (const QString &keyword : keywords) {
        const QList<QHelpLink> topics = finder->topicsOf(keyword);
        // Every keyword leads to at least one topic, each a page of the book with a title.
        QVERIFY2(!topics.isEmpty(), qPrintable(keyword));
        for (const QHelpLink &topic : topics) {
            QVERIFY2(pages.contains(topic.url.fileName()), qPrintable(keyword));
            QVERIFY2(!topic.title.isEmpty(), qPrintable(keyword));
        }
    }
}

void tst_HelpCommand::aKeywordWithSeveralTopicsLetsTheUserChoose_data()
{
    // Row chosen in the list, or -1 for the Cancel button.
    QTest::addColumn<int>("chosen");  // -1: Cancel
    QTest::addColumn<QString>("page");

    QTest::newRow("the second topic") << 1 << "figures.html";
    QTest::newRow("the first topic") << 0 << "mainscreen.html";
    QTest::newRow("cancelled") << -1 << "index.html";
}

void tst_HelpCommand::aKeywordWithSeveralTopicsLetsTheUserChoose()
{
    QFETCH(int, chosen);
    QFETCH(QString, page);

    MainScreenFixture screen;
    HelpFinderWindow *finder = openFinder(screen);
    QVERIFY(finder);
    // Clear All leads to three topics, so Return opens the chooser instead of a page.
    indexEntries(finder, QStringLiteral("Clear All"));
    QTest::keyClick(part<QLineEdit>(finder, "helpIndexFilter"), Qt::Key_Return);

    auto *chooser = finder->findChild<QDialog *>(QStringLiteral("helpTopicChooser"));
    QVERIFY(chooser);
    // QTRY waits until the chooser is visible.
    QTRY_VERIFY(chooser->isVisible());
    QCOMPARE(chooser->windowTitle(), QStringLiteral("Topics Found: Clear All"));
    auto *list = chooser->findChild<QListWidget *>(QStringLiteral("helpTopicList"));
    QStringList titles;
    for (int row = 0; row < list->count(); ++row)
        titles << list->item(row)->text();
    QCOMPARE(titles, (QStringList{QStringLiteral("The main screen"), QStringLiteral("Where your figures are kept"),
                                  QStringLiteral("Your figures outside the window")}));
    // The page stays unchanged while the chooser is open.
    QCOMPARE(finder->currentPage().fileName(), QStringLiteral("index.html"));

    auto *buttons = chooser->findChild<QDialogButtonBox *>();
    // Cancel leaves the start page on view; otherwise a row is selected and the first button of
    // the box is clicked as the accepting one.
    if (chosen < 0) {
        QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    } else {
        list->setCurrentRow(chosen);
        QTest::mouseClick(buttons->buttons().constFirst(), Qt::LeftButton);
    }

    QTRY_VERIFY(!chooser->isVisible());
    QCOMPARE(finder->currentPage().fileName(), page);
}

void tst_HelpCommand::backAndForwardGoThroughThePagesSeen()
{
    MainScreenFixture screen;
    HelpFinderWindow *finder = openFinder(screen);
    QVERIFY(finder);
    auto *back = part<QToolButton>(finder, "helpBack");
    auto *forward = part<QToolButton>(finder, "helpForward");
    QVERIFY(back && forward);
    // With only the start page seen, both buttons are disabled.
    QVERIFY(!back->isEnabled());
    QVERIFY(!forward->isEnabled());

    // History after these calls: start page, grade scale, printing.
    const QUrl home = finder->currentPage();
    finder->showPage(home.resolved(QUrl(QStringLiteral("gradescale.html"))));
    finder->showPage(home.resolved(QUrl(QStringLiteral("printing.html"))));
    QVERIFY(back->isEnabled());
    QVERIFY(!forward->isEnabled());

    // Two steps back reach the start page, where Back is disabled again.
    QTest::mouseClick(back, Qt::LeftButton);
    QCOMPARE(finder->currentPage().fileName(), QStringLiteral("gradescale.html"));
    QVERIFY(forward->isEnabled());
    QTest::mouseClick(back, Qt::LeftButton);
    QCOMPARE(finder->currentPage().fileName(), QStringLiteral("index.html"));
    QVERIFY(!back->isEnabled());

    // Forward returns to the grade scale, whose text is then on view.
    QTest::mouseClick(forward, Qt::LeftButton);
    QCOMPARE(finder->currentPage().fileName(), QStringLiteral("gradescale.html"));
    QVERIFY(pageText(finder).contains(QStringLiteral("Below 60%")));

    // Alt+Left and Alt+Right press them from anywhere in the finder.
    QCOMPARE(back->shortcut(), QKeySequence(QKeySequence::Back));
    QCOMPARE(forward->shortcut(), QKeySequence(QKeySequence::Forward));
}

void tst_HelpCommand::contentsMarkThePageOnView()
{
    MainScreenFixture screen;
    HelpFinderWindow *finder = openFinder(screen);
    QVERIFY(finder);
    auto *contents = part<QHelpContentWidget>(finder, "helpContents");
    // Text of the item the contents list has as current.
    const auto marked = [contents] { return contents->currentIndex().data().toString(); };
    // On the start page the book's own item is marked.
    QTRY_COMPARE(marked(), QStringLiteral("Velmora Help"));

    // A link in the page: "Where your figures are kept" on the main screen's
    // page.
    finder->showPage(finder->currentPage().resolved(QUrl(QStringLiteral("mainscreen.html"))));
    QCOMPARE(marked(), QStringLiteral("The main screen"));
    auto *page = part<QTextBrowser>(finder, "helpPage");
    QTextCursor link = page->document()->find(QStringLiteral("Where your figures are"));
    QVERIFY(!link.isNull());
    // The cursor is moved two characters into the match so the click lands inside the link rather
    // than on its edge.
    link.setPosition(link.selectionStart() + 2);
    // Scrolling before and after setting the cursor keeps its rectangle inside the viewport for
    // the click.
    page->ensureCursorVisible();
    page->setTextCursor(link);
    page->ensureCursorVisible();
    // A click at the middle of the cursor rectangle follows the link.
    QTest::mouseClick(page->viewport(), Qt::LeftButton, {}, page->cursorRect(link).center());
    // QTRY waits for the page to change.
    QTRY_COMPARE(finder->currentPage().fileName(), QStringLiteral("figures.html"));
    QCOMPARE(marked(), QStringLiteral("Where your figures are kept"));

    // Going back marks the page shown again.
    QTest::mouseClick(part<QToolButton>(finder, "helpBack"), Qt::LeftButton);
    QCOMPARE(marked(), QStringLiteral("The main screen"));
}

void tst_HelpCommand::choosingATabPutsTheCursorInIt_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("focus");

    // Each tab and the object name of the widget that must get focus.
    QTest::newRow("Index: its type-in box") << 1 << "helpIndexFilter";
    QTest::newRow("Search: its type-in box") << 2 << "helpSearchWords";
    QTest::newRow("Contents: the list of topics") << 0 << "helpContents";
}

void tst_HelpCommand::choosingATabPutsTheCursorInIt()
{
    QFETCH(int, tab);
    QFETCH(QString, focus);

    MainScreenFixture screen;
    HelpFinderWindow *finder = openFinder(screen);
    QVERIFY(finder);
    // Focus goes to widgets only in the active window, so the finder is activated and the test
    // waits for it.
    finder->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(finder));
    // Start from another tab than the one chosen.
    finder->tabs()->setCurrentIndex(tab == 0 ? 2 : 0);
    QTabBar *tabs = finder->tabs()->tabBar();

    // The click lands in the middle of the chosen tab.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());

    QCOMPARE(finder->tabs()->currentIndex(), tab);
    // QTRY waits for focus to move; with no focus widget the name compared is empty.
    QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
    if (tab == 1) {
        // Typed at once, the letters go into the box.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("cop"));
        QCOMPARE(part<QLineEdit>(finder, "helpIndexFilter")->text(), QStringLiteral("cop"));
    }
}

void tst_HelpCommand::theFinderOpensBesideTheMainScreen()
{
    // This test program runs on a 1280 x 1024 display (tests/commands/
    // largescreen.json), room enough beside the main screen.
    MainScreenFixture screen;
    const QRect available = screen.main()->screen()->availableGeometry();
    // The check stops the test on any other display size.
    QCOMPARE(available.size(), QSize(1280, 1024));
    HelpFinderWindow *finder = openFinder(screen);
    QVERIFY(finder);

    const QRect main = screen.main()->frameGeometry();
    // Waits until the finder is wider than its least size, which shows it has been placed and
    // sized.
    QTRY_VERIFY(finder->frameGeometry().width() > HelpFinderWindow::LeastSize.width());
    const QRect help = finder->frameGeometry();
    QVERIFY2(!help.intersects(main), qPrintable(QStringLiteral("finder %1,%2 %3x%4, main screen %5,%6 %7x%8")
                                                     .arg(help.x()).arg(help.y()).arg(help.width()).arg(help.height())
                                                     .arg(main.x()).arg(main.y()).arg(main.width()).arg(main.height())));
    // The finder lies wholly on the available area, to the right of the main screen and with the
    // same top edge.
    QVERIFY(available.contains(help));
    QVERIFY(help.left() > main.right());
    QCOMPARE(help.top(), main.top());

    // Closed, moved over the main screen and opened again: beside it again.
    finder->close();
    // Moved over the main screen while closed; reopened, it is placed beside it again.
    finder->move(main.topLeft());
    screen.trigger("mnusearch");
    QTRY_VERIFY(!finder->frameGeometry().intersects(main));
}

void tst_HelpCommand::theFinderFitsTheScreenItOpensOn()
{
    // Run on each display of tests/commands/CMakeLists.txt: 1280 x 1024 at
    // scale 1 and 2, and 800 x 600.
    MainScreenFixture screen;
    const QRect available = screen.main()->screen()->availableGeometry();
    HelpFinderWindow *finder = openFinder(screen);
    QVERIFY(finder);
    QTRY_VERIFY(finder->isVisible());
    QTest::qWait(50);  // whatever the window system does after the first show

    const QRect main = screen.main()->frameGeometry();
    const QRect help = finder->frameGeometry();
    const QString where = QStringLiteral("finder %1,%2 %3x%4, main screen %5,%6 %7x%8 on %9x%10")
                              .arg(help.x()).arg(help.y()).arg(help.width()).arg(help.height())
                              .arg(main.x()).arg(main.y()).arg(main.width()).arg(main.height())
                              .arg(available.width()).arg(available.height());
    QVERIFY2(available.contains(help), qPrintable(where));
    // Room for the finder at its least size to the right of the main screen
    // (where it sits on every display tested that has room beside it).
    const QSize frame = help.size() - finder->size();
    // With the available right edge at 1279 and the main screen's at 700, 571 pixels remain after
    // the 8-pixel gap; there is room when LeastSize's width plus the frame's width fits in them.
    const bool room = available.right() - main.right() - 8 >= HelpFinderWindow::LeastSize.width() + frame.width();
    // Without room, the finder must be at exactly its least size.
    if (room)
        QVERIFY2(help.left() > main.right(), qPrintable(where));
    else
        QCOMPARE(finder->size(), HelpFinderWindow::LeastSize);

    // The page takes the larger share of the width, the topics about a third.
    const QList<int> sizes = splitter(finder)->sizes();
    // value() gives 0 for a missing pane, so a splitter with fewer panes fails here.
    QVERIFY2(sizes.value(1) > sizes.value(0), qPrintable(QStringLiteral("%1 | %2").arg(sizes.value(0)).arg(sizes.value(1))));
    // The topics' share must lie between about 0.233 and 0.433.
    QVERIFY2(qAbs(topicsShare(finder) - 1.0 / 3) < 0.1, qPrintable(QString::number(topicsShare(finder))));
    // No heading or line of the first page breaks inside a word.
    QTRY_VERIFY(pageText(finder).contains(QStringLiteral("Velmora Help")));
    // An empty list means no line starts in the middle of a word.
    QCOMPARE(wordsBrokenOnPage(finder), QStringList());

    // Closed, moved over the main screen and opened again: the same place.
    finder->close();
    finder->move(main.topLeft());
    screen.trigger("mnusearch");
    // The finder comes back with the same geometry as at its first opening, not where it was
    // moved.
    QTRY_COMPARE(finder->frameGeometry(), help);
}

void tst_HelpCommand::theSplitDraggedToIsKept()
{
    MainScreenFixture screen;
    HelpFinderWindow *finder = openFinder(screen);
    QVERIFY(finder);
    QTRY_VERIFY(finder->isVisible());
    // Width of the topics pane before the drag.
    const int before = splitter(finder)->sizes().value(0);

    dragSplit(finder, 60);
    // A drag of 60 pixels widens the topics pane by exactly 60.
    QCOMPARE(splitter(finder)->sizes().value(0), before + 60);
    const qreal dragged = topicsShare(finder);

    // The same share when the finder is made wider, and when it is closed
    // and opened again.
    finder->resize(finder->width() + 90, finder->height());
    QTRY_VERIFY(qAbs(topicsShare(finder) - dragged) < 0.01);
    finder->close();
    screen.trigger("mnusearch");
    QTRY_VERIFY(finder->isVisible());
    QTRY_VERIFY(qAbs(topicsShare(finder) - dragged) < 0.01);
}

void tst_HelpCommand::aSearchPastItsBoundIsRefused()
{
    MainScreenFixture screen;
    HelpFinderWindow *finder = openFinder(screen);
    QVERIFY(finder);
    QHelpSearchEngine *search = finder->helpEngine()->searchEngine();
    QSignalSpy started(search, &QHelpSearchEngine::searchingStarted);

    // A paste of 160,000 characters: no search, a word why, and the words
    // kept in their box.
    QString pasted;
    // "grade " is 6 characters, so the loop stops after 26667 repeats at 160002 characters.
    while (pasted.size() < 160000)
        pasted += QStringLiteral("grade ");
    searchTab(finder, pasted);
    const auto *status = part<QLabel>(finder, "helpSearchStatus");
    QVERIFY2(status->text().contains(QStringLiteral("at most 200 characters")), qPrintable(status->text()));
    QCOMPARE(part<QLineEdit>(finder, "helpSearchWords")->text(), pasted);
    // The spy saw no search start for the paste.
    QCOMPARE(started.count(), 0);

    // Words up to the bound are searched.
    QString longest;
    // "keys" then " keys" grow the text 4, 9, ... up to 199 characters, 40 words; one more would
    // exceed 200.
    while (longest.size() + 5 <= 200)
        longest += longest.isEmpty() ? QStringLiteral("keys") : QStringLiteral(" keys");
    QElapsedTimer timer;
    timer.start();
    const Found found = searchTab(finder, longest);
    // The time is only logged, not checked.
    qInfo("a search of %lld characters took %lld ms", qlonglong(longest.size()), qlonglong(timer.elapsed()));
    // Exactly one search started: the one at the bound.
    QCOMPARE(started.count(), 1);
    QVERIFY2(fileNames(found.pages).contains(QStringLiteral("keys.html")), qPrintable(fileNames(found.pages).join(u' ')));
}

void tst_HelpCommand::aSearchUnderWayEndsWithTheProgram()
{
    MainScreenFixture screen;
    HelpFinderWindow *finder = openFinder(screen);
    QVERIFY(finder);
    QHelpSearchEngine *search = finder->helpEngine()->searchEngine();
    // Once the book is indexed (the first search waits for it).
    QVERIFY(!searchTab(finder, QStringLiteral("grade")).pages.isEmpty());
    // A QPointer, so the check at the end sees whether the engine was deleted.
    QPointer<QObject> engine = search;

    // The program ends while the search runs: the finder, its engine and
    // the engine's threads go with it (a thread still running would abort
    // the program as its object is deleted).
    auto *words = part<QLineEdit>(finder, "helpSearchWords");
    // A longer query, so the search is still running when the program is asked to quit.
    words->setText(QString(40, u'x') + QStringLiteral(" grade hours term points"));
    QTest::keyClick(words, Qt::Key_Return);
    // Quit is queued, so exec returns at once while the search may still be under way.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();

    // After the program's end the finder instance is gone and the engine deleted.
    QVERIFY(!HelpFinderWindow::instance());
    QVERIFY(!engine);
}

void tst_HelpCommand::everyPartOfTheFinderHasAName()
{
    MainScreenFixture screen;
    HelpFinderWindow *finder = openFinder(screen);
    QVERIFY(finder);
    // Every part a screen reader can land on, and every part the finder
    // groups others in, says what it is. (A label's name is its text.)
    QList<QWidget *> parts{finder};
    // Parts taken are those that take focus, plus those named "help..." that are not labels.
    for (QWidget *w : finder->findChildren<QWidget *>()) {
        if (w->focusPolicy() != Qt::NoFocus
            || (w->objectName().startsWith(QLatin1String("help")) && !qobject_cast<QLabel *>(w)))
            parts << w;
    }
    // More than 8 parts, so the walk did reach the finder's children.
    QVERIFY(parts.size() > 8);
    for (QWidget *w : parts) {
        // Each part needs an accessible interface with a non-empty name; a failure names the
        // object and its class.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(w);
        QVERIFY2(accessible, qPrintable(w->objectName()));
        QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(),
                 qPrintable(QStringLiteral("%1 (%2)").arg(w->objectName(), QLatin1String(w->metaObject()->className()))));
    }
    QCOMPARE(QAccessible::queryAccessibleInterface(part<QLineEdit>(finder, "helpIndexFilter"))->text(QAccessible::Name),
             QStringLiteral("Word to look up"));
    QCOMPARE(QAccessible::queryAccessibleInterface(part<QToolButton>(finder, "helpBack"))->text(QAccessible::Name),
             QStringLiteral("Back"));

    // The window a keyword with several topics opens too.
    indexEntries(finder, QStringLiteral("Clear All"));
    QTest::keyClick(part<QLineEdit>(finder, "helpIndexFilter"), Qt::Key_Return);
    auto *chooser = finder->findChild<QDialog *>(QStringLiteral("helpTopicChooser"));
    QVERIFY(chooser);
    // In the chooser only the parts that take focus are checked.
    for (QWidget *w : chooser->findChildren<QWidget *>()) {
        if (w->focusPolicy() == Qt::NoFocus)
            continue;
        QVERIFY2(!QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name).isEmpty(),
                 qPrintable(w->objectName()));
    }
    // Rejecting closes the chooser.
    chooser->reject();
}

void tst_HelpCommand::showHelpWithOtherFilesOrCommands_data()
{
    QTest::addColumn<QString>("helpFile");
    QTest::addColumn<int>("helpCommand");
    QTest::addColumn<bool>("opensFinder");
    QTest::addColumn<QString>("messageHas");

    // Rows: the file name, the command, whether a finder opens, and text the single message must
    // contain.
    QTest::newRow("WINDOWS.HLP finder opens Velmora help") << "WINDOWS.HLP" << 11 << true << QString();
    // File names are compared ignoring letter case.
    QTest::newRow("help file names ignore letter case") << "windows.hlp" << 11 << true << QString();
    QTest::newRow("another help file is reported") << "NOTEPAD.HLP" << 11 << false
                                                   << "The help file \"NOTEPAD.HLP\" is not available.";
    QTest::newRow("another help command is reported") << "WINDOWS.HLP" << 3 << false
                                                       << "The help viewer has no command 3.";
}

void tst_HelpCommand::showHelpWithOtherFilesOrCommands()
{
    QFETCH(QString, helpFile);
    QFETCH(int, helpCommand);
    QFETCH(bool, opensFinder);
    QFETCH(QString, messageHas);

    MainScreenFixture screen;
    const BoxTexts before = screen.texts();
    screen.dialog().HelpFile = helpFile;
    screen.dialog().HelpCommand = qint16(helpCommand);

    // ShowHelp is called directly, so the file and command set above are used as they stand
    // instead of those the menu sets.
    screen.dialog().ShowHelp();

    // A finder exists only in the rows where it should open.
    QCOMPARE(HelpFinderWindow::instance() != nullptr, opensFinder);
    if (messageHas.isEmpty()) {
        QVERIFY(m_messages->seen().isEmpty());
    } else {
        QCOMPARE(m_messages->seen().size(), 1);
        // Exactly one message, titled "Velmora Help".
        QCOMPARE(m_messages->seen().first().title, QStringLiteral("Velmora Help"));
        QVERIFY2(m_messages->seen().first().text.contains(messageHas), qPrintable(m_messages->seen().first().text));
    }
    screen.verifyMainScreenAsItWas(before);
}

void tst_HelpCommand::aMissingOrBrokenBookIsReported_data()
{
    QTest::addColumn<QByteArray>("bookContents");  // empty: no book at all
    QTest::addColumn<QString>("messageHas");

    // An empty array writes no file at all.
    QTest::newRow("no book in the folders") << QByteArray() << "the help book velmora.qch is not in";
    QTest::newRow("a book that is not a help book") << QByteArray("not a help book") << "cannot be read";
}

void tst_HelpCommand::aMissingOrBrokenBookIsReported()
{
    QFETCH(QByteArray, bookContents);
    QFETCH(QString, messageHas);

    QTemporaryDir folder;
    // A file is written only for non-empty contents.
    if (!bookContents.isEmpty()) {
        QFile book(folder.filePath(HelpBook::fileName()));
        QVERIFY(book.open(QIODevice::WriteOnly));
        book.write(bookContents);
    }
    MainScreenFixture screen;
    // Only the temporary folder is searched, so no other copy of the book can be found.
    screen.dialog().setHelpFolders({folder.path()});
    const BoxTexts before = screen.texts();

    screen.trigger("mnusearch");

    // No finder is made or left behind.
    QVERIFY(!HelpFinderWindow::instance());
    QVERIFY(finderWindows().isEmpty());
    QCOMPARE(m_messages->seen().size(), 1);
    QVERIFY2(m_messages->seen().first().text.contains(messageHas), qPrintable(m_messages->seen().first().text));
    screen.verifyMainScreenAsItWas(before);
}

void tst_HelpCommand::theBookIsFoundBesideTheProgramFirst_data()
{
    // Whether each folder holds the book, in search order.
    QTest::addColumn<QList<bool>>("holdsBook");  // per folder, in search order
    QTest::addColumn<int>("found");              // index of the folder, -1 for none

    QTest::newRow("installed folder wins over the build tree") << QList<bool>{true, true} << 0;
    QTest::newRow("build tree when nothing is installed") << QList<bool>{false, true} << 1;
    QTest::newRow("no folder holds the book") << QList<bool>{false, false} << -1;
}

void tst_HelpCommand::theBookIsFoundBesideTheProgramFirst()
{
    QFETCH(QList<bool>, holdsBook);
    QFETCH(int, found);

    QTemporaryDir root;
    QStringList folders;
    for (int i = 0; i < holdsBook.size(); ++i) {
        const QString folder = root.filePath(QString::number(i));
        QVERIFY(QDir().mkpath(folder));
        // An empty file is enough for locate to return its path, as the expected values show.
        if (holdsBook.at(i)) {
            QFile book(QDir(folder).filePath(HelpBook::fileName()));
            QVERIFY(book.open(QIODevice::WriteOnly));
        }
        folders << folder;
    }

    const QString book = HelpBook::locate(folders);

    // The first folder in order that holds the file wins; none gives an empty string.
    QCOMPARE(book, found < 0 ? QString() : QDir(folders.at(found)).filePath(HelpBook::fileName()));
}

void tst_HelpCommand::theBuiltProgramFindsItsBook()
{
    // The first default folder is share/velmora/help one level up from the program's folder, with
    // the path cleaned.
    const QStringList folders = HelpBook::defaultFolders();
    QCOMPARE(folders.value(0),
             QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/velmora/help")));
    // Run from the build tree, the book built beside it is found.
    QVERIFY2(!HelpBook::locate(folders).isEmpty(), qPrintable(folders.join(u' ')));
}

VELMORA_GUI_TEST_MAIN(tst_HelpCommand)

#include "tst_helpcommand.moc"
