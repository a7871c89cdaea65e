// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/scalescreen.h"

#include "ui/controlbuilder.h"
#include "ui/screennavigator.h"

#include <QPushButton>

namespace velmora {

namespace {

struct ScaleRow
{
    const char *letter;
    int letterWidth;
    const char *points;
    const char *scores;
    int scoresWidth;
};

const ScaleRow Rows[12] = {
    {"A", 135, "4.00", "93-100%", 615},  {"A -", 255, "3.67", "90-92%", 615},
    {"B +", 255, "3.33", "87-89%", 615}, {"B", 135, "3.00", "83-86%", 615},
    {"B -", 255, "2.67", "80-82%", 615}, {"C +", 255, "2.33", "77-79%", 615},
    {"C", 255, "2.00", "73-76%", 615},   {"C -", 255, "1.67", "70-72%", 615},
    {"D +", 255, "1.33", "67-69%", 615}, {"D", 135, "1.00", "63-66%", 615},
    {"D -", 255, "0.67", "60-62%", 615}, {"F", 135, "0.00", "Below 60%", 855},
};

// Row 4 ("B") has a background of its own, so that it stands out.
constexpr int MarkedRow = 4;

constexpr int RowTop(int row) { return 1200 + 360 * (row - 1); }
constexpr int LabelHeight = 255;
constexpr int LetterLeft = 360;
constexpr int PointsLeft = 1440;
constexpr int PointsWidth = 375;
constexpr int ScoresLeft = 2640;

// The grid: two vertical lines and thirteen horizontal ones, each row lying
// between two of them. The lines run past the right and bottom edges, so an
// enlarged screen shows where they end.
constexpr int VerticalTop = 360;
constexpr int VerticalBottom = 5760;
constexpr int HorizontalTop = 1080;
constexpr int HorizontalEnd = 4920;
constexpr int LongHorizontalEnd = 5040;   // the line at 2160
constexpr int HorizontalCount = 13;

const ColorSpec TableBackground = ColorSpec::system(8);
const ColorSpec TableText = ColorSpec::system(5);
const ColorSpec GridColor = ColorSpec::system(9);

// The horizontal lines, top to bottom, take the numbers that the two
// vertical ones (Line6, Line7) leave free.
QString horizontalLineName(int j)
{
    const int number = j < 5 ? j + 1 : j + 3;
    return QStringLiteral("Line%1").arg(number);
}

QList<ControlSpec> heads()
{
    return {
        label(QStringLiteral("Label40"), QRect(600, 120, 2655, 255),
              QStringLiteral("General Grade Point Average Scale."), ColorSpec::system(9)),
        label(QStringLiteral("Label37"), QRect(120, 720, 975, LabelHeight), QStringLiteral("Letter Grade"),
              TableBackground, TableText),
        label(QStringLiteral("Label38"), QRect(1200, 720, 975, LabelHeight), QStringLiteral("Grade Points"),
              TableBackground, TableText),
        label(QStringLiteral("Label39"), QRect(2640, 720, 495, LabelHeight), QStringLiteral("Scores"),
              TableBackground, TableText),
    };
}

QList<ControlSpec> rows()
{
    QList<ControlSpec> specs;
    for (int r = 1; r <= 12; ++r) {
        const ScaleRow &row = Rows[r - 1];
        const int top = RowTop(r);
        const ColorSpec background = r == MarkedRow ? ColorSpec::system(7) : TableBackground;
        specs << label(QStringLiteral("Label%1").arg(r), QRect(LetterLeft, top, row.letterWidth, LabelHeight),
                       QLatin1String(row.letter), background, TableText)
              << label(QStringLiteral("Label%1").arg(r + 12), QRect(PointsLeft, top, PointsWidth, LabelHeight),
                       QLatin1String(row.points), background, TableText)
              << label(QStringLiteral("Label%1").arg(r + 24), QRect(ScoresLeft, top, row.scoresWidth, LabelHeight),
                       QLatin1String(row.scores), background, TableText);
    }
    return specs;
}

QList<ControlSpec> grid()
{
    QList<ControlSpec> specs = {
        lineControl(QStringLiteral("Line6"), QLine(1080, VerticalTop, 1080, VerticalBottom), GridColor),
        lineControl(QStringLiteral("Line7"), QLine(2400, VerticalTop, 2400, VerticalBottom), GridColor),
    };
    for (int j = 0; j < HorizontalCount; ++j) {
        const int y = HorizontalTop + 360 * j;
        const int end = y == 2160 ? LongHorizontalEnd : HorizontalEnd;
        specs << lineControl(horizontalLineName(j), QLine(0, y, end, y), GridColor);
    }
    return specs;
}

} // namespace

ScaleScreen::ScaleScreen(ScreenNavigator &navigator) : ScreenWindow(navigator, ScreenId::Scale)
{
    setupWindow(QStringLiteral("GPA Scale"), Frame::Sizable, QRect(1680, 1170, 3825, 5505), 8);
    createControls();
    connect(control<QPushButton>(QStringLiteral("Command1")), &QPushButton::clicked, this, &ScaleScreen::quit);
}

void ScaleScreen::createControls()
{
    QList<ControlSpec> specs = heads();
    specs << rows() << grid()
          << button(QStringLiteral("Command1"), QRect(3240, 480, 495, 375), QStringLiteral("Quit"));
    const auto controls = buildControls(client(), specs);
    addControls(controls);
    setFocusChain(controls, {QStringLiteral("Command1")});
}

void ScaleScreen::quit()
{
    // The main screen comes up before this screen goes away; nothing stored
    // depends on the order, since this screen has no binding.
    if (navigator().show(ScreenId::Main))
        navigator().unload(id());
}

} // namespace velmora
