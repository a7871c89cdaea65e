// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Steps that the term and the cumulative calculation share. Internal to
// src/calc: screens use TermCalculator and CumulativeCalculator only.

#include "calcroles.h"
#include "numbertext.h"

#include <array>
#include <optional>

namespace velmora::calcsteps {

// The most rows a calculation looks at: six classes, ten terms.
constexpr int maxRows = 10;

// The texts of the counted rows: rows 1 to n, the unbroken run of complete
// rows from row 1. n = 0 when row 1 is incomplete.
struct CountedRows
{
    int n = 0;
    std::array<QString, maxRows> first;   // class grade or term points texts
    std::array<QString, maxRows> second;  // class hours or term hours texts
};

// Reads both texts of row 1, 2, ... in turn and stops at the first row with
// an empty text; rows after it are never read.
CountedRows countRows(const CalcBoxes &screen, RoleKind firstKind, RoleKind secondKind,
                      int rows);

using Singles = std::array<float, maxRows>;

// Converts texts[0..n) with TextToSingle in row order. On the first text that
// is no number, gives the failure naming {kind, row} and that text.
std::optional<CalcFailure> toSingles(const NumberText &numbers,
                                     const std::array<QString, maxRows> &texts, int n,
                                     RoleKind kind, Singles &values);

// Checks a finished sum, rounds it once to single precision and writes it.
// A sum that is not finite or that rounds past the largest single fails
// with OutOfRange, and the box keeps its text.
std::optional<CalcFailure> writeSum(CalcBoxes &screen, const NumberText &numbers, Role role,
                                    double sum);

// Writes a result that is one input alone: no arithmetic, so no check.
void writeSingle(CalcBoxes &screen, const NumberText &numbers, Role role, float value);

// Divides the points text by the hours text (both as read back from their
// boxes just now) in double precision and writes the quotient into the
// ratio box. Hours of zero or a quotient that is not finite fail with
// NoRatio, and the ratio box keeps its text.
std::optional<CalcFailure> writeRatio(CalcBoxes &screen, const NumberText &numbers,
                                      Role pointsRole, const QString &pointsText,
                                      Role hoursRole, const QString &hoursText, Role ratioRole);

// The outcome of a run that stopped at `failure`, or that wrote everything.
CalcResult finish(std::optional<CalcFailure> failure);

} // namespace velmora::calcsteps
