// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for a data file from outside: the input's bytes become a
// file, which is given to Velmora as a file only read is (`--file` of the
// companion command, a snapshot, a file copied in by hand), and must never
// crash or hang it.
//
// For every input:
//   1. The shape check (TableShape, for reading) runs on a read-only
//      connection of its own, bounded in time as the store bounds its
//      statements.
//   2. The store opens the file read-only (GradeStore::open with
//      Access::ReadOnly), lists its records and loads the first one once
//      without a bound and again with bounds; then the names (table
//      "Names", GradeStore::loadNames) the same way.
// and these must hold:
//   - neither the shape check nor the store changes the file: its bytes,
//     mode and modification time stay as they were, and nothing is added
//     beside it (no journal, WAL or shared-memory file), whether the file
//     is accepted or refused;
//   - a file the shape check refuses for what it holds (no table, fields
//     missing, a wrong shape) is refused by the store too, and a file of no
//     bytes is refused as empty;
//   - every refusal or failure of the store comes with its reason in words;
//   - an open file has a record; an unbounded load leaves nothing out, and
//     a bounded one leaves out exactly what does not fit: a field it keeps
//     reads as the unbounded load has it, a field it leaves out reads as the
//     empty text and is listed once, in table order, with a length past the
//     bound; the same for the names;
//   - names the shape check for table "Names" refuses are refused by the
//     store, names it takes are read, and a file without the table holds
//     none.
// Any breach aborts with what was found.

#include "store/gradefigures.h"
#include "store/gradenames.h"
#include "store/graderecord.h"
#include "store/gradestore.h"
#include "store/statementtimelimit.h"
#include "store/storefault.h"
#include "store/tableshape.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace velmora;

namespace {

// Statements are stopped well inside libFuzzer's own timeout, so that only
// a wait outside SQLite's statements shows as a hang.
constexpr int BusyTimeout = 100;
constexpr int StatementLimit = 1000;

struct Place
{
    std::unique_ptr<QCoreApplication> app;
    std::unique_ptr<QTemporaryDir> dir;
    QString file;
};

Place &place()
{
    static Place p;
    return p;
}

[[noreturn]] void failed(const char *what, const QString &detail)
{
    std::fprintf(stderr, "data file check failed: %s\n  %s\n", what, qPrintable(detail));
    std::abort();
}

// Warnings about a damaged file are expected by the thousand; anything
// fatal still ends the run.
void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        std::abort();
    }
}

QStringList folderEntries()
{
    return QDir(place().dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                               QDir::Name);
}

// The folder holds the file alone: a journal or WAL file left by the last
// input would be read with this one.
void writeFile(const QByteArray &bytes)
{
    QDir folder(place().dir->path());
    for (const QString &entry : folderEntries())
        folder.remove(entry);
    QFile out(place().file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        failed("could not write the input to its file", out.errorString());
    out.close();
    // Of another time than now, so that a write in the same second shows.
    const QDateTime past = QDateTime::fromSecsSinceEpoch(1'000'000'000);
    if (!out.open(QIODevice::ReadWrite) || !out.setFileTime(past, QFileDevice::FileModificationTime))
        failed("could not set the input file's time", out.errorString());
}

// What reading must leave as it was.
struct FileState
{
    QByteArray bytes;
    QFileDevice::Permissions permissions;
    QDateTime modified;
    QStringList entries;
    friend bool operator==(const FileState &, const FileState &) = default;
};

FileState fileState()
{
    FileState state;
    QFile in(place().file);
    if (in.open(QIODevice::ReadOnly))
        state.bytes = in.readAll();
    const QFileInfo info(place().file);
    state.permissions = info.permissions();
    state.modified = info.lastModified();
    state.entries = folderEntries();
    return state;
}

void checkUnchanged(const char *what, const FileState &before, const QString &context = {})
{
    const FileState after = fileState();
    if (after == before)
        return;
    const QString prefix = context.isEmpty() ? QString() : context + QStringLiteral("\n  ");
    failed(what, prefix + QStringLiteral("%1 bytes before, %2 after%3%4%5; in the folder: %6")
                     .arg(before.bytes.size())
                     .arg(after.bytes.size())
                     .arg(after.bytes != before.bytes ? QStringLiteral(", other bytes") : QString())
                     .arg(after.permissions != before.permissions ? QStringLiteral(", another mode") : QString())
                     .arg(after.modified != before.modified ? QStringLiteral(", another time") : QString())
                     .arg(after.entries.join(QLatin1String(", "))));
}

struct Shapes
{
    TableShape::Verdict figures = TableShape::Verdict::Unreadable;
    TableShape::Verdict names = TableShape::Verdict::Unreadable;
};

bool definiteRefusal(TableShape::Verdict verdict)
{
    return verdict == TableShape::Verdict::NoTable || verdict == TableShape::Verdict::FieldsMissing
        || verdict == TableShape::Verdict::Refused;
}

// The shape checks for reading, of table "GPA" and of table "Names", on a
// connection that cannot write.
Shapes shapeForReading()
{
    Shapes verdicts;
    sqlite3 *db = nullptr;
    // Immutable: a read-only connection alone still makes the -wal and -shm
    // files of a file in WAL mode, which would hide whether the store does.
    const QByteArray uri = QUrl::fromLocalFile(place().file).toString(QUrl::FullyEncoded).toUtf8()
        + "?mode=ro&immutable=1";
    if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, BusyTimeout);
        StatementTimeLimit limit;
        limit.attach(db, BusyTimeout + StatementLimit);
        limit.restart();
        for (const bool names : {false, true}) {
            limit.restart();
            const TableShape shape = names ? TableShape::checkNames(db, TableShape::Use::Read)
                                           : TableShape::check(db, GradeStore::TableName, TableShape::Use::Read);
            const TableShape::Verdict verdict = shape.verdict();
            (names ? verdicts.names : verdicts.figures) = verdict;
            // Every verdict but these two says why; the engine's words for an
            // unreadable file.
            if (verdict != TableShape::Verdict::Usable && verdict != TableShape::Verdict::NoTable
                && shape.reason().isEmpty())
                failed("the shape check refused a file without a reason", QString::number(int(verdict)));
        }
        limit.detach();
    }
    sqlite3_close_v2(db);   // also after a failed open, which may give a handle
    return verdicts;
}

void checkFault(const char *step, const StoreFault &fault)
{
    if (!fault.isFault())
        failed("the store failed without a fault", QString::fromLatin1(step));
    if (fault.reason().isEmpty())
        failed("the store's fault has no reason in words",
               QStringLiteral("%1, fault %2").arg(QLatin1String(step)).arg(int(fault.code)));
}

// Holds a load with `bound` (its `texts` and what it left out) against
// the unbounded load `whole` of the same `fields`.
void checkBounded(const QStringList &fields, const QStringList &whole, const QStringList &texts,
                  const QList<GradeStore::LeftOut> &leftOutFields, qsizetype bound)
{
    if (texts.size() != fields.size())
        failed("a bounded load does not give every field", QString::number(texts.size()));
    int previous = -1;
    QList<bool> leftOut(fields.size(), false);
    for (const GradeStore::LeftOut &out : leftOutFields) {
        const int index = int(fields.indexOf(out.field));
        if (index < 0)
            failed("a load leaves out a field the table does not have", out.field);
        if (index <= previous)
            failed("a load lists the fields left out twice or out of table order", out.field);
        previous = index;
        leftOut[index] = true;
        if (out.length <= bound)
            failed("a load leaves out a field that fits the bound",
                   QStringLiteral("%1: %2 within %3").arg(out.field).arg(out.length).arg(bound));
    }
    for (int i = 0; i < fields.size(); ++i) {
        const QString &expected = whole.at(i);
        if (leftOut.at(i)) {
            if (!texts.at(i).isEmpty())
                failed("a field left out of a load still has a text", fields.at(i));
            continue;
        }
        if (expected.size() > bound)
            failed("a load keeps a field longer than its bound",
                   QStringLiteral("%1: %2 past %3").arg(fields.at(i)).arg(expected.size()).arg(bound));
        if (texts.at(i).size() != expected.size() || !std::equal(expected.cbegin(), expected.cend(), texts.at(i).cbegin()))
            failed("a field reads as one text without a bound and as another with one",
                   QStringLiteral("%1 (bound %2): \"%3\" and \"%4\"").arg(fields.at(i)).arg(bound).arg(expected, texts.at(i)));
    }
}

// The bounds a load is tried with: none of the texts, all, all but the longest.
QList<qsizetype> boundsFor(const QStringList &texts)
{
    qsizetype longest = 0;
    for (const QString &text : texts)
        longest = std::max(longest, text.size());
    QList<qsizetype> bounds{0, longest};
    if (longest > 1)
        bounds.append(longest - 1);
    return bounds;
}

// Loads `id` with `bound` and holds it against the unbounded load.
void checkBoundedLoad(GradeStore &store, qint64 id, const GradeFigures &whole, qsizetype bound)
{
    const StoreResult<GradeStore::Loaded> loaded = store.load(id, bound);
    if (!loaded) {
        checkFault("a bounded load", loaded.fault);
        return;
    }
    checkBounded(GradeRecord::fieldNames(), whole.texts(), loaded.value.figures.texts(), loaded.value.leftOut, bound);
}

// The names, without a bound and with bounds, as the shape check for table
// "Names" has them.
void readNames(GradeStore &store, TableShape::Verdict shape)
{
    const StoreResult<GradeNames> whole = store.loadNames();
    if (!whole) {
        checkFault("loading the names", whole.fault);
        const bool forItsShape =
            whole.fault.code == StoreFault::Code::WrongShape || whole.fault.code == StoreFault::Code::FieldMissing;
        if (forItsShape && (shape == TableShape::Verdict::Usable || shape == TableShape::Verdict::NoTable))
            failed("the store refused names for a shape the shape check takes", whole.fault.reason());
        return;
    }
    if (shape == TableShape::Verdict::FieldsMissing || shape == TableShape::Verdict::Refused)
        failed("the store read names the shape check refuses", QString::number(int(shape)));
    if (shape == TableShape::Verdict::NoTable && !whole.value.isEmpty())
        failed("names were read from a file without their table", whole.value.texts().join(QLatin1Char('|')));
    for (const qsizetype bound : boundsFor(whole.value.texts())) {
        QList<GradeStore::LeftOut> leftOut;
        const StoreResult<GradeNames> loaded = store.loadNames(bound, &leftOut);
        if (!loaded) {
            checkFault("a bounded load of the names", loaded.fault);
            continue;
        }
        checkBounded(GradeNames::fields(), whole.value.texts(), loaded.value.texts(), leftOut, bound);
    }
}

// Lists the records of the open store and loads the first, without a
// bound and with bounds on both sides of its longest text.
void readFirstRecord(GradeStore &store)
{
    const StoreResult<QList<qint64>> ids = store.recordIds();
    if (!ids) {
        checkFault("listing the records", ids.fault);
        return;
    }
    if (ids.value.isEmpty())
        failed("an open file has no record", {});
    const qint64 id = ids.value.first();

    const StoreResult<GradeStore::Loaded> whole = store.load(id);
    if (!whole) {
        checkFault("load", whole.fault);
        return;
    }
    if (whole.value.figures.texts().size() != GradeRecord::FieldCount)
        failed("loaded figures do not hold every field", QString::number(whole.value.figures.texts().size()));
    if (!whole.value.leftOut.isEmpty())
        failed("a load without a bound leaves out a field", whole.value.leftOut.first().field);

    for (const qsizetype bound : boundsFor(whole.value.figures.texts()))
        checkBoundedLoad(store, id, whole.value.figures, bound);
}

void checkStore(const QByteArray &input, const Shapes &shapes, const FileState &before)
{
    GradeStore store;
    const StoreResult<> opened = store.open(place().file, GradeStore::Access::ReadOnly);
    if (!opened) {
        checkFault("open", opened.fault);
        if (input.isEmpty() && opened.fault.code != StoreFault::Code::EmptyFile)
            failed("a file of no bytes is refused, but not as empty", opened.fault.reason());
        checkUnchanged("a read-only open changed the file it refused", before,
                       QStringLiteral("fault %1: %2").arg(int(opened.fault.code)).arg(opened.fault.reason()));
        return;
    }
    if (input.isEmpty())
        failed("a read-only open took a file of no bytes", {});
    if (definiteRefusal(shapes.figures))
        failed("the store opened a file the shape check refuses", QString::number(int(shapes.figures)));
    readFirstRecord(store);
    readNames(store, shapes.names);
    checkUnchanged("reading a file changed it while it was open", before);
    store.close();
    checkUnchanged("reading a file changed it", before);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qInstallMessageHandler(quietMessages);
    place().app = std::make_unique<QCoreApplication>(*argc, *argv);
    // In memory where the system has such a folder: every input is a file
    // written, opened and read back, and a disk makes that the slow part.
    const QString memory = QStringLiteral("/dev/shm");
    const QString parent = QFileInfo(memory).isDir() && QFileInfo(memory).isWritable() ? memory : QDir::tempPath();
    place().dir = std::make_unique<QTemporaryDir>(parent + QStringLiteral("/velmora-fuzz-XXXXXX"));
    if (!place().dir->isValid())
        failed("no temporary folder", place().dir->errorString());
    place().file = place().dir->filePath(QStringLiteral("Gpa.sqlite"));
    GradeStore::setBusyTimeout(BusyTimeout);
    GradeStore::setStatementTimeLimit(StatementLimit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    writeFile(input);
    const FileState before = fileState();
    const Shapes shapes = shapeForReading();
    checkUnchanged("the shape check's read-only connection changed the file", before);
    checkStore(input, shapes, before);
    return 0;
}
