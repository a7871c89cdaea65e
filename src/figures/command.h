// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>

namespace velmora {

class Context;

// Exit statuses of every command.
constexpr int Done = 0;
constexpr int Refused = 1;   // refused or failed; the data file is as it was
constexpr int Usage = 2;     // the command line was not understood

// One command of velmora-figures: what the list of commands and its --help
// say of it, the options it takes beside the common ones (--file,
// --decimal-separator, --help), and what it does. The command line is
// parsed before run() is called; run() reads its options from the context.
struct Command
{
    QString name;
    QString summary;        // its line in the list of commands
    QString description;    // the first lines of its --help
    QList<QCommandLineOption> options;
    bool takesDecimals = false;   // --decimals N
    QString arguments;            // its arguments as --help names them; empty: none
    QString argumentsHelp;
    bool draws = false;           // needs the transcript's drawing (Qt Gui)
    int (*run)(Context &) = nullptr;
};

// Every command, in the order --help lists them.
const QList<const Command *> &commands();

const Command &showCommand();
const Command &transcriptCommand();
const Command &planCommand();
const Command &exportCommand();
const Command &importCommand();
const Command &snapshotsCommand();
const Command &restoreCommand();

} // namespace velmora
