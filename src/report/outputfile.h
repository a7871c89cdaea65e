// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace velmora {

// Why an output was not written.
struct OutputFault
{
    enum class Code {
        None,
        Folder,       // a folder stands at the path
        Special,      // a socket or a block device stands there (detail: which)
        DataFile,     // the data file itself, or its journal
        LockFile,     // the lock file beside the data file
        Snapshot,     // in the snapshots folder, or one of its files
        BeingRead,    // a file this run reads
        System,       // the system refused a step: detail holds its reason
    };
    Code code = Code::None;
    QString path;     // as the user gave it; empty for standard output
    QString detail;

    // The sentence a user reads: "out.csv could not be written: No space
    // left on device", "Gpa.sqlite is the data file itself; ...".
    QString message() const;
};

// What an output must never replace: the data files (each with its
// journal, the lock file beside it and everything in its snapshots folder)
// and the files being read. Files are compared by device and inode, links
// followed, and a name not made yet by its folder and name.
struct OutputGuard
{
    QStringList dataFiles;   // the run's data file, and the user's own
    QStringList reading;     // files the run reads
};

// Writes outputs the user names so that nothing is replaced that should not
// be, and no failure passes for success:
//
// - A regular file, or a name where nothing stands, is replaced whole and
//   at once: the bytes go to a new file beside it, which is flushed to the
//   disk and only then renamed over the name. A failed write, flush or close
//   leaves what stood there untouched and no partial file behind. A link is
//   followed, as a shell redirection follows it: the file it leads to is
//   replaced, the link stays.
// - A named pipe or a character device (a terminal, /dev/null) is written
//   into, as a shell redirection would, never replaced.
// - A folder, a socket or a block device is refused, and so is every path
//   the guard keeps.
class OutputFile
{
public:
    explicit OutputFile(OutputGuard guard);

    // Writes `data` to `path` as above; false with fault() otherwise.
    bool write(const QString &path, const QByteArray &data);

    // Makes a file at `path` only where nothing stands yet (a name chosen
    // for the user); never replaces anything.
    bool writeNew(const QString &path, const QByteArray &data);

    // Writes every byte to standard output; false with the system's reason.
    bool writeStandardOutput(const QByteArray &data);

    OutputFault fault() const { return m_fault; }

private:
    enum class Mode { Replace, NewOnly };
    bool put(const QString &path, const QByteArray &data, Mode mode);
    bool fail(OutputFault::Code code, const QString &path, const QString &detail = {});
    bool failSystem(const QString &path, int error);

    OutputGuard m_guard;
    OutputFault m_fault;
};

} // namespace velmora
