// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/datafilelock.h"
#include "store/gradefigures.h"
#include "store/gradenames.h"

#include <QString>

#include <memory>
#include <optional>

namespace velmora {

// The data file as the companion command meets it: the user's file by
// Velmora's own rule, or another one chosen with --file; read in one
// transaction, written only while no copy of Velmora holds it. The command
// decides the path once, at its start, and keeps one FiguresFile for the run.
class FiguresFile
{
public:
    FiguresFile() = default;
    // `usersOwn`: the user's file in Velmora's data folder, which an import
    // makes as Velmora's first start does; another file is made in its
    // folder as that folder is.
    FiguresFile(const QString &path, bool usersOwn);
    ~FiguresFile();
    FiguresFile(FiguresFile &&) noexcept;
    FiguresFile &operator=(FiguresFile &&) noexcept;

    QString path() const { return m_path; }

    // The figures of the file's record. A file that is not there is not
    // made: reading changes nothing.
    bool read(GradeFigures *figures, QString *error) const;
    // The figures and the names beside them (none where the file has no
    // table "Names"); a table of names the store refuses is an error.
    bool read(GradeFigures *figures, GradeNames *names, QString *error) const;

    // Replaces every figure of the record with `figures`, and with `names`
    // every name (they stay as they are without), in one transaction, after
    // a snapshot of what it held (a file not there yet is made, with
    // nothing to keep). The caller holds the lock first. `kept` gets the
    // snapshot's path.
    bool write(const GradeFigures &figures, QString *kept, QString *error) const;
    bool write(const GradeFigures &figures, const std::optional<GradeNames> &names, QString *kept,
               QString *error) const;

    // Checks that Velmora does not run on the file and keeps it from
    // starting on it until releaseLock() or the end of this FiguresFile.
    // False with the reason otherwise.
    bool takeLock(QString *error);
    void releaseLock();

    // Whether `path` is an SQLite file in Velmora's shape, with its figures
    // (and with `names`, its names).
    static bool readOther(const QString &path, GradeFigures *figures, QString *error, GradeNames *names = nullptr);

private:
    QString m_path;
    bool m_usersOwn = true;
    std::unique_ptr<DataFileLock> m_lock;
};

} // namespace velmora
