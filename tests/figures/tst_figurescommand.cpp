// SPDX-License-Identifier: GPL-3.0-or-later
// The real velmora-figures, run on data files made here: what it shows and
// answers for hand-worked figures, round trips through export and import,
// files it refuses, the lock of a running copy, snapshots and restore, and
// its command line.

#include "datahome.h"
#include "store/datafilelock.h"
#include "store/gradestore.h"
#include "store/snapshots.h"
#include "store/storefixture.h"

#include <QProcess>
#include <QtTest>

#include <functional>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

using namespace velmora;
using namespace velmora::testing;

namespace {

// What a run of the command returned. status stays -1 when the process crashed, or did not finish
// within the time figures() allows.
struct Run
{
    int status = -1;
    QString out;
    QString err;
};

using Environment = QList<QPair<QString, QString>>;

// Runs the command with the data home of the test, as a user would.
// `changes` changes the test's own environment for it (an empty value
// removes a variable); `setUp` readies the process further (its output
// files, a limit set in the child).
Run figures(const QStringList &arguments, const QByteArray &input = {}, const Environment &changes = {},
            const std::function<void(QProcess &)> &setUp = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A fixed UTF-8 C locale, so that messages and number formats do not depend on the machine
    // running the tests.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    for (const auto &[name, value] : changes) {
        if (value.isEmpty())
            environment.remove(name);
        else
            environment.insert(name, value);
    }
    process.setProcessEnvironment(environment);
    // Runs before start(), because output files and a child process modifier only take effect when
    // set beforehand.
    if (setUp)
        setUp(process);
    process.start(QStringLiteral(VELMORA_FIGURES), arguments);
    process.write(input);
    // Closing the write channel gives the command end of input, so a command reading standard
    // input does not wait for more.
    process.closeWriteChannel();
    // A run still going after 60 seconds yields a default Run, with status -1 and no output.
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

using Fields = QList<QPair<QString, QString>>;

// A real X server for the test's runs, on a display it picks itself.
class XServer
{
public:
    XServer()
    {
        // With -displayfd 1, Xvfb chooses a free display and writes its number on standard output.
        // -noreset keeps the server up when its last client leaves, and -nolisten tcp keeps it to
        // local connections.
        m_process.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                  QStringLiteral("-screen"), QStringLiteral("0"),
                                                  QStringLiteral("640x480x24"), QStringLiteral("-nolisten"),
                                                  QStringLiteral("tcp"), QStringLiteral("-noreset")});
        if (!m_process.waitForStarted(10000))
            return;
        // Waits until a whole line with the display number is there. If none arrives, m_display
        // stays empty.
        while (!m_process.canReadLine() && m_process.waitForReadyRead(10000)) {
        }
        const QByteArray line = m_process.readLine().trimmed();
        if (!line.isEmpty())
            m_display = QStringLiteral(":") + QString::fromLatin1(line);
    }
    ~XServer()
    {
        m_process.terminate();
        m_process.waitForFinished(10000);
    }
    QString display() const { return m_display; }   // empty where none started

private:
    QProcess m_process;
    QString m_display;
};

// The dbus-daemon processes of this user whose environment names `home`:
// those a run autolaunched with the test's HOME.
QList<qint64> busDaemonsOf(const QString &home)
{
    QList<qint64> found;
    // The trailing NUL matters because /proc/<pid>/environ separates entries with NULs. The marker
    // therefore matches only a HOME equal to `home`, not one that merely starts with it.
    const QByteArray marker = "HOME=" + QFile::encodeName(home) + '\0';
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile name(QStringLiteral("/proc/%1/comm").arg(pid));
        // Only processes whose command name is exactly dbus-daemon are looked at further.
        // Unreadable entries, such as processes that have ended, are skipped.
        if (!name.open(QIODevice::ReadOnly) || name.readAll().trimmed() != "dbus-daemon")
            continue;
        QFile environment(QStringLiteral("/proc/%1/environ").arg(pid));
        if (environment.open(QIODevice::ReadOnly) && environment.readAll().contains(marker))
            found << pid;
    }
    return found;
}

// What stands at a path, links not followed: its kind and, for a regular
// file, its bytes.
struct Standing
{
    mode_t kind = 0;   // S_IFREG, S_IFIFO...; 0 where nothing stands
    QByteArray bytes;
    friend bool operator==(const Standing &, const Standing &) = default;

    static Standing at(const QString &path)
    {
        struct stat status{};
        // lstat reports the link itself, not its target, so a link standing at the path compares
        // as a link.
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
            return {};
        Standing standing{mode_t(status.st_mode & S_IFMT), {}};
        QFile file(path);
        // Only regular files are read. Opening a named pipe or a device here could block, or read
        // bytes that belong to someone else.
        if (S_ISREG(status.st_mode) && file.open(QIODevice::ReadOnly))
            standing.bytes = file.readAll();
        return standing;
    }
};

// Files in a folder other than `except`: what a failed write left behind.
QStringList leftIn(const QString &folder, const QStringList &except)
{
    // Hidden and System are included so that dot files, pipes and sockets left behind are counted
    // too.
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : except)
        names.removeAll(name);
    return names;
}

// A limit on the size of any file the child writes, SIGXFSZ ignored, so
// that a write past it fails as a full disk's does.
std::function<void(QProcess &)> fileSizeLimit(rlim_t bytes, const QString &standardOutput = {})
{
    // With a standard output file given, the child's output is truncated into that file, so the
    // size limit applies to standard output as well.
    return [bytes, standardOutput](QProcess &process) {
        if (!standardOutput.isEmpty())
            process.setStandardOutputFile(standardOutput, QIODevice::Truncate);
        // The modifier runs in the child after fork and before exec, so the limit binds only the
        // command. Setting the soft and hard limits alike keeps the child from raising it again.
        process.setChildProcessModifier([bytes] {
            const struct rlimit limit{bytes, bytes};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::signal(SIGXFSZ, SIG_IGN);
        });
    };
}

QString pdfText(const QString &pdf)
{
    QProcess text;
    // -layout keeps the page's columns, and "-" sends the text to standard output. A conversion
    // that fails or times out yields an empty text.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    text.waitForFinished(30000);
    return QString::fromUtf8(text.readAllStandardOutput());
}

// A data file made the way Velmora makes it, holding `fields`.
void makeDataFile(const Fields &fields)
{
    // Makes the store's file first, then writes the texts into its fields.
    makeStoreFile();
    storeTexts(fields);
}

// `path` defaults to the data file of the current data home, read through a plain connection. A
// field that is not there reads as an empty text.
QString field(const QString &name, const QString &path = DataHome::file())
{
    PlainConnection plain(path);
    return plain.field(name).toString();
}

// Term 1: classes 4 x 3 and 3 x 4, stored 24 / 7 (GPA 3.42857142857143).
// Term 2: classes 3.5 x 3 and 2 x 3, stored 16.5 / 6 (2.75). The totals
// stored are stale: 30 / 10.
const Fields TwoTerms = {
    {QStringLiteral("firstquartergpa1"), QStringLiteral("4")},   {QStringLiteral("firstquarterhours1"), QStringLiteral("3")},
    {QStringLiteral("firstquartergpa2"), QStringLiteral("3")},   {QStringLiteral("firstquarterhours2"), QStringLiteral("4")},
    {QStringLiteral("secondquartergpa1"), QStringLiteral("3.5")}, {QStringLiteral("secondquarterhours1"), QStringLiteral("3")},
    {QStringLiteral("secondquartergpa2"), QStringLiteral("2")},  {QStringLiteral("secondquarterhours2"), QStringLiteral("3")},
    {QStringLiteral("quartergpa1"), QStringLiteral("24")},       {QStringLiteral("quarterhours1"), QStringLiteral("7")},
    {QStringLiteral("quartergpa2"), QStringLiteral("16.5")},     {QStringLiteral("quarterhours2"), QStringLiteral("6")},
    {QStringLiteral("quartergpa11"), QStringLiteral("30")},      {QStringLiteral("quarterhours11"), QStringLiteral("10")},
};

} // namespace

class tst_FiguresCommand : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before every test function and every data row. Each row therefore starts
    // with a data home of its own and no data file.
    void init() { m_home = std::make_unique<DataHome>(); }
    void cleanup() { m_home.reset(); }

    void commandLine_data();
    void commandLine();
    void showGivesTheScreensFiguresAndNotes();
    void readingChangesNothing();
    void fileWithoutFiguresIsRefusedUnchanged_data();
    void fileWithoutFiguresIsRefusedUnchanged();
    void planAnswers_data();
    void planAnswers();
    void exportThenImportKeepsEveryText_data();
    void exportThenImportKeepsEveryText();
    void exportTableIsForReading();
    void openedFilesAreForTheDesktop();
    void badImportsAreRefused_data();
    void badImportsAreRefused();
    void writingIsRefusedWhileVelmoraRuns();
    void readingSaysWhileVelmoraIsOpen();
    void restoreBringsBackWhatClearAllTook();
    void transcriptHasEveryFigure();
    void transcriptNameReachesThePage_data();
    void transcriptNameReachesThePage();
    void helpDoesNothingElse_data();
    void helpDoesNothingElse();
    void anotherFiguresCommandHoldsTheLock();
    void outputTargets_data();
    void outputTargets();
    void failedWritesEndWithTheReason_data();
    void failedWritesEndWithTheReason();

private:
    std::unique_ptr<DataHome> m_home;
};

void tst_FiguresCommand::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("says");   // on standard output for 0, on standard error otherwise
    // The "says" text must appear in the output stream that this row's status selects.
    QTest::newRow("help") << QStringList{"--help"} << 0 << "transcript";
    QTest::newRow("version") << QStringList{"--version"} << 0 << "velmora-figures 1.4";
    QTest::newRow("a command's help") << QStringList{"plan", "--help"} << 0 << "Usage: velmora-figures plan [options]";
    QTest::newRow("no command") << QStringList{} << 2 << "velmora-figures: a command is needed";
    QTest::newRow("unknown command") << QStringList{"graph"} << 2 << "no command \"graph\"";
    QTest::newRow("unknown option") << QStringList{"show", "--colour"} << 2 << "velmora-figures: ";
    QTest::newRow("decimals past 15") << QStringList{"show", "--decimals", "16"} << 2 << "--decimals";
    QTest::newRow("plan without a question") << QStringList{"plan"} << 2 << "--target";
    QTest::newRow("target without hours") << QStringList{"plan", "--target", "3.5"} << 2 << "--hours";
    QTest::newRow("import without a file") << QStringList{"import"} << 2 << "one file";
    QTest::newRow("an empty output name") << QStringList{"export", "-o", ""} << 2 << "--output needs a file name";
    QTest::newRow("an empty transcript name") << QStringList{"transcript", "--output="} << 2 << "--output needs a file name";
    QTest::newRow("an empty data file name") << QStringList{"show", "--file", ""} << 2 << "--file needs a path";
    QTest::newRow("an argument show takes not") << QStringList{"show", "extra"} << 2 << "show takes no argument";
    QTest::newRow("--open to standard output") << QStringList{"export", "--open", "-o", "-"} << 2 << "--open needs a file";
    QTest::newRow("an unknown format") << QStringList{"export", "--format", "xml"} << 2 << "--format is csv, json or table";
    QTest::newRow("a separator of two characters") << QStringList{"show", "--decimal-separator", ".,"} << 2
                                                   << "--decimal-separator";
}

void tst_FiguresCommand::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, says);
    const Run run = figures(arguments);
    QCOMPARE(run.status, status);
    // Success text is looked for on standard output and failure text on standard error. Failures
    // must also start with the program's name.
    QVERIFY2((status == 0 ? run.out : run.err).contains(says), qPrintable(run.out + run.err));
    if (status != 0)
        QVERIFY2(run.err.startsWith(QLatin1String("velmora-figures: ")), qPrintable(run.err));
}

void tst_FiguresCommand::showGivesTheScreensFiguresAndNotes()
{
    makeDataFile(TwoTerms);
    // Shows each term's figures counted from its classes, 24 / 7 and 16.5 / 6, and the cumulative
    // 40.5 / 13.
    Run run = figures({"show"});
    QCOMPARE(run.status, 0);
    // 24 / 7 = 3.42857142857143; 40.5 / 13 = 3.11538461538462.
    QVERIFY2(run.out.contains(QLatin1String("3.43")), qPrintable(run.out));
    QVERIFY2(run.out.contains(QLatin1String("2.75")), qPrintable(run.out));
    QVERIFY2(run.out.contains(QLatin1String("3.12")), qPrintable(run.out));
    QVERIFY2(run.out.contains(QLatin1String("40.5")), qPrintable(run.out));
    // The stored totals are 30 / 10, but the classes count to 40.5 / 13. That mismatch is what
    // brings up the note.
    QVERIFY2(run.out.contains(QLatin1String("Update Cumulative G.P.A")), qPrintable(run.out));   // stale totals

    run = figures({"show", "--decimals", "15"});
    // With 15 decimals, the figure may be printed padded with a zero or trimmed. Either form
    // passes.
    QVERIFY2(run.out.contains(QLatin1String("3.428571428571430")) || run.out.contains(QLatin1String("3.42857142857143")),
             qPrintable(run.out));
}

void tst_FiguresCommand::readingChangesNothing()
{
    // Reading with no data file fails with status 1 and leaves no file behind.
    const Run missing = figures({"show"});
    QCOMPARE(missing.status, 1);
    QVERIFY2(missing.err.contains(QLatin1String("no data file")), qPrintable(missing.err));
    QVERIFY(!QFileInfo::exists(DataHome::file()));

    makeDataFile(TwoTerms);
    const QByteArray before = DataHome::fileBytes();
    for (const QStringList &arguments : {QStringList{"show"}, QStringList{"export"}, QStringList{"snapshots"},
                                         QStringList{"plan", "--target", "3", "--hours", "10"}})
        QCOMPARE(figures(arguments).status, 0);
    QCOMPARE(DataHome::fileBytes(), before);
}

void tst_FiguresCommand::fileWithoutFiguresIsRefusedUnchanged_data()
{
    // A row with no statements leaves other.sqlite as a file of no bytes.
    QTest::addColumn<QStringList>("statements");   // none: a file of no bytes
    QTest::addColumn<QString>("reason");

    QTest::newRow("a file of no bytes") << QStringList() << ": the file is empty: it holds no figures";
    QTest::newRow("no table GPA") << QStringList{QStringLiteral("CREATE TABLE other (a TEXT)")}
                                  << ": the file has no table \"GPA\"";
    QTest::newRow("table GPA without a record") << QStringList{createTableWithout({})}
                                                << " holds no record of figures";
}

// Reading opens the file read-only: a file that holds no figures is refused
// by name, and keeps its bytes and its mode, whichever command read it.
void tst_FiguresCommand::fileWithoutFiguresIsRefusedUnchanged()
{
    QFETCH(QStringList, statements);
    QFETCH(QString, reason);
    // A file in the data home under another name, so that any file the command makes beside it
    // shows up in the final listing.
    const QString other = m_home->path() + QStringLiteral("/other.sqlite");
    {
        QFile file(other);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    if (!statements.isEmpty()) {
        PlainConnection plain(other);
        for (const QString &sql : std::as_const(statements))
            QCOMPARE(plain.exec(sql), QString());
    }
    // The mode is set here so that each run can be checked for leaving it unchanged.
    QCOMPARE(::chmod(QFile::encodeName(other).constData(), 0644), 0);
    QFile file(other);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    // Every command that reads; restore reads the file it is given, and says
    // why in the words of a snapshot's check.
    const QString elsewhere = QDir::tempPath() + QStringLiteral("/velmora-never-written.pdf");
    const QList<QStringList> readers{
        {"show", "--file", other},
        {"export", "--file", other},
        {"export", "--format", "table", "--file", other},
        {"transcript", "-o", elsewhere, "--file", other},
        {"plan", "--add", "4x3", "--file", other},
        {"restore", other},
    };
    for (const QStringList &arguments : readers) {
        const Run run = figures(arguments);
        QCOMPARE(run.status, 1);
        // restore reports a snapshot's check, so only the file's name is required in its message.
        // The other commands must give the file's name followed by this row's reason.
        if (arguments.first() == QLatin1String("restore"))
            QVERIFY2(run.err.contains(other), qPrintable(run.err));
        else
            QVERIFY2(run.err.contains(other + reason), qPrintable(run.err));
        QVERIFY(!QFileInfo::exists(elsewhere));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        file.close();
        QCOMPARE(fileMode(other), mode_t(0644));
    }
    // After all the runs, the data home holds only other.sqlite: no data file, journal, lock or
    // snapshots folder was made.
    QCOMPARE(QDir(m_home->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("other.sqlite")});
}

void tst_FiguresCommand::planAnswers_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("says");
    // Counted: 40.5 points over 13 hours. 3.5 over 28 hours needs 98 - 40.5 =
    // 57.5 points in 15 hours: 3.8333..., so 3.84 at the least.
    QTest::newRow("reachable") << QStringList{"--target", "3.5", "--hours", "15"} << 0 << "at least 3.84 (3.8333";
    // 4 in every one of 5 hours gives 60.5 / 18 = 3.36111...: short of 3.9.
    QTest::newRow("unreachable") << QStringList{"--target", "3.9", "--hours", "5"} << 0 << "3.36";
    // A term of 4 x 3 and 3.7 x 4: 26.8 / 7 = 3.82857142857143; with it
    // 67.3 / 20 = 3.365.
    QTest::newRow("a term added") << QStringList{"--add", "4x3", "3.7x4"} << 0 << "3.83";
    // The same term, then 3.5 over 10 hours more: 3.5 x 30 = 105 points, 37.7
    // of them in 10 hours: 3.77.
    QTest::newRow("a term added, then a target")
        << QStringList{"--add", "4x3", "3.7x4", "--target", "3.5", "--hours", "10"} << 0 << "3.77";
    // Giving --target without --hours is a usage error (status 2), even after --add.
    QTest::newRow("a term added, then a target without hours")
        << QStringList{"--add", "4x3", "--target", "3.5"} << 2 << "--target and --hours go together";
    // A class that does not parse is refused with status 1, not as a usage error.
    QTest::newRow("a class that does not read") << QStringList{"--add", "Ax3"} << 1 << "not a number";
}

void tst_FiguresCommand::planAnswers()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, says);
    makeDataFile(TwoTerms);
    // Each row runs plan against the two terms, where 40.5 points over 13 hours are counted.
    const Run run = figures(QStringList{"plan"} + arguments);
    QCOMPARE(run.status, status);
    QVERIFY2((status == 0 ? run.out : run.err).contains(says), qPrintable(run.out + run.err));
}

void tst_FiguresCommand::exportThenImportKeepsEveryText_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<Fields>("fields");
    // Texts that a careless export or import would alter. They are a decimal comma, surrounding
    // spaces, quotes with a comma and a newline, a lone tab, letters outside the Basic
    // Multilingual Plane, and a leading byte order mark.
    const Fields odd = {
        {QStringLiteral("quartergpa1"), QStringLiteral("3,50")},
        {QStringLiteral("quarterhours1"), QStringLiteral(" 15 ")},
        {QStringLiteral("firstquartergpa1"), QStringLiteral("A \"quoted\", comma\nand a line")},
        {QStringLiteral("firstquarterhours1"), QStringLiteral("\t")},
        {QStringLiteral("tenthquartergpa6"), QStringLiteral("\u00e9\U0001F393")},
        {QStringLiteral("quartergpa11"), QStringLiteral("\ufeff007")},
    };
    // Each format gets the same three rows: an empty record, the two terms, and the odd texts.
    for (const QString &format : {QStringLiteral("csv"), QStringLiteral("json")}) {
        QTest::addRow("%s, empty", qPrintable(format)) << format << Fields{};
        QTest::addRow("%s, two terms", qPrintable(format)) << format << TwoTerms;
        QTest::addRow("%s, odd texts", qPrintable(format)) << format << odd;
    }
}

void tst_FiguresCommand::exportThenImportKeepsEveryText()
{
    QFETCH(QString, format);
    QFETCH(Fields, fields);
    makeDataFile(fields);
    const QString exported = m_home->path() + QStringLiteral("/figures.") + format;
    QCOMPARE(figures({"export", "--format", format, "-o", exported}).status, 0);

    // Into another file that holds other figures.
    const QString other = m_home->path() + QStringLiteral("/other/Gpa.sqlite");
    QDir().mkpath(QFileInfo(other).absolutePath());
    // The copy is then changed in exactly two fields. The import must therefore report two fields
    // changed and nothing more.
    QFile::copy(DataHome::file(), other);
    {
        PlainConnection plain(other);
        QCOMPARE(plain.exec(QStringLiteral("UPDATE GPA SET quartergpa5 = '9', firstquartergpa1 = 'x'")), QString());
    }
    const Run imported = figures({"import", "--file", other, exported});
    QCOMPARE(imported.status, 0);
    // quartergpa5 and firstquartergpa1 differed; the import says it changed them.
    QVERIFY2(imported.out.startsWith(QLatin1String("2 fields changed:\n")), qPrintable(imported.out));
    // After the import, every field of the other file holds the same text as the source data file.
    for (const QString &name : GradeRecord::fieldNames())
        QCOMPARE(field(name, other), field(name));
    // The figures it replaced are kept, and the list says why.
    const QList<Snapshots::Snapshot> kept = Snapshots(other).list();
    // The import kept exactly one snapshot, marked as taken before an import. It holds the
    // replaced value "9".
    QCOMPARE(kept.size(), 1);
    QCOMPARE(kept.first().reason, Snapshots::Reason::Import);
    QCOMPARE(field(QStringLiteral("quartergpa5"), kept.first().path), QStringLiteral("9"));
    const Run listed = figures({"snapshots", "--file", other});
    QCOMPARE(listed.status, 0);
    QVERIFY2(listed.out.contains(QLatin1String("  before an import     Gpa-000001-")), qPrintable(listed.out));

    // Into a data file not made yet: it is made, with the same texts.
    const QString fresh = m_home->path() + QStringLiteral("/fresh/Gpa.sqlite");
    QDir().mkpath(QFileInfo(fresh).absolutePath());
    // Importing into a path with no data file creates one, holding the same texts.
    QCOMPARE(figures({"import", "--file", fresh, exported}).status, 0);
    for (const QString &name : GradeRecord::fieldNames())
        QCOMPARE(field(name, fresh), field(name));

    const QString again = m_home->path() + QStringLiteral("/again.") + format;
    // Exporting the imported file again must give the first export byte for byte. A text changed
    // anywhere in the round trip would show here.
    QCOMPARE(figures({"export", "--file", other, "--format", format, "-o", again}).status, 0);
    QFile a(exported), b(again);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    QCOMPARE(b.readAll(), a.readAll());
}

void tst_FiguresCommand::exportTableIsForReading()
{
    makeDataFile(TwoTerms);
    const QString table = m_home->path() + QStringLiteral("/table.csv");
    Run run = figures({"export", "--format", "table", "-o", table});
    QCOMPARE(run.status, 0);
    QFile file(table);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The table is marked as a table for reading, and its figures are counted from the classes.
    QVERIFY2(text.contains(QLatin1String("a table for reading")), qPrintable(text));
    // The terms counted from their classes: 24 / 7 and 16.5 / 6, 40.5 / 13 in
    // all, numbers as a spreadsheet reads them.
    for (const char *figure : {"3.42857142857143", "2.75", "40.5", "3.11538461538462"})
        QVERIFY2(text.contains(QLatin1String(figure)), figure);

    const QByteArray before = DataHome::fileBytes();
    // Importing the table is refused with status 1, and the data file's bytes stay the same.
    run = figures({"import", table});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(QLatin1String("table of your figures for reading")), qPrintable(run.err));
    QCOMPARE(DataHome::fileBytes(), before);
}

void tst_FiguresCommand::openedFilesAreForTheDesktop()
{
    // A text a spreadsheet would run as a formula.
    makeDataFile({{QStringLiteral("firstquartergpa3"), QStringLiteral("=1+2")}});
    // The desktop's opener, as a stand-in that keeps what it was given and
    // the environment it ran in.
    const QString bin = m_home->path() + QStringLiteral("/bin");
    const QString opened = m_home->path() + QStringLiteral("/opened");
    QVERIFY(QDir().mkpath(bin));
    QFile opener(bin + QStringLiteral("/xdg-open"));
    QVERIFY(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\ncp \"$1\" \"" + QFile::encodeName(opened) + ".part\"\nenv > \""
                 + QFile::encodeName(opened) + ".env\"\nmv \"" + QFile::encodeName(opened) + ".part\" \""
                 + QFile::encodeName(opened) + "\"\n");
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const Environment desktop = {{"PATH", bin + QStringLiteral(":") + qEnvironmentVariable("PATH")},
                                 {"QT_QPA_PLATFORM", "xcb"}};

    const QString csv = m_home->path() + QStringLiteral("/figures.csv");
    Run run = figures({"export", "--open", "-o", csv}, {}, desktop);
    QCOMPARE(run.status, 0);
    // Polled for up to 20 seconds, because the opened file may appear only after the command has
    // returned.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(opened), 20000);
    QFile file(opened);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The copy handed to the desktop has the formula quoted with a leading apostrophe, so a
    // spreadsheet shows it as text.
    QVERIFY2(file.readAll().contains("\"'=1+2\""), "the CSV opened in a spreadsheet runs a formula");
    QVERIFY(figures({"export"}).out.contains(QLatin1String("\"=1+2\"")));   // the exact CSV stays exact
    // Removed so that the transcript check below waits for a file of its own.
    QFile::remove(opened);

    // Without pdftotext, the transcript half is skipped without failing the test.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        return;
    const QString pdf = m_home->path() + QStringLiteral("/transcript.pdf");
    run = figures({"transcript", "--open", "-o", pdf}, {}, desktop);
    QCOMPARE(run.status, 0);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(opened), 20000);
    // The viewer starts in the session's own environment, not the drawing's.
    QFile environment(opened + QStringLiteral(".env"));
    QVERIFY(environment.open(QIODevice::ReadOnly));
    const QByteArray variables = environment.readAll();
    // The viewer ran with the session's platform, xcb, and without a disabled bus address.
    QVERIFY2(variables.contains("\nQT_QPA_PLATFORM=xcb\n"), variables.constData());
    QVERIFY2(!variables.contains("DBUS_SESSION_BUS_ADDRESS=disabled:"), variables.constData());
}

void tst_FiguresCommand::badImportsAreRefused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("says");
    // Each refusal must name where the problem is: a line for malformed input, or the offending
    // field's name.
    QTest::newRow("malformed JSON") << QByteArray("{\"quartergpa1\": \"3\",") << "Line 1";
    QTest::newRow("an unknown field") << QByteArray("{\"quartergpa12\": \"3\"}") << "quartergpa12";
    QTest::newRow("a number, not a text") << QByteArray("{\"quartergpa1\": 3}") << "quartergpa1";
    QTest::newRow("a CSV with an open quote") << QByteArray("field,meaning,text\r\n\"quartergpa1,x,3\r\n") << "Line 2";
}

void tst_FiguresCommand::badImportsAreRefused()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, says);
    makeDataFile(TwoTerms);
    const QByteArray before = DataHome::fileBytes();
    const QString bad = m_home->path() + QStringLiteral("/bad.txt");
    QFile out(bad);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(content);
    out.close();
    const Run run = figures({"import", bad});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(says), qPrintable(run.err));
    // A refused import says that nothing changed, leaves the data file's bytes as they were, and
    // keeps no snapshot.
    QVERIFY2(run.err.contains(QLatin1String("Nothing was changed.")), qPrintable(run.err));
    QCOMPARE(DataHome::fileBytes(), before);
    QVERIFY(Snapshots(DataHome::file()).list().isEmpty());
}

void tst_FiguresCommand::writingIsRefusedWhileVelmoraRuns()
{
    makeDataFile(TwoTerms);
    const QString exported = m_home->path() + QStringLiteral("/figures.json");
    QCOMPARE(figures({"export", "--format", "json", "-o", exported}).status, 0);
    // One snapshot is kept so that restore has something it could bring back.
    Snapshots(DataHome::file()).take(Snapshots::Reason::ClearAll);
    const QByteArray before = DataHome::fileBytes();

    // The lock is taken in this test process, so every write the command tries meets a held lock.
    DataFileLock running(DataHome::file());   // as a copy of Velmora holds it
    QCOMPARE(running.take(), DataFileLock::Outcome::Taken);
    for (const QStringList &arguments : {QStringList{"import", exported}, QStringList{"restore"}}) {
        const Run run = figures(arguments);
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(QLatin1String("Velmora is open")), qPrintable(run.err));
        QCOMPARE(DataHome::fileBytes(), before);
    }
    // The refused commands kept no snapshot of their own: the count is still one.
    QCOMPARE(Snapshots(DataHome::file()).list().size(), 1);
}

void tst_FiguresCommand::readingSaysWhileVelmoraIsOpen()
{
    makeDataFile(TwoTerms);
    const QString note = QStringLiteral("Velmora is open on this file: figures typed on its open screen are "
                                        "stored when that screen is left");
    const Run closedShow = figures({"show"});
    const Run closedExport = figures({"export"});
    QVERIFY2(!closedShow.out.contains(note), qPrintable(closedShow.out));
    QVERIFY2(closedExport.err.isEmpty(), qPrintable(closedExport.err));

    // A lock file left by a copy that is gone says nothing.
    const QString lockPath = QFileInfo(DataHome::file()).absolutePath() + QStringLiteral("/Velmora.lock");
    {
        QFile stale(lockPath);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        // A lock file whose recorded holder is not running. The command must treat it as no lock
        // at all.
        stale.write("999999999\nvelmora\nnowhere\n");
    }
    QVERIFY2(!figures({"show"}).out.contains(note), "a stale lock is not an open window");
    QFile::remove(lockPath);

    DataFileLock running(DataHome::file());   // as a copy of Velmora holds it
    QCOMPARE(running.take(), DataFileLock::Outcome::Taken);
    const QByteArray lockBefore = Standing::at(lockPath).bytes;
    const Run show = figures({"show"});
    QCOMPARE(show.status, 0);
    // With the lock held, show prints the same output as before and adds the note.
    QVERIFY2(show.out.startsWith(closedShow.out), qPrintable(show.out));
    QVERIFY2(show.out.contains(note), qPrintable(show.out));
    const Run exported = figures({"export"});
    QCOMPARE(exported.status, 0);
    // The exported text on standard output is unchanged; the note goes to standard error only.
    QCOMPARE(exported.out, closedExport.out);   // the export itself is the file's
    QVERIFY2(exported.err.contains(note), qPrintable(exported.err));
    // Looking took nothing: the lock is as the running copy made it.
    QCOMPARE(Standing::at(lockPath).bytes, lockBefore);
    // The lock can still be taken by its holder after both runs.
    QCOMPARE(running.take(), DataFileLock::Outcome::Taken);
}

void tst_FiguresCommand::restoreBringsBackWhatClearAllTook()
{
    makeDataFile(TwoTerms);
    Snapshots(DataHome::file()).take(Snapshots::Reason::ClearAll);   // as Clear All keeps one
    {
        PlainConnection plain;
        // Clears three fields, leaving the snapshot kept before as the only copy of their figures.
        QCOMPARE(plain.exec(QStringLiteral("UPDATE GPA SET quartergpa1 = '', quarterhours1 = '', "
                                           "firstquartergpa1 = ''")),
                 QString());
    }
    Run run = figures({"snapshots"});
    QCOMPARE(run.status, 0);
    // The snapshot list describes each snapshot: how many terms hold figures, the cumulative
    // figure, and why it was kept.
    QVERIFY2(run.out.contains(QLatin1String("2 terms with figures")), qPrintable(run.out));
    QVERIFY2(run.out.contains(QLatin1String("3.12")), qPrintable(run.out));
    QVERIFY2(run.out.contains(QLatin1String("  before Clear All     Gpa-000001-")), qPrintable(run.out));

    run = figures({"restore"});
    QCOMPARE(run.status, 0);
    // Restore reports three fields changed, matching the three cleared above. It does not word
    // them as changes that "would" be made.
    QVERIFY2(run.out.contains(QLatin1String("\n3 fields changed:\n")), qPrintable(run.out));
    QVERIFY2(!run.out.contains(QLatin1String("would")), qPrintable(run.out));
    QCOMPARE(field(QStringLiteral("quartergpa1")), QStringLiteral("24"));
    QCOMPARE(field(QStringLiteral("firstquartergpa1")), QStringLiteral("4"));
    // What the restore replaced is a snapshot of its own.
    const QList<Snapshots::Snapshot> all = Snapshots(DataHome::file()).list();
    QCOMPARE(all.size(), 2);
    // The list is newest first. The first entry is the snapshot kept before the restore, holding
    // the cleared value.
    QCOMPARE(field(QStringLiteral("quartergpa1"), all.first().path), QString());
    QCOMPARE(all.first().reason, Snapshots::Reason::Restore);
    QCOMPARE(all.last().reason, Snapshots::Reason::ClearAll);
    // Listed newest first, each with why it was kept; a name of an earlier
    // version says it does not know.
    QVERIFY(QFile::copy(all.last().path, Snapshots(DataHome::file()).folder()
                                             + QStringLiteral("/Gpa-20261101T080000.000Z.sqlite")));
    run = figures({"snapshots"});
    QCOMPARE(run.status, 0);
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Four lines: one heading line, then one line per snapshot.
    QCOMPARE(lines.size(), 4);
    QVERIFY2(lines.at(1).contains(QLatin1String("  before a restore     Gpa-000002-")), qPrintable(run.out));
    QVERIFY2(lines.at(2).contains(QLatin1String("  before Clear All     Gpa-000001-")), qPrintable(run.out));
    QVERIFY2(lines.at(3).contains(QLatin1String("  reason not recorded  Gpa-20261101T080000.000Z.sqlite  2 terms")),
             qPrintable(run.out));

    // Restoring a snapshot that does not exist fails, and creates no file under that name.
    run = figures({"restore", "Gpa-nothing.sqlite"});
    QCOMPARE(run.status, 1);
    QVERIFY(!QFileInfo::exists(Snapshots(DataHome::file()).folder() + QStringLiteral("/Gpa-nothing.sqlite")));
}

void tst_FiguresCommand::transcriptHasEveryFigure()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed (scripts/setup.sh installs poppler-utils)");
    makeDataFile(TwoTerms);
    const QString pdf = m_home->path() + QStringLiteral("/transcript.pdf");
    // The name given with --name, and the term and cumulative figures, must all appear in the
    // PDF's text.
    const Run run = figures({"transcript", "-o", pdf, "--name", "Ada Lovelace"});
    QCOMPARE(run.status, 0);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(30000));
    const QString page = QString::fromUtf8(text.readAllStandardOutput());
    for (const char *expected : {"Ada Lovelace", "3.43", "2.75", "3.12", "40.5", "24", "16.5"})
        QVERIFY2(page.contains(QLatin1String(expected)), expected);
}

void tst_FiguresCommand::transcriptNameReachesThePage_data()
{
    QTest::addColumn<bool>("xServer");      // DISPLAY names a real X server; unset otherwise
    QTest::addColumn<QString>("platform");  // QT_QPA_PLATFORM as the session sets it; empty: unset
    QTest::addColumn<QStringList>("name");  // how --name is given
    QTest::addColumn<QString>("printed");
    // A name that needs Latin-1 and Latin Extended-A letters, so that any lossy encoding on the
    // way to the page shows.
    const QString nonAscii = QStringLiteral("Zo\u00eb \u00c5ngstr\u00f6m \u0141\u00f3d\u017a");
    QTest::newRow("X server, xcb, --name A B") << true << "xcb" << QStringList{"--name", "Sam Student"} << "Sam Student";
    QTest::newRow("X server, xcb, --name=A") << true << "xcb" << QStringList{"--name=Sam"} << "Sam";
    QTest::newRow("X server, xcb, -name A") << true << "xcb" << QStringList{"-name", "Sam Student"} << "Sam Student";
    QTest::newRow("X server, xcb, non-ASCII") << true << "xcb" << QStringList{"--name", nonAscii} << nonAscii;
    QTest::newRow("X server, platform unset") << true << "" << QStringList{"--name", "Sam Student"} << "Sam Student";
    // A platform that cannot start here must not keep the transcript from being written.
    QTest::newRow("X server, a platform that cannot start")
        << true << "wayland" << QStringList{"--name", "Sam Student"} << "Sam Student";
    // No display at all: DISPLAY is removed from the environment, and the platform left unset.
    QTest::newRow("no display, platform unset") << false << "" << QStringList{"--name", "Sam Student"} << "Sam Student";
    QTest::newRow("no display, xcb, non-ASCII") << false << "xcb" << QStringList{"--name=" + nonAscii} << nonAscii;
}

void tst_FiguresCommand::transcriptNameReachesThePage()
{
    QFETCH(bool, xServer);
    QFETCH(QString, platform);
    QFETCH(QStringList, name);
    QFETCH(QString, printed);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed (scripts/setup.sh installs poppler-utils)");
    // Xvfb is started only for rows that need a display, and stopped when `server` goes out of
    // scope.
    std::unique_ptr<XServer> server;
    if (xServer) {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            QSKIP("Xvfb is not installed (scripts/setup.sh installs it)");
        server = std::make_unique<XServer>();
        QVERIFY2(!server->display().isEmpty(), "Xvfb did not start");
    }
    makeDataFile(TwoTerms);
    // A session without a bus: a home and a runtime folder of its own, no bus address.
    const QString home = m_home->path() + QStringLiteral("/home");
    const QString runtime = m_home->path() + QStringLiteral("/runtime");
    QVERIFY(QDir().mkpath(home) && QDir().mkpath(runtime));
    // The runtime folder is made owner-only, as a session's own runtime folder is.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString pdf = m_home->path() + QStringLiteral("/transcript.pdf");
    // An empty value removes the variable. Rows without a server thus run with no DISPLAY, and
    // every row runs with no session bus address.
    const Run run = figures(QStringList{"transcript", "-o", pdf} + name, {},
                            {{"DISPLAY", server ? server->display() : QString()},
                             {"QT_QPA_PLATFORM", platform},
                             {"HOME", home},
                             {"XDG_RUNTIME_DIR", runtime},
                             {"DBUS_SESSION_BUS_ADDRESS", QString()}});
    QCOMPARE(run.status, 0);
    // Standard error must be empty, with no warnings from the platform or the bus.
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    const QString page = pdfText(pdf);
    QVERIFY2(page.contains(printed), qPrintable(page));
    QVERIFY2(!QFileInfo::exists(home + QStringLiteral("/.dbus")), "a session bus was autolaunched");
    // Neither a .dbus folder nor a dbus-daemon running with this home shows that a bus was started
    // for the run.
    QVERIFY(busDaemonsOf(home).isEmpty());
}

void tst_FiguresCommand::helpDoesNothingElse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("command");
    // Every command with both help options, given with what would make it work.
    const QList<QStringList> commands = {
        {"show"},
        {"transcript", "--open"},
        {"plan", "--add", "4x3"},
        {"export", "--open"},
        {"import", "IMPORT"},
        {"snapshots"},
        {"restore"},
    };
    for (const QStringList &command : commands) {
        // For example, {"transcript", "--open"} with "-h" gives two rows: "transcript --open -h"
        // and "transcript -h --open".
        for (const char *help : {"--help", "--help-all", "-h"}) {
            // The expected usage line names the command, which is the first word.
            QTest::addRow("%s %s", qPrintable(command.join(' ')), help) << (command + QStringList{help}) << command.first();
            if (command.size() > 1)
                QTest::addRow("%s %s %s", qPrintable(command.first()), help, qPrintable(command.mid(1).join(' ')))
                    << (QStringList{command.first(), help} + command.mid(1)) << command.first();
        }
    }
}

void tst_FiguresCommand::helpDoesNothingElse()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, command);
    makeDataFile(TwoTerms);
    const QString exported = m_home->path() + QStringLiteral("/figures.json");
    QCOMPARE(figures({"export", "--format", "json", "-o", exported}).status, 0);
    {
        PlainConnection plain;
        // Changes the data file so that an import of the earlier export would change something.
        // The snapshot below gives restore something to restore.
        QCOMPARE(plain.exec(QStringLiteral("UPDATE GPA SET quartergpa1 = '7'")), QString());
    }
    QVERIFY(Snapshots(DataHome::file()).take(Snapshots::Reason::ClearAll));
    const QByteArray before = DataHome::fileBytes();
    // The folder that --open writes into under this HOME. It must not come into being.
    const QString documents = m_home->path() + QStringLiteral("/Documents");   // where --open writes
    // The placeholder becomes the path of the export, giving import a real file to read.
    arguments.replaceInStrings(QStringLiteral("IMPORT"), exported);

    const Run run = figures(arguments, {}, {{"HOME", m_home->path()}});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.out.startsWith(QStringLiteral("Usage: velmora-figures %1").arg(command)), qPrintable(run.out));
    QVERIFY2(run.out.contains(QLatin1String("--help-all")), qPrintable(run.out));
    // The help must mention --help-all, but not list Qt's own options.
    QVERIFY2(!run.out.contains(QLatin1String("Qt specific")), qPrintable(run.out));
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    QCOMPARE(DataHome::fileBytes(), before);
    // Help alone changes nothing: the data file's bytes are the same and there is still one
    // snapshot.
    QCOMPARE(Snapshots(DataHome::file()).list().size(), 1);
    QVERIFY(!QFileInfo::exists(documents));
}

void tst_FiguresCommand::anotherFiguresCommandHoldsTheLock()
{
    makeDataFile(TwoTerms);
    const QString exported = m_home->path() + QStringLiteral("/figures.json");
    QCOMPARE(figures({"export", "--format", "json", "-o", exported}).status, 0);
    QVERIFY(Snapshots(DataHome::file()).take(Snapshots::Reason::ClearAll));
    const QByteArray before = DataHome::fileBytes();

    // A running program named velmora-figures, and the lock file as it
    // records its holder: process id, program name, host.
    const QString holder = m_home->path() + QStringLiteral("/bin/velmora-figures");
    QVERIFY(QDir().mkpath(QFileInfo(holder).absolutePath()));
    // A copy of sleep under the name velmora-figures, so that the lock's recorded holder is a live
    // process with that name.
    QVERIFY(QFile::copy(QStandardPaths::findExecutable(QStringLiteral("sleep")), holder));
    QProcess running;
    running.start(holder, {QStringLiteral("60")});
    QVERIFY(running.waitForStarted());
    const auto stop = qScopeGuard([&] {
        running.kill();
        running.waitForFinished();
    });
    QFile lock(QFileInfo(DataHome::file()).absolutePath() + QStringLiteral("/Velmora.lock"));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(running.processId()) + "\nvelmora-figures\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();

    for (const QStringList &arguments : {QStringList{"import", exported}, QStringList{"restore"}}) {
        const Run run = figures(arguments);
        QCOMPARE(run.status, 1);
        // The refusal names the other velmora-figures and its process id, and does not claim that
        // Velmora is open.
        QVERIFY2(run.err.contains(QStringLiteral("another velmora-figures (process %1)").arg(running.processId())),
                 qPrintable(run.err));
        QVERIFY2(!run.err.contains(QLatin1String("Velmora is open")), qPrintable(run.err));
        QCOMPARE(DataHome::fileBytes(), before);
    }
}

void tst_FiguresCommand::outputTargets_data()
{
    QTest::addColumn<QString>("command");
    // Each target is a word that outputTargets() turns into what it makes at the path, except
    // "/dev/stdout", which is used as the path itself.
    QTest::addColumn<QString>("target");     // what stands at the path given to -o
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("says");       // on standard error where refused
    QTest::newRow("a regular file") << "export" << "file" << 0 << "";
    QTest::newRow("a new name") << "export" << "new" << 0 << "";
    QTest::newRow("a link to a file") << "export" << "link" << 0 << "";
    QTest::newRow("a named pipe with a reader") << "export" << "fifo" << 0 << "";
    QTest::newRow("a character device") << "export" << "device" << 0 << "";
    QTest::newRow("/dev/stdout, a pipe") << "export" << "/dev/stdout" << 0 << "";
    QTest::newRow("transcript, a named pipe with a reader") << "transcript" << "fifo" << 0 << "";
    QTest::newRow("a folder") << "export" << "folder" << 1 << "is a folder";
    QTest::newRow("a socket") << "export" << "socket" << 1 << "is a socket";
    QTest::newRow("the data file") << "export" << "data file" << 1 << "is the data file itself";
    QTest::newRow("transcript, the data file") << "transcript" << "data file" << 1 << "is the data file itself";
    // "export --file" runs export on a copy of the data file, with -o naming the user's own data
    // file.
    QTest::newRow("the user's data file, --file naming another")
        << "export --file" << "data file" << 1 << "is the data file itself";
    QTest::newRow("a link to the data file") << "export" << "link to the data file" << 1 << "is the data file itself";
    QTest::newRow("the data file's journal") << "export" << "journal" << 1 << "is the data file itself";
    QTest::newRow("the lock file") << "export" << "lock" << 1 << "is the lock file";
    QTest::newRow("a snapshot") << "export" << "snapshot" << 1 << "snapshots folder";
    QTest::newRow("a new name among the snapshots") << "export" << "snapshot name" << 1 << "snapshots folder";
    QTest::newRow("transcript, a snapshot") << "transcript" << "snapshot" << 1 << "snapshots folder";
}

void tst_FiguresCommand::outputTargets()
{
    QFETCH(QString, command);
    QFETCH(QString, target);
    QFETCH(int, status);
    QFETCH(QString, says);
    makeDataFile(TwoTerms);
    QString snapshot;
    // The snapshot's path comes back in `snapshot`, for the rows that aim at it or beside it.
    QVERIFY(Snapshots(DataHome::file()).take(Snapshots::Reason::ClearAll, &snapshot));
    const QString folder = m_home->path() + QStringLiteral("/out");
    QVERIFY(QDir().mkpath(folder));
    const QString made = folder + QStringLiteral("/made");
    QString path = folder + QStringLiteral("/target");
    std::unique_ptr<QProcess> reader;
    int listening = -1;
    // Closes the socket the "socket" row bound, however the test ends.
    const auto closeSocket = qScopeGuard([&] {
        if (listening >= 0)
            ::close(listening);
    });
    if (target == QLatin1String("file")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("old figures") > 0);
    } else if (target == QLatin1String("link")) {
        QFile file(made);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("old figures") > 0);
        QVERIFY(QFile::link(made, path));
    } else if (target == QLatin1String("fifo")) {
        // A cat process reads the pipe, so the command's open for writing does not block. What cat
        // prints is what was written.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        reader = std::make_unique<QProcess>();
        reader->start(QStringLiteral("cat"), {path});
        QVERIFY(reader->waitForStarted());
    } else if (target == QLatin1String("device")) {
        // A private null device, as /dev/null is: made where the test may.
        if (::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
            QSKIP("no device node can be made here (mknod needs root)");
    } else if (target == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else if (target == QLatin1String("/dev/stdout")) {
        path = target;
    } else if (target == QLatin1String("socket")) {
        listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        // The path must fit in sun_path with room left for its terminating NUL.
        QVERIFY(size_t(name.size()) < sizeof address.sun_path);
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        QCOMPARE(::bind(listening, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    } else if (target == QLatin1String("data file")) {
        path = DataHome::file();
    } else if (target == QLatin1String("link to the data file")) {
        QVERIFY(QFile::link(DataHome::file(), path));
    } else if (target == QLatin1String("journal")) {
        path = DataHome::file() + QStringLiteral("-journal");
    } else if (target == QLatin1String("lock")) {
        path = QFileInfo(DataHome::file()).absolutePath() + QStringLiteral("/Velmora.lock");
    } else if (target == QLatin1String("snapshot")) {
        path = snapshot;
    } else if (target == QLatin1String("snapshot name")) {
        path = QFileInfo(snapshot).absolutePath() + QStringLiteral("/notes.csv");
    }
    // What stood at the target, the data file and the snapshots are recorded before the run, to be
    // compared after it.
    const Standing before = Standing::at(path);
    const QByteArray dataBefore = DataHome::fileBytes();
    const Standing snapshotBefore = Standing::at(snapshot);
    const QStringList snapshotsBefore = QDir(QFileInfo(snapshot).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden);

    // "export --file": the figures of another file, a copy of the user's.
    QStringList arguments{command, "-o", path};
    if (command == QLatin1String("export --file")) {
        const QString other = m_home->path() + QStringLiteral("/other.sqlite");
        QVERIFY(QFile::copy(DataHome::file(), other));
        arguments = QStringList{"export", "--file", other, "-o", path};
    }
    const Run run = figures(arguments);
    QCOMPARE(run.status, status);
    // For rows that succeed, `says` is empty and matches any output.
    QVERIFY2(run.err.contains(says), qPrintable(run.err));
    // Neither the data file nor a snapshot changes, whatever the target.
    QCOMPARE(DataHome::fileBytes(), dataBefore);
    QCOMPARE(Standing::at(snapshot), snapshotBefore);
    QCOMPARE(QDir(QFileInfo(snapshot).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden), snapshotsBefore);
    if (status != 0) {
        // A refused target is left exactly as it stood, and nothing else is left in the out
        // folder.
        QCOMPARE(Standing::at(path), before);
        QCOMPARE(leftIn(folder, {QStringLiteral("target")}), QStringList());
        return;
    }
    // Written into or replaced, what stood there keeps its kind.
    QCOMPARE(Standing::at(path).kind, before.kind ? before.kind : mode_t(S_IFREG));
    QByteArray written;
    if (target == QLatin1String("fifo")) {
        QVERIFY(reader->waitForFinished(30000));
        written = reader->readAllStandardOutput();
    } else if (target == QLatin1String("/dev/stdout")) {
        written = run.out.toUtf8();
    } else if (target != QLatin1String("device")) {
        // The "link" row reads the link's target, which is where the bytes must have gone.
        QFile file(target == QLatin1String("link") ? made : path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        written = file.readAll();
    }
    // The bytes written must be exactly what export prints on standard output. The device row has
    // nothing to read back.
    if (command == QLatin1String("export") && target != QLatin1String("device"))
        QCOMPARE(QString::fromUtf8(written), figures({"export"}).out);
    if (command == QLatin1String("transcript"))
        QVERIFY2(written.startsWith("%PDF-") && written.trimmed().endsWith("%%EOF"), written.left(16).constData());
    // Nothing else is left beside it.
    QCOMPARE(leftIn(folder, {QStringLiteral("target"), QStringLiteral("made")}), QStringList());
}

void tst_FiguresCommand::failedWritesEndWithTheReason_data()
{
    QTest::addColumn<QStringList>("arguments");
    // With "stdout", the output goes to standard output, which is either /dev/full or the figures
    // file under the size limit, as devFull says.
    QTest::addColumn<QString>("to");        // "file": -o a file holding old bytes; "stdout": standard output
    QTest::addColumn<bool>("devFull");      // standard output is /dev/full, not a file past the size limit
    QTest::addColumn<QString>("says");
    // Each row names the system's reason for the failed write.
    QTest::newRow("export -o, file too large") << QStringList{"export"} << "file" << false << "File too large";
    QTest::newRow("export -o json, file too large")
        << QStringList{"export", "--format", "json"} << "file" << false << "File too large";
    QTest::newRow("transcript -o, file too large") << QStringList{"transcript"} << "file" << false << "File too large";
    QTest::newRow("export to standard output, a full disk")
        << QStringList{"export"} << "stdout" << true << "standard output could not be written: No space left on device";
    QTest::newRow("export -o - to a full disk")
        << QStringList{"export", "-o", "-"} << "stdout" << true << "No space left on device";
    QTest::newRow("show to a full disk") << QStringList{"show"} << "stdout" << true << "No space left on device";
    QTest::newRow("--help to a full disk") << QStringList{"show", "--help"} << "stdout" << true << "No space left on device";
    QTest::newRow("export to standard output, file too large")
        << QStringList{"export"} << "stdout" << false << "standard output could not be written: File too large";
    QTest::newRow("transcript -o - , file too large")
        << QStringList{"transcript", "-o", "-"} << "stdout" << false << "File too large";
}

void tst_FiguresCommand::failedWritesEndWithTheReason()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, to);
    QFETCH(bool, devFull);
    QFETCH(QString, says);
    makeDataFile(TwoTerms);
    const QString folder = m_home->path() + QStringLiteral("/out");
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/figures");
    // Old bytes past the limit: a write cut at the limit would not look like them.
    const QByteArray old(3000, 'o');
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
    }
    const rlim_t limit = 1000;   // below every output's size
    Run run;
    if (to == QLatin1String("file")) {
        // -o names the file holding old bytes, and every file the child writes is limited to 1000
        // bytes.
        run = figures(arguments + QStringList{"-o", path}, {}, {}, fileSizeLimit(limit));
    } else if (devFull) {
        run = figures(arguments, {}, {}, [](QProcess &process) {
            // Writes to /dev/full fail with "No space left on device", as on a full disk.
            process.setStandardOutputFile(QStringLiteral("/dev/full"), QIODevice::Append);
        });
    } else {
        // Standard output is redirected, truncated, into the figures file, so its writes meet the
        // size limit.
        run = figures(arguments, {}, {}, fileSizeLimit(limit, path));
    }
    // Every failed write ends with status 1 and a message that starts with the program's name.
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(says), qPrintable(run.err));
    QVERIFY2(run.err.startsWith(QLatin1String("velmora-figures: ")), qPrintable(run.err));
    if (to == QLatin1String("file")) {
        QCOMPARE(Standing::at(path).bytes, old);   // the old file untouched
        QCOMPARE(leftIn(folder, {QStringLiteral("figures")}), QStringList());   // and no partial file
    }
}

// Runs the tests in a QCoreApplication with a data home of their own.
VELMORA_CORE_TEST_MAIN(tst_FiguresCommand)
#include "tst_figurescommand.moc"
