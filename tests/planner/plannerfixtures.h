// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the planner's tests share: the data file's figures and names read
// and written by a store of their own (as another program would), figures
// typed as the screens would store them, and another program holding the
// data file's lock as Velmora does while open.

#include "recordfile.h"
#include "report/planneredit.h"
#include "store/gradestore.h"
#include "store/snapshots.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTest>

namespace velmora::testing {

// The data file's figures as they are now.
inline GradeFigures fileFigures(const QString &path = dataFile())
{
    GradeStore store;
    if (!store.open(path, GradeStore::Access::ReadOnly).ok())
        return {};
    return store.load(store.recordIds().value.value(0)).value.figures;
}

// The texts of `figures` that are not empty, by field.
inline QHash<QString, QString> fieldsOf(const GradeFigures &figures)
{
    QHash<QString, QString> fields;
    for (const QString &field : GradeRecord::fieldNames()) {
        if (!figures.text(field).isEmpty())
            fields.insert(field, figures.text(field));
    }
    return fields;
}

// Another program changing `fields` in the data file as it stands.
inline bool changeFields(const QHash<QString, QString> &fields)
{
    GradeStore store;
    if (!store.open(dataFile(), GradeStore::Access::DataFolder).ok())
        return false;
    const auto ids = store.recordIds();
    if (!ids.ok() || ids.value.isEmpty())
        return false;
    const auto loaded = store.load(ids.value.first());
    if (!loaded.ok())
        return false;
    GradeFigures edited = loaded.value.figures;
    for (auto it = fields.begin(); it != fields.end(); ++it)
        edited.setText(it.key(), it.value());
    return store.save(ids.value.first(), loaded.value.figures, edited).ok();
}

// The data file holding exactly `fields` (every other field empty), as
// another program would have stored them.
inline bool storeFields(const QHash<QString, QString> &fields)
{
    QFile::remove(dataFile());
    QHash<QString, QString> all = fields;
    for (const QString &field : GradeRecord::fieldNames())
        all.insert(field, fields.value(field));
    return changeFields(all);
}

// The names the file holds now.
inline GradeNames fileNames()
{
    GradeStore store;
    if (!store.open(dataFile(), GradeStore::Access::ReadOnly).ok())
        return {};
    return store.loadNames().value;
}

// A class row per term, each typed and "Updated" as on the screens:
// {term, grade, hours}.
struct TypedClass
{
    int term;
    QString grade;
    QString hours;
};

inline GradeFigures typedFigures(const QList<TypedClass> &classes)
{
    GradeFigures figures;
    const NumberText numbers(QLatin1Char('.'));
    for (const TypedClass &typed : classes)
        figures = applyClassTexts(figures, typed.term, 1, {typed.grade, typed.hours}, numbers);
    return figures;
}

// Writes `figures` over the data file's first record (made if missing).
inline bool storeFigures(const GradeFigures &figures)
{
    QHash<QString, QString> all;
    for (const QString &field : GradeRecord::fieldNames())
        all.insert(field, figures.text(field));
    return changeFields(all);
}

// No data file and no snapshots: a first start.
inline void removeDataFile()
{
    QFile::remove(dataFile());
    QDir(Snapshots(dataFile()).folder()).removeRecursively();
}

#ifdef LOCK_HOLDER
// Another program holding the data file's lock, as Velmora does while it
// is open on the file, until release().
class VelmoraStandIn
{
public:
    VelmoraStandIn()
    {
        m_process.setProgram(QStringLiteral(LOCK_HOLDER));
        m_process.setArguments({dataFile()});
        m_process.start();
        if (m_process.waitForReadyRead(10000))
            m_said = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    }
    ~VelmoraStandIn() { release(); }

    bool holds() const { return m_said == QLatin1String("taken"); }
    QString said() const { return m_said; }

    void release()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.write("\n");
        m_process.closeWriteChannel();
        m_process.waitForFinished(10000);
    }

private:
    QProcess m_process;
    QString m_said;
};
#endif

} // namespace velmora::testing
