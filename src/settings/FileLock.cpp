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
FileDescriptor openLockFile(const QByteArray &name)
{
    const int flags = O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    FileDescriptor file(::open(name.constData(), flags, 0600));
    struct stat st
    {
    };
    if (!file.isOpen() && errno == ELOOP && ::lstat(name.constData(), &st) == 0
        && S_ISLNK(st.st_mode) && ::unlink(name.constData()) == 0)
        file.reset(::open(name.constData(), flags, 0600));
    if (!file.isOpen() || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return FileDescriptor();
    return file;
}

} // namespace

bool FileLock::tryLockFor(std::chrono::milliseconds timeout)
{
    if (m_file.isOpen())
        return true;
    const QByteArray name = fileNameToBytes(m_path);
    FileDescriptor file = name.isEmpty() ? FileDescriptor() : openLockFile(name);
    if (!file.isOpen())
        return false;
    const QDeadlineTimer deadline(timeout);
    while (true) {
        if (::flock(file.get(), LOCK_EX | LOCK_NB) == 0) {
            m_file = std::move(file);
            return true;
        }
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK || deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
}

void FileLock::unlock()
{
    if (!m_file.isOpen())
        return;
    ::flock(m_file.get(), LOCK_UN);
    m_file.reset(-1);
}

} // namespace tavrolin
