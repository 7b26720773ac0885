#include "settings/FileLock.h"

#include "platform/FileName.h"

#include <QDeadlineTimer>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrolin {

FileLock::FileLock(QString path)
    : m_path(std::move(path))
{ }

FileLock::~FileLock()
{
    unlock();
}

namespace {

// Opens the lock file, creating it, without following a link: a link at its
// name (left there by someone else, or dangling) is replaced by the lock
// file itself, and whatever it pointed at is never created nor written.
int openLockFile(const QByteArray &name)
{
    const int flags = O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(name.constData(), flags, 0600);
    struct stat st
    {
    };
    if (fd < 0 && errno == ELOOP && ::lstat(name.constData(), &st) == 0 && S_ISLNK(st.st_mode)
        && ::unlink(name.constData()) == 0)
        fd = ::open(name.constData(), flags, 0600);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

bool FileLock::tryLockFor(std::chrono::milliseconds timeout)
{
    if (m_fd >= 0)
        return true;
    const QByteArray name = fileNameToBytes(m_path);
    const int fd = name.isEmpty() ? -1 : openLockFile(name);
    if (fd < 0)
        return false;
    const QDeadlineTimer deadline(timeout);
    while (true) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            m_fd = fd;
            return true;
        }
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK || deadline.hasExpired()) {
            ::close(fd);
            return false;
        }
        QThread::msleep(20);
    }
}

void FileLock::unlock()
{
    if (m_fd < 0)
        return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

} // namespace tavrolin
