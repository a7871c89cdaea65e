// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

class QLineEdit;

namespace velmora {

// Keeps a paste from making a box's text longer than ScreenFile::MaxBoxText
// characters, the bound of every box.
//
// Every way text is pasted is checked: the paste key, the context menu's
// Paste, the middle button (the selection) and a drop. A paste past the
// bound is refused whole before the box lays it out, and the box keeps its
// text. The user is told once the event that pasted is over (a drop or a
// key press is no place for a modal message): through refused() when
// something listens to it (a binding passes it on to its prompts), else in
// a message box over the box's window.
class PasteGuard : public QObject
{
    Q_OBJECT
public:
    // The box's guard, made on the first call; it lives as long as the box.
    static PasteGuard *install(QLineEdit *box);

    // What the user is told of a refused paste.
    static QString refusedNote(qsizetype pasted, qsizetype resulting);

signals:
    void refused(const QString &note);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit PasteGuard(QLineEdit *box);
    bool fits(QLineEdit *box, const QString &pasted, bool overSelection);
    void pasteChecked(QLineEdit *box);
    void tell(const QString &note);
};

} // namespace velmora
