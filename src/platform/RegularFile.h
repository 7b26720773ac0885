#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <optional>
#include <utility>

namespace tavrolin {

// How readRegularFile reads a file.
struct RegularFileOptions
{
    // At most this many bytes are read; a file that has more is TooLarge,
    // or is cut to its first `maxSize` bytes when `cutAtMaxSize`. Below 0
    // there is no limit but the file's size when it was opened: a file that
    // grows meanwhile is read only that far.
    qint64 maxSize = -1;
    bool cutAtMaxSize = false;
    // A symbolic link at the name is read through only when true.
    bool followLinks = true;
    // Only a regular file of this user with no other name is read.
    bool ownFileOnly = false;
    // When given and it becomes true, the read ends (Stopped) before its
    // next step of at most 64 MiB.
    const std::atomic<bool> *stop = nullptr;
};

// What readRegularFile found.
struct RegularFile
{
    enum Status {
        Read, // `contents` holds the file
        Missing, // nothing at the name (or no name)
        Unusable, // not a regular file (a folder, a FIFO, a device, a link
                  // not followed, another user's file), or unreadable
        TooLarge, // larger than the limit, or than memory can hold
        Stopped, // the stop flag was set
    };
    Status status = Missing;
    QByteArray contents;

    bool isRead() const { return status == Read; }
    // The contents when the file was read; nothing otherwise.
    std::optional<QByteArray> takeContents()
    {
        if (!isRead())
            return std::nullopt;
        return std::move(contents);
    }
};

// Reads the file at `path` whole, refusing anything but a regular file
// before it is opened: a FIFO would block and a device such as /dev/zero
// never ends, and opening some devices does something. On Windows the
// names of devices (CON, NUL, COM1, \\.\...) are refused before they are
// opened, and a pipe or folder by the opened handle's type; the file is
// opened sharing reading only, so that one another program holds open for
// writing is refused (Unusable), as the item file format requires. The
// buffer is allocated once at the file's size, with huge pages asked for.
RegularFile readRegularFile(const QString &path, const RegularFileOptions &options = {});

} // namespace tavrolin
