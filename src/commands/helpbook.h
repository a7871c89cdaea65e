// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

// Velmora's help book, velmora.qch, and where the program looks for it:
//   1. <folder of the program>/../share/velmora/help  (installed: the
//      program in <prefix>/bin, the book in <prefix>/share/velmora/help)
//   2. the help folder of the build tree the program was built in, so that
//      a program run from its build folder finds the book built beside it.
struct HelpBook
{
    static QString fileName();
    static QStringList defaultFolders();

    // The book in the first of `folders` that holds it, or an empty text.
    static QString locate(const QStringList &folders);
};

} // namespace velmora
