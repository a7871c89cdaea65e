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
// a link and belongs to the user: the Velmora folder in prepare(), the file
// itself only once the store has accepted its contents (narrowFile()). A
// refused file, or a file reached through a link, keeps its mode.
class DataFile
{
public:
    static constexpr QLatin1String FolderName{"Velmora"};
    static constexpr QLatin1String FileName{"Gpa.sqlite"};

    static QString path();
    static QString folder();

    // Another file in place of the user's, for the rest of the run: the
    // companion command's --file. Its folder is taken as it is (nothing is
    // made above it); an empty path goes back to the user's file.
    static void usePath(const QString &filePath);

    enum class Outcome {
        Ready,               // a regular file stands at path()
        CannotCreateFolder,
        CannotCreateFile,
        NotAFile,            // something other than a regular file stands there
        FolderOfAnotherUser, // detail: the owner's name
        FileOfAnotherUser,   // detail: the owner's name
    };

    // Makes `folder` and every missing folder above it, each 0700 whatever
    // the umask. `detail` gets the system's reason when one cannot be made.
    static bool makeFolders(const QString &folder, QString *detail);

    // Makes what is missing, checks whose the folder and the file are, and
    // narrows the folder where it is too open. `detail` gets the system's
    // reason, what stands at the path instead of a file, or the other owner.
    static Outcome prepare(QString *detail);

    // The folder that will hold the file or the lock: a folder (a link to
    // one is followed) of the user or of root; the user's own, not reached
    // through a link, loses group and other access. Ready,
    // FolderOfAnotherUser, or CannotCreateFolder when it is not a folder or
    // cannot be looked at.
    static Outcome checkFolder(const QString &folder, QString *detail);

    // The user, or root.
    static bool isTrustedOwner(uid_t owner);

    // Whom a folder or file belongs to, in words: the account's name, or
    // its number where it has no name.
    static QString ownerName(uid_t owner);

    // What a file of this mode is, in the user's words ("a named pipe").
    static QString kindName(mode_t mode);

    // The user's home folder: $HOME, or the account entry's.
    static QString homeFolder();

    // Which file stands at path() now (a link is followed): two identities
    // are equal only for the very same file; none stands there, invalid.
    struct Identity
    {
        dev_t device = 0;
        ino_t inode = 0;
        bool valid = false;
        friend bool operator==(const Identity &, const Identity &) = default;
    };
    static Identity identity();

    // Takes group and other access from the file at path(), when it is the
    // regular file `accepted`, belongs to the user and is not a link.
    static void narrowFile(const Identity &accepted);
};

} // namespace velmora
