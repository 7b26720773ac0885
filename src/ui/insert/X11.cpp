#include "ui/insert/X11.h"

#include <QGuiApplication>

#include <cstring>

namespace tavrolin::x11 {

xcb_connection_t *qtConnection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    auto atom = reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return atom ? atom->atom : XCB_NONE;
}

KeyboardMap readKeyboardMap(xcb_connection_t *connection)
{
    KeyboardMap map;
    const xcb_setup_t *setup = xcb_get_setup(connection);
    map.minKeycode = setup->min_keycode;
    map.maxKeycode = setup->max_keycode;
    auto mapping = reply(xcb_get_keyboard_mapping_reply(connection,
        xcb_get_keyboard_mapping(
            connection, map.minKeycode, uint8_t(map.maxKeycode - map.minKeycode + 1)),
        nullptr));
    if (!mapping)
        return {};
    map.perKeycode = mapping->keysyms_per_keycode;
    const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    map.keysyms.assign(keysyms, keysyms + xcb_get_keyboard_mapping_keysyms_length(mapping.get()));
    const std::size_t expected
        = std::size_t(map.maxKeycode - map.minKeycode + 1) * std::size_t(map.perKeycode);
    if (map.keysyms.size() < expected)
        map.keysyms.resize(expected, sym::NoSymbol);
    return map;
}

} // namespace tavrolin::x11
