// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>

struct sqlite3;

namespace velmora {

// Bounds in time every statement run on one SQLite connection, so that no
// file (a trigger or view that never ends, a table far too large) can hang
// the program: SQLite's progress handler stops a statement that runs past
// the limit, and the statement fails with SQLITE_INTERRUPT.
//
// The clock starts afresh with restart(), called before each statement is
// prepared or run. The limit counts from there and includes any wait for
// another program's lock, so it is set above the busy timeout.
class StatementTimeLimit
{
public:
    StatementTimeLimit() = default;
    ~StatementTimeLimit();
    Q_DISABLE_COPY_MOVE(StatementTimeLimit)

    // Watches the open connection `db` until detach() or until it is
    // attached to another one.
    void attach(sqlite3 *db, int milliseconds);
    void detach();

    void restart();

    // Whether the last statement was stopped by this limit.
    bool expired() const { return m_expired; }
    int milliseconds() const { return m_limit; }

private:
    static int onProgress(void *self);

    sqlite3 *m_handle = nullptr;
    QElapsedTimer m_clock;
    int m_limit = 0;
    bool m_expired = false;
};

} // namespace velmora
