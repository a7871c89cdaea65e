// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <sys/types.h>

namespace velmora {

// Where the figures' file lives and what may stand there.
//
// The file is <data home>/Velmora/Gpa.sqlite, where the data home is
// $XDG_DATA_HOME when that is an absolute path and ~/.local/share otherwise
// (the XDG rules ignore a relative one); the home folder is $HOME, or the
// user's account entry where HOME is not set. It holds the user's grades, so
// every folder made on the way is 0700 whatever the umask and the file is
// made 0600. A Velmora folder or file that belongs to another user (root
// aside) is refused, as ssh refuses such a key: that user could read and
// change the figures. Only a regular file, or a link to one, is used: a
// folder, device, FIFO or socket at the path is refused.
//
// Modes are narrowed only through a file that was opened without following
// a link and belongs to the user: Velmora's own data folder in prepare(),
// the file itself only once the store has accepted its contents
// (narrowFile()). A refused file, or a file reached through a link, keeps
// its mode.
//
// Every function here works on the path it is given: which file a program
// uses is decided once, at its top (standardPath(), or the file the user
// names), and handed down.
class DataFile
{
public:
    static constexpr QLatin1String FolderName{"Velmora"};
    static constexpr QLatin1String FileName{"Gpa.sqlite"};

    // The user's data file by the XDG rule above, and its folder: worked
    // out afresh from the environment at each call.
    static QString standardPath();
    static QString standardFolder();

    enum class Outcome {
        Ready,               // a regular file stands at the path
        Missing,             // nothing stands there, and nothing was to be made
        CannotCreateFolder,
        CannotCreateFile,
        NotAFile,            // something other than a regular file stands there
        FolderOfAnotherUser, // detail: the owner's name
        FileOfAnotherUser,   // detail: the owner's name
    };

    // Makes `folder` and every missing folder above it, each 0700 whatever
    // the umask. `detail` gets the system's reason when one cannot be made.
    static bool makeFolders(const QString &folder, QString *detail);

    // What prepare() may make and change on the way to the file.
    enum class Making {
        Nothing,      // looks only: no folder, file or mode is made or changed
        File,         // makes the file (0600) in a folder that must stand
        DataFolder,   // Velmora's own data folder: makes the folders on the
                      // way (0700) and the file, and keeps the folder private
    };

    // Makes what `making` allows of what is missing, and checks whose the
    // folder and the file are. `detail` gets the system's reason, what
    // stands at the path instead of a file, or the other owner.
    static Outcome prepare(const QString &filePath, Making making, QString *detail);

    // The folder that will hold the file or the lock: a folder (a link to
    // one is followed) of the user or of root; with `narrow`, the user's
    // own, not reached through a link, loses group and other access. Ready,
    // FolderOfAnotherUser, or CannotCreateFolder when it is not a folder or
    // cannot be looked at.
    static Outcome checkFolder(const QString &folder, bool narrow, QString *detail);

    // The user, or root.
    static bool isTrustedOwner(uid_t owner);

    // Whom a folder or file belongs to, in words: the account's name, or
    // its number where it has no name.
    static QString ownerName(uid_t owner);

    // What a file of this mode is, in the user's words ("a named pipe").
    static QString kindName(mode_t mode);

    // The user's home folder: $HOME, or the account entry's.
    static QString homeFolder();

    // Which file stands at `filePath` now (a link is followed): two
    // identities are equal only for the very same file; none stands there,
    // invalid.
    struct Identity
    {
        dev_t device = 0;
        ino_t inode = 0;
        bool valid = false;
        friend bool operator==(const Identity &, const Identity &) = default;
    };
    static Identity identity(const QString &filePath);

    // Takes group and other access from the file at `filePath`, when it is
    // the regular file `accepted`, belongs to the user and is not a link.
    static void narrowFile(const QString &filePath, const Identity &accepted);
};

} // namespace velmora
