// SPDX-License-Identifier: GPL-3.0-or-later
#include "figures/figuresfile.h"

#include "store/datafile.h"
#include "store/datafilelock.h"
#include "store/gradestore.h"
#include "store/snapshots.h"
#include "store/storefault.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace velmora {

namespace {

std::unique_ptr<DataFileLock> &heldLock()
{
    static std::unique_ptr<DataFileLock> lock;
    return lock;
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString faultText(const StoreFault &fault)
{
    return QStringLiteral("%1: %2").arg(native(fault.path), fault.reason());
}

bool openAndLoad(GradeStore &store, GradeFigures *figures, qint64 *id, QString *error)
{
    QList<qint64> ids;
    if (!store.open(GradeStore::MainScreenFileName) || !store.recordIds(&ids)) {
        *error = faultText(store.fault());
        return false;
    }
    if (ids.isEmpty()) {
        *error = QStringLiteral("%1 holds no record of figures").arg(native(DataFile::path()));
        return false;
    }
    if (!store.load(ids.first(), figures)) {
        *error = faultText(store.fault());
        return false;
    }
    if (id)
        *id = ids.first();
    return true;
}

} // namespace

void FiguresFile::choose(const QString &path)
{
    DataFile::usePath(path);
}

QString FiguresFile::path()
{
    return DataFile::path();
}

bool FiguresFile::read(GradeFigures *figures, QString *error)
{
    if (!QFileInfo(path()).exists() && !QFileInfo(path()).isSymLink()) {
        *error = QStringLiteral("there is no data file at %1 yet; Velmora makes it when it first starts")
                     .arg(native(path()));
        return false;
    }
    GradeStore store;
    return openAndLoad(store, figures, nullptr, error);
}

bool FiguresFile::readOther(const QString &otherPath, GradeFigures *figures, QString *error)
{
    // Opening makes a file where none is: look first.
    if (!QFileInfo(otherPath).isFile()) {
        *error = QStringLiteral("there is no file %1").arg(native(otherPath));
        return false;
    }
    const QString previous = DataFile::path();
    DataFile::usePath(otherPath);
    bool ok = false;
    {
        GradeStore store;
        ok = openAndLoad(store, figures, nullptr, error);
    }
    DataFile::usePath(previous);
    return ok;
}

bool FiguresFile::takeLock(QString *error)
{
    auto lock = std::make_unique<DataFileLock>(path());
    switch (lock->take()) {
    case DataFileLock::Outcome::Taken:
        heldLock() = std::move(lock);
        return true;
    case DataFileLock::Outcome::HeldElsewhere:
        // The lock file names the program that holds it.
        if (lock->holderProgram() == QLatin1String("velmora-figures")) {
            *error = QStringLiteral("another velmora-figures (process %1) is changing the figures of %2; try "
                                    "again when it has ended (its lock file is %3)")
                         .arg(lock->holderPid())
                         .arg(native(path()), native(lock->path()));
            return false;
        }
        *error = QStringLiteral("Velmora is open on %1; close it first, so that the figures on its "
                                "screen and these do not overwrite each other (its lock file is %2)")
                     .arg(native(path()), native(lock->path()));
        return false;
    default:
        *error = QStringLiteral("cannot tell whether Velmora is open on %1: %2")
                     .arg(native(path()), lock->lastError());
        return false;
    }
}

void FiguresFile::releaseLock()
{
    heldLock().reset();
}

bool FiguresFile::write(const GradeFigures &figures, QString *kept, QString *error)
{
    // Where there is no file yet, it is made as Velmora makes it at its
    // first start, and there is nothing to keep.
    const bool existed = QFileInfo(path()).exists();
    GradeStore store;
    GradeFigures current;
    qint64 id = 0;
    if (!openAndLoad(store, &current, &id, error))
        return false;
    const QStringList changed = figures.differingFields(current);
    if (changed.isEmpty())
        return true;
    Snapshots snapshots(path());
    if (existed && !snapshots.take(kept)) {
        *error = QStringLiteral("no copy of the figures could be kept before changing them, so "
                                "nothing was changed: %1")
                     .arg(snapshots.error());
        return false;
    }
    if (!store.save(id, figures, changed)) {
        *error = faultText(store.fault());
        return false;
    }
    return true;
}

} // namespace velmora
