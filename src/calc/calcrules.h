// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The term and the cumulative calculation as plain functions on texts. They
// take the texts a calculation reads (as a screen shows them or as the file
// keeps them) and give back what the calculation does: its outcome, the
// texts it writes in order, and why it stopped short. They show nothing and
// touch no box; TermCalculator and CumulativeCalculator apply them to a
// screen's roles.

#include "calc/calcroles.h"
#include "calc/numbertext.h"

#include <QVarLengthArray>

#include <array>
#include <optional>

namespace velmora {

// One text written into the box of a role.
struct CalcWrite
{
    Role role;
    QString text;
    friend bool operator==(const CalcWrite &, const CalcWrite &) = default;
};

// The writes of one run, in the order they are made: points, hours, ratio,
// or the first of them up to a failure.
using CalcWrites = QVarLengthArray<CalcWrite, 3>;

// The step at which a run ended.
enum class CalcStep {
    FirstRow,     // row 1 incomplete: the input message, nothing written
    Conversion,   // a counted text is no number: nothing written
    Points,       // the points total failed its check: nothing written
    Hours,        // the hours total failed its check: the points written
    Ratio,        // the ratio failed its check: both totals written
    Finished,     // all three results written
};

struct CalcRun
{
    CalcOutcome outcome = CalcOutcome::Done;
    CalcStep stoppedAt = CalcStep::Finished;
    int counted = 0;                      // rows counted; 0 when row 1 is incomplete
    CalcWrites writes;
    std::optional<CalcFailure> failure;   // set exactly when outcome is Failed

    CalcResult result() const { return {outcome, failure}; }
};

// The texts of a term: class rows 1 to 6 as typed, and what the three result
// boxes hold before the run. A result whose check fails keeps that text, and
// the failure reports it; a caller without a box passes what it has (the
// stored term points and hours, an empty GPA).
struct TermTexts
{
    std::array<QString, 6> classGrades;
    std::array<QString, 6> classHours;
    QString termPoints;
    QString termHours;
    QString termGpa;
};

// The texts of the ten terms (points and hours, term 1 first) and what the
// three result boxes hold before the run, as for TermTexts.
struct CumulativeTexts
{
    std::array<QString, 10> termPoints;
    std::array<QString, 10> termHours;
    QString totalPoints;
    QString totalHours;
    QString cumulativeGpa;
};

// Term points, term hours and term GPA from the unbroken run of complete
// class rows from row 1. The writes name the term screen's own roles
// (TermPoints 0, TermHours 0, TermGpa 0); a failure names the class row or
// the result, as TermCalculator reports it.
CalcRun calculateTerm(const TermTexts &texts, const NumberText &numbers);

// Total points, total hours and cumulative GPA from the unbroken run of
// complete terms from term 1; a failure names the term or the result, as
// CumulativeCalculator reports it.
CalcRun calculateCumulative(const CumulativeTexts &texts, const NumberText &numbers);

} // namespace velmora
