// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace velmora {

class DataFileLock;

// A second start while a copy of Velmora runs on the same data file: the
// running copy is asked to bring its window forward; where it cannot be
// reached (it runs on another machine, or as another program), a message
// says that Velmora is already open. Returns this start's exit status: 0
// when the running copy was reached, 1 otherwise.
int meetRunningCopy(const DataFileLock &lock);

} // namespace velmora
