#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tavrolin {

class ItemList;

// Conflict copies: when two machines change the same list in a folder that a
// sync tool shares, the tool keeps one version under the list's name and
// puts the other beside it under a name of its own. The program notices such
// a copy of the open list and offers to add the items that the list lacks;
// it only reads the copy, never changes, moves or deletes it.

// Whether `name` (a last part of a path, as `listName`) is the name a sync
// tool gives a conflict copy of the list named `listName`. For a list
// "name.tvl" (any extension, or none; the extension is what follows the
// last dot, unless that dot begins the name):
//   name (conflicted copy <anything>).tvl
//   name (<who>'s conflicted copy <anything>).tvl
//   name.sync-conflict-<YYYYMMDD>-<HHMMSS>-<id>.tvl   (id: letters and digits)
//   name (SFConflict <anything>).tvl
// The list's own name and extension are compared exactly (the same
// characters, or on Linux the same bytes); the fixed words in any ASCII case.
// The list's own name is never a copy of itself.
bool isConflictCopyName(const QString &listName, const QString &name);

// The conflict copies of the list at `listPath` (a full path): the regular
// files in its folder whose names isConflictCopyName recognises, as full
// paths, the most recently changed first (equal times by name). A folder,
// a symbolic link or a device named like a copy is left out. A folder that
// cannot be read gives none, with a warning on lcFile; so does an untitled
// document, which has no folder.
QStringList findConflictCopies(const QString &listPath);

// The items of `copy`, in the copy's order, whose exact bytes are not among
// the items of `list`; an item that the copy holds more than once is given
// once, where it first stands. Work and memory grow with the items' total
// length, never with the product of the two counts.
QList<QByteArray> itemsMissingFrom(const ItemList &list, const ItemList &copy);

// itemsMissingFrom for the copy at `copyPath`, read with the document's own
// item file reader (ItemList::readFile), so that its line ends and bytes
// are taken as the list's own would be. A copy that cannot be read raises
// EFOpenError. `list` is read on the calling thread: the list's own.
QList<QByteArray> itemsMissingFromCopy(const ItemList &list, const QString &copyPath);

// For the platform files (ConflictCopiesPosix.cpp, ConflictCopiesWin.cpp):
// the files in `folder` whose names isConflictCopyName recognises for
// `listName` and that are regular files, each as its full path with the
// time it was last changed (nanoseconds since 1970), in no order; false,
// with a warning on lcFile, when the folder cannot be read.
struct ConflictCopyEntry
{
    QString path;
    qint64 modifiedNs = 0;
};
bool listConflictCopies(
    const QString &folder, const QString &listName, QList<ConflictCopyEntry> &found);

} // namespace tavrolin
