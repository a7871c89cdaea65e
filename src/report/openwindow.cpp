// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/openwindow.h"

#include "store/datafile.h"
#include "store/datafilelock.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

bool isVelmoraOpenOn(const QString &dataFile)
{
    const QByteArray path =
        QFile::encodeName(QFileInfo(dataFile).absolutePath() + QLatin1Char('/') + DataFileLock::FileName);
    struct stat status{};
    if (::lstat(path.constData(), &status) != 0 || !S_ISREG(status.st_mode) || !DataFile::isTrustedOwner(status.st_uid))
        return false;
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The running copy keeps its lock file open and locked (flock) while it
    // runs; a lock file left behind by a copy that is gone is not locked.
    bool held = false;
    if (::flock(fd, LOCK_SH | LOCK_NB) == 0)
        ::flock(fd, LOCK_UN);
    else
        held = errno == EWOULDBLOCK;
    // Its second line names the program: velmora-figures holds it only for
    // the moment of an import or a restore.
    QByteArray contents(4096, '\0');
    const ssize_t n = held ? ::read(fd, contents.data(), size_t(contents.size())) : 0;
    ::close(fd);
    if (!held)
        return false;
    const QList<QByteArray> lines = contents.left(n > 0 ? n : 0).split('\n');
    return lines.value(1) != "velmora-figures";
}

QString openWindowNote()
{
    return QStringLiteral("Velmora is open on this file: figures typed on its open screen are stored when that "
                          "screen is left, and are not in these figures until then.");
}

} // namespace velmora
