// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/exportpane.h"

#include "planner/filefigures.h"
#include "planner/panemessage.h"
#include "planner/plannerdocument.h"
#include "planner/savedialog.h"
#include "report/figuresexchange.h"
#include "report/figuresreport.h"
#include "report/figurestable.h"
#include "report/openwindow.h"
#include "report/outputfile.h"

#include <QButtonGroup>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace velmora {

namespace {

// One export format as offered on screen. Its Choice is the button's id in the group, `label`
// carries the & shortcut, and `about` is shown under the button and set as its accessible
// description.
struct ChoiceText
{
    ExportPane::Choice choice;
    const char *objectName;
    const char *label;
    const char *about;
};

// The order of this table is the order of the choices on screen.
const ChoiceText choiceTexts[] = {
    {ExportPane::Choice::Csv, "csvChoice", "Comma-separated values (CS&V)",
     "Every figure exactly as stored, which Import reads back."},
    {ExportPane::Choice::Json, "jsonChoice", "&JSON",
     "Every figure exactly as stored, which Import reads back."},
    {ExportPane::Choice::Table, "tableChoice", "Spreadsheet ta&ble",
     "Your classes and terms with their points and G.P.A, to read in a spreadsheet; not for Import."},
};

} // namespace

ExportPane::ExportPane(PlannerDocument *document, QWidget *parent)
    : QWidget(parent)
    , m_document(document)
    , m_choices(new QButtonGroup(this))
    , m_save(new QPushButton(QStringLiteral("Save &As...")))
    , m_message(makePaneMessage(QStringLiteral("exportMessage")))
{
    createLayout();
    connect(m_save, &QPushButton::clicked, this, &ExportPane::save);
}

void ExportPane::createLayout()
{
    auto *heading = new QLabel(QStringLiteral("Export your figures"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    for (const ChoiceText &text : choiceTexts) {
        auto *button = new QRadioButton(QString::fromUtf8(text.label));
        button->setObjectName(QLatin1String(text.objectName));
        // The accessible name drops the &, so "CS&V" is read as "CSV"; the button's text keeps the
        // & for its keyboard shortcut.
        QString plain = QString::fromUtf8(text.label);
        plain.remove(QLatin1Char('&'));
        button->setAccessibleName(plain);
        button->setAccessibleDescription(QString::fromUtf8(text.about));
        // Each button's id is its Choice as an int, which choice() and setChoice() turn back into
        // the Choice.
        m_choices->addButton(button, int(text.choice));
        auto *about = new QLabel(QString::fromUtf8(text.about));
        about->setWordWrap(true);
        // The description is indented by the radio indicator's width plus its label spacing, so it
        // starts under the label's text.
        about->setIndent(button->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth)
                         + button->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing));
        layout->addWidget(button);
        layout->addWidget(about);
    }
    // CSV is checked from the start, so one button is always checked and choice() never sees the
    // -1 that checkedId() gives when none is.
    m_choices->button(int(Choice::Csv))->setChecked(true);

    m_save->setObjectName(QStringLiteral("exportSaveButton"));
    m_save->setAccessibleName(QStringLiteral("Save the figures as"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_save);
    buttons->addStretch();
    // One extra gap of the layout's own spacing sets the Save button apart from the choices.
    layout->addSpacing(layout->spacing());
    layout->addLayout(buttons);
    layout->addWidget(m_message);
    layout->addStretch();
}

ExportPane::Choice ExportPane::choice() const
{
    return Choice(m_choices->checkedId());
}

void ExportPane::setChoice(Choice choice)
{
    m_choices->button(int(choice))->setChecked(true);
}

void ExportPane::say(const QString &text)
{
    m_message->setText(text);
    // An empty text hides the message line, so it leaves no blank space.
    m_message->setVisible(!text.isEmpty());
}

QString ExportPane::message() const
{
    return m_message->text();
}

QString ExportPane::suffix() const
{
    // The spreadsheet table is written as CSV too, so only JSON gets a different suffix.
    return choice() == Choice::Json ? QStringLiteral("json") : QStringLiteral("csv");
}

QByteArray ExportPane::exportData(QString *error) const
{
    GradeFigures figures;
    // The figures are read from the document's file. A read failure returns empty data, with
    // `error` set by readFileFigures().
    if (!readFileFigures(m_document->path(), &figures, error))
        return {};
    // A file the user names, as `export -o FILE` writes it: for any program.
    const ExportResult result = choice() == Choice::Table
        ? exportTable(FiguresReport::build(figures, m_document->decimalSeparator()))
        : exportFigures(figures, choice() == Choice::Json ? ExchangeFormat::Json : ExchangeFormat::Csv,
                        ExchangeReader::AnyProgram);
    *error = result.error;
    // Data is returned only when there is no error, so a caller can judge success by `error`
    // alone.
    return result.error.isEmpty() ? result.data : QByteArray();
}

bool ExportPane::saveTo(const QString &path)
{
    QString error;
    const QByteArray data = exportData(&error);
    // An export error is reported before any file is touched, so a file already at `path` is left
    // as it was.
    if (!error.isEmpty()) {
        say(QStringLiteral("Nothing was written: %1").arg(error));
        return false;
    }
    OutputFile file(plannerOutputGuard(m_document->path()));
    // The guard is made from the data file's path, and an OutputFile fault is shown with its own
    // message unchanged.
    if (!file.write(path, data)) {
        say(file.fault().message());
        return false;
    }
    QString said = QStringLiteral("Your figures were written to %1.").arg(QDir::toNativeSeparators(path));
    // Where Velmora is open on the file, the note from openWindowNote() is added on its own line
    // after the path.
    if (m_document->isVelmoraOpen())
        said += QLatin1Char('\n') + openWindowNote();
    say(said);
    return true;
}

void ExportPane::save()
{
    // The suggested name and the file filter follow the choice; the table uses the CSV filter
    // because suffix() gives "csv" for it.
    const QString path = askSavePath(
        this, QStringLiteral("Export Figures"),
        choice() == Choice::Table ? QStringLiteral("Velmora figures table") : QStringLiteral("Velmora figures"),
        suffix(),
        choice() == Choice::Json ? QStringLiteral("JSON files (*.json)") : QStringLiteral("CSV files (*.csv)"));
    // An empty path writes nothing and leaves the message as it was.
    if (!path.isEmpty())
        saveTo(path);
}

} // namespace velmora
