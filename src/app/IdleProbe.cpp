/*
 * Appends timestamped lines to a report file as a window paints, goes idle and learns the width of
 * its list's column. An event filter waits for the first paint and then hooks the event
 * dispatcher, whose next aboutToBlock marks the idle moment; the width tracker's signals come in
 * independently of that. The probe must be armed before the window first paints, or that paint is
 * missed.
 */
#include "app/IdleProbe.h"

#include "platform/FileDescriptor.h"
#include "platform/FileName.h"
#include "ui/list/ColumnWidthTracker.h"

#include <QAbstractEventDispatcher>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFont>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <ctime>
#include <optional>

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
            // For example "VmHWM:  5120 kB" is cut after the colon, trimmed to "5120 kB" and split
            // at the space, giving 5120.
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').first().toLongLong();
        }
    }
    // Reached when the status file gives no VmHWM line; Linux counts ru_maxrss in KiB as well.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss);
}

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

class IdleProbe : public QObject
{
public:
    IdleProbe(QWidget *window, const QString &reportPath)
        : QObject(window)
        , m_window(window)
        , m_reportPath(reportPath)
        , m_stay(!qEnvironmentVariableIsEmpty("TAVROLIN_BENCH_STAY"))
    {
        const QString font = QString::fromUtf8(qgetenv("TAVROLIN_BENCH_FONT"));
        // The last comma separates the size, so a family name may itself hold commas: "Sans,12"
        // gives "Sans" at 12 points. Without a comma, or with nothing before it, no font is set.
        const qsizetype comma = font.lastIndexOf(u',');
        if (comma > 0)
            m_font = QFont(font.left(comma), font.mid(comma + 1).toInt());
        // Writes nothing, but creates or empties the report, so that the appended lines start from
        // an empty file.
        write(QByteArray(), O_TRUNC);
        window->installEventFilter(this);
        // Key presses go to whichever widget has the focus, so the filter has to sit on the
        // application to see them.
        if (m_stay)
            QCoreApplication::instance()->installEventFilter(this);
        // The list of a file given on the command line may be working out
        // its width already, or know it.
        if (const auto *tracker
            = window->findChild<ColumnWidthTracker *>(QStringLiteral("ListView1WidthTracker"))) {
            connect(tracker, &ColumnWidthTracker::measuringStarted, this,
                [this] { note("measuring_ns"); });
            connect(tracker, &ColumnWidthTracker::maxWidthChanged, this,
                [this, tracker] { widthKnown(tracker); });
            // A width found before the probe existed is stamped with the present moment.
            if (tracker->isKnown())
                widthKnown(tracker);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // One key press can pass here several times, through both filters and for several
        // receivers; the flag keeps the first.
        if (event->type() == QEvent::KeyPress && !m_keyed) {
            m_keyed = true;
            note("key_ns");
        }
        // The window's first paint: from now on, the first moment the event
        // loop would wait for input is the moment the window is idle.
        if (watched == m_window && event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            note("paint_ns");
            // A direct connection runs idle() inside the signal, before the loop blocks; a queued
            // call would itself be an event that keeps the loop busy.
            if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
                connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &IdleProbe::idle,
                    Qt::DirectConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void write(const QByteArray &lines, int mode)
    {
        const FileDescriptor file(::open(fileNameToBytes(m_reportPath).constData(),
            O_WRONLY | O_CREAT | O_CLOEXEC | mode, 0644));
        if (file.isOpen() && !lines.isEmpty()) {
            [[maybe_unused]] const ssize_t written
                = ::write(file.get(), lines.constData(), lines.size());
        }
    }

    void note(const char *name, const QByteArray &more = QByteArray())
    {
        // `more` must bring its own newline. Both parts go out in one write, so a value stays
        // right behind its moment.
        write(name + (' ' + QByteArray::number(monotonicNs())) + '\n' + more, O_APPEND);
    }

    void widthKnown(const ColumnWidthTracker *tracker)
    {
        const auto *view = qobject_cast<const QAbstractItemView *>(tracker->parent());
        const int rows = view && view->model() ? view->model()->rowCount() : 0;
        note("width_ns", "rows " + QByteArray::number(rows) + '\n');
        // The font is taken out before the timer starts, since the new font can make the width
        // known again and must not be scheduled twice.
        if (m_stay && m_font && m_window) {
            const QFont font = *m_font;
            m_font.reset();
            QTimer::singleShot(500, this, [this, font] {
                if (!m_window)
                    return;
                note("font_ns");
                // As the Font command applies the font its dialog returned.
                m_window->setFont(font);
                m_window->update();
            });
        }
    }

    void idle()
    {
        if (m_reported)
            return;
        m_reported = true;
        // aboutToBlock comes each time the loop is about to wait; only the first one counts.
        disconnect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
            this, &IdleProbe::idle);
        note("idle_ns", "maxrss_kb " + QByteArray::number(peakResidentKiB()) + '\n');
        if (!m_stay)
            QCoreApplication::exit(0);
    }

    // Becomes null when the window goes, which the delayed font change checks.
    QPointer<QWidget> m_window;
    QString m_reportPath;
    bool m_stay = false;
    std::optional<QFont> m_font;
    bool m_painted = false;
    bool m_reported = false;
    bool m_keyed = false;
};

} // namespace

void armIdleProbe(QWidget *window)
{
    const QString path = fileNameFromEnvironment("TAVROLIN_BENCH_REPORT");
    if (path.isEmpty() || !window)
        return;
    // The window is the parent and deletes the probe.
    new IdleProbe(window, path);
}

} // namespace tavrolin
