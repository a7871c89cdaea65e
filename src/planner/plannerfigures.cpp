// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/plannerfigures.h"

#include "planner/plannerdocument.h"

#include <QSettings>

#include <optional>

namespace velmora::plannerFigures {

namespace {
// Settings key shared by gpaDecimals and setGpaDecimals through a default QSettings.
constexpr auto SettingsDecimals = "figures/gpaDecimals";
} // namespace

FiguresReport report(const PlannerDocument &document)
{
    // Every pane asks after each change of the figures: the rules run once
    // for each state of them.
    struct Made
    {
        GradeFigures figures;
        QChar separator;
        QStringList leftOut;
        std::optional<FiguresReport> report;
    };
    // One cache for the whole program, not one per document. It is rebuilt only when the figures,
    // the separator or the left-out fields differ from those it was built from, so repeated calls
    // on unchanged figures copy the same report without running the rules again.
    static Made made;
    if (!made.report || made.figures != document.figures() || made.separator != document.decimalSeparator()
        || made.leftOut != document.leftOutFields()) {
        made.figures = document.figures();
        made.separator = document.decimalSeparator();
        made.leftOut = document.leftOutFields();
        made.report = FiguresReport::build(made.figures, made.separator, made.leftOut);
    }
    return *made.report;
}

LetterScale letters(const PlannerDocument &document)
{
    return document.letters();
}

QString gradeToStore(const PlannerDocument &document, const QString &typed)
{
    // A text that is no letter of the scale, such as a number, has no points and is stored just as
    // typed.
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
        // The first letter whose points parse is taken, then only a strictly larger value replaces
        // it: points 3.7 then 4.0 give 4.0. Letters whose points don't parse are skipped.
        if (value && (highest.isEmpty() || *value > highestValue)) {
            highest = points;
            highestValue = *value;
        }
    }
    // When no letter has readable points, an empty scale included, the result is "4".
    return highest.isEmpty() ? QStringLiteral("4") : highest;
}

int gpaDecimals()
{
    const int decimals = QSettings().value(QLatin1String(SettingsDecimals), 2).toInt();
    // Anything but 3 reads as 2: no stored value (default 2) or a stored 5 both give 2.
    return decimals == 3 ? 3 : 2;
}

void setGpaDecimals(int decimals)
{
    // Only 3 is stored as 3; setGpaDecimals(4) stores 2.
    QSettings().setValue(QLatin1String(SettingsDecimals), decimals == 3 ? 3 : 2);
}

} // namespace velmora::plannerFigures
