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

using namespace velmora;
using namespace velmora::testing;

namespace {

struct Run
{
    int status = -1;
    QString out;
    QString err;
};

// Runs the command with the data home of the test, as a user would.
Run figures(const QStringList &arguments, const QByteArray &input = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VELMORA_FIGURES), arguments);
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

using Fields = QList<QPair<QString, QString>>;

// A data file made the way Velmora makes it, holding `fields`.
void makeDataFile(const Fields &fields)
{
    makeStoreFile();
    storeTexts(fields);
}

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
    void badImportsAreRefused_data();
    void badImportsAreRefused();
    void writingIsRefusedWhileVelmoraRuns();
    void restoreBringsBackWhatClearAllTook();
    void transcriptHasEveryFigure();

private:
    std::unique_ptr<DataHome> m_home;
};

void tst_FiguresCommand::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("says");   // on standard output for 0, on standard error otherwise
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
    QVERIFY2((status == 0 ? run.out : run.err).contains(says), qPrintable(run.out + run.err));
    if (status != 0)
        QVERIFY2(run.err.startsWith(QLatin1String("velmora-figures: ")), qPrintable(run.err));
}

void tst_FiguresCommand::showGivesTheScreensFiguresAndNotes()
{
    makeDataFile(TwoTerms);
    Run run = figures({"show"});
    QCOMPARE(run.status, 0);
    // 24 / 7 = 3.42857142857143; 40.5 / 13 = 3.11538461538462.
    QVERIFY2(run.out.contains(QLatin1String("3.43")), qPrintable(run.out));
    QVERIFY2(run.out.contains(QLatin1String("2.75")), qPrintable(run.out));
    QVERIFY2(run.out.contains(QLatin1String("3.12")), qPrintable(run.out));
    QVERIFY2(run.out.contains(QLatin1String("40.5")), qPrintable(run.out));
    QVERIFY2(run.out.contains(QLatin1String("Update Cumulative G.P.A")), qPrintable(run.out));   // stale totals

    run = figures({"show", "--decimals", "15"});
    QVERIFY2(run.out.contains(QLatin1String("3.428571428571430")) || run.out.contains(QLatin1String("3.42857142857143")),
             qPrintable(run.out));
}

void tst_FiguresCommand::readingChangesNothing()
{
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
    QCOMPARE(::chmod(QFile::encodeName(other).constData(), 0644), 0);
    QFile file(other);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    for (const char *command : {"show", "export"}) {
        const Run run = figures({QString::fromLatin1(command), QStringLiteral("--file"), other});
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(other + reason), qPrintable(run.err));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        file.close();
        QCOMPARE(fileMode(other), mode_t(0644));
    }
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
    QTest::newRow("reachable") << QStringList{"--target", "3.5", "--hours", "15"} << 0 << "3.84";
    // 4 in every one of 5 hours gives 60.5 / 18 = 3.36111...: short of 3.9.
    QTest::newRow("unreachable") << QStringList{"--target", "3.9", "--hours", "5"} << 0 << "3.36";
    // A term of 4 x 3 and 3.7 x 4: 26.8 / 7 = 3.82857142857143; with it
    // 67.3 / 20 = 3.365.
    QTest::newRow("a term added") << QStringList{"--add", "4x3", "3.7x4"} << 0 << "3.83";
    QTest::newRow("a class that does not read") << QStringList{"--add", "Ax3"} << 1 << "not a number";
}

void tst_FiguresCommand::planAnswers()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, says);
    makeDataFile(TwoTerms);
    const Run run = figures(QStringList{"plan"} + arguments);
    QCOMPARE(run.status, status);
    QVERIFY2((status == 0 ? run.out : run.err).contains(says), qPrintable(run.out + run.err));
}

void tst_FiguresCommand::exportThenImportKeepsEveryText_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<Fields>("fields");
    const Fields odd = {
        {QStringLiteral("quartergpa1"), QStringLiteral("3,50")},
        {QStringLiteral("quarterhours1"), QStringLiteral(" 15 ")},
        {QStringLiteral("firstquartergpa1"), QStringLiteral("A \"quoted\", comma\nand a line")},
        {QStringLiteral("firstquarterhours1"), QStringLiteral("\t")},
        {QStringLiteral("tenthquartergpa6"), QStringLiteral("\u00e9\U0001F393")},
        {QStringLiteral("quartergpa11"), QStringLiteral("\ufeff007")},
    };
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
    QFile::copy(DataHome::file(), other);
    {
        PlainConnection plain(other);
        QCOMPARE(plain.exec(QStringLiteral("UPDATE GPA SET quartergpa5 = '9', firstquartergpa1 = 'x'")), QString());
    }
    const Run imported = figures({"import", "--file", other, exported});
    QCOMPARE(imported.status, 0);
    for (const QString &name : GradeRecord::fieldNames())
        QCOMPARE(field(name, other), field(name));

    // Into a data file not made yet: it is made, with the same texts.
    const QString fresh = m_home->path() + QStringLiteral("/fresh/Gpa.sqlite");
    QDir().mkpath(QFileInfo(fresh).absolutePath());
    QCOMPARE(figures({"import", "--file", fresh, exported}).status, 0);
    for (const QString &name : GradeRecord::fieldNames())
        QCOMPARE(field(name, fresh), field(name));

    const QString again = m_home->path() + QStringLiteral("/again.") + format;
    QCOMPARE(figures({"export", "--file", other, "--format", format, "-o", again}).status, 0);
    QFile a(exported), b(again);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    QCOMPARE(b.readAll(), a.readAll());
}

void tst_FiguresCommand::badImportsAreRefused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("says");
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
    QVERIFY2(run.err.contains(QLatin1String("Nothing was changed.")), qPrintable(run.err));
    QCOMPARE(DataHome::fileBytes(), before);
    QVERIFY(Snapshots(DataHome::file()).list().isEmpty());
}

void tst_FiguresCommand::writingIsRefusedWhileVelmoraRuns()
{
    makeDataFile(TwoTerms);
    const QString exported = m_home->path() + QStringLiteral("/figures.json");
    QCOMPARE(figures({"export", "--format", "json", "-o", exported}).status, 0);
    Snapshots(DataHome::file()).take();
    const QByteArray before = DataHome::fileBytes();

    DataFileLock running(DataHome::file());   // as a copy of Velmora holds it
    QCOMPARE(running.take(), DataFileLock::Outcome::Taken);
    for (const QStringList &arguments : {QStringList{"import", exported}, QStringList{"restore"}}) {
        const Run run = figures(arguments);
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(QLatin1String("Velmora is open")), qPrintable(run.err));
        QCOMPARE(DataHome::fileBytes(), before);
    }
    QCOMPARE(Snapshots(DataHome::file()).list().size(), 1);
    // Reading goes on while it runs.
    QCOMPARE(figures({"show"}).status, 0);
}

void tst_FiguresCommand::restoreBringsBackWhatClearAllTook()
{
    makeDataFile(TwoTerms);
    Snapshots(DataHome::file()).take();   // as Clear All keeps one
    {
        PlainConnection plain;
        QCOMPARE(plain.exec(QStringLiteral("UPDATE GPA SET quartergpa1 = '', quarterhours1 = '', "
                                           "firstquartergpa1 = ''")),
                 QString());
    }
    Run run = figures({"snapshots"});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.out.contains(QLatin1String("2 terms with figures")), qPrintable(run.out));
    QVERIFY2(run.out.contains(QLatin1String("3.12")), qPrintable(run.out));

    run = figures({"restore"});
    QCOMPARE(run.status, 0);
    QCOMPARE(field(QStringLiteral("quartergpa1")), QStringLiteral("24"));
    QCOMPARE(field(QStringLiteral("firstquartergpa1")), QStringLiteral("4"));
    // What the restore replaced is a snapshot of its own.
    const QList<Snapshots::Snapshot> all = Snapshots(DataHome::file()).list();
    QCOMPARE(all.size(), 2);
    QCOMPARE(field(QStringLiteral("quartergpa1"), all.first().path), QString());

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
    const Run run = figures({"transcript", "-o", pdf, "--name", "Ada Lovelace"});
    QCOMPARE(run.status, 0);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(30000));
    const QString page = QString::fromUtf8(text.readAllStandardOutput());
    for (const char *expected : {"Ada Lovelace", "3.43", "2.75", "3.12", "40.5", "24", "16.5"})
        QVERIFY2(page.contains(QLatin1String(expected)), expected);
}

VELMORA_CORE_TEST_MAIN(tst_FiguresCommand)
#include "tst_figurescommand.moc"
