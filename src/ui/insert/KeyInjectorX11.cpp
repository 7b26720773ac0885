// The key injector on X11: XTest key events on the connection Qt's xcb
// platform opened, the focus and the window's class from the core
// protocol, and characters the keyboard's layout lacks typed through spare
// keycodes that get that character for the time of the typing.
#include "ui/insert/KeyInjector.h"

#include "platform/Logging.h"
#include "ui/insert/X11.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QChar>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QWindow>

#include <xcb/xcb.h>
#include <xcb/xtest.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <vector>

namespace tavrolin {
namespace {

using namespace std::chrono_literals;
using x11::KeyboardMap;
using x11::readKeyboardMap;
using x11::reply;
namespace sym = x11::sym;

// The keysyms of "v" and "V", the paste key.
constexpr xcb_keysym_t KeysymLowerV = 0x76;
constexpr xcb_keysym_t KeysymUpperV = 0x56;

// How many keycodes without symbols the typing borrows at most.
constexpr std::size_t SparePoolSize = 8;
// How far ahead a text is read for characters to put on spare keys at once.
constexpr qsizetype LookAhead = 512;
// How long a program needs to read the keyboard's new map before the key
// that uses it may come, and before the spare keys change again: a Qt
// program (a debug build with sanitizers, under Xvfb) was seen to need
// 15 to 20 ms while it drew its first glyphs of a script; twice that
// leaves room for a busier one.
constexpr std::chrono::milliseconds SpareKeySettle = 40ms;

// The character a line break or a tab is sent as: Return, Tab.
constexpr char32_t ReturnChar = U'\r';
constexpr char32_t TabChar = U'\t';

bool waylandSession()
{
    return qEnvironmentVariableIsSet("WAYLAND_DISPLAY")
        || qgetenv("XDG_SESSION_TYPE").compare("wayland", Qt::CaseInsensitive) == 0;
}

// The keysym that stands for code point `c`: a Latin-1 character is its own
// keysym, any other is the Unicode keysym.
xcb_keysym_t keysymForChar(char32_t c)
{
    if (c == ReturnChar)
        return sym::Return;
    if (c == TabChar)
        return sym::Tab;
    if ((c >= 0x20 && c <= 0x7e) || (c >= 0xa0 && c <= 0xff))
        return c;
    return 0x01000000 + c;
}

char32_t upperOf(char32_t c)
{
    return QChar::toUpper(c);
}

char32_t lowerOf(char32_t c)
{
    return QChar::toLower(c);
}

// Whether `lower` and `upper` are the two cases of one letter, as a key of
// letters has them on its first two levels (Caps Lock turns those round).
bool casePair(char32_t lower, char32_t upper)
{
    return lower != 0 && upper != 0 && lower != upper && upperOf(lower) == upper
        && lowerOf(upper) == lower;
}

// Where a character is on the keyboard.
struct KeyPlace
{
    xcb_keycode_t keycode = 0;
    bool shift = false;
    // The key's two levels are the two cases of a letter.
    bool letter = false;
};

// The characters of the keyboard's layout, each on the first key and level
// that has it (the plain level before the shifted one). Keypad keys and
// function keys are left out, except Return and Tab.
std::unordered_map<char32_t, KeyPlace> layoutChars(const KeyboardMap &map)
{
    std::unordered_map<char32_t, KeyPlace> chars;
    auto charOf = [](xcb_keysym_t keysym) -> char32_t {
        if (keysym == sym::NoSymbol)
            return 0;
        if (keysym == sym::Return)
            return ReturnChar;
        if (keysym == sym::Tab)
            return TabChar;
        if (keysym >= 0xfd00 && keysym <= 0xffff)
            return 0;
        const char32_t c = xkb_keysym_to_utf32(keysym);
        return c >= 0x20 && c != 0x7f ? c : 0;
    };
    for (int column = 0; column < std::min(map.perKeycode, 2); ++column) {
        for (int k = map.minKeycode; k <= map.maxKeycode; ++k) {
            const auto keycode = xcb_keycode_t(k);
            const char32_t c = charOf(map.at(keycode, column));
            if (c == 0 || chars.count(c))
                continue;
            const bool letter = casePair(charOf(map.at(keycode, 0)), charOf(map.at(keycode, 1)));
            chars.emplace(c, KeyPlace{keycode, column == 1, letter});
        }
    }
    return chars;
}

// One character of a text as it is typed: its code point (a line break is
// Return, a tab Tab; 0 for what cannot be typed: a control character, half
// a surrogate pair) and how many UTF-16 units it takes (a CR LF pair and a
// surrogate pair are two).
struct TextChar
{
    char32_t c = 0;
    qsizetype units = 1;
};

TextChar charAt(QStringView text, qsizetype pos)
{
    const QChar unit = text[pos];
    if (unit.isHighSurrogate()) {
        if (pos + 1 < text.size() && text[pos + 1].isLowSurrogate())
            return {QChar::surrogateToUcs4(unit, text[pos + 1]), 2};
        return {0, 1};
    }
    if (unit.isLowSurrogate())
        return {0, 1};
    const char16_t u = unit.unicode();
    if (u == u'\r')
        return {ReturnChar, pos + 1 < text.size() && text[pos + 1] == u'\n' ? 2 : 1};
    if (u == u'\n')
        return {ReturnChar, 1};
    if (u == u'\t')
        return {TabChar, 1};
    if (u < 0x20 || (u >= 0x7f && u < 0xa0))
        return {0, 1};
    return {u, 1};
}

// Tells the injector of requests for the clipboard it owns. A
// SelectionRequest reaches only the client that owns the selection, so
// every one for CLIPBOARD on this connection is for one of our windows.
class ClipboardRequestFilter final : public QAbstractNativeEventFilter
{
public:
    ClipboardRequestFilter(KeyInjector &injector, xcb_atom_t clipboard)
        : m_injector(&injector)
        , m_clipboard(clipboard)
    { }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (m_clipboard == XCB_NONE || eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_SELECTION_REQUEST)
            return false;
        const auto *request = static_cast<const xcb_selection_request_event_t *>(message);
        if (request->selection != m_clipboard)
            return false;
        // Queued: Qt answers the request first, so that a slot that puts
        // other contents on the clipboard does not change the answer.
        QPointer<KeyInjector> injector = m_injector;
        QMetaObject::invokeMethod(
            injector.data(),
            [injector] {
                if (injector)
                    Q_EMIT injector->clipboardRequested();
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    QPointer<KeyInjector> m_injector;
    xcb_atom_t m_clipboard;
};

// Where there is no X11 connection (offscreen, Wayland): reaches nothing.
class UnreachableKeyInjector final : public KeyInjector
{
public:
    explicit UnreachableKeyInjector(QObject *parent)
        : KeyInjector(parent)
    { }
    FocusTarget focusTarget() const override { return {FocusTarget::Kind::Unreachable, {}}; }
    bool modifiersHeld() const override { return false; }
    bool sendKey(InjectedKey) override { return false; }
    TypedPart typeText(QStringView text, qsizetype) override { return {0, {}, !text.isEmpty()}; }
    void endTyping() override { }
};

class X11KeyInjector final : public KeyInjector
{
public:
    X11KeyInjector(xcb_connection_t *connection, QObject *parent);
    ~X11KeyInjector() override;

    FocusTarget focusTarget() const override;
    bool modifiersHeld() const override;
    bool sendKey(InjectedKey key) override;
    TypedPart typeText(QStringView text, qsizetype maxLength) override;
    void endTyping() override;

private:
    // A keycode without symbols that the typing borrowed, and the letter
    // pair (or single character, `upper` 0) it has now.
    struct SpareKey
    {
        xcb_keycode_t keycode = 0;
        char32_t lower = 0;
        char32_t upper = 0;
    };

    bool connected() const;
    xcb_window_t rootWindow() const;
    bool ownWindow(xcb_window_t window) const;
    QStringList windowClass(xcb_window_t window) const;
    bool fakeKeys(const std::vector<std::pair<uint8_t, xcb_keycode_t>> &events);
    bool pressKey(xcb_keycode_t keycode, bool shift);
    bool lockOn() const;
    bool releaseLock();
    void startRun();
    bool findPlace(char32_t c, KeyPlace &place) const;
    bool mapSpareKeys(QStringView text, qsizetype pos);
    bool writeSpareKeys(const std::vector<SpareKey> &next);

    xcb_connection_t *m_connection;
    std::unique_ptr<ClipboardRequestFilter> m_filter;

    // The typing run: the layout read at its start, the spare keys it may
    // borrow, and which of them it borrowed.
    bool m_running = false;
    KeyboardMap m_map;
    std::unordered_map<char32_t, KeyPlace> m_layout;
    xcb_keycode_t m_shiftKeycode = 0;
    std::vector<SpareKey> m_spares;
    std::size_t m_nextSpare = 0;
    // Caps Lock was on and is off for the typing.
    bool m_lockReleased = false;
};

X11KeyInjector::X11KeyInjector(xcb_connection_t *connection, QObject *parent)
    : KeyInjector(parent)
    , m_connection(connection)
{
    m_filter = std::make_unique<ClipboardRequestFilter>(
        *this, x11::internAtom(m_connection, "CLIPBOARD"));
    QCoreApplication::instance()->installNativeEventFilter(m_filter.get());
}

X11KeyInjector::~X11KeyInjector()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(m_filter.get());
    endTyping();
}

bool X11KeyInjector::connected() const
{
    // The connection is Qt's: it goes with the application object.
    return qGuiApp && !xcb_connection_has_error(m_connection);
}

xcb_window_t X11KeyInjector::rootWindow() const
{
    return xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
}

bool X11KeyInjector::ownWindow(xcb_window_t window) const
{
    const QWindowList windows = QGuiApplication::allWindows();
    return std::any_of(windows.cbegin(), windows.cend(), [window](const QWindow *w) {
        // winId() of a window without its native window would create one.
        return w->handle() && xcb_window_t(w->winId()) == window;
    });
}

QStringList X11KeyInjector::windowClass(xcb_window_t window) const
{
    auto property = reply(xcb_get_property_reply(m_connection,
        xcb_get_property(m_connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 1024),
        nullptr));
    if (!property || property->type != XCB_ATOM_STRING || property->format != 8)
        return {};
    const QByteArray value(static_cast<const char *>(xcb_get_property_value(property.get())),
        xcb_get_property_value_length(property.get()));
    if (value.isEmpty())
        return {};
    QList<QByteArray> parts = value.split('\0');
    if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    QStringList names;
    for (const QByteArray &part : parts)
        names << QString::fromLatin1(part); // STRING is Latin-1
    return names;
}

FocusTarget X11KeyInjector::focusTarget() const
{
    if (!connected())
        return {FocusTarget::Kind::Unreachable, {}};
    if (QGuiApplication::focusWindow())
        return {FocusTarget::Kind::Own, {}};
    auto focus = reply(
        xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    if (!focus)
        return {FocusTarget::Kind::Unreachable, {}};
    const xcb_window_t root = rootWindow();
    if (focus->focus == XCB_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT
        || focus->focus == root) {
        // In a Wayland session a Wayland window holding the keyboard looks
        // to XWayland like no X window having it.
        return {waylandSession() ? FocusTarget::Kind::Unreachable : FocusTarget::Kind::None, {}};
    }
    // Up from the focused window to the top-level client, which has the
    // class; a window of ours (or our frame's child) on the way is ours.
    xcb_window_t window = focus->focus;
    QStringList names;
    while (window != XCB_NONE && window != root) {
        if (ownWindow(window))
            return {FocusTarget::Kind::Own, {}};
        if (names.isEmpty())
            names = windowClass(window);
        auto tree = reply(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr));
        if (!tree)
            break;
        window = tree->parent;
    }
    return {FocusTarget::Kind::Other, names};
}

bool X11KeyInjector::modifiersHeld() const
{
    if (!connected())
        return false;
    auto keymap
        = reply(xcb_query_keymap_reply(m_connection, xcb_query_keymap(m_connection), nullptr));
    if (!keymap)
        return false;
    // Mostly no key is down: the map is read only when one is.
    if (std::all_of(std::begin(keymap->keys), std::end(keymap->keys),
            [](uint8_t bits) { return bits == 0; }))
        return false;
    const KeyboardMap map = readKeyboardMap(m_connection);
    // Any key held down counts, not only the modifiers: right after a key
    // from any program its own key may still be down, and while it is, the
    // grab that took it sends every key to this program, the keys sent too.
    // The lock keys do not count: their state is not a held key.
    for (int keycode = 8; keycode < 256; ++keycode) {
        if (!(keymap->keys[keycode / 8] & (1 << (keycode % 8))))
            continue;
        const xcb_keysym_t keysym = map.at(xcb_keycode_t(keycode), 0);
        if (keysym == sym::NumLock || keysym == sym::CapsLock || keysym == sym::ShiftLock
            || keysym == sym::ScrollLock)
            continue;
        return true;
    }
    return false;
}

bool X11KeyInjector::fakeKeys(const std::vector<std::pair<uint8_t, xcb_keycode_t>> &events)
{
    if (!connected())
        return false;
    std::vector<xcb_void_cookie_t> cookies;
    cookies.reserve(events.size());
    for (const auto &[type, keycode] : events) {
        cookies.push_back(xcb_test_fake_input_checked(
            m_connection, type, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0));
    }
    xcb_flush(m_connection);
    bool ok = true;
    for (const xcb_void_cookie_t cookie : cookies) {
        if (xcb_generic_error_t *error = xcb_request_check(m_connection, cookie)) {
            ok = false;
            std::free(error);
        }
    }
    return ok;
}

bool X11KeyInjector::pressKey(xcb_keycode_t keycode, bool shift)
{
    std::vector<std::pair<uint8_t, xcb_keycode_t>> events;
    if (shift)
        events.emplace_back(XCB_KEY_PRESS, m_shiftKeycode);
    events.emplace_back(XCB_KEY_PRESS, keycode);
    events.emplace_back(XCB_KEY_RELEASE, keycode);
    if (shift)
        events.emplace_back(XCB_KEY_RELEASE, m_shiftKeycode);
    return fakeKeys(events);
}

bool X11KeyInjector::sendKey(InjectedKey key)
{
    if (!connected())
        return false;
    const KeyboardMap map = readKeyboardMap(m_connection);
    if (!map.valid())
        return false;
    auto anyColumn = [&map](xcb_keysym_t keysym) -> xcb_keycode_t {
        for (int column = 0; column < map.perKeycode; ++column) {
            if (const xcb_keycode_t keycode = map.find(keysym, column))
                return keycode;
        }
        return 0;
    };
    xcb_keycode_t control = map.find(sym::ControlL);
    if (!control)
        control = map.find(sym::ControlR);
    xcb_keycode_t shift = map.find(sym::ShiftL);
    if (!shift)
        shift = map.find(sym::ShiftR);
    // V on a layout of another script may be in another group only; Qt
    // programs and most others take the Latin key of any group for Ctrl+V.
    xcb_keycode_t v = anyColumn(KeysymLowerV);
    if (!v)
        v = anyColumn(KeysymUpperV);

    std::vector<xcb_keycode_t> keys;
    switch (key) {
    case InjectedKey::Paste:
        keys = {control, v};
        break;
    case InjectedKey::TerminalPaste:
        keys = {control, shift, v};
        break;
    case InjectedKey::Tab:
        keys = {map.find(sym::Tab)};
        break;
    case InjectedKey::Enter:
        keys = {map.find(sym::Return)};
        break;
    }
    if (std::find(keys.cbegin(), keys.cend(), xcb_keycode_t(0)) != keys.cend()) {
        qCWarning(lcUi, "The keyboard's map has no key for the key to send; it is not sent.");
        return false;
    }
    std::vector<std::pair<uint8_t, xcb_keycode_t>> events;
    for (const xcb_keycode_t keycode : keys)
        events.emplace_back(XCB_KEY_PRESS, keycode);
    for (auto it = keys.crbegin(); it != keys.crend(); ++it)
        events.emplace_back(XCB_KEY_RELEASE, *it);
    return fakeKeys(events);
}

bool X11KeyInjector::lockOn() const
{
    auto pointer = reply(xcb_query_pointer_reply(
        m_connection, xcb_query_pointer(m_connection, rootWindow()), nullptr));
    return pointer && (pointer->mask & XCB_MOD_MASK_LOCK);
}

// Caps Lock turns letters to capitals, and on a spare key no level undoes
// it: a client's XKB capitalises a key whose type does not take Lock, which
// is the type the server gives a letter pair of Unicode keysyms. So the
// typing turns Caps Lock off with its key and back on at the end.
bool X11KeyInjector::releaseLock()
{
    const xcb_keycode_t capsLock = m_map.find(sym::CapsLock);
    if (!capsLock || !pressKey(capsLock, false))
        return false;
    m_lockReleased = true;
    return !lockOn();
}

void X11KeyInjector::startRun()
{
    m_map = readKeyboardMap(m_connection);
    m_layout = layoutChars(m_map);
    m_shiftKeycode = m_map.find(sym::ShiftL);
    if (!m_shiftKeycode)
        m_shiftKeycode = m_map.find(sym::ShiftR);
    m_spares.clear();
    m_nextSpare = 0;
    // The spare keys come from the top, where no keyboard has keys, in
    // the keycodes' order.
    for (int k = m_map.maxKeycode; k >= m_map.minKeycode && m_spares.size() < SparePoolSize; --k) {
        if (!m_map.hasSymbols(xcb_keycode_t(k)))
            m_spares.insert(m_spares.begin(), SpareKey{xcb_keycode_t(k), 0, 0});
    }
    m_running = m_map.valid();
}

bool X11KeyInjector::findPlace(char32_t c, KeyPlace &place) const
{
    if (const auto it = m_layout.find(c); it != m_layout.end()) {
        place = it->second;
        return true;
    }
    for (const SpareKey &spare : m_spares) {
        if (spare.lower == c || spare.upper == c) {
            place = KeyPlace{spare.keycode, spare.upper == c, spare.upper != 0};
            return true;
        }
    }
    return false;
}

bool X11KeyInjector::writeSpareKeys(const std::vector<SpareKey> &next)
{
    // One request for each run of neighbouring spare keys in which one
    // changes: every request makes each client read the whole map again.
    std::vector<xcb_void_cookie_t> cookies;
    for (std::size_t first = 0; first < next.size();) {
        std::size_t last = first;
        while (last + 1 < next.size() && next[last + 1].keycode == next[last].keycode + 1)
            ++last;
        bool changed = false;
        std::vector<xcb_keysym_t> keysyms;
        for (std::size_t i = first; i <= last; ++i) {
            changed = changed || next[i].lower != m_spares[i].lower
                || next[i].upper != m_spares[i].upper;
            keysyms.push_back(next[i].lower ? keysymForChar(next[i].lower) : sym::NoSymbol);
            keysyms.push_back(next[i].upper ? keysymForChar(next[i].upper) : sym::NoSymbol);
        }
        if (changed) {
            cookies.push_back(xcb_change_keyboard_mapping_checked(
                m_connection, uint8_t(last - first + 1), next[first].keycode, 2, keysyms.data()));
        }
        first = last + 1;
    }
    bool ok = true;
    for (const xcb_void_cookie_t cookie : cookies) {
        if (xcb_generic_error_t *error = xcb_request_check(m_connection, cookie)) {
            ok = false;
            std::free(error);
        }
    }
    if (ok)
        m_spares = next;
    return ok;
}

bool X11KeyInjector::mapSpareKeys(QStringView text, qsizetype pos)
{
    // The characters missing from the layout in the text ahead, in order,
    // as many as there are spare keys; those already on a spare key keep it.
    std::vector<char32_t> wanted;
    const qsizetype end = std::min(text.size(), pos + LookAhead);
    for (qsizetype q = pos; q < end && wanted.size() < m_spares.size();) {
        const TextChar tc = charAt(text, q);
        q += tc.units;
        if (tc.c == 0 || m_layout.count(tc.c))
            continue;
        // A letter takes its key with both cases.
        const char32_t lower = casePair(lowerOf(tc.c), tc.c) ? lowerOf(tc.c) : tc.c;
        if (std::find(wanted.cbegin(), wanted.cend(), lower) == wanted.cend())
            wanted.push_back(lower);
    }
    std::vector<SpareKey> next = m_spares;
    std::vector<bool> keep(m_spares.size(), false);
    std::vector<char32_t> toMap;
    for (const char32_t c : wanted) {
        const auto it = std::find_if(m_spares.cbegin(), m_spares.cend(),
            [c](const SpareKey &key) { return key.lower == c; });
        if (it != m_spares.cend())
            keep[std::size_t(it - m_spares.cbegin())] = true;
        else
            toMap.push_back(c);
    }
    for (const char32_t c : toMap) {
        while (keep[m_nextSpare])
            m_nextSpare = (m_nextSpare + 1) % m_spares.size();
        SpareKey &key = next[m_nextSpare];
        keep[m_nextSpare] = true;
        m_nextSpare = (m_nextSpare + 1) % m_spares.size();
        key.lower = c;
        key.upper = casePair(c, upperOf(c)) ? upperOf(c) : 0;
    }
    return writeSpareKeys(next);
}

TypedPart X11KeyInjector::typeText(QStringView text, qsizetype maxLength)
{
    if (text.isEmpty() || maxLength <= 0)
        return {0, {}, false};
    if (!connected())
        return {0, {}, true};
    if (!m_running)
        startRun();
    if (!m_running) {
        qCWarning(lcUi, "Cannot read the keyboard's map; the text is not typed.");
        return {0, {}, true};
    }
    // Where Caps Lock stays on (no key of its own), a letter of the layout's
    // comes with the other level: its key's type takes Lock for Shift.
    bool lock = lockOn();
    if (lock && !m_lockReleased)
        lock = !releaseLock();
    const qsizetype limit = std::min(maxLength, text.size());
    qsizetype pos = 0;
    while (pos < limit) {
        const TextChar tc = charAt(text, pos);
        // A character of two units is typed whole: beyond the limit only
        // when it is the first, so that every call makes progress.
        if (pos > 0 && pos + tc.units > limit)
            break;
        if (tc.c == 0) {
            pos += tc.units;
            continue;
        }
        KeyPlace place;
        if (!findPlace(tc.c, place)) {
            if (m_spares.empty()) {
                qCWarning(lcUi,
                    "The keyboard has no spare key for a character its layout lacks (U+%04X); "
                    "the character is left out.",
                    unsigned(tc.c));
                pos += tc.units;
                continue;
            }
            if (!mapSpareKeys(text, pos))
                return {pos, {}, true};
            return {pos, SpareKeySettle, false};
        }
        // Caps Lock turns a letter key's two levels round.
        const bool shift = place.shift != (lock && place.letter);
        if (shift && !m_shiftKeycode)
            return {pos, {}, true};
        if (!pressKey(place.keycode, shift))
            return {pos, {}, true};
        pos += tc.units;
    }
    return {pos, {}, false};
}

void X11KeyInjector::endTyping()
{
    if (m_running && connected()) {
        std::vector<SpareKey> empty = m_spares;
        for (SpareKey &key : empty)
            key.lower = key.upper = 0;
        if (!writeSpareKeys(empty))
            qCWarning(lcUi, "Cannot give back the spare keys of the keyboard.");
        if (m_lockReleased && !lockOn()) {
            const xcb_keycode_t capsLock = m_map.find(sym::CapsLock);
            if (!capsLock || !pressKey(capsLock, false))
                qCWarning(lcUi, "Cannot turn Caps Lock back on after typing.");
        }
        xcb_flush(m_connection);
    }
    m_lockReleased = false;
    m_running = false;
    m_spares.clear();
    m_layout.clear();
}

} // namespace

std::unique_ptr<KeyInjector> KeyInjector::create(QObject *parent)
{
    xcb_connection_t *connection = x11::qtConnection();
    if (!connection)
        return std::make_unique<UnreachableKeyInjector>(parent);
    return std::make_unique<X11KeyInjector>(connection, parent);
}

} // namespace tavrolin
