// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

struct sqlite3;

namespace velmora {

// Opens the SQLite file at `path` to be read only, so that nothing is made
// beside it. A file in write-ahead-log mode would otherwise get a log and a
// shared-memory file even from a read-only connection: one that nobody is
// writing now (no log stands beside it, since a writer in that mode keeps
// its log for as long as it has the file open) is read as it stands.
// Returns SQLite's result; `*db` is to be closed by the caller either way.
int openReadOnly(const QString &path, sqlite3 **db);

} // namespace velmora
