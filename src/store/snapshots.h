// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace velmora {

// Copies of the data file kept before a step that replaces its figures
// wholesale ("Clear All", an import, a restore), so that the figures can be
// put back. They live in the folder "snapshots" beside the data file, 0700,
// each one a complete SQLite file, 0600, named by the moment it was taken
// (UTC): Gpa-20261213T064700.123Z.sqlite. The newest Kept are kept; older
// ones are removed as a new one is taken.
//
// A copy is made with SQLite's online backup, page by page under a read
// lock, so it is a consistent file even while another program writes; it
// is written under a temporary name and renamed when whole, so a copy cut
// short never looks like a snapshot. Putting one back copies it over the
// data file the same way, inside the data file's own locking: the file
// keeps its place, owner and mode.
class Snapshots
{
public:
    static constexpr int Kept = 20;
    static constexpr QLatin1String FolderName{"snapshots"};

    struct Snapshot
    {
        QString path;
        QDateTime taken;   // UTC
    };

    explicit Snapshots(const QString &dataFilePath);

    QString folder() const;

    // Copies the data file into a new snapshot; `taken` gets its path.
    // A data file that is not there has nothing to keep: false, with the
    // reason in error().
    bool take(QString *taken = nullptr);

    // Every snapshot in the folder, newest first.
    QList<Snapshot> list() const;

    // Copies `snapshotPath` over the data file, after a snapshot of the
    // figures it replaces (`keptBefore` gets its path). The caller checks
    // first that the snapshot is a file in Velmora's shape.
    bool restore(const QString &snapshotPath, QString *keptBefore = nullptr);

    QString error() const { return m_error; }

private:
    bool fail(const QString &error);
    bool copyOut(QString *taken);
    void removeOld();

    QString m_dataFilePath;
    QString m_error;
};

} // namespace velmora
