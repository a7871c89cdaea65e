// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <sys/types.h>

namespace velmora {

// Where the figures' file lives and what may stand there.
//
// The file is <data home>/Velmora/Gpa.sqlite, where the data home is
// $XDG_DATA_HOME when that is an absolute path and ~/.local/share otherwise
// (the XDG rules ignore a relative one). It holds the user's grades, so
// every folder made on the way is 0700 whatever the umask, the file is made
// 0600, and an existing Velmora folder or file open to group or others is
// narrowed to its owner. Only a regular file, or a link to one, is used: a
// folder, device, FIFO or socket at the path is refused.
class DataFile
{
public:
    static constexpr QLatin1String FolderName{"Velmora"};
    static constexpr QLatin1String FileName{"Gpa.sqlite"};

    static QString path();
    static QString folder();

    enum class Outcome {
        Ready,               // a regular file stands at path()
        CannotCreateFolder,
        CannotCreateFile,
        NotAFile,            // something other than a regular file stands there
    };

    // Makes `folder` and every missing folder above it, each 0700 whatever
    // the umask. `detail` gets the system's reason when one cannot be made.
    static bool makeFolders(const QString &folder, QString *detail);

    // Makes what is missing and narrows what is too open. `detail` gets the
    // system's reason, or what stands at the path instead of a file.
    static Outcome prepare(QString *detail);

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
};

} // namespace velmora
