// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/tableshape.h"

#include "store/graderecord.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace velmora {

namespace {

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
    QString list = items.mid(0, ShownNames).join(QLatin1String(", "));
    if (items.size() > ShownNames)
        list += QStringLiteral(" and %1 more").arg(items.size() - ShownNames);
    return list;
}

// SQLite's rule for a declared type: a column keeps a text as typed when its
// type names CHAR, CLOB or TEXT, and not INT.
bool keepsText(const QString &declaredType)
{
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

} // namespace

TableShape TableShape::check(const QSqlDatabase &db, const QString &table)
{
    TableShape shape;
    if (shape.readEncoding(db) && shape.readKind(db, table) && shape.readFields(db, table))
        shape.readTriggers(db, table);
    return shape;
}

bool TableShape::refuse(Verdict verdict, const QString &reason)
{
    m_verdict = verdict;
    m_reason = reason;
    return false;
}

bool TableShape::unreadable(const QSqlQuery &query)
{
    m_error = query.lastError();
    return refuse(Verdict::Unreadable, {});
}

// Runs `sql` with the table's name bound to its one mark, if it has one.
bool TableShape::run(QSqlQuery &query, const QString &sql, const QString &table)
{
    if (table.isEmpty())
        return query.exec(sql);
    query.prepare(sql);
    query.addBindValue(table);
    return query.exec();
}

bool TableShape::readEncoding(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    if (!run(query, QStringLiteral("PRAGMA encoding"), {}) || !query.next())
        return unreadable(query);
    const QString encoding = query.value(0).toString();
    if (encoding == QLatin1String("UTF-8"))
        return true;
    return refuse(Verdict::Refused,
                  QStringLiteral("the file keeps its text as %1, and Velmora keeps figures only as UTF-8")
                      .arg(encoding));
}

bool TableShape::readKind(const QSqlDatabase &db, const QString &table)
{
    QSqlQuery query(db);
    if (!run(query, QStringLiteral("SELECT type, wr FROM pragma_table_list "
                                   "WHERE schema = 'main' AND name = ? COLLATE NOCASE"), table))
        return unreadable(query);
    if (!query.next())
        return refuse(Verdict::NoTable, {});
    const QString type = query.value(0).toString();
    const QString name = quoted(table);
    if (type == QLatin1String("view"))
        return refuse(Verdict::Refused, QStringLiteral("%1 in the file is a view, not a table").arg(name));
    if (type != QLatin1String("table"))
        return refuse(Verdict::Refused,
                      QStringLiteral("table %1 is a virtual table, not an ordinary one").arg(name));
    if (query.value(1).toInt() != 0)
        return refuse(Verdict::Refused,
                      QStringLiteral("table %1 is a WITHOUT ROWID table, which keeps no record numbers")
                          .arg(name));
    return true;
}

bool TableShape::readFields(const QSqlDatabase &db, const QString &table)
{
    QSqlQuery query(db);
    if (!run(query, QStringLiteral("SELECT name, type, hidden FROM pragma_table_xinfo(?)"), table))
        return unreadable(query);
    QHash<QString, Field> fields;
    while (query.next()) {
        const QString name = query.value(0).toString().toLower();
        if (name == QLatin1String("rowid"))
            return refuse(Verdict::Refused,
                          QStringLiteral("table %1 has a field named \"rowid\", which hides the "
                                         "numbers of its records").arg(quoted(table)));
        // 2 and 3: a generated column, worked out from the others.
        fields.insert(name, {query.value(1).toString(), query.value(2).toInt() >= 2});
    }

    QStringList missing;
    QStringList generated;
    QStringList numeric;
    for (const QString &name : GradeRecord::fieldNames()) {
        const auto found = fields.constFind(name);
        if (found == fields.cend())
            missing.append(name);
        else if (found->generated)
            generated.append(quoted(name));
        else if (!keepsText(found->declaredType))
            numeric.append(quoted(name) + QStringLiteral(" (%1)").arg(typeWords(found->declaredType)));
    }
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
                      QStringLiteral("in table %1, %2 cannot hold a figure: the file works it out itself")
                          .arg(quoted(table), nameList(generated)));
    if (!numeric.isEmpty())
        return refuse(Verdict::Refused,
                      QStringLiteral("in table %1, %2 %3 not declared TEXT, so the file would change "
                                     "figures such as 3.50 or 007 as it stores them")
                          .arg(quoted(table), nameList(numeric),
                               numeric.size() == 1 ? QStringLiteral("is") : QStringLiteral("are")));
    return true;
}

bool TableShape::readTriggers(const QSqlDatabase &db, const QString &table)
{
    QSqlQuery query(db);
    if (!run(query, QStringLiteral("SELECT name FROM sqlite_master "
                                   "WHERE type = 'trigger' AND tbl_name = ? COLLATE NOCASE"), table))
        return unreadable(query);
    QStringList triggers;
    while (query.next())
        triggers.append(quoted(query.value(0).toString()));
    if (triggers.isEmpty())
        return true;
    return refuse(Verdict::Refused,
                  QStringLiteral("table %1 has %2 %3, which could change or block figures as they "
                                 "are stored")
                      .arg(quoted(table),
                           triggers.size() == 1 ? QStringLiteral("a trigger") : QStringLiteral("triggers"),
                           nameList(triggers)));
}

} // namespace velmora
