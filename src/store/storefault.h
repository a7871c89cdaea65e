// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <variant>

namespace velmora {

// Why a call of the store failed, as a value: what the user was doing, what
// went wrong, the file it concerns and the engine's or the system's own
// words where there are some. The sentences the screens show are made from
// it above the store (ui/storemessages.h); reason() gives its cause in plain
// words for any other front end.
struct StoreFault
{
    enum class Code {
        None,
        UnknownName,        // not a name of the figures' file (said by the screens)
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
        NoRecord,           // the table holds no record at all (a file only read)
        EmptyFile,          // a file of no bytes, only read
        FileMissing,        // no file stands at the path, only read
        ReadOnly,
        FolderReadOnly,     // the file could be written, its folder cannot
        FileMoved,          // moved or deleted while open
        Locked,             // held by another program past the busy timeout
        DiskFull,
        TooSlow,            // a statement ran past the time limit and was stopped
        ChangedElsewhere,   // see GradeStore::save()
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
    // UnknownName: the path of the file that holds the figures; Other: the
    // engine's words.
    QString detail;
    // Locked and TooSlow: the wait that ran out, in milliseconds.
    int milliseconds = 0;

    bool isFault() const { return code != Code::None; }

    // Why, in the user's words, without a word of what the user was doing:
    // "the disk is full". Every file it names is the fault's own. Empty for
    // None.
    QString reason() const;
};

// What a call of the store gives back: its value, or the fault that stopped
// it (a fault may come with a value, as the clashes of a save do).
template <typename T = std::monostate>
struct StoreResult
{
    T value{};
    StoreFault fault;

    bool ok() const { return !fault.isFault(); }
    explicit operator bool() const { return ok(); }
};

} // namespace velmora
