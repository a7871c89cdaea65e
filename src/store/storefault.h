// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace velmora {

// Why a call of GradeStore failed, as a code with its detail: what the user
// was doing, what went wrong, the file named and the engine's or the
// system's own words where there are some. The sentences the user reads are
// made from it above the store (ui/storemessages.h).
struct StoreFault
{
    enum class Code {
        None,
        UnknownName,        // not a name of the figures' file
        CannotCreateFolder,
        CannotCreateFile,
        NotAFile,           // a folder, device, FIFO... stands at the file's path
        FolderOfAnotherUser, // the data folder is another user's
        FileOfAnotherUser,  // the file is another user's
        NotADatabase,       // not a database, or damaged
        TableMissing,
        FieldMissing,
        WrongShape,         // table "GPA" is not as TableShape asks
        RecordMissing,      // the record was removed by another program
        ReadOnly,
        FolderReadOnly,     // the file could be written, its folder cannot
        FileMoved,          // moved or deleted while open
        Locked,             // held by another program past the busy timeout
        DiskFull,
        TooSlow,            // a statement ran past the time limit and was stopped
        ChangedElsewhere,   // see GradeStore::updateRecord()
        Other,              // anything else: the engine's own words
    };

    // What the user was doing.
    enum class Action { Open, Read, Save, Clear };

    Code code = Code::None;
    Action action = Action::Open;
    // The file: the data file's path, or for UnknownName the name given.
    QString path;
    // CannotCreateFolder/CannotCreateFile: the system's reason; NotAFile:
    // what stands there; ...OfAnotherUser: the owner; FieldMissing and
    // WrongShape: TableShape's reason; ChangedElsewhere: the fields, named;
    // Other: the engine's words.
    QString detail;
    // Locked and TooSlow: the wait that ran out, in milliseconds.
    int milliseconds = 0;

    // Why, in the user's words, without a word of what the user was doing:
    // "the disk is full". Empty for None.
    QString reason() const;
};

} // namespace velmora
