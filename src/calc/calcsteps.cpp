// SPDX-License-Identifier: GPL-3.0-or-later
#include "calcsteps.h"

#include <cmath>

namespace velmora::calcsteps {

namespace {

// Halfway between the largest single and 2^128. A double below it in
// magnitude rounds to a finite single; at or above it (ties go to the even
// neighbour, 2^128) the rounding overflows. Exactly representable in double.
constexpr double singleOverflowBound = 0x1.ffffffp127;

} // namespace

CountedRows countRows(const CalcBoxes &screen, RoleKind firstKind, RoleKind secondKind, int rows)
{
    Q_ASSERT(rows <= maxRows);
    CountedRows counted;
    for (int row = 1; row <= rows; ++row) {
        const QString first = screen.text({firstKind, row});
        const QString second = screen.text({secondKind, row});
        if (NumberText::IsEmptyText(first) || NumberText::IsEmptyText(second))
            break;
        counted.first[row - 1] = first;
        counted.second[row - 1] = second;
        counted.n = row;
    }
    return counted;
}

std::optional<CalcFailure> toSingles(const NumberText &numbers,
                                     const std::array<QString, maxRows> &texts, int n,
                                     RoleKind kind, Singles &values)
{
    for (int i = 0; i < n; ++i) {
        const std::optional<float> value = numbers.TextToSingle(texts[i]);
        if (!value)
            return CalcFailure{{kind, i + 1}, texts[i], CalcFailure::Reason::NotANumber};
        values[i] = *value;
    }
    return std::nullopt;
}

std::optional<CalcFailure> writeSum(CalcBoxes &screen, const NumberText &numbers, Role role,
                                    double sum)
{
    if (!std::isfinite(sum) || std::fabs(sum) >= singleOverflowBound)
        return CalcFailure{role, screen.text(role), CalcFailure::Reason::OutOfRange};
    screen.setText(role, numbers.SingleToText(static_cast<float>(sum)));
    return std::nullopt;
}

void writeSingle(CalcBoxes &screen, const NumberText &numbers, Role role, float value)
{
    screen.setText(role, numbers.SingleToText(value));
}

std::optional<CalcFailure> writeRatio(CalcBoxes &screen, const NumberText &numbers,
                                      Role pointsRole, const QString &pointsText,
                                      Role hoursRole, const QString &hoursText, Role ratioRole)
{
    // The boxes hold what SingleToText wrote a moment ago, so both read; a
    // screen that changed a text on its way into the box is still caught.
    const std::optional<double> points = numbers.TextToDouble(pointsText);
    if (!points)
        return CalcFailure{pointsRole, pointsText, CalcFailure::Reason::NotANumber};
    const std::optional<double> hours = numbers.TextToDouble(hoursText);
    if (!hours)
        return CalcFailure{hoursRole, hoursText, CalcFailure::Reason::NotANumber};

    const auto noRatio = [&] {
        return CalcFailure{ratioRole, screen.text(ratioRole), CalcFailure::Reason::NoRatio};
    };
    if (*hours == 0.0)
        return noRatio();
    const double ratio = *points / *hours;
    if (!std::isfinite(ratio))
        return noRatio();
    screen.setText(ratioRole, numbers.DoubleToText(ratio));
    return std::nullopt;
}

CalcResult finish(std::optional<CalcFailure> failure)
{
    if (failure)
        return {CalcOutcome::Failed, std::move(failure)};
    return {CalcOutcome::Done, std::nullopt};
}

} // namespace velmora::calcsteps
