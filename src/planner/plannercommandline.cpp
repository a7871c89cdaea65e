// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/plannercommandline.h"

namespace velmora {

PlannerCommandLine PlannerCommandLine::parse(const QStringList &arguments, const QStringList &paneIds)
{
    PlannerCommandLine line;
    // Index 0 is the program's own name and is skipped.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // "--file PATH" or "--file=PATH", and the same for --pane.
        const auto value = [&](const QString &option, QString *into) {
            // A missing value sets the error but still returns true, so no other branch runs and
            // the check below returns at once.
            if (argument == option) {
                if (i + 1 >= arguments.size()) {
                    line.error = QStringLiteral("%1 needs a value.").arg(option);
                    return true;
                }
                *into = arguments.at(++i);
                return true;
            }
            // For example, "--pane=chart" gives mid(7), which is "chart".
            if (argument.startsWith(option + QLatin1Char('='))) {
                *into = argument.mid(option.size() + 1);
                return true;
            }
            return false;
        };
        // Repeated options overwrite: "--pane terms --pane chart" keeps chart; help and version
        // only set their flags, and reading goes on.
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            line.help = true;
        else if (argument == QLatin1String("--version"))
            line.version = true;
        else if (value(QStringLiteral("--file"), &line.file) || value(QStringLiteral("--pane"), &line.pane))
            ;
        else
            line.error = QStringLiteral("Unknown option: %1").arg(argument);
        // The first error ends parsing, so later arguments and the pane check are never reached.
        if (!line.error.isEmpty())
            return line;
    }
    // Only an exact "--file" argument counts here, as in --file "" where an empty path followed;
    // the pane name must match one of the given ids exactly, and the error lists them all.
    if (line.file.isEmpty() && arguments.contains(QStringLiteral("--file")))
        line.error = QStringLiteral("--file needs a path.");
    else if (!line.pane.isEmpty() && !paneIds.contains(line.pane))
        line.error = QStringLiteral("There is no pane \"%1\"; the panes are: %2.")
                         .arg(line.pane, paneIds.join(QStringLiteral(", ")));
    return line;
}

QString PlannerCommandLine::usage()
{
    return QStringLiteral("Usage: velmora-planner [--file PATH] [--pane NAME]\n"
                          "Velmora Planner: terms, classes, names, what-if plans, the transcript and the\n"
                          "snapshots of Velmora's figures, in one window.\n\n"
                          "  --file PATH   work on this data file instead of your own\n"
                          "  --pane NAME   open on this pane\n"
                          "  --help        show this help\n"
                          "  --version     show the version\n");
}

} // namespace velmora
