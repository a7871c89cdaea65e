// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/planneredit.h"

#include <QHash>
#include <QWidget>

#include <optional>

class QComboBox;
class QFormLayout;
class QLabel;
class QListWidget;
class QTableWidget;
class QTableWidgetItem;

namespace velmora {

class FiguresReport;
class PlannerDocument;

// All ten terms: a list of the terms beside the chosen term's classes, each
// class's grade (points or a letter of the scale) and hours typed straight
// into the table and stored at once, as the term and main screens would
// store them. Under the table the term's figures and the cumulative G.P.A
// after it, then the totals; every figure is the screens' rules' own, a
// G.P.A rounded to the decimals chosen here (its full text in the label's
// tool tip and description).
class TermsPane : public QWidget
{
    Q_OBJECT
public:
    enum Column { NameColumn, GradeColumn, LetterColumn, HoursColumn, NoteColumn, ColumnCount };

    explicit TermsPane(PlannerDocument *document, QWidget *parent = nullptr);
    ~TermsPane() override;

    int currentTerm() const;           // 1..10
    void showTerm(int term);

    QListWidget *termList() const { return m_terms; }
    QTableWidget *classTable() const { return m_table; }
    QComboBox *decimalsBox() const { return m_decimals; }
    // A figure's label by name: "termPoints", "termHours", "termGpa",
    // "termCumulativeGpa", "totalPoints", "totalHours", "cumulativeGpa".
    QLabel *figureLabel(const QString &name) const { return m_figures.value(name); }
    QLabel *termNotes() const { return m_termNotes; }
    QLabel *totalNotes() const { return m_totalNotes; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void fillTable(const FiguresReport &report);
    void fillFigures(const FiguresReport &report);
    void cellEdited(QTableWidgetItem *item);
    QLabel *addFigure(QFormLayout *form, const QString &name, const QString &caption);
    void setFigure(const QString &name, const QString &shown, const QString &full);

    PlannerDocument *m_document;
    QListWidget *m_terms;
    QTableWidget *m_table;
    QLabel *m_tableLabel;
    QComboBox *m_decimals;
    QHash<QString, QLabel *> m_figures;
    QLabel *m_termNotes;
    QLabel *m_totalNotes;
    bool m_filling = false;

    // A class typed that could not be stored: kept in its cells, with why,
    // until an edit is stored.
    struct Unstored
    {
        int term = 0;
        int classRow = 0;
        ClassTexts typed;
        QString why;
    };
    std::optional<Unstored> m_unstored;
};

} // namespace velmora
