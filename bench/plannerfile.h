// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The data file the planner's benchmarks open: four terms of six classes
// each, stored as typing them into the term screens and pressing "Update"
// there and on the main screen would store them (applyTermTexts), with the
// student's name and names for the terms and classes.

#include "report/planneredit.h"
#include "store/gradenames.h"
#include "store/gradestore.h"

#include <QString>

#include <array>

namespace velmora::plannerbench {

inline constexpr int FilledTerms = 4;

// Makes (or fills) the file at `path`; false where the store refused.
inline bool makeFourTermFile(const QString &path)
{
    GradeStore store;
    if (!store.open(path, GradeStore::Access::ReadWrite))
        return false;
    const StoreResult<QList<qint64>> ids = store.recordIds();
    if (!ids || ids.value.isEmpty())
        return false;
    const StoreResult<GradeStore::Loaded> loaded = store.load(ids.value.first());
    if (!loaded)
        return false;
    const NumberText numbers(QLatin1Char('.'));
    const QStringList grades{QStringLiteral("4"),    QStringLiteral("3.67"), QStringLiteral("3.33"),
                             QStringLiteral("3"),    QStringLiteral("2.67"), QStringLiteral("3.67"),
                             QStringLiteral("2.33"), QStringLiteral("4")};
    const QStringList hours{QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("3"), QStringLiteral("2")};
    GradeFigures figures = loaded.value.figures;
    GradeNames names;
    names.setStudent(QStringLiteral("Ada Student"));
    names.setSchool(QStringLiteral("Velmora State"));
    names.setStudentId(QStringLiteral("S-0042"));
    const QStringList seasons{QStringLiteral("Fall"), QStringLiteral("Spring")};
    for (int term = 1; term <= FilledTerms; ++term) {
        std::array<ClassTexts, 6> rows;
        for (int k = 1; k <= 6; ++k) {
            rows[size_t(k - 1)] = {grades.at((term + k) % grades.size()), hours.at((term * k) % hours.size())};
            names.setClassName(term, k, QStringLiteral("Class %1.%2").arg(term).arg(k));
        }
        figures = applyTermTexts(figures, term, rows, numbers);
        names.setTermName(term, QStringLiteral("%1 %2").arg(seasons.at((term - 1) % 2)).arg(2025 + term / 2));
    }
    return bool(store.saveWithNames(ids.value.first(), loaded.value.figures, figures, GradeNames(), names));
}

} // namespace velmora::plannerbench
