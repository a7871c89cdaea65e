// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

struct sqlite3;

namespace velmora {

// The shape a file must have before Velmora reads or writes a figure in it:
// its text kept as UTF-8; table "GPA" (in any letter case) an ordinary
// table with row ids, not a view, a virtual table or a WITHOUT ROWID table;
// each of the 142 fields there, declared with a text type (TEXT, VARCHAR,
// CHAR, CLOB: SQLite then keeps "3.50" and "007" as typed) and not worked
// out by the file itself; no field named "rowid"; no CHECK constraint,
// which would refuse figures as they are stored (a file only read, such as a
// snapshot whose figures are put back, may have one); and no trigger on the
// table. Other fields may be there as well.
//
// Anything else is refused before a single write, with the reason in the
// user's words, so that the file stays exactly as it was.
//
// Table "Names" (GradeNames) is held to the same shape with its own fields;
// a file without it is in shape (NoTable), as it holds no names yet.
class TableShape
{
public:
    enum class Verdict {
        Usable,
        NoTable,         // no table "GPA" at all
        FieldsMissing,   // reason() names them
        Refused,         // reason() says what is wrong
        Unreadable,      // the engine failed: errorCode() and reason()
    };

    // What the file is opened for: a CHECK constraint matters only to writes.
    enum class Use { Read, Write };

    // Reads the schema of the open file `db`; changes nothing.
    static TableShape check(sqlite3 *db, const QString &table, Use use = Use::Write);
    // The same for table "Names" and the fields of GradeNames.
    static TableShape checkNames(sqlite3 *db, Use use = Use::Write);

    Verdict verdict() const { return m_verdict; }
    // Why it is refused, or the engine's words when it is unreadable.
    QString reason() const { return m_reason; }
    // Unreadable: SQLite's extended result code.
    int errorCode() const { return m_errorCode; }

private:
    struct Kind;   // the table's fields, and what they keep in the user's words

    TableShape() = default;
    static TableShape check(sqlite3 *db, const QString &table, const Kind &kind, Use use);
    bool readEncoding(sqlite3 *db, const Kind &kind);
    bool readKind(sqlite3 *db, const QString &table);
    bool readFields(sqlite3 *db, const QString &table, const Kind &kind);
    bool readConstraints(sqlite3 *db, const QString &table, const Kind &kind);
    bool readTriggers(sqlite3 *db, const QString &table, const Kind &kind);
    bool refuse(Verdict verdict, const QString &reason);
    bool unreadable(sqlite3 *db, int result);

    Verdict m_verdict = Verdict::Usable;
    QString m_reason;
    int m_errorCode = 0;
};

} // namespace velmora
