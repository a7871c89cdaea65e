// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

namespace velmora {

class RunningCopyChannel;
class ScreenNavigator;
class SignalNotifier;

// What the world outside Velmora's windows asks of it, handled so that no
// typed figure is lost:
// - SIGTERM, SIGINT, SIGHUP: the loaded screen is written back, then the
//   program ends; endingSignal() says by which signal, so that the process
//   can end by it once everything is released;
// - the desktop session: when it asks for the programs' data
//   (QGuiApplication::commitDataRequest, at a logout and at a mere
//   checkpoint alike) the loaded screen is written back and stays; when it
//   ends the program (its "die" reaches Qt as a Quit event for the
//   application) the loaded screen is written back, then the program ends;
// - the display going away: the windowing system then ends the process with
//   exit() from inside the event loop; once watchForLostDisplay() has been
//   called, the loaded screen is written back on that way out;
// - a second start on the same data file (RunningCopyChannel), once
//   answerSecondStarts() has been called: the loaded screen comes to the
//   front.
// None of these asks a question: a logout or `kill` must not wait for an
// answer nobody may give. A write-back that fails is reported on standard
// error, and the program ends all the same.
class OutsideRequests : public QObject
{
    Q_OBJECT
public:
    explicit OutsideRequests(ScreenNavigator &navigator, QObject *parent = nullptr);
    ~OutsideRequests() override;
    Q_DISABLE_COPY_MOVE(OutsideRequests)

    // Call once the first screen is loaded: every store the write-back
    // needs then exists, and outlives this hook at exit.
    void watchForLostDisplay();

    // Call once this copy holds the lock of `dataFilePath`. False where a
    // second start cannot reach this copy (no session bus, or the copy's
    // name on it could not be taken).
    bool answerSecondStarts(const QString &dataFilePath);

    // The signal that ended the program, or 0.
    int endingSignal() const { return m_endingSignal; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void endBySignal(int signalNumber);
    void storeForSession();
    static void storeOnExit();

    ScreenNavigator &m_navigator;
    SignalNotifier *m_signals;
    RunningCopyChannel *m_channel = nullptr;
    int m_endingSignal = 0;
};

} // namespace velmora
