#pragma once

#include <QByteArray>
#include <QString>

namespace tavrolin {

// Ties the .tvl file type to the running program.
//
// On Windows, in the current user's classes
// (HKEY_CURRENT_USER\Software\Classes, which HKEY_CLASSES_ROOT shows), each
// the key's default value:
//   .tvl                             "TavrolinFile"
//   TavrolinFile\shell\open\command  "<program file>" "%1"
//   TavrolinFile\DefaultIcon         <program file> (no quotes, no index)
// written at every start. A key that cannot be opened or created skips its
// step; a value that cannot be written raises ERegistryException "Failed to
// set data for ''" and ends the registration. Explorer is told when a
// value changed.
//
// On Linux the freedesktop way, under $XDG_DATA_HOME:
//   mime/packages/tavrolin.xml             *.tvl as application/x-tavrolin
//   applications/tavrolin.desktop          Exec="<program file>" %f
//   icons/hicolor/<n>x<n>/apps/tavrolin.png, icons/hicolor/scalable/
//   apps/tavrolin.svg                      the program icon, every size
// Each file is written only when its contents differ, and the desktop
// caches are refreshed (update-mime-database, update-desktop-database, when
// installed) only when something was written. The three files are the
// program's own: a symbolic link in the place of one is replaced by the
// file, and what it led to is left untouched. A folder that cannot be
// created is skipped; a file that cannot be written raises
// ERegistryException (a message to show the user) and ends the
// registration. The MIME package and its database are written only into a
// real folder of the user's own: when $XDG_DATA_HOME/mime (or its packages
// folder) is a link or another user's, nothing is written in it, the rest
// is registered, then ERegistryException says why.
// A program file whose path a desktop entry cannot name (a folder name that
// is not valid UTF-8) gets no desktop entry: the rest is registered, then
// ERegistryException says why, in a message to show the user.
void RegisterFileType();

// The New-menu entry.
//
// On Windows: the value NullFile (an empty REG_SZ) of the key
// .tvl\shellnew in the current user's classes. HasNewMenuEntry: the key
// opens with all access rights and holds a NullFile value of any type.
// SetNewMenuEntry opens the key, creating it (also to remove the entry, so
// that the key stays, empty), and writes the value or deletes it; a key
// that cannot be opened changes nothing, a value that cannot be written
// raises ERegistryException "Failed to set data for 'NullFile'", and a
// deletion that fails is not reported. Explorer is told when the value
// changed.
//
// On Linux: a .tvl file in the user's templates folder. Without a
// templates folder (none set, or it is the home folder) there is no entry
// and SetNewMenuEntry changes nothing. Anything at the template's name
// counts as the entry. SetNewMenuEntry adds the entry by creating an empty
// file where nothing stands (an existing file or link is left exactly as
// it is), or removes it: only an empty regular file of ours with no other
// link, which is what adding makes; the user's own template (with items,
// or a link) stays. Creating a file that cannot be made raises
// ERegistryException "Failed to set data for 'NullFile'"; a removal that
// does not happen is not reported.
bool HasNewMenuEntry();
void SetNewMenuEntry(bool include);

// Where the New-menu entry lives: on Windows its registry key, on Linux
// the template file (empty without a templates folder).
QString newMenuEntryPath();

// The pieces of the Linux registration, for the packaging and for tests
// (Linux only).
QByteArray mimePackageContents();
QByteArray desktopEntryContents(const QString &programPath);
// The Exec value for a program: the path, quoted and escaped so that it
// names exactly that file, then " %f".
QString desktopExecValue(const QString &programPath);

} // namespace tavrolin
