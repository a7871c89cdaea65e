// SPDX-License-Identifier: GPL-3.0-or-later
// Loaded into a program with LD_PRELOAD by bench_startup: reports the
// moment the program's first window has finished its first paint, and the
// program's peak resident memory then, and ends the program at once.
//
// The report goes to the file descriptor named by VELMORA_PROBE_FD as one
// line: "<CLOCK_MONOTONIC ns> <VmHWM kB> <VmRSS kB> <CPU time us>", the CPU
// time being user and system time of all the program's threads so far.

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QWidget>

#include <ctime>
#include <sys/resource.h>
#include <unistd.h>

namespace {

long statusKb(const QByteArray &status, const char *key)
{
    const int at = status.indexOf(key);
    if (at < 0)
        return -1;
    return status.mid(at + qstrlen(key)).trimmed().split(' ').value(0).toLong();
}

void reportAndEnd()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    QFile statusFile(QStringLiteral("/proc/self/status"));
    const QByteArray status = statusFile.open(QIODevice::ReadOnly) ? statusFile.readAll() : QByteArray();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const qint64 cpuUs = (qint64(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000000
        + usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
    const QByteArray line = QByteArray::number(qint64(now.tv_sec) * 1000000000 + now.tv_nsec) + ' '
        + QByteArray::number(statusKb(status, "VmHWM:")) + ' '
        + QByteArray::number(statusKb(status, "VmRSS:")) + ' ' + QByteArray::number(cpuUs) + '\n';
    const int fd = qEnvironmentVariableIntValue("VELMORA_PROBE_FD");
    if (fd > 0 && ::write(fd, line.constData(), size_t(line.size())) != line.size())
        _exit(3);
    // Nothing was typed: there is nothing to keep, so no teardown is timed.
    _exit(0);
}

class FirstPaint : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A window's own paint comes first in its first frame; the report
        // is queued so that it runs once the whole frame is painted and
        // flushed.
        if (!m_seen && event->type() == QEvent::Paint) {
            const auto *widget = qobject_cast<QWidget *>(watched);
            if (widget && widget->isWindow()) {
                m_seen = true;
                QMetaObject::invokeMethod(QCoreApplication::instance(), &reportAndEnd, Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    bool m_seen = false;
};

void installProbe()
{
    QCoreApplication::instance()->installEventFilter(new FirstPaint);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
