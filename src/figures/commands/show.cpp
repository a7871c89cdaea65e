// SPDX-License-Identifier: GPL-3.0-or-later
// velmora-figures show: the figures as the screens give them, with notes
// and the names beside them.

#include "figures/command.h"
#include "figures/context.h"
#include "figures/figuresfile.h"
#include "report/openwindow.h"
#include "report/figuresreport.h"
#include "report/showtext.h"

namespace velmora {

namespace {

// Reads figures and names read-only and takes no lock, so it runs while Velmora is open on the
// file.
int run(Context &context)
{
    GradeFigures figures;
    GradeNames names;
    QString error;
    if (!context.file.read(&figures, &names, &error))
        return Output::complain(Refused, error);
    // The report is built with the context's decimal separator. showText prints it with
    // context.decimals places, beside the names.
    context.out.say(showText(FiguresReport::build(figures, context.decimalSeparator), context.decimals, names));
    // The note goes to standard output after the table. export, by contrast, sends it to the error
    // output, because its standard output is the data.
    if (isVelmoraOpenOn(context.dataFile))
        context.out.say(QStringLiteral("\n") + openWindowNote());
    return Done;
}

} // namespace

const Command &showCommand()
{
    static const Command command{
        .name = QStringLiteral("show"),
        .summary = QStringLiteral("the figures as a table: every term, its G.P.A and the cumulative G.P.A"),
        .description = QStringLiteral("Shows your figures: each term's classes, points, hours and G.P.A, then the "
                                      "totals and the cumulative G.P.A; with your name, school and ID, and the "
                                      "names of terms and classes, where you have given them."),
        .takesDecimals = true,
        .run = run,
    };
    return command;
}

} // namespace velmora
