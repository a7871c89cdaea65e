// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;

namespace velmora {

class PlannerDocument;

// The school's letter grades and their points, one "letter=points" a line,
// kept with the names in the data file; empty, or the grade scale screen's
// own table, keeps no scale of the school's own. A scale that does not read
// is said in plain words and nothing is stored.
class LetterScaleDialog : public QDialog
{
    Q_OBJECT
public:
    explicit LetterScaleDialog(PlannerDocument *document, QWidget *parent = nullptr);

    QPlainTextEdit *editor() const { return m_editor; }
    QLabel *problem() const { return m_problem; }

    void accept() override;

private:
    PlannerDocument *m_document;
    QPlainTextEdit *m_editor;
    QLabel *m_problem;
};

} // namespace velmora
