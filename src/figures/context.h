// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "figures/figuresfile.h"
#include "figures/output.h"
#include "report/outputfile.h"

#include <QCommandLineParser>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace velmora {

class TranscriptModule;

// What a command runs on, decided once before it runs: the data file, how
// figures are read and shown, its options and arguments, and where it
// writes.
class Context
{
public:
    QString command;            // the command's name as typed
    QString dataFile;           // the user's file by the XDG rule, or --file
    FiguresFile file;           // that file, read and written, and its lock while held
    QString usersDataFile;      // the user's file by the XDG rule, whatever --file names
    QChar decimalSeparator;     // the locale's, or --decimal-separator
    int decimals = 2;           // --decimals: places of the G.P.A figures
    QStringList arguments;      // the command's arguments after its options
    Output out;
    // The environment the command was started in, for the programs --open
    // starts: the drawing changes the platform of this process only.
    QProcessEnvironment desktop;
    const TranscriptModule *drawing = nullptr;   // for a command that draws

    explicit Context(const QCommandLineParser &parser)
        : m_parser(parser)
    {
    }

    bool isSet(const QCommandLineOption &option) const { return m_parser.isSet(option); }
    QString value(const QCommandLineOption &option) const { return m_parser.value(option); }
    QStringList values(const QCommandLineOption &option) const { return m_parser.values(option); }

    // What an output of this command must never replace: the file it works
    // on and the user's own, with what lies beside each.
    OutputGuard guard() const { return {{dataFile, usersDataFile}, {dataFile}}; }

private:
    const QCommandLineParser &m_parser;
};

} // namespace velmora
