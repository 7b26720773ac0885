/*
 * Creates, appends to, reads and removes private files with POSIX calls. A new file relies on
 * exclusive creation. The other three operations instead accept only a regular file of the
 * effective user with a single link; reading leaves that check to readRegularFile.
 */
#include "platform/OwnFile.h"

#include "platform/Errors.h"
#include "platform/FileDescriptor.h"
#include "platform/FileName.h"
#include "platform/RegularFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrolin {
namespace {

// A regular file of this user with no other name.
bool isOwnPlainFile(int fd)
{
    // Asks the descriptor, not the path, so the answer holds for the very file appendToOwnFile
    // then writes to.
    struct stat st = {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1
        && st.st_uid == ::geteuid();
}

} // namespace

QString writeNewFile(
    const QString &folder, const QByteArray &prefix, const SafeWriteProducer &produce)
{
    const QByteArray folderBytes = fileNameToBytes(folder);
    // Creation, removal on failure and the final sync go through this descriptor, so they stay in
    // one folder even if its path is renamed meanwhile.
    FileDescriptor dir(::open(folderBytes.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0)
        throw EFCreateError::forPath(folder);

    QByteArray name;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        name = prefix + randomFileNameSuffix().toLatin1();
        // O_EXCL: a file or a link at the name is never opened.
        fd = ::openat(dir.get(), name.constData(),
            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // Only a taken name is worth another try; other errors would likely meet the next name
        // too.
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        throw EFCreateError::forPath(folder);
    FileDescriptor file(fd);

    bool written = true;
    try {
        for (QByteArrayView piece = produce(); written && !piece.isEmpty(); piece = produce())
            written = writeAll(file.get(), piece.data(), piece.size());
    } catch (...) {
        ::unlinkat(dir.get(), name.constData(), 0);
        throw;
    }
    if (!written || ::fdatasync(file.get()) != 0 || !file.close()) {
        ::unlinkat(dir.get(), name.constData(), 0);
        throw EWriteError::standard();
    }
    ::fsync(dir.get());
    return fileNameFromBytes(folderBytes + '/' + name);
}

bool makeOwnFolder(const QString &path)
{
    makeFolders(path, 0700);
    return isOwnFolder(path);
}

bool appendToOwnFile(const QString &path, const QByteArray &record)
{
    // O_NONBLOCK makes opening a FIFO without a reader fail instead of waiting for one.
    FileDescriptor file(::open(fileNameToBytes(path).constData(),
        O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    if (file.get() < 0 || !isOwnPlainFile(file.get()))
        return false;
    return writeAll(file.get(), record.constData(), record.size()) && ::fdatasync(file.get()) == 0
        && file.close();
}

std::optional<QByteArray> readOwnFile(const QString &path, qsizetype maxSize)
{
    // A longer file is no failure: with maxSize 10, one of 25 bytes gives its first 10.
    return readRegularFile(
        path, {.maxSize = maxSize, .cutAtMaxSize = true, .followLinks = false, .ownFileOnly = true})
        .takeContents();
}

void removeOwnFile(const QString &path)
{
    const QByteArray name = fileNameToBytes(path);
    struct stat st = {};
    // lstat reports a link itself, so S_ISREG refuses it.
    if (::lstat(name.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1
        && st.st_uid == ::geteuid())
        ::unlink(name.constData());
}

} // namespace tavrolin
