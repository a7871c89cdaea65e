// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <sqlite3.h>

namespace velmora {

// One prepared statement on an open SQLite connection, finalized when it
// goes. Every call gives SQLite's own result code; the connection keeps the
// engine's words (sqlite3_errmsg).
class SqliteStatement
{
public:
    SqliteStatement(sqlite3 *db, const QByteArray &sql)
    {
        m_result = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &m_statement, nullptr);
    }
    ~SqliteStatement() { sqlite3_finalize(m_statement); }
    Q_DISABLE_COPY_MOVE(SqliteStatement)

    // SQLITE_OK once prepared; else why it could not be.
    int prepared() const { return m_result; }

    // Marks count from 1.
    void bind(int mark, qint64 value) { sqlite3_bind_int64(m_statement, mark, value); }
    // A text as UTF-8, never as no value: the empty text stays a text.
    void bind(int mark, const QByteArray &utf8)
    {
        sqlite3_bind_text(m_statement, mark, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    void bind(int mark, const QString &text) { bind(mark, text.toUtf8()); }

    // SQLITE_ROW, SQLITE_DONE or the fault.
    int step() { return m_result == SQLITE_OK ? sqlite3_step(m_statement) : m_result; }

    int columns() const { return sqlite3_column_count(m_statement); }
    qint64 integer(int column) const { return sqlite3_column_int64(m_statement, column); }
    // The column's bytes, valid until the next step.
    QByteArray rawBytes(int column) const
    {
        const auto *bytes = static_cast<const char *>(sqlite3_column_blob(m_statement, column));
        return QByteArray::fromRawData(bytes ? bytes : "", sqlite3_column_bytes(m_statement, column));
    }
    QString text(int column) const
    {
        const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        return QString::fromUtf8(bytes, sqlite3_column_bytes(m_statement, column));
    }

private:
    sqlite3_stmt *m_statement = nullptr;
    int m_result = SQLITE_OK;
};

} // namespace velmora
