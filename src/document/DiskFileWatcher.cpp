#include "document/DiskFileWatcher.h"

#include "document/FileIdentity.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

namespace tavrolin {
namespace {

// How long the file must stay quiet before `changed`: a program that writes
// in place truncates first and writes after.
constexpr int settleMs = 150;
// How soon to ask again when the listener was busy.
constexpr int retryMs = 400;

} // namespace

DiskFileWatcher::DiskFileWatcher(QObject *parent)
    : QObject(parent)
    , m_settle(new QTimer(this))
{
    setObjectName(QStringLiteral("DiskFileWatcher"));
    m_settle->setSingleShot(true);
    connect(m_settle, &QTimer::timeout, this, &DiskFileWatcher::changed);
}

DiskFileWatcher::~DiskFileWatcher() = default;

void DiskFileWatcher::watch(const QString &path)
{
    if (path == m_path)
        return;
    m_settle->stop();
    delete m_watcher;
    m_watcher = nullptr;
    m_watchedFile = {};
    m_path = path;
    if (m_path.isEmpty())
        return;
    m_watcher = new QFileSystemWatcher(this);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &DiskFileWatcher::noticed);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &DiskFileWatcher::noticed);
    const QFileInfo file(m_path);
    QStringList folders{file.absolutePath()};
    // Through a link, the file that is replaced lives in the target's folder.
    if (file.isSymLink()) {
        const QString target = file.canonicalFilePath();
        if (!target.isEmpty())
            folders << QFileInfo(target).absolutePath();
    }
    folders.removeDuplicates();
    for (const QString &folder : folders) {
        if (QFileInfo(folder).isDir())
            m_watcher->addPath(folder);
    }
    keepWatchingFile();
}

void DiskFileWatcher::retryLater()
{
    if (!m_path.isEmpty())
        m_settle->start(retryMs);
}

void DiskFileWatcher::noticed()
{
    keepWatchingFile();
    m_settle->start(settleMs);
}

// The watch on a file stays with that file (its inode), also once another
// file was renamed over it: whenever the path names another file than the
// one watched, the watch moves to it.
void DiskFileWatcher::keepWatchingFile()
{
    if (!m_watcher)
        return;
    const std::optional<FileIdentity> now = FileIdentity::of(m_path);
    if (!now)
        return; // gone: the folder's watch sees a new one arrive
    const auto file = std::pair(now->device, now->inode);
    const bool watched = m_watcher->files().contains(m_path);
    if (watched && file == m_watchedFile)
        return;
    if (watched)
        m_watcher->removePath(m_path);
    if (m_watcher->addPath(m_path))
        m_watchedFile = file;
}

} // namespace tavrolin
