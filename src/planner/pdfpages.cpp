// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/pdfpages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <dlfcn.h>

namespace velmora {

std::unique_ptr<PdfPages> PdfPages::make(QString *problem)
{
    // Beside the installed program (<prefix>/lib/<arch>/velmora/modules),
    // then in the build tree the planner was built in.
    const QStringList candidates{
        QDir::cleanPath(QCoreApplication::applicationDirPath()
                        + QStringLiteral("/../" VELMORA_MODULE_DIR "/libvelmora-pdf.so")),
        QStringLiteral(VELMORA_PDF_MODULE_BUILD_PATH)};
    QStringList tried;
    for (const QString &path : candidates) {
        if (!QFileInfo::exists(path))
            continue;
        // Never closed: what Qt PDF loads lives to the end of the program.
        void *handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            tried << QString::fromLocal8Bit(::dlerror());
            continue;
        }
        using Make = PdfPages *(*)();
        if (auto make = reinterpret_cast<Make>(::dlsym(handle, "velmoraMakePdfPages")))
            return std::unique_ptr<PdfPages>(make());
        tried << QStringLiteral("%1 is not a part of Velmora").arg(QDir::toNativeSeparators(path));
    }
    if (tried.isEmpty())
        tried << QStringLiteral("it is not in %1").arg(QDir::toNativeSeparators(QFileInfo(candidates.first()).path()));
    *problem = QStringLiteral("the part of Velmora Planner that draws it (libvelmora-pdf.so) could not be loaded: %1")
                   .arg(tried.join(QStringLiteral("; ")));
    return nullptr;
}

} // namespace velmora
