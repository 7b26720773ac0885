#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <functional>

namespace tavrolin {

class ItemList;

// What the command line does to a list file when no window has it open,
// and the rules it shares with the window.

// "no item 7: the list has 3 items": the answer to an item number `n`
// (counted from 1) past the end of a list of `count` items.
QString noSuchItemMessage(quint64 n, qsizetype count);

// The bytes that a new item `item` takes in a list, so that the list stays
// in one encoding: a list that holds a line that is not UTF-8 is in the
// legacy code page (ItemText.h), and an item that is UTF-8 goes in in that
// code page when each of its characters has a place there. Otherwise, and
// for an item in ASCII, `item` as it is. `listIsUtf8`: every line of the
// list is UTF-8.
QByteArray itemBytesForList(QByteArrayView item, bool listIsUtf8);
// The same for the list `items`, which is looked through only for an item
// that is UTF-8 and not ASCII.
QByteArray itemBytesForList(QByteArrayView item, const ItemList &items);

// Appends `item` as the last item of the list file at `path`, as Save
// would have it once a window added it, but leaving every other byte of
// the file as it is: the file's own line end (the one its last line ends
// with; CR LF, as Save writes, when it has none) ends the new item, and
// ends the last line first when that has none. The item's bytes follow
// itemBytesForList. Text after a NUL, which no window shows, is dropped as
// Save drops it.
// The file is read as the window opens it and replaced with the program's
// safe save (safeWriteFile), with its errors: EFOpenError when it cannot
// be read, EFCreateError or EWriteError when it cannot be written. When
// another program changed the file after it was read (its identity or its
// contents differ just before the write), nothing is written and EError
// says so. `afterRead` (for tests) runs between the read and that check.
void appendItemToListFile(
    const QString &path, QByteArrayView item, const std::function<void()> &afterRead = {});

} // namespace tavrolin
