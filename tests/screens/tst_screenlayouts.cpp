// SPDX-License-Identifier: GPL-3.0-or-later
// The ten term screens, the grade scale screen and the About screen laid out
// as designed: every control's name, rectangle in twips, caption and colours,
// and each window's caption, frame, place, size and background.
//
// The application palette gives every colour role its own colour, so that a
// control coloured by the wrong system colour index cannot pass by chance;
// text roles are dark and background roles light, so that every caption
// reads on its background and keeps the colour its layout gives.

#include "guifixture.h"
#include "layoutprobe.h"
#include "screens/aboutscreen.h"
#include "screens/scalescreen.h"
#include "screens/screenfactory.h"
#include "screens/termscreen.h"
#include "termnames.h"
#include "ui/recordbar.h"
#include "ui/screenkit.h"
#include "ui/screennavigator.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

#include <map>
#include <memory>

using namespace velmora;
using namespace velmora::testing;

// Lets a data column hold a ScreenId.
Q_DECLARE_METATYPE(ScreenId)

namespace {

// The control classes kindOf tells apart.
enum class Kind { Label, TextBox, Button, Line, Picture, RecordBar };

// An expected colour: a system colour index, a fixed value, or none given.
struct Color
{
    // -1 means no system colour index is given.
    int index = -1;
    QColor fixed;
    bool isSet() const { return index >= 0 || fixed.isValid(); }
    // A fixed colour wins over the index.
    QColor value() const { return fixed.isValid() ? fixed : systemColor(index); }
};
// sys gives an index only, rgb a fixed colour only, and none gives neither, so none.isSet() is
// false.
Color sys(int index) { return {index, {}}; }
Color rgb(int r, int g, int b) { return {-1, QColor(r, g, b)}; }
const Color none{};

} // namespace

// Let data columns hold a Kind and a Color.
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Color)

namespace {

// One control as the layout gives it. A line's rectangle holds its two end
// points: x1, y1, x2, y2.
struct Expected
{
    ScreenId screen;
    QString name;
    Kind kind;
    QRect twips;
    QString caption;
    Color background;
    Color foreground;
};


// --- The term screens, from the tables of terms, columns and right columns.

struct TermWindow
{
    // background is the window's system colour index, label3 the index of Label3's text colour,
    // and client the client area as left, top, width and height in twips.
    int background;
    int label3;
    bool sizable;
    QRect client;
};

// One entry per term, indexed by term - 1.
const TermWindow TermWindows[] = {
    {8, 8, false, QRect(990, 1545, 7860, 4395)},    {8, 8, false, QRect(990, 1020, 7755, 4350)},
    {18, 21, false, QRect(720, 1020, 7680, 4365)},  {18, 21, false, QRect(855, 1155, 7710, 4410)},
    {18, 21, false, QRect(855, 1155, 7920, 4290)},  {18, 21, false, QRect(720, 1020, 7770, 4410)},
    {8, 21, true, QRect(870, 1035, 7800, 4290)},    {7, 21, true, QRect(1005, 1305, 7830, 4365)},
    {7, 21, true, QRect(870, 1170, 7800, 4245)},    {7, 21, true, QRect(870, 1170, 7920, 4245)},
};

struct RightColumn
{
    // data1, gpaLabel and gpaBox are top-left points whose sizes termControls adds; mainMenu and
    // update are whole rectangles.
    QPoint data1;
    QRect mainMenu;
    QRect update;
    QPoint gpaLabel;
    QPoint gpaBox;
};

// Terms 1 to 4 have their own right columns; terms 5 to 10 share the default.
RightColumn rightColumn(int term)
{
    switch (term) {
    case 1: return {{6720, 240}, {6720, 840, 975, 615}, {6720, 1680, 975, 615}, {6600, 2880}, {6600, 3720}};
    case 2: return {{6360, 120}, {6600, 720, 975, 735}, {6600, 1680, 975, 735}, {6480, 2880}, {6480, 3720}};
    case 3: return {{6360, 120}, {6480, 600, 975, 735}, {6480, 1560, 975, 735}, {6360, 2880}, {6360, 3720}};
    case 4: return {{6480, 240}, {6600, 600, 975, 855}, {6600, 1680, 975, 735}, {6480, 3000}, {6480, 3840}};
    default: return {{6600, 120}, {6600, 600, 975, 735}, {6600, 1560, 975, 735}, {6480, 2880}, {6480, 3720}};
    }
}

// set picks the left edges of the column tables: term 7, for example, gives set 2, grade boxes at
// x 1920 and hours boxes at x 5160.
QList<Expected> termControls(int term)
{
    const ScreenId id = termScreen(term);
    const int set = term == 1 ? 0 : term <= 5 ? 1 : 2;   // term 1, terms 2-5, terms 6-10
    const int classLabelLeft[] = {360, 240, 360};
    const int pointsLabelLeft[] = {240, 120, 120};
    const int gradeLeft[] = {1920, 1800, 1920};
    const int line1[] = {3360, 3240, 3360};
    const int hoursLabelLeft[] = {3600, 3480, 3600};
    const int hoursLeft[] = {5160, 5040, 5160};
    const int line2[] = {6360, 6240, 6360};
    const int term1ClassLabelWidth[] = {1215, 1455, 1215, 1335, 1215, 1215};
    const int hoursLabelWidth[] = {1215, 1455, 1335, 1335, 1215, 1335, 1335};
    const char *classes[] = {"First", "Second", "Third", "Fourth", "Fifth", "Sixth"};
    // On term 4 every row, the totals row included, sits 120 twips lower.
    const int shift = term == 4 ? 120 : 0;
    const TermWindow &window = TermWindows[term - 1];
    auto name = [term](const QString &base) { return termControlName(term, base); };

    QList<Expected> list;
    // Row k's top is 120 + 600*(k-1) + shift, so class 6 of term 4 sits at 120 + 3000 + 120 =
    // 3240. The row's grade controls are Label<k> and Text<k>, its hours controls Label<k+7> and
    // Text<k+7>, and only Label3 takes a text colour, from window.label3.
    for (int k = 1; k <= 6; ++k) {
        const int top = 120 + 600 * (k - 1) + shift;
        const QString cls = QLatin1String(classes[k - 1]);
        list << Expected{id, name(QStringLiteral("Label%1").arg(k)), Kind::Label,
                         QRect(classLabelLeft[set], top, term == 1 ? term1ClassLabelWidth[k - 1] : 1215, 255),
                         term == 1 ? cls + " Class GPA" : cls + " Class", sys(20),
                         k == 3 ? sys(window.label3) : none}
             << Expected{id, name(QStringLiteral("Text%1").arg(k)), Kind::TextBox,
                         QRect(gradeLeft[set], top, 1215, 285), {}, none, none}
             << Expected{id, name(QStringLiteral("Label%1").arg(k + 7)), Kind::Label,
                         QRect(hoursLabelLeft[set], top, hoursLabelWidth[k - 1], 255), cls + " Class Hours", sys(2),
                         none}
             << Expected{id, name(QStringLiteral("Text%1").arg(k + 7)), Kind::TextBox,
                         QRect(hoursLeft[set], top, 975, 285), {}, none, none};
    }
    // The totals row uses Label7, Text7, Label14 and Text14, the numbers the six class rows leave
    // free; it sits at 3720, or 3840 on term 4.
    const int totals = 3720 + shift;
    list << Expected{id, name("Label7"), Kind::Label, QRect(pointsLabelLeft[set], totals, set == 2 ? 1455 : 1335, 255),
                     "Total Term G.P.A ", sys(24), none}
         << Expected{id, name("Text7"), Kind::TextBox, QRect(gradeLeft[set], totals, 1215, 285), {}, none, none}
         << Expected{id, name("Label14"), Kind::Label, QRect(hoursLabelLeft[set], totals, 1335, 255),
                     "Total Class Hours", sys(2), none}
         << Expected{id, name("Text14"), Kind::TextBox, QRect(hoursLeft[set], totals, 975, 285), {}, none, none};

    // Below the client area's bottom edge; 5040 on every term screen.
    list << Expected{id, "Line1", Kind::Line, lineEnds(line1[set], 0, line1[set], 5040), {}, none, sys(5)}
         << Expected{id, "Line2", Kind::Line, lineEnds(line2[set], 0, line2[set], 5040), {}, none, sys(5)};

    // The record bar is always 1140 by 345 twips, and the G.P.A label and box are each 1095 twips
    // wide.
    const RightColumn right = rightColumn(term);
    list << Expected{id, "Data1", Kind::RecordBar, QRect(right.data1, QSize(1140, 345)), {}, none, none}
         << Expected{id, name("Command1"), Kind::Button, right.mainMenu, "Main Menu", none, none}
         << Expected{id, name("Command2"), Kind::Button, right.update, "Update", none, none}
         << Expected{id, name("Label15"), Kind::Label, QRect(right.gpaLabel, QSize(1095, 615)),
                     QStringLiteral("%1 Term Accumulative G.P.A").arg(QLatin1String(TermCaptions[term - 1])), sys(3), none}
         << Expected{id, name("Text15"), Kind::TextBox, QRect(right.gpaBox, QSize(1095, 285)), {}, none, none};
    return list;
}

// --- The grade scale screen.

QList<Expected> scaleControls()
{
    const ScreenId id = ScreenId::Scale;
    const Color table = sys(8), text = sys(5), grid = sys(9);
    QList<Expected> list{
        {id, "Label40", Kind::Label, QRect(600, 120, 2655, 255), "General Grade Point Average Scale.", sys(9), none},
        {id, "Label37", Kind::Label, QRect(120, 720, 975, 255), "Letter Grade", table, text},
        {id, "Label38", Kind::Label, QRect(1200, 720, 975, 255), "Grade Points", table, text},
        {id, "Label39", Kind::Label, QRect(2640, 720, 495, 255), "Scores", table, text},
        {id, "Command1", Kind::Button, QRect(3240, 480, 495, 375), "Quit", none, none},
        {id, "Line6", Kind::Line, lineEnds(1080, 360, 1080, 5760), {}, none, grid},
        {id, "Line7", Kind::Line, lineEnds(2400, 360, 2400, 5760), {}, none, grid},
    };
    // Each row holds a letter, its label width, the grade points, the score range and that range's
    // label width; only "Below 60%" is wider, at 855.
    const struct { const char *letter; int width; const char *points; const char *scores; int scoresWidth; } rows[] = {
        {"A", 135, "4.00", "93-100%", 615},  {"A -", 255, "3.67", "90-92%", 615}, {"B +", 255, "3.33", "87-89%", 615},
        {"B", 135, "3.00", "83-86%", 615},   {"B -", 255, "2.67", "80-82%", 615}, {"C +", 255, "2.33", "77-79%", 615},
        {"C", 255, "2.00", "73-76%", 615},   {"C -", 255, "1.67", "70-72%", 615}, {"D +", 255, "1.33", "67-69%", 615},
        {"D", 135, "1.00", "63-66%", 615},   {"D -", 255, "0.67", "60-62%", 615}, {"F", 135, "0.00", "Below 60%", 855},
    };
    // Row r's top is 1200 + 360*(r-1), so row 12 sits at 5160; its labels are Label<r>,
    // Label<r+12> and Label<r+24>, and only row 4 ("B") takes background index 7.
    for (int r = 1; r <= 12; ++r) {
        const int top = 1200 + 360 * (r - 1);
        const Color background = r == 4 ? sys(7) : table;
        const auto &row = rows[r - 1];
        list << Expected{id, QStringLiteral("Label%1").arg(r), Kind::Label, QRect(360, top, row.width, 255),
                         row.letter, background, text}
             << Expected{id, QStringLiteral("Label%1").arg(r + 12), Kind::Label, QRect(1440, top, 375, 255),
                         row.points, background, text}
             << Expected{id, QStringLiteral("Label%1").arg(r + 24), Kind::Label, QRect(2640, top, row.scoresWidth, 255),
                         row.scores, background, text};
    }
    // The horizontal lines, top to bottom: Line1 to Line5, then Line8 to Line15.
    const int numbers[] = {1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 14, 15};
    // Line j lies at y = 1080 + 360*j, from 1080 to 5400; only the line at 2160 (j = 3, Line4)
    // runs to x 5040, the rest end at 4920.
    for (int j = 0; j <= 12; ++j) {
        const int y = 1080 + 360 * j;
        list << Expected{id, QStringLiteral("Line%1").arg(numbers[j]), Kind::Line,
                         lineEnds(0, y, y == 2160 ? 5040 : 4920, y), {}, none, grid};
    }
    return list;
}

// --- The About screen.

QList<Expected> aboutControls()
{
    // Sizes and places are in twips like the rest; the notice of rights has a null caption, so its
    // text is not compared here.
    const ScreenId id = ScreenId::About;
    return {
        {id, "Image1", Kind::Picture, QRect(600, 840, 480, 480), {}, none, none},
        {id, "lblTitle", Kind::Label, QRect(2400, 120, 1365, 480), "Velmora", sys(6), rgb(255, 255, 128)},
        {id, "lblLabels(1)", Kind::Label, QRect(1800, 840, 2535, 210), "Velmora", sys(7), sys(9)},
        {id, "lblLabels(2)", Kind::Label, QRect(2280, 1080, 1455, 165), "Version 1.4", sys(7), sys(9)},
        // The notice of rights: its wording is checked on its own.
        {id, "lblLabels(3)", Kind::Label, QRect(1800, 1440, 2535, 375), {}, sys(7), sys(13)},
        {id, "Line1(0)", Kind::Line, lineEnds(0, 2280, 5760, 2280), {}, none, rgb(255, 255, 255)},
        {id, "Line1(1)", Kind::Line, lineEnds(0, 2400, 5760, 2400), {}, none, rgb(128, 128, 128)},
        {id, "lblDisclaimer", Kind::Label, QRect(240, 2640, 3870, 660),
         "Warning: ... This Velmora is intended to keep track of your Grade Point Average in any GPA system. "
         "Any other use of this program is strictly prohibited!!",
         sys(6), rgb(255, 255, 255)},
        {id, "cmdOK", Kind::Button, QRect(4320, 2625, 1140, 705), "OK", none, none},
    };
}

// Any id other than the scale and About screens is taken as a term screen through termOf.
QList<Expected> controlsOf(ScreenId id)
{
    if (id == ScreenId::Scale)
        return scaleControls();
    if (id == ScreenId::About)
        return aboutControls();
    return termControls(termOf(id));
}

// Ten term screens, then the scale and About screens: twelve ids.
QList<ScreenId> laidOutScreens()
{
    QList<ScreenId> ids;
    for (int term = 1; term <= 10; ++term)
        ids << termScreen(term);
    return ids << ScreenId::Scale << ScreenId::About;
}

// A QLabel showing a pixmap counts as a picture; a widget of no listed class gives Kind(-1), which
// equals no expected kind.
Kind kindOf(QWidget *w)
{
    if (qobject_cast<LineWidget *>(w))
        return Kind::Line;
    if (qobject_cast<RecordBar *>(w))
        return Kind::RecordBar;
    if (qobject_cast<QLineEdit *>(w))
        return Kind::TextBox;
    if (qobject_cast<QPushButton *>(w))
        return Kind::Button;
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->pixmap().isNull() ? Kind::Label : Kind::Picture;
    return Kind(-1);
}

// Every colour role its own value, none equal to the fixed colours of the
// system colour table (0,0,128; 128,128,128; black; white; 192,192,192).
QPalette distinctPalette()
{
    QPalette p;
    const std::pair<QPalette::ColorRole, QColor> roles[] = {
        {QPalette::Window, QColor(201, 10, 10)},       {QPalette::WindowText, QColor(10, 10, 10)},
        {QPalette::Base, QColor(250, 250, 230)},       {QPalette::Text, QColor(0, 0, 40)},
        {QPalette::Button, QColor(205, 10, 205)},      {QPalette::ButtonText, QColor(0, 40, 0)},
        {QPalette::Highlight, QColor(190, 225, 250)},  {QPalette::HighlightedText, QColor(50, 108, 50)},
        {QPalette::Light, QColor(255, 240, 240)},      {QPalette::Midlight, QColor(110, 110, 50)},
        {QPalette::Dark, QColor(111, 50, 111)},        {QPalette::Shadow, QColor(40, 0, 0)},
        {QPalette::ToolTipBase, QColor(255, 250, 200)}, {QPalette::ToolTipText, QColor(90, 214, 150)},
    };
    for (const auto &[role, color] : roles)
        p.setColor(role, color);
    // Disabled text gets its own colour too.
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(150, 90, 215));
    return p;
}

} // namespace

class tst_ScreenLayouts : public QObject
{
    Q_OBJECT

    ScreenNavigator m_nav{createScreen};
    // Owns the screens built by screen(), which are freed with the test object.
    std::map<ScreenId, std::unique_ptr<ScreenWindow>> m_screens;

    // Each screen is built once, as the navigator's factory builds it.
    ScreenWindow *screen(ScreenId id)
    {
        // operator[] adds an empty slot on first use, which is then filled.
        auto &slot = m_screens[id];
        if (!slot)
            slot.reset(createScreen(id, m_nav));
        return slot.get();
    }

private slots:
    // The palette is set before any screen is built. Each pair of indices is checked once, a < b,
    // with 2 and 13 exempt.
    void initTestCase()
    {
        QApplication::setPalette(distinctPalette());
        // The colours under test must tell the indices apart; the active
        // title bar (2) takes the desktop's accent, the highlight (13).
        const int indices[] = {2, 3, 5, 6, 7, 8, 9, 13, 18, 20, 21, 24};
        for (int a : indices)
            for (int b : indices)
                if (a < b && !(a == 2 && b == 13))
                    QVERIFY2(systemColor(a) != systemColor(b), qPrintable(QStringLiteral("%1 and %2").arg(a).arg(b)));
    }

    // One row per control of each of the twelve screens, tagged with the screen's name and the
    // control's name.
    void controls_data()
    {
        QTest::addColumn<ScreenId>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QRect>("twips");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<Color>("background");
        QTest::addColumn<Color>("foreground");
        for (ScreenId id : laidOutScreens())
            for (const Expected &e : controlsOf(id))
                QTest::addRow("%s %s", qPrintable(screenName(id)), qPrintable(e.name))
                    << e.screen << e.name << e.kind << e.twips << e.caption << e.background << e.foreground;
    }
    void controls()
    {
        QFETCH(ScreenId, id);
        QFETCH(QString, name);
        QFETCH(Kind, kind);
        QFETCH(QRect, twips);
        QFETCH(QString, caption);
        QFETCH(Color, background);
        QFETCH(Color, foreground);

        // Only direct children of the client area count, so a control nested in another widget is
        // not found.
        QWidget *w = screen(id)->client()->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
        QVERIFY2(w, qPrintable(name));
        QCOMPARE(w->objectName(), name);
        QCOMPARE(int(kindOf(w)), int(kind));
        QCOMPARE(twipsOf(w), twips);
        // The caption is compared only for labels, text boxes and buttons that have one; a null
        // expected caption skips the check.
        if (kind != Kind::Line && kind != Kind::Picture && kind != Kind::RecordBar && !caption.isNull())
            QCOMPARE(captionOf(w), caption);

        // A line's only colour is its foreground, so nothing after this applies to it.
        if (auto *line = qobject_cast<LineWidget *>(w)) {
            QCOMPARE(line->color(), foreground.value());
            return;
        }
        if (background.isSet()) {
            QVERIFY(w->autoFillBackground());
            QCOMPARE(w->palette().color(QPalette::Window), background.value());
        }
        // A label with no text colour given must keep the application palette's WindowText.
        if (kind == Kind::Label) {
            const QColor text = foreground.isSet() ? foreground.value()
                                                   : QApplication::palette().color(QPalette::WindowText);
            QCOMPARE(w->palette().color(QPalette::WindowText), text);
            QVERIFY(qobject_cast<QLabel *>(w)->wordWrap());
            QVERIFY(w->focusPolicy() == Qt::NoFocus);
        }
        // Text boxes accept any text: no length limit, validator or mask, and they are editable.
        if (auto *box = qobject_cast<QLineEdit *>(w)) {
            QCOMPARE(box->maxLength(), std::numeric_limits<int>::max());
            QVERIFY(!box->validator());
            QVERIFY(box->inputMask().isEmpty());
            QVERIFY(box->isEnabled() && !box->isReadOnly());
        }
    }

    // No control beyond those the layout names, and none missing.
    void everyControlIsLaidOut_data()
    {
        QTest::addColumn<ScreenId>("id");
        for (ScreenId id : laidOutScreens())
            QTest::newRow(qPrintable(screenName(id))) << id;
    }
    void everyControlIsLaidOut()
    {
        QFETCH(ScreenId, id);
        QStringList expected;
        for (const Expected &e : controlsOf(id))
            expected << e.name;
        QStringList actual;
        for (QWidget *w : screen(id)->client()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            actual << w->objectName();
        expected.sort();
        actual.sort();
        QCOMPARE(actual, expected);
    }

    void windows_data()
    {
        QTest::addColumn<ScreenId>("id");
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("sizable");
        QTest::addColumn<QRect>("client");
        QTest::addColumn<int>("background");
        // Term screens are named frmquarter1 to frmquarter10, and each caption is the term's entry
        // in TermCaptions followed by " Term".
        for (int term = 1; term <= 10; ++term) {
            const TermWindow &w = TermWindows[term - 1];
            const QString name = QStringLiteral("frmquarter%1").arg(term);
            QTest::newRow(qPrintable(name)) << termScreen(term) << name
                                            << QStringLiteral("%1 Term").arg(QLatin1String(TermCaptions[term - 1]))
                                            << w.sizable << w.client << w.background;
        }
        QTest::newRow("frmScale") << ScreenId::Scale << "frmScale" << "GPA Scale" << true
                                  << QRect(1680, 1170, 3825, 5505) << 8;
        QTest::newRow("frmAbout") << ScreenId::About << "frmAbout" << "About GPA ..." << false
                                  << QRect(1395, 1290, 5730, 3555) << 8;
    }
    void windows()
    {
        QFETCH(ScreenId, id);
        QFETCH(QString, objectName);
        QFETCH(QString, caption);
        QFETCH(bool, sizable);
        QFETCH(QRect, client);
        QFETCH(int, background);
        ScreenWindow *s = screen(id);
        QCOMPARE(s->objectName(), objectName);
        QCOMPARE(s->windowTitle(), caption);
        // The window's top-left position and its client area's size, taken together and converted
        // to twips, must give the client rectangle from the tables.
        QCOMPARE(pixelsToTwips(QRect(s->geometry().topLeft(), s->client()->size())), client);
        // The background is the system colour of the row's index.
        QCOMPARE(s->palette().color(QPalette::Window), systemColor(background));
        const Qt::WindowFlags flags = s->windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        // Sizable windows have both minimise and maximise buttons, fixed windows neither.
        QCOMPARE(bool(flags & Qt::WindowMinimizeButtonHint), sizable);
        QCOMPARE(bool(flags & Qt::WindowMaximizeButtonHint), sizable);
        // A fixed frame shows the program's icon; a sizable one has none of its own.
        QCOMPARE(s->testAttribute(Qt::WA_SetWindowIcon), !sizable);
        if (!sizable)
            QCOMPARE(s->windowIcon().availableSizes().value(0), QSize(32, 32));
    }

    // Term 1's name differs from the others only in letter case.
    void termDatabaseNames_data()
    {
        QTest::addColumn<int>("term");
        QTest::addColumn<QString>("database");
        QTest::newRow("term 1") << 1 << "C:\\Program Files\\GPA\\Gpa.mdb";
        for (int term = 2; term <= 10; ++term)
            QTest::addRow("term %d", term) << term << "C:\\Program Files\\gpa\\GPA.mdb";
    }
    void termDatabaseNames()
    {
        QFETCH(int, term);
        QFETCH(QString, database);
        auto *s = qobject_cast<TermScreen *>(screen(termScreen(term)));
        QVERIFY(s);
        QCOMPARE(s->databaseName(), database);
        // Each term screen must also have a binding.
        QVERIFY(s->binding());
    }

    // Bold 9.75-point "MS Sans Serif" captions without access keys, and no
    // default or cancel button: Enter presses the focused button only.
    void termButtons_data()
    {
        QTest::addColumn<int>("term");
        for (int term = 1; term <= 10; ++term)
            QTest::addRow("term %d", term) << term;
    }
    void termButtons()
    {
        QFETCH(int, term);
        ScreenWindow *s = screen(termScreen(term));
        // Command1 and Command2, the "Main Menu" and "Update" buttons.
        for (const char *base : {"Command1", "Command2"}) {
            auto *b = s->client()->findChild<QPushButton *>(termControlName(term, QLatin1String(base)));
            QVERIFY2(b, base);
            QCOMPARE(b->font().pointSizeF(), 9.75);
            QVERIFY(b->font().bold());
            QCOMPARE(b->font().family(), "MS Sans Serif");
            QVERIFY(!b->text().contains('&'));
            QVERIFY(!b->isDefault());
        }
        // No shortcut anywhere on the screen.
        QVERIFY(s->findChildren<QShortcut *>().isEmpty());
        // The labels and boxes use the screen's default font.
        const QFont labelFont = s->client()->findChild<QLabel *>(termControlName(term, "Label1"))->font();
        QCOMPARE(labelFont.pointSizeF(), defaultScreenFont().pointSizeF());
        QVERIFY(!labelFont.bold());
    }

    void scaleButtonUsesTheDefaultFont()
    {
        auto *quit = screen(ScreenId::Scale)->control<QPushButton>("Command1");
        QCOMPARE(quit->font().pointSizeF(), defaultScreenFont().pointSizeF());
        QVERIFY(!quit->font().bold());
        QVERIFY(!quit->isDefault());
    }

    // Unlike the term buttons, OK is the default button, so Enter presses it.
    void aboutDetails()
    {
        ScreenWindow *s = screen(ScreenId::About);
        auto *ok = s->control<QPushButton>("cmdOK");
        QCOMPARE(ok->font().pointSizeF(), 18.0);
        QVERIFY(ok->font().bold());
        QCOMPARE(ok->font().family(), "MS Sans Serif");
        QVERIFY(ok->isDefault());

        // The three lblLabels are centred horizontally.
        for (const char *name : {"lblLabels(1)", "lblLabels(2)", "lblLabels(3)"})
            QCOMPARE(s->control<QLabel>(name)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

        // A notice of rights in the program's own name, naming no one, with
        // the program's free licence.
        const QString rights = s->control<QLabel>("lblLabels(3)")->text();
        QVERIFY2(rights.startsWith(QChar(0x00A9)), qPrintable(rights));
        QVERIFY(rights.contains("Velmora"));
        QVERIFY(rights.contains("GNU GPL 3 or later"));

        // The picture is 32 by 32 pixels and is scaled to fill its label.
        const QPixmap picture = s->control<QLabel>("Image1")->pixmap();
        QCOMPARE(picture.size(), QSize(32, 32));
        QVERIFY(s->control<QLabel>("Image1")->hasScaledContents());
        QCOMPARE(s->control<QLabel>("lblDisclaimer")->wordWrap(), true);
        // The upper About line is 2 pixels wide, the lower 1.
        QCOMPARE(s->findChild<LineWidget *>("Line1(0)")->lineWidth(), 2);
        QCOMPARE(s->findChild<LineWidget *>("Line1(1)")->lineWidth(), 1);
    }

    // Resizing a sizable screen moves and resizes no control.
    void enlargingMovesNothing_data()
    {
        // Terms 7 to 10 and the scale screen, the ones marked sizable.
        QTest::addColumn<ScreenId>("id");
        for (int term = 7; term <= 10; ++term)
            QTest::addRow("frmquarter%d", term) << termScreen(term);
        QTest::newRow("frmScale") << ScreenId::Scale;
    }
    void enlargingMovesNothing()
    {
        QFETCH(ScreenId, id);
        // A screen of its own, not one from m_screens, so the resizing leaves the screens the
        // other tests check untouched.
        std::unique_ptr<ScreenWindow> s(createScreen(id, m_nav));
        s->show();
        QVERIFY(QTest::qWaitForWindowExposed(s.get()));
        QHash<QString, QRect> before;
        for (QWidget *w : s->client()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            before.insert(w->objectName(), w->geometry());
        const QSize original = s->size();
        s->resize(original.width() + 300, original.height() + 200);
        // The window system may apply the resize later, so the size is polled until it arrives.
        QTRY_COMPARE(s->size(), QSize(original.width() + 300, original.height() + 200));
        s->showMaximized();
        QCoreApplication::processEvents();
        // After resizing and maximising, every control keeps its geometry, looked up by name.
        for (QWidget *w : s->client()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            QCOMPARE(w->geometry(), before.value(w->objectName()));
        // The client area stays at the window's origin.
        QCOMPARE(s->client()->pos(), QPoint(0, 0));
    }
};

// Runs the test under the GUI fixture's main function.
VELMORA_GUI_TEST_MAIN(tst_ScreenLayouts)
#include "tst_screenlayouts.moc"
