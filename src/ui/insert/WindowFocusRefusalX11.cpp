#include "ui/insert/WindowFocusRefusal.h"

#include "ui/insert/X11.h"

#include <QWindow>

#include <xcb/xcb.h>

#include <vector>

namespace tavrolin {

void refuseWindowFocus(QWindow *window, bool refuse)
{
    if (!window)
        return;
    window->setFlag(Qt::WindowDoesNotAcceptFocus, refuse);
    xcb_connection_t *connection = x11::qtConnection();
    if (!connection || !window->handle())
        return;
    const xcb_atom_t protocols = x11::internAtom(connection, "WM_PROTOCOLS");
    const xcb_atom_t takeFocus = x11::internAtom(connection, "WM_TAKE_FOCUS");
    if (protocols == XCB_NONE || takeFocus == XCB_NONE)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const auto reply = x11::reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, id, protocols, XCB_ATOM_ATOM, 0, 64), nullptr));
    if (!reply || reply->format != 32)
        return;
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    std::vector<xcb_atom_t> next;
    bool had = false;
    for (int i = 0; i < count; ++i) {
        if (atoms[i] == takeFocus)
            had = true;
        else
            next.push_back(atoms[i]);
    }
    if (had == !refuse)
        return;
    if (!refuse)
        next.push_back(takeFocus);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, protocols, XCB_ATOM_ATOM, 32,
        static_cast<uint32_t>(next.size()), next.data());
    xcb_flush(connection);
}

} // namespace tavrolin
