// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/screenwindow.h"

#include "ui/screenfonts.h"
#include "ui/screenmeasures.h"
#include "ui/screennavigator.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QIcon>
#include <QMenuBar>
#include <QShortcut>
#include <QVBoxLayout>

namespace velmora {

namespace {

// Screen readers meet every screen as a window named by its caption, as they
// do a dialog or a main window; a plain widget would be an unnamed panel.
QAccessibleInterface *screenAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String(ScreenWindow::staticMetaObject.className()) && object
        && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

ScreenWindow::ScreenWindow(ScreenNavigator &navigator, ScreenId id)
    : QWidget(nullptr), m_navigator(navigator), m_id(id), m_client(new QWidget(this))
{
    static const bool windows = (QAccessible::installFactory(screenAccessible), true);
    Q_UNUSED(windows);
    setObjectName(screenName(id));
    m_client->setObjectName(QStringLiteral("client"));
    setFont(defaultScreenFont());
}

void ScreenWindow::setupWindow(const QString &caption, Frame frame, const QRect &clientTwips,
                               int backgroundIndex, QMenuBar *menuBar)
{
    setWindowTitle(caption);
    const QRect client = twipsToPixels(clientTwips);

    // The client area is a child below the menu bar; controls sit at fixed
    // places in it and never move when a sizable screen is resized.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (menuBar) {
        layout->setMenuBar(menuBar);
        // F10 opens the first menu, as on other desktop programs; Alt alone
        // still reaches the menu bar too.
        auto *openMenus = new QShortcut(QKeySequence(Qt::Key_F10), this);
        connect(openMenus, &QShortcut::activated, menuBar, [menuBar] {
            if (!menuBar->actions().isEmpty())
                menuBar->setActiveAction(menuBar->actions().constFirst());
        });
    }
    if (frame == Frame::Fixed) {
        m_client->setFixedSize(client.size());
        layout->addWidget(m_client, 0, Qt::AlignLeft | Qt::AlignTop);
    } else {
        // An enlarged screen shows more of its lines; no control moves.
        m_client->resize(client.size());
        m_client->setMinimumSize(1, 1);
        layout->addWidget(m_client, 1);
    }

    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, systemColor(backgroundIndex));
    setPalette(palette);
    setAutoFillBackground(true);

    const int menuHeight = menuBar ? menuBar->sizeHint().height() : 0;
    if (frame == Frame::Fixed) {
        setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                       | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                       | Qt::MSWindowsFixedSizeDialogHint);
        setWindowIcon(programIcon());
        layout->setSizeConstraint(QLayout::SetFixedSize);
    } else {
        setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                       | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
        resize(client.width(), client.height() + menuHeight);
    }
    move(client.x(), client.y() - menuHeight);
}

void ScreenWindow::addControls(const QHash<QString, QWidget *> &controls)
{
    m_controls.insert(controls);
}

void ScreenWindow::closeEvent(QCloseEvent *event)
{
    // The close box unloads this screen; the navigator ends the program when
    // it was the only one loaded. The user may choose to stay when the
    // figures could not be stored.
    if (m_navigator.closeBox(m_id))
        event->accept();
    else
        event->ignore();
}

} // namespace velmora
