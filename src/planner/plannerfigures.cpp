// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/plannerfigures.h"

#include "planner/plannerdocument.h"

#include <QSettings>

namespace velmora::plannerFigures {

namespace {
constexpr auto SettingsDecimals = "figures/gpaDecimals";
} // namespace

FiguresReport report(const PlannerDocument &document)
{
    return FiguresReport::build(document.figures(), document.decimalSeparator(), document.leftOutFields());
}

LetterScale letters(const PlannerDocument &document)
{
    Q_UNUSED(document);
    return LetterScale::standard();
}

QString gradeToStore(const PlannerDocument &document, const QString &typed)
{
    return letters(document).pointsFor(typed, document.decimalSeparator()).value_or(typed);
}

QString letterOf(const PlannerDocument &document, const QString &grade)
{
    return letters(document).letterFor(grade, document.numbers());
}

QString highestGrade(const PlannerDocument &document)
{
    const LetterScale scale = letters(document);
    const NumberText numbers = document.numbers();
    QString highest;
    double highestValue = 0.0;
    for (const LetterScale::Letter &letter : scale.letters()) {
        const QString points = scale.pointsFor(letter.letter, document.decimalSeparator()).value_or(QString());
        const std::optional<double> value = numbers.TextToDouble(points);
        if (value && (highest.isEmpty() || *value > highestValue)) {
            highest = points;
            highestValue = *value;
        }
    }
    return highest.isEmpty() ? QStringLiteral("4") : highest;
}

int gpaDecimals()
{
    const int decimals = QSettings().value(QLatin1String(SettingsDecimals), 2).toInt();
    return decimals == 3 ? 3 : 2;
}

void setGpaDecimals(int decimals)
{
    QSettings().setValue(QLatin1String(SettingsDecimals), decimals == 3 ? 3 : 2);
}

} // namespace velmora::plannerFigures
