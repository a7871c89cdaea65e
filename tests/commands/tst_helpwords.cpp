// SPDX-License-Identifier: GPL-3.0-or-later
// How the help finder reads what a student types, turns search snippets
// into plain text, and where it places itself beside another window.

#include "commands/helpwords.h"

#include <QTest>

using namespace velmora;

// Checks the help finder's word matching, search-word cleanup, snippet flattening and window
// placement through data-driven QTest cases. Each "_data" slot builds named rows and its partner
// slot fetches one row at a time and compares the matching HelpWords call against it. The
// placement slots also check that the result stays inside the available area, and the screen slot
// checks that a repeat call gives the same rectangle.
class tst_HelpWords : public QObject
{
    Q_OBJECT

private slots:
    // QTest pairs each test with the slot of the same name plus "_data" and runs the test once per
    // row that slot adds, so renaming one side alone stops the rows being used.
    void indexListsAKeywordForTheTypedLetters_data();
    void indexListsAKeywordForTheTypedLetters();
    void searchWordsDropTheDotsOfAnAbbreviation_data();
    void searchWordsDropTheDotsOfAnAbbreviation();
    void snippetsArePlainText_data();
    void snippetsArePlainText();
    void theFinderGoesBesideTheWindow_data();
    void theFinderGoesBesideTheWindow();
    void theFinderFitsEachScreen_data();
    void theFinderFitsEachScreen();
};

void tst_HelpWords::indexListsAKeywordForTheTypedLetters_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("listed");

    // Dots between letters count for nothing on either side, so "G.P.A", "g.p.a." and "gpa" all
    // match a keyword holding GPA.
    QTest::newRow("dots in the keyword") << "Update Cumulative G.P.A" << "gpa" << true;
    QTest::newRow("dots in the typed word") << "cumulative GPA" << "G.P.A" << true;
    QTest::newRow("a closing dot") << "term GPA" << "g.p.a." << true;
    QTest::newRow("letters inside a word") << "letter grades" << "letter grade" << true;
    QTest::newRow("letter case") << "Clear All" << "CLEAR" << true;
    QTest::newRow("blanks made single") << "credit hours" << "credit   hours" << true;
    // A dot inside a longer word such as a file name stays, so "gpa.sq" matches "Gpa.sqlite" while
    // "gpasqlite" does not.
    QTest::newRow("a file name keeps its dot") << "Gpa.sqlite" << "gpa.sq" << true;
    QTest::newRow("a file name is no abbreviation") << "Gpa.sqlite" << "gpasqlite" << false;
    QTest::newRow("other words") << "grade scale" << "hours" << false;
    // An empty typed string is expected to match every keyword, so the whole index shows before
    // anything is typed.
    QTest::newRow("nothing typed lists all") << "copies" << "" << true;
}

void tst_HelpWords::indexListsAKeywordForTheTypedLetters()
{
    QFETCH(QString, keyword);
    QFETCH(QString, typed);
    QFETCH(bool, listed);
    QCOMPARE(HelpWords::indexLists(keyword, typed), listed);
}

void tst_HelpWords::searchWordsDropTheDotsOfAnAbbreviation_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("words");

    // Only letter-dot abbreviations lose their dots; decimals and file names keep them, and blanks
    // are trimmed and made single.
    QTest::newRow("an abbreviation") << "G.P.A" << "GPA";
    QTest::newRow("with a closing dot, among words") << "term g.p.a. hours" << "term gpa hours";
    QTest::newRow("a plain word") << "GPA" << "GPA";
    QTest::newRow("a file name") << "Gpa.sqlite" << "Gpa.sqlite";
    QTest::newRow("a decimal figure") << "3.67" << "3.67";
    QTest::newRow("blanks") << "  credit   hours " << "credit hours";
    // "Backup", "back-up" and "backups" become the two words "back up", but only as whole words,
    // as the "backupfile" row shows.
    QTest::newRow("backup, as the book says it") << "Backup" << "back up";
    QTest::newRow("back-up among words") << "clear all back-up" << "clear all back up";
    QTest::newRow("backups") << "backups" << "back up";
    QTest::newRow("a word holding backup is left") << "backupfile" << "backupfile";
}

void tst_HelpWords::searchWordsDropTheDotsOfAnAbbreviation()
{
    QFETCH(QString, typed);
    QFETCH(QString, words);
    QCOMPARE(HelpWords::searchWords(typed), words);
}

void tst_HelpWords::snippetsArePlainText_data()
{
    QTest::addColumn<QString>("snippet");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("plain");

    // Entities are decoded and b tags stripped, and the title does not appear at the start of this
    // snippet, so nothing is removed from it.
    QTest::newRow("quotes and highlighting")
        << "...the term's points (&quot;First Term <b>GPA</b>&quot; and..." << "The main screen"
        << "...the term's points (\"First Term GPA\" and...";
    QTest::newRow("ampersand and angle brackets") << "a &amp; b &lt;c&gt; 4 &times; 3" << QString()
                                                  << "a & b <c> 4 \u00d7 3";
    // An entity cut off by the trailing dots is still decoded when its name is whole ("&quot"),
    // but a shorter fragment ("&qu") is dropped.
    QTest::newRow("an entity cut short at its end")
        << "&quot;Total Term <b>GPA</b>&quot..." << QString() << "\"Total Term GPA\"...";
    QTest::newRow("an entity cut shorter still") << "Total Term GPA&qu..." << QString() << "Total Term GPA...";
    QTest::newRow("line ends") << "Backing up\nTo keep a <b>copy</b>" << QString() << "Backing up To keep a copy";
    // When the snippet opens with the page title, which is matched after tags are stripped, that
    // line and its line break are removed.
    QTest::newRow("the page's heading left off")
        << "How the <b>GPA</b> is worked out\nCounted rows..." << "How the GPA is worked out" << "Counted rows...";
}

void tst_HelpWords::snippetsArePlainText()
{
    QFETCH(QString, snippet);
    QFETCH(QString, title);
    QFETCH(QString, plain);
    QCOMPARE(HelpWords::plainSnippet(snippet, title), plain);
}

void tst_HelpWords::theFinderGoesBesideTheWindow_data()
{
    QTest::addColumn<QRect>("avoid");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("place");

    // The finder wants 780 x 520 and takes no less than 400 x 300.
    const QRect display(0, 0, 1280, 1024);
    // The main screen's right edge is 55+547=602, so the finder starts 8 pixels later at 610 with
    // its top lined up at 55, and its width shrinks to 1280-610=670.
    QTest::newRow("right of the main screen, narrowed to the room")
        << QRect(55, 55, 547, 395) << display << QRect(610, 55, 670, 520);
    QTest::newRow("right, at its full size on a wide display")
        << QRect(55, 55, 547, 395) << QRect(0, 0, 1920, 1080) << QRect(610, 55, 780, 520);
    // The room on the right is only 1280-1247-8=25, while the room on the left is 700-8=692, so it
    // goes left, narrowed to 692.
    QTest::newRow("left, where the room is wider")
        << QRect(700, 100, 547, 395) << display << QRect(0, 100, 692, 520);
    // Lined up at y 700, it would end at 1220, so it is pushed up to 1024-520=504.
    QTest::newRow("kept on the display, lined up as far as it goes")
        << QRect(55, 700, 547, 300) << display << QRect(610, 504, 670, 520);
    // The left side has 292 pixels and the right side 169, both under 400, so it goes 8 below at
    // 403; lined up at x 300, it would pass 1024 and is moved back to 1024-780=244.
    QTest::newRow("below, where no side is wide enough")
        << QRect(300, 0, 547, 395) << QRect(0, 0, 1024, 1000) << QRect(244, 403, 780, 520);
    // Above: 600-8-520=72.
    QTest::newRow("above, where the room is only there")
        << QRect(300, 600, 547, 395) << QRect(0, 0, 1024, 1000) << QRect(244, 72, 780, 520);
    QTest::newRow("a display taken from another screen's corner")
        << QRect(1335, 55, 547, 395) << QRect(1280, 0, 1280, 1024) << QRect(1890, 55, 670, 520);
    // No side has 400 pixels. The 400 x 300 bottom-right corner overlaps the main screen by 204 x
    // 152, less than any other corner.
    QTest::newRow("too small a display: the least size in the corner that covers least")
        << QRect(57, 57, 547, 395) << QRect(0, 0, 800, 600) << QRect(400, 300, 400, 300);
    QTest::newRow("a display smaller than the least size: all of it")
        << QRect(10, 10, 547, 395) << QRect(0, 0, 320, 240) << QRect(0, 0, 320, 240);
}

void tst_HelpWords::theFinderGoesBesideTheWindow()
{
    QFETCH(QRect, avoid);
    QFETCH(QRect, available);
    QFETCH(QRect, place);

    // Each row asks for 780 x 520 and allows no less than 400 x 300.
    const QRect placed = HelpWords::placeBeside(avoid, QSize(780, 520), QSize(400, 300), available);

    QCOMPARE(placed, place);
    QVERIFY(available.contains(placed));
}

void tst_HelpWords::theFinderFitsEachScreen_data()
{
    // Screens as the finder sees them: their available area in logical
    // pixels (a scale factor of 2 halves it), and the main screen's frame,
    // which sits at the same logical place and size at every scale.
    QTest::addColumn<QRect>("available");
    QTest::addColumn<bool>("room");   // room beside or below the main screen
    QTest::addColumn<QRect>("place"); // where the finder goes

    QTest::newRow("1280 x 1024 at scale 1") << QRect(0, 0, 1280, 1024) << true << QRect(610, 55, 670, 520);
    // At half size the right side has only 30 pixels. Bottom-left overlaps 345 x 238 = 82110, less
    // than top-left's 345 x 245 and either right corner, so it wins.
    QTest::newRow("1280 x 1024 at scale 2") << QRect(0, 0, 640, 512) << false << QRect(0, 212, 400, 300);
    QTest::newRow("1920 x 1080") << QRect(0, 0, 1920, 1080) << true << QRect(610, 55, 780, 520);
    QTest::newRow("800 x 600") << QRect(0, 0, 800, 600) << false << QRect(400, 300, 400, 300);
    // 1280 x 1024 at scale 1.5 with a task bar of 48 pixels along the bottom.
    QTest::newRow("a task bar along the bottom") << QRect(0, 0, 853, 651) << false << QRect(453, 351, 400, 300);
    QTest::newRow("a task bar along the left") << QRect(120, 0, 1800, 1080) << true << QRect(610, 55, 780, 520);
    // Right-side room is 1024-610=414, just over the least width, and 55+520=575 stays within the
    // bottom at 600.
    QTest::newRow("a task bar along the top of a short screen")
        << QRect(0, 40, 1024, 560) << true << QRect(610, 55, 414, 520);
}

void tst_HelpWords::theFinderFitsEachScreen()
{
    QFETCH(QRect, available);
    QFETCH(bool, room);
    QFETCH(QRect, place);
    // The main screen keeps this logical frame at every scale, so only the available area changes
    // per row.
    const QRect main(55, 55, 547, 395);
    const QSize wanted(780, 520);
    const QSize least(400, 300);

    const QRect placed = HelpWords::placeBeside(main, wanted, least, available);

    QCOMPARE(placed, place);
    QVERIFY(available.contains(placed));
    QCOMPARE(!placed.intersects(main), room);
    if (!room) {
        // No room beside it: as small as it may be, in the corner of the
        // screen where it covers least of the main screen.
        QCOMPARE(placed.size(), least.boundedTo(available.size()));
        const QRect covered = placed & main;
        // QRect's right() and bottom() are one pixel inside the edge, so the +1 and -1 put each
        // candidate exactly flush with its corner.
        for (const QRect &other : {QRect(available.topLeft(), least),
                                   QRect(QPoint(available.right() - least.width() + 1, available.top()), least),
                                   QRect(QPoint(available.left(), available.bottom() - least.height() + 1), least),
                                   QRect(available.bottomRight() - QPoint(least.width() - 1, least.height() - 1), least)}) {
            const QRect otherCovered = other & main;
            // A candidate that misses the main screen gives an empty intersection of area 0, so
            // the chosen corner must overlap no more than any of the four.
            QVERIFY(covered.width() * covered.height() <= otherCovered.width() * otherCovered.height());
        }
    }
    // The same screen always gives the same place.
    QCOMPARE(HelpWords::placeBeside(main, wanted, least, available), placed);
}

// QTEST_MAIN supplies main() and runs every private slot. The moc include below is needed because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_HelpWords)

#include "tst_helpwords.moc"
