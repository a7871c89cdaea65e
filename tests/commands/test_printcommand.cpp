// "Print" on the main screen, from the menu entry to the printer: the copy
// count chosen in the dialog, one print operation per copy, and a command
// that ends silently on cancel, on a count below 1 and on any failure.

#include "commands/commondialog.h"
#include "commands/printerbackend.h"
#include "guifixture.h"
#include "mainscreenfixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenuBar>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace velmora;
using namespace velmora::testing;

namespace {

// What the recording printer saw: the dialogs shown and, for each print
// operation, the window handed over and the state of the screen then.
struct PrinterLog
{
    // Count of showDialog calls; each row of the copy test expects exactly one per menu choice,
    // even when nothing is printed afterwards.
    int dialogs = 0;
    // Owner of the most recent dialog, checked against the main window or the test's own widget to
    // show the dialog is parented where the command says.
    QWidget *dialogOwner = nullptr;
    // Counts every printOnce call, the failing one included, so a failure at attempt 2 leaves this
    // at 2 while only one window is recorded.
    int attempts = 0;
    // Windows of the successful operations only, in order; compared against a list holding the
    // main window once per expected copy.
    QList<QWidget *> printed;
};

// Stands in for the printer dialog and the printer: answers the dialog as
// told and records each print operation; operation `failAt` fails.
class RecordingPrinter : public PrintBackend
{
public:
    // With the default failAt of 0 no operation fails, because the attempt counter is incremented
    // before the comparison and so starts at 1.
    RecordingPrinter(std::shared_ptr<PrinterLog> log, bool cancel, int copies, int failAt = 0)
        : m_log(std::move(log)), m_cancel(cancel), m_copies(copies), m_failAt(failAt)
    {
    }

    // The call is counted and its owner recorded before the cancel check, so a cancelled dialog
    // still shows up in the log; on cancel the copy count is left as the caller passed it.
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
        // Pre-increment numbers the attempts from 1: with failAt 2, attempt 1 is recorded and
        // attempt 2 returns false without touching the printed list.
        if (++m_log->attempts == m_failAt)
            return false;
        m_log->printed << window;
        return true;
    }

private:
    // Shared with the test body, so the log stays readable after the backend itself has been
    // handed to the dialog by unique_ptr.
    std::shared_ptr<PrinterLog> m_log;
    bool m_cancel;
    int m_copies;
    int m_failAt;
};

// An unreadable file yields an empty array, so the later "%PDF" check fails with the file's name
// instead of the test aborting.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Pages of a PDF as Qt writes it: one "/Type /Page" object per page.
int pdfPageCount(const QByteArray &pdf)
{
    // The lookahead rejects "/Type /Pages", the page-tree node, and any longer name, so only leaf
    // page objects are counted; the static keeps the pattern compiled once across calls.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s\\w])"));
    return int(QString::fromLatin1(pdf).count(page));
}

// The size of the one image XObject in the PDF, or an empty size.
QSize pdfImageSize(const QByteArray &pdf)
{
    // Only the first image dictionary that lists Width before Height is matched; the lazy [^>]*?
    // keeps both numbers inside one dictionary, since it cannot run past a closing '>'.
    static const QRegularExpression image(
        QStringLiteral("/Subtype\\s*/Image[^>]*?/Width\\s+(\\d+)[^>]*?/Height\\s+(\\d+)"),
        QRegularExpression::DotMatchesEverythingOption);
    // Latin-1 maps each byte to one character, so the binary streams of the PDF convert without
    // loss and the regex still finds the ASCII keys.
    const auto match = image.match(QString::fromLatin1(pdf));
    return match.hasMatch() ? QSize(match.captured(1).toInt(), match.captured(2).toInt()) : QSize();
}

// The first page rendered at 36 dpi by pdftoppm, or a null image.
QImage renderFirstPage(const QString &pdf, const QString &prefix)
{
    // A missing pdftoppm yields a null image, which the caller turns into a skipped check rather
    // than a failure.
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty())
        return {};
    QProcess process;
    // -singlefile writes exactly prefix.png with no page-number suffix, and 36 dpi keeps the image
    // small for the per-pixel scan: a page 8.5 inches wide becomes 306 pixels.
    process.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("36"), QStringLiteral("-png"),
                             QStringLiteral("-singlefile"), pdf, prefix});
    // A run that outlasts 30 seconds or exits with a nonzero code also yields a null image.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QImage(prefix + QStringLiteral(".png"));
}

// The bounding box of the pixels that are not white paper.
QRect inkBox(const QImage &page)
{
    // A default QRect is null, and uniting a null rect with another returns that other rect, so
    // the first dark pixel starts the box; a page without ink returns an empty box.
    QRect box;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            // Gray below 235 of 255 counts as ink, so near-white anti-aliasing at the paper's edge
            // is not taken for the picture.
            if (qGray(page.pixel(x, y)) < 235)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

} // namespace

// init and cleanup create a fresh MessageWatcher around each test, so seen() holds only the
// messages of the test being run.
class PrintCommandTest : public QObject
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
    void printsTheMainWindowIntoOnePdfPerCopy();
    void stopsAtACopyThatCannotBeWritten();
    void printsNothingWhenThePrinterCannotStart();
    void namesTheFileOfEachCopy_data();
    void namesTheFileOfEachCopy();
    void realDialogCancelledPrintsNothing();
};

// attempts is the expected number of printOnce calls, printed the number of those that succeeded.
void PrintCommandTest::printsOneOperationPerCopy_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<int>("copies");
    QTest::addColumn<int>("failAt");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<int>("printed");

    QTest::newRow("three copies make three operations") << false << 3 << 0 << 3 << 3;
    QTest::newRow("one copy makes one operation") << false << 1 << 0 << 1 << 1;
    // A count of zero or below still shows the dialog once but starts no operation.
    QTest::newRow("zero copies print nothing") << false << 0 << 0 << 0 << 0;
    QTest::newRow("a negative count prints nothing") << false << -4 << 0 << 0 << 0;
    QTest::newRow("cancel prints nothing") << true << 3 << 0 << 0 << 0;
    // Five copies, failure at attempt 2: attempt 1 prints, attempt 2 fails and the loop stops,
    // giving 2 attempts and 1 printed window.
    QTest::newRow("failure at the second of five keeps one copy") << false << 5 << 2 << 2 << 1;
    QTest::newRow("failure at the first copy prints nothing") << false << 5 << 1 << 1 << 0;
    QTest::newRow("failure at the last copy keeps the others") << false << 4 << 4 << 4 << 3;
    // 40000 is above 32767, the largest qint16, and Copies is compared as a qint16 elsewhere in
    // this file; the row expects no operation at all.
    QTest::newRow("a count beyond 16 bits prints nothing") << false << 40000 << 0 << 0 << 0;
}

void PrintCommandTest::printsOneOperationPerCopy()
{
    QFETCH(bool, cancel);
    QFETCH(int, copies);
    QFETCH(int, failAt);
    QFETCH(int, attempts);
    QFETCH(int, printed);

    MainScreenFixture screen;
    auto log = std::make_shared<PrinterLog>();
    screen.dialog().setPrintBackend(std::make_unique<RecordingPrinter>(log, cancel, copies, failAt));
    // Cleared first, so the check after the menu choice shows that the command itself set
    // CancelError.
    screen.dialog().CancelError = false;
    // Boxes are filled with values so that the final comparison with the earlier texts has
    // something to detect if printing changed them.
    screen.setText("Text1", QStringLiteral("45"));
    screen.setText("Text12", QStringLiteral("15"));
    screen.setText("Text23", QStringLiteral("3"));
    const BoxTexts before = screen.texts();

    screen.trigger("mnuprint1");

    // CancelError is expected to be true on every row, successful ones included.
    QVERIFY(screen.dialog().CancelError);
    QCOMPARE(log->dialogs, 1);
    QCOMPARE(log->dialogOwner, screen.main());
    QCOMPARE(log->attempts, attempts);
    // QList(n, value) holds n copies of the main window pointer; n of 0 gives an empty list,
    // matching the rows that print nothing.
    QCOMPARE(log->printed, QList<QWidget *>(printed, screen.main()));
    // No row, whether cancelled, failed or out of range, shows a message to the user.
    QVERIFY(m_messages->seen().isEmpty());
    screen.verifyMainScreenAsItWas(before);
}

void PrintCommandTest::showPrinterSignalsCancelOnlyWhenAsked_data()
{
    QTest::addColumn<bool>("cancelError");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<DialogResult>("result");
    QTest::addColumn<int>("copies");

    // The backend answers 7, so a confirmed dialog leaves Copies at 7 and returns Ok.
    QTest::newRow("confirmed dialog returns the count") << true << false << DialogResult::Ok << 7;
    // The backend leaves the count untouched on cancel, so Copies stays at 1 while ShowPrinter
    // reports Cancelled.
    QTest::newRow("cancel with CancelError signals the error") << true << true << DialogResult::Cancelled << 1;
    // Without CancelError the same cancel returns Ok, and Copies stays at 1.
    QTest::newRow("cancel without CancelError returns normally") << false << true << DialogResult::Ok << 1;
}

void PrintCommandTest::showPrinterSignalsCancelOnlyWhenAsked()
{
    QFETCH(bool, cancelError);
    QFETCH(bool, cancel);
    QFETCH(DialogResult, result);
    QFETCH(int, copies);

    // A separate owner widget shows that ShowPrinter passes the dialog's own parent on to the
    // backend.
    QWidget owner;
    CommonDialog dialog(&owner);
    auto log = std::make_shared<PrinterLog>();
    dialog.setPrintBackend(std::make_unique<RecordingPrinter>(log, cancel, 7));
    dialog.CancelError = cancelError;

    QCOMPARE(dialog.ShowPrinter(), result);
    // Copies is cast to int to compare with the int column.
    QCOMPARE(int(dialog.Copies), copies);
    QCOMPARE(log->dialogOwner, &owner);
}

void PrintCommandTest::printsTheMainWindowIntoOnePdfPerCopy()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString chosen = folder.filePath(QStringLiteral("gpa.pdf"));

    MainScreenFixture screen;
    // The lambda acts as the user's choices in the dialog; the copy count set on the QPrinter is
    // the one the command reads back.
    auto backend = std::make_unique<PrinterBackend>([&](QPrinter &printer, QWidget *) {
        // What the user does in the dialog: print to a PDF file, 3 copies.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(chosen);
        printer.setCopyCount(3);
        return true;
    });
    // The raw pointer is taken before the move, so the printer's state can be read after the
    // command has run; the dialog owns the backend from here on.
    PrinterBackend *printer = backend.get();
    screen.dialog().setPrintBackend(std::move(backend));
    screen.setText("Text1", QStringLiteral("45"));
    screen.setText("Text23", QStringLiteral("3.09259259259259"));
    const BoxTexts before = screen.texts();
    // The window's grab size is taken before printing, as the size each PDF's embedded image must
    // have.
    const QSize windowImage = screen.main()->grab().size();

    screen.trigger("mnuprint1");
    // Each job printed one copy: the printer's own count went back to 1.
    const int copiesLeftOnPrinter = printer->printer().copyCount();

    QCOMPARE(screen.dialog().Copies, qint16(3));
    QCOMPARE(copiesLeftOnPrinter, 1);
    // Names sort "gpa-2.pdf" before "gpa.pdf" because '-' (0x2D) comes before '.' (0x2E).
    const QStringList files = QDir(folder.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    QCOMPARE(files, (QStringList{QStringLiteral("gpa-2.pdf"), QStringLiteral("gpa-3.pdf"), QStringLiteral("gpa.pdf")}));
    for (const QString &file : files) {
        const QByteArray pdf = readFile(folder.filePath(file));
        QVERIFY2(pdf.startsWith("%PDF"), qPrintable(file));
        QCOMPARE(pdfPageCount(pdf), 1);
        // Each copy embeds the window image at its pixel size, unscaled.
        QCOMPARE(pdfImageSize(pdf), windowImage);
    }

    // The page shows the window whole and undistorted: a dark picture (the
    // screen's background) at the top of the page with the window's shape.
    const QImage page = renderFirstPage(folder.filePath(QStringLiteral("gpa.pdf")),
                                        folder.filePath(QStringLiteral("page")));
    // Only the rendered-page checks are skipped; the file checks above have already run.
    if (page.isNull())
        QSKIP("pdftoppm (poppler-utils) is needed to look at the printed page");
    const QRect ink = inkBox(page);
    QVERIFY(!ink.isEmpty());
    // The top edge of the ink must lie in the upper quarter of the page.
    QVERIFY2(ink.top() < page.height() / 4, "the picture starts near the top of the page");
    // Centred to within 2 pixels of the page's middle.
    QVERIFY(qAbs(ink.center().x() - page.width() / 2) <= 2);
    // The aspect ratios of ink and window must agree to 0.05: a 640 x 480 window gives 1.333, so
    // the printed box must fall between 1.283 and 1.383.
    const double printedRatio = double(ink.width()) / ink.height();
    const double windowRatio = double(windowImage.width()) / windowImage.height();
    QVERIFY2(qAbs(printedRatio - windowRatio) < 0.05,
             qPrintable(QStringLiteral("printed %1, window %2").arg(printedRatio).arg(windowRatio)));

    QVERIFY(m_messages->seen().isEmpty());
    screen.verifyMainScreenAsItWas(before);
}

void PrintCommandTest::stopsAtACopyThatCannotBeWritten()
{
    // Copy 2 of 5 cannot be written (a folder stands where its file would
    // go): copy 1 stays printed, copies 3 to 5 are never tried.
    QTemporaryDir folder;
    // A directory named like copy 2's file makes opening that file fail.
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("gpa-2.pdf")));
    MainScreenFixture screen;
    screen.dialog().setPrintBackend(std::make_unique<PrinterBackend>([&](QPrinter &printer, QWidget *) {
        printer.setOutputFileName(folder.filePath(QStringLiteral("gpa.pdf")));
        printer.setCopyCount(5);
        return true;
    }));
    const BoxTexts before = screen.texts();

    screen.trigger("mnuprint1");

    // entryList(QDir::Files) leaves out the gpa-2.pdf directory, so this shows that copy 1 alone
    // was written and no later copy was.
    QVERIFY(QFileInfo(folder.filePath(QStringLiteral("gpa.pdf"))).isFile());
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("gpa.pdf")});
    QVERIFY(m_messages->seen().isEmpty());
    screen.verifyMainScreenAsItWas(before);
}

void PrintCommandTest::printsNothingWhenThePrinterCannotStart()
{
    QTemporaryDir folder;
    MainScreenFixture screen;
    screen.dialog().setPrintBackend(std::make_unique<PrinterBackend>([&](QPrinter &printer, QWidget *) {
        // The parent folder does not exist, so the printer cannot open its output at all.
        printer.setOutputFileName(folder.filePath(QStringLiteral("no such folder/gpa.pdf")));
        printer.setCopyCount(2);
        return true;
    }));
    const BoxTexts before = screen.texts();

    screen.trigger("mnuprint1");

    // Nothing at all is created in the folder.
    QVERIFY(QDir(folder.path()).isEmpty());
    QVERIFY(m_messages->seen().isEmpty());
    screen.verifyMainScreenAsItWas(before);
}

void PrintCommandTest::namesTheFileOfEachCopy_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("copy");
    QTest::addColumn<QString>("file");

    // fileForCopy leaves copy 1's name as chosen and inserts "-N" before the suffix for later
    // copies.
    QTest::newRow("first copy keeps the chosen name") << "/out/gpa.pdf" << 1 << "/out/gpa.pdf";
    QTest::newRow("second copy numbered before the suffix") << "/out/gpa.pdf" << 2 << "/out/gpa-2.pdf";
    QTest::newRow("twelfth copy") << "/out/gpa.pdf" << 12 << "/out/gpa-12.pdf";
    // Only the last suffix is split off, so "term.1" keeps its dot.
    QTest::newRow("dots in the name keep all but the suffix") << "/out/term.1.pdf" << 3 << "/out/term.1-3.pdf";
    // A name without a suffix gets "-N" appended at its end.
    QTest::newRow("a name without suffix gets the number at its end") << "/out/gpa" << 2 << "/out/gpa-2";
}

void PrintCommandTest::namesTheFileOfEachCopy()
{
    QFETCH(QString, chosen);
    QFETCH(int, copy);
    QFETCH(QString, file);
    QCOMPARE(PrinterBackend::fileForCopy(chosen, copy), file);
}

void PrintCommandTest::realDialogCancelledPrintsNothing()
{
    // The platform's printer dialog itself, cancelled by the user.
    MainScreenFixture screen;
    QTemporaryDir folder;
    auto backend = std::make_unique<PrinterBackend>();
    backend->printer().setOutputFileName(folder.filePath(QStringLiteral("gpa.pdf")));
    screen.dialog().setPrintBackend(std::move(backend));
    const BoxTexts before = screen.texts();
    bool dialogSeen = false;
    // The dialog is modal, so trigger blocks inside its event loop; this timer fires in that loop
    // 50 ms later, records whether the active modal widget is the "printDialog" and rejects
    // whatever modal dialog it found.
    QTimer::singleShot(50, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        dialogSeen = dialog && dialog->objectName() == QLatin1String("printDialog");
        if (dialog)
            dialog->reject();
    });

    screen.trigger("mnuprint1");

    // False here means no modal dialog, or one with another name, was up when the timer fired.
    QVERIFY(dialogSeen);
    QVERIFY(QDir(folder.path()).isEmpty());
    QVERIFY(m_messages->seen().isEmpty());
    screen.verifyMainScreenAsItWas(before);
}

VELMORA_GUI_TEST_MAIN(PrintCommandTest)

#include "test_printcommand.moc"
