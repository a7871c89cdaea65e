// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/storefault.h"

#include <QString>

namespace velmora {

// A store fault as a data screen tells it:
// "<what could not be done> <file>: <reason>.\n<what became of the figures>",
// the last sentence about the boxes of the screen.
QString storeFaultMessage(const StoreFault &fault);

// The same for a fault of the data file met by the screen itself.
QString storeFaultMessage(StoreFault::Action action, StoreFault::Code code);

} // namespace velmora
