// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QTimer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace velmora {

class PdfPreview;
class PlannerDocument;

// The transcript as `velmora-figures transcript` writes it, with the
// student's name, school and ID: a preview of the very PDF that is saved,
// drawn again as the figures or the names change, and a save dialog that
// writes it whole (OutputFile).
//
// The name, school and ID are the names kept with the figures (GradeNames):
// shown as the file holds them, and what is typed is stored through the
// document (one undoable edit a field) once typing pauses or the field is
// left, and before a save.
class TranscriptPane : public QWidget
{
    Q_OBJECT
public:
    struct Names
    {
        QString student;
        QString school;
        QString studentId;
    };

    explicit TranscriptPane(PlannerDocument *document, QWidget *parent = nullptr);
    ~TranscriptPane() override;

    // The texts in the fields.
    Names names() const;
    // Fills the fields as if typed, and stores them.
    void setNames(const Names &names);

    // The PDF of the file's figures now, with the names in the fields;
    // empty with the reason in `error` where it cannot be drawn.
    QByteArray transcriptPdf(QString *error) const;
    // Writes it to `path`; false with the reason in message().
    bool saveTo(const QString &path);
    // Asks for a file with a save dialog, then saveTo().
    void save();
    // Draws the preview again now.
    void updatePreview();
    int previewPages() const;
    QString message() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createLayout();
    void say(const QString &text);
    void nameEdited();
    void storeNames();
    void showStoredNames();
    void previewLater();

    PlannerDocument *m_document;
    QLineEdit *m_student;
    QLineEdit *m_school;
    QLineEdit *m_studentId;
    QPushButton *m_save;
    QLabel *m_message;
    PdfPreview *m_preview;
    QLabel *m_previewNote;
    QTimer m_redraw;
    QTimer m_storeNames;
    bool m_stale = true;
};

} // namespace velmora
