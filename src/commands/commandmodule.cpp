// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/commandmodule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <dlfcn.h>

namespace velmora {

namespace {

// A module's file name, the symbol of its entry point, and its path in the build tree.
struct ModuleInfo
{
    const char *fileName;
    const char *entry;
    const char *buildPath;
};

// Print is handled after the switch, so any value other than Help gives the print module.
ModuleInfo info(CommandModule module)
{
    switch (module) {
    case CommandModule::Help:
        return {"libvelmora-help.so", "velmoraOpenHelp", VELMORA_HELP_MODULE_BUILD_PATH};
    case CommandModule::Print:
        break;
    }
    return {"libvelmora-print.so", "velmoraMakePrintBackend", VELMORA_PRINT_MODULE_BUILD_PATH};
}

QStringList candidates(const ModuleInfo &module)
{
    // Installed module first, then the build tree. cleanPath folds the ".." into a plain path.
    return {QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../" VELMORA_MODULE_DIR "/")
                            + QLatin1String(module.fileName)),
            QString::fromLocal8Bit(module.buildPath)};
}

} // namespace

QString moduleFileName(CommandModule module)
{
    return QLatin1String(info(module).fileName);
}

void *moduleEntry(CommandModule module, QString *problem)
{
    const ModuleInfo wanted = info(module);
    QStringList tried;
    for (const QString &path : candidates(wanted)) {
        // A missing file is passed over with no note, so `tried` only holds reasons for files that
        // exist.
        if (!QFileInfo::exists(path))
            continue;
        // Never closed: the module's windows and Qt's plugins live to the
        // end of the program. Loaded once, the same path gives the same
        // module again.
        void *handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            tried << QString::fromLocal8Bit(::dlerror());
            continue;
        }
        if (void *entry = ::dlsym(handle, wanted.entry))
            return entry;
        // The file loaded but has no such entry; the next candidate is still tried.
        tried << QStringLiteral("%1 is not a part of Velmora").arg(QDir::toNativeSeparators(path));
    }
    // Empty only when no candidate file exists: the message then names both folders, "it is not in
    // A or B".
    if (tried.isEmpty()) {
        QStringList folders;
        for (const QString &path : candidates(wanted))
            folders << QDir::toNativeSeparators(QFileInfo(path).absolutePath());
        tried << QStringLiteral("it is not in %1").arg(folders.join(QStringLiteral(" or ")));
    }
    *problem = QStringLiteral("the part of Velmora that does this (%1) could not be loaded: %2")
                   .arg(QLatin1String(wanted.fileName), tried.join(QStringLiteral("; ")));
    // `problem` is written on every failure, so it must not be null.
    return nullptr;
}

} // namespace velmora
