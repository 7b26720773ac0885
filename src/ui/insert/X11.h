#pragma once

// The X11 pieces the key injector, the global keys and the window's focus
// refusal share: Qt's connection, atoms, the keysyms they name, and the
// map from keycodes to keysyms that the core protocol gives.

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace tavrolin::x11 {

// Keysyms by their X11 names (keysymdef.h).
namespace sym {
constexpr xcb_keysym_t NoSymbol = 0;
constexpr xcb_keysym_t Tab = 0xff09;
constexpr xcb_keysym_t Return = 0xff0d;
constexpr xcb_keysym_t ScrollLock = 0xff14;
constexpr xcb_keysym_t NumLock = 0xff7f;
constexpr xcb_keysym_t ShiftL = 0xffe1;
constexpr xcb_keysym_t ShiftR = 0xffe2;
constexpr xcb_keysym_t ControlL = 0xffe3;
constexpr xcb_keysym_t ControlR = 0xffe4;
constexpr xcb_keysym_t CapsLock = 0xffe5;
constexpr xcb_keysym_t ShiftLock = 0xffe6;
constexpr xcb_keysym_t AltL = 0xffe9;
constexpr xcb_keysym_t SuperL = 0xffeb;
constexpr xcb_keysym_t SuperR = 0xffec;
} // namespace sym

// The X connection Qt's xcb platform opened, or null (another platform).
xcb_connection_t *qtConnection();

// The atom named `name`, or XCB_NONE when the server does not answer.
xcb_atom_t internAtom(xcb_connection_t *connection, const char *name);

// An xcb reply, freed as xcb wants it.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> Reply<T> reply(T *p)
{
    return Reply<T>(p, &std::free);
}

// The keyboard's map as the core protocol gives it: per keycode, the
// keysyms of group 1 level 1, level 2, then the rest.
struct KeyboardMap
{
    xcb_keycode_t minKeycode = 0;
    xcb_keycode_t maxKeycode = 0;
    int perKeycode = 0;
    std::vector<xcb_keysym_t> keysyms;

    // False when the map could not be read.
    bool valid() const { return perKeycode > 0; }
    // The keysym of `keycode` in `column`, or NoSymbol.
    xcb_keysym_t at(int keycode, int column) const
    {
        if (keycode < minKeycode || keycode > maxKeycode || column >= perKeycode)
            return sym::NoSymbol;
        return keysyms[std::size_t(keycode - minKeycode) * std::size_t(perKeycode)
            + std::size_t(column)];
    }
    // Whether `keycode` has `symbol` in any column.
    bool has(int keycode, xcb_keysym_t symbol) const
    {
        for (int column = 0; column < perKeycode; ++column) {
            if (at(keycode, column) == symbol)
                return true;
        }
        return false;
    }
    // Whether `keycode` has any keysym at all.
    bool hasSymbols(int keycode) const
    {
        for (int column = 0; column < perKeycode; ++column) {
            if (at(keycode, column) != sym::NoSymbol)
                return true;
        }
        return false;
    }
    // The first keycode with `symbol` in `column`, or 0.
    xcb_keycode_t find(xcb_keysym_t symbol, int column = 0) const
    {
        for (int k = minKeycode; k <= maxKeycode; ++k) {
            if (at(k, column) == symbol)
                return xcb_keycode_t(k);
        }
        return 0;
    }
};

// The map of the keyboard on `connection`; an invalid map when the server
// does not answer.
KeyboardMap readKeyboardMap(xcb_connection_t *connection);

} // namespace tavrolin::x11
