#pragma once

class QWindow;

namespace tavrolin {

// Keeps a top-level window from taking the keyboard focus, as an on-screen
// keyboard does, or lets it take the focus again. Qt's
// Qt::WindowDoesNotAcceptFocus tells the window system that the window
// takes no input; on X11 the window must also stop offering the window
// manager WM_TAKE_FOCUS, or a window manager that sees it (jwm, among
// others) shows it as the active window on a click while the keys go on
// to the program the user types in. Call again after the native window was
// made anew.
void refuseWindowFocus(QWindow *window, bool refuse);

} // namespace tavrolin
