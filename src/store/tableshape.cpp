// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/tableshape.h"

#include "store/gradenames.h"
#include "store/graderecord.h"
#include "store/sqlitestatement.h"

#include <QHash>
#include <QStringList>

namespace velmora {

namespace {

// Messages list at most this many names and count the rest: seven names give five of them and "and
// 2 more".
constexpr int ShownNames = 5;

struct Field
{
    QString declaredType;
    bool generated = false;
};

QString quoted(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// "a", "b", "c", "d", "e" and 2 more
QString nameList(const QStringList &items)
{
    // An empty list gives an empty text, and five names or fewer are joined with no count after
    // them.
    QString list = items.mid(0, ShownNames).join(QLatin1String(", "));
    if (items.size() > ShownNames)
        list += QStringLiteral(" and %1 more").arg(items.size() - ShownNames);
    return list;
}

// SQLite's rule for a declared type: a column keeps a text as typed when its
// type names CHAR, CLOB or TEXT, and not INT.
bool keepsText(const QString &declaredType)
{
    // The test ignores case, and INT is looked for first, so "POINT" or "INTTEXT" does not keep
    // text; an empty type names none of the words and counts as not keeping text.
    const QString type = declaredType.toUpper();
    if (type.contains(QLatin1String("INT")))
        return false;
    return type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB"))
        || type.contains(QLatin1String("TEXT"));
}

QString typeWords(const QString &declaredType)
{
    return declaredType.isEmpty() ? QStringLiteral("without a type") : declaredType;
}

// A "$" joins a word as letters and "_" do, so "a$b" is read as one word.
bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// `quoted` keeps a quoted "CONSTRAINT" from being taken for the keyword before CHECK.
struct Token
{
    QString text;
    bool quoted = false;
};

// Whether the CREATE TABLE statement `sql` holds the keyword CHECK: its
// words are read past quoted names, texts and comments, in which the word
// may stand without being one. `name` gets the constraint's name, where it
// has one.
bool hasCheckConstraint(const QString &sql, QString *name)
{
    // Every branch moves `i` forward at least one character, so the loop ends on any input.
    const qsizetype n = sql.size();
    qsizetype i = 0;
    QList<Token> tokens;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')
            || c == QLatin1Char('[')) {
            // A name in brackets closes on "]" and takes no doubling; the other quotes close on
            // themselves.
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            QString text;
            for (++i; i < n; ++i) {
                if (sql.at(i) != close) {
                    text += sql.at(i);
                    continue;
                }
                // A doubled quote stands for itself inside the quotes.
                if (close != QLatin1Char(']') && i + 1 < n && sql.at(i + 1) == close) {
                    text += close;
                    ++i;
                    continue;
                }
                break;
            }
            // Steps past the closing quote; for a quote never closed, `i` ends past the text and
            // the loop stops.
            ++i;
            tokens.append({text, true});
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            // The newline itself is left for the space branch to skip; a line comment with no
            // newline runs to the end.
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (isWordCharacter(c)) {
            const qsizetype start = i;
            while (i < n && isWordCharacter(sql.at(i)))
                ++i;
            const QString word = sql.mid(start, i - start);
            // The first bare CHECK ends the reading: in `CONSTRAINT "pos" CHECK (x > 0)` the two
            // tokens before it are CONSTRAINT and pos, so `name` gets "pos".
            if (word.compare(QLatin1String("CHECK"), Qt::CaseInsensitive) == 0) {
                const qsizetype count = tokens.size();
                if (count >= 2 && !tokens.at(count - 2).quoted
                    && tokens.at(count - 2).text.compare(QLatin1String("CONSTRAINT"), Qt::CaseInsensitive) == 0)
                    *name = tokens.at(count - 1).text;
                return true;
            }
            tokens.append({word, false});
        } else if (!c.isSpace()) {
            // Each other sign, such as "(" or ",", is a token of its own, so CONSTRAINT counts
            // only when it stands exactly two tokens before CHECK.
            tokens.append({QString(c), false});
            ++i;
        } else {
            ++i;
        }
    }
    return false;
}

} // namespace

// Fills the messages: `one` goes into the refusal of a generated field, `many` into those of
// encoding, CHECK and triggers, and `changed` into that of a field not declared TEXT.
struct TableShape::Kind
{
    const QStringList &fields;
    QString one;       // "a figure"
    QString many;      // "figures"
    QString changed;   // what a field of another type would change
};

TableShape TableShape::check(sqlite3 *db, const QString &table, Use use)
{
    // Built on the first call and shared by every later one.
    static const Kind figures{GradeRecord::fieldNames(), QStringLiteral("a figure"), QStringLiteral("figures"),
                              QStringLiteral("figures such as 3.50 or 007")};
    return check(db, table, figures, use);
}

TableShape TableShape::checkNames(sqlite3 *db, Use use)
{
    static const Kind names{GradeNames::fields(), QStringLiteral("a name"), QStringLiteral("names"),
                            QStringLiteral("names such as 007")};
    return check(db, GradeNames::TableName, names, use);
}

// The steps run in order and the first refusal stops the rest, so the shape keeps the first
// verdict found; CHECK constraints are looked for only when `use` is not Read, while triggers are
// looked for in every use.
TableShape TableShape::check(sqlite3 *db, const QString &table, const Kind &kind, Use use)
{
    TableShape shape;
    if (shape.readEncoding(db, kind) && shape.readKind(db, table) && shape.readFields(db, table, kind)
        && (use == Use::Read || shape.readConstraints(db, table, kind)))
        shape.readTriggers(db, table, kind);
    return shape;
}

// Returns false so that a step can return it directly and end the chain in check().
bool TableShape::refuse(Verdict verdict, const QString &reason)
{
    m_verdict = verdict;
    m_reason = reason;
    return false;
}

bool TableShape::unreadable(sqlite3 *db, int result)
{
    // The connection's extended code is kept where it has one; when it reports SQLITE_OK, the code
    // the statement returned is kept instead.
    m_errorCode = sqlite3_extended_errcode(db);
    if (m_errorCode == SQLITE_OK)
        m_errorCode = result;
    return refuse(Verdict::Unreadable, QString::fromUtf8(sqlite3_errmsg(db)));
}

bool TableShape::readEncoding(sqlite3 *db, const Kind &kind)
{
    // Any encoding but "UTF-8", such as "UTF-16le", is refused, with the encoding named in the
    // reason.
    SqliteStatement query(db, "PRAGMA encoding");
    const int result = query.step();
    if (result != SQLITE_ROW)
        return unreadable(db, result);
    const QString encoding = query.text(0);
    if (encoding == QLatin1String("UTF-8"))
        return true;
    return refuse(Verdict::Refused,
                  QStringLiteral("the file keeps its text as %1, and Velmora keeps %2 only as UTF-8")
                      .arg(encoding, kind.many));
}

bool TableShape::readKind(sqlite3 *db, const QString &table)
{
    // Table names are matched without regard to case, as SQLite matches them; `wr` is non-zero for
    // a WITHOUT ROWID table.
    SqliteStatement query(db, "SELECT type, wr FROM pragma_table_list "
                              "WHERE schema = 'main' AND name = ? COLLATE NOCASE");
    query.bind(1, table);
    const int result = query.step();
    // No row means the table is absent: NoTable, with an empty reason.
    if (result == SQLITE_DONE)
        return refuse(Verdict::NoTable, {});
    if (result != SQLITE_ROW)
        return unreadable(db, result);
    const QString type = query.text(0);
    const QString name = quoted(table);
    if (type == QLatin1String("view"))
        return refuse(Verdict::Refused, QStringLiteral("%1 in the file is a view, not a table").arg(name));
    // Every type but "table" and "view" gets the words of a virtual table.
    if (type != QLatin1String("table"))
        return refuse(Verdict::Refused,
                      QStringLiteral("table %1 is a virtual table, not an ordinary one").arg(name));
    if (query.integer(1) != 0)
        return refuse(Verdict::Refused,
                      QStringLiteral("table %1 is a WITHOUT ROWID table, which keeps no record numbers")
                          .arg(name));
    return true;
}

bool TableShape::readFields(sqlite3 *db, const QString &table, const Kind &kind)
{
    // table_xinfo lists hidden and generated columns as well; `hidden` is 2 or 3 for a generated
    // one.
    SqliteStatement query(db, "SELECT name, type, hidden FROM pragma_table_xinfo(?)");
    query.bind(1, table);
    QHash<QString, Field> fields;
    int result;
    while ((result = query.step()) == SQLITE_ROW) {
        // Names are compared in lower case, so a name in `kind.fields` matches only if it is
        // written in lower case.
        const QString name = query.text(0).toLower();
        if (name == QLatin1String("rowid"))
            return refuse(Verdict::Refused,
                          QStringLiteral("table %1 has a field named \"rowid\", which hides the "
                                         "numbers of its records").arg(quoted(table)));
        // 2 and 3: a generated column, worked out from the others.
        fields.insert(name, {query.text(1), query.integer(2) >= 2});
    }
    if (result != SQLITE_DONE)
        return unreadable(db, result);

    QStringList missing;
    QStringList generated;
    QStringList numeric;
    // Each required field lands in at most one list: missing first, then generated, then not
    // keeping text; columns the kind does not ask for are never looked at.
    for (const QString &name : kind.fields) {
        const auto found = fields.constFind(name);
        if (found == fields.cend())
            missing.append(name);
        else if (found->generated)
            generated.append(quoted(name));
        else if (!keepsText(found->declaredType))
            numeric.append(quoted(name) + QStringLiteral(" (%1)").arg(typeWords(found->declaredType)));
    }
    // Missing fields are reported before any other fault: one gets "no field", several get "no
    // fields" and a list of up to five names.
    if (missing.size() == 1)
        return refuse(Verdict::FieldsMissing,
                      QStringLiteral("table %1 has no field %2").arg(quoted(table), quoted(missing.first())));
    if (!missing.isEmpty()) {
        for (QString &name : missing)
            name = quoted(name);
        return refuse(Verdict::FieldsMissing,
                      QStringLiteral("table %1 has no fields %2").arg(quoted(table), nameList(missing)));
    }
    if (!generated.isEmpty())
        return refuse(Verdict::Refused,
                      QStringLiteral("in table %1, %2 cannot hold %3: the file works it out itself")
                          .arg(quoted(table), nameList(generated), kind.one));
    // Two such fields read, for example, `"a" (INTEGER), "b" (without a type) are not declared
    // TEXT`.
    if (!numeric.isEmpty())
        return refuse(Verdict::Refused,
                      QStringLiteral("in table %1, %2 %3 not declared TEXT, so the file would change "
                                     "%4 as it stores them")
                          .arg(quoted(table), nameList(numeric),
                               numeric.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"), kind.changed));
    return true;
}

// A CHECK constraint on the table, or on one of its fields, may refuse any
// later figure: a save would fail long after the file was accepted.
bool TableShape::readConstraints(sqlite3 *db, const QString &table, const Kind &kind)
{
    SqliteStatement query(db, "SELECT sql FROM sqlite_master "
                              "WHERE type = 'table' AND name = ? COLLATE NOCASE");
    query.bind(1, table);
    const int result = query.step();
    // No row passes, since readKind has already found the table; any other result is a fault in
    // reading.
    if (result != SQLITE_ROW && result != SQLITE_DONE)
        return unreadable(db, result);
    QString name;
    // The CREATE TABLE text holds the checks of its fields as well as those of the table, so one
    // scan finds both; a named constraint is added quoted after a space.
    if (result == SQLITE_ROW && hasCheckConstraint(query.text(0), &name))
        return refuse(Verdict::Refused,
                      QStringLiteral("table %1 has a CHECK constraint%2, which could refuse %3 as "
                                     "they are stored")
                          .arg(quoted(table), name.isEmpty() ? QString() : QLatin1Char(' ') + quoted(name),
                               kind.many));
    return true;
}

bool TableShape::readTriggers(sqlite3 *db, const QString &table, const Kind &kind)
{
    // Any trigger on the table, whatever its name or case, refuses the table, and every trigger
    // found is named in the reason.
    SqliteStatement query(db, "SELECT name FROM sqlite_master "
                              "WHERE type = 'trigger' AND tbl_name = ? COLLATE NOCASE");
    query.bind(1, table);
    QStringList triggers;
    int result;
    while ((result = query.step()) == SQLITE_ROW)
        triggers.append(quoted(query.text(0)));
    if (result != SQLITE_DONE)
        return unreadable(db, result);
    if (triggers.isEmpty())
        return true;
    return refuse(Verdict::Refused,
                  QStringLiteral("table %1 has %2 %3, which could change or block %4 as they "
                                 "are stored")
                      .arg(quoted(table),
                           triggers.size() == 1 ? QStringLiteral("a trigger") : QStringLiteral("triggers"),
                           nameList(triggers), kind.many));
}

} // namespace velmora
