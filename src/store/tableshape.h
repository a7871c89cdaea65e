// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSqlError>
#include <QString>

class QSqlDatabase;
class QSqlQuery;

namespace velmora {

// The shape a file must have before Velmora reads or writes a figure in it:
// its text kept as UTF-8; table "GPA" (in any letter case) an ordinary
// table with row ids, not a view, a virtual table or a WITHOUT ROWID table;
// each of the 142 fields there, declared with a text type (TEXT, VARCHAR,
// CHAR, CLOB: SQLite then keeps "3.50" and "007" as typed) and not worked
// out by the file itself; no field named "rowid"; and no trigger on the
// table. Other fields may be there as well.
//
// Anything else is refused before a single write, with the reason in the
// user's words, so that the file stays exactly as it was.
class TableShape
{
public:
    enum class Verdict {
        Usable,
        NoTable,         // no table "GPA" at all
        FieldsMissing,   // reason() names them
        Refused,         // reason() says what is wrong
        Unreadable,      // the engine failed: error()
    };

    // Reads the schema of the open file `db`; changes nothing.
    static TableShape check(const QSqlDatabase &db, const QString &table);

    Verdict verdict() const { return m_verdict; }
    QString reason() const { return m_reason; }
    QSqlError error() const { return m_error; }

private:
    TableShape() = default;
    bool readEncoding(const QSqlDatabase &db);
    bool readKind(const QSqlDatabase &db, const QString &table);
    bool readFields(const QSqlDatabase &db, const QString &table);
    bool readTriggers(const QSqlDatabase &db, const QString &table);
    bool refuse(Verdict verdict, const QString &reason);
    bool unreadable(const QSqlQuery &query);
    static bool run(QSqlQuery &query, const QString &sql, const QString &table);

    Verdict m_verdict = Verdict::Usable;
    QString m_reason;
    QSqlError m_error;
};

} // namespace velmora
