#include "ui/insert/WindowFocusRefusal.h"

#include <QWindow>

namespace tavrolin {

// Qt gives a window with Qt::WindowDoesNotAcceptFocus the extended style
// WS_EX_NOACTIVATE: a click neither activates it nor takes the focus.
void refuseWindowFocus(QWindow *window, bool refuse)
{
    if (window)
        window->setFlag(Qt::WindowDoesNotAcceptFocus, refuse);
}

} // namespace tavrolin
