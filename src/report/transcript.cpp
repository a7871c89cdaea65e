// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/transcript.h"

#include "calc/numbertext.h"
#include "report/decimaltext.h"
#include "report/figuresreport.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QIODevice>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QPdfWriter>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

// Device units of the PDF: at 600 per inch, one point (1/72 inch) is about 8.33 units, which pt()
// converts. The lengths below are given in points.
constexpr int resolution = 600;           // dots per inch of the PDF's device units
constexpr double marginPoints = 48;
constexpr double columnGapPoints = 18;
constexpr double chartHeightPoints = 270;
// The top of the chart's axis at most: above every grade scale in use
// (4, 5, 10, 20 or 100 points).
constexpr double axisCeiling = 100;
const QString fontFamily = QStringLiteral("DejaVu Sans");

QFont makeFont(double points, bool bold = false)
{
    QFont font(fontFamily);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    // No ligatures: "fi" stays two letters, so the PDF's text searches and
    // copies as typed.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// Draws the transcript page by page, top to bottom, in device units.
class TranscriptPainter
{
public:
    // `pageCount`: the number of pages the transcript takes, printed at the
    // foot of each; 0 where it is not known yet (a first run that counts).
    TranscriptPainter(const FiguresReport &report, const TranscriptOptions &options, QPdfWriter &writer,
                      int pageCount)
        : m_report(report), m_options(options), m_writer(writer), m_painter(&writer), m_pageCount(pageCount)
    {
        // The drawable area is the full page less a 48-point margin (400 units) on each side.
        // setUpWriter zeroes the writer's own margins, so width() and height() are the whole page.
        m_page = QRectF(QPointF(0, 0), QSizeF(writer.width(), writer.height()))
                     .adjusted(pt(marginPoints), pt(marginPoints), -pt(marginPoints), -pt(marginPoints));
        m_y = m_page.top();
    }

    // The painter begins on the writer when constructed. If it is inactive, the device could not
    // be opened, and draw() must not be called.
    bool ok() const { return m_painter.isActive(); }

    // Sections are drawn top to bottom in this order. The footer call here labels the last page;
    // earlier pages get theirs from ensureRoom. end() finishes the PDF.
    void draw()
    {
        drawHeading();
        drawTerms();
        drawTotals();
        drawChart();
        drawNotes();
        drawFooter();
        m_painter.end();
    }

    // m_pageNumber starts at 1 and grows with each new page, so after draw() it is the page total
    // the second pass prints.
    int pages() const { return m_pageNumber; }

private:
    static double pt(double points) { return points * resolution / 72.0; }

    QString gpa(const QString &text) const
    {
        return text.isEmpty() ? QStringLiteral("none") : m_report.roundedGpa(text, m_options.decimals);
    }

    static QString figure(const QString &text)
    {
        return text.isEmpty() ? QStringLiteral("none") : visibleText(text, 24);
    }

    // When a block of the given height does not fit below m_y, this closes the page with its
    // footer and continues at the top of a fresh one. A block taller than a whole page still
    // starts there and runs past the bottom.
    void ensureRoom(double height)
    {
        if (m_y + height <= m_page.bottom())
            return;
        drawFooter();
        m_writer.newPage();
        ++m_pageNumber;
        m_y = m_page.top();
    }

    // "Page 1 of 2" in the bottom margin, clear of the page's contents.
    void drawFooter()
    {
        // In the counting pass m_pageCount is 0, so no footer is drawn. The footer lies below
        // m_page, taking no room from the contents, so both passes break pages at the same places.
        if (m_pageCount <= 0)
            return;
        // The footer sits a third of the margin (16 points) below the drawable area, centred.
        line(QStringLiteral("Page %1 of %2").arg(m_pageNumber).arg(m_pageCount), makeFont(8), m_page.left(),
             m_page.bottom() + pt(marginPoints) / 3, m_page.width(), Qt::AlignHCenter);
    }

    // One line of text at x within a width; returns its height.
    double line(const QString &text, const QFont &font, double x, double y, double width,
                Qt::Alignment align = Qt::AlignLeft)
    {
        m_painter.setFont(font);
        const QFontMetricsF metrics(font, &m_writer);
        // Text wider than its column ends in an ellipsis rather than running into the next column.
        // The returned height is the font's line height even for an empty text, which drawTerm
        // uses as its row height.
        const QString shown = metrics.elidedText(text, Qt::ElideRight, width);
        m_painter.drawText(QRectF(x, y, width, metrics.height()), int(align | Qt::AlignVCenter), shown);
        return metrics.height();
    }

    // A paragraph wrapped to the page's width.
    void paragraph(const QString &text, const QFont &font)
    {
        m_painter.setFont(font);
        // The text is measured against an unbounded height (1e9) to get its wrapped height before
        // any room is reserved. A paragraph therefore moves whole to the next page rather than
        // splitting.
        const QRectF bounds = m_painter.boundingRect(QRectF(m_page.left(), 0, m_page.width(), 1e9),
                                                     int(Qt::TextWordWrap), text);
        ensureRoom(bounds.height());
        m_painter.drawText(QRectF(m_page.left(), m_y, m_page.width(), bounds.height()),
                           int(Qt::TextWordWrap), text);
        m_y += bounds.height();
    }

    void drawHeading()
    {
        m_y += line(QStringLiteral("Grade Transcript"), makeFont(20, true), m_page.left(), m_y, m_page.width());
        if (!m_options.name.isEmpty())
            m_y += line(visibleText(m_options.name, 80), makeFont(13), m_page.left(), m_y, m_page.width());
        if (!m_options.school.isEmpty())
            m_y += line(visibleText(m_options.school, 80), makeFont(11), m_page.left(), m_y, m_page.width());
        if (!m_options.studentId.isEmpty())
            m_y += line(QStringLiteral("Student ID: %1").arg(visibleText(m_options.studentId, 40)), makeFont(10),
                        m_page.left(), m_y, m_page.width());
        // The date is printed in the options' locale, long format.
        m_y += line(m_options.locale.toString(m_options.date, QLocale::LongFormat), makeFont(10),
                    m_page.left(), m_y, m_page.width());
        m_y += pt(12);
    }

    // Height of a term's block, so that a block never splits over pages.
    double termHeight(const ReportTerm &term) const
    {
        // The height is the heading, plus row heights for the shown classes (at least 1, for "no
        // classes"), one header row and four summary lines, plus a 10-point gap. For example, 3
        // classes give heading + 8 rows + 10 points. This must match what drawTerm draws, or
        // blocks overrun the page.
        const int rows = int(std::count_if(term.classes.cbegin(), term.classes.cend(),
                                           [](const ReportClass &c) { return c.holdsText(); }));
        const double row = QFontMetricsF(makeFont(9), &m_writer).height();
        const double heading = QFontMetricsF(makeFont(11, true), &m_writer).height();
        return heading + row * (std::max(rows, 1) + 1 + 4) + pt(10);
    }

    void drawTerm(const ReportTerm &term, double x, double y, double width)
    {
        const QFont body = makeFont(9);
        const QFont bold = makeFont(9, true);
        const QString termName = m_options.names.termName(term.number);
        y += line(termName.isEmpty() ? term.caption
                                     : QStringLiteral("%1: %2").arg(term.caption, visibleText(termName, 60)),
                  makeFont(11, true), x, y, width);
        // Named classes get the room of their names.
        const bool named = std::any_of(term.classes.cbegin(), term.classes.cend(), [&](const ReportClass &c) {
            return c.holdsText() && !m_options.names.className(term.number, c.row).isEmpty();
        });
        // Column shares with names: class 42%, grade 18%, hours 14%, leaving 26% for "not
        // counted". Without names the shares are 16%, 30% and 22%, leaving 32%.
        const double c1 = width * (named ? 0.42 : 0.16);
        const double c2 = width * (named ? 0.18 : 0.30);
        const double c3 = width * (named ? 0.14 : 0.22);
        const double rest = width - c1 - c2 - c3;
        line(QStringLiteral("Class"), bold, x, y, c1);
        line(QStringLiteral("Grade"), bold, x + c1, y, c2);
        line(QStringLiteral("Hours"), bold, x + c1 + c2, y, c3);
        // An empty line is drawn only to learn the row height h in the bold font. Both the header
        // row and every class row advance by it.
        const double h = line(QString(), bold, x, y, width);
        m_painter.drawLine(QPointF(x, y + h), QPointF(x + width, y + h));
        y += h;
        bool any = false;
        for (const ReportClass &c : term.classes) {
            if (!c.holdsText())
                continue;
            any = true;
            const QString className = m_options.names.className(term.number, c.row);
            // The class label is its row number, followed by its name (cut at 60 characters) where
            // it has one; line() then elides it to the column.
            line(className.isEmpty() ? QString::number(c.row)
                                     : QStringLiteral("%1 %2").arg(c.row).arg(visibleText(className, 60)),
                 body, x, y, c1);
            line(c.grade.isEmpty() ? QStringLiteral("(empty)") : visibleText(c.grade, 24), body, x + c1, y, c2);
            line(c.hours.isEmpty() ? QStringLiteral("(empty)") : visibleText(c.hours, 24), body, x + c1 + c2, y, c3);
            if (!c.counted)
                line(QStringLiteral("not counted"), body, x + c1 + c2 + c3, y, rest);
            y += h;
        }
        if (!any)
            y += line(QStringLiteral("no classes"), body, x, y, width);
        // As in the text report, computed points mark a term whose classes gave figures. Otherwise
        // the stored figures stand, and no term G.P.A is given.
        if (!term.points.isEmpty()) {
            y += line(QStringLiteral("Term points: %1").arg(figure(term.points)), body, x, y, width);
            y += line(QStringLiteral("Term hours: %1").arg(figure(term.hours)), body, x, y, width);
            y += line(QStringLiteral("Term G.P.A: %1").arg(gpa(term.gpa)), bold, x, y, width);
        } else {
            // No figures from classes: those entered for the term count.
            y += line(QStringLiteral("Term points: %1").arg(figure(term.storedPoints)), body, x, y, width);
            y += line(QStringLiteral("Term hours: %1").arg(figure(term.storedHours)), body, x, y, width);
            y += line(QStringLiteral("Term G.P.A: none"), bold, x, y, width);
        }
        // This last line does not advance y. termHeight already counts it, and drawTerms moves
        // past the whole block.
        line(term.counted ? QStringLiteral("Cumulative G.P.A after term %1: %2")
                                .arg(term.number).arg(gpa(term.cumulativeGpa))
                          : QStringLiteral("Not counted in the cumulative G.P.A"),
             body, x, y, width);
    }

    // Terms in two columns, in reading order.
    void drawTerms()
    {
        QList<const ReportTerm *> terms;
        for (const ReportTerm &term : m_report.terms()) {
            if (term.holdsFigures())
                terms.append(&term);
        }
        if (terms.isEmpty()) {
            m_y += line(QStringLiteral("No figures have been entered."), makeFont(11), m_page.left(), m_y,
                        m_page.width());
            return;
        }
        // Two equal columns are split by an 18-point gap. Each pair of terms shares the taller
        // block's height, so the next pair starts below both; an odd last term stands alone on the
        // left.
        const double width = (m_page.width() - pt(columnGapPoints)) / 2;
        for (qsizetype i = 0; i < terms.size(); i += 2) {
            double height = termHeight(*terms[i]);
            if (i + 1 < terms.size())
                height = std::max(height, termHeight(*terms[i + 1]));
            ensureRoom(height);
            drawTerm(*terms[i], m_page.left(), m_y, width);
            if (i + 1 < terms.size())
                drawTerm(*terms[i + 1], m_page.left() + width + pt(columnGapPoints), m_y, width);
            m_y += height;
        }
    }

    void drawTotals()
    {
        const QFont bold = makeFont(11, true);
        // Room is reserved for the rule and both lines together, so the totals never split from
        // their rule across pages.
        const double height = QFontMetricsF(bold, &m_writer).height() * 2 + pt(12);
        ensureRoom(height);
        m_painter.drawLine(QPointF(m_page.left(), m_y), QPointF(m_page.right(), m_y));
        m_y += pt(4);
        m_y += line(QStringLiteral("Total points: %1    Total hours: %2")
                        .arg(figure(m_report.totalPoints()), figure(m_report.totalHours())),
                    makeFont(11), m_page.left(), m_y, m_page.width());
        m_y += line(QStringLiteral("Cumulative G.P.A: %1").arg(gpa(m_report.cumulativeGpa())), bold,
                    m_page.left(), m_y, m_page.width());
        m_y += pt(12);
    }

    // Term G.P.A as bars and the cumulative G.P.A after each counted term as
    // a line, both read from the rules' texts.
    void drawChart()
    {
        // Parsing uses the report's decimal separator; a text that is no number gives no value.
        const NumberText numbers(m_report.decimalSeparator());
        QStringList categories;
        auto *bars = new QBarSet(QStringLiteral("Term G.P.A"));
        auto *cumulative = new QLineSeries;
        cumulative->setName(QStringLiteral("Cumulative G.P.A"));
        QList<std::optional<double>> termValues;
        QList<std::optional<double>> runningValues;
        double top = 0;
        for (const ReportTerm &term : m_report.terms()) {
            const std::optional<double> termGpa = numbers.TextToDouble(term.gpa);
            const std::optional<double> running = numbers.TextToDouble(term.cumulativeGpa);
            // A term with neither figure parsed is left off the chart. Category index i can
            // therefore differ from the term number, which is why the label is the number while
            // the line points use i.
            if (!termGpa && !running)
                continue;
            categories.append(QString::number(term.number));
            termValues.append(termGpa);
            runningValues.append(running);
            top = std::max({top, termGpa.value_or(0), running.value_or(0)});
        }
        // The axis runs from 0 to a whole number above the highest figure,
        // at least 4 and at most axisCeiling; a figure outside it (below 0,
        // or on no grade scale at all) is drawn at the edge it passes, and
        // the tables above give it in full. Coordinates so stay within what
        // the PDF's numbers can write.
        const double upper = std::clamp(std::ceil(top + 0.25), 4.0, axisCeiling);
        // With upper computed just above: a highest figure of 3.7 gives ceil(3.95) = 4; 3.8 gives
        // ceil(4.05) = 5; 250 gives 100, and 250 is then drawn at 100.
        const auto onAxis = [&](double value) { return std::clamp(value, 0.0, upper); };
        for (qsizetype i = 0; i < categories.size(); ++i) {
            // A term with only a cumulative figure gets a bar of 0, keeping bars aligned with
            // categories. The line gets a point only where a cumulative figure exists.
            bars->append(onAxis(termValues[i].value_or(0)));
            if (runningValues[i])
                cumulative->append(qreal(i), onAxis(*runningValues[i]));
        }
        // Nothing owns the set and the series yet, so they are deleted here. Once appended, the
        // bar series owns the set and the chart owns both series.
        if (categories.isEmpty()) {
            delete bars;
            delete cumulative;
            return;
        }

        auto *chart = new QChart;
        chart->setAnimationOptions(QChart::NoAnimation);
        chart->setTitle(QStringLiteral("G.P.A by term"));
        chart->setTitleFont(makeFont(11, true));
        chart->setBackgroundVisible(false);
        auto *barSeries = new QBarSeries;
        bars->setColor(QColor(0x9d, 0xbc, 0xe0));
        bars->setBorderColor(QColor(0x3b, 0x6e, 0xa8));
        barSeries->append(bars);
        chart->addSeries(barSeries);
        QPen linePen(QColor(0xb0, 0x3a, 0x2e));
        linePen.setWidthF(2.5);
        cumulative->setPen(linePen);
        cumulative->setPointsVisible(true);
        chart->addSeries(cumulative);

        auto *xAxis = new QBarCategoryAxis;
        xAxis->append(categories);
        xAxis->setLabelsFont(makeFont(8));
        xAxis->setTitleText(QStringLiteral("Term"));
        xAxis->setTitleFont(makeFont(8));
        auto *yAxis = new QValueAxis;
        // Room above the highest figure, so that a line at 4.00 stays clear
        // of the frame; whole grade points as ticks on an ordinary scale.
        yAxis->setRange(0, upper);
        // Up to 10, there is one tick per whole point: upper 5 gives 6 ticks, 0 to 5. Above 10
        // there are 6 ticks, so 100 steps by 20.
        yAxis->setTickCount(upper <= 10 ? int(upper) + 1 : 6);
        yAxis->setLabelFormat(QStringLiteral("%.1f"));
        yAxis->setLabelsFont(makeFont(8));
        chart->addAxis(xAxis, Qt::AlignBottom);
        chart->addAxis(yAxis, Qt::AlignLeft);
        // Both series attach to both axes, so the bars and the line share one scale.
        for (QAbstractSeries *series : {static_cast<QAbstractSeries *>(barSeries),
                                        static_cast<QAbstractSeries *>(cumulative)}) {
            series->attachAxis(xAxis);
            series->attachAxis(yAxis);
        }
        chart->legend()->setAlignment(Qt::AlignBottom);
        chart->legend()->setFont(makeFont(8));

        // The chart is laid out at 96 units an inch and drawn scaled onto the
        // page; the scene owns it.
        const double height = pt(chartHeightPoints);
        ensureRoom(height);
        // The layout size is the drawing size times 96/600. render() scales it back up, so a
        // 4000-unit width is laid out at 640 and drawn at 4000.
        const QSizeF layout(m_page.width() * 96 / resolution, height * 96 / resolution);
        // The scene is local: when drawChart returns it is destroyed, and with it the chart and
        // its series.
        QGraphicsScene scene;
        scene.addItem(chart);
        chart->resize(layout);
        scene.setSceneRect(QRectF(QPointF(0, 0), layout));
        scene.render(&m_painter, QRectF(m_page.left(), m_y, m_page.width(), height), scene.sceneRect());
        m_y += height + pt(8);
    }

    void drawNotes()
    {
        if (m_report.notes().isEmpty())
            return;
        const QFont bold = makeFont(11, true);
        // The Notes heading is kept on a page together with room for one more line of its height.
        ensureRoom(QFontMetricsF(bold, &m_writer).height() * 2);
        m_y += line(QStringLiteral("Notes"), bold, m_page.left(), m_y, m_page.width());
        for (const ReportNote &note : m_report.notes()) {
            // Each note is a bulleted paragraph, wrapped to the page width, with 2 points after
            // it.
            paragraph(QString(QChar(0x2022)) + QLatin1Char(' ') + note.text, makeFont(9));
            m_y += pt(2);
        }
    }

    const FiguresReport &m_report;
    const TranscriptOptions &m_options;
    QPdfWriter &m_writer;
    QPainter m_painter;
    QRectF m_page;
    double m_y = 0;
    // 0 tells drawFooter to draw no footers (the counting pass).
    int m_pageCount = 0;
    int m_pageNumber = 1;
};

// Both passes use these same settings, so the counting pass lays out exactly the pages of the real
// one. The margins are zero because m_page applies them.
void setUpWriter(QPdfWriter &writer, const TranscriptOptions &options)
{
    writer.setResolution(resolution);
    writer.setPageSize(options.pageSize);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setTitle(QStringLiteral("Grade Transcript"));
    writer.setCreator(QStringLiteral("Velmora"));
}

} // namespace

// Letter where the locale measures in US imperial units or its territory is in the list; A4
// everywhere else.
QPageSize transcriptPageSize(const QLocale &locale)
{
    if (locale.measurementSystem() == QLocale::ImperialUSSystem)
        return QPageSize(QPageSize::Letter);
    static const QLocale::Territory letterTerritories[] = {
        QLocale::UnitedStates, QLocale::Canada,     QLocale::Mexico,    QLocale::Philippines,
        QLocale::Chile,        QLocale::Colombia,   QLocale::Venezuela, QLocale::CostaRica,
        QLocale::Guatemala,    QLocale::ElSalvador, QLocale::Panama,    QLocale::DominicanRepublic,
        QLocale::PuertoRico,   QLocale::Nicaragua,
    };
    const QLocale::Territory territory = locale.territory();
    if (std::find(std::begin(letterTerritories), std::end(letterTerritories), territory)
        != std::end(letterTerritories))
        return QPageSize(QPageSize::Letter);
    return QPageSize(QPageSize::A4);
}

QString writeTranscript(const FiguresReport &report, const TranscriptOptions &options, QIODevice *out)
{
    // A null or unwritable device gives an error text and draws nothing; an empty result means
    // success.
    if (!out || !out->isWritable())
        return QStringLiteral("The transcript has nowhere to be written.");
    // A page for a reader: the figures the classes give, whatever the file
    // keeps for terms and totals.
    const FiguresReport page = report.basis() == ReportBasis::Classes
        ? report
        : FiguresReport::fromClasses(report.figures(), report.decimalSeparator(), report.leftOutFields());
    // The pages are counted by drawing them once where no one reads them,
    // so that each can say how many there are.
    QBuffer scratch;
    // The scratch buffer receives a PDF that is thrown away; only its page count is kept.
    scratch.open(QIODevice::WriteOnly);
    QPdfWriter counter(&scratch);
    setUpWriter(counter, options);
    // The first pass runs with a page count of 0: no footers are drawn, and pages are only
    // counted.
    TranscriptPainter counting(page, options, counter, 0);
    if (!counting.ok())
        return QStringLiteral("The transcript could not be drawn.");
    counting.draw();

    QPdfWriter writer(out);
    setUpWriter(writer, options);
    // The second pass draws into the real device, now knowing the total for each "Page N of M".
    TranscriptPainter painter(page, options, writer, counting.pages());
    if (!painter.ok())
        return QStringLiteral("The transcript could not be drawn.");
    painter.draw();
    // An empty string signals that the transcript was written.
    return {};
}

} // namespace velmora
