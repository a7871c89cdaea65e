// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/termspane.h"

#include "calc/calcroles.h"
#include "planner/letterscaledialog.h"
#include "planner/plannerdocument.h"
#include "planner/plannerfigures.h"
#include "report/decimaltext.h"
#include "report/figuresreport.h"
#include "store/gradenames.h"
#include "store/graderecord.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora {

namespace {

// Terms are numbered 1 to TermCount; row r of the term list shows term r + 1, and currentTerm
// clamps to this range.
constexpr int TermCount = GradeRecord::TermCount;
// Names longer than this are shown cut, never put into an editor whole.
constexpr qsizetype LongestShownName = 1000;
// One table row per class: class k sits at row k - 1, and fillTable and cellEdited convert between
// the two.
constexpr int ClassCount = GradeRecord::ClassCount;

// Where a field sits: its term (0 for the totals) and class row (0 for a
// term's own points and hours).
struct FieldPlace
{
    int term = 0;
    int classRow = 0;
};

// Finds a field's place by comparing its name, term by term, first with that term's points and
// hours field names and then with each class's grade and hours field names. The first match wins.
FieldPlace placeOf(const QString &field)
{
    for (int t = 1; t <= TermCount; ++t) {
        if (field == GradeRecord::termPointsField(t) || field == GradeRecord::termHoursField(t))
            return {t, 0};
        for (int k = 1; k <= ClassCount; ++k) {
            if (field == GradeRecord::classGradeField(t, k) || field == GradeRecord::classHoursField(t, k))
                return {t, k};
        }
    }
    // No name matched. Term 0 with class row 0 is the place fillFigures treats as a note on all
    // terms.
    return {};
}

// What the term screen would say of a class text when "Update" read it:
// its own message, on one line.
QString reasonFor(RoleKind kind, int classRow, const QString &text, const NumberText &numbers)
{
    // An empty cell, or a text that TextToSingle accepts as a number, has nothing to report. The
    // empty string returned is later dropped by removeAll in fillTable.
    if (text.isEmpty() || numbers.TextToSingle(text))
        return {};
    const CalcFailure failure{Role{kind, classRow}, text, CalcFailure::Reason::NotANumber};
    // The failure message is flattened onto one line so that it can be joined with the row's other
    // notes in a single table cell.
    return failureMessage(failure, numbers.decimalSeparator()).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// An empty figure reads "none" both on screen and in the accessible name, rather than leaving a
// blank label.
QString noneIfEmpty(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("none") : text;
}

QTableWidgetItem *readOnlyItem()
{
    auto *item = new QTableWidgetItem;
    // Enabled and selectable but without ItemIsEditable. The letter and note cells can be reached
    // and read, yet never typed into.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

// Builds the widgets and connects the signals, then selects the first term and fills the list, the
// table and the figures.
TermsPane::TermsPane(PlannerDocument *document, QWidget *parent)
    : QWidget(parent),
      m_document(document),
      m_terms(new QListWidget),
      m_table(new QTableWidget(ClassCount, ColumnCount)),
      m_tableLabel(new QLabel),
      m_decimals(new QComboBox),
      m_termName(new QLineEdit),
      m_lettersButton(new QPushButton(QStringLiteral("Grade &letters..."))),
      m_termNotes(new QLabel),
      m_totalNotes(new QLabel)
{
    // The list of terms.
    auto *termsLabel = new QLabel(QStringLiteral("Term&s"));
    // The buddy lets the "&s" mnemonic in "Term&s" move the focus to the list.
    termsLabel->setBuddy(m_terms);
    m_terms->setObjectName(QStringLiteral("termList"));
    m_terms->setAccessibleName(QStringLiteral("Terms"));
    m_terms->setAccessibleDescription(QStringLiteral("Choose the term whose classes the table shows"));
    // These captions are only placeholders. Each refresh replaces them with the term's caption,
    // its name and its GPA.
    for (int t = 1; t <= TermCount; ++t)
        new QListWidgetItem(FiguresReport::termCaption(t), m_terms);
    m_terms->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *termsBox = new QVBoxLayout;
    termsBox->addWidget(termsLabel);
    termsBox->addWidget(m_terms);
    auto *termsSide = new QWidget;
    termsSide->setLayout(termsBox);
    termsBox->setContentsMargins(0, 0, 0, 0);

    // The chosen term's name.
    auto *termNameLabel = new QLabel(QStringLiteral("Term &name:"));
    termNameLabel->setBuddy(m_termName);
    m_termName->setObjectName(QStringLiteral("termName"));
    m_termName->setPlaceholderText(QStringLiteral("such as Fall 2026 (optional)"));
    // editingFinished fires on Enter and on focus loss. The destructor disconnects it because a
    // closing window also takes the focus away.
    connect(m_termName, &QLineEdit::editingFinished, this, &TermsPane::termNameEdited);
    auto *termNameRow = new QHBoxLayout;
    termNameRow->addWidget(termNameLabel);
    termNameRow->addWidget(m_termName, 1);

    // The chosen term's classes.
    m_tableLabel->setBuddy(m_table);
    m_table->setObjectName(QStringLiteral("classTable"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Class name"), QStringLiteral("Grade"),
                                        QStringLiteral("Letter"), QStringLiteral("Hours"), QStringLiteral("Note")});
    QStringList rows;
    for (int k = 1; k <= ClassCount; ++k)
        rows << QStringLiteral("Class %1").arg(k);
    m_table->setVerticalHeaderLabels(rows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed lets a key typed on a selected cell start editing it straight away, without a
    // double click.
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed);
    m_table->setWordWrap(true);
    // Tab leaves the table for the next control; arrows move between cells,
    // and Tab in a cell being typed into goes on to the next cell.
    m_table->setTabKeyNavigation(false);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(NoteColumn, QHeaderView::Stretch);
    m_table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    // Every cell gets an item here. fillTable and cellEdited use m_table->item(row, column)
    // without checking it, so they rely on this.
    for (int row = 0; row < ClassCount; ++row) {
        for (int column = 0; column < ColumnCount; ++column) {
            // Only name, grade and hours start editable. fillTable later takes the edit flag off a
            // name cell whose name is too long.
            const bool editable = column == NameColumn || column == GradeColumn || column == HoursColumn;
            m_table->setItem(row, column, editable ? new QTableWidgetItem : readOnlyItem());
        }
    }
    // itemChanged also fires when fillTable calls setText. cellEdited returns early while
    // m_filling is set, so those calls store nothing.
    connect(m_table, &QTableWidget::itemChanged, this, &TermsPane::cellEdited);
    // A note wraps to the width its column gets: rows follow it.
    connect(m_table->horizontalHeader(), &QHeaderView::sectionResized, m_table,
            [this](int column) {
                // The zero-delay timer puts the row measurement after the header's resize has
                // finished, instead of inside the signal.
                if (column == NoteColumn)
                    QTimer::singleShot(0, m_table, &QTableView::resizeRowsToContents);
            });

    // The term's figures, then the totals.
    auto *termForm = new QFormLayout;
    // Each label is kept in m_figures under its object name. setFigure and figureLabel find it by
    // that name, so the names here must match theirs.
    addFigure(termForm, QStringLiteral("termPoints"), QStringLiteral("Term points:"));
    addFigure(termForm, QStringLiteral("termHours"), QStringLiteral("Term hours:"));
    addFigure(termForm, QStringLiteral("termGpa"), QStringLiteral("Term GPA:"));
    addFigure(termForm, QStringLiteral("termCumulativeGpa"), QStringLiteral("Cumulative GPA after this term:"));
    // This group has no title here. fillFigures sets it to the chosen term's caption, reaching the
    // group as the parent widget of the termPoints label.
    auto *termGroup = new QGroupBox;
    termGroup->setObjectName(QStringLiteral("termFigures"));
    auto *termGroupBox = new QVBoxLayout(termGroup);
    termGroupBox->addLayout(termForm);
    m_termNotes->setObjectName(QStringLiteral("termNotes"));
    termGroupBox->addWidget(m_termNotes);

    auto *totalForm = new QFormLayout;
    addFigure(totalForm, QStringLiteral("totalPoints"), QStringLiteral("Total points:"));
    addFigure(totalForm, QStringLiteral("totalHours"), QStringLiteral("Total hours:"));
    addFigure(totalForm, QStringLiteral("cumulativeGpa"), QStringLiteral("Cumulative GPA:"));
    auto *totalGroup = new QGroupBox(QStringLiteral("All terms"));
    totalGroup->setObjectName(QStringLiteral("totalFigures"));
    auto *totalGroupBox = new QVBoxLayout(totalGroup);
    totalGroupBox->addLayout(totalForm);
    m_totalNotes->setObjectName(QStringLiteral("totalNotes"));
    totalGroupBox->addWidget(m_totalNotes);

    for (QLabel *notes : {m_termNotes, m_totalNotes}) {
        // Plain text, so note text from the report is never read as rich text markup.
        notes->setTextFormat(Qt::PlainText);
        notes->setWordWrap(true);
        notes->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }
    m_termNotes->setAccessibleName(QStringLiteral("Notes on the term"));
    m_totalNotes->setAccessibleName(QStringLiteral("Notes on all terms"));

    // How a G.P.A is rounded.
    auto *decimalsLabel = new QLabel(QStringLiteral("GPA &decimals:"));
    decimalsLabel->setBuddy(m_decimals);
    m_decimals->setObjectName(QStringLiteral("gpaDecimals"));
    m_decimals->setAccessibleName(QStringLiteral("GPA decimals"));
    m_decimals->setAccessibleDescription(QStringLiteral("How many decimals a GPA is rounded to"));
    m_decimals->addItem(QStringLiteral("2"), 2);
    m_decimals->addItem(QStringLiteral("3"), 3);
    // Index 1 holds 3 decimals and index 0 holds 2. Any other stored value is shown as 2.
    m_decimals->setCurrentIndex(plannerFigures::gpaDecimals() == 3 ? 1 : 0);
    // The setting is stored globally through plannerFigures, and refresh redraws every GPA with
    // the new rounding. A change made in showEvent also comes through here.
    connect(m_decimals, &QComboBox::currentIndexChanged, this, [this] {
        plannerFigures::setGpaDecimals(m_decimals->currentData().toInt());
        refresh();
    });
    m_lettersButton->setObjectName(QStringLiteral("gradeLetters"));
    m_lettersButton->setAccessibleDescription(QStringLiteral("The letters a grade may be typed as, and their points"));
    connect(m_lettersButton, &QPushButton::clicked, this, [this] {
        // The dialog is modal and lives on the stack, so it is destroyed as soon as exec returns.
        LetterScaleDialog dialog(m_document, this);
        dialog.exec();
    });
    auto *decimalsRow = new QHBoxLayout;
    decimalsRow->addWidget(decimalsLabel);
    decimalsRow->addWidget(m_decimals);
    decimalsRow->addSpacing(decimalsLabel->fontMetrics().averageCharWidth() * 4);
    decimalsRow->addWidget(m_lettersButton);
    decimalsRow->addStretch(1);

    auto *page = new QWidget;
    auto *pageBox = new QVBoxLayout(page);
    pageBox->addLayout(termNameRow);
    pageBox->addWidget(m_tableLabel);
    pageBox->addWidget(m_table);
    pageBox->addWidget(termGroup);
    pageBox->addWidget(totalGroup);
    pageBox->addLayout(decimalsRow);
    pageBox->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("termPage"));
    scroll->setWidget(page);
    // The whole page scrolls when the window is shorter than the table plus the figure groups. The
    // page widget grows to the viewport's width.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Keeps the scroll area itself out of the focus chain that the setTabOrder calls below lay
    // down.
    scroll->setFocusPolicy(Qt::NoFocus);

    auto *splitter = new QSplitter;
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(termsSide);
    splitter->addWidget(scroll);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter);

    // Focus order: the term list, the term name, the table, the two notes labels (selectable by
    // keyboard), the decimals box, then the letters button.
    setTabOrder(m_terms, m_termName);
    setTabOrder(m_termName, m_table);
    setTabOrder(m_table, m_termNotes);
    setTabOrder(m_termNotes, m_totalNotes);
    setTabOrder(m_totalNotes, m_decimals);
    setTabOrder(m_decimals, m_lettersButton);

    // The row index is dropped. refresh reads the chosen term again through currentTerm.
    connect(m_terms, &QListWidget::currentRowChanged, this, [this] { refresh(); });
    connect(m_document, &PlannerDocument::figuresChanged, this, &TermsPane::refresh);
    connect(m_document, &PlannerDocument::namesChanged, this, &TermsPane::refresh);
    // The list starts with no current row, so this change emits currentRowChanged and refreshes
    // once through the connection above.
    m_terms->setCurrentRow(0);
    // Another refresh runs here. The list's minimum width is set before the splitter sizes below
    // read it.
    refresh();
    // The list no wider than its terms; the rest for the classes.
    splitter->setSizes({m_terms->minimumWidth(), 4 * m_terms->minimumWidth()});
}

TermsPane::~TermsPane()
{
    // Closing the window takes the focus from the term's name as this pane
    // goes: its signal must not reach a pane half gone.
    m_termName->disconnect(this);
}

// Creates a selectable plain-text value label and adds it to the form with its caption, then
// registers it in m_figures. The caption without its last character is kept as the "caption"
// property: "Term GPA:" gives "Term GPA", which setFigure puts in front of the value in the
// accessible name.
QLabel *TermsPane::addFigure(QFormLayout *form, const QString &name, const QString &caption)
{
    auto *label = new QLabel;
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setFocusPolicy(Qt::NoFocus);
    QString plain = caption;
    plain.chop(1);   // the colon
    label->setProperty("caption", plain);
    form->addRow(caption, label);
    m_figures.insert(name, label);
    return label;
}

void TermsPane::setFigure(const QString &name, const QString &shown, const QString &full)
{
    // The name must be one that addFigure registered, because the label is used without a null
    // check.
    QLabel *label = m_figures.value(name);
    const QString caption = label->property("caption").toString();
    label->setText(noneIfEmpty(shown));
    // The tool tip appears only when the full text adds something. Shown "3.33" with full "3.3333"
    // gives the tool tip "3.3333". An empty or identical full text gives none.
    label->setToolTip(full.isEmpty() || full == shown ? QString() : full);
    // For example "Term GPA: none" when the figure is empty.
    label->setAccessibleName(caption + QStringLiteral(": ") + noneIfEmpty(shown));
    label->setAccessibleDescription(full);
}

int TermsPane::currentTerm() const
{
    // currentRow is -1 when no row is chosen. Adding 1 turns the row into a term number, and the
    // clamp makes that case term 1.
    return qBound(1, m_terms->currentRow() + 1, TermCount);
}

void TermsPane::showTerm(int term)
{
    // Terms out of range are ignored. A change of row emits currentRowChanged, which refreshes the
    // pane.
    if (term >= 1 && term <= TermCount)
        m_terms->setCurrentRow(term - 1);
}

void TermsPane::showEvent(QShowEvent *event)
{
    // The decimals may have been chosen elsewhere meanwhile.
    const int decimals = plannerFigures::gpaDecimals();
    // Only a value that differs is set, because setting the index emits currentIndexChanged, which
    // stores the decimals and refreshes.
    if (m_decimals->currentData().toInt() != decimals)
        m_decimals->setCurrentIndex(decimals == 3 ? 1 : 0);
    QWidget::showEvent(event);
}

void TermsPane::refresh()
{
    // A single report is built from the document on each refresh. The list, the table and the
    // figure groups all read it, so they agree with each other.
    const FiguresReport report = plannerFigures::report(*m_document);
    const int decimals = plannerFigures::gpaDecimals();
    for (int t = 1; t <= TermCount; ++t) {
        const ReportTerm &term = report.terms()[size_t(t - 1)];
        // An empty rounded GPA means the term has none. The list then shows the caption alone.
        const QString gpa = report.roundedGpa(term.gpa, decimals);
        // The term name is passed through visibleText with a bound of 30 before it joins the
        // caption, keeping list rows short.
        const QString name = visibleText(m_document->names().termName(t), 30);
        const QString caption = name.isEmpty() ? term.caption : QStringLiteral("%1: %2").arg(term.caption, name);
        QListWidgetItem *item = m_terms->item(t - 1);
        // Shown as "<caption>: <name> – GPA <gpa>". The accessible text spells out "term GPA" or
        // "no term GPA" instead of the dash.
        item->setText(gpa.isEmpty() ? caption : QStringLiteral("%1 \u2013 GPA %2").arg(caption, gpa));
        item->setData(Qt::AccessibleTextRole,
                      gpa.isEmpty() ? caption + QStringLiteral(", no term GPA")
                                    : QStringLiteral("%1, term GPA %2").arg(caption, gpa));
    }
    // Wide enough for every term and its G.P.A, whatever the font.
    int widest = 0;
    for (int t = 1; t <= TermCount; ++t)
        widest = std::max(widest, m_terms->fontMetrics().horizontalAdvance(m_terms->item(t - 1)->text()));
    // The minimum width is the widest row text, plus both frame sides, plus the width of a scroll
    // bar, plus two average characters of room.
    m_terms->setMinimumWidth(widest + 2 * m_terms->frameWidth() + m_terms->verticalScrollBar()->sizeHint().width()
                             + m_terms->fontMetrics().averageCharWidth() * 2);
    fillTable(report);
    fillFigures(report);
}

void TermsPane::fillTable(const FiguresReport &report)
{
    const int t = currentTerm();
    const QString caption = FiguresReport::termCaption(t);
    m_tableLabel->setText(QStringLiteral("Cl&asses of the %1 (type a grade as points or a letter):").arg(caption));
    m_table->setAccessibleName(QStringLiteral("Classes of the %1").arg(caption));
    m_table->setAccessibleDescription(
        QStringLiteral("Type each class's grade, as grade points or a letter such as A -, and its hours; "
                       "each is stored as soon as the cell is left"));
    const NumberText numbers = m_document->numbers();
    // The name box is rewritten unless it holds unstored typing for the same term. A change of
    // term always replaces it, and m_shownTerm records which term's name the box now holds.
    if (!m_termName->isModified() || m_shownTerm != t) {
        const QString name = m_document->names().termName(t);
        const bool tooLong = name.size() > LongestShownName;
        // A stored name longer than LongestShownName is shown cut and made read-only, so the cut
        // text can never be stored back over the full name.
        m_termName->setText(tooLong ? visibleText(name, LongestShownName) : name);
        m_termName->setReadOnly(tooLong);
        m_termName->setAccessibleName(QStringLiteral("Name of the %1").arg(caption));
    }
    m_shownTerm = t;

    // While this is set, cellEdited ignores the itemChanged signals that the setText and setFlags
    // calls below emit.
    m_filling = true;
    for (int k = 1; k <= ClassCount; ++k) {
        const int row = k - 1;
        // A class whose typing could not be stored shows that typing, not the document's values,
        // until some edit is stored.
        const bool unstored = m_unstored && m_unstored->term == t && m_unstored->classRow == k;
        const QString grade = unstored ? m_unstored->typed.grade : m_document->figures().classGrade(t, k);
        const QString hours = unstored ? m_unstored->typed.hours : m_document->figures().classHours(t, k);
        // The letter follows the grade text actually shown, whether typed or stored.
        const QString letter = plannerFigures::letterOf(*m_document, grade);

        QStringList notes;
        if (unstored)
            notes << QStringLiteral("Not stored: %1").arg(m_unstored->why);
        if (m_unstoredName && m_unstoredName->term == t && m_unstoredName->classRow == k)
            notes << QStringLiteral("Name not stored: %1").arg(m_unstoredName->why);
        // reasonFor returns an empty string for acceptable text. Otherwise the note carries the
        // same not-a-number message the term screen would give.
        notes << reasonFor(RoleKind::ClassGrade, k, grade, numbers);
        notes << reasonFor(RoleKind::ClassHours, k, hours, numbers);
        // The report notes kept for this row are classes not counted that match term and row, and
        // left-out fields whose field name places them at this term and row. Every other note goes
        // to fillFigures.
        for (const ReportNote &note : report.notes()) {
            if (note.kind == ReportNote::Kind::ClassNotCounted && note.term == t && note.classRow == k)
                notes << note.text;
            if (note.kind == ReportNote::Kind::FieldLeftOut && !note.field.isEmpty()
                && placeOf(note.field).term == t && placeOf(note.field).classRow == k)
                notes << note.text;
        }
        // Removes the empty strings that reasonFor gave for acceptable texts, so the join leaves
        // no stray spaces.
        notes.removeAll(QString());
        const QString note = notes.join(QLatin1Char(' '));

        // Only what changed is set: each change of an item measures the
        // table's columns again.
        const auto set = [&](int column, const QString &text, const QString &spoken) {
            QTableWidgetItem *item = m_table->item(row, column);
            if (item->text() != text)
                item->setText(text);
            if (item->data(Qt::AccessibleTextRole).toString() != spoken)
                item->setData(Qt::AccessibleTextRole, spoken);
        };
        const QString rowName = QStringLiteral("Class %1").arg(k);
        set(GradeColumn, grade, QStringLiteral("%1 grade: %2").arg(rowName, grade.isEmpty() ? QStringLiteral("empty") : grade));
        set(LetterColumn, letter, QStringLiteral("%1 letter: %2").arg(rowName, letter.isEmpty() ? QStringLiteral("none") : letter));
        set(HoursColumn, hours, QStringLiteral("%1 hours: %2").arg(rowName, hours.isEmpty() ? QStringLiteral("empty") : hours));
        set(NoteColumn, note, QStringLiteral("%1 note: %2").arg(rowName, note.isEmpty() ? QStringLiteral("none") : note));
        const bool unstoredName = m_unstoredName && m_unstoredName->term == t && m_unstoredName->classRow == k;
        // A rejected name keeps its typed text in the cell instead of the stored one.
        const QString className = unstoredName ? m_unstoredName->text : m_document->names().className(t, k);
        // A name too long to type is shown cut and left as it is.
        const bool tooLong = className.size() > LongestShownName;
        const QString shownName = tooLong ? visibleText(className, LongestShownName) : className;
        set(NameColumn, shownName,
            QStringLiteral("%1 name: %2").arg(rowName, className.isEmpty() ? QStringLiteral("none") : shownName));
        QTableWidgetItem *nameItem = m_table->item(row, NameColumn);
        // A name longer than LongestShownName gets no edit flag. This matches the cut text and
        // read-only rule used for the term name box.
        const Qt::ItemFlags flags = tooLong ? (Qt::ItemIsEnabled | Qt::ItemIsSelectable)
                                            : (Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        // Flags are written only when they differ, for the same reason that set writes only
        // changed texts.
        if (nameItem->flags() != flags)
            nameItem->setFlags(flags);
    }
    m_filling = false;
    // Run once after every cell is set, because a new note may wrap onto more lines.
    m_table->resizeRowsToContents();
    m_table->updateGeometry();
}

void TermsPane::fillFigures(const FiguresReport &report)
{
    const int t = currentTerm();
    const int decimals = plannerFigures::gpaDecimals();
    // Term t is entry t - 1 of report.terms().
    const ReportTerm &term = report.terms()[size_t(t - 1)];
    // qobject_cast gives null if the label's parent is not a group box, and the title is then left
    // as it is.
    if (auto *group = qobject_cast<QGroupBox *>(m_figures.value(QStringLiteral("termPoints"))->parentWidget()))
        group->setTitle(term.caption);

    // Where the rule gives no points or hours from the classes, the main
    // screen still counts what the file keeps for the term: shown as such.
    const auto orStored = [](const QString &worked, const QString &stored) {
        // For example, an empty worked figure with a stored "42" is shown as "42 (as stored)". A
        // worked figure is always shown as it is. The full text passed on is the worked one, so no
        // tool tip repeats the stored value.
        return worked.isEmpty() && !stored.isEmpty() ? QStringLiteral("%1 (as stored)").arg(stored) : worked;
    };
    setFigure(QStringLiteral("termPoints"), orStored(term.points, term.storedPoints), term.points);
    setFigure(QStringLiteral("termHours"), orStored(term.hours, term.storedHours), term.hours);
    setFigure(QStringLiteral("termGpa"), report.roundedGpa(term.gpa, decimals), term.gpa);
    setFigure(QStringLiteral("termCumulativeGpa"), report.roundedGpa(term.cumulativeGpa, decimals),
              term.cumulativeGpa);
    setFigure(QStringLiteral("totalPoints"), report.totalPoints(), report.totalPoints());
    setFigure(QStringLiteral("totalHours"), report.totalHours(), report.totalHours());
    setFigure(QStringLiteral("cumulativeGpa"), report.roundedGpa(report.cumulativeGpa(), decimals),
              report.cumulativeGpa());

    // The notes that are about no single class: the term's own figures,
    // and the totals.
    QStringList termNotes;
    QStringList totalNotes;
    // Notes are routed by place. Class notes are skipped because the table shows them. A note with
    // a field name is placed by that field, otherwise by its own term and row. Notes on the
    // current term's own figures go to termNotes, notes at term 0 go to the totals, and notes on
    // other terms are not shown here.
    for (const ReportNote &note : report.notes()) {
        if (note.kind == ReportNote::Kind::ClassNotCounted)
            continue;
        const FieldPlace place = note.field.isEmpty() ? FieldPlace{note.term, note.classRow} : placeOf(note.field);
        if (place.classRow != 0)
            continue;
        if (place.term == t)
            termNotes << note.text;
        else if (place.term == 0)
            totalNotes << note.text;
    }
    m_termNotes->setText(termNotes.join(QLatin1Char('\n')));
    // An empty notes label is hidden so that it leaves no gap under its figures.
    m_termNotes->setVisible(!termNotes.isEmpty());
    m_totalNotes->setText(totalNotes.join(QLatin1Char('\n')));
    m_totalNotes->setVisible(!totalNotes.isEmpty());
}

void TermsPane::termNameEdited()
{
    const int t = currentTerm();
    // Nothing is stored when the box is unmodified, or when its text equals the stored name, as
    // when the box merely loses focus.
    if (!m_termName->isModified() || m_termName->text() == m_document->names().termName(t))
        return;
    // Kept in the box, modified, when it could not be stored.
    if (m_document->setName(GradeNames::termNameField(t), m_termName->text()))
        m_termName->setModified(false);
    // Redraws the list caption and the table with the new name.
    refresh();
}

void TermsPane::cellEdited(QTableWidgetItem *item)
{
    // Changes made by fillTable are not edits.
    if (m_filling)
        return;
    const int t = currentTerm();
    const int k = item->row() + 1;
    // A class name is stored by itself. Success clears any earlier rejected name, for any row,
    // because only one is held. Failure keeps the text together with the document's error, which
    // fillTable shows in the note.
    if (item->column() == NameColumn) {
        if (m_document->setName(GradeNames::classNameField(t, k), item->text()))
            m_unstoredName.reset();
        else
            m_unstoredName = UnstoredName{t, k, item->text(), m_document->error()};
        refresh();
        return;
    }
    // Letter and note cells are read-only, so only grade and hours edits go on.
    if (item->column() != GradeColumn && item->column() != HoursColumn)
        return;
    // Grade and hours are stored together, so editing one also sends the row's current text of the
    // other.
    const ClassTexts typed{m_table->item(item->row(), GradeColumn)->text(),
                           m_table->item(item->row(), HoursColumn)->text()};
    // Only the grade passes through gradeToStore; the hours are stored as typed. If storing fails,
    // it is the typed pair, not the converted one, that is kept.
    const ClassTexts stored{plannerFigures::gradeToStore(*m_document, typed.grade), typed.hours};
    if (m_document->setClassTexts(t, k, stored)) {
        // Success clears any held rejected class, even on another row, since only one is kept.
        m_unstored.reset();
    } else {
        // What was typed stays in its cells, with why it is not stored.
        m_unstored = Unstored{t, k, typed, m_document->error()};
    }
    refresh();
}

} // namespace velmora
