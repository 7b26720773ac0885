#pragma once

#include <QString>

class QWidget;

namespace tavrolin {

// The boxes themselves, as QtDesktopDialogs shows them. The program asks
// for them through its window's DesktopDialogs, never here directly.

// The standard error display: a message box with the application title as
// caption, an error icon and OK. `message` is the error's own message; the
// box shows standardErrorText(message).
void showStandardError(const QString &message);

// The question box: Yes and No only, Yes the default, no icon; Esc and the
// close box do not close it. Returns true for Yes.
bool askQuestion(const QString &text, const QString &caption);

// Both boxes show their text as plain text, exactly as given: item texts and
// paths that look like HTML are not rendered.

// The program's main window. Every box is a transient of the program's
// topmost dialog, or of this window when none is open: it stands above the
// window, centred on it, whether or not the window stays on top and
// whatever window the desktop last activated (after a file dialog closes,
// none for a moment).
void setMainWindow(QWidget *window);
// The window set last; null once it is gone.
QWidget *mainWindow();

} // namespace tavrolin
