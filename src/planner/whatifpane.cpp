// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/whatifpane.h"

#include "planner/plannerdocument.h"
#include "planner/plannerfigures.h"
#include "report/figuresreport.h"
#include "store/graderecord.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velmora {

namespace {

// "an A -", "a B +": the article a letter's name takes when read out.
QString withArticle(const QString &letter)
{
    // The set holds the letters whose spoken name starts with a vowel sound, so "F" (read "eff")
    // gives "an F" while "B +" gives "a B +". Only the first character is tested, upper-cased, so
    // "a -" counts as A.
    static const QString vowelSounds = QStringLiteral("AEFHILMNORSX");
    // An empty letter falls through to "a " with nothing after it. The callers in this file only
    // pass a letter they have checked is non-empty.
    const bool an = !letter.isEmpty() && vowelSounds.contains(letter.at(0).toUpper());
    return (an ? QStringLiteral("an ") : QStringLiteral("a ")) + letter;
}

// Answers are plain text, so a typed grade is never read as markup. They take keyboard focus and
// selection so a keyboard or screen-reader user can reach and copy them, which is why the Tab
// chain below can include them.
QLabel *answerLabel(const QString &name, const QString &accessibleName)
{
    auto *label = new QLabel;
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setFocusPolicy(Qt::StrongFocus);
    label->setAccessibleName(accessibleName);
    return label;
}

QLineEdit *lineEdit(const QString &name, const QString &accessibleName)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setAccessibleName(accessibleName);
    edit->setClearButtonEnabled(false);
    return edit;
}

} // namespace

// Every widget is created before the Tab chain and the connections refer to it. The final
// recompute() fills the answer labels before the pane is first shown.
WhatIfPane::WhatIfPane(PlannerDocument *document, QWidget *parent)
    : QWidget(parent),
      m_document(document),
      m_target(lineEdit(QStringLiteral("targetGpa"), QStringLiteral("Target cumulative GPA"))),
      m_hours(lineEdit(QStringLiteral("nextTermHours"), QStringLiteral("Hours of the next term"))),
      m_targetAnswer(answerLabel(QStringLiteral("targetAnswer"), QStringLiteral("Average grade needed"))),
      m_termAnswer(answerLabel(QStringLiteral("termAnswer"), QStringLiteral("The planned term's figures"))),
      m_bothAnswer(answerLabel(QStringLiteral("bothAnswer"), QStringLiteral("Average still needed after the planned term"))),
      m_keepStatus(answerLabel(QStringLiteral("keepStatus"), QStringLiteral("Keeping the plan"))),
      m_keep(new QPushButton(QStringLiteral("&Keep as next term"))),
      m_clear(new QPushButton(QStringLiteral("C&lear the plan")))
{
    // A target.
    auto *targetGroup = new QGroupBox(QStringLiteral("Reach a cumulative GPA"));
    auto *targetForm = new QFormLayout;
    auto *targetLabel = new QLabel(QStringLiteral("Target cumulative &GPA:"));
    targetLabel->setBuddy(m_target);
    auto *hoursLabel = new QLabel(QStringLiteral("Ho&urs of the next term:"));
    hoursLabel->setBuddy(m_hours);
    // The example uses the document's own decimal separator, so it reads "such as 3,5" where the
    // separator is a comma.
    m_target->setPlaceholderText(QStringLiteral("such as 3") + m_document->decimalSeparator() + QLatin1Char('5'));
    m_hours->setPlaceholderText(QStringLiteral("such as 15"));
    targetForm->addRow(targetLabel, m_target);
    targetForm->addRow(hoursLabel, m_hours);
    auto *targetBox = new QVBoxLayout(targetGroup);
    targetBox->addLayout(targetForm);
    targetBox->addWidget(m_targetAnswer);

    // A planned term.
    auto *termGroup = new QGroupBox(QStringLiteral("Plan the next term"));
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Grade (points or a letter)")), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Letter")), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Hours")), 0, 3);
    // Rows are numbered from 1 in captions and object names ("plannedGrade1") and stored at k-1 in
    // the arrays. Grid row k is used because row 0 holds the column headings.
    for (int k = 1; k <= PlannedClasses; ++k) {
        const size_t i = size_t(k - 1);
        m_grades[i] = lineEdit(QStringLiteral("plannedGrade%1").arg(k), QStringLiteral("Class %1 grade").arg(k));
        m_classHours[i] = lineEdit(QStringLiteral("plannedHours%1").arg(k), QStringLiteral("Class %1 hours").arg(k));
        m_letters[i] = new QLabel;
        m_letters[i]->setObjectName(QStringLiteral("plannedLetter%1").arg(k));
        m_letters[i]->setTextFormat(Qt::PlainText);
        // Four "M"s' width is reserved so the letter column does not jump as letters of different
        // widths appear and vanish while typing.
        m_letters[i]->setMinimumWidth(m_letters[i]->fontMetrics().horizontalAdvance(QStringLiteral("MMMM")));
        auto *rowLabel = new QLabel(QStringLiteral("Class &%1:").arg(k));
        rowLabel->setBuddy(m_grades[i]);
        grid->addWidget(rowLabel, k, 0);
        grid->addWidget(m_grades[i], k, 1);
        grid->addWidget(m_letters[i], k, 2);
        grid->addWidget(m_classHours[i], k, 3);
    }
    // Only the grade and hours columns stretch; the caption and letter columns keep their width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    auto *buttons = new QHBoxLayout;
    m_keep->setObjectName(QStringLiteral("keepAsNextTerm"));
    m_keep->setAccessibleDescription(QStringLiteral("Writes the planned classes into the first empty term"));
    m_clear->setObjectName(QStringLiteral("clearPlan"));
    buttons->addWidget(m_keep);
    buttons->addWidget(m_clear);
    buttons->addStretch(1);
    auto *termBox = new QVBoxLayout(termGroup);
    termBox->addLayout(grid);
    termBox->addWidget(m_termAnswer);
    termBox->addWidget(m_bothAnswer);
    termBox->addLayout(buttons);
    termBox->addWidget(m_keepStatus);

    auto *intro = new QLabel(QStringLiteral("Nothing typed here is stored unless you keep the planned term."));
    intro->setWordWrap(true);

    auto *page = new QWidget;
    auto *pageBox = new QVBoxLayout(page);
    pageBox->addWidget(intro);
    pageBox->addWidget(targetGroup);
    pageBox->addWidget(termGroup);
    pageBox->addStretch(1);
    // The page scrolls so all six rows and the answers stay reachable in a short window. The
    // scroll area takes no focus, so Tab goes straight to the fields.
    auto *scroll = new QScrollArea;
    scroll->setWidget(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    // Tab goes down the target, then row by row through the plan.
    QWidget *previous = m_target;
    // Each call links the widget after the previous one and moves on, so the call order below is
    // the Tab order. The letter labels are left out of the chain.
    const auto chain = [&previous](QWidget *next) {
        setTabOrder(previous, next);
        previous = next;
    };
    chain(m_hours);
    chain(m_targetAnswer);
    for (int k = 1; k <= PlannedClasses; ++k) {
        chain(m_grades[size_t(k - 1)]);
        chain(m_classHours[size_t(k - 1)]);
    }
    chain(m_termAnswer);
    chain(m_bothAnswer);
    chain(m_keep);
    chain(m_clear);
    chain(m_keepStatus);

    // Any keystroke in any field recomputes every answer; nothing is written to the document here.
    for (QLineEdit *edit : {m_target, m_hours})
        connect(edit, &QLineEdit::textChanged, this, &WhatIfPane::recompute);
    for (int k = 1; k <= PlannedClasses; ++k) {
        connect(m_grades[size_t(k - 1)], &QLineEdit::textChanged, this, &WhatIfPane::recompute);
        connect(m_classHours[size_t(k - 1)], &QLineEdit::textChanged, this, &WhatIfPane::recompute);
    }
    connect(m_keep, &QPushButton::clicked, this, &WhatIfPane::keepAsNextTerm);
    // Clearing also hides the status, so an old "Kept as…" message does not linger beside an empty
    // plan. clearPlan() itself leaves the status alone because keepAsNextTerm() sets it right
    // after clearing.
    connect(m_clear, &QPushButton::clicked, this, [this] {
        clearPlan();
        m_keepStatus->clear();
        m_keepStatus->setVisible(false);
    });
    // The report, the first empty term and the letters all depend on the document, so its figures
    // or names changing recomputes the pane.
    connect(m_document, &PlannerDocument::figuresChanged, this, &WhatIfPane::recompute);
    connect(m_document, &PlannerDocument::namesChanged, this, &WhatIfPane::recompute);
    m_keepStatus->setVisible(false);
    recompute();
}

WhatIfPane::~WhatIfPane() = default;

void WhatIfPane::showEvent(QShowEvent *event)
{
    // The decimals may have been chosen on another pane meanwhile.
    recompute();
    QWidget::showEvent(event);
}

// A term counts as empty only when its points, its hours and every class's grade and hours are all
// empty; the inner loop stops at the first filled field. With terms 1 and 3 filled and term 2
// blank, 2 is returned.
int WhatIfPane::firstEmptyTerm() const
{
    const GradeFigures &figures = m_document->figures();
    for (int t = 1; t <= GradeRecord::TermCount; ++t) {
        bool empty = figures.termPoints(t).isEmpty() && figures.termHours(t).isEmpty();
        for (int k = 1; k <= GradeRecord::ClassCount && empty; ++k)
            empty = figures.classGrade(t, k).isEmpty() && figures.classHours(t, k).isEmpty();
        if (empty)
            return t;
    }
    return 0;
}

// Rows with both fields blank are skipped. A half-filled row is left out too, and only the first
// one names itself in why: with rows 2 and 4 half-filled, the message names class 2. The caller
// passes an empty why.
QList<ClassTexts> WhatIfPane::plannedRows(QString *why) const
{
    QList<ClassTexts> rows;
    for (int k = 1; k <= PlannedClasses; ++k) {
        const QString grade = m_grades[size_t(k - 1)]->text();
        const QString hours = m_classHours[size_t(k - 1)]->text();
        if (grade.trimmed().isEmpty() && hours.trimmed().isEmpty())
            continue;
        if (grade.trimmed().isEmpty() || hours.trimmed().isEmpty()) {
            if (why->isEmpty())
                *why = QStringLiteral("Class %1 needs both a grade and its hours.").arg(k);
            continue;
        }
        // The grade is kept in its stored form as gradeToStore gives it, and the hours are
        // trimmed.
        rows.append({plannerFigures::gradeToStore(*m_document, grade), hours.trimmed()});
    }
    return rows;
}

void WhatIfPane::recompute()
{
    // The report, decimals, highest grade and number format are read afresh on every call rather
    // than cached.
    const FiguresReport report = plannerFigures::report(*m_document);
    const int decimals = plannerFigures::gpaDecimals();
    const QString highest = plannerFigures::highestGrade(*m_document);
    const NumberText numbers = m_document->numbers();

    // Each row's letter follows the grade as it would be stored, even when the hours are missing.
    // The accessible name says "none" rather than ending on a bare colon.
    for (int k = 1; k <= PlannedClasses; ++k) {
        const QString stored = plannerFigures::gradeToStore(*m_document, m_grades[size_t(k - 1)]->text());
        const QString letter = plannerFigures::letterOf(*m_document, stored);
        m_letters[size_t(k - 1)]->setText(letter);
        m_letters[size_t(k - 1)]->setAccessibleName(QStringLiteral("Class %1 letter: %2")
                                                        .arg(k).arg(letter.isEmpty() ? QStringLiteral("none") : letter));
    }

    // The target alone.
    const bool targetTyped = !m_target->text().trimmed().isEmpty() && !m_hours->text().trimmed().isEmpty();
    // The plans and the needed letter are reset first, so the getters never return an answer from
    // earlier text: once the target is cleared, targetPlan() is a default TargetPlan.
    m_targetPlan = TargetPlan();
    m_neededLetter.clear();
    QString targetText;
    if (!targetTyped) {
        targetText = QStringLiteral("Type a target cumulative GPA and the hours of the next term to see the "
                                    "average grade it needs.");
    } else {
        // A Refused outcome shows only the plan's message. The other outcomes put a short verdict
        // line before it.
        m_targetPlan = planTarget(report, m_target->text().trimmed(), m_hours->text().trimmed(), highest, decimals);
        switch (m_targetPlan.outcome) {
        case TargetPlan::Outcome::Reachable:
            // The letter named is the lowest one at or above the needed average. When none
            // qualifies it is empty, and the answer gives the number alone.
            m_neededLetter = plannerFigures::letters(*m_document).lowestLetterAtLeast(m_targetPlan.neededGrade, numbers);
            targetText = m_neededLetter.isEmpty()
                ? QStringLiteral("At least %1.").arg(m_targetPlan.neededGrade)
                : QStringLiteral("At least %1, %2.").arg(m_targetPlan.neededGrade, withArticle(m_neededLetter));
            targetText += QLatin1Char('\n') + m_targetPlan.message;
            break;
        case TargetPlan::Outcome::AlreadyReached:
            targetText = QStringLiteral("Already reached.\n") + m_targetPlan.message;
            break;
        case TargetPlan::Outcome::Unreachable:
            targetText = QStringLiteral("Out of reach.\n") + m_targetPlan.message;
            break;
        case TargetPlan::Outcome::Refused:
            targetText = m_targetPlan.message;
            break;
        }
    }
    m_targetAnswer->setText(targetText);

    // The planned term.
    QString why;
    const QList<ClassTexts> rows = plannedRows(&why);
    QStringList classes;
    // Each row becomes one "grade x hours" text, so grade "3.7" with hours "4" gives "3.7x4"; this
    // list is what both plan functions receive.
    for (const ClassTexts &row : rows)
        classes << row.grade + QLatin1Char('x') + row.hours;
    m_termPlan = AddedTermPlan();
    m_bothPlan = TermThenTargetPlan();
    QString termText;
    // A half-filled row takes precedence: its message replaces the term answer, and no term plan
    // is made even if other rows are complete.
    if (!why.isEmpty()) {
        termText = why;
    } else if (classes.isEmpty()) {
        termText = QStringLiteral("Type the grades and hours of the classes you plan to see the term's GPA "
                                  "and the cumulative GPA after it.");
    } else {
        m_termPlan = planAddedTerm(report, classes, decimals);
        termText = m_termPlan.message;
    }
    m_termAnswer->setText(termText);

    // Both: the average still needed once the planned term is in.
    const bool both = targetTyped && why.isEmpty() && !classes.isEmpty() && !m_termPlan.refused;
    if (both) {
        m_bothPlan = planTermThenTarget(report, classes, m_target->text().trimmed(), m_hours->text().trimmed(),
                                        highest, decimals);
        QString text = m_bothPlan.target.message;
        // A Refused outcome shows its message with no "After the planned term" prefix. The hours
        // named in the Reachable sentence are the target's next-term hours.
        if (m_bothPlan.target.outcome == TargetPlan::Outcome::Reachable) {
            const QString letter = plannerFigures::letters(*m_document)
                                       .lowestLetterAtLeast(m_bothPlan.target.neededGrade, numbers);
            text = QStringLiteral("After the planned term, at least %1%2 over the next %3 hours.\n")
                       .arg(m_bothPlan.target.neededGrade,
                            letter.isEmpty() ? QString() : QStringLiteral(", ") + withArticle(letter),
                            m_hours->text().trimmed())
                   + text;
        } else if (m_bothPlan.target.outcome == TargetPlan::Outcome::AlreadyReached) {
            text = QStringLiteral("After the planned term, already reached.\n") + text;
        } else if (m_bothPlan.target.outcome == TargetPlan::Outcome::Unreachable) {
            text = QStringLiteral("After the planned term, out of reach.\n") + text;
        }
        m_bothAnswer->setText(text);
    }
    m_bothAnswer->setVisible(both);

    const int empty = firstEmptyTerm();
    // The button is enabled on the same conditions keepAsNextTerm() checks, plus an unrefused term
    // plan. The tooltip names the term that would be written, or says none is left.
    m_keep->setEnabled(why.isEmpty() && !classes.isEmpty() && !m_termPlan.refused && empty > 0);
    m_keep->setToolTip(empty > 0 ? QStringLiteral("Writes the planned classes into the %1")
                                       .arg(FiguresReport::termCaption(empty))
                                 : QStringLiteral("Every term holds figures: there is no empty term left"));
}

// The conditions are checked again rather than relying on the button's state. When several fail,
// the message for having no empty term wins over a half-filled row, which wins over an empty plan.
bool WhatIfPane::keepAsNextTerm()
{
    QString why;
    const QList<ClassTexts> rows = plannedRows(&why);
    const int term = firstEmptyTerm();
    if (!why.isEmpty() || rows.isEmpty() || term == 0) {
        m_keepStatus->setText(term == 0 ? QStringLiteral("Every term holds figures: there is no empty term to keep "
                                                         "the plan in.")
                                        : (why.isEmpty() ? QStringLiteral("There is no planned class to keep.") : why));
        m_keepStatus->setVisible(true);
        return false;
    }
    // The planned rows fill the term's class slots from the first, and the remaining slots stay
    // default ClassTexts, so they are written empty.
    std::array<ClassTexts, 6> typed;
    for (qsizetype i = 0; i < rows.size() && i < qsizetype(typed.size()); ++i)
        typed[size_t(i)] = rows[i];
    // The counted terms are read before writing. With 2 counted terms and the plan kept in term 4,
    // 4 differs from 3 and the note about the cumulative GPA is added.
    const int counted = plannerFigures::report(*m_document).countedTerms();
    // On failure the plan stays in the fields so it can be kept again, and the document's own
    // error is shown.
    if (!m_document->setTermTexts(term, typed)) {
        m_keepStatus->setText(QStringLiteral("The plan was not kept: %1").arg(m_document->error()));
        m_keepStatus->setVisible(true);
        return false;
    }
    QString status = QStringLiteral("Kept as the %1. Edit > Undo takes it back.").arg(FiguresReport::termCaption(term));
    if (term != counted + 1)
        status += QStringLiteral(" It comes after a term without both points and hours, so the cumulative GPA "
                                 "does not count it yet.");
    // The plan is cleared only after a successful write. The status is set afterwards, so it
    // describes the term just kept.
    clearPlan();
    m_keepStatus->setText(status);
    m_keepStatus->setVisible(true);
    return true;
}

void WhatIfPane::clearPlan()
{
    // Only the six planned rows are emptied; the target and its hours stay as typed.
    for (int k = 1; k <= PlannedClasses; ++k) {
        m_grades[size_t(k - 1)]->clear();
        m_classHours[size_t(k - 1)]->clear();
    }
}

} // namespace velmora
