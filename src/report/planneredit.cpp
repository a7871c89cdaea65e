// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/planneredit.h"

#include "calc/calcrules.h"
#include "report/figuresreport.h"
#include "store/graderecord.h"

#include <QHash>

#include <optional>

namespace velmora {

namespace {

constexpr int termCount = GradeRecord::TermCount;
constexpr int classCount = GradeRecord::ClassCount;

// The bound boxes of one loaded screen: what each showed on loading and what
// it shows now. A box whose text differs from what it showed is stored.
class ScreenBoxes
{
public:
    explicit ScreenBoxes(const GradeFigures &stored)
        : m_stored(stored)
    {
    }

    // A stored text past the bound is not put into its box.
    QString text(const QString &field) const
    {
        const auto typed = m_now.constFind(field);
        if (typed != m_now.cend())
            return *typed;
        return shown(field);
    }

    void setText(const QString &field, const QString &text) { m_now.insert(field, text); }

    // The record after the write-back on leaving: the changed boxes stored.
    GradeFigures writtenBack() const
    {
        GradeFigures result = m_stored;
        for (auto it = m_now.cbegin(); it != m_now.cend(); ++it) {
            if (*it != shown(it.key()))
                result.setText(it.key(), *it);
        }
        return result;
    }

private:
    QString shown(const QString &field) const
    {
        const QString stored = m_stored.text(field);
        return stored.size() > FiguresReport::boxTextBound ? QString() : stored;
    }

    const GradeFigures &m_stored;
    QHash<QString, QString> m_now;
};

// The term screen: the typed rows, "Update", and leaving.
GradeFigures storedByTermScreen(const GradeFigures &figures, int term,
                                const std::array<std::optional<ClassTexts>, classCount> &typed,
                                const NumberText &numbers)
{
    ScreenBoxes boxes(figures);
    for (int k = 1; k <= classCount; ++k) {
        if (const std::optional<ClassTexts> &row = typed[k - 1]) {
            boxes.setText(GradeRecord::classGradeField(term, k), row->grade);
            boxes.setText(GradeRecord::classHoursField(term, k), row->hours);
        }
    }

    const QString pointsField = GradeRecord::termPointsField(term);
    const QString hoursField = GradeRecord::termHoursField(term);
    TermTexts texts;
    for (int k = 1; k <= classCount; ++k) {
        texts.classGrades[k - 1] = boxes.text(GradeRecord::classGradeField(term, k));
        texts.classHours[k - 1] = boxes.text(GradeRecord::classHoursField(term, k));
    }
    texts.termPoints = boxes.text(pointsField);
    texts.termHours = boxes.text(hoursField);
    // texts.termGpa: the GPA box of a screen just loaded is empty.

    for (const CalcWrite &write : calculateTerm(texts, numbers).writes) {
        if (write.role.kind == RoleKind::TermPoints)
            boxes.setText(pointsField, write.text);
        else if (write.role.kind == RoleKind::TermHours)
            boxes.setText(hoursField, write.text);
    }
    return boxes.writtenBack();
}

// The main screen loaded from the stored record: "Update Cumulative G.P.A"
// and leaving.
GradeFigures storedByMainScreen(const GradeFigures &figures, const NumberText &numbers)
{
    ScreenBoxes boxes(figures);
    const QString totalPointsField = GradeRecord::termPointsField(GradeRecord::TotalsIndex);
    const QString totalHoursField = GradeRecord::termHoursField(GradeRecord::TotalsIndex);
    CumulativeTexts texts;
    for (int n = 1; n <= termCount; ++n) {
        texts.termPoints[n - 1] = boxes.text(GradeRecord::termPointsField(n));
        texts.termHours[n - 1] = boxes.text(GradeRecord::termHoursField(n));
    }
    texts.totalPoints = boxes.text(totalPointsField);
    texts.totalHours = boxes.text(totalHoursField);
    // texts.cumulativeGpa: bound to no field, empty on loading.

    for (const CalcWrite &write : calculateCumulative(texts, numbers).writes) {
        if (write.role.kind == RoleKind::TotalPoints)
            boxes.setText(totalPointsField, write.text);
        else if (write.role.kind == RoleKind::TotalHours)
            boxes.setText(totalHoursField, write.text);
    }
    return boxes.writtenBack();
}

GradeFigures applyRows(const GradeFigures &figures, int term,
                       const std::array<std::optional<ClassTexts>, classCount> &typed,
                       const NumberText &numbers)
{
    if (term < 1 || term > termCount)
        return figures;
    return storedByMainScreen(storedByTermScreen(figures, term, typed, numbers), numbers);
}

} // namespace

GradeFigures applyClassTexts(const GradeFigures &figures, int term, int classRow,
                             const ClassTexts &texts, const NumberText &numbers)
{
    if (classRow < 1 || classRow > classCount)
        return figures;
    std::array<std::optional<ClassTexts>, classCount> typed;
    typed[classRow - 1] = texts;
    return applyRows(figures, term, typed, numbers);
}

GradeFigures applyTermTexts(const GradeFigures &figures, int term,
                            const std::array<ClassTexts, 6> &rows, const NumberText &numbers)
{
    std::array<std::optional<ClassTexts>, classCount> typed;
    for (int k = 0; k < classCount; ++k)
        typed[k] = rows[k];
    return applyRows(figures, term, typed, numbers);
}

} // namespace velmora
