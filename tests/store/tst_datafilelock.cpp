// SPDX-License-Identifier: GPL-3.0-or-later
// One running copy per data file: the lock file beside it is taken, held
// against a second copy while the first runs, and taken over once the copy
// that left it is gone, whatever its lock file still says. What is not a
// lock file of the user's at its path (a FIFO, a folder, a link, another
// user's file) is refused and left exactly as it was, never opened.

#include "pathstate.h"
#include "store/datafile.h"
#include "store/datafilelock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using namespace velmora;
using velmora::testing::pathState;

namespace {

// Tests DataFileLock, the lock file "Velmora.lock" kept beside a data file: taking it in folders
// that do not exist yet, holding it against a separate lock_holder process, taking over a lock
// file its holder left behind, refusing entries at the lock path that are not the user's own
// regular file, and reporting a folder that cannot be made. The helpers write and read lock files
// in the five-line form the lock itself writes, so a test can fake any holder. Every case works
// under a "Velmora" folder in one temporary folder; init makes that folder and cleanup deletes it,
// so no lock file outlives its case.
QString ownProgram()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

// Reads the process number from the first line, or -1 when the file cannot be opened; an empty
// file or a non-numeric first line gives 0, because toLongLong returns 0 on failure.
qint64 pidInLockFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.readLine().trimmed().toLongLong();
}

// A lock file as a copy of the program writes it.
bool writeLockFile(const QString &path, qint64 pid, const QString &program, const QByteArray &bootId)
{
    QFile file(path);
    // NewOnly fails when anything already stands at the path, so a lock file is never written over
    // an entry a case prepared.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    // Five lines in order: process number, program name, host name, machine id, boot id; the cases
    // change only the first, second and last of these.
    const QByteArray text = QByteArray::number(pid) + '\n' + program.toUtf8() + '\n'
        + QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' + bootId + '\n';
    return file.write(text) == text.size();
}

int modeOf(const QString &path)
{
    struct stat info = {};
    // Keeps only the permission and special bits, so a regular file with mode 0100600 gives 0600;
    // -1 when stat fails.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// The owner given to "another user's" entries; changing an owner with chown needs root, hence the
// skip further down.
constexpr uid_t OtherUser = 65534;

// Picks what the stale lock file in aLockFileLeftBehindIsTakenOver says about its holder.
enum class Holder { Gone, NumberReused, BeforeRestart, NoNumber, ThisCopy };

// Picks what stands at the lock path in whatIsNotTheUsersLockFileIsLeftAsItIs.
enum class Standing { Fifo, Folder, LinkToNothing, LinkToUsersFile, OtherUsersFile, OtherUsersFolder };

} // namespace

// These declarations let the enums be data columns that QFETCH reads.
Q_DECLARE_METATYPE(Holder)
Q_DECLARE_METATYPE(Standing)
Q_DECLARE_METATYPE(DataFileLock::Outcome)

class tst_DataFileLock : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString dataFile() const { return m_dir.filePath(QStringLiteral("Velmora/Gpa.sqlite")); }
    // The lock path is the data file's folder plus Velmora.lock;
    // takenInMissingFoldersPrivateToTheUser checks the same rule.
    QString lockFile() const { return m_dir.filePath(QStringLiteral("Velmora/Velmora.lock")); }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        QDir(m_dir.path()).mkpath(QStringLiteral("Velmora"));
    }
    void cleanup()
    {
        QDir(m_dir.filePath(QStringLiteral("Velmora"))).removeRecursively();
        // "deeper" is removed too, because two cases make it there; the temporary folder itself
        // lasts as long as the test object.
        QDir(m_dir.filePath(QStringLiteral("deeper"))).removeRecursively();
    }

    void takenInMissingFoldersPrivateToTheUser()
    {
        const QString file = m_dir.filePath(QStringLiteral("deeper/share/Velmora/Gpa.sqlite"));
        // With the umask at 0, the 0700 folders and 0600 file checked below can come only from the
        // modes the lock sets itself; the old umask is restored right after take.
        const mode_t previous = ::umask(0);
        DataFileLock lock(file);
        const DataFileLock::Outcome outcome = lock.take();
        ::umask(previous);

        QCOMPARE(outcome, DataFileLock::Outcome::Taken);
        QCOMPARE(lock.path(), m_dir.filePath(QStringLiteral("deeper/share/Velmora/Velmora.lock")));
        for (const char *folder : {"deeper", "deeper/share", "deeper/share/Velmora"})
            QCOMPARE(modeOf(m_dir.filePath(QLatin1String(folder))), 0700);
        QCOMPARE(pidInLockFile(lock.path()), QCoreApplication::applicationPid());
        QCOMPARE(modeOf(lock.path()), 0600);
        QVERIFY(!QFileInfo::exists(file));   // the lock makes no data file

        // Releasing deletes the lock file, which the next line checks.
        lock.release();
        QVERIFY(!QFileInfo::exists(lock.path()));
    }

    void heldByARunningCopyUntilItIsGone_data()
    {
        QTest::addColumn<bool>("killed");
        QTest::newRow("the copy ends") << false;
        QTest::newRow("the copy is killed, its lock file left behind") << true;
    }
    void heldByARunningCopyUntilItIsGone()
    {
        QFETCH(bool, killed);
        QProcess copy;
        // LOCK_HOLDER is the helper program's path; it prints "taken" and then holds the lock
        // until a line arrives on its input.
        copy.start(QStringLiteral(LOCK_HOLDER), {dataFile()});
        QVERIFY(copy.waitForStarted(30000));
        QVERIFY(copy.waitForReadyRead(30000));
        QCOMPARE(copy.readAll().trimmed(), QByteArray("taken"));

        DataFileLock lock(dataFile());
        QCOMPARE(lock.take(), DataFileLock::Outcome::HeldElsewhere);
        // The holder's details are read back from the lock file the helper wrote.
        QCOMPARE(lock.holderPid(), copy.processId());
        QCOMPARE(lock.holderProgram(), QStringLiteral("lock_holder"));
        QVERIFY(lock.isHolderOnThisMachine());
        QCOMPARE(pidInLockFile(lockFile()), copy.processId());

        // A killed copy cannot clean up, so its lock file remains; a copy sent a line releases the
        // lock and deletes the file, which the check after waitForFinished confirms.
        if (killed) {
            copy.kill();
        } else {
            copy.write("\n");
            copy.closeWriteChannel();
        }
        QVERIFY(copy.waitForFinished(30000));
        QCOMPARE(QFileInfo::exists(lockFile()), killed);

        // In both rows the same lock object succeeds now that its holder is gone.
        QCOMPARE(lock.take(), DataFileLock::Outcome::Taken);
        QCOMPARE(pidInLockFile(lockFile()), QCoreApplication::applicationPid());
    }

    void aLockFileLeftBehindIsTakenOver_data()
    {
        QTest::addColumn<Holder>("holder");
        QTest::addColumn<DataFileLock::Outcome>("expected");
        QTest::newRow("its copy is gone") << Holder::Gone << DataFileLock::Outcome::Taken;
        QTest::newRow("its number now belongs to another program")
            << Holder::NumberReused << DataFileLock::Outcome::Taken;
        QTest::newRow("made before the machine restarted")
            << Holder::BeforeRestart << DataFileLock::Outcome::Taken;
        QTest::newRow("it names no process") << Holder::NoNumber << DataFileLock::Outcome::Taken;
        QTest::newRow("its copy still runs") << Holder::ThisCopy << DataFileLock::Outcome::HeldElsewhere;
    }
    void aLockFileLeftBehindIsTakenOver()
    {
        QFETCH(Holder, holder);
        QFETCH(DataFileLock::Outcome, expected);

        QProcess other;
        // Starts out describing this very process, so the ThisCopy row names a live copy of this
        // program and must meet HeldElsewhere.
        qint64 pid = QCoreApplication::applicationPid();
        QString program = ownProgram();
        QByteArray bootId = QSysInfo::bootUniqueId();
        switch (holder) {
        case Holder::Gone:
            // "true" exits at once and waitForFinished collects it, so kill with signal 0 must
            // fail: no process has that number any more.
            other.start(QStringLiteral("true"), {});
            QVERIFY(other.waitForStarted(30000));
            pid = other.processId();
            QVERIFY(other.waitForFinished(30000));
            QVERIFY(::kill(pid_t(pid), 0) != 0);
            program = QStringLiteral("velmora");
            break;
        case Holder::NumberReused:
            // "sleep" stays alive, but the lock file names a different program, so a live process
            // number alone does not hold the lock.
            other.start(QStringLiteral("sleep"), {QStringLiteral("60")});
            QVERIFY(other.waitForStarted(30000));
            pid = other.processId();
            program = QStringLiteral("velmora");
            break;
        case Holder::BeforeRestart:
            if (bootId.isEmpty())
                QSKIP("this system has no boot id");
            // Only the boot id changes: the stored one no longer matches the current boot's.
            bootId = QByteArray(bootId.size(), '0');
            break;
        case Holder::NoNumber:
        case Holder::ThisCopy:
            break;
        }
        if (holder == Holder::NoNumber) {
            // An empty lock file names no process; pidInLockFile would read it as 0.
            QFile empty(lockFile());
            QVERIFY(empty.open(QIODevice::WriteOnly | QIODevice::NewOnly));
        } else {
            QVERIFY(writeLockFile(lockFile(), pid, program, bootId));
        }

        DataFileLock lock(dataFile());
        QCOMPARE(lock.take(), expected);
        if (expected == DataFileLock::Outcome::Taken)
            QCOMPARE(pidInLockFile(lockFile()), QCoreApplication::applicationPid());
        else
            QCOMPARE(lock.holderPid(), pid);
        // Stops the "sleep" process so it does not outlive the case.
        if (other.state() != QProcess::NotRunning) {
            other.kill();
            other.waitForFinished(30000);
        }
    }

    void whatIsNotTheUsersLockFileIsLeftAsItIs_data()
    {
        QTest::addColumn<Standing>("standing");
        QTest::addColumn<DataFileLock::Outcome>("expected");
        QTest::addColumn<QString>("reason");
        using O = DataFileLock::Outcome;
        QTest::newRow("a named pipe") << Standing::Fifo << O::Refused << "it is a named pipe";
        QTest::newRow("a folder") << Standing::Folder << O::Refused << "it is a folder";
        QTest::newRow("a link to nothing")
            << Standing::LinkToNothing << O::Refused << "it is a link to a file that does not exist";
        QTest::newRow("a link to a file of the user's")
            << Standing::LinkToUsersFile << O::Refused << "it is a link to another file";
        QTest::newRow("another user's file")
            << Standing::OtherUsersFile << O::Refused << "it belongs to " + DataFile::ownerName(OtherUser);
        QTest::newRow("a data folder of another user's, open to all")
            << Standing::OtherUsersFolder << O::Unavailable
            << "its folder belongs to " + DataFile::ownerName(OtherUser);
    }
    // A FIFO is never opened: opening it would wait for a writer for ever.
    void whatIsNotTheUsersLockFileIsLeftAsItIs()
    {
        QFETCH(Standing, standing);
        QFETCH(DataFileLock::Outcome, expected);
        QFETCH(QString, reason);
        const QByteArray lock = QFile::encodeName(lockFile());
        const QString notes = m_dir.filePath(QStringLiteral("notes.txt"));
        const QByteArray folder = QFile::encodeName(m_dir.filePath(QStringLiteral("Velmora")));
        // Only root can chown a file to another user, so both rows that need another owner are
        // skipped otherwise.
        if ((standing == Standing::OtherUsersFile || standing == Standing::OtherUsersFolder) && ::geteuid() != 0)
            QSKIP("Only root can give a file to another user.");
        // The user's own folder, private already: the lock leaves it so.
        QCOMPARE(::chmod(folder.constData(), 0700), 0);
        switch (standing) {
        case Standing::Fifo:
            // A pipe with no writer is what the comment above means: opening it would block.
            QCOMPARE(::mkfifo(lock.constData(), 0644), 0);
            break;
        case Standing::Folder:
            QCOMPARE(::mkdir(lock.constData(), 0755), 0);
            break;
        case Standing::LinkToNothing:
            QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("gone")), lockFile()));
            break;
        case Standing::LinkToUsersFile: {
            QFile file(notes);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("the user's own notes\n");
            file.close();
            QCOMPARE(::chmod(QFile::encodeName(notes).constData(), 0644), 0);
            // The link points at a real file of the user's, which must come through unchanged.
            QCOMPARE(::symlink(QFile::encodeName(notes).constData(), lock.constData()), 0);
            break;
        }
        case Standing::OtherUsersFile:
            // The content names this live copy, yet the owner alone must get it refused.
            QVERIFY(writeLockFile(lockFile(), QCoreApplication::applicationPid(), ownProgram(),
                                  QSysInfo::bootUniqueId()));
            QCOMPARE(::chmod(lock.constData(), 0644), 0);
            QCOMPARE(::chown(lock.constData(), OtherUser, OtherUser), 0);
            break;
        case Standing::OtherUsersFolder:
            // Here nothing is at the lock path; a folder open to everyone but owned by someone
            // else makes the lock Unavailable rather than Refused.
            QCOMPARE(::chown(folder.constData(), OtherUser, OtherUser), 0);
            QCOMPARE(::chmod(folder.constData(), 0777), 0);
            break;
        }
        // Snapshots of the lock path, the notes file and the folder before take, compared
        // afterwards to prove nothing was opened, followed or changed.
        const QByteArray lockBefore = pathState(lockFile());
        const QByteArray notesBefore = pathState(notes);
        const QByteArray folderBefore = pathState(m_dir.filePath(QStringLiteral("Velmora")));

        DataFileLock taker(dataFile());
        QCOMPARE(taker.take(), expected);
        QCOMPARE(taker.lastError(), reason);
        QCOMPARE(pathState(lockFile()), lockBefore);
        QCOMPARE(pathState(notes), notesBefore);
        QCOMPARE(pathState(m_dir.filePath(QStringLiteral("Velmora"))), folderBefore);
        const QDir velmora(m_dir.filePath(QStringLiteral("Velmora")));
        // Nothing is added beside the entry the case made; in the other-owner folder nothing stood
        // there, so it stays empty.
        QCOMPARE(velmora.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                 standing == Standing::OtherUsersFolder ? QStringList() : QStringList{DataFileLock::FileName});

        // Once it is gone, the lock is taken as usual.
        if (standing == Standing::Folder)
            QCOMPARE(::rmdir(lock.constData()), 0);
        else
            ::unlink(lock.constData());
        // The folder is given back to this user so the second take can succeed; in that row the
        // unlink before it found nothing to remove.
        if (standing == Standing::OtherUsersFolder)
            QCOMPARE(::chown(folder.constData(), ::geteuid(), ::getegid()), 0);
        // The same object that was refused takes the lock once the obstacle is gone, and writes it
        // with mode 0600.
        QCOMPARE(taker.take(), DataFileLock::Outcome::Taken);
        QCOMPARE(modeOf(lockFile()), 0600);
        QFile::remove(notes);
    }

    void aFolderThatCannotHoldALockIsReported()
    {
        // A regular file named "deeper" stands where a folder is needed, so the lock's folders
        // cannot be made; it must still be a file afterwards.
        QFile blocker(m_dir.filePath(QStringLiteral("deeper")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        DataFileLock lock(m_dir.filePath(QStringLiteral("deeper/Velmora/Gpa.sqlite")));
        QCOMPARE(lock.take(), DataFileLock::Outcome::Unavailable);
        QVERIFY(!lock.lastError().isEmpty());
        QVERIFY(QFileInfo(m_dir.filePath(QStringLiteral("deeper"))).isFile());
        QFile::remove(m_dir.filePath(QStringLiteral("deeper")));
    }
};

QTEST_GUILESS_MAIN(tst_DataFileLock)
#include "tst_datafilelock.moc"
