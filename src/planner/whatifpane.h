// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/gradeplan.h"
#include "report/planneredit.h"

#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace velmora {

class PlannerDocument;

// What-if: the average grade the next term needs for a target cumulative
// G.P.A, a planned term's G.P.A and the cumulative G.P.A after it, and
// both together, worked out as the user types and stored nowhere until
// "Keep as next term" writes the planned classes into the first empty term.
class WhatIfPane : public QWidget
{
    Q_OBJECT
public:
    static constexpr int PlannedClasses = 6;

    explicit WhatIfPane(PlannerDocument *document, QWidget *parent = nullptr);
    ~WhatIfPane() override;

    QLineEdit *targetEdit() const { return m_target; }
    QLineEdit *hoursEdit() const { return m_hours; }
    QLineEdit *gradeEdit(int row) const { return m_grades[size_t(row - 1)]; }   // 1..6
    QLineEdit *classHoursEdit(int row) const { return m_classHours[size_t(row - 1)]; }
    QLabel *letterLabel(int row) const { return m_letters[size_t(row - 1)]; }
    QLabel *targetAnswer() const { return m_targetAnswer; }
    QLabel *termAnswer() const { return m_termAnswer; }
    QLabel *bothAnswer() const { return m_bothAnswer; }
    QLabel *keepStatus() const { return m_keepStatus; }
    QPushButton *keepButton() const { return m_keep; }

    // The answers as last worked out.
    const TargetPlan &targetPlan() const { return m_targetPlan; }
    const AddedTermPlan &termPlan() const { return m_termPlan; }
    const TermThenTargetPlan &bothPlan() const { return m_bothPlan; }
    // The letter named with the needed average: "A -", empty when none.
    QString neededLetter() const { return m_neededLetter; }
    // The first term without a figure, 0 when every term holds one.
    int firstEmptyTerm() const;

    // Writes the planned classes into the first empty term, one edit.
    bool keepAsNextTerm();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void recompute();
    // The planned rows that hold a text, as they would be stored, and
    // why the plan cannot be worked out (empty when it can).
    QList<ClassTexts> plannedRows(QString *why) const;
    void clearPlan();

    PlannerDocument *m_document;
    QLineEdit *m_target;
    QLineEdit *m_hours;
    std::array<QLineEdit *, PlannedClasses> m_grades{};
    std::array<QLineEdit *, PlannedClasses> m_classHours{};
    std::array<QLabel *, PlannedClasses> m_letters{};
    QLabel *m_targetAnswer;
    QLabel *m_termAnswer;
    QLabel *m_bothAnswer;
    QLabel *m_keepStatus;
    QPushButton *m_keep;
    QPushButton *m_clear;
    TargetPlan m_targetPlan;
    AddedTermPlan m_termPlan;
    TermThenTargetPlan m_bothPlan;
    QString m_neededLetter;
};

} // namespace velmora
