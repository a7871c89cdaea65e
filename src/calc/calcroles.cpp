// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/calcroles.h"

#include "calc/numbertext.h"
#include "calc/quotedtext.h"

#include <limits>

// The messages a screen shows when a calculation stops short, all built here
// so that screens only call failureMessage(). With "." as the separator:
//
// NotANumber, one line naming the box and showing its text, then a hint:
//   The grade of class 3 is not a number: “abc”.
//   The hours of class 2 are not a number: “x”.
//   The points of term 4 are not a number: “abc”.
//   The hours of term 7 are not a number: it holds only blanks.
//   (then, on a second line)
//   Type a number such as 3.67 (use “.” as the decimal separator).
// A text written as a number but beyond the range of a single:
//   The grade of class 1 is too large: “1E39”.
//   Velmora works with figures up to 3.402823E+38.
// A text of blanks is described as "it holds only blanks", an empty one as
// "it is empty". A text longer than 40 characters shows its first 40 and
// "…"; control, format and line-break characters show as their visible
// symbols (a tab as ␉, a line feed as ␊) or as �, so they cannot break the
// message up or turn its direction.
//
// OutOfRange, naming the total:
//   The term points are too large to work out.
//   Check the grades and hours of the classes for a figure that is far too large.
//
//   The term hours are too large to work out.
//   Check the hours of the classes for a figure that is far too large.
//
//   The total points are too large to work out.
//   Check the points of the terms for a figure that is far too large.
//
//   The total hours are too large to work out.
//   Check the hours of the terms for a figure that is far too large.
//
// NoRatio, naming the ratio:
//   The term G.P.A cannot be worked out because the term hours are 0.
//   The cumulative G.P.A cannot be worked out because the total hours are 0.
//
// The title of every one of these message boxes is "Velmora".

namespace velmora {

namespace {

// How a role is named in a sentence, and whether it takes "is" or "are".
struct RoleName
{
    QString words;
    bool plural;
};

RoleName roleName(Role role)
{
    const QString index = QString::number(role.index);
    switch (role.kind) {
    case RoleKind::ClassGrade:
        return {QStringLiteral("the grade of class ") + index, false};
    case RoleKind::ClassHours:
        return {QStringLiteral("the hours of class ") + index, true};
    case RoleKind::TermPoints:
        return {role.index > 0 ? QStringLiteral("the points of term ") + index
                               : QStringLiteral("the term points"),
                true};
    case RoleKind::TermHours:
        return {role.index > 0 ? QStringLiteral("the hours of term ") + index
                               : QStringLiteral("the term hours"),
                true};
    case RoleKind::TermGpa:
        return {QStringLiteral("the term G.P.A"), false};
    case RoleKind::TotalPoints:
        return {QStringLiteral("the total points"), true};
    case RoleKind::TotalHours:
        return {QStringLiteral("the total hours"), true};
    case RoleKind::CumulativeGpa:
        return {QStringLiteral("the cumulative G.P.A"), false};
    }
    return {QStringLiteral("a figure"), false};
}

// "The grade of class 3 is" / "The hours of class 3 are".
QString subject(Role role)
{
    const RoleName name = roleName(role);
    QString words = name.words + (name.plural ? QStringLiteral(" are") : QStringLiteral(" is"));
    words[0] = words.at(0).toUpper();
    return words;
}

bool onlyBlanks(const QString &text)
{
    for (QChar c : text) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

// How the refused text is shown after "is not a number: ".
QString describeText(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("it is empty");
    if (onlyBlanks(text))
        return QStringLiteral("it holds only blanks");
    return quotedText(text);
}

QString notANumberMessage(const CalcFailure &failure, QChar decimalSeparator)
{
    const NumberText numbers(decimalSeparator);
    if (numbers.IsNumberForm(failure.text)) {
        return subject(failure.role) + QStringLiteral(" too large: ") + describeText(failure.text)
            + QStringLiteral(".\nVelmora works with figures up to ")
            + numbers.SingleToText(std::numeric_limits<float>::max()) + QLatin1Char('.');
    }
    return subject(failure.role) + QStringLiteral(" not a number: ") + describeText(failure.text)
        + QStringLiteral(".\nType a number such as ") + numbers.SingleToText(3.67f)
        + QStringLiteral(" (use ") + quotedText(QString(decimalSeparator))
        + QStringLiteral(" as the decimal separator).");
}

QString outOfRangeMessage(const CalcFailure &failure)
{
    QString hint;
    switch (failure.role.kind) {
    case RoleKind::TermPoints:
        hint = QStringLiteral("the grades and hours of the classes");
        break;
    case RoleKind::TermHours:
        hint = QStringLiteral("the hours of the classes");
        break;
    case RoleKind::TotalPoints:
        hint = QStringLiteral("the points of the terms");
        break;
    case RoleKind::TotalHours:
        hint = QStringLiteral("the hours of the terms");
        break;
    default:
        break;
    }
    QString message = subject(failure.role) + QStringLiteral(" too large to work out.");
    if (!hint.isEmpty())
        message += QStringLiteral("\nCheck ") + hint
            + QStringLiteral(" for a figure that is far too large.");
    return message;
}

QString noRatioMessage(const CalcFailure &failure)
{
    QString message = roleName(failure.role).words;
    message[0] = message.at(0).toUpper();
    message += QStringLiteral(" cannot be worked out");
    switch (failure.role.kind) {
    case RoleKind::TermGpa:
        return message + QStringLiteral(" because the term hours are 0.");
    case RoleKind::CumulativeGpa:
        return message + QStringLiteral(" because the total hours are 0.");
    default:
        return message + QLatin1Char('.');
    }
}

} // namespace

QString failureMessage(const CalcFailure &failure, QChar decimalSeparator)
{
    switch (failure.reason) {
    case CalcFailure::Reason::NotANumber:
        return notANumberMessage(failure, decimalSeparator);
    case CalcFailure::Reason::OutOfRange:
        return outOfRangeMessage(failure);
    case CalcFailure::Reason::NoRatio:
        return noRatioMessage(failure);
    }
    return QString();
}

QString failureTitle()
{
    return QStringLiteral("Velmora");
}

} // namespace velmora
