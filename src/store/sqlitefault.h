// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/storefault.h"

namespace velmora {

// SQLite's errors as the store's faults. `extendedCode` is the engine's
// extended result code and `message` its words; `path` is the data file
// (whose folder tells a read-only folder from a read-only file);
// `timeLimitExpired` tells an interrupt of StatementTimeLimit from any
// other. `detail` gets the engine's words for a fault of no known kind
// (Other).
StoreFault::Code sqliteFault(int extendedCode, const QString &message, const QString &path,
                             bool timeLimitExpired, QString *detail);

} // namespace velmora
