// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/letterscaledialog.h"

#include "calc/letterscale.h"
#include "planner/plannerdocument.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

namespace {
// Name of the document field that holds the letter scale as text; setName stores it there on OK.
const QString LetterScaleField = QStringLiteral("letterscale");
} // namespace

LetterScaleDialog::LetterScaleDialog(PlannerDocument *document, QWidget *parent)
    : QDialog(parent), m_document(document), m_editor(new QPlainTextEdit), m_problem(new QLabel)
{
    setWindowTitle(QStringLiteral("Grade Letters"));
    setObjectName(QStringLiteral("letterScaleDialog"));

    auto *intro = new QLabel(QStringLiteral(
        "The letters a grade may be typed as, and the grade points each stands for: one letter a line, "
        "such as \u201cA -=3.67\u201d, points with \u201c.\u201d. A grade typed as a letter is stored as its points."));
    intro->setWordWrap(true);
    auto *editorLabel = new QLabel(QStringLiteral("&Letters and points:"));
    editorLabel->setBuddy(m_editor);
    m_editor->setObjectName(QStringLiteral("letterScaleText"));
    m_editor->setAccessibleName(QStringLiteral("Letters and points"));
    m_editor->setTabChangesFocus(true);
    // The editor starts with the document's current letters written out as text.
    m_editor->setPlainText(m_document->letters().toText());
    m_problem->setObjectName(QStringLiteral("letterScaleProblem"));
    m_problem->setTextFormat(Qt::PlainText);
    m_problem->setWordWrap(true);
    m_problem->setVisible(false);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QPushButton *standard = buttons->addButton(QStringLiteral("Use the &grade scale screen's"),
                                               QDialogButtonBox::ResetRole);
    standard->setObjectName(QStringLiteral("standardScale"));
    // Only fills the editor with the standard table; nothing is stored until OK.
    connect(standard, &QPushButton::clicked, this,
            [this] { m_editor->setPlainText(LetterScale::standard().toText()); });
    // Goes to this class's accept, which checks the text first and keeps the dialog open on any
    // problem.
    connect(buttons, &QDialogButtonBox::accepted, this, &LetterScaleDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(editorLabel);
    layout->addWidget(m_editor, 1);
    layout->addWidget(m_problem);
    layout->addWidget(buttons);
}

void LetterScaleDialog::accept()
{
    const QString text = m_editor->toPlainText();
    QString stored;
    // Empty or blank text stores an empty string, as does a scale equal to the standard one, so
    // both leave the field empty.
    if (!text.trimmed().isEmpty()) {
        QString error;
        const std::optional<LetterScale> scale = LetterScale::fromText(text, &error);
        // A parse error is shown under the editor, focus returns to the editor and the dialog
        // stays open.
        if (!scale) {
            m_problem->setText(error);
            m_problem->setVisible(true);
            m_editor->setFocus();
            return;
        }
        // The grade scale screen's own table is kept as no scale of one's own.
        if (!(*scale == LetterScale::standard()))
            stored = scale->toText();
    }
    // When the document refuses the field, its error is shown and the dialog stays open with the
    // text as typed.
    if (!m_document->setName(LetterScaleField, stored)) {
        m_problem->setText(m_document->error());
        m_problem->setVisible(true);
        return;
    }
    QDialog::accept();
}

} // namespace velmora
