// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/gradefigures.h"
#include "store/gradenames.h"
#include "store/storefault.h"

#include <QString>

#include <functional>

namespace velmora {

class GradeStore;

// "Keep a snapshot, then clear or replace": the one way the figures of the
// data file are replaced wholesale, by "Clear All" on the main screen, by an
// import and by a restore. A snapshot of the figures as the file holds them
// is made first (Snapshots), so that they can be put back; what happens when
// none can be made (the snapshots folder cannot be written, the disk is
// full...) is the step's policy, chosen here and nowhere else.
//
// No widget is asked anything here: a policy that asks calls the front end's
// Confirm with the reason, and every end is an Outcome value.
class Replacement
{
public:
    enum class Step { ClearAll, Import, Restore };

    enum class WithoutSnapshot {
        GoOnIfConfirmed,   // the front end asks, with the reason; only a yes goes on
        Refuse,            // nothing is changed
    };

    // Clear All is the user's own request on the screen, which can ask them
    // (with "No" as the default); an import or a restore is run from the
    // command, where nobody may be there to answer, and refuses.
    static constexpr WithoutSnapshot policy(Step step)
    {
        return step == Step::ClearAll ? WithoutSnapshot::GoOnIfConfirmed : WithoutSnapshot::Refuse;
    }

    enum class Outcome {
        Replaced,     // changed: after the snapshot kept(), or without one where there
                      // was no data file to keep yet or the user said yes
        Declined,     // no snapshot, and the user said no: nothing changed
        NoSnapshot,   // no snapshot, and the step refuses: nothing changed
        Refused,      // the figures to put back were refused (error()): nothing changed
        Failed,       // the change itself failed (error(), fault()); the file keeps what it held
    };

    // Asked, under GoOnIfConfirmed, with the reason no snapshot could be
    // made; true goes on without one.
    using Confirm = std::function<bool(const QString &reason)>;

    // A data file not there yet when the Replacement is made has nothing to
    // keep: the step itself makes it.
    Replacement(const QString &dataFilePath, Step step, Confirm confirm = {});

    // Keeps a snapshot, then runs `change`, which returns false when it
    // failed (and tells its fault itself).
    Outcome run(const std::function<bool()> &change);

    // Keeps a snapshot, then stores into record `id` of `store` every field
    // where `incoming` differs from `current` (what the caller read), in one
    // transaction: store.save().
    Outcome replaceFigures(GradeStore &store, qint64 id, const GradeFigures &current,
                           const GradeFigures &incoming);

    // The same for the figures and the names (table "Names") together, in
    // one transaction: store.saveWithNames(). Names that `incoming` and
    // `current` both leave empty make no table.
    Outcome replaceRecord(GradeStore &store, qint64 id, const GradeFigures &current, const GradeFigures &incoming,
                          const GradeNames &currentNames, const GradeNames &incomingNames);

    // Puts back the figures and the names of the file `snapshotPath`: they
    // are read (readFigures), checked as an import is, and written into the
    // data file's first record and its names in one transaction after the
    // data file's own snapshot. A file without table "Names" held no names
    // then, so none are put back: the names are emptied, which a file
    // without names leaves without the table. Nothing else of that file
    // (its other tables, rows, constraints or indexes) reaches the data
    // file. Always Step::Restore.
    Outcome restore(const QString &snapshotPath);

    // The figures of the first record of another file in Velmora's shape,
    // read without writing to it: a file without table "GPA" or without a
    // record is refused by name, as are figures an import would refuse
    // (more than MaxFiguresBytes, a text that is not UTF-8). With `names`,
    // its names too (GradeStore::loadNames(), empty without table "Names"),
    // on the same terms: MaxFiguresBytes at most, UTF-8, the table's shape.
    static bool readFigures(const QString &path, GradeFigures *figures, QString *error,
                            GradeNames *names = nullptr);

    // An import file's bound, for the figures of a restored file too.
    static constexpr qint64 MaxFiguresBytes = qint64(64) * 1024 * 1024;

    QString kept() const { return m_kept; }                    // the snapshot made, if any
    QString snapshotError() const { return m_snapshotError; }  // why none could be made
    QString error() const { return m_error; }                  // why nothing, or not all, was done
    const StoreFault &fault() const { return m_fault; }        // the store's, after Failed

private:
    enum class Kept { Made, NothingToKeep, GoOn, Stop };
    Kept keepSnapshot();

    QString m_dataFilePath;
    Step m_step;
    Confirm m_confirm;
    QString m_kept;
    QString m_snapshotError;
    QString m_error;
    StoreFault m_fault;
    Outcome m_stopped = Outcome::NoSnapshot;
    bool m_fileWasThere = false;
};

} // namespace velmora
