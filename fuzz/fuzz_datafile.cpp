// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for a data file from outside: the input's bytes become a
// file, which is given to Velmora as a data file is (`--file`, a snapshot,
// a file copied in by hand), and must never crash or hang it.
//
// For every input:
//   1. The shape check (TableShape) runs on a read-only connection of its
//      own, bounded in time as the store bounds its statements.
//   2. The store opens the file (GradeStore::open, as the companion command
//      and the screens do), lists its records, loads the first one and
//      reads it again field by field.
// and these must hold:
//   - a file the shape check refuses for what it holds (no table, fields
//     missing, a wrong shape) is refused by the store too, and a file the
//     store refuses is left byte for byte as it was (a file of no bytes
//     aside, which is a first start's file and is given its table);
//   - reading an accepted file that holds a record changes none of its
//     bytes;
//   - every refusal or failure of the store comes with its reason in words;
//   - an open file has a record, and where the figures can be read both
//     ways (one statement on SQLite's handle, and the Qt driver's reading
//     field by field) they are the same texts.
// Any breach aborts with what was found.

#include "store/datafile.h"
#include "store/gradefigures.h"
#include "store/graderecord.h"
#include "store/gradestore.h"
#include "store/statementtimelimit.h"
#include "store/storefault.h"
#include "store/tableshape.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>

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

// Warnings of the SQL module about a damaged file are expected by the
// thousand; anything fatal still ends the run.
void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        std::abort();
    }
}

// The folder holds the file alone: a journal or WAL file left by the last
// input would be read with this one.
void writeFile(const QByteArray &bytes)
{
    QDir folder(place().dir->path());
    for (const QString &entry : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        folder.remove(entry);
    QFile out(place().file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        failed("could not write the input to its file", out.errorString());
}

QByteArray fileBytes()
{
    QFile in(place().file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

struct ReadOnlyLook
{
    TableShape::Verdict verdict = TableShape::Verdict::Unreadable;
    bool hasRecord = false;   // known only for a usable file
};

// The shape check, and whether the table holds a record, on a connection
// that cannot write.
ReadOnlyLook readOnlyLook()
{
    ReadOnlyLook look;
    const QString name = QStringLiteral("fuzz-read-only");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeout));
        db.setDatabaseName(QUrl::fromLocalFile(place().file).toString(QUrl::FullyEncoded)
                           + QLatin1String("?mode=ro"));
        if (db.open()) {
            StatementTimeLimit limit;
            limit.attach(db, BusyTimeout + StatementLimit);
            const TableShape shape = TableShape::check(db, GradeStore::TableName);
            look.verdict = shape.verdict();
            if (look.verdict == TableShape::Verdict::Refused || look.verdict == TableShape::Verdict::FieldsMissing) {
                if (shape.reason().isEmpty())
                    failed("the shape check refused a file without a reason", {});
            }
            if (look.verdict == TableShape::Verdict::Usable) {
                limit.restart();
                QSqlQuery query(db);
                look.hasRecord = query.exec(QStringLiteral("SELECT EXISTS (SELECT 1 FROM \"%1\")")
                                                .arg(GradeStore::TableName))
                    && query.next() && query.value(0).toBool();
            }
            limit.detach();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return look;
}

void checkFault(const char *step, const GradeStore &store)
{
    if (store.lastFault() == GradeStore::Fault::None)
        failed("the store failed without a fault", QString::fromLatin1(step));
    if (store.fault().reason().isEmpty())
        failed("the store's fault has no reason in words",
               QStringLiteral("%1, fault %2").arg(QLatin1String(step)).arg(int(store.lastFault())));
}

// Lists the records of the open store, loads the first and reads it again
// field by field.
void readFirstRecord(GradeStore &store)
{
    QList<qint64> ids;
    if (!store.recordIds(&ids)) {
        checkFault("listing the records", store);
        return;
    }
    if (ids.isEmpty())
        failed("an open file has no record", {});

    GradeFigures figures;
    if (!store.load(ids.first(), &figures)) {
        checkFault("load", store);
        return;
    }
    if (figures.texts().size() != GradeRecord::FieldCount)
        failed("loaded figures do not hold every field", QString::number(figures.texts().size()));

    QStringList texts;
    QHash<QString, qint64> tooLong;
    if (!store.readRecord(ids.first(), GradeRecord::fieldNames(), &texts, &tooLong)) {
        checkFault("reading field by field", store);
        return;
    }
    if (texts.size() != GradeRecord::FieldCount)
        failed("a record read field by field misses fields", QString::number(texts.size()));
    for (int i = 0; i < GradeRecord::FieldCount; ++i) {
        const QString &field = GradeRecord::fieldNames().at(i);
        if (tooLong.contains(field))
            continue;
        if (texts.at(i) != figures.texts().at(i))
            failed("a field reads as one text when loaded and as another field by field",
                   QStringLiteral("%1: \"%2\" and \"%3\"").arg(field, figures.texts().at(i), texts.at(i)));
    }
}

void checkStore(const QByteArray &input, const ReadOnlyLook &look)
{
    GradeStore store;
    const bool opened = store.open(GradeStore::MainScreenFileName);
    if (!opened) {
        checkFault("open", store);
        if (fileBytes() != input)
            failed("a refused file was changed",
                   QStringLiteral("%1 bytes before, %2 after; fault %3: %4")
                       .arg(input.size())
                       .arg(fileBytes().size())
                       .arg(int(store.lastFault()))
                       .arg(store.fault().reason()));
        return;
    }
    const TableShape::Verdict shape = look.verdict;
    const bool definiteRefusal = shape == TableShape::Verdict::NoTable
        || shape == TableShape::Verdict::FieldsMissing || shape == TableShape::Verdict::Refused;
    if (definiteRefusal && !input.isEmpty())
        failed("the store opened a file the shape check refuses", QString::number(int(shape)));
    readFirstRecord(store);
    store.close();
    if (look.hasRecord && fileBytes() != input)
        failed("reading a file that holds a record changed it",
               QStringLiteral("%1 bytes before, %2 after").arg(input.size()).arg(fileBytes().size()));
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
    place().file = place().dir->filePath(DataFile::FileName);
    DataFile::usePath(place().file);
    GradeStore::setBusyTimeout(BusyTimeout);
    GradeStore::setStatementTimeLimit(StatementLimit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    writeFile(input);
    const ReadOnlyLook look = readOnlyLook();
    // The read-only look changes nothing either.
    if (fileBytes() != input)
        failed("a read-only connection changed the file", {});
    checkStore(input, look);
    return 0;
}
