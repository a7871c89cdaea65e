// SPDX-License-Identifier: GPL-3.0-or-later
// velmora-figures: Velmora's figures outside its window. It reads the same
// data file by the same rules as the screens, and writes only while no copy
// of Velmora is open on it, after a snapshot of what the file held.
//
// Exit status: 0 done, 1 refused or failed (the file is as it was), 2 the
// command line was not understood.

#include "calc/numbertext.h"
#include "figures/figuresfile.h"
#include "figures/transcriptmodule.h"
#include "report/decimaltext.h"
#include "report/figuresexchange.h"
#include "report/figuresreport.h"
#include "report/gradeplan.h"
#include "report/showtext.h"
#include "store/gradestore.h"
#include "store/snapshots.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

#include <cstdio>
#include <functional>
#include <memory>

#include <unistd.h>

using namespace velmora;

namespace {

constexpr int Done = 0;
constexpr int Refused = 1;
constexpr int Usage = 2;

const char *const Program = "velmora-figures";

void say(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    if (!text.endsWith(QLatin1Char('\n')))
        std::fputc('\n', stdout);
    std::fflush(stdout);
}

int complain(int status, const QString &text)
{
    std::fprintf(stderr, "%s: %s\n", Program, text.toUtf8().constData());
    return status;
}

const QString Commands = QStringLiteral(
    "Commands:\n"
    "  show          the figures as a table: every term, its G.P.A and the cumulative G.P.A\n"
    "  transcript    a PDF of the figures with a chart, to keep or hand in\n"
    "  plan          the grade needed for a cumulative G.P.A, or a term added\n"
    "  export        the figures as CSV or JSON\n"
    "  import        figures from a CSV or JSON file made by export\n"
    "  snapshots     the copies kept before Clear All, an import or a restore\n"
    "  restore       puts a snapshot back\n"
    "\n"
    "'velmora-figures COMMAND --help' tells more of each.");

// The options every command takes, and what they come to.
struct Common
{
    QCommandLineOption file{QStringLiteral("file"),
                            QStringLiteral("Use the data file PATH instead of your own."), QStringLiteral("PATH")};
    QCommandLineOption separator{QStringLiteral("decimal-separator"),
                                 QStringLiteral("Read figures typed with CHAR as the decimal separator "
                                                "(your locale's unless given)."),
                                 QStringLiteral("CHAR")};
    NumberText numbers = NumberText::forSystemLocale();

    void addTo(QCommandLineParser &parser)
    {
        parser.addOption(file);
        parser.addOption(separator);
        parser.addHelpOption();
    }

    // False with a message where the options do not hold.
    bool apply(const QCommandLineParser &parser, QString *error)
    {
        if (parser.isSet(separator)) {
            const QString value = parser.value(separator);
            if (value.size() != 1 || value.at(0).isDigit() || value.at(0).isSpace() || value == QLatin1String("-")
                || value == QLatin1String("+")) {
                *error = QStringLiteral("--decimal-separator takes one character that is not a digit, a sign "
                                        "or a blank, such as . or ,");
                return false;
            }
            numbers = NumberText(value.at(0));
        }
        if (parser.isSet(file)) {
            if (parser.value(file).isEmpty()) {
                *error = QStringLiteral("--file needs a path");
                return false;
            }
            FiguresFile::choose(parser.value(file));
        }
        return true;
    }
};

// Parses `arguments` (the command's name first) for a command; prints its
// help and ends where asked. Returns -1 to go on, or the exit status.
int parse(QCommandLineParser &parser, Common &common, const QStringList &arguments, const QString &summary,
          const QString &positional = {}, const QString &positionalHelp = {})
{
    parser.setApplicationDescription(summary);
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    common.addTo(parser);
    if (!positional.isEmpty())
        parser.addPositionalArgument(positional, positionalHelp);
    if (!parser.parse(arguments))
        return complain(Usage, parser.errorText() + QStringLiteral(" (see '%1 %2 --help')").arg(QLatin1String(Program), arguments.first()));
    if (parser.isSet(QStringLiteral("help"))) {
        // "Usage: velmora-figures plan [options]", whatever path it was started by.
        QString help = parser.helpText();
        help.replace(QRegularExpression(QStringLiteral("^Usage: \\S+")),
                     QStringLiteral("Usage: %1 %2").arg(QLatin1String(Program), arguments.first()));
        say(help);
        return Done;
    }
    if (positional.isEmpty() && !parser.positionalArguments().isEmpty())
        return complain(Usage, QStringLiteral("%1 takes no argument \"%2\"").arg(arguments.first(), parser.positionalArguments().first()));
    QString error;
    if (!common.apply(parser, &error))
        return complain(Usage, error);
    return -1;
}

// A refusal, and that the data file is as it was.
QString withNothingChanged(const QString &why)
{
    return why + (why.endsWith(QLatin1Char('.')) ? QStringLiteral(" ") : QStringLiteral(". "))
        + QStringLiteral("Nothing was changed.");
}

// --decimals N: the places of the G.P.A figures shown, 0 to 15, 2 unless given.
struct Decimals
{
    QCommandLineOption option{QStringLiteral("decimals"),
                              QStringLiteral("Show G.P.A figures to N decimals, 0 to 15 (2 unless given)."),
                              QStringLiteral("N")};
    int value = 2;

    // False where the value given is not a whole number from 0 to 15.
    bool read(const QCommandLineParser &parser)
    {
        if (!parser.isSet(option))
            return true;
        bool ok = false;
        const int given = parser.value(option).toInt(&ok);
        if (!ok || given < 0 || given > 15)
            return false;
        value = given;
        return true;
    }

    static int refuse() { return complain(Usage, QStringLiteral("--decimals takes a whole number from 0 to 15")); }
};

// Writes `data` to `path` whole or not at all; "-" is standard output.
bool writeOut(const QString &path, const QByteArray &data, QString *error)
{
    if (path == QLatin1String("-")) {
        std::fwrite(data.constData(), 1, size_t(data.size()), stdout);
        std::fflush(stdout);
        return true;
    }
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit()) {
        *error = QStringLiteral("%1 could not be written: %2").arg(QDir::toNativeSeparators(path), out.errorString());
        return false;
    }
    return true;
}

// A dated name in the user's documents folder that no file has yet:
// "Velmora transcript 2026-12-13.pdf", then "... (2).pdf" and so on.
QString freshDocumentName(const QString &stem, const QString &suffix)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    QDir().mkpath(folder);
    const QString base = QStringLiteral("%1/%2 %3").arg(folder, stem, QDate::currentDate().toString(Qt::ISODate));
    QString name = base + suffix;
    for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(suffix);
    return name;
}

// Creates `path` only where nothing stands yet, so that no file is ever
// overwritten by a name chosen for the user.
bool writeNew(const QString &path, const QByteArray &data, QString *error)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly) || out.write(data) != data.size() || !out.flush()) {
        *error = QStringLiteral("%1 could not be written: %2").arg(QDir::toNativeSeparators(path), out.errorString());
        if (out.isOpen()) {
            out.close();
            out.remove();
        }
        return false;
    }
    return true;
}

// The desktop's own opener, as a launcher would run it.
bool openInViewer(const QString &path)
{
    return QProcess::startDetached(QStringLiteral("xdg-open"), {QFileInfo(path).absoluteFilePath()});
}

int show(const QStringList &arguments)
{
    QCommandLineParser parser;
    Common common;
    Decimals decimals;
    parser.addOption(decimals.option);
    if (const int status = parse(parser, common, arguments,
                                 QStringLiteral("Shows your figures: each term's classes, points, hours and "
                                                "G.P.A, then the totals and the cumulative G.P.A."));
        status >= 0)
        return status;
    if (!decimals.read(parser))
        return Decimals::refuse();
    GradeFigures figures;
    QString error;
    if (!FiguresFile::read(&figures, &error))
        return complain(Refused, error);
    say(showText(FiguresReport::build(figures, common.numbers.decimalSeparator()), decimals.value));
    return Done;
}

// Loaded by main() for the transcript only.
TranscriptModule drawing;

int transcript(const QStringList &arguments)
{
    QCommandLineParser parser;
    Common common;
    QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                              QStringLiteral("Write the PDF to FILE (a dated name in your documents folder "
                                             "unless given)."),
                              QStringLiteral("FILE"));
    QCommandLineOption name(QStringLiteral("name"), QStringLiteral("Print TEXT as the student's name."),
                            QStringLiteral("TEXT"));
    QCommandLineOption open(QStringLiteral("open"), QStringLiteral("Open the PDF in your desktop's viewer."));
    Decimals decimals;
    parser.addOptions({output, name, open, decimals.option});
    if (const int status = parse(parser, common, arguments,
                                 QStringLiteral("Writes your figures as a PDF of one or two pages, with a "
                                                "chart of the G.P.A term by term."));
        status >= 0)
        return status;
    if (!decimals.read(parser))
        return Decimals::refuse();
    GradeFigures figures;
    QString error;
    if (!FiguresFile::read(&figures, &error))
        return complain(Refused, error);

    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    error = drawing.write(FiguresReport::build(figures, common.numbers.decimalSeparator()), parser.value(name),
                          QDate::currentDate(), decimals.value, &buffer);
    if (!error.isEmpty())
        return complain(Refused, error);
    const QString target = parser.isSet(output) ? parser.value(output)
                                                : freshDocumentName(QStringLiteral("Velmora transcript"),
                                                                    QStringLiteral(".pdf"));
    if (!(parser.isSet(output) ? writeOut(target, pdf, &error) : writeNew(target, pdf, &error)))
        return complain(Refused, error);
    if (target != QLatin1String("-"))
        say(QStringLiteral("Transcript written to %1").arg(QDir::toNativeSeparators(target)));
    if (parser.isSet(open) && target != QLatin1String("-") && !openInViewer(target))
        return complain(Refused, QStringLiteral("the transcript was written, but no viewer could be opened for it"));
    return Done;
}

int plan(const QStringList &arguments)
{
    QCommandLineParser parser;
    Common common;
    QCommandLineOption target(QStringLiteral("target"), QStringLiteral("The cumulative G.P.A to reach."),
                              QStringLiteral("GPA"));
    QCommandLineOption hours(QStringLiteral("hours"), QStringLiteral("The credit hours still to come."),
                             QStringLiteral("HOURS"));
    QCommandLineOption highest(QStringLiteral("max"),
                               QStringLiteral("The highest grade points of a class (4 unless given)."),
                               QStringLiteral("POINTS"));
    QCommandLineOption add(QStringLiteral("add"),
                           QStringLiteral("A class of the next term as GRADExHOURS, such as 3.7x4; give it "
                                          "once a class, or the classes after it."),
                           QStringLiteral("GRADExHOURS"));
    Decimals decimals;
    parser.addOptions({target, hours, highest, add, decimals.option});
    if (const int status = parse(parser, common, arguments,
                                 QStringLiteral("Plans ahead from the terms counted so far: the average grade "
                                                "needed over the next hours for a cumulative G.P.A "
                                                "(--target and --hours), or the G.P.A with a term added "
                                                "(--add)."),
                                 QStringLiteral("[GRADExHOURS...]"),
                                 QStringLiteral("More classes of the term given with --add."));
        status >= 0)
        return status;
    if (!decimals.read(parser))
        return Decimals::refuse();
    const bool adding = parser.isSet(add);
    const bool targeting = parser.isSet(target) || parser.isSet(hours);
    if (adding == targeting)
        return complain(Usage, QStringLiteral("plan takes either --target with --hours, or --add"));
    if (targeting && !(parser.isSet(target) && parser.isSet(hours)))
        return complain(Usage, QStringLiteral("--target and --hours go together"));
    if (!adding && !parser.positionalArguments().isEmpty())
        return complain(Usage, QStringLiteral("plan takes no argument \"%1\"").arg(parser.positionalArguments().first()));

    GradeFigures figures;
    QString error;
    if (!FiguresFile::read(&figures, &error))
        return complain(Refused, error);
    const FiguresReport report = FiguresReport::build(figures, common.numbers.decimalSeparator());
    if (adding) {
        const AddedTermPlan answer = planAddedTerm(report, parser.values(add) + parser.positionalArguments(), decimals.value);
        if (answer.refused)
            return complain(Refused, answer.message);
        say(answer.message);
        return Done;
    }
    const TargetPlan answer = planTarget(report, parser.value(target), parser.value(hours),
                                         parser.isSet(highest) ? parser.value(highest) : QStringLiteral("4"), decimals.value);
    if (answer.outcome == TargetPlan::Outcome::Refused)
        return complain(Refused, answer.message);
    say(answer.message);
    return Done;
}

bool readFormat(const QString &text, ExchangeFormat *format)
{
    if (text.compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0)
        *format = ExchangeFormat::Csv;
    else if (text.compare(QLatin1String("json"), Qt::CaseInsensitive) == 0)
        *format = ExchangeFormat::Json;
    else
        return false;
    return true;
}

int exportCommand(const QStringList &arguments)
{
    QCommandLineParser parser;
    Common common;
    QCommandLineOption formatOption(QStringLiteral("format"),
                                    QStringLiteral("csv (for a spreadsheet, the default) or json."),
                                    QStringLiteral("FORMAT"), QStringLiteral("csv"));
    QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                              QStringLiteral("Write to FILE (standard output unless given; - is standard output)."),
                              QStringLiteral("FILE"));
    QCommandLineOption open(QStringLiteral("open"),
                            QStringLiteral("Open the file written (with no -o, a dated name in your documents "
                                           "folder) in your desktop's program for it."));
    parser.addOptions({formatOption, output, open});
    if (const int status = parse(parser, common, arguments,
                                 QStringLiteral("Writes every one of your figures exactly as stored, as CSV "
                                                "for a spreadsheet or as JSON; import reads it back."));
        status >= 0)
        return status;
    ExchangeFormat format = ExchangeFormat::Csv;
    if (!readFormat(parser.value(formatOption), &format))
        return complain(Usage, QStringLiteral("--format is csv or json"));
    GradeFigures figures;
    QString error;
    if (!FiguresFile::read(&figures, &error))
        return complain(Refused, error);
    const ExportResult result = exportFigures(figures, format);
    if (!result.error.isEmpty())
        return complain(Refused, result.error);
    if (!parser.isSet(open)) {
        if (!writeOut(parser.isSet(output) ? parser.value(output) : QStringLiteral("-"), result.data, &error))
            return complain(Refused, error);
        return Done;
    }
    const QString target = parser.isSet(output)
        ? parser.value(output)
        : freshDocumentName(QStringLiteral("Velmora figures"),
                            format == ExchangeFormat::Csv ? QStringLiteral(".csv") : QStringLiteral(".json"));
    if (target == QLatin1String("-"))
        return complain(Usage, QStringLiteral("--open needs a file, not standard output"));
    if (!(parser.isSet(output) ? writeOut(target, result.data, &error) : writeNew(target, result.data, &error)))
        return complain(Refused, error);
    say(QStringLiteral("Figures written to %1").arg(QDir::toNativeSeparators(target)));
    if (!openInViewer(target))
        return complain(Refused, QStringLiteral("the figures were written, but no program could be opened for them"));
    return Done;
}

// Reads a file to import, whole, refusing one past the bound before it is read.
bool readImportFile(const QString &path, QByteArray *data, QString *error)
{
    QFile in(path);
    const QFileInfo info(path);
    if (!info.isFile()) {
        *error = QStringLiteral("%1 is not a file").arg(QDir::toNativeSeparators(path));
        return false;
    }
    if (info.size() > maxImportBytes) {
        *error = QStringLiteral("%1 is %2 bytes, more than the %3 an import takes")
                     .arg(QDir::toNativeSeparators(path)).arg(info.size()).arg(maxImportBytes);
        return false;
    }
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1 could not be read: %2").arg(QDir::toNativeSeparators(path), in.errorString());
        return false;
    }
    *data = in.read(maxImportBytes + 1);
    if (data->size() > maxImportBytes) {
        *error = QStringLiteral("%1 is more than the %2 bytes an import takes").arg(QDir::toNativeSeparators(path)).arg(maxImportBytes);
        return false;
    }
    return true;
}

int importCommand(const QStringList &arguments)
{
    QCommandLineParser parser;
    Common common;
    QCommandLineOption dryRun(QStringLiteral("dry-run"), QStringLiteral("List what would change; change nothing."));
    QCommandLineOption formatOption(QStringLiteral("format"),
                                    QStringLiteral("csv or json (told from the file unless given)."),
                                    QStringLiteral("FORMAT"));
    parser.addOptions({dryRun, formatOption});
    if (const int status = parse(parser, common, arguments,
                                 QStringLiteral("Replaces your figures with those of FILE, made by export. The "
                                                "whole file is checked first; the figures replaced are kept as "
                                                "a snapshot."),
                                 QStringLiteral("FILE"), QStringLiteral("The CSV or JSON file to read."));
        status >= 0)
        return status;
    if (parser.positionalArguments().size() != 1)
        return complain(Usage, QStringLiteral("import takes one file"));
    const QString path = parser.positionalArguments().first();
    QByteArray data;
    QString error;
    if (!readImportFile(path, &data, &error))
        return complain(Refused, error);
    ExchangeFormat format = guessFormat(data);
    if (parser.isSet(formatOption) && !readFormat(parser.value(formatOption), &format))
        return complain(Usage, QStringLiteral("--format is csv or json"));
    const ImportResult incoming = importFigures(data, format);
    if (!incoming.figures)
        return complain(Refused, withNothingChanged(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), incoming.error)));

    if (!parser.isSet(dryRun) && !FiguresFile::takeLock(&error))
        return complain(Refused, withNothingChanged(error));
    // Into a file not made yet, every text is a change from the empty record.
    GradeFigures current;
    if (QFileInfo::exists(FiguresFile::path()) && !FiguresFile::read(&current, &error))
        return complain(Refused, error);
    const QList<FieldChange> changes = figureChanges(current, *incoming.figures);
    if (parser.isSet(dryRun)) {
        say(changesText(changes) + QStringLiteral("\nNothing was changed (--dry-run)."));
        return Done;
    }
    QString kept;
    if (!FiguresFile::write(*incoming.figures, &kept, &error))
        return complain(Refused, error);
    say(changesText(changes));
    if (!kept.isEmpty())
        say(QStringLiteral("The figures replaced are kept in %1; 'velmora-figures restore' puts them back.")
                .arg(QDir::toNativeSeparators(kept)));
    return Done;
}

// One line of a snapshot: when it was taken, how many terms have figures and
// the cumulative G.P.A its figures come to.
QString snapshotLine(const Snapshots::Snapshot &snapshot, QChar separator)
{
    const QString when = snapshot.taken.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    GradeFigures figures;
    QString error;
    if (!FiguresFile::readOther(snapshot.path, &figures, &error))
        return QStringLiteral("%1  %2  (cannot be read: %3)").arg(when, QFileInfo(snapshot.path).fileName(), error);
    int withFigures = 0;
    for (int term = 1; term <= GradeRecord::TermCount; ++term) {
        bool any = !figures.termPoints(term).isEmpty() || !figures.termHours(term).isEmpty();
        for (int k = 1; k <= GradeRecord::ClassCount && !any; ++k)
            any = !figures.classGrade(term, k).isEmpty() || !figures.classHours(term, k).isEmpty();
        withFigures += any ? 1 : 0;
    }
    const FiguresReport report = FiguresReport::build(figures, separator);
    const QString gpa = report.cumulativeGpa().isEmpty() ? QStringLiteral("none")
                                                         : report.roundedGpa(report.cumulativeGpa());
    return QStringLiteral("%1  %2  %3 %4 with figures, cumulative G.P.A %5")
        .arg(when, QFileInfo(snapshot.path).fileName())
        .arg(withFigures)
        .arg(withFigures == 1 ? QStringLiteral("term") : QStringLiteral("terms"), gpa);
}

int snapshotsCommand(const QStringList &arguments)
{
    QCommandLineParser parser;
    Common common;
    if (const int status = parse(parser, common, arguments,
                                 QStringLiteral("Lists the snapshots of your figures, newest first: copies kept "
                                                "before Clear All, an import or a restore."));
        status >= 0)
        return status;
    const Snapshots snapshots(FiguresFile::path());
    const QList<Snapshots::Snapshot> all = snapshots.list();
    if (all.isEmpty()) {
        say(QStringLiteral("No snapshots yet in %1.").arg(QDir::toNativeSeparators(snapshots.folder())));
        return Done;
    }
    say(QStringLiteral("Snapshots in %1, newest first:").arg(QDir::toNativeSeparators(snapshots.folder())));
    for (const Snapshots::Snapshot &snapshot : all)
        say(snapshotLine(snapshot, common.numbers.decimalSeparator()));
    return Done;
}

int restoreCommand(const QStringList &arguments)
{
    QCommandLineParser parser;
    Common common;
    if (const int status = parse(parser, common, arguments,
                                 QStringLiteral("Puts a snapshot of your figures back (the newest unless named), "
                                                "after a snapshot of the figures it replaces."),
                                 QStringLiteral("[SNAPSHOT]"),
                                 QStringLiteral("A snapshot's file name as 'snapshots' lists it, or its path."));
        status >= 0)
        return status;
    if (parser.positionalArguments().size() > 1)
        return complain(Usage, QStringLiteral("restore takes one snapshot at most"));
    Snapshots snapshots(FiguresFile::path());
    QString chosen;
    if (parser.positionalArguments().isEmpty()) {
        const QList<Snapshots::Snapshot> all = snapshots.list();
        if (all.isEmpty())
            return complain(Refused, QStringLiteral("there is no snapshot in %1 to put back")
                                         .arg(QDir::toNativeSeparators(snapshots.folder())));
        chosen = all.first().path;
    } else {
        chosen = parser.positionalArguments().first();
        if (!chosen.contains(QLatin1Char('/')))
            chosen = snapshots.folder() + QLatin1Char('/') + chosen;
    }
    QString error;
    if (!FiguresFile::takeLock(&error))
        return complain(Refused, withNothingChanged(error));
    GradeFigures figures;
    if (!FiguresFile::readOther(chosen, &figures, &error))
        return complain(Refused, QStringLiteral("%1 cannot be put back: %2").arg(QDir::toNativeSeparators(chosen), error));
    GradeFigures current;
    if (!FiguresFile::read(&current, &error))
        return complain(Refused, error);
    QString kept;
    if (!snapshots.restore(chosen, &kept))
        return complain(Refused, snapshots.error());
    say(QStringLiteral("Put back the figures of %1.").arg(QDir::toNativeSeparators(chosen)));
    say(changesText(figureChanges(current, figures)));
    say(QStringLiteral("The figures it replaced are kept in %1.").arg(QDir::toNativeSeparators(kept)));
    return Done;
}

using Command = std::function<int(const QStringList &)>;

const QList<QPair<QString, Command>> &commands()
{
    static const QList<QPair<QString, Command>> all{
        {QStringLiteral("show"), show},
        {QStringLiteral("transcript"), transcript},
        {QStringLiteral("plan"), plan},
        {QStringLiteral("export"), exportCommand},
        {QStringLiteral("import"), importCommand},
        {QStringLiteral("snapshots"), snapshotsCommand},
        {QStringLiteral("restore"), restoreCommand},
    };
    return all;
}

int run(const QStringList &arguments)
{
    const QString first = arguments.value(1);
    if (first == QLatin1String("--help") || first == QLatin1String("-h") || first == QLatin1String("help")) {
        say(QStringLiteral("Usage: velmora-figures COMMAND [OPTIONS]\n"
                           "Velmora's figures outside its window, by the same rules as its screens.\n\n")
            + Commands
            + QStringLiteral("\n\nEvery command takes --file PATH (another data file) and "
                             "--decimal-separator CHAR."));
        return Done;
    }
    if (first == QLatin1String("--version")) {
        say(QStringLiteral("velmora-figures %1").arg(QCoreApplication::applicationVersion()));
        return Done;
    }
    if (first.isEmpty())
        return complain(Usage, QStringLiteral("a command is needed\n") + Commands);
    for (const auto &[name, command] : commands()) {
        if (name == first)
            return command(arguments.mid(1));
    }
    return complain(Usage, QStringLiteral("no command \"%1\" (see 'velmora-figures --help')").arg(first));
}

} // namespace

int main(int argc, char *argv[])
{
    // The transcript's drawing, and the QApplication it needs, come from a
    // module loaded for it alone: the other commands start on Qt Core.
    std::unique_ptr<QCoreApplication> app;
    if (argc > 1 && qstrcmp(argv[1], "transcript") == 0) {
        if (!drawing.load()) {
            std::fprintf(stderr, "%s: %s\n", Program, drawing.error().toUtf8().constData());
            return Refused;
        }
        app.reset(drawing.makeApplication(argc, argv));
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("Velmora"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    const int status = run(QCoreApplication::arguments());
    FiguresFile::releaseLock();
    return status;
}
