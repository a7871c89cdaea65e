// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace velmora {

// Copies of the data file kept before a step that replaces its figures
// wholesale ("Clear All", an import, a restore), so that the figures can be
// put back. They live in the folder "snapshots" beside the data file (beside
// the link, where the data file is reached through one), 0700, each one a
// complete SQLite file, 0600, named by the order of making and the moment it
// was taken (UTC), then why it was taken:
// Gpa-000007-20261213T064700.123Z-clear-all.sqlite ("-import", "-restore").
// Names without the reason, as earlier versions made them, are still
// listed, with the reason Unknown. The newest Kept are kept; older ones are
// removed as a new one is taken.
//
// A copy is made with SQLite's online backup, page by page under a read
// lock, so it is a consistent file even while another program writes; it
// is written under a temporary name and renamed when whole, so a copy cut
// short never looks like a snapshot, and what a killed copy left is removed
// before the next one. Putting one back (Replacement::restore) writes its
// figures, and nothing else of the file, into the data file.
class Snapshots
{
public:
    static constexpr int Kept = 20;
    static constexpr QLatin1String FolderName{"snapshots"};

    // Why a snapshot was taken: before the step that replaced the figures.
    enum class Reason { Unknown, ClearAll, Import, Restore };

    // "before Clear All", "before an import", "before a restore"; for a
    // snapshot whose name does not say, "reason not recorded".
    static QString reasonText(Reason reason);

    struct Snapshot
    {
        QString path;
        QDateTime taken;        // UTC, as the name says
        qint64 number = 0;      // the order of making; 0 for the unnumbered ones of earlier versions
        int sameMoment = 0;     // among unnumbered ones of one millisecond, the later one's is higher
        Reason reason = Reason::Unknown;   // as the name says
    };

    // A snapshot's file name as take() makes it (not a copy being made).
    static bool isSnapshotName(const QString &fileName);

    explicit Snapshots(const QString &dataFilePath);

    QString folder() const;

    // Copies the data file into a new snapshot named with `reason`; `taken`
    // gets its path. A data file that is not there has nothing to keep:
    // false, with the reason in error().
    bool take(Reason reason, QString *taken = nullptr);

    // Every snapshot in the folder, the one made last first.
    QList<Snapshot> list() const;

    // Puts the figures of `snapshotPath` back into the data file, after a
    // snapshot of the figures they replace (`keptBefore` gets its path):
    // Replacement::restore. In the snapshots folder only a snapshot's own
    // name is taken.
    bool restore(const QString &snapshotPath, QString *keptBefore = nullptr);

    // Removes what copies cut short by a killed program left in the folder.
    // Only the program that holds the data file's lock calls it.
    void removeLeftOvers();

    QString error() const { return m_error; }

private:
    bool fail(const QString &error);
    bool copyOut(Reason reason, QString *taken);
    void removeOld();

    QString m_dataFilePath;
    QString m_error;
};

} // namespace velmora
