// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/statementtimelimit.h"

#include <sqlite3.h>

namespace velmora {

namespace {

// How many virtual machine instructions SQLite runs between two looks at
// the clock: about a few microseconds of work.
constexpr int InstructionsPerCheck = 1000;

} // namespace

StatementTimeLimit::~StatementTimeLimit()
{
    detach();
}

void StatementTimeLimit::attach(sqlite3 *db, int milliseconds)
{
    detach();
    m_limit = milliseconds;
    m_handle = db;
    restart();
    if (m_handle)
        sqlite3_progress_handler(m_handle, InstructionsPerCheck, &StatementTimeLimit::onProgress, this);
}

void StatementTimeLimit::detach()
{
    if (m_handle)
        sqlite3_progress_handler(m_handle, 0, nullptr, nullptr);
    m_handle = nullptr;
}

void StatementTimeLimit::restart()
{
    m_expired = false;
    m_clock.start();
}

// A non-zero answer makes SQLite stop the statement.
int StatementTimeLimit::onProgress(void *self)
{
    auto *limit = static_cast<StatementTimeLimit *>(self);
    if (limit->m_clock.elapsed() <= limit->m_limit)
        return 0;
    limit->m_expired = true;
    return 1;
}

} // namespace velmora
