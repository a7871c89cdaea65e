// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QSocketNotifier;

namespace velmora {

// Unix signals sent to Velmora, delivered as Qt signals in the event loop.
//
// SIGTERM, SIGINT and SIGHUP (logout, `kill`, Ctrl+C or a closed terminal)
// ask the program to end; no other signal is caught (a second start reaches
// the running copy through RunningCopyChannel). The handler itself only
// writes the signal's number into a socket pair; a QSocketNotifier reads it
// in the event loop, where the work is done. A signal that was ignored when Velmora
// started (as `nohup` does with SIGHUP) stays ignored.
//
// While the event loop does not take the signals (it is stuck), the third
// ending signal not yet taken ends the program at once, as if it were not
// caught: Ctrl+C pressed three times always ends it.
//
// One notifier at a time; the destructor puts back the actions it replaced.
class SignalNotifier : public QObject
{
    Q_OBJECT
public:
    explicit SignalNotifier(QObject *parent = nullptr);
    ~SignalNotifier() override;
    Q_DISABLE_COPY_MOVE(SignalNotifier)

    // False when the socket pair could not be made: the signals then keep
    // their default actions.
    bool isActive() const { return m_notifier != nullptr; }

    // Ends the process by `signalNumber`, with the signal's default action,
    // so that whoever sent it sees the program end by it.
    [[noreturn]] static void endAsSignalled(int signalNumber);

    // SIGTERM, SIGINT and SIGHUP.
    static bool isEndingSignal(int signalNumber);

signals:
    void endRequested(int signalNumber);

private:
    void takeSignals();

    int m_readFd = -1;
    int m_writeFd = -1;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace velmora
