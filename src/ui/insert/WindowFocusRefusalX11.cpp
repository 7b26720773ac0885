#include "ui/insert/WindowFocusRefusal.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace tavrolin {
namespace {

struct FreeDeleter
{
    void operator()(void *p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

xcb_atom_t atom(xcb_connection_t *connection, const char *name, std::size_t length)
{
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(length), name), nullptr));
    return reply ? reply->atom : XCB_NONE;
}

} // namespace

void refuseWindowFocus(QWindow *window, bool refuse)
{
    if (!window)
        return;
    window->setFlag(Qt::WindowDoesNotAcceptFocus, refuse);
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection || !window->handle())
        return;
    static const char protocolsName[] = "WM_PROTOCOLS";
    static const char takeFocusName[] = "WM_TAKE_FOCUS";
    const xcb_atom_t protocols = atom(connection, protocolsName, sizeof protocolsName - 1);
    const xcb_atom_t takeFocus = atom(connection, takeFocusName, sizeof takeFocusName - 1);
    if (protocols == XCB_NONE || takeFocus == XCB_NONE)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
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
