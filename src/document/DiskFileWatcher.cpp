#include "document/DiskFileWatcher.h"

#include "document/PathWatch.h"

#include <QTimer>

namespace tavrolin {
namespace {

// How long the file must stay quiet before `changed`: a program that writes
// in place truncates first and writes after.
constexpr int settleMs = 150;
// How long after the first notification of a burst `changed` comes at the
// latest, however busy the writer.
constexpr int mostMs = 400;
// How soon to ask again when the listener was busy.
constexpr int retryMs = 400;

} // namespace

DiskFileWatcher::DiskFileWatcher(QObject *parent)
    : QObject(parent)
    , m_settle(new QTimer(this))
    , m_deadline(new QTimer(this))
{
    setObjectName(QStringLiteral("DiskFileWatcher"));
    m_settle->setSingleShot(true);
    m_deadline->setSingleShot(true);
    connect(m_settle, &QTimer::timeout, this, &DiskFileWatcher::fire);
    connect(m_deadline, &QTimer::timeout, this, &DiskFileWatcher::fire);
}

DiskFileWatcher::~DiskFileWatcher() = default;

void DiskFileWatcher::watch(const QString &path)
{
    if (path == m_path && m_watch) {
        // The same file opened again, or written: whatever became of its
        // folders meanwhile, the watch starts from the path.
        m_watch->rearm();
        return;
    }
    m_settle->stop();
    m_deadline->stop();
    m_watch.reset();
    m_path = path;
    if (m_path.isEmpty())
        return;
    m_watch = std::make_unique<PathWatch>(m_path);
    connect(m_watch.get(), &PathWatch::noticed, this, &DiskFileWatcher::noticed);
}

void DiskFileWatcher::retryLater()
{
    if (m_path.isEmpty())
        return;
    m_deadline->stop();
    m_settle->start(retryMs);
}

void DiskFileWatcher::noticed()
{
    m_settle->start(settleMs);
    if (!m_deadline->isActive())
        m_deadline->start(mostMs);
}

void DiskFileWatcher::fire()
{
    m_settle->stop();
    m_deadline->stop();
    emit changed();
}

} // namespace tavrolin
