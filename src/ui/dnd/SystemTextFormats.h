#pragma once

#include <QString>
#include <QStringList>

namespace tavrolin {

// How the system's drags and clipboard carry the program's text, besides
// the private type (tavrolinItemMimeType()) that carries it between
// Tavrolin windows.
//
// Linux (X11): text/plain and its X11 names, in UTF-8 (DropTypes.h).
// Windows: CF_TEXT carries an item's exact bytes (text in the ANSI code
// page, for other programs) and CF_UNICODETEXT its text (decodeItemText),
// both NUL-terminated and without any rewriting of line breaks. Text that
// another program offers is read from CF_TEXT as its bytes, up to the first
// NUL; from CF_UNICODETEXT, in the ANSI code page (UTF-8 when a character
// has no place there), when there is no CF_TEXT or when CF_TEXT is not that
// text in the ANSI code page (the clipboard's own '?'-for-what-is-missing
// form of it). It reaches the program under systemTextMimeType().

// The formats that text from other programs may come in, most preferred
// first (the private type not among them).
QStringList systemTextFormats();

// Sets up the system's side before the program offers or takes text: on
// Windows, registers the converter of CF_TEXT and CF_UNICODETEXT with Qt's
// platform plugin, once per application object. Nothing on Linux.
void prepareSystemTextFormats();

// Windows: the type under which the system's plain text reaches the
// program as its bytes (see above).
inline QString systemTextMimeType()
{
    return QStringLiteral("application/x-tavrolin-system-text");
}

} // namespace tavrolin
