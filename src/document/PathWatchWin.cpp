// The path watch on Windows: ReadDirectoryChangesW on each folder of the
// path, overlapped, its event watched by a QWinEventNotifier. It names the
// entry that changed, so that a busy folder wakes the program only for the
// file's own name; FindFirstChangeNotificationW (and QFileSystemWatcher,
// which is built on it) say only that something in the folder changed.
// Windows has no watch on a file itself: the file's folder reports writes
// to it under its name (a write through a hard link in another folder is
// found at the next save, like any other change the watch misses).

#include "document/PathWatch.h"

#include "platform/FileName.h"
#include "platform/NativeFile.h"
#include "platform/SafeWrite.h"

#include <QWinEventNotifier>

#include "platform/Win32.h"

#include <memory>
#include <vector>

namespace tavrolin {
namespace {

// What a folder's watch reports about the entry that the path goes on to.
constexpr DWORD entryChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME;
// ... and about the file at the end of the path: written or changed.
constexpr DWORD writeChanges
    = FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_ATTRIBUTES;

bool isSeparator(QChar c)
{
    return c == u'\\' || c == u'/';
}

// The parts of an absolute path after its root, and the root.
struct SplitPath
{
    QString root;
    QStringList parts;
};

SplitPath splitPath(const QString &path)
{
    SplitPath split;
    QString rest = path;
    // The root is what folderOfFileName keeps of a path right below it.
    for (QString folder = folderOfFileName(path); folder != rest && folder.size() < rest.size();
         folder = folderOfFileName(folder))
        rest = folder;
    split.root = rest;
    QString part;
    for (qsizetype i = split.root.size(); i <= path.size(); ++i) {
        if (i == path.size() || isSeparator(path.at(i))) {
            if (!part.isEmpty())
                split.parts.append(part);
            part.clear();
        } else {
            part += path.at(i);
        }
    }
    return split;
}

QString joined(const QString &folder, const QString &entry)
{
    if (isSeparator(folder.back()))
        return folder + entry;
    return folder + u'\\' + entry;
}

} // namespace

struct PathWatch::Private
{
    // One folder watched for one entry of it: the next folder of the path,
    // or the file (`last`).
    struct FolderWatch
    {
        QString entry;
        bool last = false;
        NativeHandle folder;
        NativeHandle event;
        OVERLAPPED overlapped = {};
        std::vector<DWORD> buffer = std::vector<DWORD>(16 * 1024 / sizeof(DWORD));
        bool reading = false;
        std::unique_ptr<QWinEventNotifier> notifier;

        ~FolderWatch()
        {
            // The watch may go from within the notifier's own signal.
            if (notifier) {
                notifier->setEnabled(false);
                notifier->disconnect();
                notifier.release()->deleteLater();
            }
            if (reading) {
                // The system writes into the buffer until the read is over.
                ::CancelIoEx(folder.get(), &overlapped);
                DWORD n = 0;
                ::GetOverlappedResult(folder.get(), &overlapped, &n, TRUE);
            }
        }

        bool read()
        {
            ::ResetEvent(event.get());
            overlapped = {};
            overlapped.hEvent = event.get();
            reading = ::ReadDirectoryChangesW(folder.get(), buffer.data(),
                DWORD(buffer.size() * sizeof(DWORD)), FALSE,
                entryChanges | (last ? writeChanges : 0), nullptr, &overlapped, nullptr);
            return reading;
        }
    };

    // What one finished read of a folder says.
    struct Findings
    {
        bool notice = false;
        bool again = false; // the watches below the folder change
    };

    PathWatch *q = nullptr;
    QString path;
    std::vector<std::unique_ptr<FolderWatch>> folders;

    void watchFolder(const QString &folder, const QString &entry, bool last)
    {
        auto watch = std::make_unique<FolderWatch>();
        watch->entry = entry;
        watch->last = last;
        watch->folder.reset(::CreateFileW(nativeFileName(folder), FILE_LIST_DIRECTORY,
            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
            FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr));
        watch->event.reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
        if (!watch->folder.isOpen() || !watch->event.isOpen() || !watch->read())
            return; // no watch here: the file is still checked at every save
        FolderWatch *raw = watch.get();
        watch->notifier = std::make_unique<QWinEventNotifier>(watch->event.get());
        QObject::connect(watch->notifier.get(), &QWinEventNotifier::activated, q,
            [this, raw] { finished(raw); });
        folders.push_back(std::move(watch));
    }

    // Watches every folder of the path from the root down, as far as they
    // exist: the deepest one sees the next one made again.
    void rebuild()
    {
        folders.clear();
        const SplitPath split = splitPath(path);
        QString folder = split.root;
        bool reached = !split.parts.isEmpty();
        for (qsizetype i = 0; i < split.parts.size(); ++i) {
            if (!isFolder(folder)) {
                reached = false;
                break;
            }
            watchFolder(folder, split.parts.at(i), i == split.parts.size() - 1);
            folder = joined(folder, split.parts.at(i));
        }
        // Through a link, another program replaces the file that the link
        // names, in that file's folder.
        if (reached && symbolicLinkTarget(path)) {
            const QString target = canonicalFileName(path);
            if (!target.isEmpty())
                watchFolder(folderOfFileName(target), lastPartOfFileName(target), true);
        }
    }

    // Takes in what a finished read of `watch` reports, and reads on.
    Findings take(FolderWatch *watch)
    {
        Findings found;
        DWORD got = 0;
        const bool done
            = ::GetOverlappedResult(watch->folder.get(), &watch->overlapped, &got, FALSE);
        if (!done && ::GetLastError() == ERROR_IO_INCOMPLETE)
            return found; // not over yet: the system still owns the buffer
        watch->reading = false;
        if (!done) {
            // The folder itself went (deleted, moved away), or the read
            // failed: look at everything again.
            found.notice = found.again = true;
            return found;
        }
        if (got == 0) {
            // More happened than the buffer holds: events were lost.
            found.notice = found.again = true;
            return found;
        }
        const char *bytes = reinterpret_cast<const char *>(watch->buffer.data());
        for (DWORD at = 0; at < got;) {
            const auto *info = reinterpret_cast<const FILE_NOTIFY_INFORMATION *>(bytes + at);
            const QString name = fileNameFromNative(
                info->FileName, qsizetype(info->FileNameLength / sizeof(wchar_t)));
            // Names on Windows are compared without regard to case.
            if (name.compare(watch->entry, Qt::CaseInsensitive) == 0) {
                found.notice = true;
                // A folder or link on the way, or the file, that came or
                // went: the watches below it change.
                if (info->Action != FILE_ACTION_MODIFIED)
                    found.again = true;
            }
            if (info->NextEntryOffset == 0)
                break;
            at += info->NextEntryOffset;
        }
        if (!found.again && !watch->read())
            found.again = true;
        return found;
    }

    void finished(FolderWatch *watch)
    {
        const Findings found = take(watch);
        if (found.again)
            rebuild();
        if (found.notice)
            emit q->noticed();
    }

    // Takes in every read that finished and was not looked at yet; returns
    // whether any of it concerns the path.
    bool takePending()
    {
        bool notice = false;
        for (const auto &watch : folders) {
            if (watch->reading && HasOverlappedIoCompleted(&watch->overlapped))
                notice = take(watch.get()).notice || notice;
        }
        return notice;
    }
};

PathWatch::PathWatch(const QString &path, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    d->q = this;
    d->path = absoluteFileName(path);
    d->rebuild();
}

PathWatch::~PathWatch() = default;

void PathWatch::rearm()
{
    // What the system reported until now still counts.
    const bool pending = d->takePending();
    d->rebuild();
    if (pending)
        emit noticed();
}

} // namespace tavrolin
