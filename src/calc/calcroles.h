// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

namespace velmora {

// The figures a calculation reads and writes, by role rather than by widget.
// `index` is the class row (1 to 6) for ClassGrade/ClassHours, the term
// (1 to 10) for TermPoints/TermHours on the main screen, and 0 for a term
// screen's own TermPoints/TermHours/TermGpa and for the three totals.
enum class RoleKind {
    ClassGrade,
    ClassHours,
    TermPoints,
    TermHours,
    TermGpa,
    TotalPoints,
    TotalHours,
    CumulativeGpa,
};

struct Role
{
    RoleKind kind;
    int index = 0;
    friend bool operator==(const Role &, const Role &) = default;
};

// What a screen offers a calculation: the text of a role, and the input
// message ("Hey you do need to enter some numbers"), shown modally by the
// screen with or without its icon.
class CalcBoxes
{
public:
    virtual ~CalcBoxes() = default;
    virtual QString text(Role role) const = 0;
    virtual void setText(Role role, const QString &text) = 0;
    virtual void showInputMessage() = 0;
};

// Why a run stopped short of its last write, other than the input message.
struct CalcFailure
{
    enum class Reason {
        NotANumber,   // a counted text that does not read as a number
        OutOfRange,   // a total beyond the largest single
        NoRatio,      // the ratio cannot be formed (hours of zero, 0/0, ...)
    };
    Role role;        // the box holding the offending text, or the result box
    QString text;     // that box's text, exactly as it stood (a result box
                      // that failed its check keeps its previous text)
    Reason reason;
};

enum class CalcOutcome {
    Done,             // every result written
    InputMessage,     // first row incomplete: the input message was shown
    Failed,           // stopped at `failure`; boxes as the rules leave them
};

struct CalcResult
{
    CalcOutcome outcome = CalcOutcome::Done;
    std::optional<CalcFailure> failure;
};

// The message a screen shows for a failure, in the program's own words; the
// full list of texts is at the top of calcroles.cpp.
QString failureMessage(const CalcFailure &failure, QChar decimalSeparator);

// Title of the message box that carries failureMessage().
QString failureTitle();

} // namespace velmora
