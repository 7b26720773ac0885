#pragma once

#include <QString>

#include <memory>

namespace tavrolin {

class TForm1;

// The window's side of the command line (RemoteClient.h): other programs
// reach the window through it. On Linux it serves, on the session bus at
// remoteObjectPath() (SessionBus.h), the desktop's
// org.freedesktop.Application interface (Activate, Open, ActivateAction
// with the actions "next-item" and "show-hide") and the program's own
// example.morvane.Tavrolin.Items:
//   Add(ay text)   the text as the last item, as a drop adds it (undoable;
//                  the list has unsaved changes)
//   Copy(u n)      item n on the clipboard
//   Insert(u n)    item n into the program that has the focus
//   Next()         the next item, as Next Item inserts it
//   Toggle()       shows or hides the window
//   Print(u n) ay  the bytes of item n
//   List() aay     the bytes of every item
// Items count from 1. An item number past the end is the D-Bus error
// remoteNoSuchItemError() with noSuchItemMessage's text, and so is Next
// past the last item; any other error of the program's own is
// remoteFailedError() with its message (and a warning).
//
// The window owns the well-known name remoteServiceName() while it is the
// one used last: it asks for it as it starts and whenever the user works
// in it (a window activated, a mouse button or key pressed in one of the
// program's windows), allowing the next window to take it over and
// queueing for it while another has it. A window that lost it still
// serves under its unique name, and the next in the queue gets it when its
// owner ends.
//
// On Windows there is no session bus, and the window serves nothing.
class RemoteService
{
public:
    // On the session bus, if there is one; a window without one serves
    // nothing (said at debug level).
    explicit RemoteService(TForm1 &form);
    // On the bus at `busAddress` (for tests: a bus of their own).
    RemoteService(TForm1 &form, const QString &busAddress);
    ~RemoteService();
    RemoteService(const RemoteService &) = delete;
    RemoteService &operator=(const RemoteService &) = delete;

    // Whether the window serves on a bus.
    bool isServing() const;
    // Whether it owns the well-known name, as far as the bus told it.
    bool ownsName() const;
    // Its unique name on the bus (empty when it serves on none).
    QString uniqueName() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace tavrolin
