// SPDX-License-Identifier: GPL-3.0-or-later
// Start to first paint, Velmora against an empty Qt window with one line
// edit, in one run on one X server, with the main screen built from its
// tables without its store between them (mainscreentables.cpp), so that the
// store's share of the start is a figure of its own. The programs are
// started in turn (the order turned every round), each as a fresh process,
// until the first paint of its first window. Printed: the median and the fastest time of
// each, the ratio of the medians, the peak resident memory (VmHWM) at first
// paint, and the CPU time spent up to it (less swayed than the time on a
// machine busy with other work).
//
// All three run with the same environment and the same probe library
// (firstpaintprobe.cpp, through LD_PRELOAD), which reports the moment of the
// first paint and ends the program there. The X server is an Xvfb started
// here, with a display number it picks itself.
//
// Last, Velmora is started once more without the probe and, once its main
// screen has opened the data file, the libraries it has mapped are read
// from /proc: Qt Help, Qt Print Support and Qt Network (with Kerberos,
// GSSAPI and proxy libraries) are the ones the main screen needs not.
//
// Usage: bench_startup [rounds [program]]
//   rounds   how many rounds of one start of each program (default 21)
//   program  another build of Velmora to measure in place of this one

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int WaitMs = 20000;  // for Xvfb and for one first paint

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Reads one line from `fd` within `timeoutMs`; empty on timeout or end.
QByteArray readLine(int fd, int timeoutMs)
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

struct Sample
{
    double ms = 0;
    long hwmKb = 0;
    long rssKb = 0;
    double cpuMs = 0;
};

// Starts `program` with the probe and waits for its report.
std::optional<Sample> measureOnce(const QByteArray &program, const QByteArray &probe)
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
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execl(program.constData(), program.constData(), static_cast<char *>(nullptr));
        _exit(127);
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

struct Series
{
    const char *name;
    QByteArray program;
    QList<double> ms;
    QList<long> hwmKb;
    QList<double> cpuMs;
};

// Whether process `pid` has a file open whose path ends with `suffix`.
bool hasOpen(pid_t pid, const QByteArray &suffix)
{
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    const QStringList entries = fds.entryList(QDir::Files | QDir::System);
    for (const QString &fd : entries) {
        if (QFile::symLinkTarget(fds.filePath(fd)).endsWith(QString::fromLocal8Bit(suffix)))
            return true;
    }
    return false;
}

// Starts `program`, waits until its main screen has opened the data file
// and a moment more, and lists which of `libraries` it has mapped.
QList<QByteArray> mappedOnceUp(const QByteArray &program, const QList<QByteArray> &libraries)
{
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execl(program.constData(), program.constData(), static_cast<char *>(nullptr));
        _exit(127);
    }
    if (pid < 0)
        return {"(no process)"};
    const qint64 deadline = monotonicNs() + qint64(WaitMs) * 1000000;
    while (!hasOpen(pid, "/Gpa.sqlite") && monotonicNs() < deadline)
        usleep(20000);
    usleep(500000);
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    const QByteArray all = maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    QList<QByteArray> mapped;
    for (const QByteArray &library : libraries) {
        if (all.contains(library))
            mapped << library;
    }
    return mapped;
}

class Xvfb
{
public:
    bool start(const QString &binary)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            const QByteArray exe = QFile::encodeName(binary);
            const QByteArray fd = QByteArray::number(fds[1]);
            execl(exe.constData(), "Xvfb", "-displayfd", fd.constData(), "-screen", "0", "1280x1024x24",
                  "-dpi", "96", "-nolisten", "tcp", static_cast<char *>(nullptr));
            _exit(127);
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

} // namespace

int main(int argc, char *argv[])
{
    const int pairs = argc > 1 ? std::max(1, atoi(argv[1])) : 21;
    const QString xvfbBinary = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfbBinary.isEmpty()) {
        std::printf("bench_startup: skipped, Xvfb is not installed (scripts/setup.sh installs it)\n");
        return 0;
    }

    QTemporaryDir home;
    for (const char *folder : {"data", "config", "cache", "runtime"})
        QDir(home.path()).mkpath(QString::fromLatin1(folder));
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    setenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))).constData(), 1);
    setenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))).constData(), 1);
    setenv("XDG_CACHE_HOME", QFile::encodeName(home.filePath(QStringLiteral("cache"))).constData(), 1);
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        setenv("XDG_RUNTIME_DIR", QFile::encodeName(home.filePath(QStringLiteral("runtime"))).constData(), 1);
    // Where no session bus is running, both programs are told there is none,
    // as Velmora tells itself; otherwise the empty window would try to
    // autolaunch one at every start.
    const bool busKnown = !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")
        || QFileInfo::exists(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/bus"));
    if (!busKnown)
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("QT_SCALE_FACTOR", "1", 1);

    Xvfb xvfb;
    if (!xvfb.start(xvfbBinary)) {
        std::fprintf(stderr, "bench_startup: Xvfb did not start\n");
        return 1;
    }
    setenv("DISPLAY", xvfb.display().constData(), 1);

    const QByteArray probe = VELMORA_PROBE_LIBRARY;
    Series velmora{"Velmora main screen", argc > 2 ? QByteArray(argv[2]) : QByteArray(VELMORA_PROGRAM), {}, {}, {}};
    Series empty{"empty window + line edit", VELMORA_EMPTY_WINDOW, {}, {}, {}};
    Series tables{"main screen, no store", VELMORA_MAIN_SCREEN_TABLES, {}, {}, {}};
    const QList<Series *> all{&velmora, &tables, &empty};

    // One start each first: Velmora makes its data file, and both fill the
    // font and disk caches.
    for (Series *s : all) {
        if (!measureOnce(s->program, probe)) {
            std::fprintf(stderr, "bench_startup: %s did not report a first paint\n", s->name);
            return 1;
        }
    }

    for (int pair = 0; pair < pairs; ++pair) {
        QList<Series *> order = all;
        std::rotate(order.begin(), order.begin() + pair % order.size(), order.end());
        for (Series *s : order) {
            const auto sample = measureOnce(s->program, probe);
            if (!sample) {
                std::fprintf(stderr, "bench_startup: %s did not report a first paint\n", s->name);
                return 1;
            }
            s->ms << sample->ms;
            s->hwmKb << sample->hwmKb;
            s->cpuMs << sample->cpuMs;
        }
    }

    std::printf("Start to first paint, %d rounds in turn on Xvfb %s%s\n", pairs,
                xvfb.display().constData(), busKnown ? "" : ", no session bus");
    std::printf("%-26s %10s %11s %18s %15s\n", "program", "median ms", "fastest ms", "VmHWM median MiB",
                "CPU median ms");
    for (const Series *s : all) {
        std::printf("%-26s %10.1f %11.1f %18.1f %15.1f\n", s->name, median(s->ms),
                    *std::min_element(s->ms.begin(), s->ms.end()), median(s->hwmKb) / 1024.0, median(s->cpuMs));
    }
    std::printf("ratio Velmora / empty window: time %.2fx, memory %.2fx, CPU time %.2fx "
                "(goal: time and memory at most 1.15x)\n",
                median(velmora.ms) / median(empty.ms), double(median(velmora.hwmKb)) / median(empty.hwmKb),
                median(velmora.cpuMs) / median(empty.cpuMs));
    std::printf("the store's share (Velmora less the main screen without its store): time %.1f ms, "
                "memory %.1f MiB, CPU time %.1f ms\n",
                median(velmora.ms) - median(tables.ms), (median(velmora.hwmKb) - median(tables.hwmKb)) / 1024.0,
                median(velmora.cpuMs) - median(tables.cpuMs));

    const QList<QByteArray> unneeded{"libQt6Help", "libQt6PrintSupport", "libQt6Network", "libgssapi_krb5",
                                     "libkrb5", "libproxy"};
    QList<QByteArray> mapped = mappedOnceUp(velmora.program, unneeded);
    std::printf("mapped once the main screen is up, of %s: %s\n", unneeded.join(", ").constData(),
                mapped.isEmpty() ? "none" : mapped.join(", ").constData());
    return 0;
}
