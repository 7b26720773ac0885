// The safe write on Windows: a temporary file beside the target, written
// with no sharing, flushed, then put in place by ReplaceFileW (an existing
// file) or MoveFileExW (a new one).

#include "platform/SafeWrite.h"

#include "platform/Errors.h"
#include "platform/FileName.h"
#include "platform/NativeFile.h"

#include "platform/Win32.h"

#include <aclapi.h>
#include <winioctl.h>

#include <QCoreApplication>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace tavrolin {
namespace {

// A save's temporary file beside the target is ".<name>.tavrolin-save-XXXXXX".
// While it is being written it has the attributes hidden and temporary,
// which the program gives no other file and clears before the file takes
// the target's place: together with the name they tell a leftover of a
// killed save from a file of the user's (as far as the file system keeps
// them: some keep only hidden).
constexpr char TempInfix[] = ".tavrolin-save-";
constexpr qsizetype TempSuffixLength = 6;
constexpr DWORD TempMarker = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY;

// The attributes of the old file that the new one takes over. Read-only
// files are not saved over; compression, encryption and sparseness belong
// to the data and come with ReplaceFileW; the archive bit is set, since the
// contents changed.
constexpr DWORD KeptAttributes
    = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

struct LocalFreeDeleter
{
    void operator()(void *p) const { ::LocalFree(p); }
};
using LocalMemory = std::unique_ptr<void, LocalFreeDeleter>;

QString tempPrefix(const QString &fileName)
{
    return u'.' + fileName.left(200) + QLatin1String(TempInfix);
}

bool isAbsolute(const QString &path)
{
    return (path.size() >= 3 && path.at(1) == u':' && (path.at(2) == u'\\' || path.at(2) == u'/'))
        || path.startsWith(QLatin1String("\\\\")) || path.startsWith(QLatin1String("//"));
}

// The reparse data of a symbolic link or a junction, as
// FSCTL_GET_REPARSE_POINT gives it (the layout of the system's
// REPARSE_DATA_BUFFER, which only the driver headers declare).
struct LinkReparseData
{
    DWORD tag;
    WORD dataLength;
    WORD reserved;
    WORD substituteOffset;
    WORD substituteLength;
    WORD printOffset;
    WORD printLength;
    // A symbolic link has a DWORD of flags here (1: relative); a junction
    // has its names right away.
};
constexpr DWORD SymbolicLinkRelative = 1;

// What the link at `path` holds: its target as it was given, and whether
// that is relative to the link's folder. Nothing when `path` is no link.
struct LinkTarget
{
    QString target;
    bool relative = false;
};

std::optional<LinkTarget> readLink(const QString &path)
{
    if (path.isEmpty() || isDeviceName(path))
        return std::nullopt;
    const NativeHandle link(::CreateFileW(nativeFileName(path), FILE_READ_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!link.isOpen())
        return std::nullopt;
    const std::optional<NativeFileInfo> info = nativeFileInfo(link.get());
    if (!info || !info->link)
        return std::nullopt;
    std::vector<char> buffer(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
    DWORD got = 0;
    if (!::DeviceIoControl(link.get(), FSCTL_GET_REPARSE_POINT, nullptr, 0, buffer.data(),
            DWORD(buffer.size()), &got, nullptr)
        || got < sizeof(LinkReparseData))
        return std::nullopt;
    LinkReparseData head;
    memcpy(&head, buffer.data(), sizeof head);
    size_t names = sizeof head;
    DWORD flags = 0;
    if (head.tag == IO_REPARSE_TAG_SYMLINK) {
        if (got < names + sizeof flags)
            return std::nullopt;
        memcpy(&flags, buffer.data() + names, sizeof flags);
        names += sizeof flags;
    } else if (head.tag != IO_REPARSE_TAG_MOUNT_POINT) {
        return std::nullopt;
    }
    // The name for people when there is one, else the system's name less
    // its \??\ prefix.
    const bool print = head.printLength > 0;
    const size_t offset = names + (print ? head.printOffset : head.substituteOffset);
    const size_t length = print ? head.printLength : head.substituteLength;
    if (offset + length > got)
        return std::nullopt;
    std::vector<wchar_t> text(length / sizeof(wchar_t));
    memcpy(text.data(), buffer.data() + offset, text.size() * sizeof(wchar_t));
    QString target = fileNameFromNative(text.data(), qsizetype(text.size()));
    if (!print && target.startsWith(QLatin1String("\\??\\")))
        target = target.mid(4);
    return LinkTarget{target, (flags & SymbolicLinkRelative) != 0};
}

// The owner of what `handle` (opened with READ_CONTROL) is, as a SID.
struct Owner
{
    LocalMemory descriptor;
    PSID sid = nullptr;
};

Owner ownerOf(HANDLE handle)
{
    Owner owner;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner.sid, nullptr,
            nullptr, nullptr, &descriptor)
        == ERROR_SUCCESS)
        owner.descriptor.reset(descriptor);
    else
        owner.sid = nullptr;
    return owner;
}

bool isWellKnown(PSID sid, WELL_KNOWN_SID_TYPE type)
{
    return ::IsWellKnownSid(sid, type);
}

// Whether a save must not follow the link at `path`: one that another user
// made, in a folder that is not theirs. Windows asks no privilege to make a
// link once developer mode is on, and folders such as C:\Users\Public take
// new entries from every user: a link planted there would make this user's
// save write into a file of the other user's choosing. A link of this
// user's, of the folder's owner, or of the system or the administrators
// (who can write anywhere anyway) is followed.
bool isUntrustedLink(const QString &path)
{
    const NativeHandle link(::CreateFileW(nativeFileName(path), FILE_READ_ATTRIBUTES | READ_CONTROL,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!link.isOpen())
        return true; // what the link is cannot be told: not followed
    if (isOwnedByCurrentUser(link.get()))
        return false;
    const Owner owner = ownerOf(link.get());
    if (!owner.sid)
        return true;
    if (isWellKnown(owner.sid, WinLocalSystemSid)
        || isWellKnown(owner.sid, WinBuiltinAdministratorsSid))
        return false;
    const NativeHandle folder = openForQuery(folderOfFileName(path), true, true);
    if (!folder.isOpen())
        return true;
    const Owner folderOwner = ownerOf(folder.get());
    return !folderOwner.sid || !::EqualSid(owner.sid, folderOwner.sid);
}

struct LinkWalk
{
    QString file;
    std::optional<UntrustedLink> untrusted;
};

// Follows a chain of symbolic links (and junctions) to the file that is
// really written. A dangling link resolves to the path it points at, so
// saving through it creates the target and keeps the link. The walk stops
// at a link that another user may have planted (isUntrustedLink).
LinkWalk resolveLinks(QString path)
{
    for (int hops = 0; hops < 40; ++hops) {
        const std::optional<LinkTarget> link = readLink(path);
        if (!link)
            return {path, std::nullopt};
        if (isUntrustedLink(path))
            return {path, UntrustedLink{path, link->target}};
        QString target = link->target;
        if (link->relative || !isAbsolute(target))
            target = absoluteFileName(inFolder(folderOfFileName(path), target));
        path = target;
    }
    return {path, std::nullopt};
}

// The temporary file of one save. It is closed and removed when the save
// ends, unless the save released it (moved into place, or kept).
class TempFile
{
public:
    TempFile() = default;
    ~TempFile()
    {
        m_file.reset();
        if (!m_path.isEmpty()) {
            ::SetFileAttributesW(nativeFileName(m_path), FILE_ATTRIBUTE_NORMAL);
            ::DeleteFileW(nativeFileName(m_path));
        }
    }
    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;

    // Creates "<folder>\<prefix>XXXXXX", open to no one else while the save
    // writes it. False (GetLastError set) when the folder takes no new file.
    bool create(const QString &folder, const QString &prefix)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QString path = inFolder(folder, prefix + randomFileNameSuffix(TempSuffixLength));
            m_file.reset(::CreateFileW(nativeFileName(path),
                GENERIC_READ | GENERIC_WRITE | DELETE | READ_CONTROL | WRITE_DAC, 0, nullptr,
                CREATE_NEW, TempMarker, nullptr));
            if (m_file.isOpen()) {
                m_path = path;
                return true;
            }
            const DWORD error = ::GetLastError();
            if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
                return false;
        }
        return false;
    }

    bool isOpen() const { return m_file.isOpen(); }
    HANDLE handle() const { return m_file.get(); }
    const QString &path() const { return m_path; }
    bool close() { return m_file.close(); }
    void release() { m_path.clear(); }

private:
    QString m_path;
    NativeHandle m_file;
};

// What the save learnt of the file it replaces, while it held it open with
// no sharing.
struct ExistingFile
{
    NativeFileInfo info;
    LocalMemory security; // owner, group and DACL, self-relative
};

// Opens the existing file as the item file format's writer would (read and
// write, no sharing): this fails for a read-only file, one without write
// access, a folder, and a file that another program holds open. Nothing
// when there is no file at `target` (its folder exists).
std::optional<ExistingFile> examineExisting(const QString &path, const QString &target)
{
    const NativeHandle file(
        ::CreateFileW(nativeFileName(target), GENERIC_READ | GENERIC_WRITE | READ_CONTROL, 0,
            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.isOpen()) {
        if (::GetLastError() == ERROR_FILE_NOT_FOUND && isFolder(folderOfFileName(target)))
            return std::nullopt;
        throw EFCreateError::forPath(path);
    }
    std::optional<NativeFileInfo> info = nativeFileInfo(file.get());
    if (!info || info->link)
        return std::nullopt; // a link that is not followed: replaced like a missing file
    if (!info->isRegular())
        throw EFCreateError::forPath(path);
    ExistingFile existing{*info, {}};
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetSecurityInfo(file.get(), SE_FILE_OBJECT,
            OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
            nullptr, nullptr, nullptr, nullptr, &descriptor)
        == ERROR_SUCCESS)
        existing.security.reset(descriptor);
    return existing;
}

// Gives the temporary file the existing file's owner, group and DACL (its
// own entries; the inherited ones it gets from the same folder). False when
// any of it cannot be done: moving the temporary into place would then
// change who may use the file.
bool takeOverSecurity(const TempFile &temp, const ExistingFile &existing)
{
    if (!existing.security)
        return false;
    PSECURITY_DESCRIPTOR wanted = existing.security.get();
    PSID owner = nullptr;
    PSID group = nullptr;
    PACL dacl = nullptr;
    BOOL defaulted = FALSE;
    BOOL present = FALSE;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    if (!::GetSecurityDescriptorOwner(wanted, &owner, &defaulted)
        || !::GetSecurityDescriptorGroup(wanted, &group, &defaulted)
        || !::GetSecurityDescriptorDacl(wanted, &present, &dacl, &defaulted)
        || !::GetSecurityDescriptorControl(wanted, &control, &revision))
        return false;

    PSID ownOwner = nullptr;
    PSID ownGroup = nullptr;
    PSECURITY_DESCRIPTOR own = nullptr;
    if (::GetSecurityInfo(temp.handle(), SE_FILE_OBJECT,
            OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION, &ownOwner, &ownGroup, nullptr,
            nullptr, &own)
        != ERROR_SUCCESS)
        return false;
    const LocalMemory freed(own);

    // Only what differs is set: another owner takes a privilege, and
    // setting the same one would fail without it just as well.
    SECURITY_INFORMATION what = DACL_SECURITY_INFORMATION
        | ((control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION
                                         : UNPROTECTED_DACL_SECURITY_INFORMATION);
    if (owner && (!ownOwner || !::EqualSid(owner, ownOwner)))
        what |= OWNER_SECURITY_INFORMATION;
    if (group && (!ownGroup || !::EqualSid(group, ownGroup)))
        what |= GROUP_SECURITY_INFORMATION;
    // The owner and group take WRITE_OWNER, which a user whose rights in
    // the folder stop at "modify" is not given: asked for only then, on a
    // second handle (it asks for no access to the data, so the first
    // handle's lack of sharing does not refuse it).
    NativeHandle owning;
    HANDLE target = temp.handle();
    if (what & (OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION)) {
        owning.reset(::CreateFileW(nativeFileName(temp.path()), WRITE_OWNER | WRITE_DAC,
            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
            FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        if (!owning.isOpen())
            return false;
        target = owning.get();
    }
    return ::SetSecurityInfo(
               target, SE_FILE_OBJECT, what, owner, group, present ? dacl : nullptr, nullptr)
        == ERROR_SUCCESS;
}

// Sets the final attributes (and, for a replaced file, its creation time)
// on the written temporary file: the marker goes.
bool setFinalAttributes(HANDLE temp, const std::optional<ExistingFile> &existing)
{
    FILE_BASIC_INFO basic = {};
    if (existing) {
        basic.CreationTime.QuadPart = existing->info.created;
        basic.FileAttributes
            = (existing->info.attributes & KeptAttributes) | FILE_ATTRIBUTE_ARCHIVE;
    } else {
        basic.FileAttributes = FILE_ATTRIBUTE_ARCHIVE;
    }
    return ::SetFileInformationByHandle(temp, FileBasicInfo, &basic, sizeof basic);
}

// The temporary file for writing in place when the target's folder takes no
// new file: in the user's temporary folder.
void createTemporaryElsewhere(TempFile &temp, const QString &fileName)
{
    wchar_t buffer[MAX_PATH + 2];
    const DWORD n = ::GetTempPathW(DWORD(std::size(buffer)), buffer);
    if (n == 0 || n >= std::size(buffer)
        || !temp.create(fileNameFromNative(buffer, qsizetype(n)),
            QLatin1String("tavrolin-save-") + fileName.left(100) + u'-'))
        throw EWriteError::standard();
}

// After a failed in-place write the temporary file holds the only complete
// copy of the new contents. It stays, under a name that no clean-up of
// leftovers takes for a temporary and without the marker, and the error
// says where it is.
EWriteError keptContents(TempFile &temp, const QString &target)
{
    temp.close();
    QString kept = temp.path();
    ::SetFileAttributesW(nativeFileName(kept), FILE_ATTRIBUTE_NORMAL);
    if (folderOfFileName(kept) == folderOfFileName(target)) {
        const QString visible = target + QLatin1String(".unsaved-") + kept.right(TempSuffixLength);
        if (::MoveFileExW(nativeFileName(kept), nativeFileName(visible), MOVEFILE_WRITE_THROUGH))
            kept = visible;
    }
    temp.release();
    return EWriteError(
        QCoreApplication::translate("Errors", "Stream write error. The new contents are kept in %1")
            .arg(kept));
}

// Copies the first `size` bytes of `from` over the start of `to`.
bool copyContents(HANDLE from, HANDLE to, qint64 size)
{
    LARGE_INTEGER start = {};
    if (!::SetFilePointerEx(from, start, nullptr, FILE_BEGIN)
        || !::SetFilePointerEx(to, start, nullptr, FILE_BEGIN))
        return false;
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    qint64 done = 0;
    while (done < size) {
        DWORD n = 0;
        if (!::ReadFile(from, buffer.data(), DWORD(std::min<qint64>(buffer.size(), size - done)),
                &n, nullptr)
            || n == 0)
            return false;
        if (!writeAllTo(to, QByteArrayView(buffer.constData(), qsizetype(n))))
            return false;
        done += n;
    }
    return true;
}

// Writes the new contents over the existing file itself, which keeps it as
// it is: its hard links, owner, security, attributes and streams. The
// complete contents go to a temporary file first, so that a failure to
// produce or store them leaves the file as it was; a failure while copying
// over the file leaves it partly written, and the temporary is then kept.
template <typename WriteContents>
void writeInPlace(const QString &path, const QString &target, const ExistingFile &existing,
    TempFile &temp, WriteContents &writeContents)
{
    if (!temp.isOpen())
        createTemporaryElsewhere(temp, lastPartOfFileName(target));
    if (!writeContents(temp.handle()) || !::FlushFileBuffers(temp.handle()))
        throw EWriteError::standard();
    LARGE_INTEGER size = {};
    if (!::GetFileSizeEx(temp.handle(), &size))
        throw EWriteError::standard();

    // As the item file format's writer opens it: no sharing.
    const NativeHandle file(::CreateFileW(nativeFileName(target), GENERIC_WRITE, 0, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    const std::optional<NativeFileInfo> now
        = file.isOpen() ? nativeFileInfo(file.get()) : std::nullopt;
    if (!now || now->volume != existing.info.volume || now->index != existing.info.index)
        throw EFCreateError::forPath(path);
    // Room for the new contents before the first byte changes: a full disk
    // is found here.
    FILE_ALLOCATION_INFO room = {};
    room.AllocationSize.QuadPart = size.QuadPart;
    if (size.QuadPart > existing.info.size
        && !::SetFileInformationByHandle(file.get(), FileAllocationInfo, &room, sizeof room)
        && ::GetLastError() == ERROR_DISK_FULL)
        throw EWriteError::standard();

    if (!copyContents(temp.handle(), file.get(), size.QuadPart) || !::SetEndOfFile(file.get())
        || !::FlushFileBuffers(file.get()))
        throw keptContents(temp, target);
}

// A save that was killed leaves its temporary file behind. The next
// successful save of the same file removes such leftovers: only files that
// are provably ours (the temporary name, the marker attributes, a regular
// file of this user with no other link) and have not been written for a
// while. One that a save in progress holds open is never touched: it is
// opened with no sharing, which fails while any other handle is open.
void removeStaleTemporaries(const QString &folder, const QString &fileName, DWORD marks)
{
    if (marks == 0)
        return; // nothing tells a leftover from a file of the user's

    constexpr qint64 staleAfter = qint64(120) * 10000000; // 100 ns units
    const QString prefix = tempPrefix(fileName);
    WIN32_FIND_DATAW found = {};
    const QString pattern = inFolder(folder, prefix + u'*');
    HANDLE search = ::FindFirstFileExW(
        nativeFileName(pattern), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return;
    FILETIME nowTime = {};
    ::GetSystemTimeAsFileTime(&nowTime);
    const qint64 now = qint64((quint64(nowTime.dwHighDateTime) << 32) | nowTime.dwLowDateTime);
    do {
        const QString name = fileNameFromNative(found.cFileName);
        const qint64 written = qint64((quint64(found.ftLastWriteTime.dwHighDateTime) << 32)
            | found.ftLastWriteTime.dwLowDateTime);
        if (name.size() != prefix.size() + TempSuffixLength || !name.startsWith(prefix)
            || (found.dwFileAttributes & marks) != marks
            || (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
            || now - written < staleAfter)
            continue;
        const NativeHandle leftover(::CreateFileW(nativeFileName(inFolder(folder, name)),
            DELETE | FILE_READ_ATTRIBUTES | READ_CONTROL, 0, nullptr, OPEN_EXISTING,
            FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        if (!leftover.isOpen())
            continue;
        const std::optional<NativeFileInfo> info = nativeFileInfo(leftover.get());
        if (!info || !info->isRegular() || info->links != 1 || (info->attributes & marks) != marks
            || !isOwnedByCurrentUser(leftover.get()))
            continue;
        FILE_DISPOSITION_INFO disposition = {TRUE};
        ::SetFileInformationByHandle(
            leftover.get(), FileDispositionInfo, &disposition, sizeof disposition);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
}

// The safe-write sequence around `writeContents`, which writes the new
// contents to a handle and returns false when that failed.
template <typename WriteContents>
void safeWriteWith(const QString &path, LinkHandling links, WriteContents &&writeContents)
{
    QString target = path;
    if (links == LinkHandling::FollowLink) {
        const LinkWalk walk = resolveLinks(target);
        if (walk.untrusted)
            throw EFCreateError::linkNotFollowed(walk.untrusted->path, walk.untrusted->target);
        target = walk.file;
    }
    if (target.isEmpty() || target.endsWith(u'\\') || target.endsWith(u'/') || isDeviceName(target))
        throw EFCreateError::forPath(path);
    target = absoluteFileName(target);

    // A link that is still there (ReplaceLink, or a chain too long to
    // follow) is replaced like a missing file.
    const std::optional<ExistingFile> existing = examineExisting(path, target);
    const bool replacesLink = !existing && readLink(target).has_value();

    const QString folder = folderOfFileName(target);
    const QString name = lastPartOfFileName(target);
    TempFile temp;
    bool inPlace = false;
    // The marks of a temporary that this folder's file system keeps; a
    // leftover must have them all.
    DWORD marks = TempMarker;
    if (!temp.create(folder, tempPrefix(name))) {
        // A folder that takes no new entry still lets a writable file be
        // written in place; a full disk is a failure.
        const DWORD error = ::GetLastError();
        if (!existing || error != ERROR_ACCESS_DENIED)
            throw EFCreateError::forPath(path);
        inPlace = true;
    } else {
        const std::optional<NativeFileInfo> info = nativeFileInfo(temp.handle());
        marks = info ? info->attributes & TempMarker : 0;
        if (existing)
            inPlace = existing->info.links > 1 || !takeOverSecurity(temp, *existing);
    }

    if (inPlace) {
        writeInPlace(path, target, *existing, temp, writeContents);
    } else {
        if (!writeContents(temp.handle()) || !::FlushFileBuffers(temp.handle()))
            throw EWriteError::standard();
        if (!setFinalAttributes(temp.handle(), existing) || !temp.close())
            throw EWriteError::standard();

        if (existing) {
            // Keeps what ReplaceFileW carries over from the replaced file
            // (its short name, object ID, streams, compression and
            // encryption) on top of what was given to the temporary.
            if (!::ReplaceFileW(nativeFileName(target), nativeFileName(temp.path()), nullptr,
                    REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr,
                    nullptr)) {
                // The old file was removed but the new one could not take
                // its name: put it there, or say where it is.
                if (::GetLastError() != ERROR_UNABLE_TO_MOVE_REPLACEMENT)
                    throw EFCreateError::forPath(path);
                if (!::MoveFileExW(nativeFileName(temp.path()), nativeFileName(target),
                        MOVEFILE_WRITE_THROUGH)) {
                    const QString kept = temp.path();
                    ::SetFileAttributesW(nativeFileName(kept), FILE_ATTRIBUTE_NORMAL);
                    temp.release();
                    throw EWriteError(QCoreApplication::translate(
                        "Errors", "Stream write error. The new contents are kept in %1")
                                          .arg(kept));
                }
            }
        } else if (!::MoveFileExW(nativeFileName(temp.path()), nativeFileName(target),
                       MOVEFILE_WRITE_THROUGH | (replacesLink ? MOVEFILE_REPLACE_EXISTING : 0))) {
            throw EFCreateError::forPath(path);
        }
        temp.release();

        // Make the new entry durable where the system lets a folder be
        // flushed (NTFS journals it in any case).
        const NativeHandle dir(::CreateFileW(nativeFileName(folder), GENERIC_WRITE,
            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
            FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (dir.isOpen())
            ::FlushFileBuffers(dir.get());
    }

    removeStaleTemporaries(folder, name, marks);
}

} // namespace

std::optional<QString> symbolicLinkTarget(const QString &path)
{
    const std::optional<LinkTarget> link = readLink(path);
    if (!link)
        return std::nullopt;
    return link->target;
}

std::optional<UntrustedLink> untrustedLink(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    return resolveLinks(path).untrusted;
}

void safeWriteFile(const QString &path, QByteArrayView data, LinkHandling links)
{
    safeWriteWith(path, links, [data](HANDLE file) { return writeAllTo(file, data); });
}

void safeWriteFile(const QString &path, const SafeWriteProducer &produce, LinkHandling links)
{
    safeWriteWith(path, links, [&produce](HANDLE file) {
        for (;;) {
            const QByteArrayView chunk = produce();
            if (chunk.isEmpty())
                return true;
            if (!writeAllTo(file, chunk))
                return false;
        }
    });
}

} // namespace tavrolin
