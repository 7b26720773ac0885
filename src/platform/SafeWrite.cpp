#include "platform/SafeWrite.h"

#include "platform/Errors.h"
#include "platform/FileName.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrolin {
namespace {

// Follows a chain of symbolic links to the file that is really written.
// A dangling link resolves to the path it points at, so saving through it
// creates the target and keeps the link.
QByteArray resolveLinks(QByteArray path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        char buf[PATH_MAX];
        const ssize_t n = ::readlink(path.constData(), buf, sizeof buf - 1);
        if (n <= 0)
            return path;
        QByteArray target(buf, n);
        if (!target.startsWith('/')) {
            const qsizetype slash = path.lastIndexOf('/');
            target.prepend(slash >= 0 ? path.left(slash + 1) : QByteArray());
        }
        path = target;
    }
    return path;
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return path.left(slash);
}

QByteArray fileNameOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

bool writeAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// Removes the temporary file unless the save went through.
class TempFileGuard
{
public:
    explicit TempFileGuard(QByteArray path) : m_path(std::move(path)) {}
    ~TempFileGuard()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_path.isEmpty())
            ::unlink(m_path.constData());
    }
    TempFileGuard(const TempFileGuard &) = delete;
    TempFileGuard &operator=(const TempFileGuard &) = delete;

    void setFd(int fd) { m_fd = fd; }
    // Closes the descriptor; returns false when close reports an error.
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }
    void release() { m_path.clear(); }

private:
    QByteArray m_path;
    int m_fd = -1;
};

// A save that was killed (power cut, kill -9) leaves its temporary file
// behind: nothing in that process could remove it. The next successful save
// of the same file removes such leftovers. Only temporaries of this file
// that have not been touched for a while go, so that a save in progress in
// another process is never disturbed.
void removeStaleTemporaries(const QByteArray &folder, const QByteArray &fileName)
{
    constexpr time_t staleAfterSeconds = 120;
    const QByteArray prefix = '.' + fileName + '.';
    constexpr qsizetype suffixLength = 6; // the XXXXXX of mkostemp
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const time_t now = ::time(nullptr);
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArrayView name(entry->d_name);
        if (name.size() != prefix.size() + suffixLength || !name.startsWith(prefix))
            continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0
            || !S_ISREG(st.st_mode) || now - st.st_mtime < staleAfterSeconds)
            continue;
        ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

} // namespace

namespace {

// The safe-write sequence around `writeContents`, which writes the new
// contents to the temporary file's descriptor and returns false when that
// failed.
template <typename WriteContents>
void safeWriteWith(const QString &path, WriteContents &&writeContents)
{
    const QByteArray target = resolveLinks(fileNameToBytes(path));
    if (target.isEmpty() || target.endsWith('/'))
        throw EFCreateError::forPath(path);

    struct stat existing {};
    const bool exists = ::stat(target.constData(), &existing) == 0;
    if (exists) {
        if (!S_ISREG(existing.st_mode) || ::access(target.constData(), W_OK) != 0)
            throw EFCreateError::forPath(path);
    }

    const QByteArray folder = folderOf(target);
    QByteArray tempPath = folder + '/' + '.' + fileNameOf(target) + ".XXXXXX";
    const int fd = ::mkostemp(tempPath.data(), O_CLOEXEC);
    if (fd < 0)
        throw EFCreateError::forPath(path);
    TempFileGuard guard(tempPath);
    guard.setFd(fd);

    if (exists) {
        ::fchmod(fd, existing.st_mode & 07777);
        if (::geteuid() == 0)
            [[maybe_unused]] const int ignored = ::fchown(fd, existing.st_uid, existing.st_gid);
    } else {
        ::fchmod(fd, 0666 & ~currentUmask());
    }

    if (!writeContents(fd))
        throw EWriteError::standard();
    if (::fdatasync(fd) != 0)
        throw EWriteError::standard();
    if (!guard.close())
        throw EWriteError::standard();

    if (::rename(tempPath.constData(), target.constData()) != 0)
        throw EFCreateError::forPath(path);
    guard.release();

    // Make the rename itself durable.
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        const bool synced = ::fsync(dirFd) == 0;
        ::close(dirFd);
        if (!synced)
            throw EWriteError::standard();
    }

    removeStaleTemporaries(folder, fileNameOf(target));
}

} // namespace

void safeWriteFile(const QString &path, QByteArrayView data)
{
    safeWriteWith(path, [data](int fd) { return writeAll(fd, data.data(), data.size()); });
}

void safeWriteFile(const QString &path, const SafeWriteProducer &produce)
{
    safeWriteWith(path, [&produce](int fd) {
        for (;;) {
            const QByteArrayView chunk = produce();
            if (chunk.isEmpty())
                return true;
            if (!writeAll(fd, chunk.data(), chunk.size()))
                return false;
        }
    });
}

} // namespace tavrolin
