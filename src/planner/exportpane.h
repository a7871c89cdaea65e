// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QWidget>

class QButtonGroup;
class QLabel;
class QPushButton;

namespace velmora {

class PlannerDocument;

// Writes the figures out as `velmora-figures export` does: every figure
// exactly as stored, as CSV or JSON, which import reads back; or the table
// of classes and terms with their G.P.A for a spreadsheet. A save dialog
// chooses the file; it is written whole or not at all (OutputFile).
class ExportPane : public QWidget
{
    Q_OBJECT
public:
    enum class Choice { Csv, Json, Table };

    explicit ExportPane(PlannerDocument *document, QWidget *parent = nullptr);

    Choice choice() const;
    void setChoice(Choice choice);

    // The bytes of the chosen format for the file's figures now; empty with
    // the reason in `error` where they cannot be written.
    QByteArray exportData(QString *error) const;
    // Writes them to `path`; false with the reason in message().
    bool saveTo(const QString &path);
    // Asks for a file with a save dialog, then saveTo().
    void save();
    QString message() const;

private:
    void createLayout();
    void say(const QString &text);
    QString suffix() const;

    PlannerDocument *m_document;
    QButtonGroup *m_choices;
    QPushButton *m_save;
    QLabel *m_message;
};

} // namespace velmora
