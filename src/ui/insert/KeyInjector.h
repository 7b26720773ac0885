#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <chrono>
#include <memory>

namespace tavrolin {

// The window that has the keyboard focus, as the window system tells it.
struct FocusTarget
{
    enum class Kind {
        // A window of another program that takes the keys the program sends.
        Other,
        // A window of this program.
        Own,
        // No window has the focus (the desktop, or none at all).
        None,
        // The focus is in a window that the program's key events cannot
        // reach (a Wayland window, seen from XWayland).
        Unreachable,
    };
    Kind kind = Kind::None;
    // The names the window system gives the window's kind, for telling a
    // terminal: on X11 the two parts of WM_CLASS (instance, then class) of
    // the top-level window; on Windows the window class name.
    QStringList classNames;
};

// A key the program sends to the focused window.
enum class InjectedKey {
    Paste, // Ctrl+V
    TerminalPaste, // Ctrl+Shift+V
    Tab,
    Enter,
};

// The part of a text that one call of KeyInjector::typeText sent.
struct TypedPart
{
    // How many UTF-16 units of the text were typed (never half a
    // surrogate pair).
    qsizetype length = 0;
    // How long the receiving program needs before the next key: after the
    // keyboard's map was changed for characters the layout lacks, it has
    // to read the new map first.
    std::chrono::milliseconds settle{0};
    // The window system refused the events; nothing more can be typed.
    bool failed = false;
};

// Sends key events to whichever window has the keyboard focus, as if the
// user typed them: XTest on X11, SendInput on Windows. The program never
// takes the focus for it; the window system delivers the keys where the
// user is typing.
class KeyInjector : public QObject
{
    Q_OBJECT

public:
    // The platform's injector. Where the platform offers none (no X11
    // connection, say) it is one whose focusTarget() is Unreachable and
    // which sends nothing.
    static std::unique_ptr<KeyInjector> create(QObject *parent = nullptr);

    ~KeyInjector() override;

    virtual FocusTarget focusTarget() const = 0;
    // Whether the user still holds a key down, a modifier or any other (the
    // keys of a global shortcut, right after it): keys sent now would arrive
    // with them, or, while a grab holds the keyboard, not arrive at all.
    virtual bool modifiersHeld() const = 0;
    // Presses and releases `key` with its modifiers. False when the window
    // system refused.
    virtual bool sendKey(InjectedKey key) = 0;
    // Types the start of `text`, at most `maxLength` UTF-16 units but at
    // least the first character (a surrogate pair whole), as key events:
    // characters of the keyboard's layout with their own keys, any
    // other character through a spare key given that character for the
    // time of the typing. A line break (CR LF, CR or LF) is one Enter, a
    // tab Tab. The length typed may pass `maxLength` by the rest of the
    // first character.
    virtual TypedPart typeText(QStringView text, qsizetype maxLength) = 0;
    // Gives back the spare keys typeText borrowed; call when a text is done
    // (or given up).
    virtual void endTyping() = 0;

Q_SIGNALS:
    // Another program asked for the clipboard's contents, the program
    // being their owner (X11: a SelectionRequest for CLIPBOARD). Not sent
    // where the platform does not tell.
    void clipboardRequested();

protected:
    explicit KeyInjector(QObject *parent);
};

} // namespace tavrolin
