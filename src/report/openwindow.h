// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace velmora {

// Whether Velmora is open on `dataFile` now: a program other than
// velmora-figures holds the lock beside it. Only looked at: the lock is not
// taken, nothing is made, and anything but the user's own regular lock
// file counts as none.
bool isVelmoraOpenOn(const QString &dataFile);

// What show and export add while Velmora is open: their figures are the
// file's, and those typed on the open screen are not in it yet.
QString openWindowNote();

} // namespace velmora
