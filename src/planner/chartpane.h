// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPointF>
#include <QStringList>
#include <QWidget>

class QBarSet;
class QChart;
class QChartView;
class QLabel;
class QLineSeries;

namespace velmora {

class PlannerDocument;

// The term G.P.A of each term as a bar and the cumulative G.P.A after it as
// a line, from the first term to the last that has either, redrawn as the
// figures change; in the palette's light or dark, with the figures in words
// beside it for a screen reader.
class ChartPane : public QWidget
{
    Q_OBJECT
public:
    explicit ChartPane(PlannerDocument *document, QWidget *parent = nullptr);
    ~ChartPane() override;

    QChartView *chartView() const { return m_view; }
    QChart *chart() const;
    QLabel *summaryLabel() const { return m_summary; }
    QString summary() const;

    // The series as drawn: the terms on the axis ("1", "2", ...), each
    // term's bar (0 where it has no term G.P.A), the terms that have one,
    // and the cumulative line's points (term number, G.P.A).
    QStringList categories() const { return m_categories; }
    QList<qreal> termBars() const;
    QList<int> termsWithGpa() const { return m_termsWithGpa; }
    QList<QPointF> cumulativePoints() const;
    bool isDarkTheme() const { return m_dark; }

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void applyPalette();

    PlannerDocument *m_document;
    QChartView *m_view;
    QLabel *m_summary;
    QBarSet *m_bars = nullptr;
    QLineSeries *m_cumulative = nullptr;
    QStringList m_categories;
    QList<int> m_termsWithGpa;
    bool m_dark = false;
};

} // namespace velmora
