// SPDX-License-Identifier: GPL-3.0-or-later
#include "figures/output.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>

namespace velmora {

void Output::say(const QString &text)
{
    // A text that already ends in a newline gets no second one, so say("done\n") and say("done")
    // both print a single line.
    QByteArray bytes = text.toUtf8();
    if (!text.endsWith(QLatin1Char('\n')))
        bytes += '\n';
    write(bytes);
}

// A fresh OutputFile with a default guard is made for each write. Its fault is kept in m_fault,
// and the check above drops every later write, so finish() reports the first failure.
void Output::write(const QByteArray &data)
{
    // After a failure nothing more is written: the first reason is the one told.
    if (m_fault.code != OutputFault::Code::None)
        return;
    OutputFile standardOutput({});
    if (!standardOutput.writeStandardOutput(data))
        m_fault = standardOutput.fault();
}

int Output::complain(int status, const QString &text)
{
    // This is static and goes straight to standard error, not through m_fault, so it still prints
    // after a standard-output failure. The flush puts the line out at once.
    std::fprintf(stderr, "%s: %s\n", Program, text.toUtf8().constData());
    std::fflush(stderr);
    return status;
}

int Output::finish(int status) const
{
    if (m_fault.code == OutputFault::Code::None)
        return status;
    complain(status, m_fault.message());
    // A failed write turns success into 1, while a status that is already nonzero (1 or 2) is kept
    // as it is.
    return status == 0 ? 1 : status;
}

QString writeOutput(Output &out, const OutputGuard &guard, const QString &target, const QByteArray &data, bool fresh)
{
    // For "-", a failed write is kept in `out` and reported by finish(), so the return here is
    // empty either way.
    if (target == QLatin1String("-")) {
        out.write(data);
        return {};
    }
    OutputFile file(guard);
    // With `fresh`, writeNew() is used, which makes the file only where nothing stands; otherwise
    // write() is used.
    if (!(fresh ? file.writeNew(target, data) : file.write(target, data)))
        return file.fault().message();
    return {};
}

QString withNothingChanged(const QString &why)
{
    // For example, "the file is locked" becomes "the file is locked. Nothing was changed.", and
    // "locked." becomes "locked. Nothing was changed.".
    return why + (why.endsWith(QLatin1Char('.')) ? QStringLiteral(" ") : QStringLiteral(". "))
        + QStringLiteral("Nothing was changed.");
}

QString freshDocumentName(const QString &stem, const QString &suffix)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Where no documents folder is known, the home folder is used instead; mkpath makes the folder
    // where it is missing.
    if (folder.isEmpty())
        folder = QDir::homePath();
    QDir().mkpath(folder);
    const QString base = QStringLiteral("%1/%2 %3").arg(folder, stem, QDate::currentDate().toString(Qt::ISODate));
    QString name = base + suffix;
    // Numbering starts at 2, so a taken "stem date.pdf" is followed by "stem date (2).pdf". A
    // symbolic link counts as taken even when exists() says false for it.
    for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(suffix);
    return name;
}

bool openInViewer(const QString &path, const QProcessEnvironment &environment)
{
    QProcess opener;
    opener.setProgram(QStringLiteral("xdg-open"));
    // The path is made absolute so that the opener does not resolve it against some other folder.
    // startDetached() reports only whether xdg-open started.
    opener.setArguments({QFileInfo(path).absoluteFilePath()});
    opener.setProcessEnvironment(environment);
    return opener.startDetached();
}

} // namespace velmora
