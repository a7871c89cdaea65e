// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/signalnotifier.h"

#include <QSocketNotifier>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace velmora {

namespace {

constexpr std::array<int, 3> CaughtSignals{SIGTERM, SIGINT, SIGHUP};
// The ending signal that finds this many before it still untaken ends the
// program at once.
constexpr int UntakenBeforeGivingUp = 2;

// What the handler may touch: plain values, lock-free.
std::atomic<int> s_writeFd{-1};
std::atomic<int> s_untakenEnds{0};
static_assert(std::atomic<int>::is_always_lock_free);

struct Replaced
{
    bool installed = false;
    struct sigaction previous = {};
};
std::array<Replaced, CaughtSignals.size()> s_replaced;

bool isEnding(int signalNumber)
{
    return signalNumber == SIGTERM || signalNumber == SIGINT || signalNumber == SIGHUP;
}

// Only async-signal-safe calls: write, signal, raise.
extern "C" void onSignal(int signalNumber)
{
    const int savedErrno = errno;
    if (isEnding(signalNumber) && s_untakenEnds.fetch_add(1) >= UntakenBeforeGivingUp) {
        // The event loop has not taken the earlier ones: end as if uncaught.
        // The signal is blocked while its handler runs, so it arrives with
        // its default action as soon as this returns.
        ::signal(signalNumber, SIG_DFL);
        ::raise(signalNumber);
    } else {
        const unsigned char byte = static_cast<unsigned char>(signalNumber);
        // A full socket already holds bytes the loop will read; a lost one
        // changes nothing then.
        [[maybe_unused]] const ssize_t written = ::write(s_writeFd.load(), &byte, 1);
    }
    errno = savedErrno;
}

} // namespace

SignalNotifier::SignalNotifier(QObject *parent)
    : QObject(parent)
{
    Q_ASSERT(s_writeFd.load() == -1);
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0)
        return;
    m_writeFd = fds[0];
    m_readFd = fds[1];
    s_writeFd = m_writeFd;
    s_untakenEnds = 0;

    m_notifier = new QSocketNotifier(m_readFd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalNotifier::takeSignals);

    for (size_t i = 0; i < CaughtSignals.size(); ++i) {
        struct sigaction current = {};
        if (::sigaction(CaughtSignals[i], nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;   // ignored by whoever started Velmora: leave it so
        struct sigaction action = {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        if (::sigaction(CaughtSignals[i], &action, &s_replaced[i].previous) == 0)
            s_replaced[i].installed = true;
    }
}

SignalNotifier::~SignalNotifier()
{
    for (size_t i = 0; i < CaughtSignals.size(); ++i) {
        if (s_replaced[i].installed)
            ::sigaction(CaughtSignals[i], &s_replaced[i].previous, nullptr);
        s_replaced[i] = {};
    }
    if (m_notifier) {
        s_writeFd = -1;
        delete m_notifier;
        ::close(m_readFd);
        ::close(m_writeFd);
    }
}

void SignalNotifier::takeSignals()
{
    unsigned char bytes[64];
    for (;;) {
        const ssize_t count = ::read(m_readFd, bytes, sizeof bytes);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return;
        for (ssize_t i = 0; i < count; ++i) {
            const int signalNumber = bytes[i];
            if (isEnding(signalNumber)) {
                s_untakenEnds.fetch_sub(1);
                emit endRequested(signalNumber);
            }
        }
    }
}

void SignalNotifier::endAsSignalled(int signalNumber)
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signalNumber, &action, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signalNumber);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signalNumber);
    // Not reached for an ending signal; the shell's status for one otherwise.
    std::_Exit(128 + signalNumber);
}

bool SignalNotifier::isEndingSignal(int signalNumber)
{
    return isEnding(signalNumber);
}

} // namespace velmora
