// SPDX-License-Identifier: GPL-3.0-or-later
// velmora-figures plan: the grade needed for a cumulative G.P.A, or the
// G.P.A with a term added.

#include "figures/command.h"
#include "figures/context.h"
#include "figures/figuresfile.h"
#include "report/figuresreport.h"
#include "report/gradeplan.h"

namespace velmora {

namespace {

// This option and --hours must be given together; run checks that.
const QCommandLineOption Target(QStringLiteral("target"), QStringLiteral("The cumulative G.P.A to reach."),
                                QStringLiteral("GPA"));
const QCommandLineOption Hours(QStringLiteral("hours"), QStringLiteral("The credit hours still to come."),
                               QStringLiteral("HOURS"));
// Passed on as text: "4" when missing, and parsed by the plan functions.
const QCommandLineOption Highest(QStringLiteral("max"),
                                 QStringLiteral("The highest grade points of a class (4 unless given)."),
                                 QStringLiteral("POINTS"));
// May be given more than once. The values of every --add come first, followed by the positional
// arguments.
const QCommandLineOption Add(QStringLiteral("add"),
                             QStringLiteral("A class of the next term as GRADExHOURS, such as 3.7x4; give it once "
                                            "a class, or the classes after it."),
                             QStringLiteral("GRADExHOURS"));

int run(Context &context)
{
    // There are three modes: --add alone, --target with --hours, or all of them together.
    const bool adding = context.isSet(Add);
    const bool targeting = context.isSet(Target) || context.isSet(Hours);
    if (!adding && !targeting)
        return Output::complain(Usage, QStringLiteral("plan takes --target with --hours, --add, or both"));
    // Either one given without the other is a usage error, for example --target 3.5 with no
    // --hours.
    if (targeting && !(context.isSet(Target) && context.isSet(Hours)))
        return Output::complain(Usage, QStringLiteral("--target and --hours go together"));
    // Positional arguments are more classes for --add, so without --add any argument is refused.
    if (!adding && !context.arguments.isEmpty())
        return Output::complain(Usage, QStringLiteral("plan takes no argument \"%1\"").arg(context.arguments.first()));

    GradeFigures figures;
    QString error;
    // This overload reads the figures only. No names are read, and no lock is taken.
    if (!context.file.read(&figures, &error))
        return Output::complain(Refused, error);
    // The report is built once, and whichever mode runs below works from it.
    const FiguresReport report = FiguresReport::build(figures, context.decimalSeparator);
    if (adding && targeting) {
        // The added term is planned first, and --target is then measured over --hours after that
        // term. The grade texts are passed unparsed, along with --max or "4".
        const TermThenTargetPlan answer =
            planTermThenTarget(report, context.values(Add) + context.arguments, context.value(Target),
                               context.value(Hours), context.isSet(Highest) ? context.value(Highest) : QStringLiteral("4"),
                               context.decimals);
        // A refused plan carries its reason in message, which becomes the complaint.
        if (answer.refused)
            return Output::complain(Refused, answer.message);
        context.out.say(answer.message);
        return Done;
    }
    // --add alone: --max is not used here.
    if (adding) {
        const AddedTermPlan answer = planAddedTerm(report, context.values(Add) + context.arguments, context.decimals);
        if (answer.refused)
            return Output::complain(Refused, answer.message);
        context.out.say(answer.message);
        return Done;
    }
    // --target with --hours alone. The outcome tells a refusal apart from the other outcomes.
    const TargetPlan answer = planTarget(report, context.value(Target), context.value(Hours),
                                         context.isSet(Highest) ? context.value(Highest) : QStringLiteral("4"),
                                         context.decimals);
    // Only Refused goes to the error output with a Refused status. Every other outcome prints its
    // message and ends in Done.
    if (answer.outcome == TargetPlan::Outcome::Refused)
        return Output::complain(Refused, answer.message);
    context.out.say(answer.message);
    return Done;
}

} // namespace

const Command &planCommand()
{
    // takesDecimals lets --decimals apply, and context.decimals reaches each plan function.
    static const Command command{
        .name = QStringLiteral("plan"),
        .summary = QStringLiteral("the grade needed for a cumulative G.P.A, or a term added"),
        .description = QStringLiteral("Plans ahead from the terms counted so far: the average grade needed over the "
                                      "next hours for a cumulative G.P.A (--target and --hours), the G.P.A "
                                      "with a term added (--add), or both: the average still needed over "
                                      "--hours after the term added."),
        .options = {Target, Hours, Highest, Add},
        .takesDecimals = true,
        .arguments = QStringLiteral("[GRADExHOURS...]"),
        .argumentsHelp = QStringLiteral("More classes of the term given with --add."),
        .run = run,
    };
    return command;
}

} // namespace velmora
