// The path watch on Linux: inotify, with the path's exact bytes.

#include "document/PathWatch.h"

#include "platform/FileDescriptor.h"
#include "platform/FileName.h"

#include <QByteArrayList>
#include <QSocketNotifier>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <vector>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrolin {
namespace {

// What a folder's watch reports about the entry that the path goes on to.
constexpr quint32 entryEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
// ... and about the folder itself: gone from where it was.
constexpr quint32 selfEvents = IN_DELETE_SELF | IN_MOVE_SELF;
// What is written to a file: reported by the file's own watch, and by its
// folder's watch under the file's name.
constexpr quint32 writeEvents = IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB;

QByteArray absolute(const QByteArray &path)
{
    if (path.startsWith('/'))
        return path;
    char *cwd = ::getcwd(nullptr, 0);
    if (!cwd)
        return path;
    QByteArray full(cwd);
    std::free(cwd);
    if (!full.endsWith('/'))
        full += '/';
    return full + path;
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

QByteArray nameOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

} // namespace

struct PathWatch::Private
{
    // One folder watched for one entry of it: the next folder of the path,
    // or the file (`last`).
    struct Role
    {
        QByteArray entry;
        bool last = false;
    };

    QByteArray path;
    FileDescriptor fd;
    QSocketNotifier *notifier = nullptr;
    // Folder watches (several roles where one folder is reached twice).
    std::map<int, std::vector<Role>> folders;
    // The watch on the file itself, and which file (device, inode) it is on.
    int fileWatch = -1;
    dev_t fileDevice = 0;
    ino_t fileInode = 0;

    void watchFolder(const QByteArray &folder, const Role &role)
    {
        const quint32 mask = entryEvents | selfEvents | (role.last ? writeEvents : 0u);
        const int wd
            = ::inotify_add_watch(fd.get(), folder.constData(), mask | IN_ONLYDIR | IN_MASK_ADD);
        if (wd >= 0)
            folders[wd].push_back(role);
    }

    // Watches every folder of the path from the root down, as far as they
    // exist: the deepest one sees the next one made again.
    void rebuild()
    {
        for (const auto &[wd, roles] : folders)
            ::inotify_rm_watch(fd.get(), wd);
        folders.clear();
        const QByteArrayList parts = path.split('/');
        QByteArray folder("/");
        bool reached = true;
        for (qsizetype i = 1; i < parts.size(); ++i) {
            const QByteArray &entry = parts.at(i);
            const bool last = i == parts.size() - 1;
            if (entry.isEmpty() && !last)
                continue; // "//"
            struct stat st
            {
            };
            if (::stat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
                reached = false;
                break;
            }
            watchFolder(folder, Role{entry, last});
            if (!folder.endsWith('/'))
                folder += '/';
            folder += entry;
        }
        // Through a link, another program replaces the file that the link
        // names, in that file's folder.
        struct stat st
        {
        };
        if (reached && ::lstat(path.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
            char resolved[PATH_MAX];
            if (::realpath(path.constData(), resolved)) {
                const QByteArray target(resolved);
                watchFolder(folderOf(target), Role{nameOf(target), true});
            }
        }
        followFile();
    }

    // The watch on the file stays with that file (its inode), also once
    // another file took its place: whenever the path names another file
    // than the one watched, the watch moves to it.
    void followFile()
    {
        struct stat st
        {
        };
        const bool there = ::stat(path.constData(), &st) == 0 && !S_ISDIR(st.st_mode);
        if (there && fileWatch >= 0 && st.st_dev == fileDevice && st.st_ino == fileInode)
            return;
        if (fileWatch >= 0)
            ::inotify_rm_watch(fd.get(), fileWatch);
        fileWatch = -1;
        if (!there)
            return;
        fileWatch = ::inotify_add_watch(fd.get(), path.constData(), writeEvents | selfEvents);
        fileDevice = st.st_dev;
        fileInode = st.st_ino;
    }

    // Reads what the kernel has to tell; returns whether any of it concerns
    // the path.
    bool readEvents()
    {
        alignas(struct inotify_event) char buffer[16 * 1024];
        bool notice = false;
        bool again = false;
        for (;;) {
            const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            for (ssize_t at = 0; at < got;) {
                const auto *event = reinterpret_cast<const struct inotify_event *>(buffer + at);
                at += ssize_t(sizeof(struct inotify_event) + event->len);
                const QByteArray name(event->len > 0 ? event->name : "");
                if (event->mask & IN_Q_OVERFLOW) {
                    // Events were lost: look at everything again.
                    notice = again = true;
                    continue;
                }
                if (event->wd == fileWatch) {
                    notice = true;
                    if (event->mask & IN_IGNORED)
                        fileWatch = -1;
                }
                const auto folder = folders.find(event->wd);
                if (folder == folders.end())
                    continue; // a watch already given up
                if (event->mask & (selfEvents | IN_IGNORED | IN_UNMOUNT)) {
                    notice = again = true;
                    continue;
                }
                for (const Role &role : folder->second) {
                    if (name != role.entry)
                        continue;
                    notice = true;
                    // A folder or link on the way that came or went: the
                    // watches below it change.
                    if (event->mask & entryEvents)
                        again = true;
                }
            }
        }
        if (again)
            rebuild();
        else if (notice)
            followFile();
        return notice;
    }
};

PathWatch::PathWatch(const QString &path, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    d->path = absolute(fileNameToBytes(path));
    d->fd.reset(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!d->fd.isOpen())
        return; // out of watches: the file is still checked at every save
    d->notifier = new QSocketNotifier(qintptr(d->fd.get()), QSocketNotifier::Read, this);
    connect(d->notifier, &QSocketNotifier::activated, this, [this] {
        if (d->readEvents())
            emit noticed();
    });
    d->rebuild();
}

PathWatch::~PathWatch()
{
    // The notifier goes before the descriptor it watches.
    delete d->notifier;
}

void PathWatch::rearm()
{
    if (!d->fd.isOpen())
        return;
    // What the kernel reported until now still counts.
    const bool pending = d->readEvents();
    if (d->fileWatch >= 0)
        ::inotify_rm_watch(d->fd.get(), d->fileWatch);
    d->fileWatch = -1;
    d->rebuild();
    if (pending)
        emit noticed();
}

} // namespace tavrolin
