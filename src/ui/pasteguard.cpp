// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/pasteguard.h"

#include "ui/screenfile.h"
#include "ui/messages.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMetaMethod>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>

namespace velmora {

namespace {

// The guard's objectName, by which install() finds an existing guard among the box's direct
// children.
constexpr char GuardName[] = "velmoraPasteGuard";

} // namespace

// Parented to the box, so it is deleted with it; as the box's event filter it sees every event
// before the box does.
PasteGuard::PasteGuard(QLineEdit *box) : QObject(box)
{
    setObjectName(QLatin1String(GuardName));
    box->installEventFilter(this);
}

PasteGuard *PasteGuard::install(QLineEdit *box)
{
    Q_ASSERT(box);
    // A repeated install returns the first guard, so no box ends up with two filters checking each
    // paste twice.
    if (auto *guard = box->findChild<PasteGuard *>(QLatin1String(GuardName), Qt::FindDirectChildrenOnly))
        return guard;
    return new PasteGuard(box);
}

QString PasteGuard::refusedNote(qsizetype pasted, qsizetype resulting)
{
    return QStringLiteral("The text you pasted has %1 characters; with it the box would hold %2, "
                          "more than the %3 a box takes. Nothing was pasted, and the box keeps "
                          "its text.")
        .arg(pasted)
        .arg(resulting)
        .arg(ScreenFile::MaxBoxText);
}

// Whether the box can take `pasted`, in place of its selection or (a drop,
// the middle button) beside it.
bool PasteGuard::fits(QLineEdit *box, const QString &pasted, bool overSelection)
{
    // Only a paste from the key or the menu replaces the selection. With 1000 characters in the
    // box, 200 of them selected, and 500 pasted, the result is 1300; a drop of the same 500 counts
    // 1500.
    const qsizetype kept = box->text().size() - (overSelection ? box->selectedText().size() : 0);
    const qsizetype resulting = kept + pasted.size();
    if (resulting <= ScreenFile::MaxBoxText)
        return true;
    const QString note = refusedNote(pasted.size(), resulting);
    // Queued, so the note comes after the current event returns; with the guard as context, the
    // call is dropped if the guard is destroyed first.
    QMetaObject::invokeMethod(this, [this, note] { tell(note); }, Qt::QueuedConnection);
    return false;
}

void PasteGuard::tell(const QString &note)
{
    // A listener takes the note in place of the message box.
    if (isSignalConnected(QMetaMethod::fromSignal(&PasteGuard::refused))) {
        emit refused(note);
        return;
    }
    auto *box = qobject_cast<QWidget *>(parent());
    // The message sits over the box's window, or has no owner when the parent is not a widget.
    QMessageBox message(QMessageBox::Information, QStringLiteral("Velmora"), note, QMessageBox::Ok,
                        box ? box->window() : nullptr);
    message.setObjectName(QStringLiteral("pasteNote"));
    showAsPlainText(message);
    message.exec();
}

void PasteGuard::pasteChecked(QLineEdit *box)
{
    // Reads the clipboard, not the selection, and lets the box paste only after the length check
    // passes.
    if (fits(box, QGuiApplication::clipboard()->text(QClipboard::Clipboard), true))
        box->paste();
}

bool PasteGuard::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    // A read-only box takes no paste, so its events pass through unchecked.
    if (!box || box->isReadOnly())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        // The key press is consumed so that QLineEdit never runs its own unchecked paste.
        if (static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste)) {
            pasteChecked(box);
            return true;
        }
        break;
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        QClipboard *clipboard = QGuiApplication::clipboard();
        // A middle-button paste exists only where the platform has a selection. The release is
        // consumed only when the text does not fit; otherwise QLineEdit pastes it as usual.
        if (mouse->button() == Qt::MiddleButton && clipboard->supportsSelection()
            && !fits(box, clipboard->text(QClipboard::Selection), false))
            return true;
        break;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (drop->mimeData() && !fits(box, drop->mimeData()->text(), false)) {
            // Accepting with IgnoreAction tells the source that nothing was dropped, and returning
            // true keeps the box from inserting the text.
            drop->setDropAction(Qt::IgnoreAction);
            drop->accept();
            return true;
        }
        break;
    }
    case QEvent::ContextMenu: {
        // The box's own menu, its Paste checked first.
        QMenu *menu = box->createStandardContextMenu();
        const QString pasteText = QLineEdit::tr("&Paste");
        const auto actions = menu->actions();
        for (QAction *action : actions) {
            if (action->objectName() == QLatin1String("edit-paste") || action->text().startsWith(pasteText)) {
                disconnect(action, &QAction::triggered, box, nullptr);
                connect(action, &QAction::triggered, box, [this, box] { pasteChecked(box); });
            }
        }
        // popup() does not block; the menu deletes itself when closed, and returning true keeps
        // the box from showing a menu of its own.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace velmora
