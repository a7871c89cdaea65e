// SPDX-License-Identifier: GPL-3.0-or-later
// velmora-figures: Velmora's figures outside its window. It reads the same
// data file by the same rules as the screens, and writes only while no copy
// of Velmora is open on it, after a snapshot of what the file held. Each
// command lives in commands/, one file each; main() only dispatches.
//
// Exit status: 0 done, 1 refused or failed (the file is as it was), 2 the
// command line was not understood.

#include "figures/commandline.h"

int main(int argc, char *argv[])
{
    return velmora::runCommandLine(argc, argv);
}
