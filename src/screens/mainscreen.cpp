// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/mainscreen.h"

#include "calc/cumulativecalculator.h"
#include "commands/commondialog.h"
#include "commands/helpcommand.h"
#include "commands/printcommand.h"
#include "store/graderecord.h"
#include "store/replacement.h"
#include "ui/messages.h"
#include "ui/recordbinding.h"
#include "ui/controlbuilder.h"
#include "ui/screenfile.h"
#include "ui/version.h"
#include "ui/screennavigator.h"
#include "ui/storeprompts.h"

#include <QAction>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

namespace velmora {

namespace {

// The binding opens the store under the same name that ScreenFile gives this screen.
const QString DatabaseName = ScreenFile::MainScreenName;

// Indexed by term minus one, so every caller must pass a term from 1 to 10.
const char *const TermWords[] = {"First", "Second", "Third", "Fourth", "Fifth",
                                 "Sixth", "Seventh", "Eighth", "Ninth", "Tenth"};

// Label widths of the ten term rows and the totals row.
constexpr int PointsLabelWidth[] = {1335, 1575, 1335, 1455, 1335, 1335, 1455, 1455, 1335, 1335, 1335};
// Both width tables are indexed by row minus one, and row 11 is the totals row.
constexpr int HoursLabelWidth[] = {1335, 1695, 1455, 1575, 1335, 1455, 1575, 1575, 1335, 1455, 1455};

// For row 11 the fixed 5040 equals what the formula would give (240 + 480 × 10), so each row sits
// 480 below the one above: row 1 at 240 and row 10 at 4560.
constexpr int RowTop(int row) { return row <= 10 ? 240 + 480 * (row - 1) : 5040; }

// Points boxes are Text1 to Text11 and hours boxes are Text12 to Text22 (row + 11), so row 3's
// pair is Text3 and Text14. boxName and focusOrder rely on this numbering, which leaves Text23 for
// the cumulative GPA.
QString pointsBox(int row) { return QStringLiteral("Text%1").arg(row); }
QString hoursBox(int row) { return QStringLiteral("Text%1").arg(row + 11); }

// Example: term 2 gives "Enter this number on the Second Quarter Screen.", and term 7 gives "...
// Seventh Term Screen.".
QString toolTipFor(int term)
{
    // Terms 1 to 6 were quarters when the screens were named.
    return QStringLiteral("Enter this number on the %1 %2 Screen.")
        .arg(QLatin1String(TermWords[term - 1]),
             term <= 6 ? QStringLiteral("Quarter") : QStringLiteral("Term"));
}

// Builds four specs per row (points label, points box, hours label, hours box), 44 in all. Each
// box is tied to its row's record field and given its label's name. The totals row gets no tip and
// a label colour of its own.
QList<ControlSpec> rowControls()
{
    QList<ControlSpec> specs;
    for (int row = 1; row <= 11; ++row) {
        const bool totals = row == 11;
        const QString word = totals ? QStringLiteral("Total") : QLatin1String(TermWords[row - 1]);
        const QString tip = totals ? QString() : toolTipFor(row);
        const int top = RowTop(row);
        const QString pointsLabel = QStringLiteral("Label%1").arg(row);
        const QString hoursLabel = QStringLiteral("Label%1").arg(row + 11);
        // Label names follow the same +11 shift as the boxes: row 1's labels are Label1 and
        // Label12.
        specs << label(pointsLabel, QRect(120, top, PointsLabelWidth[row - 1], 255),
                       word + QStringLiteral(" Term GPA"), ColorSpec::system(totals ? 24 : 20))
              << textBox(pointsBox(row), QRect(1800, top, 1335, 285), GradeRecord::termPointsField(row), tip,
                         pointsLabel)
              << label(hoursLabel, QRect(3600, top, HoursLabelWidth[row - 1], 255),
                       word + QStringLiteral(" Term Hours"), ColorSpec::system(2))
              << textBox(hoursBox(row), QRect(5400, top, 735, 285), GradeRecord::termHoursField(row), tip,
                         hoursLabel);
    }
    return specs;
}

// Builds the right-hand column. The order matters where controls overlap, as the comment on the
// record bar notes.
QList<ControlSpec> rightColumn()
{
    const FontSpec updateFont{QStringLiteral("Times New Roman"), 9.75, true, true, FontStyle::Serif};
    const FontSpec clearFont{QStringLiteral("MS Sans Serif"), 13.5, true, true, FontStyle::SansSerif};
    const FontSpec exitFont{QStringLiteral("Lucida Handwriting"), 18, true, false, FontStyle::Cursive};
    ControlSpec version = label(QStringLiteral("Label24"), QRect(6600, 2400, 1215, 615),
                                QStringLiteral("Velmora Version " VELMORA_VERSION_TEXT), ColorSpec::system(3));
    version.toolTip = QStringLiteral("Questions or suggestions? Write to velmora@example.org");
    // The record bar covers the label's top; its caption sits below the bar.
    version.alignment = Qt::AlignLeft | Qt::AlignBottom;
    // Text23 is given no record field, unlike every row box, so clearing the record does not empty
    // it and clearAll clears it itself.
    return {
        label(QStringLiteral("Label23"), QRect(6600, 120, 1215, 375),
              QStringLiteral("Total Cumulative        G.P.A"), ColorSpec::system(3)),
        textBox(QStringLiteral("Text23"), QRect(6600, 720, 1095, 285), {}, {}, QStringLiteral("Label23")),
        button(QStringLiteral("Command2"), QRect(6600, 1200, 1215, 855),
               QStringLiteral("Update Cumulative G.P.A"), updateFont, QStringLiteral("Update Cumulative G.P.A")),
        version,
        // After Label24, so that the bar lies on top where the two overlap.
        recordBar(QRect(6600, 2280, 1380, 345)),
        button(QStringLiteral("Command3"), QRect(6600, 3360, 1215, 855), QStringLiteral("Clear All"),
               clearFont, QStringLiteral("Clear All Terms")),
        button(QStringLiteral("Command1"), QRect(6600, 4440, 1215, 855), QStringLiteral("E&xit"), exitFont),
        lineControl(QStringLiteral("Line3"), QLine(3360, 0, 3360, 5760), ColorSpec::system(5)),
        lineControl(QStringLiteral("Line2"), QLine(6360, 0, 6360, 5760), ColorSpec::system(5)),
    };
}

// Tab order goes through the rows' points and hours in pairs (Text1, Text12, Text2, Text13 and on
// to Text11, Text22), then Text23, then Clear All before Update, then Exit.
QStringList focusOrder()
{
    QStringList names;
    for (int row = 1; row <= 11; ++row)
        names << pointsBox(row) << hoursBox(row);
    names << QStringLiteral("Text23") << QStringLiteral("Command3") << QStringLiteral("Command2")
          << QStringLiteral("Command1");
    return names;
}

} // namespace

MainScreen::MainScreen(ScreenNavigator &navigator)
    : ScreenWindow(navigator, ScreenId::Main),
      m_binding(new RecordBinding(DatabaseName, this)),
      m_commonDialog(new CommonDialog(this))
{
    m_commonDialog->setObjectName(QStringLiteral("CommonDialog1"));
    // createMenus runs as an argument here, so the menu bar exists before setupWindow lays out the
    // window.
    setupWindow(QStringLiteral("Velmora Version " VELMORA_VERSION_TEXT), Frame::Fixed, QRect(855, 1185, 8145, 5535), 21,
                createMenus());
    createControls();
    // Must follow createControls, because connectCommands looks the buttons up by their object
    // names.
    connectCommands();
}

MainScreen::~MainScreen() = default;

// Entries with a target screen show that screen when triggered. Print and "Search Help for..."
// have no target and are connected after the loop by object name. "-" entries become separators
// but still get names.
QMenuBar *MainScreen::createMenus()
{
    auto *bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("menuBar"));
    struct Entry { const char *caption; const char *name; std::optional<ScreenId> opens; };
    struct Menu { const char *caption; const char *name; QList<Entry> entries; };
    const QList<Menu> menus = {
        {"File", "mnufile", {{"Print", "mnuprint1", {}}, {"-", "mnusep2", {}}, {"E&xit", "mnuexit", ScreenId::Quit}}},
        {"Terms 1-5", "mnuedit",
         {{"First Term", "mnufirstterm", termScreen(1)}, {"Second Term", "mnusecondterm", termScreen(2)},
          {"Third Term", "mnuthirdterm", termScreen(3)}, {"Fourth Term", "mnufourthterm", termScreen(4)},
          {"Fifth Term", "mnufifthterm", termScreen(5)}}},
        {"Terms 6-10", "mnuquarters",
         {{"Sixth Term", "mnusixthterm", termScreen(6)}, {"Seventh Term", "mnuseventhterm", termScreen(7)},
          {"Eighth Term", "mnueighthterm", termScreen(8)}, {"Ninth Term", "mnuninthterm", termScreen(9)},
          {"Tenth Term", "mnutenthterm", termScreen(10)}}},
        {"Scale", "mnuscale", {{"General Scale", "mnugenscale", ScreenId::Scale}}},
        {"Help", "mnuhelp",
         {{"Search Help for...", "mnusearch", {}}, {"-", "mnusep1", {}}, {"About", "mnuabout", ScreenId::About}}},
    };
    for (const Menu &m : menus) {
        QMenu *menu = bar->addMenu(QString::fromLatin1(m.caption));
        menu->setObjectName(QString::fromLatin1(m.name));
        menu->menuAction()->setObjectName(QString::fromLatin1(m.name));
        for (const Entry &e : m.entries) {
            QAction *action = qstrcmp(e.caption, "-") == 0 ? menu->addSeparator()
                                                             : menu->addAction(QString::fromLatin1(e.caption));
            action->setObjectName(QString::fromLatin1(e.name));
            if (e.opens) {
                const ScreenId target = *e.opens;
                connect(action, &QAction::triggered, this, [this, target] { navigator().show(target); });
            }
        }
    }
    // findChild searches recursively and finds these actions by the names set in the loop above,
    // so those names and the ones used here must match.
    connect(bar->findChild<QAction *>(QStringLiteral("mnuprint1")), &QAction::triggered, this,
            [this] { PrintCommand::run(*m_commonDialog, this); });
    connect(bar->findChild<QAction *>(QStringLiteral("mnusearch")), &QAction::triggered, this,
            [this] { HelpCommand::run(*m_commonDialog); });
    return bar;
}

void MainScreen::createControls()
{
    QList<ControlSpec> specs = rowControls();
    specs << rightColumn();
    const auto controls = buildControls(client(), specs, m_binding);
    addControls(controls);
    setFocusChain(controls, focusOrder());
}

void MainScreen::connectCommands()
{
    connect(control<QPushButton>(QStringLiteral("Command2")), &QPushButton::clicked, this,
            &MainScreen::updateCumulative);
    connect(control<QPushButton>(QStringLiteral("Command3")), &QPushButton::clicked, this, &MainScreen::clearAll);
    connect(control<QPushButton>(QStringLiteral("Command1")), &QPushButton::clicked, this,
            [this] { navigator().show(ScreenId::Quit); });
    connect(m_binding, &RecordBinding::failed, this,
            [this](const QString &message) { showProblem(this, QStringLiteral("Velmora"), message); });
}

void MainScreen::loaded()
{
    // Text1, the first term's points box, takes focus each time the screen is loaded.
    control(QStringLiteral("Text1"))->setFocus(Qt::OtherFocusReason);
}

// The calculator reads and writes the boxes through this screen's CalcBoxes overrides, text,
// setText and showInputMessage, using the system locale's decimal separator. Only a Failed outcome
// that carries a failure is reported here.
void MainScreen::updateCumulative()
{
    const NumberText numbers = NumberText::forSystemLocale();
    const CalcResult result = CumulativeCalculator::UpdateCumulative(*this, numbers);
    if (result.outcome == CalcOutcome::Failed && result.failure)
        showProblem(this, failureTitle(), failureMessage(*result.failure, numbers.decimalSeparator()));
}

// Text23 is cleared only when the outcome is Replaced; on any other outcome the cumulative GPA
// shown stays as it was.
void MainScreen::clearAll()
{
    // Only a term 1 points text of no characters at all stops Clear All.
    if (control<QLineEdit>(QStringLiteral("Text1"))->text().isEmpty())
        return;
    // The figures as the file holds them are kept first, so that they can be
    // put back; where no copy can be made, the user is asked first.
    Replacement replacement(ScreenFile::path(), Replacement::Step::ClearAll,
                            [this](const QString &reason) { return askClearWithoutCopy(this, reason); });
    // Whatever the file held, it keeps one record with every field empty.
    if (replacement.run([this] { return m_binding->clearAll(); }) == Replacement::Outcome::Replaced)
        control<QLineEdit>(QStringLiteral("Text23"))->clear();
}

// Maps a calculation role to its box. Term roles use the row index, so TermPoints 4 gives Text4
// and TermHours 4 gives Text15. The totals are row 11's pair, Text11 and Text22. Any other role
// gives an empty name.
QString MainScreen::boxName(Role role) const
{
    switch (role.kind) {
    case RoleKind::TermPoints: return pointsBox(role.index);
    case RoleKind::TermHours: return hoursBox(role.index);
    case RoleKind::TotalPoints: return QStringLiteral("Text11");
    case RoleKind::TotalHours: return QStringLiteral("Text22");
    case RoleKind::CumulativeGpa: return QStringLiteral("Text23");
    default: return {};
    }
}

// When no box has the name, including the empty one boxName returns, the result is an empty text.
QString MainScreen::text(Role role) const
{
    const auto *box = control<QLineEdit>(boxName(role));
    return box ? box->text() : QString();
}

// A role with no box writes nothing.
void MainScreen::setText(Role role, const QString &text)
{
    if (auto *box = control<QLineEdit>(boxName(role))) {
        box->setText(text);
        box->setCursorPosition(0); // a long result shows from its first digit
    }
}

void MainScreen::showInputMessage()
{
    // The namespace qualifier reaches the free function, not this member, which would otherwise
    // call itself.
    velmora::showInputMessage(this, true);
}

} // namespace velmora
