// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/replacement.h"

#include "store/datafile.h"
#include "store/graderecord.h"
#include "store/gradestore.h"
#include "store/readonlyopen.h"
#include "store/snapshots.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <sqlite3.h>

#include <cerrno>
#include <optional>

#include <sys/stat.h>

namespace velmora {

namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString resolved(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(path).absoluteFilePath() : canonical;
}

bool isFile(const QString &path, bool followLink)
{
    struct stat status{};
    const QByteArray name = QFile::encodeName(path);
    const int found = followLink ? ::stat(name.constData(), &status) : ::lstat(name.constData(), &status);
    return found == 0 && S_ISREG(status.st_mode);
}

bool nothingAt(const QString &path)
{
    struct stat status{};
    return ::lstat(QFile::encodeName(path).constData(), &status) != 0 && errno == ENOENT;
}

// A read-only look at another file, which writes nothing to it, not even a
// journal: whether it has a record at all, and what the record's texts are
// before they are taken.
class ReadOnlyLook
{
public:
    explicit ReadOnlyLook(const QString &path)
    {
        if (openReadOnly(resolved(path), &m_db) != SQLITE_OK)
            m_error = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
        else
            sqlite3_busy_timeout(m_db, GradeStore::busyTimeout());
    }
    ~ReadOnlyLook() { sqlite3_close_v2(m_db); }
    Q_DISABLE_COPY_MOVE(ReadOnlyLook)

    QString error() const { return m_error; }

    // The one value of `sql`, as text; a null text when there is no row.
    bool value(const QByteArray &sql, QByteArray *result, qint64 bind = -1)
    {
        if (!m_error.isEmpty())
            return false;
        sqlite3_stmt *statement = nullptr;
        int step = sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &statement, nullptr);
        if (step == SQLITE_OK) {
            if (bind >= 0)
                sqlite3_bind_int64(statement, 1, bind);
            step = sqlite3_step(statement);
        }
        *result = QByteArray();
        if (step == SQLITE_ROW) {
            const auto *bytes = static_cast<const char *>(sqlite3_column_blob(statement, 0));
            *result = QByteArray(bytes ? bytes : "", sqlite3_column_bytes(statement, 0));
        } else if (step != SQLITE_DONE) {
            m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
        }
        sqlite3_finalize(statement);
        return m_error.isEmpty();
    }

private:
    sqlite3 *m_db = nullptr;
    QString m_error;
};

enum class TextCheck { Passed, Refused, NotMade };

// The texts of one record of one table, as a check sees them.
struct CheckedTable
{
    QString table;
    const QStringList &fields;
    QString what;   // "figures", "names"
    QString (*describe)(const QString &field);
};

// The checks an import makes of its texts, on the record `id` of a table:
// all of it within the bound, and every text UTF-8. Where the table lacks a
// field the check is not made: the store's own look at the table's shape
// says what is wrong.
TextCheck checkTexts(ReadOnlyLook &look, const CheckedTable &checked, qint64 id, const QString &path, QString *error)
{
    // A field without a value counts 0: in a sum, its NULL would make the
    // whole total NULL, and the bound would not be checked at all.
    QStringList lengths;
    for (const QString &field : checked.fields)
        lengths.append(QStringLiteral("ifnull(length(CAST(\"%1\" AS BLOB)), 0)").arg(field));
    QByteArray total;
    if (!look.value(QStringLiteral("SELECT %1 FROM \"%2\" WHERE rowid = ?")
                        .arg(lengths.join(QLatin1String(" + ")), checked.table)
                        .toUtf8(),
                    &total, id))
        return TextCheck::NotMade;
    if (total.toLongLong() > Replacement::MaxFiguresBytes) {
        *error = QStringLiteral("the %1 in %2 take more than %3 MiB, more than an import takes")
                     .arg(checked.what, native(path))
                     .arg(Replacement::MaxFiguresBytes / (1024 * 1024));
        return TextCheck::Refused;
    }
    for (const QString &field : checked.fields) {
        QByteArray bytes;
        if (!look.value(QStringLiteral("SELECT CAST(\"%1\" AS BLOB) FROM \"%2\" WHERE rowid = ?")
                            .arg(field, checked.table)
                            .toUtf8(),
                        &bytes, id))
            return TextCheck::NotMade;
        QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        (void)QString(decode(bytes));
        if (decode.hasError()) {
            *error = QStringLiteral("%1 in %2 (field %3) is not UTF-8 text")
                         .arg(checked.describe(field), native(path), field);
            return TextCheck::Refused;
        }
    }
    return TextCheck::Passed;
}

// The first record of `table`, where there is one.
std::optional<qint64> firstRecordOf(ReadOnlyLook &look, const QString &table)
{
    QByteArray first;
    look.value(QStringLiteral("SELECT min(rowid) FROM \"%1\" HAVING count(*) > 0").arg(table).toUtf8(), &first);
    if (first.isNull())
        return std::nullopt;
    return first.toLongLong();
}

} // namespace

Replacement::Replacement(const QString &dataFilePath, Step step, Confirm confirm)
    : m_dataFilePath(dataFilePath), m_step(step), m_confirm(std::move(confirm)),
      m_fileWasThere(!nothingAt(dataFilePath))
{
}

Replacement::Kept Replacement::keepSnapshot()
{
    m_kept.clear();
    m_snapshotError.clear();
    m_error.clear();
    m_fault = {};
    if (!m_fileWasThere)
        return Kept::NothingToKeep;   // a file the step itself makes holds no figures yet
    Snapshots snapshots(m_dataFilePath);
    // The snapshot's name says which step it was kept for.
    const Snapshots::Reason reason = m_step == Step::ClearAll ? Snapshots::Reason::ClearAll
                                     : m_step == Step::Import ? Snapshots::Reason::Import
                                                              : Snapshots::Reason::Restore;
    if (snapshots.take(reason, &m_kept))
        return Kept::Made;
    m_snapshotError = snapshots.error();
    m_error = m_snapshotError;
    if (policy(m_step) == WithoutSnapshot::GoOnIfConfirmed) {
        if (m_confirm && m_confirm(m_snapshotError))
            return Kept::GoOn;
        m_stopped = Outcome::Declined;
        return Kept::Stop;
    }
    m_stopped = Outcome::NoSnapshot;
    return Kept::Stop;
}

Replacement::Outcome Replacement::run(const std::function<bool()> &change)
{
    if (keepSnapshot() == Kept::Stop)
        return m_stopped;
    return change() ? Outcome::Replaced : Outcome::Failed;
}

Replacement::Outcome Replacement::replaceFigures(GradeStore &store, qint64 id, const GradeFigures &current,
                                                 const GradeFigures &incoming)
{
    if (keepSnapshot() == Kept::Stop)
        return m_stopped;
    // Only where the file still holds what the caller read.
    const StoreResult<QList<GradeStore::Clash>> saved = store.save(id, current, incoming);
    if (saved)
        return Outcome::Replaced;
    m_fault = saved.fault;
    m_error = QStringLiteral("%1: %2").arg(native(m_fault.path), m_fault.reason());
    return Outcome::Failed;
}

Replacement::Outcome Replacement::replaceRecord(GradeStore &store, qint64 id, const GradeFigures &current,
                                                const GradeFigures &incoming, const GradeNames &currentNames,
                                                const GradeNames &incomingNames)
{
    if (keepSnapshot() == Kept::Stop)
        return m_stopped;
    // Only where the file still holds what the caller read.
    const StoreResult<QList<GradeStore::Clash>> saved =
        store.saveWithNames(id, current, incoming, currentNames, incomingNames);
    if (saved)
        return Outcome::Replaced;
    m_fault = saved.fault;
    m_error = QStringLiteral("%1: %2").arg(native(m_fault.path), m_fault.reason());
    return Outcome::Failed;
}

bool Replacement::readFigures(const QString &path, GradeFigures *figures, QString *error, GradeNames *names)
{
    if (!isFile(path, true)) {
        *error = QStringLiteral("there is no file %1").arg(native(path));
        return false;
    }
    // Looked at read-only first: the store makes a table and a record where
    // it finds none, which a file merely read must never get.
    ReadOnlyLook look(path);
    QByteArray found;
    if (!look.value(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') "
                                   "AND name = '%1' COLLATE NOCASE")
                        .arg(GradeStore::TableName)
                        .toUtf8(),
                    &found)) {
        *error = QStringLiteral("%1 cannot be read: %2").arg(native(path), look.error());
        return false;
    }
    if (found.isNull()) {
        *error = QStringLiteral("%1 holds no table \"%2\" of figures").arg(native(path), GradeStore::TableName);
        return false;
    }
    const std::optional<qint64> first = firstRecordOf(look, GradeStore::TableName);
    if (!first) {
        *error = look.error().isEmpty()
            ? QStringLiteral("%1 holds no record of figures").arg(native(path))
            : QStringLiteral("%1 cannot be read: %2").arg(native(path), look.error());
        return false;
    }
    const CheckedTable figuresTable{GradeStore::TableName, GradeRecord::fieldNames(), QStringLiteral("figures"),
                                    &GradeRecord::describe};
    if (checkTexts(look, figuresTable, *first, path, error) == TextCheck::Refused)
        return false;
    if (names) {
        const CheckedTable namesTable{GradeNames::TableName, GradeNames::fields(), QStringLiteral("names"),
                                      &GradeNames::describe};
        const std::optional<qint64> firstNames = firstRecordOf(look, GradeNames::TableName);
        if (firstNames && checkTexts(look, namesTable, *firstNames, path, error) == TextCheck::Refused)
            return false;
    }

    // Then through the store, opened read-only on `path`, which checks the
    // table's shape and reads the first record's texts whole.
    const auto failed = [&](const StoreFault &fault) {
        *error = fault.code == StoreFault::Code::NoRecord
            ? QStringLiteral("%1 holds no record of figures").arg(native(path))
            : QStringLiteral("%1: %2").arg(native(fault.path), fault.reason());
        return false;
    };
    GradeStore store;
    if (const StoreResult<> opened = store.open(path, GradeStore::Access::ReadOnly); !opened)
        return failed(opened.fault);
    const StoreResult<QList<qint64>> ids = store.recordIds();
    if (!ids)
        return failed(ids.fault);
    if (ids.value.isEmpty()) {
        *error = QStringLiteral("%1 holds no record of figures").arg(native(path));
        return false;
    }
    const StoreResult<GradeStore::Loaded> loaded = store.load(ids.value.first());
    if (!loaded)
        return failed(loaded.fault);
    if (names) {
        const StoreResult<GradeNames> loadedNames = store.loadNames();
        if (!loadedNames)
            return failed(loadedNames.fault);
        *names = loadedNames.value;
    }
    *figures = loaded.value.figures;
    return true;
}

Replacement::Outcome Replacement::restore(const QString &snapshotPath)
{
    m_step = Step::Restore;
    m_kept.clear();
    m_error.clear();
    const QFileInfo info(snapshotPath);
    const QString name = info.fileName();
    // A copy cut short, or its journal, is never put back; in the snapshots
    // folder only a snapshot's own name is taken.
    const bool inFolder = resolved(info.absolutePath()) == resolved(Snapshots(m_dataFilePath).folder());
    const bool leftOver = name.endsWith(QLatin1String(".part")) || name.endsWith(QLatin1String("-journal"))
        || name.endsWith(QLatin1String(".part-journal"));
    if (!isFile(snapshotPath, false) || leftOver || (inFolder && !Snapshots::isSnapshotName(name))) {
        m_error = QStringLiteral("%1 is not a snapshot file").arg(native(snapshotPath));
        return Outcome::Refused;
    }
    if (!isFile(m_dataFilePath, true)) {
        m_error = QStringLiteral("there is no data file at %1 to put the figures into").arg(native(m_dataFilePath));
        return Outcome::Refused;
    }
    GradeFigures figures;
    GradeNames names;
    QString why;
    if (!readFigures(snapshotPath, &figures, &why, &names)) {
        m_error = QStringLiteral("%1 could not be put back: %2").arg(native(snapshotPath), why);
        return Outcome::Refused;
    }

    GradeStore store;
    StoreResult<QList<qint64>> ids;
    StoreResult<GradeStore::Loaded> current;
    StoreResult<GradeNames> currentNames;
    ids.fault = store.open(m_dataFilePath, GradeStore::Access::ReadWrite).fault;
    if (ids)
        ids = store.recordIds();
    if (ids && !ids.value.isEmpty()) {
        current = store.load(ids.value.first());
        ids.fault = current.fault;
    }
    if (ids && !ids.value.isEmpty()) {
        currentNames = store.loadNames();
        ids.fault = currentNames.fault;
    }
    if (!ids) {
        m_fault = ids.fault;
        m_error = QStringLiteral("%1 could not be put back: %2: %3")
                      .arg(native(snapshotPath), native(m_fault.path), m_fault.reason());
        return Outcome::Failed;
    }
    if (ids.value.isEmpty()) {
        m_error = QStringLiteral("%1 could not be put back: %2 holds no record of figures")
                      .arg(native(snapshotPath), native(m_dataFilePath));
        return Outcome::Failed;
    }
    return replaceRecord(store, ids.value.first(), current.value.figures, figures, currentNames.value, names);
}

} // namespace velmora
