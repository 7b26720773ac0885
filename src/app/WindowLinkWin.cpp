#include "app/WindowLink.h"

#include <QCoreApplication>

namespace tavrolin {
namespace {

// Windows has no session bus: the window verbs cannot reach a window, and
// the list verbs work on the file.
WindowAnswer unreachable()
{
    return WindowAnswer{WindowAnswer::Unreachable, {},
        QCoreApplication::translate(
            "WindowLink", "no running window can be reached on this system")};
}

} // namespace

WindowAnswer sendToWindow(const CommandLine &)
{
    return unreachable();
}

WindowAnswer startWindowAndSend(const CommandLine &)
{
    return unreachable();
}

} // namespace tavrolin
