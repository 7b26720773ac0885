#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <optional>

#include <unistd.h>

namespace tavrolin {

// One open file descriptor, closed when it goes out of scope.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    { }
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;

    int get() const { return m_fd; }
    // Closes the descriptor now; false when close reports an error.
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

// Writes all `size` bytes at `data`, going on after an interrupted or short
// write; false when a write fails or writes nothing.
inline bool writeAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// Reads from `fd` until its end or until `maxSize` bytes were read, going on
// after an interrupted read; nothing when a read fails.
inline std::optional<QByteArray> readUpTo(int fd, qint64 maxSize)
{
    QByteArray contents;
    char chunk[65536];
    while (contents.size() < maxSize) {
        const ssize_t n = ::read(
            fd, chunk, size_t(std::min<qint64>(qint64(sizeof chunk), maxSize - contents.size())));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        contents.append(chunk, n);
    }
    return contents;
}

} // namespace tavrolin
