// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/graderecord.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

// The 142 texts of the record of table "GPA", as a value: what GradeStore
// loads and saves, what the screens' boxes map to and what the companion
// command reads. Texts are kept exactly as stored (a field without a value
// reads as the empty text); nothing here reads them as numbers.
//
// Fields are addressed by GradeRecord's names, or by term and class:
// term 1..10 for points and hours, GradeRecord::TotalsIndex (11) for the
// totals, class 1..6 within a term.
class GradeFigures
{
public:
    GradeFigures();   // every field empty: the record "Clear All" leaves

    // From the texts of every field in table order; none from a list of
    // another length.
    static std::optional<GradeFigures> fromTexts(const QStringList &textsInTableOrder);

    QString text(const QString &field) const;       // empty for an unknown name
    bool setText(const QString &field, const QString &text); // false for an unknown name
    const QStringList &texts() const { return m_texts; }   // table order

    QString termPoints(int term) const { return text(GradeRecord::termPointsField(term)); }
    QString termHours(int term) const { return text(GradeRecord::termHoursField(term)); }
    QString totalPoints() const { return termPoints(GradeRecord::TotalsIndex); }
    QString totalHours() const { return termHours(GradeRecord::TotalsIndex); }
    QString classGrade(int term, int k) const { return text(GradeRecord::classGradeField(term, k)); }
    QString classHours(int term, int k) const { return text(GradeRecord::classHoursField(term, k)); }

    // The fields whose texts differ from `other`'s, in table order.
    QStringList differingFields(const GradeFigures &other) const;
    bool isEmpty() const;   // every text empty (blanks are not empty)

    friend bool operator==(const GradeFigures &, const GradeFigures &) = default;

private:
    QStringList m_texts;
};

} // namespace velmora
