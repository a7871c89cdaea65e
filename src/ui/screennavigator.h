// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/screenid.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

namespace velmora {

class ScreenWindow;

// The rules by which screens are shown, unloaded and the program ended.
// Each screen exists at most once; apart from the moment of a switch exactly
// one is loaded. Loading builds a screen afresh, runs its load step (every
// screen but the main one unloads the main screen), opens its binding and
// shows it. Unloading writes the binding back and closes it at once, then
// hides the window and disposes of it later, since a screen may be unloaded
// inside its own click handler. The program ends only through end(), which
// the quit screen's "OK" and the close box of the last loaded screen call,
// or through endKeepingFigures() when it is asked to end from outside.
class ScreenNavigator : public QObject
{
    Q_OBJECT
public:
    using Factory = std::function<ScreenWindow *(ScreenId, ScreenNavigator &)>;

    explicit ScreenNavigator(Factory factory, QObject *parent = nullptr);
    ~ScreenNavigator() override;

    bool show(ScreenId id);
    bool unload(ScreenId id);
    void end();

    ScreenWindow *screen(ScreenId id) const;
    QList<ScreenId> loadedScreens() const;
    bool hasEnded() const { return m_ended; }

    // A screen's close box: unload it; the program ends when none is left.
    // Returns false when the user chose to stay (the write-back failed).
    bool closeBox(ScreenId id);

    // Every loaded screen's binding writes back what was changed, with no
    // question that could hold anything up; the screens stay as they are.
    // Returns the messages of the write-backs that failed, in words that
    // still hold once the program has ended (without the line on what stays
    // on the screen). Does nothing once the program has ended.
    QStringList storeLoadedScreens();

    // An end asked for from outside the windows (a signal, the end of the
    // desktop session): storeLoadedScreens(), every binding closed, then
    // the program ends.
    QStringList endKeepingFigures();

    // Brings the loaded screen, and any message it shows, to the front.
    void bringForward();

signals:
    void ended();

private:
    bool writeBackBeforeLeaving(ScreenWindow *screen);

    Factory m_factory;
    QHash<ScreenId, QPointer<ScreenWindow>> m_loaded;
    bool m_ended = false;
};

} // namespace velmora
