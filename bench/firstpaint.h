// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the start-to-first-paint benchmarks share (bench_startup,
// bench_planner): an Xvfb of their own, the environment every measured
// program gets, one start of a program with the probe library preloaded
// (firstpaintprobe.cpp) until its report, rounds of starts in turn, and the
// median.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmora::firstpaint {

inline constexpr int WaitMs = 20000;  // for Xvfb and for one first paint

inline qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Reads one line from `fd` within `timeoutMs`; empty on timeout or end.
inline QByteArray readLine(int fd, int timeoutMs)
{
    QByteArray line;
    const qint64 deadline = monotonicNs() + qint64(timeoutMs) * 1000000;
    while (!line.endsWith('\n')) {
        const qint64 left = (deadline - monotonicNs()) / 1000000;
        if (left <= 0)
            return {};
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, int(left)) <= 0)
            continue;
        char buffer[256];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return {};
        line.append(buffer, n);
    }
    return line.trimmed();
}

// Replaces the calling (child) process with `program` and `arguments`,
// its output thrown away; ends it with 127 where that fails.
[[noreturn]] inline void execQuietly(const QByteArray &program, const QList<QByteArray> &arguments)
{
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.constData()));
    for (const QByteArray &argument : arguments)
        argv.push_back(const_cast<char *>(argument.constData()));
    argv.push_back(nullptr);
    execv(program.constData(), argv.data());
    _exit(127);
}

struct Sample
{
    double ms = 0;
    long hwmKb = 0;
    long rssKb = 0;
    double cpuMs = 0;
};

// Starts `program` with `arguments` and the probe, and waits for its report.
inline std::optional<Sample> measureOnce(const QByteArray &program, const QByteArray &probe,
                                         const QList<QByteArray> &arguments = {})
{
    int report[2];
    if (pipe(report) != 0)
        return std::nullopt;
    const qint64 start = monotonicNs();
    const pid_t pid = fork();
    if (pid == 0) {
        close(report[0]);
        setenv("LD_PRELOAD", probe.constData(), 1);
        setenv("VELMORA_PROBE_FD", QByteArray::number(report[1]).constData(), 1);
        execQuietly(program, arguments);
    }
    close(report[1]);
    if (pid < 0) {
        close(report[0]);
        return std::nullopt;
    }
    const QList<QByteArray> fields = readLine(report[0], WaitMs).split(' ');
    close(report[0]);
    kill(pid, SIGKILL);  // gone already when the probe reported
    waitpid(pid, nullptr, 0);
    if (fields.size() != 4)
        return std::nullopt;
    return Sample{double(fields[0].toLongLong() - start) / 1e6, fields[1].toLong(), fields[2].toLong(),
                  fields[3].toLongLong() / 1e3};
}

template <typename T>
T median(QList<T> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One measured program and its samples.
struct Series
{
    const char *name;
    QByteArray program;
    QList<double> ms;
    QList<long> hwmKb;
    QList<double> cpuMs;
    QList<QByteArray> arguments;
};

// One start of each program first (to make data files and fill the font
// and disk caches, not counted), then `rounds` rounds of one start of each,
// the order turned every round. False, said on standard error with
// `benchName`, where a program did not report a first paint.
inline bool measureInTurn(const QList<Series *> &all, int rounds, const QByteArray &probe, const char *benchName)
{
    for (Series *s : all) {
        if (!measureOnce(s->program, probe, s->arguments)) {
            std::fprintf(stderr, "%s: %s did not report a first paint\n", benchName, s->name);
            return false;
        }
    }
    for (int round = 0; round < rounds; ++round) {
        QList<Series *> order = all;
        std::rotate(order.begin(), order.begin() + round % order.size(), order.end());
        for (Series *s : order) {
            const auto sample = measureOnce(s->program, probe, s->arguments);
            if (!sample) {
                std::fprintf(stderr, "%s: %s did not report a first paint\n", benchName, s->name);
                return false;
            }
            s->ms << sample->ms;
            s->hwmKb << sample->hwmKb;
            s->cpuMs << sample->cpuMs;
        }
    }
    return true;
}

// The same surroundings for every measured program: data, configuration,
// cache and runtime folders of their own under `home`, X at scale 1, and,
// where no session bus is running, the word that there is none (as Velmora
// tells itself; otherwise a plain Qt program would try to autolaunch one at
// every start). Returns whether a session bus is known.
inline bool setUpEnvironment(const QTemporaryDir &home)
{
    for (const char *folder : {"data", "config", "cache", "runtime"})
        QDir(home.path()).mkpath(QString::fromLatin1(folder));
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    setenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))).constData(), 1);
    setenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))).constData(), 1);
    setenv("XDG_CACHE_HOME", QFile::encodeName(home.filePath(QStringLiteral("cache"))).constData(), 1);
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        setenv("XDG_RUNTIME_DIR", QFile::encodeName(home.filePath(QStringLiteral("runtime"))).constData(), 1);
    const bool busKnown = !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")
        || QFileInfo::exists(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/bus"));
    if (!busKnown)
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("QT_SCALE_FACTOR", "1", 1);
    return busKnown;
}

// An X server of its own, on a display number it picks itself, ended with
// the object.
class Xvfb
{
public:
    Xvfb() = default;
    Xvfb(const Xvfb &) = delete;
    Xvfb &operator=(const Xvfb &) = delete;

    bool start(const QString &binary)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            const QByteArray fd = QByteArray::number(fds[1]);
            execQuietly(QFile::encodeName(binary), {"-displayfd", fd, "-screen", "0", "1280x1024x24", "-dpi", "96",
                                                    "-nolisten", "tcp"});
        }
        close(fds[1]);
        const QByteArray display = readLine(fds[0], WaitMs);
        close(fds[0]);
        if (m_pid < 0 || display.isEmpty())
            return false;
        m_display = ':' + display;
        return true;
    }

    ~Xvfb()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }

    const QByteArray &display() const { return m_display; }

private:
    pid_t m_pid = -1;
    QByteArray m_display;
};

} // namespace velmora::firstpaint
