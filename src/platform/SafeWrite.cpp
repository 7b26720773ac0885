#include "platform/SafeWrite.h"

#include "platform/Errors.h"
#include "platform/FileDescriptor.h"
#include "platform/FileName.h"

#include <QByteArrayList>
#include <QCoreApplication>

#include <cerrno>
#include <climits>
#include <ctime>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace tavrolin {
namespace {

// A save's temporary file beside the target is ".<name>.tavrolin-save-XXXXXX"
// and carries this extended attribute while it is being written: together
// they tell a leftover of a killed save from a file of the user's.
constexpr char TempMarker[] = "user.tavrolin.save-temp";
constexpr char TempInfix[] = ".tavrolin-save-";
constexpr qsizetype TempSuffixLength = 6; // the XXXXXX of mkostemp

// The temporary name up to its random part. A long file name is cut so
// that the temporary's name still fits the file system's limit.
QByteArray tempPrefix(const QByteArray &fileName)
{
    return '.' + fileName.left(200) + TempInfix;
}

QByteArray folderOf(const QByteArray &path);

// Whether the system would refuse to follow the link at `link` (its lstat
// `st`) for this user where it guards shared folders: a link in a sticky,
// world-writable folder, owned by neither this user nor the folder's owner.
bool isUntrustedLink(const QByteArray &link, const struct stat &st)
{
    if (st.st_uid == ::geteuid())
        return false;
    struct stat folder
    {
    };
    if (::stat(folderOf(link).constData(), &folder) != 0)
        return true; // what holds the link cannot be told: not followed
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return shared && folder.st_uid != st.st_uid;
}

// Where a chain of symbolic links leads: the file that is really written,
// or the first link that is not followed.
struct LinkWalk
{
    QByteArray file;
    std::optional<UntrustedLink> untrusted;
};

// Follows a chain of symbolic links to the file that is really written.
// A dangling link resolves to the path it points at, so saving through it
// creates the target and keeps the link. The walk stops at a link that
// another user may have planted (isUntrustedLink): the system would not
// follow it, and neither does a save, which would otherwise sidestep that
// guard by reading the link itself.
LinkWalk resolveLinks(QByteArray path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st
        {
        };
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return {path, std::nullopt};
        char buf[PATH_MAX];
        const ssize_t n = ::readlink(path.constData(), buf, sizeof buf - 1);
        if (n <= 0)
            return {path, std::nullopt};
        QByteArray target(buf, n);
        if (isUntrustedLink(path, st))
            return {path, UntrustedLink{fileNameFromBytes(path), fileNameFromBytes(target)}};
        if (!target.startsWith('/')) {
            const qsizetype slash = path.lastIndexOf('/');
            target.prepend(slash >= 0 ? path.left(slash + 1) : QByteArray());
        }
        path = target;
    }
    return {path, std::nullopt};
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

// Copies the first `size` bytes of `from` over the start of `to`.
bool copyContents(int from, int to, off_t size)
{
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    off_t done = 0;
    while (done < size) {
        const ssize_t n
            = ::pread(from, buffer.data(), size_t(qMin<off_t>(buffer.size(), size - done)), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        for (ssize_t put = 0; put < n;) {
            const ssize_t m = ::pwrite(to, buffer.constData() + put, size_t(n - put), done + put);
            if (m < 0 && errno == EINTR)
                continue;
            if (m <= 0)
                return false;
            put += m;
        }
        done += n;
    }
    return true;
}

// The temporary file of one save. It is closed and removed when the save
// ends, unless the save released it (renamed into place, or kept).
class TempFile
{
public:
    TempFile() = default;
    ~TempFile()
    {
        if (!m_path.isEmpty())
            ::unlink(m_path.constData());
    }
    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;

    // Creates "<folder>/<prefix>XXXXXX", mode 0600. False (errno set) when
    // the folder takes no new file.
    bool create(const QByteArray &folder, const QByteArray &prefix)
    {
        QByteArray path = folder + '/' + prefix + "XXXXXX";
        const int fd = ::mkostemp(path.data(), O_CLOEXEC);
        if (fd < 0)
            return false;
        m_file.reset(fd);
        m_path = path;
        return true;
    }
    // A file in memory, with no name: the last resort.
    bool createInMemory()
    {
        m_file.reset(::memfd_create("tavrolin-save", MFD_CLOEXEC));
        return m_file.isOpen();
    }

    bool isOpen() const { return m_file.isOpen(); }
    int fd() const { return m_file.get(); }
    const QByteArray &path() const { return m_path; }
    bool close() { return m_file.close(); }
    void release() { m_path.clear(); }

private:
    QByteArray m_path;
    FileDescriptor m_file;
};

// Reads one list of extended-attribute names (listxattr/flistxattr) or one
// value (getxattr), growing the buffer while the attribute changes under us.
template <typename Read> std::optional<QByteArray> readAttributeBuffer(Read &&read)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        const ssize_t size = read(nullptr, 0);
        if (size < 0)
            return std::nullopt;
        QByteArray buffer(size, Qt::Uninitialized);
        const ssize_t got = read(buffer.data(), size_t(buffer.size()));
        if (got >= 0) {
            buffer.truncate(got);
            return buffer;
        }
        if (errno != ERANGE)
            return std::nullopt;
    }
    return std::nullopt;
}

// The extended attributes' names of the file at `path` (fd < 0) or of `fd`.
// A file system without extended attributes has none; nullopt when they
// cannot be read.
std::optional<QByteArrayList> attributeNames(int fd, const QByteArray &path)
{
    const std::optional<QByteArray> list = readAttributeBuffer([&](char *buf, size_t size) {
        return fd >= 0 ? ::flistxattr(fd, buf, size) : ::listxattr(path.constData(), buf, size);
    });
    if (!list)
        return errno == ENOTSUP ? std::optional(QByteArrayList()) : std::nullopt;
    QByteArrayList names = list->split('\0');
    names.removeAll(QByteArray());
    names.removeAll(QByteArray(TempMarker));
    return names;
}

// Gives the temporary file what the existing file has: owner and group,
// every extended attribute (the ACLs are system.posix_acl_access and
// system.posix_acl_default) and no other (a folder's default ACL gave the
// temporary one), and the mode. False when any of it cannot be done: the
// rename would then change the file in a way the user would notice.
bool takeOverAttributes(int fd, const QByteArray &existingPath, const struct stat &existing)
{
    struct stat own = {};
    if (::fstat(fd, &own) != 0)
        return false;
    if ((own.st_uid != existing.st_uid || own.st_gid != existing.st_gid)
        && ::fchown(fd, existing.st_uid, existing.st_gid) != 0)
        return false;

    const std::optional<QByteArrayList> wanted = attributeNames(-1, existingPath);
    const std::optional<QByteArrayList> present = attributeNames(fd, {});
    if (!wanted || !present)
        return false;
    for (const QByteArray &name : *present) {
        if (!wanted->contains(name) && ::fremovexattr(fd, name.constData()) != 0)
            return false;
    }
    for (const QByteArray &name : *wanted) {
        const std::optional<QByteArray> value = readAttributeBuffer([&](char *buf, size_t size) {
            return ::getxattr(existingPath.constData(), name.constData(), buf, size);
        });
        if (!value
            || ::fsetxattr(fd, name.constData(), value->constData(), size_t(value->size()), 0) != 0)
            return false;
    }
    // Last: the owner change cleared any set-user-ID bit, and with an ACL
    // the mode's group bits are its mask.
    return ::fchmod(fd, existing.st_mode & 07777) == 0;
}

// A temporary file for writing in place when the target's folder takes no
// new file: in the system's temporary folder or the user's runtime folder,
// readable by us alone; failing both, in memory.
void createTemporaryElsewhere(TempFile &temp, const QByteArray &fileName)
{
    const QByteArray prefix = "tavrolin-save-" + fileName.left(100) + '-';
    // The folders' names straight from the environment, bytes as they are.
    QByteArray tmp = qgetenv("TMPDIR");
    if (!tmp.startsWith('/'))
        tmp = QByteArrayLiteral("/tmp");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    for (const QByteArray &folder : {tmp, runtime}) {
        if (folder.startsWith('/') && temp.create(folder, prefix))
            return;
    }
    if (!temp.createInMemory())
        throw EWriteError::standard();
}

// After a failed in-place write the temporary file holds the only complete
// copy of the new contents. It stays, under a name that no clean-up of
// leftovers takes for a temporary, and the error says where it is.
EWriteError keptContents(TempFile &temp, const QByteArray &target)
{
    if (temp.path().isEmpty())
        return EWriteError::standard(); // in memory: nothing to keep
    QByteArray kept = temp.path();
    ::removexattr(kept.constData(), TempMarker);
    if (folderOf(kept) == folderOf(target)) {
        const QByteArray visible = folderOf(target) + '/' + fileNameOf(target) + ".unsaved-"
            + kept.right(TempSuffixLength);
        if (::link(kept.constData(), visible.constData()) == 0) {
            ::unlink(kept.constData());
            kept = visible;
        }
    }
    temp.release();
    return EWriteError(
        QCoreApplication::translate("Errors", "Stream write error. The new contents are kept in %1")
            .arg(fileNameFromBytes(kept)));
}

// Writes the new contents over the existing file itself, which keeps its
// inode: hard links, owner, group, attributes and mode stay as they are.
// The complete contents go to a temporary file first, so that a failure to
// produce or store them (a full disk when the temporary is beside the file,
// whose room is also reserved before the first byte changes) leaves the
// file as it was. The price: a failure while copying over the file leaves
// it partly written; the temporary is then kept (keptContents).
template <typename WriteContents>
void writeInPlace(const QString &path, const QByteArray &target, const struct stat &existing,
    TempFile &temp, WriteContents &writeContents)
{
    if (!temp.isOpen())
        createTemporaryElsewhere(temp, fileNameOf(target));
    if (!writeContents(temp.fd()) || ::fdatasync(temp.fd()) != 0)
        throw EWriteError::standard();
    const off_t size = ::lseek(temp.fd(), 0, SEEK_END);
    if (size < 0)
        throw EWriteError::standard();

    FileDescriptor file(::open(target.constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW));
    struct stat now = {};
    if (file.get() < 0 || ::fstat(file.get(), &now) != 0 || now.st_dev != existing.st_dev
        || now.st_ino != existing.st_ino)
        throw EFCreateError::forPath(path);
    if (size > 0 && ::fallocate(file.get(), FALLOC_FL_KEEP_SIZE, 0, size) != 0
        && (errno == ENOSPC || errno == EDQUOT))
        throw EWriteError::standard();

    if (!copyContents(temp.fd(), file.get(), size) || ::ftruncate(file.get(), size) != 0
        || ::fdatasync(file.get()) != 0 || !file.close())
        throw keptContents(temp, target);
}

// A save that was killed (power cut, kill -9) leaves its temporary file
// behind: nothing in that process could remove it. The next successful save
// of the same file removes such leftovers: only files that are provably
// ours (the temporary name, a regular file of this user with no other
// link, and the marker attribute wherever the file system keeps such
// attributes) and have not been touched for a while, so that a save in
// progress in another process is never disturbed.
void removeStaleTemporaries(const QByteArray &folder, const QByteArray &fileName)
{
    constexpr time_t staleAfterSeconds = 120;
    const QByteArray prefix = tempPrefix(fileName);
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const time_t now = ::time(nullptr);
    const uid_t user = ::geteuid();
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArrayView name(entry->d_name);
        if (name.size() != prefix.size() + TempSuffixLength || !name.startsWith(prefix))
            continue;
        struct stat st
        {
        };
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0
            || !S_ISREG(st.st_mode) || st.st_uid != user || st.st_nlink != 1
            || now - st.st_mtime < staleAfterSeconds)
            continue;
        const QByteArray path = folder + '/' + name;
        if (::lgetxattr(path.constData(), TempMarker, nullptr, 0) < 0 && errno != ENOTSUP)
            continue;
        ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

// The safe-write sequence around `writeContents`, which writes the new
// contents to a descriptor and returns false when that failed.
template <typename WriteContents>
void safeWriteWith(const QString &path, LinkHandling links, WriteContents &&writeContents)
{
    QByteArray target = fileNameToBytes(path);
    if (links == LinkHandling::FollowLink) {
        const LinkWalk walk = resolveLinks(target);
        if (walk.untrusted)
            throw EFCreateError::linkNotFollowed(walk.untrusted->path, walk.untrusted->target);
        target = walk.file;
    }
    if (target.isEmpty() || target.endsWith('/'))
        throw EFCreateError::forPath(path);

    // A link that is still there (ReplaceLink, or a chain too long to
    // follow) is replaced like a missing file.
    struct stat existing
    {
    };
    const bool exists = ::lstat(target.constData(), &existing) == 0 && !S_ISLNK(existing.st_mode);
    if (exists && (!S_ISREG(existing.st_mode) || ::access(target.constData(), W_OK) != 0))
        throw EFCreateError::forPath(path);

    const QByteArray folder = folderOf(target);
    const QByteArray name = fileNameOf(target);
    TempFile temp;
    bool inPlace = false;
    if (!temp.create(folder, tempPrefix(name))) {
        // A folder that takes no new entry (no write permission, immutable)
        // still lets a writable file be written in place; a full disk or no
        // inode left is a failure.
        if (!exists || (errno != EACCES && errno != EPERM))
            throw EFCreateError::forPath(path);
        inPlace = true;
    } else {
        [[maybe_unused]] const int marked = ::fsetxattr(temp.fd(), TempMarker, "1", 1, 0);
        if (!exists)
            ::fchmod(temp.fd(), 0666 & ~currentUmask());
        else
            inPlace = existing.st_nlink > 1 || !takeOverAttributes(temp.fd(), target, existing);
    }

    if (inPlace) {
        writeInPlace(path, target, existing, temp, writeContents);
    } else {
        if (!writeContents(temp.fd()))
            throw EWriteError::standard();
        if (::fdatasync(temp.fd()) != 0)
            throw EWriteError::standard();
        [[maybe_unused]] const int unmarked = ::fremovexattr(temp.fd(), TempMarker);
        if (!temp.close())
            throw EWriteError::standard();

        if (::rename(temp.path().constData(), target.constData()) != 0)
            throw EFCreateError::forPath(path);
        temp.release();

        // Make the rename itself durable.
        const FileDescriptor dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dir.isOpen() && ::fsync(dir.get()) != 0)
            throw EWriteError::standard();
    }

    removeStaleTemporaries(folder, name);
}

} // namespace

std::optional<QString> symbolicLinkTarget(const QString &path)
{
    const QByteArray name = fileNameToBytes(path);
    char buf[PATH_MAX];
    const ssize_t n = name.isEmpty() ? -1 : ::readlink(name.constData(), buf, sizeof buf - 1);
    if (n < 0)
        return std::nullopt;
    return fileNameFromBytes(QByteArray(buf, n));
}

std::optional<UntrustedLink> untrustedLink(const QString &path)
{
    const QByteArray name = fileNameToBytes(path);
    if (name.isEmpty())
        return std::nullopt;
    return resolveLinks(name).untrusted;
}

void safeWriteFile(const QString &path, QByteArrayView data, LinkHandling links)
{
    safeWriteWith(path, links, [data](int fd) { return writeAll(fd, data.data(), data.size()); });
}

void safeWriteFile(const QString &path, const SafeWriteProducer &produce, LinkHandling links)
{
    safeWriteWith(path, links, [&produce](int fd) {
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
