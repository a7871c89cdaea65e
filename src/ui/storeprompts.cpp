// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/storeprompts.h"

#include "ui/messages.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>

#include <cstdio>

namespace velmora {

namespace {

// Maps the three buttons onto an Overwrite answer: Yes to Mine, No to Theirs, and anything else,
// including Escape or closing the box, to Cancel.
RecordBinding::Overwrite askOverwrite(QWidget *owner, const QString &question)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Velmora"), question,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, owner);
    box.setObjectName(QStringLiteral("overwriteQuestion"));
    // Only the labels change; the Yes and No roles stay, so the switch below still reads them. The
    // ampersand marks each access key.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Store Mine"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&Keep the File's"));
    box.setInformativeText(QStringLiteral(
        "Store Mine replaces them with the figures on this screen. Keep the File's shows the "
        "file's figures in their boxes and stays on this screen, storing nothing yet, so that you "
        "can check what was worked out from them. Cancel stores nothing and stays on this "
        "screen."));
    showAsPlainText(box);
    // With Cancel as both the default and the Escape button, pressing Enter or Escape stores
    // nothing.
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return RecordBinding::Overwrite::Mine;
    case QMessageBox::No:
        return RecordBinding::Overwrite::Theirs;
    default:
        return RecordBinding::Overwrite::Cancel;
    }
}

void tell(QWidget *owner, const QString &note)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("Velmora"), note, QMessageBox::Ok, owner);
    box.setObjectName(QStringLiteral("storeNote"));
    showAsPlainText(box);
    box.exec();
}

} // namespace

RecordBinding::Prompts storePrompts(QWidget *owner)
{
    // The lambdas can outlive the owner; QPointer turns into null once the owner is destroyed, and
    // the message boxes then open without a parent instead of using a dangling pointer.
    const QPointer<QWidget> guarded(owner);
    return {
        [guarded](const QString &question) { return askOverwrite(guarded, question); },
        [guarded](const QString &note) { tell(guarded, note); },
    };
}

// Returns true only for Yes; No is the default and the Escape button, so Enter, Escape or closing
// the box leaves every figure as it is.
bool askClearWithoutCopy(QWidget *owner, const QString &reason)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Velmora"),
                    QStringLiteral("Velmora could not keep a copy of your figures before Clear All: %1.")
                        .arg(reason),
                    QMessageBox::Yes | QMessageBox::No, owner);
    box.setObjectName(QStringLiteral("clearWithoutCopyQuestion"));
    box.setInformativeText(QStringLiteral("Clear every figure all the same? Without that copy they "
                                          "cannot be put back. No leaves every figure as it is."));
    showAsPlainText(box);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

// Nobody answers here: every overwrite question becomes TheirsStoreRest and is recorded in
// unstored, which must be non-null and must outlive the returned prompts.
RecordBinding::Prompts unattendedPrompts(QStringList *unstored)
{
    return {
        [unstored](const QString &question) {
            // The question without its closing "Store ...?" line.
            const qsizetype end = question.lastIndexOf(QLatin1String("\n\n"));
            unstored->append(question.left(end) + QStringLiteral("\nThe file's figures were kept."));
            return RecordBinding::Overwrite::TheirsStoreRest;
        },
        [](const QString &note) {
            // The note is written in the local 8-bit encoding and flushed at once, so it reaches
            // the error output even if the program ends right afterwards.
            std::fprintf(stderr, "%s\n", note.toLocal8Bit().constData());
            std::fflush(stderr);
        },
    };
}

} // namespace velmora
