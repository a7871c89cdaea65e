// SPDX-License-Identifier: GPL-3.0-or-later
#include "figures/figuresfile.h"

#include "store/datafile.h"
#include "store/datafilelock.h"
#include "store/gradestore.h"
#include "store/replacement.h"
#include "store/snapshots.h"
#include "store/storefault.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace velmora {

namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// NoRecord gets the same wording that openAndLoad uses when the id list is empty, so both cases
// read alike.
QString faultText(const StoreFault &fault)
{
    if (fault.code == StoreFault::Code::NoRecord)
        return QStringLiteral("%1 holds no record of figures").arg(native(fault.path));
    return QStringLiteral("%1: %2").arg(native(fault.path), fault.reason());
}

// Opens the store, lists the record ids, loads the first record and, when names is given, the
// names. Any fault becomes a message in error and a false return. Outputs are assigned only after
// every load has succeeded, so a failure leaves them unchanged.
bool openAndLoad(GradeStore &store, const QString &path, GradeStore::Access access,
                 GradeFigures *figures, qint64 *id, QString *error, GradeNames *names = nullptr)
{
    const StoreResult<> opened = store.open(path, access);
    if (!opened) {
        *error = faultText(opened.fault);
        return false;
    }
    const StoreResult<QList<qint64>> ids = store.recordIds();
    if (!ids) {
        *error = faultText(ids.fault);
        return false;
    }
    // A store that opens but lists no ids is refused just like NoRecord.
    if (ids.value.isEmpty()) {
        *error = QStringLiteral("%1 holds no record of figures").arg(native(store.path()));
        return false;
    }
    // Only the first id is used; any further records are ignored.
    const StoreResult<GradeStore::Loaded> loaded = store.load(ids.value.first());
    if (!loaded) {
        *error = faultText(loaded.fault);
        return false;
    }
    if (names) {
        const StoreResult<GradeNames> loadedNames = store.loadNames();
        if (!loadedNames) {
            *error = faultText(loadedNames.fault);
            return false;
        }
        *names = loadedNames.value;
    }
    *figures = loaded.value.figures;
    // id is optional. read passes nullptr, while write needs it to replace that record.
    if (id)
        *id = ids.value.first();
    return true;
}

} // namespace

// The path is made absolute once, so the lock, the snapshots and every later open resolve to the
// same file even if the working folder changes.
FiguresFile::FiguresFile(const QString &path, bool usersOwn)
    : m_path(QFileInfo(path).absoluteFilePath())
    , m_usersOwn(usersOwn)
{
}

FiguresFile::~FiguresFile() = default;
// Moving carries m_lock along, so a held lock moves with the object.
FiguresFile::FiguresFile(FiguresFile &&) noexcept = default;
FiguresFile &FiguresFile::operator=(FiguresFile &&) noexcept = default;

bool FiguresFile::read(GradeFigures *figures, QString *error) const
{
    // The same as the full read with no names asked for.
    return read(figures, nullptr, error);
}

// Reading opens the file read-only: nothing is made, written or narrowed.
bool FiguresFile::read(GradeFigures *figures, GradeNames *names, QString *error) const
{
    // exists() is false for a link whose target is missing. The isSymLink test lets such a link
    // through to the store, which then reports the fault, instead of it being called "no data file
    // yet".
    if (!QFileInfo(m_path).exists() && !QFileInfo(m_path).isSymLink()) {
        *error = QStringLiteral("there is no data file at %1 yet; Velmora makes it when it first starts")
                     .arg(native(m_path));
        return false;
    }
    GradeStore store;
    // Read-only access, with no id asked for.
    return openAndLoad(store, m_path, GradeStore::Access::ReadOnly, figures, nullptr, error, names);
}

bool FiguresFile::readOther(const QString &otherPath, GradeFigures *figures, QString *error, GradeNames *names)
{
    // A static function: it opens no lock and uses none of this object's state, only the path
    // given.
    return Replacement::readFigures(otherPath, figures, error, names);
}

bool FiguresFile::takeLock(QString *error)
{
    // The lock is kept in m_lock only when it is Taken. On any other outcome it is destroyed on
    // return, so a refused attempt holds nothing.
    auto lock = std::make_unique<DataFileLock>(m_path);
    switch (lock->take()) {
    case DataFileLock::Outcome::Taken:
        m_lock = std::move(lock);
        // What an import or restore killed midway left is cleared now.
        Snapshots(m_path).removeLeftOvers();
        return true;
    case DataFileLock::Outcome::HeldElsewhere:
        // The lock file names the program that holds it.
        if (lock->holderProgram() == QLatin1String("velmora-figures")) {
            *error = QStringLiteral("another velmora-figures (process %1) is changing the figures of %2; try "
                                    "again when it has ended (its lock file is %3)")
                         .arg(lock->holderPid())
                         .arg(native(m_path), native(lock->path()));
            return false;
        }
        *error = QStringLiteral("Velmora is open on %1; close it first, so that the figures on its "
                                "screen and these do not overwrite each other (its lock file is %2)")
                     .arg(native(m_path), native(lock->path()));
        return false;
    // Every other outcome means the lock state could not be determined, and lock->lastError()
    // gives the reason.
    default:
        *error = QStringLiteral("cannot tell whether Velmora is open on %1: %2")
                     .arg(native(m_path), lock->lastError());
        return false;
    }
}

void FiguresFile::releaseLock()
{
    // Destroying the lock object releases it. Calling this with no lock held does nothing.
    m_lock.reset();
}

bool FiguresFile::write(const GradeFigures &figures, QString *kept, QString *error) const
{
    // std::nullopt keeps the stored names as they are.
    return write(figures, std::nullopt, kept, error);
}

bool FiguresFile::write(const GradeFigures &figures, const std::optional<GradeNames> &names, QString *kept,
                        QString *error) const
{
    // Where there is no file yet, it is made as Velmora makes it at its
    // first start, and there is nothing to keep.
    Replacement replacement(m_path, Replacement::Step::Import);
    // The user's own file lives in Velmora's data folder, made as at the
    // first start; a file chosen with --file is made in its folder as it is.
    const GradeStore::Access access = m_usersOwn ? GradeStore::Access::DataFolder : GradeStore::Access::ReadWrite;
    GradeStore store;
    GradeFigures current;
    GradeNames currentNames;
    qint64 id = 0;
    // The current names are loaded only when new names are given, since only then are they
    // compared or replaced.
    if (!openAndLoad(store, m_path, access, &current, &id, error, names ? &currentNames : nullptr))
        return false;
    // With no new names, currentNames is compared with itself, so the figures alone decide whether
    // anything changes.
    const GradeNames &incomingNames = names ? *names : currentNames;
    // When nothing differs, this returns true with no snapshot, and kept is left as the caller set
    // it.
    if (figures == current && incomingNames == currentNames)
        return true;
    const Replacement::Outcome outcome =
        replacement.replaceRecord(store, id, current, figures, currentNames, incomingNames);
    // kept is set whatever the outcome, including a failure after a snapshot was taken.
    if (kept)
        *kept = replacement.kept();
    switch (outcome) {
    case Replacement::Outcome::Replaced:
        return true;
    // Both outcomes mean no snapshot was kept, and the message says nothing was changed.
    case Replacement::Outcome::NoSnapshot:
    case Replacement::Outcome::Declined:
        *error = QStringLiteral("no copy of the figures could be kept before changing them, so "
                                "nothing was changed: %1")
                     .arg(replacement.snapshotError());
        return false;
    // Any other outcome is reported from the store fault that Replacement kept.
    default:
        *error = faultText(replacement.fault());
        return false;
    }
}

} // namespace velmora
