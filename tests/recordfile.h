// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reads and writes the program's data file through a plain connection of its
// own, to see exactly what reached the file.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringList>
#include <QTest>
#include <QVariant>

namespace velmora::testing {

inline QString dataFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/Gpa.sqlite");
}

class RecordFile
{
public:
    // The data file, or another SQLite file such as a snapshot of it.
    explicit RecordFile(const QString &path = dataFile())
    {
        m_name = QStringLiteral("recordfile-%1").arg(quintptr(this));
        auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.open();
    }
    ~RecordFile() { QSqlDatabase::removeDatabase(m_name); }

    QSqlDatabase db() const { return QSqlDatabase::database(m_name); }

    int recordCount() const
    {
        QSqlQuery q(QStringLiteral("SELECT COUNT(*) FROM \"GPA\""), db());
        return q.next() ? q.value(0).toInt() : -1;
    }

    // The fields of the first record, by name, decoded from the very bytes
    // in the file (reading through UTF-16 would turn U+FFFE into U+FFFD);
    // NULL reads as a null QString.
    QHash<QString, QString> firstRecord() const
    {
        QHash<QString, QString> fields;
        QStringList names;
        QSqlQuery columns(QStringLiteral("SELECT name FROM pragma_table_info('GPA')"), db());
        while (columns.next())
            names << columns.value(0).toString();
        QStringList casts;
        for (const QString &name : names)
            casts << QStringLiteral("CAST(\"%1\" AS BLOB)").arg(name);
        QSqlQuery q(QStringLiteral("SELECT %1 FROM \"GPA\" ORDER BY rowid LIMIT 1").arg(casts.join(", ")), db());
        if (q.next()) {
            for (int i = 0; i < names.size(); ++i) {
                const QVariant value = q.value(i);
                QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
                fields.insert(names[i], value.isNull() ? QString() : QString(decode(value.toByteArray())));
            }
        }
        return fields;
    }

    QString field(const QString &name) const { return firstRecord().value(name); }

    bool setFields(const QHash<QString, QString> &values)
    {
        for (auto it = values.begin(); it != values.end(); ++it) {
            QSqlQuery q(db());
            q.prepare(QStringLiteral("UPDATE \"GPA\" SET \"%1\" = ? WHERE rowid = (SELECT MIN(rowid) FROM \"GPA\")")
                          .arg(it.key()));
            q.addBindValue(it.value());
            if (!q.exec())
                return false;
        }
        return true;
    }

private:
    QString m_name;
};

} // namespace velmora::testing
