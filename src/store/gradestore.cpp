// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/gradestore.h"

#include "store/firstfile.h"
#include "store/readonlyopen.h"
#include "store/sqlitefault.h"
#include "store/sqlitestatement.h"
#include "store/tableshape.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>

#include <sqlite3.h>

namespace velmora {

namespace {

// Shared by every GradeStore in the process; connect reads both when it opens a connection, so a
// new value reaches an open store only when it opens again, while fail reports the values current
// at the fault.
int s_busyTimeout = 3000;
int s_statementTimeLimit = 5000;

QString quoted(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// Texts cross to the file as UTF-8 and come back as the same bytes: read as
// a blob, so that SQLite converts nothing on the way.
QString decodeFieldText(const QByteArray &bytes)
{
    // A leading U+FEFF is part of the text, not a mark to skip.
    QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    // No bytes give the empty, non-null text; bytes that are not valid UTF-8 come out with
    // replacement characters, as QStringDecoder does.
    return bytes.isEmpty() ? QStringLiteral("") : QString(decode(bytes));
}

QByteArray selectOf(const QString &table, const QStringList &columns)
{
    // One row picked by rowid as parameter 1: columns {a, b} of table T give SELECT a, b FROM "T"
    // WHERE rowid = ?.
    return QStringLiteral("SELECT %1 FROM \"%2\" WHERE rowid = ?")
        .arg(columns.join(QLatin1String(", ")), table)
        .toUtf8();
}

QByteArray textsSelect(const QString &table, const QStringList &fields)
{
    QStringList columns;
    columns.reserve(fields.size());
    for (const QString &field : fields)
        columns.append(QStringLiteral("CAST(%1 AS BLOB)").arg(quoted(field)));
    return selectOf(table, columns);
}

// length() counts characters in a text, bytes in anything else, without
// handing the text over.
QByteArray lengthsSelect(const QString &table, const QStringList &fields)
{
    QStringList columns;
    columns.reserve(fields.size());
    for (const QString &field : fields)
        columns.append(QStringLiteral("length(%1)").arg(quoted(field)));
    return selectOf(table, columns);
}

QByteArray updateOf(const QString &table, const QStringList &fields)
{
    QStringList assignments;
    for (const QString &field : fields)
        assignments.append(quoted(field) + QLatin1String(" = ?"));
    // One parameter per field in list order, then rowid as the last one; writeFigures and
    // writeNames bind in that same order.
    return QStringLiteral("UPDATE \"%1\" SET %2 WHERE rowid = ?")
        .arg(table, assignments.join(QLatin1String(", ")))
        .toUtf8();
}

QString describeField(const QString &field)
{
    // No name of table "Names" is also a name of table "GPA", so the first test picks the right
    // table's words.
    return GradeNames::isField(field) ? GradeNames::describe(field) : GradeRecord::describe(field);
}

} // namespace

int GradeStore::busyTimeout()
{
    return s_busyTimeout;
}

void GradeStore::setBusyTimeout(int milliseconds)
{
    s_busyTimeout = milliseconds;
}

int GradeStore::statementTimeLimit()
{
    return s_statementTimeLimit;
}

void GradeStore::setStatementTimeLimit(int milliseconds)
{
    s_statementTimeLimit = milliseconds;
}

GradeStore::GradeStore() = default;

GradeStore::~GradeStore()
{
    // Closing here releases the connection and m_limit before the members go.
    close();
}

bool GradeStore::isOpen() const
{
    return m_db != nullptr;
}

StoreResult<> GradeStore::open(const QString &path, Access access)
{
    close();
    // Made absolute once here, so every later reopening by ensureOpen reaches the same file
    // whatever the working folder is then.
    m_path = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    m_access = access;
    // Faults of this first opening are reported as Action::Open; the reopenings from ensureOpen
    // report the action that asked for them.
    return {{}, openAs(Action::Open)};
}

StoreFault GradeStore::openAs(Action action)
{
    // Also the path of every reopening, so any earlier connection is dropped before a new attempt.
    close();
    // Cleared for the new attempt; fail sets it again if this attempt meets a read-only or moved
    // file.
    m_reopenBeforeWrite = false;
    if (m_path.isEmpty())
        return fail(action, Fault::FileMissing);

    const bool readOnly = m_access == Access::ReadOnly;
    // Read only makes nothing; the other accesses let DataFile::prepare make what their Making
    // allows.
    const DataFile::Making making = readOnly                   ? DataFile::Making::Nothing
        : m_access == Access::DataFolder                       ? DataFile::Making::DataFolder
                                                               : DataFile::Making::File;
    QString detail;
    if (const Fault fault = FirstFile::prepare(m_path, making, &detail); fault != Fault::None)
        return fail(action, fault, detail);
    // Read only, a file of no bytes is no record: it is not taken for a new one.
    if (readOnly && FirstFile::isBrandNew(m_path))
        return fail(action, Fault::EmptyFile);
    // connect has already dropped its connection when it fails, so no close is needed here.
    if (StoreFault fault = connect(action); fault.isFault())
        return fault;
    if (StoreFault fault = prepareTable(action); fault.isFault()) {
        // The connection stays only when the table is usable; isOpen() is then false and the next
        // call opens again.
        close();
        return fault;
    }
    // Only a writable store hands the file and the identity recorded by connect to
    // DataFile::narrowFile.
    if (!readOnly)
        DataFile::narrowFile(m_path, m_identity);
    return {};
}

void GradeStore::close()
{
    // Cleared even when there is no connection, so the identity of an earlier file never outlives
    // it.
    m_identity = {};
    if (!m_db)
        return;
    m_limit.detach();   // before the connection goes
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

// Opens the existing file (never creating one), shared, and waits up to
// the busy timeout for another program's lock.
StoreFault GradeStore::connect(Action action)
{
    // Without SQLITE_OPEN_CREATE, so a file gone since prepare is an error rather than a new
    // database.
    const int result = m_access == Access::ReadOnly
        ? openReadOnly(m_path, &m_db)
        : sqlite3_open_v2(QFile::encodeName(m_path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    if (result != SQLITE_OK) {
        // The fault is read before the close below, while the handle can still give its message.
        const StoreFault fault = engineFault(action, result);
        // SQLite may hand back a handle even when opening fails; it is closed here so m_db stays
        // null on failure.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        return fault;
    }
    // Extended codes let sqliteFault tell apart faults that share a primary code.
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, s_busyTimeout);
    // The limit spans the busy wait and the statement together: with the defaults 3000 + 5000, a
    // step may run 8000 ms.
    m_limit.attach(m_db, s_busyTimeout + s_statementTimeLimit);
    if (m_access != Access::ReadOnly) {
        // Writers only: a read-only connection writes nothing that needs syncing.
        if (StoreFault fault = exec(action, "PRAGMA synchronous = FULL"); fault.isFault()) {
            close();
            return fault;
        }
    }
    // Taken only once the connection stands, and cleared again by close.
    m_identity = DataFile::identity(m_path);
    return {};
}

StoreFault GradeStore::readSchema(Action action, Schema *schema)
{
    m_limit.restart();
    // sqlite_master lists every table, view, index and trigger of the file.
    SqliteStatement query(m_db, "SELECT type, name FROM sqlite_master");
    *schema = Schema::Empty;
    int result;
    // Empty only when sqlite_master holds no entry at all; any entry that is not the table makes
    // it WithoutTable, and the table ends the search at once, its name compared without regard to
    // case.
    while ((result = query.step()) == SQLITE_ROW) {
        // A view by that name is there too, and TableShape says what it is.
        const QString type = query.text(0);
        const bool isTable = type == QLatin1String("table") || type == QLatin1String("view");
        if (isTable && query.text(1).compare(TableName, Qt::CaseInsensitive) == 0) {
            *schema = Schema::WithTable;
            return {};
        }
        *schema = Schema::WithoutTable;
    }
    // A scan ending on anything but SQLITE_DONE is an engine fault; schema then holds what was
    // seen so far.
    return result == SQLITE_DONE ? StoreFault{} : engineFault(action, result);
}

// A brand-new file (no bytes at all) gets the table and its one empty record
// in one transaction. Anything else without table "GPA" is someone else's
// and is reported, never written to: SQLite also takes a file of a few bytes
// for an empty database.
StoreFault GradeStore::prepareTable(Action action)
{
    const bool readOnly = m_access == Access::ReadOnly;
    Schema schema;
    if (StoreFault fault = readSchema(action, &schema); fault.isFault())
        return fault;
    // Only a writable store on a file of zero bytes makes the table; a read-only store was already
    // turned away in openAs.
    if (schema == Schema::Empty && !readOnly && FirstFile::isBrandNew(m_path)) {
        StoreFault made = inTransaction(action, [&] {
            // Looked at again inside the write lock: another copy may have made the table between
            // the first look and BEGIN IMMEDIATE.
            Schema again;
            if (StoreFault fault = readSchema(action, &again); fault.isFault())
                return fault;
            if (again != Schema::Empty || !FirstFile::isBrandNew(m_path))
                return StoreFault{};   // another copy of the program made it meanwhile
            const QByteArray create = FirstFile::createTableStatement(TableName).toUtf8();
            if (StoreFault fault = exec(action, create.constData()); fault.isFault())
                return fault;
            // The empty record gets no id here; nothing needs its rowid.
            return insertRow(action, GradeFigures(), nullptr);
        });
        if (made.isFault())
            return made;
        // Read again so the checks below see the table, whether this call or another copy made it.
        if (StoreFault fault = readSchema(action, &schema); fault.isFault())
            return fault;
    }
    // An empty schema without the SQLite header is not a database at all, such as a file of a few
    // stray bytes; with the header it falls to TableMissing below.
    if (schema == Schema::Empty && !FirstFile::hasDatabaseHeader(m_path))
        return fail(action, Fault::NotADatabase);
    if (schema != Schema::WithTable)
        return fail(action, Fault::TableMissing);
    // The shape is checked before any record is added, so a table of the wrong shape is never
    // written to.
    if (StoreFault fault = checkShape(action); fault.isFault())
        return fault;

    bool found = false;
    if (StoreFault fault = hasRecord(action, &found); fault.isFault())
        return fault;
    if (found)
        return {};
    // A read-only store cannot add the missing record, so a table without one is reported.
    if (readOnly)
        return fail(action, Fault::NoRecord);
    // The record is looked for again under the write lock, so two copies starting together add one
    // record, not two.
    return inTransaction(action, [&] {
        bool foundNow = false;
        if (StoreFault fault = hasRecord(action, &foundNow); fault.isFault())
            return fault;
        return foundNow ? StoreFault{} : insertRow(action, GradeFigures(), nullptr);
    });
}

StoreFault GradeStore::hasRecord(Action action, bool *found)
{
    // EXISTS gives one row with 0 or 1, whatever the table holds.
    static const QByteArray anyRecord =
        QStringLiteral("SELECT EXISTS (SELECT 1 FROM \"%1\")").arg(TableName).toUtf8();
    m_limit.restart();
    SqliteStatement query(m_db, anyRecord);
    const int result = query.step();
    // Any result but a row, SQLITE_DONE included, is an engine fault.
    if (result != SQLITE_ROW)
        return engineFault(action, result);
    *found = query.integer(0) != 0;
    return {};
}

// Nothing has been written to the file before its shape passes.
StoreFault GradeStore::checkShape(Action action)
{
    m_limit.restart();
    const TableShape shape = TableShape::check(
        m_db, TableName, m_access == Access::ReadOnly ? TableShape::Use::Read : TableShape::Use::Write);
    return shapeFault(action, shape);
}

StoreFault GradeStore::shapeFault(Action action, const TableShape &shape)
{
    switch (shape.verdict()) {
    case TableShape::Verdict::Usable:
        return {};
    case TableShape::Verdict::NoTable:
        return fail(action, Fault::TableMissing);
    case TableShape::Verdict::FieldsMissing:
        return fail(action, Fault::FieldMissing, shape.reason());
    case TableShape::Verdict::Refused:
        return fail(action, Fault::WrongShape, shape.reason());
    case TableShape::Verdict::Unreadable:
        break;
    }
    // An unreadable shape passes the SQLite code TableShape met through engineFault.
    return engineFault(action, shape.errorCode());
}

StoreResult<QList<qint64>> GradeStore::recordIds()
{
    StoreResult<QList<qint64>> ids;
    // ensureOpen may reopen the file first, or report why it cannot.
    if (ids.fault = ensureOpen(Action::Read); ids.fault.isFault())
        return ids;
    static const QByteArray select =
        QStringLiteral("SELECT rowid FROM \"%1\" ORDER BY rowid").arg(TableName).toUtf8();
    m_limit.restart();
    SqliteStatement query(m_db, select);
    int result;
    // Every rowid, ascending.
    while ((result = query.step()) == SQLITE_ROW)
        ids.value.append(query.integer(0));
    if (result != SQLITE_DONE) {
        // A scan broken off returns no ids rather than part of them.
        ids.value.clear();
        ids.fault = engineFault(Action::Read, result);
    }
    return ids;
}

// One transaction (BEGIN, deferred): SQLite takes the read lock at the
// first SELECT and keeps it to the COMMIT, so no writer comes between the
// lengths and the texts. With a bound, the lengths come first, which SQLite
// works out without handing the text over: a field of hundreds of millions
// of characters thus never becomes a string here.
StoreResult<GradeStore::Loaded> GradeStore::load(qint64 id, qsizetype bound)
{
    StoreResult<Loaded> loaded;
    if (loaded.fault = ensureOpen(Action::Read); loaded.fault.isFault())
        return loaded;

    // A plain BEGIN takes no lock until the first SELECT in readRow.
    if (loaded.fault = exec(Action::Read, "BEGIN"); loaded.fault.isFault())
        return loaded;
    QStringList texts;
    loaded.fault = readRow(Action::Read, TableName, GradeRecord::fieldNames(), id, bound, &texts,
                           &loaded.value.leftOut);
    if (!loaded.fault.isFault()) {
        // On success readRow always leaves one text per field, FieldCount of them, so fromTexts
        // gives a value here.
        loaded.value.figures = *GradeFigures::fromTexts(texts);
        loaded.fault = exec(Action::Read, "COMMIT");
    }
    if (loaded.fault.isFault()) {
        // The result is ignored: when the fault came from COMMIT, SQLite may already have ended
        // the transaction.
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);   // may find none left to undo
        // A failed load hands back no figures and no left-out list.
        loaded.value = {};
    }
    return loaded;
}

// The texts of `fields` of record `id` of `table`, in the order of `fields`;
// with a bound, those past it are read as empty and listed in `leftOut`.
StoreFault GradeStore::readRow(Action action, const QString &table, const QStringList &fields, qint64 id,
                               qsizetype bound, QStringList *texts, QList<LeftOut> *leftOut)
{
    QList<qint64> lengths;
    QList<int> wanted;   // places in `fields` of those to decode
    // A negative bound means no bound: every field is fetched and decoded.
    if (bound >= 0) {
        m_limit.restart();
        SqliteStatement query(m_db, lengthsSelect(table, fields));
        query.bind(1, id);
        // Restarted again before the step, so the time limit counts from the step itself rather
        // than from preparing the statement.
        m_limit.restart();
        const int result = query.step();
        // No row means no record of that rowid in the table.
        if (result == SQLITE_DONE)
            return fail(action, Fault::RecordMissing);
        if (result != SQLITE_ROW)
            return engineFault(action, result);
        for (int i = 0; i < fields.size(); ++i) {
            lengths.append(query.integer(i));   // no value: 0
            // With a bound of 1000, a field of 5000 characters stays out of `wanted` and its text
            // is never fetched.
            if (lengths.last() <= bound)
                wanted.append(i);
        }
    } else {
        for (int i = 0; i < fields.size(); ++i)
            wanted.append(i);
    }
    *texts = QStringList(fields.size(), QStringLiteral(""));
    // When every field is past the bound, the second query is skipped altogether.
    if (!wanted.isEmpty()) {
        QStringList columns;
        for (const int i : std::as_const(wanted))
            columns.append(fields.at(i));
        m_limit.restart();
        SqliteStatement query(m_db, textsSelect(table, columns));
        query.bind(1, id);
        m_limit.restart();
        const int result = query.step();
        // Checked here too, since a call without a bound reaches this query first.
        if (result == SQLITE_DONE)
            return fail(action, Fault::RecordMissing);
        if (result != SQLITE_ROW)
            return engineFault(action, result);
        for (int j = 0; j < wanted.size(); ++j)
            (*texts)[wanted.at(j)] = decodeFieldText(query.rawBytes(j));
    }
    if (bound >= 0) {
        for (int i = 0; i < fields.size(); ++i) {
            // Characters beyond the first 65,536 count twice in a QString.
            if (lengths.at(i) > bound || texts->at(i).size() > bound) {
                if (leftOut)
                    leftOut->append({fields.at(i), std::max<qint64>(lengths.at(i), texts->at(i).size())});
                (*texts)[i] = QStringLiteral("");
            }
        }
    }
    return {};
}

// What a write of figures stores: the fields written, and of those the
// ones whose text in the file is compared first.
struct GradeStore::FiguresWrite
{
    qint64 id = 0;
    // References to the caller's values: a FiguresWrite must not outlive the arguments of the save
    // that made it.
    const GradeFigures &read;
    const GradeFigures &edited;
    // Every field written, in table order; `checked` is the part of it compared with the file
    // before writing.
    QStringList fields;
    QStringList checked;
};

// What a write of names stores; the file's table and record as found
// inside the write's transaction.
struct GradeStore::NamesWrite
{
    const GradeNames &read;
    const GradeNames &edited;
    QStringList fields;
    // Filled inside the transaction by checkNames, through findNames, and read by writeNames.
    bool table = false;
    qint64 id = 0;   // 0: the table holds no record
};

StoreResult<QList<GradeStore::Clash>> GradeStore::save(qint64 id, const GradeFigures &read,
                                                       const GradeFigures &edited,
                                                       const QStringList &unread)
{
    FiguresWrite figures{id, read, edited, {}, {}};
    // A field named in `unread` is written whatever the file holds and is not compared; any other
    // field is written and compared only when edited differs from read.
    const QSet<QString> notRead(unread.cbegin(), unread.cend());
    const QStringList differing = edited.differingFields(read);
    // Walking table order keeps both lists in table order: with unread {"quartergpa3"} and only
    // "quartergpa1" edited, fields is {quartergpa1, quartergpa3} and checked is {quartergpa1}.
    for (const QString &field : GradeRecord::fieldNames()) {
        if (notRead.contains(field)) {
            figures.fields.append(field);
        } else if (differing.contains(field)) {
            figures.fields.append(field);
            figures.checked.append(field);
        }
    }
    return write(&figures, nullptr);
}

StoreResult<QList<GradeStore::Clash>> GradeStore::saveNames(const GradeNames &read, const GradeNames &edited)
{
    // Names have no unread list: every differing name is written, and checkNames compares each of
    // them.
    NamesWrite names{read, edited, edited.differingFields(read)};
    return write(nullptr, &names);
}

StoreResult<QList<GradeStore::Clash>> GradeStore::saveWithNames(qint64 id, const GradeFigures &read,
                                                                const GradeFigures &edited,
                                                                const GradeNames &readNames,
                                                                const GradeNames &editedNames)
{
    FiguresWrite figures{id, read, edited, edited.differingFields(read), {}};
    // In a save with names, every differing figure is both written and compared.
    figures.checked = figures.fields;
    NamesWrite names{readNames, editedNames, editedNames.differingFields(readNames)};
    return write(&figures, &names);
}

// One transaction: every text to write is compared with the file first,
// inside the write lock, so that no other program can store a text between
// this look and the write; a clash anywhere writes nothing. A part with
// nothing to write is not looked at: a save of figures alone never reads
// table "Names".
StoreResult<QList<GradeStore::Clash>> GradeStore::write(FiguresWrite *figures, NamesWrite *names)
{
    StoreResult<QList<Clash>> saved;
    // A part with nothing to write is dropped; with neither left, the save succeeds with no
    // clashes and without opening the file.
    if (figures && figures->fields.isEmpty())
        figures = nullptr;
    if (names && names->fields.isEmpty())
        names = nullptr;
    if (!figures && !names)
        return saved;
    // Only now, with something to write, may the file be opened again.
    if (saved.fault = ensureOpen(Action::Save); saved.fault.isFault())
        return saved;

    saved.fault = inTransaction(Action::Save, [&]() -> StoreFault {
        // The words for every clashing field of both parts, so one fault names them all.
        QStringList described;
        if (figures) {
            if (StoreFault fault = checkFigures(*figures, &saved.value, &described); fault.isFault())
                return fault;
        }
        if (names) {
            if (StoreFault fault = checkNames(*names, &saved.value, &described); fault.isFault())
                return fault;
        }
        // Returning a fault rolls back in inTransaction, so a clash in either part writes neither.
        if (!described.isEmpty())
            return fail(Action::Save, Fault::ChangedElsewhere, described.join(QLatin1String(", ")));
        if (figures) {
            if (StoreFault fault = writeFigures(*figures); fault.isFault())
                return fault;
        }
        return names ? writeNames(*names) : StoreFault{};
    });
    // Clashes are handed back only with ChangedElsewhere; any other fault drops those found so
    // far.
    if (saved.fault.code != Fault::ChangedElsewhere)
        saved.value.clear();
    return saved;
}

StoreFault GradeStore::checkFigures(const FiguresWrite &figures, QList<Clash> *clashes, QStringList *described)
{
    // Nothing to compare, as when every written field was unread: no query is run.
    if (figures.checked.isEmpty())
        return {};
    m_limit.restart();
    SqliteStatement query(m_db, textsSelect(TableName, figures.checked));
    query.bind(1, figures.id);
    m_limit.restart();
    const int result = query.step();
    if (result == SQLITE_DONE)
        return fail(Action::Save, Fault::RecordMissing);
    if (result != SQLITE_ROW)
        return engineFault(Action::Save, result);
    for (int i = 0; i < figures.checked.size(); ++i) {
        const QString &field = figures.checked.at(i);
        const QString stored = decodeFieldText(query.rawBytes(i));
        // A stored text clashes only when it matches neither the text read nor the one to write:
        // read "3.0", edited "3.5", file "3.5" is no clash, but file "4.0" is.
        if (stored != figures.read.text(field) && stored != figures.edited.text(field)) {
            clashes->append({field, stored});
            described->append(describeField(field));
        }
    }
    return {};
}

StoreFault GradeStore::writeFigures(const FiguresWrite &figures)
{
    m_limit.restart();
    SqliteStatement query(m_db, updateOf(TableName, figures.fields));
    int mark = 0;
    // Bound in the order of figures.fields, which is the order updateOf gave the parameters.
    for (const QString &field : std::as_const(figures.fields))
        query.bind(++mark, figures.edited.text(field));
    query.bind(++mark, figures.id);
    m_limit.restart();
    const int result = query.step();
    if (result != SQLITE_DONE)
        return engineFault(Action::Save, result);
    // No row changed means no record of that rowid; the fault rolls back the whole save.
    if (sqlite3_changes(m_db) == 0)
        return fail(Action::Save, Fault::RecordMissing);
    return {};
}

// Whether table "Names" is there, in its shape, and its first record.
StoreFault GradeStore::findNames(Action action, bool *table, qint64 *id)
{
    *table = false;
    *id = 0;
    m_limit.restart();
    const TableShape shape = TableShape::checkNames(
        m_db, m_access == Access::ReadOnly ? TableShape::Use::Read : TableShape::Use::Write);
    // An absent table is no fault: table and id stay false and 0.
    if (shape.verdict() == TableShape::Verdict::NoTable)
        return {};
    if (StoreFault fault = shapeFault(action, shape); fault.isFault())
        return fault;
    *table = true;
    // The record with the lowest rowid is the one taken.
    static const QByteArray first =
        QStringLiteral("SELECT rowid FROM \"%1\" ORDER BY rowid LIMIT 1").arg(GradeNames::TableName).toUtf8();
    m_limit.restart();
    SqliteStatement query(m_db, first);
    const int result = query.step();
    if (result == SQLITE_ROW)
        *id = query.integer(0);
    else if (result != SQLITE_DONE)
        return engineFault(action, result);
    return {};
}

StoreResult<GradeNames> GradeStore::loadNames(qsizetype bound, QList<LeftOut> *leftOut)
{
    StoreResult<GradeNames> loaded;
    if (loaded.fault = ensureOpen(Action::Read); loaded.fault.isFault())
        return loaded;
    if (loaded.fault = exec(Action::Read, "BEGIN"); loaded.fault.isFault())
        return loaded;
    QList<LeftOut> left;
    loaded.fault = [&]() -> StoreFault {
        bool table = false;
        qint64 id = 0;
        // No table or no record: the names stay empty, the fault is none and the transaction
        // commits.
        if (StoreFault fault = findNames(Action::Read, &table, &id); fault.isFault() || id == 0)
            return fault;
        QStringList texts;
        if (StoreFault fault = readRow(Action::Read, GradeNames::TableName, GradeNames::fields(), id, bound, &texts,
                                       &left);
            fault.isFault())
            return fault;
        // readRow left one text per field of GradeNames::fields(), so fromTexts gives a value.
        loaded.value = *GradeNames::fromTexts(texts);
        return {};
    }();
    if (!loaded.fault.isFault())
        loaded.fault = exec(Action::Read, "COMMIT");
    if (loaded.fault.isFault()) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);   // may find none left to undo
        loaded.value = {};
        // A failed load hands back no names and no left-out fields.
        left.clear();
    }
    // Written even after a fault, then as an empty list.
    if (leftOut)
        *leftOut = left;
    return loaded;
}

// A file without the table, or a table without a record, holds every name
// as the empty text.
StoreFault GradeStore::checkNames(NamesWrite &names, QList<Clash> *clashes, QStringList *described)
{
    if (StoreFault fault = findNames(Action::Save, &names.table, &names.id); fault.isFault())
        return fault;
    // Every name starts as the empty text, so a missing table or record compares as all names
    // empty.
    QStringList stored(names.fields.size(), QStringLiteral(""));
    if (names.id != 0) {
        m_limit.restart();
        SqliteStatement query(m_db, textsSelect(GradeNames::TableName, names.fields));
        query.bind(1, names.id);
        m_limit.restart();
        const int result = query.step();
        // Any result but a row, SQLITE_DONE included, is an engine fault.
        if (result != SQLITE_ROW)
            return engineFault(Action::Save, result);
        for (int i = 0; i < names.fields.size(); ++i)
            stored[i] = decodeFieldText(query.rawBytes(i));
    }
    for (int i = 0; i < names.fields.size(); ++i) {
        const QString &field = names.fields.at(i);
        // The same rule as for figures: a clash is a stored text matching neither read nor edited.
        if (stored.at(i) != names.read.text(field) && stored.at(i) != names.edited.text(field)) {
            clashes->append({field, stored.at(i)});
            described->append(describeField(field));
        }
    }
    return {};
}

StoreFault GradeStore::writeNames(const NamesWrite &names)
{
    qint64 id = names.id;
    // Zero: the file holds no record of names yet, whether or not the table is there.
    if (id == 0) {
        // Every name is empty in the file now: empty texts need no table.
        const bool anyText = std::any_of(names.fields.cbegin(), names.fields.cend(),
                                         [&](const QString &field) { return !names.edited.text(field).isEmpty(); });
        // Every changed name is empty: the file already reads so, and no table or record is made.
        if (!anyText)
            return {};
        // The table is made only when findNames found none.
        if (!names.table) {
            const QByteArray create =
                FirstFile::createTableStatement(GradeNames::TableName, GradeNames::fields()).toUtf8();
            if (StoreFault fault = exec(Action::Save, create.constData()); fault.isFault())
                return fault;
        }
        QStringList columns;
        QStringList marks;
        for (const QString &field : GradeNames::fields()) {
            columns.append(quoted(field));
            marks.append(QStringLiteral("?"));
        }
        m_limit.restart();
        SqliteStatement insert(m_db, QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                         .arg(GradeNames::TableName, columns.join(QLatin1String(", ")),
                                              marks.join(QLatin1String(", ")))
                                         .toUtf8());
        // The new record starts with every name empty; the UPDATE below then sets only the changed
        // ones.
        for (int i = 0; i < GradeNames::FieldCount; ++i)
            insert.bind(i + 1, QByteArray(""));
        m_limit.restart();
        if (const int result = insert.step(); result != SQLITE_DONE)
            return engineFault(Action::Save, result);
        // The new record's rowid is the one the UPDATE below names.
        id = sqlite3_last_insert_rowid(m_db);
    }
    m_limit.restart();
    SqliteStatement query(m_db, updateOf(GradeNames::TableName, names.fields));
    int mark = 0;
    for (const QString &field : std::as_const(names.fields))
        query.bind(++mark, names.edited.text(field));
    query.bind(++mark, id);
    m_limit.restart();
    const int result = query.step();
    return result == SQLITE_DONE ? StoreFault{} : engineFault(Action::Save, result);
}

StoreResult<qint64> GradeStore::insert(const GradeFigures &figures)
{
    StoreResult<qint64> inserted;
    if (inserted.fault = ensureOpen(Action::Save); inserted.fault.isFault())
        return inserted;
    // The rowid of the new record is handed back as the value.
    inserted.fault = inTransaction(Action::Save, [&] { return insertRow(Action::Save, figures, &inserted.value); });
    return inserted;
}

StoreFault GradeStore::insertRow(Action action, const GradeFigures &figures, qint64 *id)
{
    // Built once for every store: one parameter per field, in table order.
    static const QByteArray insert = [] {
        const QStringList &fields = GradeRecord::fieldNames();
        QStringList columns;
        for (const QString &field : fields)
            columns.append(quoted(field));
        QStringList marks;
        marks.fill(QStringLiteral("?"), fields.size());
        return QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
            .arg(TableName, columns.join(QLatin1String(", ")), marks.join(QLatin1String(", ")))
            .toUtf8();
    }();
    m_limit.restart();
    SqliteStatement query(m_db, insert);
    const QStringList &texts = figures.texts();
    // figures.texts() always holds FieldCount texts, one per parameter.
    for (int i = 0; i < texts.size(); ++i)
        query.bind(i + 1, texts.at(i));
    m_limit.restart();
    const int result = query.step();
    if (result != SQLITE_DONE)
        return engineFault(action, result);
    // The rowid is handed back only to a caller that asks for it.
    if (id)
        *id = sqlite3_last_insert_rowid(m_db);
    return {};
}

StoreResult<> GradeStore::deleteRecord(qint64 id)
{
    StoreResult<> deleted;
    if (deleted.fault = ensureOpen(Action::Clear); deleted.fault.isFault())
        return deleted;
    static const QByteArray remove = QStringLiteral("DELETE FROM \"%1\" WHERE rowid = ?").arg(TableName).toUtf8();
    deleted.fault = inTransaction(Action::Clear, [&]() -> StoreFault {
        m_limit.restart();
        SqliteStatement query(m_db, remove);
        query.bind(1, id);
        m_limit.restart();
        // Deleting a rowid that does not exist changes nothing and is not a fault.
        const int result = query.step();
        return result == SQLITE_DONE ? StoreFault{} : engineFault(Action::Clear, result);
    });
    return deleted;
}

StoreResult<qint64> GradeStore::clearRecords()
{
    StoreResult<qint64> cleared;
    if (cleared.fault = ensureOpen(Action::Clear); cleared.fault.isFault())
        return cleared;
    static const QByteArray removeAll = QStringLiteral("DELETE FROM \"%1\"").arg(TableName).toUtf8();
    cleared.fault = inTransaction(Action::Clear, [&]() -> StoreFault {
        // Every record goes and one empty record takes their place in the same transaction, so the
        // table never stands without one; its rowid is the value handed back.
        if (StoreFault fault = exec(Action::Clear, removeAll.constData()); fault.isFault())
            return fault;
        return insertRow(Action::Clear, GradeFigures(), &cleared.value);
    });
    return cleared;
}

// BEGIN IMMEDIATE takes the write lock up front, so a writer waits for
// another at most once, and either all of `work` reaches the file or none.
StoreFault GradeStore::inTransaction(Action action, const std::function<StoreFault()> &work)
{
    // May wait up to the busy timeout for another program's write lock.
    if (StoreFault fault = exec(action, "BEGIN IMMEDIATE"); fault.isFault())
        return fault;
    StoreFault fault = work();
    if (!fault.isFault())
        fault = exec(action, "COMMIT");
    // Rolled back on a fault from the work or from COMMIT alike; the rollback's own result is
    // ignored.
    if (fault.isFault())
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);   // may find none left to undo
    return fault;
}

StoreFault GradeStore::exec(Action action, const char *sql)
{
    m_limit.restart();
    // Only the result code is read; no rows are handed back.
    const int result = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
    return result == SQLITE_OK ? StoreFault{} : engineFault(action, result);
}

// Opens the file again when an earlier attempt left no connection, or when
// the connection met a read-only or moved file: SQLite keeps such a
// connection read-only even after the user has made the file writable.
StoreFault GradeStore::ensureOpen(Action action)
{
    // An open connection not flagged by fail is used as it stands.
    if (isOpen() && !m_reopenBeforeWrite)
        return {};
    return openAs(action);
}

StoreFault GradeStore::fail(Action action, Fault code, const QString &detail)
{
    StoreFault fault;
    fault.code = code;
    fault.action = action;
    fault.path = m_path;
    fault.detail = detail;
    // Locked reports the busy timeout, 3000 ms by default, and TooSlow the statement limit, 5000
    // ms by default; any other fault reports 0.
    fault.milliseconds = code == Fault::Locked ? s_busyTimeout
        : code == Fault::TooSlow               ? s_statementTimeLimit
                                               : 0;
    // These faults flag the connection, so the next ensureOpen opens the file again.
    if (code == Fault::ReadOnly || code == Fault::FolderReadOnly || code == Fault::FileMoved)
        m_reopenBeforeWrite = true;
    return fault;
}

StoreFault GradeStore::engineFault(Action action, int result)
{
    // The connection's extended code is preferred; when it reads SQLITE_OK, or there is no
    // connection, the result passed in is used.
    int code = m_db ? sqlite3_extended_errcode(m_db) : result;
    if (code == SQLITE_OK)
        code = result;
    // Without a connection, only SQLite's generic words for the result code are at hand.
    const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(result));
    QString detail;
    // m_limit.expired() lets sqliteFault tell a step stopped by the time limit from other faults.
    const Fault fault = sqliteFault(code, message, m_path, m_limit.expired(), &detail);
    return fail(action, fault, detail);
}

} // namespace velmora
