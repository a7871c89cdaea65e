// SPDX-License-Identifier: GPL-3.0-or-later
// The main screen and the quit screen laid out as designed: every control's
// name, rectangle in twips, caption, colours and font, and the menus.

#include "guifixture.h"
#include "layoutprobe.h"
#include "screens/mainscreen.h"
#include "screens/quitscreen.h"
#include "screens/screenfactory.h"
#include "ui/screenkit.h"
#include "ui/screennavigator.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

using namespace velmora;
using namespace velmora::testing;

// Each case builds a fresh screen on the stack from the one navigator shared by the class, then
// compares its controls with tables of expected names, rectangles in twips, captions and colours.
class tst_MainLayout : public QObject
{
    Q_OBJECT

    ScreenNavigator m_nav{createScreen};

    // The row name doubles as the data tag and as the control name; the name is read as Latin-1
    // and the caption as UTF-8.
    void addRow(const char *name, QRect twips, const char *caption, int background)
    {
        QTest::newRow(name) << QString::fromLatin1(name) << twips << QString::fromUtf8(caption) << background;
    }

private slots:
    void mainControls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("twips");   // x, y, width, height; a line by its end points
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("background"); // system colour index, -1 for the default

        // These arrays and tops are indexed together by row i from 0 to 10; index 10 is the totals
        // row.
        const char *points[] = {"First Term GPA", "Second Term GPA", "Third Term GPA", "Fourth Term GPA",
                                "Fifth Term GPA", "Sixth Term GPA", "Seventh Term GPA", "Eighth Term GPA",
                                "Ninth Term GPA", "Tenth Term GPA", "Total Term GPA"};
        const char *hours[] = {"First Term Hours", "Second Term Hours", "Third Term Hours", "Fourth Term Hours",
                               "Fifth Term Hours", "Sixth Term Hours", "Seventh Term Hours", "Eighth Term Hours",
                               "Ninth Term Hours", "Tenth Term Hours", "Total Term Hours"};
        // Label widths differ from row to row; every text box in a column shares one width, 1335
        // for points and 735 for hours.
        const int pointsWidth[] = {1335, 1575, 1335, 1455, 1335, 1335, 1455, 1455, 1335, 1335, 1335};
        const int hoursWidth[] = {1335, 1695, 1455, 1575, 1335, 1455, 1575, 1575, 1335, 1455, 1455};
        // Rows are 480 twips apart from 240, so row i sits at 240 + 480 * i, e.g. i = 10 at 5040.
        const int tops[] = {240, 720, 1200, 1680, 2160, 2640, 3120, 3600, 4080, 4560, 5040};
        for (int i = 0; i < 11; ++i) {
            // Row i holds the controls numbered i + 1 (points) and i + 12 (hours): i = 0 gives
            // Label1/Text1 and Label12/Text12, i = 10 gives Label11/Text11 and Label22/Text22.
            const QByteArray n = QByteArray::number(i + 1), h = QByteArray::number(i + 12);
            // Only the totals row's points label uses background 24; the others use 20.
            addRow("Label" + n, QRect(120, tops[i], pointsWidth[i], 255), points[i], i == 10 ? 24 : 20);
            addRow("Text" + n, QRect(1800, tops[i], 1335, 285), "", -1);
            addRow("Label" + h, QRect(3600, tops[i], hoursWidth[i], 255), hours[i], 2);
            addRow("Text" + h, QRect(5400, tops[i], 735, 285), "", -1);
        }
        // The run of spaces in this caption is part of it and is compared as is.
        addRow("Label23", QRect(6600, 120, 1215, 375), "Total Cumulative        G.P.A", 3);
        addRow("Text23", QRect(6600, 720, 1095, 285), "", -1);
        addRow("Command2", QRect(6600, 1200, 1215, 855), "Update Cumulative G.P.A", -1);
        addRow("Data1", QRect(6600, 2280, 1380, 345), "", -1);
        addRow("Label24", QRect(6600, 2400, 1215, 615), "Velmora Version 1.4", 3);
        addRow("Command3", QRect(6600, 3360, 1215, 855), "Clear All", -1);
        // The "&" is kept in the expected caption, so the access-key marker is checked along with
        // the text.
        addRow("Command1", QRect(6600, 4440, 1215, 855), "E&xit", -1);
        // lineEnds builds the rectangle from two end points; both lines are vertical, running from
        // 0 to 5760 at x 3360 and 6360.
        addRow("Line3", lineEnds(3360, 0, 3360, 5760), "", 5);
        addRow("Line2", lineEnds(6360, 0, 6360, 5760), "", 5);
    }
    void mainControls()
    {
        QFETCH(QString, name);
        QFETCH(QRect, twips);
        QFETCH(QString, caption);
        QFETCH(int, background);
        // A new screen for each row keeps rows from seeing one another's changes.
        MainScreen screen(m_nav);
        QWidget *w = screen.control(name);
        QVERIFY2(w, qPrintable(name));
        QCOMPARE(w->objectName(), name);
        QCOMPARE(twipsOf(w), twips);
        QCOMPARE(captionOf(w), caption);
        // A line's colour is read from color(), not from its palette; other controls are checked
        // only when a background is given, and then autoFillBackground must be set for the palette
        // colour to be drawn.
        if (auto *line = qobject_cast<LineWidget *>(w)) {
            QCOMPARE(line->color(), systemColor(background));
        } else if (background >= 0) {
            QVERIFY(w->autoFillBackground());
            QCOMPARE(w->palette().color(QPalette::Window), systemColor(background));
        }
        if (auto *box = qobject_cast<QLineEdit *>(w)) {
            // Boxes take text of any length with no validator or mask, so anything typed reaches
            // the code behind them.
            QCOMPARE(box->maxLength(), std::numeric_limits<int>::max());
            QVERIFY(!box->validator());
            QVERIFY(box->inputMask().isEmpty());
        }
        // No button on the main screen is a default button.
        if (auto *b = qobject_cast<QPushButton *>(w))
            QVERIFY(!b->isDefault());
    }

    void mainWindow()
    {
        MainScreen screen(m_nav);
        QCOMPARE(screen.objectName(), "Frmmain");
        QCOMPARE(screen.windowTitle(), "Velmora Version 1.4");
        // The client area is compared in pixels here, while the quit screen's is compared in
        // twips.
        QCOMPARE(screen.client()->size(), QSize(543, 369));
        QCOMPARE(screen.palette().color(QPalette::Window), systemColor(21));
        // Of the title-bar buttons only the close box is shown.
        QVERIFY(!(screen.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(screen.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(screen.windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!screen.windowIcon().isNull());
    }

    void buttonFonts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qreal>("points");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<int>("hint");
        // The style hint names a kind of font rather than a family, so the check does not depend
        // on the fonts installed.
        QTest::newRow("Update Cumulative G.P.A") << "Command2" << 9.75 << true << true << int(QFont::Serif);
        QTest::newRow("Clear All") << "Command3" << 13.5 << true << true << int(QFont::SansSerif);
        QTest::newRow("E&xit") << "Command1" << 18.0 << true << false << int(QFont::Cursive);
    }
    void buttonFonts()
    {
        QFETCH(QString, name);
        QFETCH(qreal, points);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(int, hint);
        MainScreen screen(m_nav);
        const QFont font = screen.control(name)->font();
        QCOMPARE(font.pointSizeF(), points);
        QCOMPARE(font.bold(), bold);
        QCOMPARE(font.italic(), italic);
        // The hint is compared as int, as the column holds it.
        QCOMPARE(int(font.styleHint()), hint);
    }

    // Walks the bar's menus in order, writing "objectName:text" for each top menu and for each of
    // its entries, with "-" for separators, so the comparison also checks order and nesting.
    void menus()
    {
        MainScreen screen(m_nav);
        auto *bar = screen.findChild<QMenuBar *>();
        QVERIFY(bar);
        QStringList seen;
        for (QAction *top : bar->actions()) {
            seen << top->menu()->objectName() + ':' + top->text();
            for (QAction *entry : top->menu()->actions()) {
                seen << entry->objectName() + ':' + (entry->isSeparator() ? QStringLiteral("-") : entry->text());
                // No menu entry has a keyboard shortcut.
                QVERIFY(entry->shortcut().isEmpty());
            }
        }
        const QStringList expected{
            "mnufile:File", "mnuprint1:Print", "mnusep2:-", "mnuexit:E&xit",
            "mnuedit:Terms 1-5", "mnufirstterm:First Term", "mnusecondterm:Second Term",
            "mnuthirdterm:Third Term", "mnufourthterm:Fourth Term", "mnufifthterm:Fifth Term",
            "mnuquarters:Terms 6-10", "mnusixthterm:Sixth Term", "mnuseventhterm:Seventh Term",
            "mnueighthterm:Eighth Term", "mnuninthterm:Ninth Term", "mnutenthterm:Tenth Term",
            "mnuscale:Scale", "mnugenscale:General Scale",
            "mnuhelp:Help", "mnusearch:Search Help for...", "mnusep1:-", "mnuabout:About"};
        QCOMPARE(seen, expected);
    }

    void quitScreen_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("twips");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("background");
        addRow("quitLabel1", QRect(360, 0, 4095, 255), "Are you SURE you would like to QUIT?", 9);
        addRow("Image1", QRect(0, 240, 4800, 3000), "", -1);
        addRow("quitCommand1", QRect(240, 3360, 2055, 360), "OK", -1);
        addRow("Command1", QRect(2520, 3360, 2055, 360), "Cancel", -1);
    }
    void quitScreen()
    {
        QFETCH(QString, name);
        QFETCH(QRect, twips);
        QFETCH(QString, caption);
        QFETCH(int, background);
        // Each row also rechecks the quit window's name, title, size and colour.
        QuitScreen screen(m_nav);
        QCOMPARE(screen.objectName(), "frmquit");
        QCOMPARE(screen.windowTitle(), "Quit the program?");
        // The client size is converted to twips; the rectangle starts at the origin, so only its
        // size counts.
        QCOMPARE(pixelsToTwips(QRect(QPoint(), screen.client()->size())).size(), QSize(4920, 3795));
        QCOMPARE(screen.palette().color(QPalette::Window), systemColor(6));
        QWidget *w = screen.control(name);
        QVERIFY2(w, qPrintable(name));
        QCOMPARE(twipsOf(w), twips);
        QCOMPARE(captionOf(w), caption);
        if (background >= 0)
            QCOMPARE(w->palette().color(QPalette::Window), systemColor(background));
        if (auto *b = qobject_cast<QPushButton *>(w)) {
            QCOMPARE(b->font().pointSizeF(), 13.5);
            QVERIFY(b->font().bold());
            QVERIFY(!b->isDefault());
        }
        // Only labels with a caption are checked for font size; Image1 is a QLabel with an empty
        // caption.
        if (auto *l = qobject_cast<QLabel *>(w); l && !caption.isEmpty())
            QCOMPARE(l->font().pointSizeF(), 9.75);
        if (name == "Image1")
            QCOMPARE(qobject_cast<QLabel *>(w)->pixmap().size(), QSize(320, 200));
    }
};

VELMORA_GUI_TEST_MAIN(tst_MainLayout)
#include "tst_mainlayout.moc"
