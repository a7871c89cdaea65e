// SPDX-License-Identifier: GPL-3.0-or-later
// The chart pane in the real window: its series and its summary in words
// against figures worked out by hand, live as the figures change, and its
// colours in a light and a dark palette.
#include "figurepanes.h"
#include "figuresfixtures.h"
#include "planner/chartpane.h"
#include "planner/plannerfigures.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLineSeries>

using namespace velmora;
using namespace velmora::testing;

// Tests the planner's chart pane in a real window, one test at a time. Each test first writes the
// data file with storeFields, then builds an OpenPlanner, which opens that file, and fetches the
// pane with pane<ChartPane>("chart"). The checks cover the pane's categories, term bars, terms
// with a G.P.A, cumulative points and summary sentences, compared with figures worked out by hand.
// They also cover an edit made through the document and its undo, a change of palette, and the
// names a screen reader gets. QChar is registered here so it can serve as a data column.
Q_DECLARE_METATYPE(QChar)

namespace {

using Fields = QHash<QString, QString>;
using Points = QList<QPointF>;
using Values = QList<qreal>;

// Sets the default locale for one data row. A comma separator picks German, so figures read
// "3,75". Any other separator picks US English. The destructor always goes back to US English, so
// a German row does not carry over into later rows or tests.
struct LocaleScope
{
    explicit LocaleScope(QChar separator)
    {
        QLocale::setDefault(separator == QLatin1Char(',') ? QLocale(QLocale::German, QLocale::Germany)
                                                          : QLocale(QLocale::English, QLocale::UnitedStates));
    }
    ~LocaleScope() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
};

// Only these roles are set and the rest keep their defaults. The test expects this dark Window
// colour to make isDarkTheme() true.
QPalette darkPalette()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Mid, QColor(0x55, 0x55, 0x55));
    dark.setColor(QPalette::Midlight, QColor(0x44, 0x44, 0x44));
    return dark;
}

} // namespace

class TestChartPane : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function, so each summary shows two decimals, as in "3.43".
    void init() { plannerFigures::setGpaDecimals(2); }

    // The bars, the line and the words for records worked out by hand (see
    // figuresfixtures.h for the arithmetic).
    void seriesByHand_data()
    {
        QTest::addColumn<Fields>("fields");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<QStringList>("categories");
        QTest::addColumn<Values>("bars");
        QTest::addColumn<QList<int>>("termsWithGpa");
        QTest::addColumn<Points>("cumulative");
        QTest::addColumn<QStringList>("sentences");

        // Bars are each term's own G.P.A. The line is the running cumulative figure: after term 2
        // it is (24 + 32.34) / (7 + 10) = 56.34 / 17 = 3.31411764705882.
        QTest::newRow("three terms")
            << fieldsOf(threeTerms()) << QChar('.') << QStringList{"1", "2", "3"}
            << Values{3.42857142857143, 3.234, 3.5} << QList<int>{1, 2, 3}
            << Points{{1, 3.42857142857143}, {2, 3.31411764705882}, {3, 3.342}}
            << QStringList{"First Term: term GPA 3.43, cumulative GPA 3.43.",
                           "Second Term: term GPA 3.23, cumulative GPA 3.31.",
                           "Third Term: term GPA 3.50, cumulative GPA 3.34.",
                           "Cumulative GPA of all counted terms: 3.34."};
        // Term 1 from its first two classes, 21/6; term 2 empty; term 3,
        // 4/2, after the gap and so not counted; term 7 without a figure.
        QTest::newRow("gaps")
            << figuresFixtures().at(1).fields << QChar('.') << QStringList{"1", "2", "3"}
            << Values{3.5, 0, 2} << QList<int>{1, 3} << Points{{1, 3.5}}
            << QStringList{"First Term: term GPA 3.50, cumulative GPA 3.50.",
                           "Second Term: no term GPA, not counted in the cumulative GPA.",
                           "Third Term: term GPA 2.00, not counted in the cumulative GPA."};
        // 22,5/6 and 24/8; after term 2 46,5/14.
        QTest::newRow("comma separator")
            << figuresFixtures().at(4).fields << QChar(',') << QStringList{"1", "2"} << Values{3.75, 3}
            << QList<int>{1, 2} << Points{{1, 3.75}, {2, 3.32142857142857}}
            << QStringList{"First Term: term GPA 3,75, cumulative GPA 3,75.",
                           "Second Term: term GPA 3,00, cumulative GPA 3,32."};
        // Term 1: "A minus" stops the term rule; its stored 12/3 counts.
        // Term 2: 3.5 x 2 + 2.5 x 2 = 12 over 4; its stored points "x" stop
        // the cumulative rule there.
        QTest::newRow("a text that is no number")
            << figuresFixtures().at(2).fields << QChar('.') << QStringList{"1", "2"} << Values{0, 3}
            << QList<int>{2} << Points{{1, 4}}
            << QStringList{"First Term: no term GPA, cumulative GPA 4.00.",
                           "Second Term: term GPA 3.00, not counted in the cumulative GPA."};
        // An empty file gives no categories and empty series, and the summary holds only this one
        // sentence.
        QTest::newRow("nothing yet") << Fields{} << QChar('.') << QStringList{} << Values{} << QList<int>{}
                                     << Points{} << QStringList{"No term has a GPA yet."};
    }

    void seriesByHand()
    {
        QFETCH(Fields, fields);
        QFETCH(QChar, separator);
        QFETCH(QStringList, categories);
        QFETCH(Values, bars);
        QFETCH(QList<int>, termsWithGpa);
        QFETCH(Points, cumulative);
        QFETCH(QStringList, sentences);
        LocaleScope locale(separator);
        // The file must be written before OpenPlanner is built, because its constructor opens the
        // document.
        QVERIFY(storeFields(fields));
        OpenPlanner planner;
        auto *pane = planner.pane<ChartPane>(QStringLiteral("chart"));
        QVERIFY(pane);

        QCOMPARE(pane->categories(), categories);
        QCOMPARE(pane->termBars(), bars);
        QCOMPARE(pane->termsWithGpa(), termsWithGpa);
        QCOMPARE(pane->cumulativePoints(), cumulative);
        // The chart draws those series.
        const auto series = pane->chart()->series();
        // The bar series must come first and the line second. Otherwise qobject_cast below returns
        // null and the test dereferences it.
        QCOMPARE(series.size(), 2);
        QCOMPARE(qobject_cast<QBarSeries *>(series.at(0))->barSets().first()->count(), bars.size());
        QCOMPARE(qobject_cast<QLineSeries *>(series.at(1))->count(), cumulative.size());
        for (const QString &sentence : sentences)
            QVERIFY2(pane->summary().contains(sentence), qPrintable(pane->summary()));
        // The chart view gives a screen reader the same words the summary label shows.
        QCOMPARE(pane->chartView()->accessibleDescription(), pane->summary());
    }

    // A class typed elsewhere in the planner redraws the chart at once.
    void followsEveryEdit()
    {
        QVERIFY(storeFields(fieldsOf(threeTerms())));
        OpenPlanner planner;
        auto *pane = planner.pane<ChartPane>(QStringLiteral("chart"));
        // Term 4: 4 x 5 = 20 over 5; after it 86.84 / 25 = 3.4736.
        QVERIFY(planner.document->setClassTexts(4, 1, {QStringLiteral("4"), QStringLiteral("5")}));
        // The new term adds a fourth category, and its bar is 20 / 5 = 4.0.
        QCOMPARE(pane->categories(), (QStringList{"1", "2", "3", "4"}));
        QCOMPARE(pane->termBars().last(), 4.0);
        QCOMPARE(pane->cumulativePoints().last(), QPointF(4, 3.4736));
        QVERIFY(pane->summary().contains(QStringLiteral("Fourth Term: term GPA 4.00, cumulative GPA 3.47.")));
        // Undo removes term 4's class, and the pane must redraw back to the three stored terms
        // without another edit.
        planner.document->undoStack()->undo();
        QCOMPARE(pane->categories(), (QStringList{"1", "2", "3"}));
        QVERIFY(!pane->summary().contains(QStringLiteral("Fourth Term")));
    }

    // The chart's theme follows the palette's lightness; its ground and
    // words are the palette's own.
    void lightAndDark_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void lightAndDark()
    {
        QFETCH(bool, dark);
        QVERIFY(storeFields(fieldsOf(threeTerms())));
        OpenPlanner planner;
        auto *pane = planner.pane<ChartPane>(QStringLiteral("chart"));
        // A light ground (0xf0) against which the pane should report no dark theme. Roles left
        // unset keep their defaults.
        QPalette light;
        light.setColor(QPalette::Window, QColor(0xf0, 0xf0, 0xf0));
        light.setColor(QPalette::Base, Qt::white);
        light.setColor(QPalette::Text, Qt::black);
        const QPalette chosen = dark ? darkPalette() : light;
        // The palette is set after the pane has already drawn, so the checks below show that the
        // theme and colours follow a change made while it is open.
        pane->setPalette(chosen);
        QCOMPARE(pane->isDarkTheme(), dark);
        QCOMPARE(pane->chart()->theme(), dark ? QChart::ChartThemeDark : QChart::ChartThemeLight);
        QCOMPARE(pane->chart()->backgroundBrush().color(), chosen.color(QPalette::Base));
        QCOMPARE(pane->chart()->titleBrush().color(), chosen.color(QPalette::Text));
        // Every axis takes its label colour from the palette's Text role, whichever theme is
        // chosen.
        for (QAbstractAxis *axis : pane->chart()->axes())
            QCOMPARE(axis->labelsColor(), chosen.color(QPalette::Text));
        // The series keep their figures through the change of theme.
        QCOMPARE(pane->termBars(), (Values{3.42857142857143, 3.234, 3.5}));
    }

    void names()
    {
        QVERIFY(storeFields(fieldsOf(threeTerms())));
        OpenPlanner planner;
        auto *pane = planner.pane<ChartPane>(QStringLiteral("chart"));
        // Every focusable, visible control in the pane without a focus proxy must have an
        // accessible name. Anything listed here lacks one.
        QCOMPARE(unnamedControls(pane), QStringList());
        // Both the chart and its summary must be reachable with Tab, so keyboard users can get to
        // the words that describe the chart.
        QVERIFY(pane->chartView()->focusPolicy() & Qt::TabFocus);
        QVERIFY(pane->summaryLabel()->focusPolicy() & Qt::TabFocus);
    }
};

int main(int argc, char *argv[])
{
    // Passes privateSettings as the setup step, so any settings the window saves go into the
    // test's own data folder.
    return runWithPrivateDataHome<TestChartPane, QApplication>(argc, argv, privateSettings);
}

#include "tst_chartpane.moc"
