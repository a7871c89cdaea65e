// SPDX-License-Identifier: GPL-3.0-or-later
#include "figures/commandline.h"

#include "calc/numbertext.h"
#include "figures/command.h"
#include "figures/context.h"
#include "figures/figuresfile.h"
#include "figures/transcriptmodule.h"
#include "store/datafile.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <memory>

namespace velmora {

namespace {

// Every command takes this option. An empty PATH is refused in readCommonOptions, and without the
// option the user's standard data file is used.
const QCommandLineOption FileOption(QStringLiteral("file"), QStringLiteral("Use the data file PATH instead of your own."),
                                    QStringLiteral("PATH"));
// Checked in readCommonOptions. Without this option, the system locale's separator holds.
const QCommandLineOption SeparatorOption(QStringLiteral("decimal-separator"),
                                         QStringLiteral("Read figures typed with CHAR as the decimal separator "
                                                        "(your locale's unless given)."),
                                         QStringLiteral("CHAR"));
// Added to the parser only for commands with takesDecimals, so any other command refuses
// --decimals as an unknown option.
const QCommandLineOption DecimalsOption(QStringLiteral("decimals"),
                                        QStringLiteral("Show G.P.A figures to N decimals, 0 to 15 (2 unless given)."),
                                        QStringLiteral("N"));

// The name used in usage lines and error hints in place of the path the program was started by.
QString program()
{
    return QLatin1String(Output::Program);
}

// Each line holds a command's name padded to 14 columns, then its summary, in the order commands()
// gives. The top-level --help uses this list, and so does the complaint when no command is given.
QString commandList()
{
    QString text = QStringLiteral("Commands:\n");
    for (const Command *command : commands())
        text += QStringLiteral("  %1%2\n").arg(command->name.leftJustified(14), command->summary);
    return text + QStringLiteral("\n'velmora-figures COMMAND --help' tells more of each.");
}

// The options every command takes, checked; a usage complaint, or empty.
QString readCommonOptions(const QCommandLineParser &parser, const Command &command, Context &context)
{
    // Set first, so the locale's separator stands when the option is not given.
    context.decimalSeparator = NumberText::forSystemLocale().decimalSeparator();
    if (parser.isSet(SeparatorOption)) {
        const QString value = parser.value(SeparatorOption);
        // For example "," passes, while "..", "5", " ", "-" and "+" are all refused.
        if (value.size() != 1 || value.at(0).isDigit() || value.at(0).isSpace() || value == QLatin1String("-")
            || value == QLatin1String("+"))
            return QStringLiteral("--decimal-separator takes one character that is not a digit, a sign or a blank, "
                                  "such as . or ,");
        context.decimalSeparator = value.at(0);
    }
    if (command.takesDecimals && parser.isSet(DecimalsOption)) {
        bool ok = false;
        const int given = parser.value(DecimalsOption).toInt(&ok);
        // Values such as "16", "-1" or "two" fail here. Otherwise the given count replaces
        // context.decimals.
        if (!ok || given < 0 || given > 15)
            return QStringLiteral("--decimals takes a whole number from 0 to 15");
        context.decimals = given;
    }
    // An empty value names no file, so it is a usage error rather than a quiet fall back to the
    // user's own file.
    if (parser.isSet(FileOption) && parser.value(FileOption).isEmpty())
        return QStringLiteral("--file needs a path");
    return {};
}

// The command's --help: "Usage: velmora-figures plan [options]", whatever
// path the program was started by.
QString helpText(const QCommandLineParser &parser, const QString &name)
{
    QString help = parser.helpText();
    // The pattern is anchored at the start of the text, so only the usage line's program path is
    // replaced.
    help.replace(QRegularExpression(QStringLiteral("^Usage: \\S+")), QStringLiteral("Usage: %1 %2").arg(program(), name));
    // Qt's own options never reach Qt here, so --help-all shows this same help.
    help.replace(QStringLiteral("Displays help including Qt specific options."), QStringLiteral("Displays this help."));
    return help;
}

// Builds a parser for one command, checks the command line into a Context, creates the Qt
// application the command needs and runs the command. It returns Usage for any command-line fault,
// Refused when the drawing module will not load, and otherwise the command's own status.
int runCommand(const Command &command, const QStringList &arguments, char *programPath)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(command.description);
    // So that -file and -decimals read as long options, not as clusters of single-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions(command.options);
    if (command.takesDecimals)
        parser.addOption(DecimalsOption);
    parser.addOption(FileOption);
    parser.addOption(SeparatorOption);
    // --help and --help-all: both show the help, and nothing else is done.
    parser.addHelpOption();
    if (!command.arguments.isEmpty())
        parser.addPositionalArgument(command.arguments, command.argumentsHelp);

    // QCommandLineParser takes the first element as the program name, so the command's name fills
    // that slot.
    const QString &name = arguments.first();
    if (!parser.parse(arguments))
        return Output::complain(Usage, parser.errorText() + QStringLiteral(" (see '%1 %2 --help')").arg(program(), name));
    // Made before the help check, so that the help is written through its output.
    Context context(parser);
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        context.out.say(helpText(parser, name));
        return context.out.finish(Done);
    }
    context.command = name;
    context.arguments = parser.positionalArguments();
    // The parser collects positional arguments whether or not any are declared, so a command that
    // declares none refuses them here.
    if (command.arguments.isEmpty() && !context.arguments.isEmpty())
        return Output::complain(Usage, QStringLiteral("%1 takes no argument \"%2\"").arg(name, context.arguments.first()));
    if (const QString error = readCommonOptions(parser, command, context); !error.isEmpty())
        return Output::complain(Usage, error);
    // Kept even when --file names another file, alongside the chosen file.
    context.usersDataFile = DataFile::standardPath();
    const bool usersOwn = !parser.isSet(FileOption);
    context.file = FiguresFile(usersOwn ? context.usersDataFile : parser.value(FileOption), usersOwn);
    context.dataFile = context.file.path();
    context.desktop = QProcessEnvironment::systemEnvironment();

    // The application sees the program's name alone.
    static int applicationArgc = 1;
    static char *applicationArgv[] = {programPath, nullptr};
    TranscriptModule drawing;
    std::unique_ptr<QCoreApplication> application;
    // Commands that draw get their application from the transcript module, which must load first.
    // The others get a plain QCoreApplication.
    if (command.draws) {
        if (!drawing.load())
            return Output::complain(Refused, drawing.error());
        application.reset(drawing.makeApplication(applicationArgc, applicationArgv));
        context.drawing = &drawing;
    } else {
        application = std::make_unique<QCoreApplication>(applicationArgc, applicationArgv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("Velmora"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));

    const int status = command.run(context);
    // The lock is released before the output is finished, whatever status run() returned.
    context.file.releaseLock();
    return context.out.finish(status);
}

} // namespace

// Answers the program-wide help and --version itself. Otherwise it finds the command named by the
// first argument and hands it all the arguments.
int runCommandLine(int argc, char *argv[])
{
    // Qt 6 reads the command line as UTF-8 on Unix, as it does for QCoreApplication::arguments().
    QStringList arguments;
    // argv[0] is left out, so arguments[0] is the command's name.
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // value(0) is empty when no argument is given, and the check below reports that.
    const QString first = arguments.value(0);
    Output out;
    // These are seen only as the first argument. After a command name, --help goes to that
    // command's own parser.
    if (first == QLatin1String("--help") || first == QLatin1String("--help-all") || first == QLatin1String("-h")
        || first == QLatin1String("help")) {
        out.say(QStringLiteral("Usage: velmora-figures COMMAND [OPTIONS]\n"
                               "Velmora's figures outside its window, by the same rules as its screens.\n\n")
                + commandList()
                + QStringLiteral("\n\nEvery command takes --file PATH (another data file) and "
                                 "--decimal-separator CHAR."));
        return out.finish(Done);
    }
    if (first == QLatin1String("--version")) {
        out.say(QStringLiteral("velmora-figures %1").arg(QLatin1String(VELMORA_VERSION)));
        return out.finish(Done);
    }
    if (first.isEmpty())
        return Output::complain(Usage, QStringLiteral("a command is needed\n") + commandList());
    // Names must match exactly, case included.
    for (const Command *command : commands()) {
        if (command->name == first)
            return runCommand(*command, arguments, argv[0]);
    }
    return Output::complain(Usage, QStringLiteral("no command \"%1\" (see 'velmora-figures --help')").arg(first));
}

} // namespace velmora
