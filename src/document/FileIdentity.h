#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace tavrolin {

// What tells one version of a file from another without reading it: which
// file it is (device and inode, on Windows the volume's serial number and
// the file's index: a program that saves safely puts a new file in place of
// the old one), its size, and when its contents last changed (nanoseconds
// since 1970).
// A change of the file's status alone (its permissions, owner, attributes,
// links) is no new version. A symbolic link is followed to the file it
// names; `link` says that the path was one.
struct FileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    bool regular = false; // a regular file, not a folder or device
    bool link = false; // the path itself is a symbolic link

    // The identity of what is at `path` now, or nothing when nothing is.
    static std::optional<FileIdentity> of(const QString &path);

    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};

} // namespace tavrolin
