#include "app/IdleProbe.h"

#include "platform/FileDescriptor.h"
#include "platform/FileName.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QWidget>

#include <ctime>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace tavrolin {
namespace {

// The peak resident size of this program image. VmHWM starts afresh at
// exec, unlike ru_maxrss, which keeps the peak of the process that forked us.
qint64 peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').first().toLongLong();
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss);
}

class IdleProbe : public QObject
{
public:
    IdleProbe(QWidget *window, const QString &reportPath)
        : QObject(window)
        , m_window(window)
        , m_reportPath(reportPath)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The window's first paint: from now on, the first moment the event
        // loop would wait for input is the moment the window is idle.
        if (watched == m_window && event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            m_window->removeEventFilter(this);
            if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
                connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &IdleProbe::idle,
                    Qt::DirectConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void idle()
    {
        if (m_reported)
            return;
        m_reported = true;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const qint64 ns = qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
        const FileDescriptor file(::open(fileNameToBytes(m_reportPath).constData(),
            O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        if (file.isOpen()) {
            const QByteArray report = "idle_ns " + QByteArray::number(ns) + "\nmaxrss_kb "
                + QByteArray::number(peakResidentKiB()) + '\n';
            [[maybe_unused]] const ssize_t written
                = ::write(file.get(), report.constData(), report.size());
        }
        QCoreApplication::exit(0);
    }

    QPointer<QWidget> m_window;
    QString m_reportPath;
    bool m_painted = false;
    bool m_reported = false;
};

} // namespace

void armIdleProbe(QWidget *window)
{
    const QString path = fileNameFromEnvironment("TAVROLIN_BENCH_REPORT");
    if (path.isEmpty() || !window)
        return;
    new IdleProbe(window, path);
}

} // namespace tavrolin
