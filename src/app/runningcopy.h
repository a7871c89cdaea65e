// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/runningcopychannel.h"

namespace velmora {

class DataFileLock;

// A second start while a copy of Velmora runs on the same data file: the
// running copy is asked to bring its window forward; where it cannot be
// reached, a message says that Velmora is already open (on another machine)
// or that the lock file names a copy that does not answer, naming the lock
// file. Returns this start's exit status: 0 when the running copy was
// reached, 1 otherwise.
int meetRunningCopy(const DataFileLock &lock);

// Something that is not a lock file of the user's stands at the lock's
// path: a message says what, and that Velmora opens without its lock.
void reportRefusedLock(const DataFileLock &lock);

} // namespace velmora
