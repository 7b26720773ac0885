/*
 * Changes one inode flag by ioctl, reading the current flags first so that the others are kept. An
 * empty m_why is the sole record of success: ok() reports it, and the destructor clears the flag
 * only then. Check ok() before relying on the file being immutable.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace tavrolin::test {

// Sets the immutable attribute of a file (chattr +i) for one test and
// clears it again, so that the temporary folder can be removed.
class ImmutableFlag
{
public:
    explicit ImmutableFlag(const QString &path)
        : m_path(QFile::encodeName(path))
    {
        if (!change(true))
            m_why = QByteArray("chattr +i failed: ") + std::strerror(errno);
    }
    ~ImmutableFlag()
    {
        if (m_why.isEmpty())
            change(false);
    }
    ImmutableFlag(const ImmutableFlag &) = delete;
    ImmutableFlag &operator=(const ImmutableFlag &) = delete;

    bool ok() const { return m_why.isEmpty(); }
    const QByteArray &why() const { return m_why; }

private:
    bool change(bool on)
    {
        // Read-only is enough for both ioctls, and an immutable file cannot be opened for writing.
        const int fd = ::open(m_path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        // close() may overwrite errno, which the constructor still needs for m_why.
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return done;
    }

    QByteArray m_path;
    QByteArray m_why;
};

} // namespace tavrolin::test
