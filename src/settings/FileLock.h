#pragma once

#include "platform/FileDescriptor.h"

#include <QString>

#include <chrono>

namespace tavrolin {

// An exclusive advisory lock (flock) on a lock file that stays beside the
// file it guards. The kernel drops the lock when its holder exits or dies,
// so a lock left by a killed process is free at once. A symbolic link at
// the lock file's name is replaced by the lock file, never followed.
class FileLock
{
public:
    explicit FileLock(QString path);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // Takes the lock, waiting at most `timeout` for another holder to let
    // go. Returns false when the wait runs out or the lock file cannot be
    // opened or created.
    bool tryLockFor(std::chrono::milliseconds timeout);
    void unlock();
    bool isLocked() const { return m_file.isOpen(); }

private:
    QString m_path;
    FileDescriptor m_file;
};

} // namespace tavrolin
