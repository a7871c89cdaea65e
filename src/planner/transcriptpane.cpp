// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/transcriptpane.h"

#include "planner/filefigures.h"
#include "planner/panemessage.h"
#include "planner/pdfpreview.h"
#include "planner/plannerdocument.h"
#include "planner/savedialog.h"
#include "report/figuresreport.h"
#include "report/outputfile.h"
#include "report/transcript.h"
#include "store/gradenames.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

namespace {

// A name, school or ID is a line of a page, not a document.
constexpr int nameLength = 200;

// Builds a one-line field with a clear button and a cap of nameLength characters. The same cap
// bounds the texts that setNames and showStoredNames put in.
QLineEdit *nameField(const QString &objectName, const QString &accessibleName)
{
    auto *field = new QLineEdit;
    field->setObjectName(objectName);
    field->setAccessibleName(accessibleName);
    field->setMaxLength(nameLength);
    field->setClearButtonEnabled(true);
    return field;
}

} // namespace

TranscriptPane::TranscriptPane(PlannerDocument *document, QWidget *parent)
    : QWidget(parent)
    , m_document(document)
    , m_student(nameField(QStringLiteral("studentName"), QStringLiteral("Student's name")))
    , m_school(nameField(QStringLiteral("schoolName"), QStringLiteral("School")))
    , m_studentId(nameField(QStringLiteral("studentId"), QStringLiteral("Student ID")))
    , m_save(new QPushButton(QStringLiteral("&Save as PDF...")))
    , m_message(makePaneMessage(QStringLiteral("transcriptMessage")))
    , m_preview(new PdfPreview)
    , m_previewNote(new QLabel)
{
    // The layout goes first, so every widget is placed before any signal can touch it.
    createLayout();
    // Typing redraws once the typing pauses, not at every key.
    m_redraw.setSingleShot(true);
    // Each key restarts these single-shot timers. The preview redraws 400 ms after the last key,
    // and the names are stored after 600 ms.
    m_redraw.setInterval(400);
    connect(&m_redraw, &QTimer::timeout, this, &TranscriptPane::updatePreview);
    // A name is stored once typing pauses, not at every key.
    m_storeNames.setSingleShot(true);
    m_storeNames.setInterval(600);
    connect(&m_storeNames, &QTimer::timeout, this, &TranscriptPane::storeNames);
    // textEdited fires only for the user's own typing, not for setText. Programmatic fills
    // therefore start no store timer, while Enter or leaving the field stores at once.
    for (QLineEdit *field : {m_student, m_school, m_studentId}) {
        connect(field, &QLineEdit::textEdited, this, &TranscriptPane::nameEdited);
        connect(field, &QLineEdit::editingFinished, this, &TranscriptPane::storeNames);
    }
    // Connected in this order, a namesChanged signal first updates the fields and then schedules
    // the redraw.
    connect(m_document, &PlannerDocument::figuresChanged, this, &TranscriptPane::previewLater);
    // Term and class names are printed too: a change redraws the preview.
    connect(m_document, &PlannerDocument::namesChanged, this, &TranscriptPane::showStoredNames);
    connect(m_document, &PlannerDocument::namesChanged, this, &TranscriptPane::previewLater);
    // Fills the fields from the document's stored names at startup.
    showStoredNames();
    connect(m_save, &QPushButton::clicked, this, &TranscriptPane::save);
}

void TranscriptPane::createLayout()
{
    auto *heading = new QLabel(QStringLiteral("Transcript"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto *about = new QLabel(QStringLiteral(
        "A PDF of your terms, classes and G.P.A with a chart, to keep or hand in. The name, school and ID are "
        "printed under its title where given."));
    about->setWordWrap(true);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Student's &name:"), m_student);
    form->addRow(QStringLiteral("Schoo&l:"), m_school);
    form->addRow(QStringLiteral("Student I&D:"), m_studentId);

    m_save->setObjectName(QStringLiteral("transcriptSaveButton"));
    m_save->setAccessibleName(QStringLiteral("Save the transcript as a PDF"));
    m_save->setToolTip(QStringLiteral("Ctrl+S"));

    m_preview->setObjectName(QStringLiteral("transcriptPreview"));
    m_preview->setAccessibleName(QStringLiteral("Transcript preview"));
    m_preview->setFocusPolicy(Qt::StrongFocus);
    m_previewNote->setObjectName(QStringLiteral("previewNote"));
    m_previewNote->setTextFormat(Qt::PlainText);
    m_previewNote->setWordWrap(true);
    m_previewNote->setBuddy(m_preview);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_save);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(about);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(m_message);
    layout->addWidget(m_previewNote);
    layout->addWidget(m_preview, 1);
}

TranscriptPane::Names TranscriptPane::names() const
{
    return {m_student->text(), m_school->text(), m_studentId->text()};
}

void TranscriptPane::setNames(const Names &names)
{
    m_student->setText(names.student.left(nameLength));
    m_school->setText(names.school.left(nameLength));
    m_studentId->setText(names.studentId.left(nameLength));
    // setText clears the modified flag. Setting it again makes storeNames below write these names
    // to the document.
    for (QLineEdit *field : {m_student, m_school, m_studentId})
        field->setModified(true);
    storeNames();
    previewLater();
}

void TranscriptPane::nameEdited()
{
    // Every key restarts the timer, so the names are stored only once typing pauses.
    m_storeNames.start();
    previewLater();
}

void TranscriptPane::storeNames()
{
    // Stopping the timer keeps a pending store from running a second time after this direct call.
    m_storeNames.stop();
    // Only what was typed: a name shown cut at the field's bound, or a field
    // merely left, changes nothing in the file.
    const std::pair<QLineEdit *, QString> fields[] = {{m_student, QStringLiteral("student")},
                                                      {m_school, QStringLiteral("school")},
                                                      {m_studentId, QStringLiteral("studentid")}};
    // Only fields marked modified are written, and each flag is cleared first. The result of
    // setName is not checked here.
    for (const auto &[field, name] : fields) {
        if (!field->isModified())
            continue;
        field->setModified(false);
        m_document->setName(name, field->text());
    }
}

void TranscriptPane::showStoredNames()
{
    const GradeNames &stored = m_document->names();
    const std::pair<QLineEdit *, QString> shown[] = {
        {m_student, stored.student()}, {m_school, stored.school()}, {m_studentId, stored.studentId()}};
    bool changed = false;
    for (const auto &[field, text] : shown) {
        // Typing not stored yet stands: it is stored next, and a name
        // changed elsewhere meanwhile is asked about then.
        if (field->isModified())
            continue;
        // A text too long for a line of the page is shown cut at the field's
        // bound, and stored only when edited.
        if (field->text() != text.left(nameLength)) {
            // setText leaves the field unmodified, so this shown text is not stored back unless
            // the user edits it.
            field->setText(text.left(nameLength));
            changed = true;
        }
    }
    if (changed)
        previewLater();
}

void TranscriptPane::previewLater()
{
    // m_stale records a redraw owed while the pane is hidden, and showEvent runs it when the pane
    // appears.
    m_stale = true;
    if (isVisible())
        m_redraw.start();
}

QByteArray TranscriptPane::transcriptPdf(QString *error) const
{
    GradeFigures figures;
    // The figures are read from the file at the document's path. A failure returns an empty array,
    // with the error filled in by readFileFigures.
    if (!readFileFigures(m_document->path(), &figures, error))
        return {};
    // As velmora-figures transcript draws it: the locale's date and paper.
    TranscriptOptions options;
    options.name = m_student->text();
    options.school = m_school->text();
    options.studentId = m_studentId->text();
    options.names = m_document->names();
    options.date = QDate::currentDate();
    // Uses the default QLocale, from which the page size is chosen.
    options.locale = QLocale();
    options.pageSize = transcriptPageSize(options.locale);
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    *error = writeTranscript(FiguresReport::build(figures, m_document->decimalSeparator()), options, &buffer);
    return error->isEmpty() ? pdf : QByteArray();
}

TranscriptPane::~TranscriptPane()
{
    // A name typed a moment ago is stored before the pane goes; then the
    // fields' focus going with the window reaches no half-gone pane.
    if (m_storeNames.isActive())
        storeNames();
    for (QLineEdit *field : {m_student, m_school, m_studentId})
        field->disconnect(this);
}

void TranscriptPane::updatePreview()
{
    // A queued redraw is cancelled, since this call already draws the latest state.
    m_redraw.stop();
    m_stale = false;
    QString error;
    const QByteArray pdf = transcriptPdf(&error);
    m_preview->setPdf(pdf);
    // A PDF can be produced that the preview still cannot show. In that case the preview's own
    // problem becomes the note.
    if (!pdf.isEmpty() && m_preview->pageCount() == 0 && !m_preview->problem().isEmpty())
        error = m_preview->problem();
    if (pdf.isEmpty() || !error.isEmpty()) {
        m_previewNote->setText(QStringLiteral("No preview: %1").arg(error));
        m_preview->setAccessibleDescription(m_previewNote->text());
        return;
    }
    const int pages = m_preview->pageCount();
    // The "&P" mnemonic works through the label's buddy and moves the focus to the preview.
    m_previewNote->setText(pages == 1 ? QStringLiteral("&Preview, 1 page, as it will be saved:")
                                      : QStringLiteral("&Preview, %1 pages, as they will be saved:").arg(pages));
    const QString count = pages == 1 ? QStringLiteral("1 page") : QStringLiteral("%1 pages").arg(pages);
    m_preview->setAccessibleDescription(QStringLiteral("%1 of the transcript as it will be saved").arg(count));
}

int TranscriptPane::previewPages() const
{
    return m_preview->pageCount();
}

bool TranscriptPane::saveTo(const QString &path)
{
    // Typing still waiting for its timer is stored first, so the names in the saved PDF match the
    // document's.
    storeNames();
    QString error;
    const QByteArray pdf = transcriptPdf(&error);
    if (pdf.isEmpty()) {
        say(QStringLiteral("Nothing was written: %1").arg(error));
        return false;
    }
    // The output goes through OutputFile with a guard derived from the document's path. A write
    // failure shows the file's own fault message.
    OutputFile file(plannerOutputGuard(m_document->path()));
    if (!file.write(path, pdf)) {
        say(file.fault().message());
        return false;
    }
    say(QStringLiteral("The transcript was written to %1.").arg(QDir::toNativeSeparators(path)));
    return true;
}

void TranscriptPane::save()
{
    const QString path = askSavePath(this, QStringLiteral("Save Transcript"), QStringLiteral("Velmora transcript"),
                                     QStringLiteral("pdf"), QStringLiteral("PDF files (*.pdf)"));
    // An empty path means the dialog was cancelled, and nothing is written.
    if (!path.isEmpty())
        saveTo(path);
}

void TranscriptPane::say(const QString &text)
{
    m_message->setText(text);
    // The message line is hidden when empty.
    m_message->setVisible(!text.isEmpty());
}

QString TranscriptPane::message() const
{
    return m_message->text();
}

void TranscriptPane::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A redraw owed while hidden runs through the timer, with zero delay, once control returns to
    // the event loop.
    if (m_stale)
        m_redraw.start(0);
}

} // namespace velmora
