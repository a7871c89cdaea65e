// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/filefigures.h"

#include "store/datafile.h"
#include "store/gradestore.h"

#include <QDir>

namespace velmora {

// Each failure writes its reason with the path in native separators and returns false. A NoRecord
// fault and an empty record list give the same words, so the caller sees one message for a file
// without figures.
bool readFileFigures(const QString &path, GradeFigures *figures, QString *error)
{
    // Shared by every failing store step so each can end with a single return; the data file's own
    // path is named, not the fault's.
    const auto fail = [&](const StoreFault &fault) {
        *error = fault.code == StoreFault::Code::NoRecord
            ? QStringLiteral("%1 holds no record of figures").arg(QDir::toNativeSeparators(path))
            : QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), fault.reason());
        return false;
    };
    GradeStore store;
    if (const StoreResult<> opened = store.open(path, GradeStore::Access::ReadOnly); !opened)
        return fail(opened.fault);
    const StoreResult<QList<qint64>> ids = store.recordIds();
    if (!ids)
        return fail(ids.fault);
    if (ids.value.isEmpty()) {
        *error = QStringLiteral("%1 holds no record of figures").arg(QDir::toNativeSeparators(path));
        return false;
    }
    // Only the first record id is loaded; any further records in the file are not read.
    const StoreResult<GradeStore::Loaded> loaded = store.load(ids.value.first());
    if (!loaded)
        return fail(loaded.fault);
    *figures = loaded.value.figures;
    return true;
}

OutputGuard plannerOutputGuard(const QString &dataFile)
{
    // The data file is named in both lists; the standard data file path is added to the first list
    // only.
    return {{dataFile, DataFile::standardPath()}, {dataFile}};
}

} // namespace velmora
