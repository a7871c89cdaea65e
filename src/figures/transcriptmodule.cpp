// SPDX-License-Identifier: GPL-3.0-or-later
#include "figures/transcriptmodule.h"

#include <QByteArray>
#include <QFileInfo>

#include <dlfcn.h>
#include <unistd.h>

namespace velmora {

namespace {

// The module's file name, used both in the installed path and in the error text.
constexpr const char *ModuleName = "libvelmora-transcript.so";

// Where the module is: beside the installed program's library folder, or
// in the build tree for a program run from there.
QList<QByteArray> candidates()
{
    QList<QByteArray> paths;
    char self[4096];
    // readlink() does not end the text with a NUL, hence the buffer size less one and the
    // terminator written at n. On failure only the build-tree path is tried.
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        self[n] = '\0';
        const QString binFolder = QFileInfo(QString::fromLocal8Bit(self)).absolutePath();
        // The installed path is the program's folder, one level up, then VELMORA_MODULE_DIR. It is
        // tried before the build-tree path.
        paths << QFile::encodeName(binFolder + QStringLiteral("/../" VELMORA_MODULE_DIR "/") + QLatin1String(ModuleName));
    }
    paths << QByteArray(VELMORA_MODULE_BUILD_PATH);
    return paths;
}

} // namespace

bool TranscriptModule::load()
{
    QString tried;
    for (const QByteArray &path : candidates()) {
        // Paths that do not exist are skipped silently, so `tried` names only files that were
        // there but could not be used.
        if (!QFileInfo::exists(QFile::decodeName(path)))
            continue;
        // Kept loaded to the end of the program: Qt's plugins and objects
        // made by it live that long.
        void *handle = ::dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            tried += QString::fromLocal8Bit(::dlerror());
            continue;
        }
        m_makeApplication = reinterpret_cast<MakeApplication>(::dlsym(handle, "velmoraMakeApplication"));
        m_write = reinterpret_cast<Write>(::dlsym(handle, "velmoraWriteTranscript"));
        // Both entry points are needed; a library that lacks either one is passed over for the
        // next path.
        if (m_makeApplication && m_write)
            return true;
        tried += QStringLiteral("%1 is not Velmora's transcript module").arg(QFile::decodeName(path));
    }
    // Where nothing was found, the text ends with "could not be loaded" and no colon; otherwise ":
    // " and the collected reasons follow.
    m_error = QStringLiteral("the part of Velmora that draws transcripts (%1) could not be loaded%2")
                  .arg(QLatin1String(ModuleName), tried.isEmpty() ? QString() : QStringLiteral(": ") + tried);
    return false;
}

QCoreApplication *TranscriptModule::makeApplication(int &argc, char **argv) const
{
    // Valid only after load() has returned true, because m_makeApplication is null before that.
    return m_makeApplication(argc, argv);
}

QString TranscriptModule::write(const FiguresReport &report, const GradeNames &names, const QString &name,
                                const QDate &date, int decimals, QIODevice *out) const
{
    QString error;
    // A failure that gives no reason still yields a message, so an empty return means the module
    // reported success.
    if (!m_write(report, names, name, date, decimals, out, &error) && error.isEmpty())
        error = QStringLiteral("the transcript could not be drawn");
    return error;
}

} // namespace velmora
