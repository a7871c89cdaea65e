// SPDX-License-Identifier: GPL-3.0-or-later
// "Print" on the main screen, from the menu entry to the printer: the copy
// count chosen in the dialog, one print operation per copy, and a command
// that ends silently on cancel, on a count below 1 and on any failure; what
// a printed page holds, and the files that copies printed to a file go to.

#include "commands/commondialog.h"
#include "commands/printerbackend.h"
#include "guifixture.h"
#include "mainscreenfixture.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace velmora;
using namespace velmora::testing;

namespace {

// What the recording printer saw: the dialogs shown and, for each print
// operation, the window handed over and the state of the screen then.
struct PrinterLog
{
    int dialogs = 0;
    QWidget *dialogOwner = nullptr;
    int attempts = 0;
    QList<QWidget *> printed;
};

// Stands in for the printer dialog and the printer: answers the dialog as
// told and records each print operation; operation `failAt` fails.
class RecordingPrinter : public PrintBackend
{
public:
    RecordingPrinter(std::shared_ptr<PrinterLog> log, bool cancel, int copies, int failAt = 0)
        : m_log(std::move(log)), m_cancel(cancel), m_copies(copies), m_failAt(failAt)
    {
    }

    bool showDialog(QWidget *owner, int &copies) override
    {
        ++m_log->dialogs;
        m_log->dialogOwner = owner;
        if (m_cancel)
            return false;
        copies = m_copies;
        return true;
    }

    bool printOnce(QWidget *window) override
    {
        if (++m_log->attempts == m_failAt)
            return false;
        m_log->printed << window;
        return true;
    }

private:
    std::shared_ptr<PrinterLog> m_log;
    bool m_cancel;
    int m_copies;
    int m_failAt;
};

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(contents);
}

// The standard output of a poppler-utils tool run on a file, or an empty
// text when it could not be run.
QString runPdfTool(const char *tool, QStringList arguments)
{
    const QString program = QStandardPaths::findExecutable(QLatin1String(tool));
    if (program.isEmpty())
        return {};
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of a PDF as a reader finds it, blanks and line ends made single
// blanks.
QString pdfText(const QString &pdf)
{
    return runPdfTool("pdftotext", {pdf, QStringLiteral("-")}).simplified();
}

// The number of pages, from pdfinfo.
int pdfPages(const QString &pdf)
{
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)$"),
                                          QRegularExpression::MultilineOption);
    return pages.match(runPdfTool("pdfinfo", {pdf})).captured(1).toInt();
}

// The pixel sizes of the bitmaps in a PDF, from pdfimages (masks left out).
QList<QSize> pdfBitmaps(const QString &pdf)
{
    QList<QSize> sizes;
    const QStringList lines = runPdfTool("pdfimages", {QStringLiteral("-list"), pdf}).split(u'\n');
    for (const QString &line : lines) {
        const QStringList columns = line.split(u' ', Qt::SkipEmptyParts);
        if (columns.size() > 4 && columns.at(2) == QLatin1String("image"))
            sizes << QSize(columns.at(3).toInt(), columns.at(4).toInt());
    }
    return sizes;
}

// The first page rendered by pdftoppm at `dpi`, or a null image.
QImage renderFirstPage(const QString &pdf, const QString &prefix, int dpi)
{
    runPdfTool("pdftoppm", {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                            QStringLiteral("-singlefile"), pdf, prefix});
    return QImage(prefix + QStringLiteral(".png"));
}

// The bounding box of the pixels that are not white paper.
QRect inkBox(const QImage &page)
{
    QRect box;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (qGray(page.pixel(x, y)) < 235)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// Where a window of `window` pixels belongs on a page of `page` pixels at
// `dpi`: as large as fits 15 mm inside the paper's edges (the printer's own
// margins are narrower), its shape kept, centred.
QRectF expectedPlace(const QSize &window, const QSize &page, int dpi)
{
    const qreal margin = 15.0 / 25.4 * dpi;
    const QRectF area = QRectF(QPointF(), QSizeF(page)).adjusted(margin, margin, -margin, -margin);
    QSizeF size(window);
    size.scale(area.size(), Qt::KeepAspectRatio);
    QRectF place(QPointF(), size);
    place.moveCenter(area.center());
    return place;
}

// Backend whose dialog the user confirms with `copies` copies to `file`.
std::unique_ptr<PrinterBackend> printingToFile(const QString &file, int copies)
{
    return std::make_unique<PrinterBackend>([file, copies](QPrinter &printer, QWidget *) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setCopyCount(copies);
        return true;
    });
}

QStringList pdfFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files | QDir::Dirs | QDir::System, QDir::Name);
}

// Every file of `folder` but `except`, with its contents.
QHash<QString, QByteArray> filesBesides(const QString &folder, const QString &except)
{
    QHash<QString, QByteArray> files;
    for (const QString &name : QDir(folder).entryList(QDir::Files)) {
        if (name != except)
            files.insert(name, readFile(QDir(folder).filePath(name)));
    }
    return files;
}

// Answers the platform's printer dialog as a user would: types the file and
// the copy count into it and presses its Print button.
class PrintDialogUser : public QObject
{
public:
    PrintDialogUser(const QString &file, int copies) : m_file(file), m_copies(copies)
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, &PrintDialogUser::poll);
        m_timer.start();
    }

    bool sawDialog() const { return m_sawDialog; }

    // Cancels the dialog, which may still be open after a question.
    void cancelWhenAskedAgain() { m_cancelNext = true; }

private:
    void poll()
    {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != QLatin1String("printDialog"))
            return;
        if (m_sawDialog) {
            if (m_cancelNext)
                dialog->reject();
            return;
        }
        m_sawDialog = true;
        auto *file = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
        auto *copies = dialog->findChild<QSpinBox *>(QStringLiteral("copies"));
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        if (!file || !copies || !buttons) {
            dialog->reject();
            return;
        }
        file->setText(m_file);
        copies->setValue(m_copies);
        QMetaObject::invokeMethod(buttons->button(QDialogButtonBox::Ok), &QAbstractButton::click,
                                  Qt::QueuedConnection);
    }

    QTimer m_timer;
    QString m_file;
    int m_copies;
    bool m_sawDialog = false;
    bool m_cancelNext = false;
};

// A Unix socket bound to a name, closed when it goes.
struct BoundSocket
{
    int fd = -1;
    ~BoundSocket()
    {
        if (fd >= 0)
            ::close(fd);
    }
    bool bind(const QByteArray &path)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (size_t(path.size()) >= sizeof address.sun_path)
            return false;
        qstrncpy(address.sun_path, path.constData(), sizeof address.sun_path);
        fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        return fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    }
};

// What can stand at a name instead of a regular file, made in `folder`.
// Returns the path, or an empty text when it cannot be made here; `socket`
// holds a socket bound to the name.
QString makeOddTarget(const QString &kind, const QDir &folder, BoundSocket &socket)
{
    const QString path = folder.filePath(QStringLiteral("gpa.pdf"));
    if (kind == QLatin1String("pipe"))
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
    if (kind == QLatin1String("folder"))
        return folder.mkdir(QStringLiteral("gpa.pdf")) ? path : QString();
    if (kind == QLatin1String("link")) {
        writeFile(folder.filePath(QStringLiteral("notes.txt")), "the user's notes");
        return QFile::link(folder.filePath(QStringLiteral("notes.txt")), path) ? path : QString();
    }
    if (kind == QLatin1String("socket"))
        return socket.bind(QFile::encodeName(path)) ? path : QString();
    return QStringLiteral("/dev/null");  // a device
}

// What stands at `path`, without following a link: its type and contents.
QString standing(const QString &path)
{
    struct stat status{};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("nothing");
    if (S_ISREG(status.st_mode))
        return QStringLiteral("file: ") + QString::fromLatin1(readFile(path));
    return QStringLiteral("type %1").arg(status.st_mode & S_IFMT, 0, 8);
}

// Opens a pipe's reading end when the test has not ended within `seconds`,
// so that a writer waiting for a reader goes on and the test fails instead
// of hanging; says whether it had to.
class PipeWatchdog
{
public:
    PipeWatchdog(const QString &pipe, int seconds)
        : m_thread([this, path = QFile::encodeName(pipe), seconds] {
              std::unique_lock lock(m_mutex);
              if (m_done.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_finished; }))
                  return;
              m_opened = true;
              const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK);
              if (fd >= 0)
                  ::close(fd);
          })
    {
    }

    ~PipeWatchdog() { stop(); }

    // Whether the pipe had to be opened to let the test go on.
    bool stop()
    {
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        return m_opened;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::atomic<bool> m_opened = false;
    std::thread m_thread;
};

// The platform's printer, with a largest file size set for every copy from
// copy `from` on, as a full disk would cut them short.
class CutShortPrinter : public PrintBackend
{
public:
    CutShortPrinter(std::unique_ptr<PrinterBackend> printer, int from, rlim_t largest)
        : m_printer(std::move(printer)), m_from(from), m_largest(largest)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_before);
        // Past the limit a write fails instead of ending the program.
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
    }

    ~CutShortPrinter() override
    {
        ::setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_signal);
    }

    bool showDialog(QWidget *owner, int &copies) override { return m_printer->showDialog(owner, copies); }

    bool printOnce(QWidget *window) override
    {
        if (++m_copy == m_from) {
            const rlimit limit{m_largest, m_before.rlim_max};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        const bool printed = m_printer->printOnce(window);
        ::setrlimit(RLIMIT_FSIZE, &m_before);
        return printed;
    }

private:
    std::unique_ptr<PrinterBackend> m_printer;
    int m_from;
    rlim_t m_largest;
    int m_copy = 0;
    rlimit m_before{};
    void (*m_signal)(int) = SIG_DFL;
};

} // namespace

class tst_PrintCommand : public QObject
{
    Q_OBJECT

    std::unique_ptr<MessageWatcher> m_messages;

private slots:
    void init() { m_messages = std::make_unique<MessageWatcher>(); }
    void cleanup() { m_messages.reset(); }

    void printsOneOperationPerCopy_data();
    void printsOneOperationPerCopy();
    void showPrinterSignalsCancelOnlyWhenAsked_data();
    void showPrinterSignalsCancelOnlyWhenAsked();
    void printsTheWindowAsTextCentredOnEachCopy();
    void copiesNeverReplaceAFileSilently_data();
    void copiesNeverReplaceAFileSilently();
    void realDialogAsksBeforeReplacingTheChosenFile_data();
    void realDialogAsksBeforeReplacingTheChosenFile();
    void stopsAtACopyThatCannotBeWritten();
    void printsNothingWhenThePrinterCannotStart();
    void namesTheFileOfEachCopy_data();
    void namesTheFileOfEachCopy();
    void realDialogCancelledPrintsNothing();
    void realDialogRefusesANameThatIsNoFile_data();
    void realDialogRefusesANameThatIsNoFile();
    void printsNothingThroughANameThatIsNoFile_data();
    void printsNothingThroughANameThatIsNoFile();
    void aCopyCutShortIsRemoved_data();
    void aCopyCutShortIsRemoved();
    void aWholePdfIsToldFromACutOne_data();
    void aWholePdfIsToldFromACutOne();
};

void tst_PrintCommand::printsOneOperationPerCopy_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<int>("copies");
    QTest::addColumn<int>("failAt");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<int>("printed");

    QTest::newRow("three copies make three operations") << false << 3 << 0 << 3 << 3;
    QTest::newRow("one copy makes one operation") << false << 1 << 0 << 1 << 1;
    QTest::newRow("zero copies print nothing") << false << 0 << 0 << 0 << 0;
    QTest::newRow("a negative count prints nothing") << false << -4 << 0 << 0 << 0;
    QTest::newRow("cancel prints nothing") << true << 3 << 0 << 0 << 0;
    QTest::newRow("failure at the second of five keeps one copy") << false << 5 << 2 << 2 << 1;
    QTest::newRow("failure at the first copy prints nothing") << false << 5 << 1 << 1 << 0;
    QTest::newRow("failure at the last copy keeps the others") << false << 4 << 4 << 4 << 3;
    QTest::newRow("a count beyond 16 bits prints nothing") << false << 40000 << 0 << 0 << 0;
}

void tst_PrintCommand::printsOneOperationPerCopy()
{
    QFETCH(bool, cancel);
    QFETCH(int, copies);
    QFETCH(int, failAt);
    QFETCH(int, attempts);
    QFETCH(int, printed);

    MainScreenFixture screen;
    auto log = std::make_shared<PrinterLog>();
    screen.dialog().setPrintBackend(std::make_unique<RecordingPrinter>(log, cancel, copies, failAt));
    screen.dialog().CancelError = false;
    screen.setText("Text1", QStringLiteral("45"));
    screen.setText("Text12", QStringLiteral("15"));
    screen.setText("Text23", QStringLiteral("3"));
    const BoxTexts before = screen.texts();

    screen.trigger("mnuprint1");

    QVERIFY(screen.dialog().CancelError);
    QCOMPARE(log->dialogs, 1);
    QCOMPARE(log->dialogOwner, screen.main());
    QCOMPARE(log->attempts, attempts);
    QCOMPARE(log->printed, QList<QWidget *>(printed, screen.main()));
    QVERIFY(m_messages->seen().isEmpty());
    screen.verifyMainScreenAsItWas(before);
}

void tst_PrintCommand::showPrinterSignalsCancelOnlyWhenAsked_data()
{
    QTest::addColumn<bool>("cancelError");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<DialogResult>("result");
    QTest::addColumn<int>("copies");

    QTest::newRow("confirmed dialog returns the count") << true << false << DialogResult::Ok << 7;
    QTest::newRow("cancel with CancelError signals the error") << true << true << DialogResult::Cancelled << 1;
    QTest::newRow("cancel without CancelError returns normally") << false << true << DialogResult::Ok << 1;
}

void tst_PrintCommand::showPrinterSignalsCancelOnlyWhenAsked()
{
    QFETCH(bool, cancelError);
    QFETCH(bool, cancel);
    QFETCH(DialogResult, result);
    QFETCH(int, copies);

    QWidget owner;
    CommonDialog dialog(&owner);
    auto log = std::make_shared<PrinterLog>();
    dialog.setPrintBackend(std::make_unique<RecordingPrinter>(log, cancel, 7));
    dialog.CancelError = cancelError;

    QCOMPARE(dialog.ShowPrinter(), result);
    QCOMPARE(int(dialog.Copies), copies);
    QCOMPARE(log->dialogOwner, &owner);
}

void tst_PrintCommand::printsTheWindowAsTextCentredOnEachCopy()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    MainScreenFixture screen;
    PrinterBackend *printer = nullptr;
    {
        auto backend = printingToFile(folder.filePath(QStringLiteral("gpa.pdf")), 3);
        printer = backend.get();
        screen.dialog().setPrintBackend(std::move(backend));
    }
    screen.setText("Text1", QStringLiteral("45"));
    screen.setText("Text12", QStringLiteral("15"));
    screen.setText("Text23", QStringLiteral("3.5"));
    const BoxTexts before = screen.texts();
    const QSize window = screen.main()->size();

    screen.trigger("mnuprint1");
    // Each job printed one copy: the printer's own count went back to 1.
    const int copiesLeftOnPrinter = printer->printer().copyCount();

    QCOMPARE(screen.dialog().Copies, qint16(3));
    QCOMPARE(copiesLeftOnPrinter, 1);
    const QStringList files = pdfFiles(folder.path());
    QCOMPARE(files, (QStringList{QStringLiteral("gpa-2.pdf"), QStringLiteral("gpa-3.pdf"), QStringLiteral("gpa.pdf")}));
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
             "poppler-utils (scripts/setup.sh) are needed to read the printed pages");
    for (const QString &file : files) {
        const QString pdf = folder.filePath(file);
        QCOMPARE(pdfPages(pdf), 1);
        // The captions, menus and figures of the screen are text a reader
        // can select and search.
        const QString text = pdfText(pdf);
        for (const char *shown : {"File", "Terms 1-5", "Terms 6-10", "Scale", "Help", "First Term GPA",
                                  "Tenth Term Hours", "Total Term GPA", "Total Term Hours", "Total Cumulative",
                                  "Update", "Clear All", "Exit", "Velmora Version", "45", "15", "3.5"}) {
            QVERIFY2(text.contains(QLatin1String(shown)), qPrintable(QStringLiteral("%1: no \"%2\" in: %3").arg(file, QLatin1String(shown), text)));
        }
        // No picture of the window: at most the style's small button faces.
        for (const QSize &bitmap : pdfBitmaps(pdf)) {
            QVERIFY2(bitmap.width() <= window.width() / 4 && bitmap.height() <= window.height() / 4,
                     qPrintable(file));
        }
    }

    // The page shows the window whole, undistorted, as large as the page
    // allows 15 mm inside its edges, and centred.
    constexpr int Dpi = 36;
    const QImage page = renderFirstPage(folder.filePath(QStringLiteral("gpa.pdf")), folder.filePath(QStringLiteral("page")), Dpi);
    QVERIFY(!page.isNull());
    const QRect ink = inkBox(page);
    const QRectF expected = expectedPlace(window, page.size(), Dpi);
    QVERIFY2(qAbs(ink.left() - expected.left()) <= 2 && qAbs(ink.right() + 1 - expected.right()) <= 2
                 && qAbs(ink.top() - expected.top()) <= 2 && qAbs(ink.bottom() + 1 - expected.bottom()) <= 2,
             qPrintable(QStringLiteral("drawn at %1,%2 %3x%4, expected %5,%6 %7x%8")
                            .arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())
                            .arg(expected.x()).arg(expected.y()).arg(expected.width()).arg(expected.height())));

    QVERIFY(m_messages->seen().isEmpty());
    screen.verifyMainScreenAsItWas(before);
}

void tst_PrintCommand::copiesNeverReplaceAFileSilently_data()
{
    QTest::addColumn<QStringList>("inUse");      // names taken before printing: files, "dir/" folders, "link>" links
    QTest::addColumn<int>("runs");               // prints of 3 copies each to gpa.pdf
    QTest::addColumn<QStringList>("lastRun");    // the files of the last run's copies
    QTest::addColumn<QStringList>("leaves");     // every name in the folder afterwards

    QTest::newRow("a first print numbers from 2")
        << QStringList() << 1 << QStringList{"gpa.pdf", "gpa-2.pdf", "gpa-3.pdf"}
        << QStringList{"gpa-2.pdf", "gpa-3.pdf", "gpa.pdf"};
    QTest::newRow("printing again takes the next free numbers")
        << QStringList() << 2 << QStringList{"gpa.pdf", "gpa-4.pdf", "gpa-5.pdf"}
        << QStringList{"gpa-2.pdf", "gpa-3.pdf", "gpa-4.pdf", "gpa-5.pdf", "gpa.pdf"};
    QTest::newRow("a numbered name in use is passed over")
        << QStringList{"gpa-2.pdf"} << 1 << QStringList{"gpa.pdf", "gpa-3.pdf", "gpa-4.pdf"}
        << QStringList{"gpa-2.pdf", "gpa-3.pdf", "gpa-4.pdf", "gpa.pdf"};
    QTest::newRow("a folder or a link leading nowhere is a name in use")
        << QStringList{"dir/gpa-2.pdf", "link>gpa-3.pdf"} << 1 << QStringList{"gpa.pdf", "gpa-4.pdf", "gpa-5.pdf"}
        << QStringList{"gpa-2.pdf", "gpa-3.pdf", "gpa-4.pdf", "gpa-5.pdf", "gpa.pdf"};
}

void tst_PrintCommand::copiesNeverReplaceAFileSilently()
{
    QFETCH(QStringList, inUse);
    QFETCH(int, runs);
    QFETCH(QStringList, lastRun);
    QFETCH(QStringList, leaves);

    QTemporaryDir folder;
    const QDir dir(folder.path());
    for (const QString &name : inUse) {
        if (name.startsWith(QLatin1String("dir/")))
            QVERIFY(dir.mkdir(name.mid(4)));
        else if (name.startsWith(QLatin1String("link>")))
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("nowhere/gpa.pdf")), dir.filePath(name.mid(5))));
        else
            writeFile(dir.filePath(name), "the user's own file");
    }
    MainScreenFixture screen;
    screen.dialog().setPrintBackend(printingToFile(dir.filePath(QStringLiteral("gpa.pdf")), 3));

    for (int run = 1; run <= runs; ++run) {
        // The dialog asked before the chosen file is replaced; every other
        // file stays as it was.
        const QHash<QString, QByteArray> kept = filesBesides(folder.path(), QStringLiteral("gpa.pdf"));
        const QDateTime started = QDateTime::currentDateTime().addSecs(-1);

        screen.trigger("mnuprint1");

        for (auto it = kept.cbegin(); it != kept.cend(); ++it)
            QVERIFY2(readFile(dir.filePath(it.key())) == it.value(), qPrintable(it.key()));
        if (run < runs)
            continue;
        for (const QString &name : lastRun) {
            const QFileInfo copy(dir.filePath(name));
            QVERIFY2(copy.isFile() && copy.lastModified() >= started && !kept.contains(name), qPrintable(name));
            QVERIFY2(readFile(copy.filePath()).startsWith("%PDF"), qPrintable(name));
        }
    }
    QCOMPARE(dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name), leaves);
    QVERIFY(m_messages->seen().isEmpty());
}

void tst_PrintCommand::realDialogAsksBeforeReplacingTheChosenFile_data()
{
    QTest::addColumn<bool>("replace");  // the answer to the dialog's question

    QTest::newRow("replacing it prints") << true;
    QTest::newRow("keeping it prints nothing") << false;
}

void tst_PrintCommand::realDialogAsksBeforeReplacingTheChosenFile()
{
    QFETCH(bool, replace);

    // Printed once before: gpa.pdf, gpa-2.pdf and gpa-3.pdf are there.
    QTemporaryDir folder;
    const QDir dir(folder.path());
    for (const char *name : {"gpa.pdf", "gpa-2.pdf", "gpa-3.pdf"})
        writeFile(dir.filePath(QLatin1String(name)), "printed before");
    MainScreenFixture screen;
    screen.dialog().setPrintBackend(std::make_unique<PrinterBackend>());
    const BoxTexts before = screen.texts();
    m_messages->queueAnswer(replace ? QMessageBox::Yes : QMessageBox::No);
    PrintDialogUser user(dir.filePath(QStringLiteral("gpa.pdf")), 3);
    if (!replace)
        user.cancelWhenAskedAgain();

    screen.trigger("mnuprint1");

    QVERIFY(user.sawDialog());
    QCOMPARE(m_messages->seen().size(), 1);
    QVERIFY2(m_messages->seen().first().text.contains(QLatin1String("gpa.pdf already exists")),
             qPrintable(m_messages->seen().first().text));
    QCOMPARE(readFile(dir.filePath(QStringLiteral("gpa-2.pdf"))), QByteArray("printed before"));
    QCOMPARE(readFile(dir.filePath(QStringLiteral("gpa-3.pdf"))), QByteArray("printed before"));
    if (replace) {
        QCOMPARE(pdfFiles(folder.path()), (QStringList{QStringLiteral("gpa-2.pdf"), QStringLiteral("gpa-3.pdf"),
                                                       QStringLiteral("gpa-4.pdf"), QStringLiteral("gpa-5.pdf"),
                                                       QStringLiteral("gpa.pdf")}));
        QVERIFY(readFile(dir.filePath(QStringLiteral("gpa.pdf"))).startsWith("%PDF"));
    } else {
        QCOMPARE(pdfFiles(folder.path()), (QStringList{QStringLiteral("gpa-2.pdf"), QStringLiteral("gpa-3.pdf"),
                                                       QStringLiteral("gpa.pdf")}));
        QCOMPARE(readFile(dir.filePath(QStringLiteral("gpa.pdf"))), QByteArray("printed before"));
    }
    screen.verifyMainScreenAsItWas(before);
}

void tst_PrintCommand::stopsAtACopyThatCannotBeWritten()
{
    // Copy 2 of 5 cannot be written: its numbered name is longer than a
    // file name may be, while the chosen name just fits. Copy 1 stays
    // printed, copies 3 to 5 are never tried.
    QTemporaryDir folder;
    const QString chosen = folder.filePath(QString(251, u'g') + QStringLiteral(".pdf"));
    MainScreenFixture screen;
    screen.dialog().setPrintBackend(printingToFile(chosen, 5));
    const BoxTexts before = screen.texts();

    screen.trigger("mnuprint1");

    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QFileInfo(chosen).fileName()});
    QVERIFY(readFile(chosen).startsWith("%PDF"));
    QVERIFY(m_messages->seen().isEmpty());
    screen.verifyMainScreenAsItWas(before);
}

void tst_PrintCommand::printsNothingWhenThePrinterCannotStart()
{
    QTemporaryDir folder;
    MainScreenFixture screen;
    screen.dialog().setPrintBackend(std::make_unique<PrinterBackend>([&](QPrinter &printer, QWidget *) {
        printer.setOutputFileName(folder.filePath(QStringLiteral("no such folder/gpa.pdf")));
        printer.setCopyCount(2);
        return true;
    }));
    const BoxTexts before = screen.texts();

    screen.trigger("mnuprint1");

    QVERIFY(QDir(folder.path()).isEmpty());
    QVERIFY(m_messages->seen().isEmpty());
    screen.verifyMainScreenAsItWas(before);
}

void tst_PrintCommand::namesTheFileOfEachCopy_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("copy");
    QTest::addColumn<QString>("file");

    QTest::newRow("first copy keeps the chosen name") << "/out/gpa.pdf" << 1 << "/out/gpa.pdf";
    QTest::newRow("second copy numbered before the suffix") << "/out/gpa.pdf" << 2 << "/out/gpa-2.pdf";
    QTest::newRow("twelfth copy") << "/out/gpa.pdf" << 12 << "/out/gpa-12.pdf";
    QTest::newRow("dots in the name keep all but the suffix") << "/out/term.1.pdf" << 3 << "/out/term.1-3.pdf";
    QTest::newRow("a name without suffix gets the number at its end") << "/out/gpa" << 2 << "/out/gpa-2";
}

void tst_PrintCommand::namesTheFileOfEachCopy()
{
    QFETCH(QString, chosen);
    QFETCH(int, copy);
    QFETCH(QString, file);
    QCOMPARE(PrinterBackend::fileForCopy(chosen, copy), file);
}

void tst_PrintCommand::realDialogCancelledPrintsNothing()
{
    // The platform's printer dialog itself, cancelled by the user.
    MainScreenFixture screen;
    QTemporaryDir folder;
    auto backend = std::make_unique<PrinterBackend>();
    backend->printer().setOutputFileName(folder.filePath(QStringLiteral("gpa.pdf")));
    screen.dialog().setPrintBackend(std::move(backend));
    const BoxTexts before = screen.texts();
    bool dialogSeen = false;
    QTimer::singleShot(50, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        dialogSeen = dialog && dialog->objectName() == QLatin1String("printDialog");
        if (dialog)
            dialog->reject();
    });

    screen.trigger("mnuprint1");

    QVERIFY(dialogSeen);
    QVERIFY(QDir(folder.path()).isEmpty());
    QVERIFY(m_messages->seen().isEmpty());
    screen.verifyMainScreenAsItWas(before);
}

void tst_PrintCommand::realDialogRefusesANameThatIsNoFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("says");

    QTest::newRow("a pipe") << "pipe" << "is a pipe";
    QTest::newRow("a folder") << "folder" << "is a folder";
    QTest::newRow("a link to the user's file") << "link" << "is a link";
    QTest::newRow("a socket") << "socket" << "is a socket";
    QTest::newRow("a device") << "device" << "is a device";
}

void tst_PrintCommand::realDialogRefusesANameThatIsNoFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, says);

    QTemporaryDir folder;
    BoundSocket socket;
    const QString target = makeOddTarget(kind, QDir(folder.path()), socket);
    if (target.isEmpty())
        QSKIP("this kind of file cannot be made here");
    const QString before = standing(target);
    MainScreenFixture screen;
    screen.dialog().setPrintBackend(std::make_unique<PrinterBackend>());
    const BoxTexts texts = screen.texts();
    PipeWatchdog watchdog(target, 15);
    // The user types the name and presses Print, is told why it cannot be
    // printed to, and cancels the dialog, which stayed open.
    PrintDialogUser user(target, 2);
    user.cancelWhenAskedAgain();

    screen.trigger("mnuprint1");

    QVERIFY2(!watchdog.stop(), "the printer dialog waited for a reader of the pipe");
    QVERIFY(user.sawDialog());
    QCOMPARE(m_messages->seen().size(), 1);
    const SeenMessage message = m_messages->seen().first();
    QVERIFY2(message.text.contains(QDir::toNativeSeparators(target) + QStringLiteral(" ") + says),
             qPrintable(message.text));
    QVERIFY(message.plainText);
    QCOMPARE(message.icon, QMessageBox::Warning);
    QCOMPARE(standing(target), before);
    // Nothing was printed beside it either.
    QCOMPARE(pdfFiles(folder.path()),
             kind == QLatin1String("device") ? QStringList() : QStringList{QStringLiteral("gpa.pdf")});
    screen.verifyMainScreenAsItWas(texts);
}

void tst_PrintCommand::printsNothingThroughANameThatIsNoFile_data()
{
    QTest::addColumn<QString>("kind");

    // What was a file when the dialog closed may be something else by the
    // time a copy is printed.
    QTest::newRow("a pipe") << "pipe";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a link to the user's file") << "link";
}

void tst_PrintCommand::printsNothingThroughANameThatIsNoFile()
{
    QFETCH(QString, kind);

    QTemporaryDir folder;
    BoundSocket socket;
    const QString target = makeOddTarget(kind, QDir(folder.path()), socket);
    QVERIFY(!target.isEmpty());
    const QString before = standing(target);
    const QString notes = standing(folder.filePath(QStringLiteral("notes.txt")));
    MainScreenFixture screen;
    screen.dialog().setPrintBackend(printingToFile(target, 3));
    const BoxTexts texts = screen.texts();
    PipeWatchdog watchdog(target, 15);

    screen.trigger("mnuprint1");

    QVERIFY2(!watchdog.stop(), "a copy was printed into the pipe");
    QCOMPARE(standing(target), before);
    QCOMPARE(standing(folder.filePath(QStringLiteral("notes.txt"))), notes);
    // The command ended at the first copy: no numbered copy was made.
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("gpa-2.pdf"))));
    QVERIFY(m_messages->seen().isEmpty());
    screen.verifyMainScreenAsItWas(texts);
}

void tst_PrintCommand::aCopyCutShortIsRemoved_data()
{
    QTest::addColumn<int>("cutFrom");      // the first copy that cannot be written whole
    QTest::addColumn<QStringList>("left"); // the files printed

    QTest::newRow("the first of three") << 1 << QStringList();
    QTest::newRow("the second of three") << 2 << QStringList{QStringLiteral("gpa.pdf")};
    QTest::newRow("the third of three") << 3 << QStringList{QStringLiteral("gpa-2.pdf"), QStringLiteral("gpa.pdf")};
}

void tst_PrintCommand::aCopyCutShortIsRemoved()
{
    QFETCH(int, cutFrom);
    QFETCH(QStringList, left);

    // Files may grow to 2,000 bytes from copy `cutFrom` on, as if the disk
    // were full then: the printer writes the start of the copy and fails.
    QTemporaryDir folder;
    MainScreenFixture screen;
    screen.dialog().setPrintBackend(
        std::make_unique<CutShortPrinter>(printingToFile(folder.filePath(QStringLiteral("gpa.pdf")), 3), cutFrom, 2000));
    const BoxTexts texts = screen.texts();

    screen.trigger("mnuprint1");

    QCOMPARE(pdfFiles(folder.path()), left);
    for (const QString &file : left) {
        QVERIFY(QFileInfo(folder.filePath(file)).size() > 2000);
        QVERIFY(PrinterBackend::isWholePdf(folder.filePath(file)));
    }
    QVERIFY(m_messages->seen().isEmpty());
    screen.verifyMainScreenAsItWas(texts);
}

void tst_PrintCommand::aWholePdfIsToldFromACutOne_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("whole");

    QTest::newRow("as printed") << "none" << true;
    QTest::newRow("empty") << "empty" << false;
    QTest::newRow("its end cut off") << "half" << false;
    QTest::newRow("its last byte missing") << "last byte" << true;  // the line end after %%EOF
    QTest::newRow("its last 3 bytes missing") << "last 3" << false;
    QTest::newRow("a stretch lost in the middle") << "middle" << false;
}

void tst_PrintCommand::aWholePdfIsToldFromACutOne()
{
    QFETCH(QString, change);
    QFETCH(bool, whole);

    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("gpa.pdf"));
    {
        MainScreenFixture screen;
        screen.dialog().setPrintBackend(printingToFile(pdf, 1));
        screen.trigger("mnuprint1");
    }
    QByteArray bytes = readFile(pdf);
    QVERIFY(bytes.size() > 4000);
    if (change == QLatin1String("empty"))
        bytes.clear();
    else if (change == QLatin1String("half"))
        bytes.truncate(bytes.size() / 2);
    else if (change == QLatin1String("last byte"))
        bytes.chop(1);
    else if (change == QLatin1String("last 3"))
        bytes.chop(3);
    else if (change == QLatin1String("middle"))
        bytes.remove(bytes.size() / 2, 512);
    writeFile(pdf, bytes);

    QCOMPARE(PrinterBackend::isWholePdf(pdf), whole);
}

VELMORA_GUI_TEST_MAIN(tst_PrintCommand)

#include "tst_printcommand.moc"
