// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/outputfile.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>

namespace velmora {

// What a command prints: lines on standard output, every write checked, and
// complaints on standard error, each after the program's name.
class Output
{
public:
    static constexpr const char *Program = "velmora-figures";

    // A line (a newline is added where the text has none) or raw bytes on
    // standard output. A failure is kept: finish() reports it.
    void say(const QString &text);
    void write(const QByteArray &data);

    // "velmora-figures: TEXT" on standard error; returns `status`.
    static int complain(int status, const QString &text);

    // The exit status: `status`, or 1 with the system's reason where a
    // write to standard output failed.
    int finish(int status) const;

private:
    OutputFault m_fault;
};

// Writes `data` to `target` under `guard` (see OutputFile); "-" is
// standard output, through `out`. `fresh`: a name chosen for the user,
// made only where nothing stands. Empty, or what went wrong in words.
QString writeOutput(Output &out, const OutputGuard &guard, const QString &target, const QByteArray &data,
                    bool fresh = false);

// A refusal, and that the data file is as it was.
QString withNothingChanged(const QString &why);

// A dated name in the user's documents folder that no file has yet:
// "Velmora transcript 2026-12-13.pdf", then "... (2).pdf" and so on.
QString freshDocumentName(const QString &stem, const QString &suffix);

// The desktop's own opener, as a launcher would run it, in the environment
// the command was started in.
bool openInViewer(const QString &path, const QProcessEnvironment &environment);

} // namespace velmora
