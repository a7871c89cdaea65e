// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Steps that the term and the cumulative calculation share. Internal to
// src/calc: other code uses calcrules.h, TermCalculator and
// CumulativeCalculator.
//
// A run is split where the rules read the boxes back: the totals (counting,
// conversion, points, hours) come from the row texts alone; the ratio divides
// the two totals as they stand once written. The plain functions pass the
// texts they wrote; the calculators pass what their boxes show.

#include "calc/calcrules.h"

#include <span>

namespace velmora::calcsteps {

// The most rows a calculation looks at: six classes, ten terms.
constexpr int maxRows = 10;

// The number of complete rows in an unbroken run from row 1: a row is
// complete when neither of its two texts is empty.
int countRows(std::span<const QString> first, std::span<const QString> second);

// Reads both texts of row 1, 2, ... of a screen in turn into `first` and
// `second` and stops after the first row with an empty text; later rows are
// never read and stay empty.
void readRows(const CalcBoxes &screen, RoleKind firstKind, std::span<QString> first,
              RoleKind secondKind, std::span<QString> second);

// Writes texts into the boxes, in order.
void applyWrites(CalcBoxes &screen, std::span<const CalcWrite> writes);

// The term run up to, not including, the term GPA: on success the outcome is
// Done with stoppedAt == Ratio and the two totals written.
CalcRun termTotals(const TermTexts &texts, const NumberText &numbers);

// The same for the cumulative run.
CalcRun cumulativeTotals(const CumulativeTexts &texts, const NumberText &numbers);

// Finishes a run that stopped at Ratio: divides the points text by the hours
// text in double precision and adds the quotient's write, or ends the run
// Failed at Ratio, the ratio box keeping `keptRatio`.
void finishRatio(CalcRun &run, const NumberText &numbers, Role pointsRole,
                 const QString &pointsText, Role hoursRole, const QString &hoursText,
                 Role ratioRole, const QString &keptRatio);

} // namespace velmora::calcsteps
