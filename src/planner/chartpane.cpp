// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/chartpane.h"

#include "planner/plannerdocument.h"
#include "planner/plannerfigures.h"
#include "report/figuresreport.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QLabel>
#include <QLineSeries>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

// The highest the axis goes: a figure past it (on no grade scale at all)
// is drawn at the edge, and the summary gives it in full.
constexpr double AxisCeiling = 1000.0;

} // namespace

// The chart is built once here: one bar set and one line, sharing a category axis on x and a value
// axis on y. refresh() only refills them afterwards.
ChartPane::ChartPane(PlannerDocument *document, QWidget *parent)
    : QWidget(parent), m_document(document), m_view(new QChartView), m_summary(new QLabel)
{
    auto *chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setTitle(QStringLiteral("GPA by term"));
    chart->legend()->setAlignment(Qt::AlignBottom);

    m_bars = new QBarSet(QStringLiteral("Term GPA"));
    auto *bars = new QBarSeries;
    bars->append(m_bars);
    chart->addSeries(bars);
    m_cumulative = new QLineSeries;
    m_cumulative->setName(QStringLiteral("Cumulative GPA"));
    m_cumulative->setPointsVisible(true);
    chart->addSeries(m_cumulative);

    auto *xAxis = new QBarCategoryAxis;
    xAxis->setTitleText(QStringLiteral("Term"));
    auto *yAxis = new QValueAxis;
    yAxis->setTitleText(QStringLiteral("GPA"));
    yAxis->setLabelFormat(QStringLiteral("%.1f"));
    chart->addAxis(xAxis, Qt::AlignBottom);
    chart->addAxis(yAxis, Qt::AlignLeft);
    // Both series are attached to both axes, so the bars and the line share one scale. refresh()
    // later finds the axes again by their direction.
    for (QAbstractSeries *series : {static_cast<QAbstractSeries *>(bars), static_cast<QAbstractSeries *>(m_cumulative)}) {
        series->attachAxis(xAxis);
        series->attachAxis(yAxis);
    }

    m_view->setChart(chart);
    m_view->setObjectName(QStringLiteral("gpaChart"));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setAccessibleName(QStringLiteral("Chart of the term GPA and the cumulative GPA by term"));
    m_view->setMinimumHeight(240);
    // Keys reach the view itself, whose name a screen reader says.
    m_view->viewport()->setFocusPolicy(Qt::NoFocus);
    m_view->setFocusPolicy(Qt::StrongFocus);

    m_summary->setObjectName(QStringLiteral("chartSummary"));
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setWordWrap(true);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_summary->setFocusPolicy(Qt::StrongFocus);
    m_summary->setAccessibleDescription(QStringLiteral("The chart's figures in words"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_summary);
    setTabOrder(m_view, m_summary);

    // The pane redraws on every change to the document's figures. The palette is applied here
    // once, and again on each palette or font change.
    connect(m_document, &PlannerDocument::figuresChanged, this, &ChartPane::refresh);
    applyPalette();
    refresh();
}

ChartPane::~ChartPane() = default;

QChart *ChartPane::chart() const
{
    return m_view->chart();
}

QString ChartPane::summary() const
{
    return m_summary->text();
}

QList<qreal> ChartPane::termBars() const
{
    QList<qreal> values;
    // The values are read back from the bar set, so they are exactly what was drawn: clamped to
    // the axis, and 0 for a term with no G.P.A.
    for (int i = 0; i < m_bars->count(); ++i)
        values.append(m_bars->at(i));
    return values;
}

QList<QPointF> ChartPane::cumulativePoints() const
{
    // The line stores term t at x = t-1, matching the bar slots. This copy moves each x back to
    // the term number, so a point for term 3 gives x = 3.
    QList<QPointF> points = m_cumulative->points();
    for (QPointF &point : points)
        point.setX(point.x() + 1);   // drawn at the term's place on the axis, 0 for term 1
    return points;
}

void ChartPane::refresh()
{
    // Everything is rebuilt from the report on each call, and the decimals setting is read fresh
    // each time, so a change to either shows on the next refresh.
    const FiguresReport report = plannerFigures::report(*m_document);
    const NumberText numbers = m_document->numbers();
    const int decimals = plannerFigures::gpaDecimals();

    // From term 1 to the last term with a term G.P.A or a cumulative one.
    int last = 0;
    // Terms after the last one with a figure are dropped, but gaps before it stay. With figures
    // only in terms 1 and 3, term 2 still gets a slot, with a 0 bar and no line point.
    for (const ReportTerm &term : report.terms()) {
        if (!term.gpa.isEmpty() || !term.cumulativeGpa.isEmpty())
            last = term.number;
    }

    QList<std::optional<double>> termValues;
    QList<std::optional<double>> runningValues;
    double top = 0.0;
    QStringList sentences;
    m_categories.clear();
    m_termsWithGpa.clear();
    for (int t = 1; t <= last; ++t) {
        // Term t is read at index t-1, so this relies on the report's list being ordered by term
        // number from 1.
        const ReportTerm &term = report.terms()[size_t(t - 1)];
        // The figures' own texts as numbers, for drawing alone.
        const std::optional<double> termGpa = numbers.TextToDouble(term.gpa);
        const std::optional<double> running = numbers.TextToDouble(term.cumulativeGpa);
        m_categories.append(QString::number(t));
        termValues.append(termGpa);
        runningValues.append(running);
        if (termGpa)
            m_termsWithGpa.append(t);
        // `top` follows the largest value in either series; a missing figure counts as 0.
        top = std::max({top, termGpa.value_or(0), running.value_or(0)});

        // The words use the report's own rounding of the stored text at the chosen decimals, not
        // the parsed double.
        const QString termWords = term.gpa.isEmpty()
            ? QStringLiteral("no term GPA")
            : QStringLiteral("term GPA %1").arg(report.roundedGpa(term.gpa, decimals));
        const QString runningWords = term.cumulativeGpa.isEmpty()
            ? QStringLiteral("not counted in the cumulative GPA")
            : QStringLiteral("cumulative GPA %1").arg(report.roundedGpa(term.cumulativeGpa, decimals));
        sentences << QStringLiteral("%1: %2, %3.").arg(term.caption, termWords, runningWords);
    }

    // The axis reaches at least 4 and at most AxisCeiling, with headroom above the highest value.
    // A top of 3.9 gives ceil(4.15) = 5, 3.6 gives 4, and 12 gives 13.
    const double upper = std::clamp(std::ceil(top + 0.25), 4.0, AxisCeiling);
    // Every value is clamped into 0..upper. Only a figure above AxisCeiling can pass upper, and it
    // is then drawn at the edge; a negative figure sits at 0.
    const auto onAxis = [&](double value) { return std::clamp(value, 0.0, upper); };
    // The series are emptied and refilled rather than replaced, so they keep the axis attachments
    // made in the constructor.
    m_bars->remove(0, m_bars->count());
    QList<QPointF> line;
    for (qsizetype i = 0; i < termValues.size(); ++i) {
        // Every term gets a bar, so the bars line up with the categories. The line gets a point
        // only where a cumulative figure exists.
        m_bars->append(onAxis(termValues[i].value_or(0)));
        if (runningValues[i])
            line.append(QPointF(qreal(i), onAxis(*runningValues[i])));
    }
    m_cumulative->replace(line);

    const auto xAxes = chart()->axes(Qt::Horizontal);
    // value(0) gives null where there is no such axis, and qobject_cast then skips this step.
    if (auto *xAxis = qobject_cast<QBarCategoryAxis *>(xAxes.value(0))) {
        xAxis->clear();
        xAxis->append(m_categories);
    }
    const auto yAxes = chart()->axes(Qt::Vertical);
    if (auto *yAxis = qobject_cast<QValueAxis *>(yAxes.value(0))) {
        yAxis->setRange(0, upper);
        // There is one tick per whole unit up to 10, so upper 5 gives 6 ticks at 0 through 5.
        // Above 10 there are six ticks.
        yAxis->setTickCount(upper <= 10 ? int(upper) + 1 : 6);
    }

    QString text;
    // `last` is 0 when no term has either figure, which includes an empty report.
    if (last == 0) {
        text = QStringLiteral("No term has a GPA yet. Type grades and hours under Terms and classes, "
                              "and the chart shows each term's GPA and the cumulative GPA.");
    } else {
        text = QStringLiteral("Bars: each term's GPA; line: the cumulative GPA after it. ") + sentences.join(QLatin1Char(' '));
        if (!report.cumulativeGpa().isEmpty())
            text += QStringLiteral(" Cumulative GPA of all counted terms: %1.")
                        .arg(report.roundedGpa(report.cumulativeGpa(), decimals));
    }
    // The same text goes to the label, to its accessible name and to the view's description, so a
    // screen reader gets the figures from either widget.
    m_summary->setText(text);
    m_summary->setAccessibleName(text);
    m_view->setAccessibleDescription(text);
}

void ChartPane::applyPalette()
{
    const QPalette colours = palette();
    // A window colour with lightness 0–127 counts as a dark ground.
    m_dark = colours.color(QPalette::Window).lightness() < 128;
    QChart *c = chart();
    // The theme gives series colours made for a light or a dark ground;
    // the ground, the words and the grid follow the palette itself.
    c->setTheme(m_dark ? QChart::ChartThemeDark : QChart::ChartThemeLight);
    c->setBackgroundBrush(colours.brush(QPalette::Base));
    c->setBackgroundPen(QPen(colours.color(QPalette::Mid)));
    c->setBackgroundRoundness(0);
    c->setTitleBrush(colours.brush(QPalette::Text));
    c->legend()->setLabelColor(colours.color(QPalette::Text));
    // The grid a fifth of the way from the ground to the words: faint, and
    // seen on either ground.
    const QColor ground = colours.color(QPalette::Base);
    const QColor words = colours.color(QPalette::Text);
    // The mix is weighted four to one toward the ground. A white ground (255) with black words (0)
    // gives 204 in each channel.
    const auto mix = [](int a, int b) { return (4 * a + b) / 5; };
    const QColor grid(mix(ground.red(), words.red()), mix(ground.green(), words.green()),
                      mix(ground.blue(), words.blue()));
    for (QAbstractAxis *axis : c->axes()) {
        axis->setLabelsColor(colours.color(QPalette::Text));
        axis->setTitleBrush(colours.brush(QPalette::Text));
        axis->setLinePenColor(colours.color(QPalette::Mid));
        axis->setGridLineColor(grid);
    }
    // The bars in the palette's highlight, the line in its text colour:
    // both stand out on the ground and from each other in either.
    m_bars->setColor(colours.color(QPalette::Highlight));
    // The border is the highlight colour with its value divided by 1.3.
    m_bars->setBorderColor(colours.color(QPalette::Highlight).darker(130));
    QPen line(colours.color(QPalette::Text));
    line.setWidthF(2.5);
    m_cumulative->setPen(line);
    m_cumulative->setColor(colours.color(QPalette::Text));
    QFont title = font();
    title.setBold(true);
    c->setTitleFont(title);
    m_view->setBackgroundBrush(colours.brush(QPalette::Window));
}

void ChartPane::changeEvent(QEvent *event)
{
    // A font change also restyles the pane, because the title's bold font is taken from the
    // widget's font.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        applyPalette();
    QWidget::changeEvent(event);
}

void ChartPane::showEvent(QShowEvent *event)
{
    // The decimals may have been chosen on another pane meanwhile.
    refresh();
    QWidget::showEvent(event);
}

} // namespace velmora
