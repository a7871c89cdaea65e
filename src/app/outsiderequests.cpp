// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/outsiderequests.h"

#include "app/runningcopy.h"
#include "app/signalnotifier.h"
#include "ui/screennavigator.h"

#include <QEvent>
#include <QGuiApplication>
#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace velmora {

namespace {

OutsideRequests *s_watching = nullptr;
ScreenNavigator *s_navigator = nullptr;

QByteArray signalName(int signalNumber)
{
    switch (signalNumber) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return "signal " + QByteArray::number(signalNumber);
    }
}

// `what` says what happened, as the start of a sentence.
void reportUnstored(const QByteArray &what, const QStringList &failures)
{
    for (const QString &failure : failures) {
        std::fprintf(stderr, "%s; figures typed on its screen could not all be stored:\n%s\n", what.constData(),
                     failure.toLocal8Bit().constData());
    }
    std::fflush(stderr);
}

} // namespace

OutsideRequests::OutsideRequests(ScreenNavigator &navigator, QObject *parent)
    : QObject(parent), m_navigator(navigator), m_signals(new SignalNotifier(this))
{
    connect(m_signals, &SignalNotifier::endRequested, this, &OutsideRequests::endBySignal);
#if QT_CONFIG(sessionmanager)
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::commitDataRequest, this, &OutsideRequests::storeForSession);
#endif
    // The session's die reaches the program as a Quit event for the
    // application; Qt would answer it by closing every window, through the
    // close box's write-back and its question.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

OutsideRequests::~OutsideRequests()
{
    if (s_watching == this) {
        s_watching = nullptr;
        s_navigator = nullptr;
    }
}

bool OutsideRequests::answerSecondStarts(const QString &dataFilePath)
{
    if (!m_channel) {
        m_channel = new RunningCopyChannel(dataFilePath, QDBusConnection::sessionBus(), this);
        connect(m_channel, &RunningCopyChannel::bringForwardRequested, &m_navigator,
                &ScreenNavigator::bringForward);
    }
    return m_channel->listen();
}

void OutsideRequests::endBySignal(int signalNumber)
{
    if (m_navigator.hasEnded())
        return;
    m_endingSignal = signalNumber;
    reportUnstored("Velmora was ended by " + signalName(signalNumber), m_navigator.endKeepingFigures());
}

// The session may only be saving itself (a checkpoint) and go on, so the
// program stays; at a logout the session's die follows.
void OutsideRequests::storeForSession()
{
    reportUnstored("The desktop session asked Velmora to store its figures",
                   m_navigator.storeLoadedScreens());
}

bool OutsideRequests::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Quit || watched != QCoreApplication::instance())
        return QObject::eventFilter(watched, event);
    if (!m_navigator.hasEnded())
        reportUnstored("Velmora was ended with the desktop session", m_navigator.endKeepingFigures());
    return true;
}

void OutsideRequests::watchForLostDisplay()
{
    // atexit hooks and the destructors of static objects run in the reverse
    // order of their making: registered after the first screen's binding
    // opened the file, this hook runs before the database connections go.
    static const bool registered = std::atexit(&OutsideRequests::storeOnExit) == 0;
    if (registered) {
        s_watching = this;
        s_navigator = &m_navigator;
    }
}

// Runs on every exit(); main() returning normally has already cleared it.
void OutsideRequests::storeOnExit()
{
    ScreenNavigator *navigator = s_navigator;
    s_watching = nullptr;
    s_navigator = nullptr;
    if (navigator)
        reportUnstored("Velmora lost its display", navigator->storeLoadedScreens());
}

} // namespace velmora
