#pragma once

#include <QByteArray>
#include <QString>

namespace tavrolin {

// Ties the .tvl file type to the running program, the freedesktop way,
// under $XDG_DATA_HOME:
//   mime/packages/tavrolin.xml             *.tvl as application/x-tavrolin
//   applications/tavrolin.desktop          Exec="<program file>" %f
//   icons/hicolor/32x32/apps/tavrolin.png  the program icon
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

// The New-menu entry: a .tvl file in the user's templates folder. Without a
// templates folder (none set, or it is the home folder) there is no entry
// and SetNewMenuEntry changes nothing. Anything at the template's name
// counts as the entry.
bool HasNewMenuEntry();
// Adds the entry by creating an empty file where nothing stands (an
// existing file or link is left exactly as it is), or removes it: only an
// empty regular file of ours with no other link, which is what adding
// makes; the user's own template (with items, or a link) stays. Creating
// a file that cannot be made raises ERegistryException "Failed to set data
// for 'NullFile'"; a removal that does not happen is not reported.
void SetNewMenuEntry(bool include);

// The pieces, for the packaging and for tests.
QString newMenuEntryPath(); // empty without a templates folder
QByteArray mimePackageContents();
QByteArray desktopEntryContents(const QString &programPath);
// The Exec value for a program: the path, quoted and escaped so that it
// names exactly that file, then " %f".
QString desktopExecValue(const QString &programPath);

} // namespace tavrolin
