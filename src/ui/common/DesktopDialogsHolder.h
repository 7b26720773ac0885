#pragma once

class QObject;

namespace tavrolin {

class DesktopDialogs;

// A window that shows its dialogs and boxes through a DesktopDialogs of its
// own (the main window; in tests, a stand-in for it). What it holds must
// live as long as the window.
class DesktopDialogsHolder
{
public:
    virtual ~DesktopDialogsHolder() = default;
    virtual DesktopDialogs &desktopDialogs() const = 0;
};

// The dialogs that `object` shows its errors through: those of the nearest
// holder among `object` and its parents (a widget, its dialog, the window
// that owns both); for an object of no such window (the document's file
// watch, the application), those of the main window (setMainWindow); and
// without one, the real dialogs.
DesktopDialogs &desktopDialogsFor(const QObject *object);

} // namespace tavrolin
