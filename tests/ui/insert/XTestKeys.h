#pragma once

#include <QGuiApplication>
#include <QTest>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <vector>

namespace tavrolin::test {

// The test's own hands on the X server, on Qt's connection: the keyboard's
// map as it is now, keys pressed and released with XTest, the lock state.
class XTestKeys
{
public:
    XTestKeys()
    {
        auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        m_connection = x11 ? x11->connection() : nullptr;
    }

    xcb_connection_t *connection() const { return m_connection; }
    xcb_window_t root() const
    {
        return xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }

    // Every keysym of every keycode.
    std::vector<xcb_keysym_t> keyboardMapping() const
    {
        const xcb_setup_t *setup = xcb_get_setup(m_connection);
        xcb_get_keyboard_mapping_reply_t *reply = xcb_get_keyboard_mapping_reply(m_connection,
            xcb_get_keyboard_mapping(m_connection, setup->min_keycode,
                uint8_t(setup->max_keycode - setup->min_keycode + 1)),
            nullptr);
        if (!reply)
            return {};
        const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(reply);
        std::vector<xcb_keysym_t> all(syms, syms + xcb_get_keyboard_mapping_keysyms_length(reply));
        all.insert(all.begin(), reply->keysyms_per_keycode);
        std::free(reply);
        return all;
    }

    // The first keycode with `keysym` at the plain level, or 0.
    xcb_keycode_t keycode(xcb_keysym_t keysym) const
    {
        const std::vector<xcb_keysym_t> map = keyboardMapping();
        if (map.empty())
            return 0;
        const std::size_t per = map[0];
        const xcb_setup_t *setup = xcb_get_setup(m_connection);
        for (std::size_t i = 1; i < map.size(); i += per) {
            if (map[i] == keysym)
                return xcb_keycode_t(setup->min_keycode + (i - 1) / per);
        }
        return 0;
    }

    void press(xcb_keycode_t keycode) { fake(XCB_KEY_PRESS, keycode); }
    void release(xcb_keycode_t keycode) { fake(XCB_KEY_RELEASE, keycode); }
    void tap(xcb_keycode_t keycode)
    {
        press(keycode);
        release(keycode);
    }

    // The modifier and lock bits of the keyboard's state.
    uint16_t state() const
    {
        xcb_query_pointer_reply_t *reply = xcb_query_pointer_reply(
            m_connection, xcb_query_pointer(m_connection, root()), nullptr);
        const uint16_t mask = reply ? reply->mask : 0;
        std::free(reply);
        return mask;
    }

    // Waits until the keyboard's state has `bits` on (or off).
    bool waitForState(uint16_t bits, bool on)
    {
        return QTest::qWaitFor([&] { return bool(state() & bits) == on; }, 5000);
    }

private:
    void fake(uint8_t type, xcb_keycode_t keycode)
    {
        xcb_test_fake_input(m_connection, type, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        sync();
    }
    void sync()
    {
        std::free(
            xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    xcb_connection_t *m_connection = nullptr;
};

} // namespace tavrolin::test
