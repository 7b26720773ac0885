// Global keys on Windows: RegisterHotKey for the thread of the window
// system (no window of the program's needed), whose WM_HOTKEY arrives as a
// thread message that the event dispatcher hands to the native event
// filters.
#include "ui/insert/GlobalShortcuts.h"

#include "platform/Logging.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QHash>
#include <QKeySequence>

#include "platform/Win32.h"

#include <optional>

namespace tavrolin {
namespace {

struct HotKey
{
    UINT modifiers = 0; // MOD_ALT, MOD_CONTROL, MOD_SHIFT, MOD_WIN
    UINT key = 0; // the virtual key
};

std::optional<UINT> keypadKey(Qt::Key key)
{
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return UINT(VK_NUMPAD0 + (key - Qt::Key_0));
    switch (key) {
    case Qt::Key_Asterisk:
        return VK_MULTIPLY;
    case Qt::Key_Plus:
        return VK_ADD;
    case Qt::Key_Minus:
        return VK_SUBTRACT;
    case Qt::Key_Period:
        return VK_DECIMAL;
    case Qt::Key_Slash:
        return VK_DIVIDE;
    case Qt::Key_Enter:
    case Qt::Key_Return:
        return VK_RETURN;
    default:
        return std::nullopt;
    }
}

std::optional<UINT> namedKey(Qt::Key key)
{
    switch (key) {
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Pause:
        return VK_PAUSE;
    case Qt::Key_Print:
        return VK_SNAPSHOT;
    case Qt::Key_Menu:
        return VK_APPS;
    // These four have the same key on every layout.
    case Qt::Key_Comma:
        return VK_OEM_COMMA;
    case Qt::Key_Period:
        return VK_OEM_PERIOD;
    case Qt::Key_Minus:
        return VK_OEM_MINUS;
    case Qt::Key_Plus:
        return VK_OEM_PLUS;
    default:
        return std::nullopt;
    }
}

// The hot key for a combination, or none when Windows has no such key.
std::optional<HotKey> hotKeyFor(QKeyCombination combination)
{
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    if (modifiers & Qt::GroupSwitchModifier)
        return std::nullopt;
    HotKey hotKey;
    if (modifiers & Qt::ShiftModifier)
        hotKey.modifiers |= MOD_SHIFT;
    if (modifiers & Qt::ControlModifier)
        hotKey.modifiers |= MOD_CONTROL;
    if (modifiers & Qt::AltModifier)
        hotKey.modifiers |= MOD_ALT;
    if (modifiers & Qt::MetaModifier)
        hotKey.modifiers |= MOD_WIN;

    const Qt::Key key = combination.key();
    std::optional<UINT> virtualKey;
    if (modifiers & Qt::KeypadModifier)
        virtualKey = keypadKey(key);
    if (!virtualKey
        && ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)))
        virtualKey = UINT(key); // the virtual keys of letters and digits are their ASCII codes
    if (!virtualKey && key >= Qt::Key_F1 && key <= Qt::Key_F24)
        virtualKey = UINT(VK_F1 + (key - Qt::Key_F1));
    if (!virtualKey)
        virtualKey = namedKey(key);
    if (!virtualKey && key > Qt::Key_Space && key <= Qt::Key_AsciiTilde) {
        // Other signs where the keyboard's layout has them on a key of
        // their own, without Shift.
        const SHORT found = VkKeyScanW(wchar_t(key));
        if (found != -1 && HIBYTE(found) == 0)
            virtualKey = UINT(LOBYTE(found));
    }
    if (!virtualKey)
        return std::nullopt;
    hotKey.key = *virtualKey;
    return hotKey;
}

class WinGlobalShortcuts final
    : public GlobalShortcuts
    , public QAbstractNativeEventFilter
{
public:
    explicit WinGlobalShortcuts(QObject *parent)
        : GlobalShortcuts(parent)
    {
        if (QCoreApplication *application = QCoreApplication::instance())
            application->installNativeEventFilter(this);
    }

    ~WinGlobalShortcuts() override
    {
        clear();
        if (QCoreApplication *application = QCoreApplication::instance())
            application->removeNativeEventFilter(this);
    }

    Result setShortcut(int id, QKeyCombination key) override
    {
        release(id);
        if (key.toCombined() == 0)
            return Result::Registered;
        if (!QCoreApplication::instance())
            return Result::Unsupported;
        // The ids Windows leaves to programs.
        if (id < 0 || id > 0xBFFF)
            return Result::Invalid;
        const std::optional<HotKey> hotKey = hotKeyFor(key);
        if (!hotKey)
            return Result::Invalid;
        if (!RegisterHotKey(nullptr, id, hotKey->modifiers | MOD_NOREPEAT, hotKey->key)) {
            const DWORD error = GetLastError();
            if (error == ERROR_HOTKEY_ALREADY_REGISTERED)
                return Result::Taken;
            qCWarning(lcUi, "Cannot register the global key %s (error %lu); it stays off.",
                qUtf8Printable(QKeySequence(key).toString(QKeySequence::PortableText)), error);
            return Result::Invalid;
        }
        m_registered.insert(id, *hotKey);
        return Result::Registered;
    }

    void clear() override
    {
        const QList<int> ids = m_registered.keys();
        for (const int id : ids)
            release(id);
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        // Qt's event dispatcher hands the messages it takes from the
        // thread's queue (WM_HOTKEY among them) to the filters as
        // windows_generic_MSG; windows_dispatcher_MSG is the other name
        // its documentation gives for a MSG.
        if (eventType != "windows_generic_MSG" && eventType != "windows_dispatcher_MSG")
            return false;
        const auto *msg = static_cast<const MSG *>(message);
        if (msg->message != WM_HOTKEY || msg->hwnd != nullptr)
            return false;
        const int id = int(msg->wParam);
        const auto found = m_registered.constFind(id);
        // Other code of the program may register keys of its own with
        // the same id: the key itself tells them apart.
        if (found == m_registered.cend() || HIWORD(msg->lParam) != found->key
            || (LOWORD(msg->lParam) & ~MOD_NOREPEAT) != found->modifiers)
            return false;
        // Out of the dispatcher's loop before anything else runs.
        QMetaObject::invokeMethod(
            this,
            [this, id] {
                if (m_registered.contains(id))
                    Q_EMIT activated(id);
            },
            Qt::QueuedConnection);
        return true;
    }

private:
    void release(int id)
    {
        if (m_registered.remove(id))
            UnregisterHotKey(nullptr, id);
    }

    QHash<int, HotKey> m_registered;
};

} // namespace

std::unique_ptr<GlobalShortcuts> GlobalShortcuts::create(QObject *parent)
{
    return std::make_unique<WinGlobalShortcuts>(parent);
}

} // namespace tavrolin
