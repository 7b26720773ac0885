// Global keys on X11: a passive grab of the key on the root window, taken
// with every combination of the lock keys so that it works with Num Lock or
// Caps Lock on, and seen in Qt's event stream by a native event filter.
#include "ui/insert/GlobalShortcuts.h"

#include "platform/Logging.h"
#include "ui/insert/X11.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QChar>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QTimer>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace tavrolin {
namespace {

using x11::reply;
namespace sym = x11::sym;

// The modifier bits a key press's state is compared on.
constexpr uint16_t ModifierBits = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1
    | XCB_MOD_MASK_2 | XCB_MOD_MASK_3 | XCB_MOD_MASK_4 | XCB_MOD_MASK_5;

// The keysym of a Qt key, or none for a key that X11 has no keysym for.
std::optional<xcb_keysym_t> keysymOf(int key, bool keypad)
{
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return keypad ? 0xffb0 + xcb_keysym_t(key - Qt::Key_0) : xcb_keysym_t(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return 0xffbe + xcb_keysym_t(key - Qt::Key_F1);
    // Qt's keys of Latin-1 characters are their upper case; the keysym of
    // the key is the lower case.
    if (key >= Qt::Key_Space && key <= Qt::Key_ydiaeresis && (key < 0x7f || key >= 0xa0))
        return xcb_keysym_t(QChar::toLower(char32_t(key)));
    struct Named
    {
        int key;
        xcb_keysym_t keysym;
    };
    static constexpr Named named[] = {
        {Qt::Key_Escape, 0xff1b},
        {Qt::Key_Tab, 0xff09},
        {Qt::Key_Backtab, 0xfe20},
        {Qt::Key_Backspace, 0xff08},
        {Qt::Key_Return, 0xff0d},
        {Qt::Key_Enter, 0xff8d},
        {Qt::Key_Insert, 0xff63},
        {Qt::Key_Delete, 0xffff},
        {Qt::Key_Pause, 0xff13},
        {Qt::Key_Print, 0xff61},
        {Qt::Key_SysReq, 0xff15},
        {Qt::Key_Home, 0xff50},
        {Qt::Key_End, 0xff57},
        {Qt::Key_Left, 0xff51},
        {Qt::Key_Up, 0xff52},
        {Qt::Key_Right, 0xff53},
        {Qt::Key_Down, 0xff54},
        {Qt::Key_PageUp, 0xff55},
        {Qt::Key_PageDown, 0xff56},
        {Qt::Key_Menu, 0xff67},
        {Qt::Key_Help, 0xff6a},
        {Qt::Key_VolumeDown, 0x1008ff11},
        {Qt::Key_VolumeMute, 0x1008ff12},
        {Qt::Key_VolumeUp, 0x1008ff13},
        {Qt::Key_MediaPlay, 0x1008ff14},
        {Qt::Key_MediaStop, 0x1008ff15},
        {Qt::Key_MediaPrevious, 0x1008ff16},
        {Qt::Key_MediaNext, 0x1008ff17},
    };
    for (const Named &n : named) {
        if (n.key == key)
            return n.keysym;
    }
    return std::nullopt;
}

// The keyboard as the grabs need it: which modifier bits Alt, the logo key
// and the lock keys are on, and each keycode's keysyms.
struct Keyboard
{
    uint16_t alt = XCB_MOD_MASK_1;
    uint16_t meta = XCB_MOD_MASK_4;
    uint16_t numLock = 0;
    uint16_t scrollLock = 0;
    x11::KeyboardMap map;

    // The lock bits a grab is taken with every combination of.
    std::vector<uint16_t> lockVariants() const
    {
        std::set<uint16_t> variants{0};
        for (const uint16_t bit : {uint16_t(XCB_MOD_MASK_LOCK), numLock, scrollLock}) {
            if (bit == 0)
                continue;
            const std::set<uint16_t> before = variants;
            for (const uint16_t v : before)
                variants.insert(uint16_t(v | bit));
        }
        return {variants.cbegin(), variants.cend()};
    }
    uint16_t lockBits() const { return uint16_t(XCB_MOD_MASK_LOCK | numLock | scrollLock); }
};

Keyboard readKeyboard(xcb_connection_t *connection)
{
    Keyboard keyboard;
    const auto modifiersCookie = xcb_get_modifier_mapping(connection);
    keyboard.map = x11::readKeyboardMap(connection);
    auto modifiers = reply(xcb_get_modifier_mapping_reply(connection, modifiersCookie, nullptr));
    if (!keyboard.map.valid() || !modifiers)
        return {};

    uint16_t alt = 0;
    uint16_t meta = 0;
    const int perModifier = modifiers->keycodes_per_modifier;
    const xcb_keycode_t *keycodes = xcb_get_modifier_mapping_keycodes(modifiers.get());
    // Mod1 to Mod5 only: Shift, Lock and Control are what they are.
    for (int modifier = 3; modifier < 8; ++modifier) {
        const auto bit = uint16_t(1 << modifier);
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t keycode = keycodes[modifier * perModifier + i];
            if (keycode == 0)
                continue;
            if (!alt && keyboard.map.has(keycode, sym::AltL))
                alt = bit;
            if (!meta
                && (keyboard.map.has(keycode, sym::SuperL)
                    || keyboard.map.has(keycode, sym::SuperR)))
                meta = bit;
            if (keyboard.map.has(keycode, sym::NumLock))
                keyboard.numLock = bit;
            if (keyboard.map.has(keycode, sym::ScrollLock))
                keyboard.scrollLock = bit;
        }
    }
    if (alt)
        keyboard.alt = alt;
    if (meta)
        keyboard.meta = meta;
    return keyboard;
}

// A key as the X server grabs it.
struct Grab
{
    xcb_keycode_t keycode = 0;
    uint16_t modifiers = 0;
    // The lock bits the grab was taken with, for giving it back.
    std::vector<uint16_t> variants;

    bool sameKey(const Grab &other) const
    {
        return keycode == other.keycode && modifiers == other.modifiers;
    }
};

// Where there is no X11 connection: no keys.
class UnsupportedGlobalShortcuts final : public GlobalShortcuts
{
public:
    explicit UnsupportedGlobalShortcuts(QObject *parent)
        : GlobalShortcuts(parent)
    { }
    Result setShortcut(int, QKeyCombination key) override
    {
        return key.toCombined() == 0 ? Result::Registered : Result::Unsupported;
    }
    void clear() override { }
};

class X11GlobalShortcuts final
    : public GlobalShortcuts
    , public QAbstractNativeEventFilter
{
public:
    X11GlobalShortcuts(xcb_connection_t *connection, QObject *parent)
        : GlobalShortcuts(parent)
        , m_connection(connection)
        , m_root(xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    ~X11GlobalShortcuts() override
    {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
        clear();
    }

    Result setShortcut(int id, QKeyCombination key) override;
    void clear() override;
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override;

private:
    bool connected() const { return qGuiApp && !xcb_connection_has_error(m_connection); }
    void release(const Grab &grab);
    const Keyboard &currentKeyboard();

    xcb_connection_t *m_connection;
    xcb_window_t m_root;
    std::map<int, Grab> m_grabs;
    // The keyboard as read for the keys set in this turn of the event loop
    // (at start all of them); read again in a later one.
    std::optional<Keyboard> m_keyboard;
    uint16_t m_lockBits = XCB_MOD_MASK_LOCK;
    // Keycodes of our keys that are down, and when each was last let go:
    // the key's repeats while it is held do not count again. The server
    // sends a repeat as a press (with detectable repeat) or as a release and
    // a press of the same time.
    std::set<xcb_keycode_t> m_down;
    std::map<xcb_keycode_t, xcb_timestamp_t> m_releasedAt;
};

void X11GlobalShortcuts::release(const Grab &grab)
{
    if (!connected())
        return;
    for (const uint16_t variant : grab.variants)
        xcb_ungrab_key(m_connection, grab.keycode, m_root, uint16_t(grab.modifiers | variant));
    xcb_flush(m_connection);
}

const Keyboard &X11GlobalShortcuts::currentKeyboard()
{
    if (!m_keyboard) {
        m_keyboard = readKeyboard(m_connection);
        QTimer::singleShot(0, this, [this] { m_keyboard.reset(); });
    }
    return *m_keyboard;
}

GlobalShortcuts::Result X11GlobalShortcuts::setShortcut(int id, QKeyCombination key)
{
    if (const auto it = m_grabs.find(id); it != m_grabs.end()) {
        const Grab old = it->second;
        m_grabs.erase(it);
        const bool shared = std::any_of(m_grabs.cbegin(), m_grabs.cend(),
            [&old](const auto &entry) { return entry.second.sameKey(old); });
        if (!shared)
            release(old);
    }
    if (key.toCombined() == 0)
        return Result::Registered;
    if (!connected())
        return Result::Unsupported;

    const Keyboard &keyboard = currentKeyboard();
    if (!keyboard.map.valid())
        return Result::Unsupported;
    const Qt::KeyboardModifiers qtModifiers = key.keyboardModifiers();
    const std::optional<xcb_keysym_t> keysym
        = keysymOf(int(key.key()), qtModifiers.testFlag(Qt::KeypadModifier));
    if (!keysym)
        return Result::Invalid;

    Grab grab;
    if (qtModifiers.testFlag(Qt::ShiftModifier))
        grab.modifiers |= XCB_MOD_MASK_SHIFT;
    if (qtModifiers.testFlag(Qt::ControlModifier))
        grab.modifiers |= XCB_MOD_MASK_CONTROL;
    if (qtModifiers.testFlag(Qt::AltModifier))
        grab.modifiers |= keyboard.alt;
    if (qtModifiers.testFlag(Qt::MetaModifier))
        grab.modifiers |= keyboard.meta;
    // The key's plain level first; a character on the shifted level needs
    // Shift; one in another group only is its key as it is.
    grab.keycode = keyboard.map.find(*keysym, 0);
    if (!grab.keycode) {
        grab.keycode = keyboard.map.find(*keysym, 1);
        if (grab.keycode && keyboard.map.find(sym::ShiftL, 0))
            grab.modifiers |= XCB_MOD_MASK_SHIFT;
    }
    for (int column = 2; !grab.keycode && column < keyboard.map.perKeycode; ++column)
        grab.keycode = keyboard.map.find(*keysym, column);
    if (!grab.keycode)
        return Result::Invalid;

    // Another id of ours with the same key: one key per id.
    if (std::any_of(m_grabs.cbegin(), m_grabs.cend(),
            [&grab](const auto &entry) { return entry.second.sameKey(grab); }))
        return Result::Taken;

    const std::vector<uint16_t> variants = keyboard.lockVariants();
    std::vector<xcb_void_cookie_t> cookies;
    for (const uint16_t variant : variants) {
        cookies.push_back(
            xcb_grab_key_checked(m_connection, 0, m_root, uint16_t(grab.modifiers | variant),
                grab.keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    }
    xcb_flush(m_connection);
    bool taken = false;
    bool failed = false;
    for (std::size_t i = 0; i < cookies.size(); ++i) {
        if (xcb_generic_error_t *error = xcb_request_check(m_connection, cookies[i])) {
            if (error->error_code == XCB_ACCESS)
                taken = true;
            else
                failed = true;
            std::free(error);
        } else {
            grab.variants.push_back(variants[i]);
        }
    }
    if (taken || failed) {
        // Ungrabbing touches only grabs of this client.
        release(grab);
        return taken ? Result::Taken : Result::Invalid;
    }
    m_lockBits = keyboard.lockBits();
    m_grabs.emplace(id, grab);
    return Result::Registered;
}

void X11GlobalShortcuts::clear()
{
    for (const auto &entry : m_grabs)
        release(entry.second);
    m_grabs.clear();
    m_down.clear();
    m_releasedAt.clear();
}

bool X11GlobalShortcuts::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (m_grabs.empty() || eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    const uint8_t type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    // A key release event has the key press event's layout.
    const auto *key = static_cast<const xcb_key_press_event_t *>(message);
    if (key->event != m_root)
        return false;
    if (type == XCB_KEY_RELEASE) {
        if (m_down.erase(key->detail) == 0)
            return false;
        m_releasedAt[key->detail] = key->time;
        return true;
    }
    const auto state = uint16_t(key->state & ModifierBits & ~m_lockBits);
    for (const auto &[id, grab] : m_grabs) {
        if (grab.keycode != key->detail || grab.modifiers != state)
            continue;
        const auto released = m_releasedAt.find(key->detail);
        const bool repeat = !m_down.insert(key->detail).second
            || (released != m_releasedAt.end() && released->second == key->time);
        if (repeat)
            return true;
        // Queued: a slot may change the keys or open a window.
        QMetaObject::invokeMethod(
            this, [this, id = id] { Q_EMIT activated(id); }, Qt::QueuedConnection);
        return true;
    }
    return false;
}

} // namespace

std::unique_ptr<GlobalShortcuts> GlobalShortcuts::create(QObject *parent)
{
    xcb_connection_t *connection = x11::qtConnection();
    if (!connection)
        return std::make_unique<UnsupportedGlobalShortcuts>(parent);
    return std::make_unique<X11GlobalShortcuts>(connection, parent);
}

} // namespace tavrolin
