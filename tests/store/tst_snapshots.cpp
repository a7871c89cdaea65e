// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/gradestore.h"
#include "store/snapshots.h"

#include "datahome.h"
#include "store/storefixture.h"

#include <QtTest>

#include <sys/stat.h>

using namespace velmora;
using namespace velmora::testing;

class tst_Snapshots : public QObject
{
    Q_OBJECT

private slots:
    void aSnapshotKeepsTheFiguresAndRestoreBringsThemBack();
    void snapshotsArePrivateWhateverTheUmask();
    void theNewestTwentyAreKept();
    void nothingToKeepWithoutADataFile();
    void restoreRefusesWhatIsNoFile();
};

namespace {

// A data file made the way Velmora makes it, with `points` in term 1.
void makeDataFile(const QString &points)
{
    makeStoreFile();
    storeTexts({{QStringLiteral("quartergpa1"), points}});
}

QString termOnePoints(const QString &path)
{
    PlainConnection plain(path);
    return plain.field(QStringLiteral("quartergpa1")).toString();
}

mode_t modeOf(const QString &path)
{
    struct stat status{};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 07777;
}

ino_t inodeOf(const QString &path)
{
    struct stat status{};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status.st_ino;
}

} // namespace

void tst_Snapshots::aSnapshotKeepsTheFiguresAndRestoreBringsThemBack()
{
    DataHome home;
    makeDataFile(QStringLiteral("3.50"));
    Snapshots snapshots(DataHome::file());
    QString taken;
    QVERIFY2(snapshots.take(&taken), qPrintable(snapshots.error()));
    QCOMPARE(QFileInfo(taken).absolutePath(), DataHome::folder() + QStringLiteral("/snapshots"));
    QCOMPARE(termOnePoints(taken), QStringLiteral("3.50"));

    {
        PlainConnection plain;
        QCOMPARE(plain.exec(QStringLiteral("UPDATE GPA SET quartergpa1 = ''")), QString());
    }
    const ino_t inode = inodeOf(DataHome::file());
    const mode_t mode = modeOf(DataHome::file());
    QString keptBefore;
    QVERIFY2(snapshots.restore(taken, &keptBefore), qPrintable(snapshots.error()));
    QCOMPARE(termOnePoints(DataHome::file()), QStringLiteral("3.50"));
    // What the restore replaced is kept too.
    QCOMPARE(termOnePoints(keptBefore), QString());
    // Put back inside the file: its place and mode stay.
    QCOMPARE(inodeOf(DataHome::file()), inode);
    QCOMPARE(modeOf(DataHome::file()), mode);

    const QList<Snapshots::Snapshot> all = snapshots.list();
    QCOMPARE(all.size(), 2);
    QCOMPARE(all.first().path, keptBefore);
    QCOMPARE(all.last().path, taken);
    QVERIFY(qAbs(all.last().taken.secsTo(QDateTime::currentDateTimeUtc())) < 60);
}

void tst_Snapshots::snapshotsArePrivateWhateverTheUmask()
{
    DataHome home;
    makeDataFile(QStringLiteral("1"));
    const mode_t previous = ::umask(0);
    const auto restoreUmask = qScopeGuard([previous] { ::umask(previous); });
    Snapshots snapshots(DataHome::file());
    QString taken;
    QVERIFY2(snapshots.take(&taken), qPrintable(snapshots.error()));
    QCOMPARE(modeOf(taken), mode_t(0600));
    QCOMPARE(modeOf(snapshots.folder()), mode_t(0700));
    // Nothing half-made is left beside it.
    QCOMPARE(QDir(snapshots.folder()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

void tst_Snapshots::theNewestTwentyAreKept()
{
    DataHome home;
    makeDataFile(QStringLiteral("0"));
    Snapshots snapshots(DataHome::file());
    QStringList taken;
    for (int i = 0; i < Snapshots::Kept + 3; ++i) {
        PlainConnection plain;
        QCOMPARE(plain.exec(QStringLiteral("UPDATE GPA SET quartergpa1 = ?"), {QString::number(i)}), QString());
        QString path;
        QVERIFY2(snapshots.take(&path), qPrintable(snapshots.error()));
        taken.prepend(path);
    }
    const QList<Snapshots::Snapshot> all = snapshots.list();
    QCOMPARE(all.size(), Snapshots::Kept);
    for (int i = 0; i < Snapshots::Kept; ++i)
        QCOMPARE(all.at(i).path, taken.at(i));
    QCOMPARE(termOnePoints(all.first().path), QString::number(Snapshots::Kept + 2));
    QCOMPARE(termOnePoints(all.last().path), QStringLiteral("3"));

    // Putting back the oldest kept works: it is not trimmed before it is read.
    QVERIFY2(snapshots.restore(all.last().path), qPrintable(snapshots.error()));
    QCOMPARE(termOnePoints(DataHome::file()), QStringLiteral("3"));
    QCOMPARE(snapshots.list().size(), Snapshots::Kept);
}

void tst_Snapshots::nothingToKeepWithoutADataFile()
{
    DataHome home;
    Snapshots snapshots(DataHome::file());
    QVERIFY(!snapshots.take());
    QVERIFY(snapshots.error().contains(QDir::toNativeSeparators(DataHome::file())));
    QVERIFY(snapshots.list().isEmpty());
}

void tst_Snapshots::restoreRefusesWhatIsNoFile()
{
    DataHome home;
    makeDataFile(QStringLiteral("2.5"));
    const QByteArray before = DataHome::fileBytes();
    Snapshots snapshots(DataHome::file());
    QVERIFY(!snapshots.restore(home.path()));                                  // a folder
    QVERIFY(!snapshots.restore(home.path() + QStringLiteral("/missing.sqlite")));
    QVERIFY(!snapshots.error().isEmpty());
    QCOMPARE(DataHome::fileBytes(), before);
}

VELMORA_CORE_TEST_MAIN(tst_Snapshots)
#include "tst_snapshots.moc"
