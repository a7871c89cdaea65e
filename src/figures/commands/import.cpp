// SPDX-License-Identifier: GPL-3.0-or-later
// velmora-figures import: the figures (and the names, where the file has
// them) of a file made by export, checked whole, after a snapshot of those
// they replace.

#include "figures/command.h"
#include "figures/context.h"
#include "figures/exchangeformat.h"
#include "figures/figuresfile.h"
#include "report/figurechanges.h"
#include "report/figuresexchange.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace velmora {

namespace {

// A flag: the changes are listed against the current figures, but no lock is taken and nothing is
// written.
const QCommandLineOption DryRun(QStringLiteral("dry-run"), QStringLiteral("List what would change; change nothing."));
// This option has no default. When it is missing, the format guessed from the file's bytes stands.
const QCommandLineOption Format(QStringLiteral("format"), QStringLiteral("csv or json (told from the file unless given)."),
                                QStringLiteral("FORMAT"));

// Reads a file to import, whole, refusing one past the bound before it is read.
bool readImportFile(const QString &path, QByteArray *data, QString *error)
{
    // The file is not opened until the path is shown to be a regular file of an allowed size.
    QFile in(path);
    const QFileInfo info(path);
    // A missing path and a directory both fail here.
    if (!info.isFile()) {
        *error = QStringLiteral("%1 is not a file").arg(QDir::toNativeSeparators(path));
        return false;
    }
    // The size is checked from the file's metadata first, so a file that is too large is refused
    // without reading any of it.
    if (info.size() > maxImportBytes) {
        *error = QStringLiteral("%1 is %2 bytes, more than the %3 an import takes")
                     .arg(QDir::toNativeSeparators(path))
                     .arg(info.size())
                     .arg(maxImportBytes);
        return false;
    }
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1 could not be read: %2").arg(QDir::toNativeSeparators(path), in.errorString());
        return false;
    }
    *data = in.read(maxImportBytes + 1);
    if (data->size() > maxImportBytes) {
        *error = QStringLiteral("%1 is more than the %2 bytes an import takes")
                     .arg(QDir::toNativeSeparators(path))
                     .arg(maxImportBytes);
        return false;
    }
    return true;
}

int run(Context &context)
{
    // Exactly one argument is needed: none, or two, is a usage error.
    if (context.arguments.size() != 1)
        return Output::complain(Usage, QStringLiteral("import takes one file"));
    const QString path = context.arguments.first();
    QByteArray data;
    QString error;
    if (!readImportFile(path, &data, &error))
        return Output::complain(Refused, error);
    ExchangeFormat format = guessFormat(data);
    // An explicit --format overrides the guess. A bad value is refused even when the guess would
    // have worked.
    if (context.isSet(Format) && !readExchangeFormat(context.value(Format), &format))
        return Output::complain(Usage, QStringLiteral("--format is csv or json"));
    const ImportResult incoming = importFigures(data, format);
    // importFigures checks the whole file. When it yields no figures, the command stops before any
    // lock or write.
    if (!incoming.figures)
        return Output::complain(Refused, withNothingChanged(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path),
                                                                                         incoming.error)));

    // A dry run takes no lock, so another holder of the lock does not refuse it.
    if (!context.isSet(DryRun) && !context.file.takeLock(&error))
        return Output::complain(Refused, withNothingChanged(error));
    // Into a file not made yet, every text is a change from the empty
    // record. The names are read only where the file brings names.
    GradeFigures current;
    GradeNames currentNames;
    // With no data file yet, current and currentNames stay empty, and every incoming value is
    // listed as a change.
    if (QFileInfo::exists(context.dataFile)
        && !context.file.read(&current, incoming.names ? &currentNames : nullptr, &error))
        return Output::complain(Refused, error);
    QList<FieldChange> changes = figureChanges(current, *incoming.figures);
    // Names are compared only when the file brings them. write gets incoming.names as is, so a
    // file without names leaves the stored names unchanged.
    if (incoming.names)
        changes += nameChanges(currentNames, *incoming.names);
    if (context.isSet(DryRun)) {
        context.out.say(changesText(changes) + QStringLiteral("\nNothing was changed (--dry-run)."));
        return Done;
    }
    QString kept;
    // write compares the figures and names and keeps a snapshot before replacing them. When
    // nothing differs, it returns true and leaves kept empty.
    if (!context.file.write(*incoming.figures, incoming.names, &kept, &error))
        return Output::complain(Refused, error);
    context.out.say(changesText(changes, ChangeTense::Changed));
    // kept is empty when no snapshot was taken, for instance when the file matched the stored
    // figures.
    if (!kept.isEmpty())
        context.out.say(QStringLiteral("The figures replaced are kept in %1; 'velmora-figures restore' puts them back.")
                            .arg(QDir::toNativeSeparators(kept)));
    return Done;
}

} // namespace

const Command &importCommand()
{
    // A function-local static: it is built once and returned by reference on every call.
    static const Command command{
        .name = QStringLiteral("import"),
        .summary = QStringLiteral("figures from a CSV or JSON file made by export"),
        .description = QStringLiteral("Replaces your figures with those of FILE, made by export, and your names "
                                      "with its names where it has them (a file made before there were names "
                                      "leaves them as they are). The whole file is checked first; the figures "
                                      "and names replaced are kept as a snapshot."),
        .options = {DryRun, Format},
        .arguments = QStringLiteral("FILE"),
        .argumentsHelp = QStringLiteral("The CSV or JSON file to read."),
        .run = run,
    };
    return command;
}

} // namespace velmora
