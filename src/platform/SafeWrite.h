#pragma once

#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>

namespace tavrolin {

// What a save does when the path is a symbolic link.
enum class LinkHandling {
    // The link stays and the file it points at gets the new contents (a
    // dangling link: the file it names is created). For a file the user
    // named: the link is theirs.
    FollowLink,
    // The link itself is replaced by a regular file; whatever it pointed
    // at stays untouched. For a file of the program's own whose link leads
    // somewhere the program must not write.
    ReplaceLink,
};

// A symbolic link that is not followed, and the target it holds.
struct UntrustedLink
{
    QString path;
    QString target;
};

// The first symbolic link on the way from `path` to the file it names that
// the system would not follow for this user where it guards shared folders
// (Linux's fs.protected_symlinks), whether or not that guard is on: a link
// in a sticky, world-writable folder such as /tmp, owned by neither this
// user nor the folder's owner. Another user can plant one there in place of
// a shared file, to make this user's save write into a file of their own.
// Windows has no such guard and no sticky folders: there it is a link (or
// junction) owned by neither this user, the folder's owner, the system nor
// the administrators. Nothing when there is no such link.
std::optional<UntrustedLink> untrustedLink(const QString &path);

// The target that the symbolic link at `path` holds, as it holds it;
// nothing when `path` is no symbolic link.
std::optional<QString> symbolicLinkTarget(const QString &path);

// Replaces the contents of the file at `path` with `data` so that a failure
// at any point leaves the old file exactly as it was:
//   a temporary file ".<name>.tavrolin-save-XXXXXX" is written beside the
//   target, given the target's owner, group, extended attributes (ACLs
//   included) and mode, flushed and checked, fdatasync'ed, renamed over the
//   target, and the folder is fsync'ed.
// On Windows the existing file is first opened for reading and writing with
// no sharing, as the item file format's writer opens it: a read-only file,
// one without write access and one that another program holds open (for
// reading or writing) are refused there, before anything is written. The
// temporary is written with no sharing, given the target's owner, group and
// DACL, its attributes (hidden, system, not indexed; archive set) and
// creation time, flushed (FlushFileBuffers), and put in place by
// ReplaceFileW, which also carries over the streams, short name and
// encryption of the old file; a new file is moved into place with
// MoveFileExW(MOVEFILE_WRITE_THROUGH).
// A file that a rename would change in a way the user would notice is
// instead written in place, after the complete new contents were written
// to a temporary file first (so that a full disk is found before the file
// is touched): a file with more than one hard link, a file whose owner,
// group or extended attributes (on Windows: owner, group or DACL) the
// process cannot give a new file, and a writable file in a folder that
// takes no new entry. Writing in place keeps the file itself (its inode,
// links, owner, attributes), at a cost: a failure part-way through copying
// leaves the file partly written. The temporary file is then kept and the
// error names it (see below).
//
// Temporaries that a killed save of the same file left behind are removed
// after a successful save, when they have not changed for two minutes and
// are provably the program's own: the temporary name above, a regular file
// of ours with one link, carrying the extended attribute
// "user.tavrolin.save-temp" (where the file system keeps such attributes;
// on Windows the attributes hidden and temporary, as far as the file
// system keeps them, on a file no other program holds open). Nothing else
// beside the file is ever removed.
//
// FollowLink never follows an untrusted link (untrustedLink): the save
// throws EFCreateError::linkNotFollowed naming it and its target.
//
// Throws EFCreateError::forPath(path) when the file cannot be created or
// replaced (missing folder, no access, read-only file, a folder that takes
// no new entry for a file that does not exist yet, not a regular file, on
// Windows a file that another program holds open), and
// EWriteError::standard() when the data cannot be written completely or
// made durable (disk full, I/O error). No temporary file is left behind
// either way, with one exception: when writing in place failed after the
// file was touched (or, on Windows, when ReplaceFileW removed the old file
// and the new one could not take its name), the message is "Stream write
// error. The new contents are kept in <temporary file>" and that file
// stays.
void safeWriteFile(
    const QString &path, QByteArrayView data, LinkHandling links = LinkHandling::FollowLink);

// Hands out the new contents of a file piece by piece: each call returns the
// next piece, an empty view once there is no more. A piece need stay valid
// only until the next call.
using SafeWriteProducer = std::function<QByteArrayView()>;

// The same safe replacement, with the same errors, for contents too large
// to build in memory first: the pieces `produce` returns are written in
// turn. An exception from `produce` ends the save with the old file intact.
void safeWriteFile(const QString &path, const SafeWriteProducer &produce,
    LinkHandling links = LinkHandling::FollowLink);

} // namespace tavrolin
