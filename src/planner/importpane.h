// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/gradefigures.h"

#include <QWidget>

#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace velmora {

class PlannerDocument;
class VelmoraWatch;

// Replaces the figures with those of a CSV or JSON file made by export, as
// `velmora-figures import` does: the whole file is checked first, the
// fields that would change are listed as `import --dry-run` lists them,
// and only the user's go-ahead writes them, after a snapshot of the
// figures they replace (Replacement, Step::Import). Refused, with the
// reason in the pane, while Velmora is open on the file.
class ImportPane : public QWidget
{
    Q_OBJECT
public:
    explicit ImportPane(PlannerDocument *document, QWidget *parent = nullptr);

    // Asks for a file with a file dialog, then importFrom().
    void chooseFile();
    // Reads and checks `path` and lists what importing it would change;
    // false, with the importer's refusal in message(), for a file it
    // refuses.
    bool importFrom(const QString &path);
    // Writes the listed figures after a snapshot; false where it was
    // refused or failed (message() says why) or the file changed since the
    // list was made (the list is made again, to be looked at again).
    bool replaceFigures();

    // The list of changes as shown, and what the pane says under it.
    QString changesShown() const;
    QString message() const;

private:
    enum class Written { Done, Stopped, ChangedSince };

    void createLayout();
    Written writeUnderLock();
    void updateState();
    void say(const QString &text);
    void forget();

    PlannerDocument *m_document;
    VelmoraWatch *m_watch;
    QPushButton *m_choose;
    QLabel *m_file;
    QPlainTextEdit *m_changes;
    QPushButton *m_replace;
    QLabel *m_message;
    // What the list was made from: the file's figures then, and the
    // imported ones.
    QString m_path;
    GradeFigures m_current;
    std::optional<GradeFigures> m_incoming;
    bool m_anyChange = false;
};

} // namespace velmora
