// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/termscreen.h"

#include "calc/termcalculator.h"
#include "store/graderecord.h"
#include "ui/messages.h"
#include "ui/recordbinding.h"
#include "ui/controlbuilder.h"
#include "ui/screenfile.h"
#include "ui/screennavigator.h"

#include <QLineEdit>
#include <QPushButton>

#include <array>

namespace velmora {

namespace {

// The left and middle columns. Term 1 has its own set, terms 2 to 5 sit 120
// further left, terms 6 to 10 take term 1's columns with the class labels of
// terms 2 to 5 and a wider totals label.
struct ColumnSet
{
    // The x of the six class labels. Terms 2 to 5 put them at 240, 120 left of the other terms.
    int classLabelLeft;                 // Label1..Label6
    // Indexed by class row minus one. Only term 1 widens some of them, to 1455 for "Second Class
    // GPA" and 1335 for "Fourth Class GPA".
    std::array<int, 6> classLabelWidth;
    const char *classLabelSuffix;       // after the class word: "First Class GPA"
    // The totals row's label, which holds "Total Term G.P.A ".
    int pointsLabelLeft;                // Label7
    int pointsLabelWidth;
    int gradeBoxLeft;                   // Text1..Text7
    // The x of the vertical Line1, between the grade and hours columns. With term 1's columns the
    // grade boxes end at 1920 + 1215 = 3135 and the hours labels start at 3600, so 3360 falls
    // between them.
    int line1;
    int hoursLabelLeft;                 // Label8..Label14
    int hoursBoxLeft;                   // Text8..Text14
    // The x of Line2, between the hours boxes and the right column. With term 1's columns the
    // hours boxes end at 5160 + 975 = 6135, left of 6360.
    int line2;
};

// Term 1 alone uses " Class GPA" and uneven class label widths.
constexpr ColumnSet Term1Columns{
    360, {1215, 1455, 1215, 1335, 1215, 1215}, " Class GPA", 240, 1335, 1920, 3360, 3600, 5160, 6360};
// Every x here is 120 less than in Term1Columns.
constexpr ColumnSet Terms2To5Columns{
    240, {1215, 1215, 1215, 1215, 1215, 1215}, " Class", 120, 1335, 1800, 3240, 3480, 5040, 6240};
// The same as term 1 except for the even label widths, the shorter suffix and the totals label,
// which starts at 120 and is 1455 wide.
constexpr ColumnSet Terms6To10Columns{
    360, {1215, 1215, 1215, 1215, 1215, 1215}, " Class", 120, 1455, 1920, 3360, 3600, 5160, 6360};

// Indexed by class row minus one, so the array holds exactly six words, one for each class row.
const char *const ClassWords[] = {"First", "Second", "Third", "Fourth", "Fifth", "Sixth"};
// The first six widths are for the class hours labels (Label8 to Label13). The seventh is for the
// totals hours label, Label14.
constexpr std::array<int, 7> HoursLabelWidth = {1215, 1455, 1335, 1335, 1215, 1335, 1335};

// Both lines run from the top edge to below the bottom edge of every term
// screen's client area; 5040 is also where they end when terms 7 to 10 are
// enlarged.
constexpr int LineBottom = 5040;

// Class row k starts at 120 + 600 * (k - 1), so row 1 is at 120 and row 6 at 3120. The totals row
// at 3720 is one pitch below row 6.
constexpr int RowPitch = 600;
constexpr int FirstRowTop = 120;
constexpr int TotalsRowTop = 3720;

constexpr int GradeBoxWidth = 1215;
constexpr int HoursBoxWidth = 975;
constexpr int BoxHeight = 285;
constexpr int LabelHeight = 255;
constexpr QSize GpaBoxSize(1095, 285);
constexpr QSize GpaLabelSize(1095, 615);
constexpr QSize RecordBarSize(1140, 345);

// Each TermLayout holds a reference to one of these two names, and RecordBinding is built from it.
const QString Term1Database = ScreenFile::FirstTermName;
const QString TermsDatabase = ScreenFile::OtherTermsName;

} // namespace

// Everything in which the ten term screens differ.
struct TermLayout
{
    // The prefix of most control names on the screen. controlName() adds it.
    const char *word;          // Text1..Text7, Label1..Label7, Command1, Command2
    // Differs from word only on terms 4 to 6, where it is capitalised. gpaLabelWord differs from
    // word only on terms 5 and 6.
    const char *hoursWord;     // Text8..Text15, Label8..Label14
    const char *gpaLabelWord;  // Label15
    const char *caption;
    const char *gpaCaption;    // Label15
    // Passed to setupWindow() as the screen's background.
    int background;            // system colour index
    // Used only for the text colour of class row 3's label.
    int label3Text;            // system colour index of Label3's text
    ScreenWindow::Frame frame;
    QRect client;              // on the display
    // Added to the top of every class row and of the totals row. The right column has its own
    // positions and is not shifted.
    int rowShift;              // term 4's rows sit lower
    // Refers to one of the three column sets above, shared between terms.
    const ColumnSet &columns;
    QPoint recordBar;
    QRect mainMenu;            // Command1
    QRect updateButton;        // Command2
    QPoint gpaLabel;           // Label15
    QPoint gpaBox;             // Text15
    const QString &database;
};

namespace {

using Frame = ScreenWindow::Frame;

// Indexed by term minus one, so a TermScreen's term must be 1 to 10.
const TermLayout Terms[10] = {
    {"first", "first", "first", "First Term", "First Term Accumulative G.P.A", 8, 8, Frame::Fixed,
     QRect(990, 1545, 7860, 4395), 0, Term1Columns, QPoint(6720, 240), QRect(6720, 840, 975, 615),
     QRect(6720, 1680, 975, 615), QPoint(6600, 2880), QPoint(6600, 3720), Term1Database},
    {"second", "second", "second", "Second Term", "Second Term Accumulative G.P.A", 8, 8, Frame::Fixed,
     QRect(990, 1020, 7755, 4350), 0, Terms2To5Columns, QPoint(6360, 120), QRect(6600, 720, 975, 735),
     QRect(6600, 1680, 975, 735), QPoint(6480, 2880), QPoint(6480, 3720), TermsDatabase},
    {"third", "third", "third", "Third Term", "Third Term Accumulative G.P.A", 18, 21, Frame::Fixed,
     QRect(720, 1020, 7680, 4365), 0, Terms2To5Columns, QPoint(6360, 120), QRect(6480, 600, 975, 735),
     QRect(6480, 1560, 975, 735), QPoint(6360, 2880), QPoint(6360, 3720), TermsDatabase},
    {"fourth", "Fourth", "fourth", "Fourth Term", "Fourth Term Accumulative G.P.A", 18, 21, Frame::Fixed,
     QRect(855, 1155, 7710, 4410), 120, Terms2To5Columns, QPoint(6480, 240), QRect(6600, 600, 975, 855),
     QRect(6600, 1680, 975, 735), QPoint(6480, 3000), QPoint(6480, 3840), TermsDatabase},
    {"fifth", "Fifth", "Fifth", "Fifth Term", "Fifth Term Accumulative G.P.A", 18, 21, Frame::Fixed,
     QRect(855, 1155, 7920, 4290), 0, Terms2To5Columns, QPoint(6600, 120), QRect(6600, 600, 975, 735),
     QRect(6600, 1560, 975, 735), QPoint(6480, 2880), QPoint(6480, 3720), TermsDatabase},
    {"sixth", "Sixth", "Sixth", "Sixth Term", "Sixth Term Accumulative G.P.A", 18, 21, Frame::Fixed,
     QRect(720, 1020, 7770, 4410), 0, Terms6To10Columns, QPoint(6600, 120), QRect(6600, 600, 975, 735),
     QRect(6600, 1560, 975, 735), QPoint(6480, 2880), QPoint(6480, 3720), TermsDatabase},
    {"seventh", "seventh", "seventh", "Seventh Term", "Seventh Term Accumulative G.P.A", 8, 21, Frame::Sizable,
     QRect(870, 1035, 7800, 4290), 0, Terms6To10Columns, QPoint(6600, 120), QRect(6600, 600, 975, 735),
     QRect(6600, 1560, 975, 735), QPoint(6480, 2880), QPoint(6480, 3720), TermsDatabase},
    {"eighth", "eighth", "eighth", "Eighth Term", "Eighth Term Accumulative G.P.A", 7, 21, Frame::Sizable,
     QRect(1005, 1305, 7830, 4365), 0, Terms6To10Columns, QPoint(6600, 120), QRect(6600, 600, 975, 735),
     QRect(6600, 1560, 975, 735), QPoint(6480, 2880), QPoint(6480, 3720), TermsDatabase},
    {"ninth", "ninth", "ninth", "Ninth Term", "Ninth Term Accumulative G.P.A", 7, 21, Frame::Sizable,
     QRect(870, 1170, 7800, 4245), 0, Terms6To10Columns, QPoint(6600, 120), QRect(6600, 600, 975, 735),
     QRect(6600, 1560, 975, 735), QPoint(6480, 2880), QPoint(6480, 3720), TermsDatabase},
    {"tenth", "tenth", "tenth", "Tenth Term", "Tenth Term Accumulative G.P.A", 7, 21, Frame::Sizable,
     QRect(870, 1170, 7920, 4245), 0, Terms6To10Columns, QPoint(6600, 120), QRect(6600, 600, 975, 735),
     QRect(6600, 1560, 975, 735), QPoint(6480, 2880), QPoint(6480, 3720), TermsDatabase},
};

// For example, numbered("Label", 14) gives "Label14".
QString numbered(const char *base, int number)
{
    return QLatin1String(base) + QString::number(number);
}

// Class row k (1 to 6) and the totals row (7): the grade column holds
// Label k and Text k, the hours column Label k+7 and Text k+7.
QString gradeBox(int row) { return numbered("Text", row); }
// hoursBox(7) is Text14, the totals row's hours box.
QString hoursBox(int row) { return numbered("Text", row + 7); }

// These base names still need controlName() to get the names the controls really have.
const QString TermGpaBox = QStringLiteral("Text15");
const QString MainMenuButton = QStringLiteral("Command1");
const QString UpdateButton = QStringLiteral("Command2");

const FontSpec ButtonFont{QStringLiteral("MS Sans Serif"), 9.75, true};

// Runs row by row, grade box then hours box: Text1, Text8, Text2, Text9 and so on to Text7,
// Text14. Then come the term GPA box, Update and Main Menu. The names are base names.
QStringList focusOrder()
{
    QStringList names;
    for (int row = 1; row <= 7; ++row)
        names << gradeBox(row) << hoursBox(row);
    names << TermGpaBox << UpdateButton << MainMenuButton;
    return names;
}

} // namespace

// m_binding is built from m_layout.database, so m_layout must be set first. The header declares
// the two members in that order.
TermScreen::TermScreen(ScreenNavigator &navigator, int term)
    : ScreenWindow(navigator, termScreen(term)),
      m_layout(Terms[term - 1]),
      m_binding(new RecordBinding(m_layout.database, this))
{
    setupWindow(QLatin1String(m_layout.caption), m_layout.frame, m_layout.client, m_layout.background);
    createControls();
    // connectCommands() looks the buttons up by name, so it must follow createControls().
    connectCommands();
}

TermScreen::~TermScreen() = default;

int TermScreen::term() const
{
    // The term is derived from the screen id rather than stored.
    return termOf(id());
}

QString TermScreen::databaseName() const
{
    return m_layout.database;
}

// On term 4, "Text8" gives "FourthText8", "Text3" gives "fourthText3" and "Label15" gives
// "fourthLabel15". Names outside the three groups, such as "Command1", also take word.
QString TermScreen::controlName(const QString &baseName) const
{
    // The hours column (8 to 15, Label15 aside) carries the capitalised word
    // on terms 4 to 6.
    static const QStringList hoursColumn = [] {
        QStringList names;
        for (int n = 8; n <= 15; ++n)
            names << numbered("Text", n);
        for (int n = 8; n <= 14; ++n)
            names << numbered("Label", n);
        return names;
    }();
    // Label15 takes its own word even though it sits in the right column.
    if (baseName == QLatin1String("Label15"))
        return QLatin1String(m_layout.gpaLabelWord) + baseName;
    if (hoursColumn.contains(baseName))
        return QLatin1String(m_layout.hoursWord) + baseName;
    return QLatin1String(m_layout.word) + baseName;
}

void TermScreen::createControls()
{
    const TermLayout &t = m_layout;
    const ColumnSet &c = t.columns;
    const int term = this->term();
    // Turns a base and number straight into this screen's control name, for example ("Text", 2)
    // into "secondText2" on term 2.
    auto named = [this](const char *base, int number) { return controlName(numbered(base, number)); };

    QList<ControlSpec> specs;
    for (int k = 1; k <= 6; ++k) {
        // On term 4, row 3 starts at 120 + 1200 + 120 = 1440.
        const int top = FirstRowTop + RowPitch * (k - 1) + t.rowShift;
        const QString word = QLatin1String(ClassWords[k - 1]);
        ControlSpec gradeLabel = label(named("Label", k), QRect(c.classLabelLeft, top, c.classLabelWidth[k - 1], LabelHeight),
                                       word + QLatin1String(c.classLabelSuffix), ColorSpec::system(20));
        // Only row 3's class label takes its text colour from the layout. Every other class label
        // keeps system colour 20.
        if (k == 3)
            gradeLabel.foreground = ColorSpec::system(t.label3Text);
        // Each box is bound to this term's field for its row. The last argument names the box's
        // label under its prefixed name.
        specs << gradeLabel
              << textBox(named("Text", k), QRect(c.gradeBoxLeft, top, GradeBoxWidth, BoxHeight),
                         GradeRecord::classGradeField(term, k), {}, named("Label", k))
              << label(named("Label", k + 7), QRect(c.hoursLabelLeft, top, HoursLabelWidth[k - 1], LabelHeight),
                       word + QStringLiteral(" Class Hours"), ColorSpec::system(2))
              << textBox(named("Text", k + 7), QRect(c.hoursBoxLeft, top, HoursBoxWidth, BoxHeight),
                         GradeRecord::classHoursField(term, k), {}, named("Label", k + 7));
    }

    // The totals row moves down with rowShift just as the class rows do.
    const int totalsTop = TotalsRowTop + t.rowShift;
    specs << label(named("Label", 7), QRect(c.pointsLabelLeft, totalsTop, c.pointsLabelWidth, LabelHeight),
                   QStringLiteral("Total Term G.P.A "), ColorSpec::system(24))
          << textBox(named("Text", 7), QRect(c.gradeBoxLeft, totalsTop, GradeBoxWidth, BoxHeight),
                     GradeRecord::termPointsField(term), {}, named("Label", 7))
          << label(named("Label", 14), QRect(c.hoursLabelLeft, totalsTop, HoursLabelWidth[6], LabelHeight),
                   QStringLiteral("Total Class Hours"), ColorSpec::system(2))
          << textBox(named("Text", 14), QRect(c.hoursBoxLeft, totalsTop, HoursBoxWidth, BoxHeight),
                     GradeRecord::termHoursField(term), {}, named("Label", 14));

    // The lines are not passed through controlName(), so they are named Line1 and Line2 on every
    // term screen.
    specs << lineControl(QStringLiteral("Line1"), QLine(c.line1, 0, c.line1, LineBottom), ColorSpec::system(5))
          << lineControl(QStringLiteral("Line2"), QLine(c.line2, 0, c.line2, LineBottom), ColorSpec::system(5));

    // The right column; the term GPA box is bound to no field.
    specs << recordBar(QRect(t.recordBar, RecordBarSize))
          << button(named("Command", 1), t.mainMenu, QStringLiteral("Main Menu"), ButtonFont)
          << button(named("Command", 2), t.updateButton, QStringLiteral("Update"), ButtonFont)
          << label(named("Label", 15), QRect(t.gpaLabel, GpaLabelSize), QLatin1String(t.gpaCaption),
                   ColorSpec::system(3))
          << textBox(named("Text", 15), QRect(t.gpaBox, GpaBoxSize), {}, {}, named("Label", 15));

    // The binding goes to buildControls() so that the boxes given a field are tied to the record.
    // The GPA box has an empty field.
    const auto controls = buildControls(client(), specs, m_binding);
    addControls(controls);
    // The focus names are mapped through controlName() so they match the names the controls were
    // built under.
    QStringList focus;
    for (const QString &base : focusOrder())
        focus << controlName(base);
    setFocusChain(controls, focus);
}

void TermScreen::connectCommands()
{
    // The buttons are looked up under their prefixed names, for example "thirdCommand2" for Update
    // on term 3.
    connect(control<QPushButton>(controlName(UpdateButton)), &QPushButton::clicked, this, &TermScreen::updateTerm);
    connect(control<QPushButton>(controlName(MainMenuButton)), &QPushButton::clicked, this, &TermScreen::returnToMain);
    // Any failure the binding reports is shown as a message over this screen.
    connect(m_binding, &RecordBinding::failed, this,
            [this](const QString &message) { showProblem(this, QStringLiteral("Velmora"), message); });
}

void TermScreen::loaded()
{
    // Puts the focus on the first class grade box, Text1 under this term's prefix.
    control(controlName(gradeBox(1)))->setFocus(Qt::OtherFocusReason);
}

void TermScreen::updateTerm()
{
    // The system locale's number format is used both for the calculation and for the decimal
    // separator in a failure message.
    const NumberText numbers = NumberText::forSystemLocale();
    const CalcResult result = TermCalculator::UpdateTerm(*this, numbers);
    // A message appears only when the calculation failed and gave a reason. Every other outcome is
    // silent.
    if (result.outcome == CalcOutcome::Failed && result.failure)
        showProblem(this, failureTitle(), failureMessage(*result.failure, numbers.decimalSeparator()));
}

// The reverse of the scale screen's order. If unload() returns false, this screen stays and the
// main screen is not shown.
void TermScreen::returnToMain()
{
    // Unloading stores the changed boxes; the main screen then reads them.
    if (navigator().unload(id()))
        navigator().show(ScreenId::Main);
}

// Class roles use role.index as the row, 1 to 6. Term points and term hours sit in row 7. Any
// other role gives an empty name, for which text() and setText() find no box.
QString TermScreen::boxName(Role role) const
{
    switch (role.kind) {
    case RoleKind::ClassGrade: return controlName(gradeBox(role.index));
    case RoleKind::ClassHours: return controlName(hoursBox(role.index));
    case RoleKind::TermPoints: return controlName(gradeBox(7));
    case RoleKind::TermHours: return controlName(hoursBox(7));
    case RoleKind::TermGpa: return controlName(TermGpaBox);
    default: return {};
    }
}

QString TermScreen::text(Role role) const
{
    const auto *box = control<QLineEdit>(boxName(role));
    // A role without a box reads as an empty string.
    return box ? box->text() : QString();
}

void TermScreen::setText(Role role, const QString &text)
{
    // Does nothing when the role has no box.
    if (auto *box = control<QLineEdit>(boxName(role))) {
        box->setText(text);
        // A result longer than its box shows from its first digit, not its last.
        box->setCursorPosition(0);
    }
}

void TermScreen::showInputMessage()
{
    // Qualified with the namespace because this member hides the free function of the same name.
    velmora::showInputMessage(this, false);
}

} // namespace velmora
