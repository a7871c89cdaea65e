// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/termspane.h"

#include "calc/calcroles.h"
#include "planner/plannerdocument.h"
#include "planner/plannerfigures.h"
#include "report/figuresreport.h"
#include "store/graderecord.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QShowEvent>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velmora {

namespace {

// Class names are kept in the names table beside the figures; the column
// shows once the document reads and writes that table.
constexpr bool ClassNamesKept = false;

constexpr int TermCount = GradeRecord::TermCount;
constexpr int ClassCount = GradeRecord::ClassCount;

// Where a field sits: its term (0 for the totals) and class row (0 for a
// term's own points and hours).
struct FieldPlace
{
    int term = 0;
    int classRow = 0;
};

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
    return {};
}

// What the term screen would say of a class text when "Update" read it:
// its own message, on one line.
QString reasonFor(RoleKind kind, int classRow, const QString &text, const NumberText &numbers)
{
    if (text.isEmpty() || numbers.TextToSingle(text))
        return {};
    const CalcFailure failure{Role{kind, classRow}, text, CalcFailure::Reason::NotANumber};
    return failureMessage(failure, numbers.decimalSeparator()).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

QString noneIfEmpty(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("none") : text;
}

QTableWidgetItem *readOnlyItem()
{
    auto *item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

TermsPane::TermsPane(PlannerDocument *document, QWidget *parent)
    : QWidget(parent),
      m_document(document),
      m_terms(new QListWidget),
      m_table(new QTableWidget(ClassCount, ColumnCount)),
      m_tableLabel(new QLabel),
      m_decimals(new QComboBox),
      m_termNotes(new QLabel),
      m_totalNotes(new QLabel)
{
    // The list of terms.
    auto *termsLabel = new QLabel(QStringLiteral("Term&s"));
    termsLabel->setBuddy(m_terms);
    m_terms->setObjectName(QStringLiteral("termList"));
    m_terms->setAccessibleName(QStringLiteral("Terms"));
    m_terms->setAccessibleDescription(QStringLiteral("Choose the term whose classes the table shows"));
    for (int t = 1; t <= TermCount; ++t)
        new QListWidgetItem(FiguresReport::termCaption(t), m_terms);
    auto *termsBox = new QVBoxLayout;
    termsBox->addWidget(termsLabel);
    termsBox->addWidget(m_terms);
    auto *termsSide = new QWidget;
    termsSide->setLayout(termsBox);
    termsBox->setContentsMargins(0, 0, 0, 0);

    // The chosen term's classes.
    m_tableLabel->setBuddy(m_table);
    m_table->setObjectName(QStringLiteral("classTable"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Class name"), QStringLiteral("Grade"),
                                        QStringLiteral("Letter"), QStringLiteral("Hours"), QStringLiteral("Note")});
    QStringList rows;
    for (int k = 1; k <= ClassCount; ++k)
        rows << QStringLiteral("Class %1").arg(k);
    m_table->setVerticalHeaderLabels(rows);
    m_table->setColumnHidden(NameColumn, !ClassNamesKept);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed);
    m_table->setWordWrap(true);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(NoteColumn, QHeaderView::Stretch);
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    for (int row = 0; row < ClassCount; ++row) {
        for (int column = 0; column < ColumnCount; ++column) {
            const bool editable = column == GradeColumn || column == HoursColumn
                                  || (column == NameColumn && ClassNamesKept);
            m_table->setItem(row, column, editable ? new QTableWidgetItem : readOnlyItem());
        }
    }
    connect(m_table, &QTableWidget::itemChanged, this, &TermsPane::cellEdited);

    // The term's figures, then the totals.
    auto *termForm = new QFormLayout;
    addFigure(termForm, QStringLiteral("termPoints"), QStringLiteral("Term points:"));
    addFigure(termForm, QStringLiteral("termHours"), QStringLiteral("Term hours:"));
    addFigure(termForm, QStringLiteral("termGpa"), QStringLiteral("Term GPA:"));
    addFigure(termForm, QStringLiteral("termCumulativeGpa"), QStringLiteral("Cumulative GPA after this term:"));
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
    m_decimals->setCurrentIndex(plannerFigures::gpaDecimals() == 3 ? 1 : 0);
    connect(m_decimals, &QComboBox::currentIndexChanged, this, [this] {
        plannerFigures::setGpaDecimals(m_decimals->currentData().toInt());
        refresh();
    });
    auto *decimalsRow = new QHBoxLayout;
    decimalsRow->addWidget(decimalsLabel);
    decimalsRow->addWidget(m_decimals);
    decimalsRow->addStretch(1);

    auto *page = new QWidget;
    auto *pageBox = new QVBoxLayout(page);
    pageBox->addWidget(m_tableLabel);
    pageBox->addWidget(m_table);
    pageBox->addWidget(termGroup);
    pageBox->addWidget(totalGroup);
    pageBox->addLayout(decimalsRow);
    pageBox->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("termPage"));
    scroll->setWidget(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);

    auto *splitter = new QSplitter;
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(termsSide);
    splitter->addWidget(scroll);
    splitter->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter);

    setTabOrder(m_terms, m_table);
    setTabOrder(m_table, m_termNotes);
    setTabOrder(m_termNotes, m_totalNotes);
    setTabOrder(m_totalNotes, m_decimals);

    connect(m_terms, &QListWidget::currentRowChanged, this, [this] { refresh(); });
    connect(m_document, &PlannerDocument::figuresChanged, this, &TermsPane::refresh);
    m_terms->setCurrentRow(0);
    refresh();
}

TermsPane::~TermsPane() = default;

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
    QLabel *label = m_figures.value(name);
    const QString caption = label->property("caption").toString();
    label->setText(noneIfEmpty(shown));
    label->setToolTip(full.isEmpty() || full == shown ? QString() : full);
    label->setAccessibleName(caption + QStringLiteral(": ") + noneIfEmpty(shown));
    label->setAccessibleDescription(full);
}

int TermsPane::currentTerm() const
{
    return qBound(1, m_terms->currentRow() + 1, TermCount);
}

void TermsPane::showTerm(int term)
{
    if (term >= 1 && term <= TermCount)
        m_terms->setCurrentRow(term - 1);
}

void TermsPane::showEvent(QShowEvent *event)
{
    // The decimals may have been chosen elsewhere meanwhile.
    const int decimals = plannerFigures::gpaDecimals();
    if (m_decimals->currentData().toInt() != decimals)
        m_decimals->setCurrentIndex(decimals == 3 ? 1 : 0);
    QWidget::showEvent(event);
}

void TermsPane::refresh()
{
    const FiguresReport report = plannerFigures::report(*m_document);
    const int decimals = plannerFigures::gpaDecimals();
    for (int t = 1; t <= TermCount; ++t) {
        const ReportTerm &term = report.terms()[size_t(t - 1)];
        const QString gpa = report.roundedGpa(term.gpa, decimals);
        QListWidgetItem *item = m_terms->item(t - 1);
        item->setText(gpa.isEmpty() ? term.caption : QStringLiteral("%1 \u2013 GPA %2").arg(term.caption, gpa));
        item->setData(Qt::AccessibleTextRole,
                      gpa.isEmpty() ? term.caption + QStringLiteral(", no term GPA")
                                    : QStringLiteral("%1, term GPA %2").arg(term.caption, gpa));
    }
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

    m_filling = true;
    for (int k = 1; k <= ClassCount; ++k) {
        const int row = k - 1;
        const bool unstored = m_unstored && m_unstored->term == t && m_unstored->classRow == k;
        const QString grade = unstored ? m_unstored->typed.grade : m_document->figures().classGrade(t, k);
        const QString hours = unstored ? m_unstored->typed.hours : m_document->figures().classHours(t, k);
        const QString letter = plannerFigures::letterOf(*m_document, grade);

        QStringList notes;
        if (unstored)
            notes << QStringLiteral("Not stored: %1").arg(m_unstored->why);
        notes << reasonFor(RoleKind::ClassGrade, k, grade, numbers);
        notes << reasonFor(RoleKind::ClassHours, k, hours, numbers);
        for (const ReportNote &note : report.notes()) {
            if (note.kind == ReportNote::Kind::ClassNotCounted && note.term == t && note.classRow == k)
                notes << note.text;
            if (note.kind == ReportNote::Kind::FieldLeftOut && !note.field.isEmpty()
                && placeOf(note.field).term == t && placeOf(note.field).classRow == k)
                notes << note.text;
        }
        notes.removeAll(QString());
        const QString note = notes.join(QLatin1Char(' '));

        const auto set = [&](int column, const QString &text, const QString &spoken) {
            QTableWidgetItem *item = m_table->item(row, column);
            item->setText(text);
            item->setData(Qt::AccessibleTextRole, spoken);
            item->setToolTip(column == NoteColumn ? text : QString());
        };
        const QString rowName = QStringLiteral("Class %1").arg(k);
        set(GradeColumn, grade, QStringLiteral("%1 grade: %2").arg(rowName, grade.isEmpty() ? QStringLiteral("empty") : grade));
        set(LetterColumn, letter, QStringLiteral("%1 letter: %2").arg(rowName, letter.isEmpty() ? QStringLiteral("none") : letter));
        set(HoursColumn, hours, QStringLiteral("%1 hours: %2").arg(rowName, hours.isEmpty() ? QStringLiteral("empty") : hours));
        set(NoteColumn, note, QStringLiteral("%1 note: %2").arg(rowName, note.isEmpty() ? QStringLiteral("none") : note));
        QTableWidgetItem *name = m_table->item(row, NameColumn);
        name->setData(Qt::AccessibleTextRole, QStringLiteral("%1 name").arg(rowName));
    }
    m_filling = false;
    m_table->resizeRowsToContents();
}

void TermsPane::fillFigures(const FiguresReport &report)
{
    const int t = currentTerm();
    const int decimals = plannerFigures::gpaDecimals();
    const ReportTerm &term = report.terms()[size_t(t - 1)];
    if (auto *group = qobject_cast<QGroupBox *>(m_figures.value(QStringLiteral("termPoints"))->parentWidget()))
        group->setTitle(term.caption);

    setFigure(QStringLiteral("termPoints"), term.points, term.points);
    setFigure(QStringLiteral("termHours"), term.hours, term.hours);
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
    m_termNotes->setVisible(!termNotes.isEmpty());
    m_totalNotes->setText(totalNotes.join(QLatin1Char('\n')));
    m_totalNotes->setVisible(!totalNotes.isEmpty());
}

void TermsPane::cellEdited(QTableWidgetItem *item)
{
    if (m_filling || (item->column() != GradeColumn && item->column() != HoursColumn))
        return;
    const int t = currentTerm();
    const int k = item->row() + 1;
    const ClassTexts typed{m_table->item(item->row(), GradeColumn)->text(),
                           m_table->item(item->row(), HoursColumn)->text()};
    const ClassTexts stored{plannerFigures::gradeToStore(*m_document, typed.grade), typed.hours};
    if (m_document->setClassTexts(t, k, stored)) {
        m_unstored.reset();
    } else {
        // What was typed stays in its cells, with why it is not stored.
        m_unstored = Unstored{t, k, typed, m_document->error()};
    }
    refresh();
}

} // namespace velmora
