// The key injector on Windows: SendInput for the keys, the foreground
// window for the focus. A character goes as itself (KEYEVENTF_UNICODE), so
// the keyboard's layout never matters and no key is borrowed; endTyping
// only forgets a CR that ended the last piece.
#include "ui/insert/KeyInjector.h"

#include <QVarLengthArray>

#include "platform/Win32.h"

#include <array>
#include <chrono>

namespace tavrolin {
namespace {

QString windowClassName(HWND window)
{
    // A class name has at most 256 characters.
    std::array<wchar_t, 257> name{};
    const int length = GetClassNameW(window, name.data(), int(name.size()));
    return length > 0 ? QString::fromWCharArray(name.data(), length) : QString();
}

// The integrity level of a process (the last sub-authority of its token's
// label), or -1 when the token cannot be read.
long integrityLevel(HANDLE process)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token))
        return -1;
    long level = -1;
    DWORD size = 0;
    GetTokenInformation(token, TokenIntegrityLevel, nullptr, 0, &size);
    if (size > 0) {
        QVarLengthArray<char, 64> buffer(size);
        if (GetTokenInformation(token, TokenIntegrityLevel, buffer.data(), size, &size)) {
            const auto *label = reinterpret_cast<const TOKEN_MANDATORY_LABEL *>(buffer.data());
            const UCHAR count = *GetSidSubAuthorityCount(label->Label.Sid);
            if (count > 0)
                level = long(*GetSidSubAuthority(label->Label.Sid, DWORD(count - 1)));
        }
    }
    CloseHandle(token);
    return level;
}

// Windows drops the input a process sends to a window of a process of a
// higher integrity level (a program run as administrator, say). Where the
// levels cannot be read, the window counts as reachable.
bool aboveOwnIntegrityLevel(DWORD processId)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process)
        return false;
    const long theirs = integrityLevel(process);
    CloseHandle(process);
    const long ours = integrityLevel(GetCurrentProcess());
    return theirs >= 0 && ours >= 0 && theirs > ours;
}

INPUT virtualKey(WORD key, bool down)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = WORD(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    return input;
}

INPUT unicodeUnit(char16_t unit, bool down)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wScan = unit;
    input.ki.dwFlags = KEYEVENTF_UNICODE | (down ? 0 : KEYEVENTF_KEYUP);
    return input;
}

using Inputs = QVarLengthArray<INPUT, 64>;

// Sends the events; how many of them Windows took.
qsizetype send(Inputs &inputs)
{
    if (inputs.isEmpty())
        return 0;
    return qsizetype(SendInput(UINT(inputs.size()), inputs.data(), int(sizeof(INPUT))));
}

class WinKeyInjector final : public KeyInjector
{
public:
    explicit WinKeyInjector(QObject *parent)
        : KeyInjector(parent)
    { }

    FocusTarget focusTarget() const override
    {
        HWND window = GetForegroundWindow();
        if (!window)
            return {FocusTarget::Kind::None, {}};
        DWORD processId = 0;
        GetWindowThreadProcessId(window, &processId);
        if (processId == GetCurrentProcessId())
            return {FocusTarget::Kind::Own, {}};

        FocusTarget target{FocusTarget::Kind::Other, {}};
        const QString name = windowClassName(window);
        if (!name.isEmpty())
            target.classNames.append(name);
        // A dialog of a terminal, say: the class of the window that owns it.
        // GA_ROOTOWNER follows GetParent, which names the owner of a popup
        // only; the owner of an overlapped window is GW_OWNER.
        HWND owner = GetAncestor(window, GA_ROOTOWNER);
        if (!owner)
            owner = window;
        for (int depth = 0; depth < 32; ++depth) {
            HWND next = GetWindow(owner, GW_OWNER);
            if (!next)
                break;
            owner = next;
        }
        if (owner != window) {
            const QString ownerName = windowClassName(owner);
            if (!ownerName.isEmpty() && !target.classNames.contains(ownerName))
                target.classNames.append(ownerName);
        }
        if (aboveOwnIntegrityLevel(processId))
            target.kind = FocusTarget::Kind::Unreachable;
        return target;
    }

    bool modifiersHeld() const override
    {
        for (const int key : {VK_SHIFT, VK_CONTROL, VK_MENU, VK_LWIN, VK_RWIN}) {
            if (GetAsyncKeyState(key) & 0x8000)
                return true;
        }
        return false;
    }

    bool sendKey(InjectedKey key) override
    {
        QVarLengthArray<WORD, 3> keys;
        switch (key) {
        case InjectedKey::Paste:
            keys = {VK_CONTROL, 'V'};
            break;
        case InjectedKey::TerminalPaste:
            keys = {VK_CONTROL, VK_SHIFT, 'V'};
            break;
        case InjectedKey::Tab:
            keys = {VK_TAB};
            break;
        case InjectedKey::Enter:
            keys = {VK_RETURN};
            break;
        }
        // Pressed in order, released in reverse.
        Inputs inputs;
        for (const WORD virtualKeyCode : keys)
            inputs.append(virtualKey(virtualKeyCode, true));
        for (auto it = keys.crbegin(); it != keys.crend(); ++it)
            inputs.append(virtualKey(*it, false));
        const qsizetype sent = send(inputs);
        if (sent == inputs.size())
            return true;
        if (sent > 0) {
            // Cut short: no key may stay down.
            Inputs releases(inputs.cbegin() + keys.size(), inputs.cend());
            send(releases);
        }
        return false;
    }

    TypedPart typeText(QStringView text, qsizetype maxLength) override
    {
        TypedPart part;
        if (maxLength <= 0)
            return part;
        Inputs inputs;
        // Where each character sent ends, in the text's units and in the
        // events (to tell how far a refused send got), and whether it was
        // a CR.
        struct End
        {
            qsizetype units;
            qsizetype events;
            bool carriageReturn;
        };
        QVarLengthArray<End, 32> ends;
        qsizetype position = 0;
        bool afterCarriageReturn = m_afterCarriageReturn;
        bool pairPause = false;
        while (position < text.size() && position < maxLength) {
            const char16_t unit = text[position].unicode();
            const bool pair = QChar::isHighSurrogate(unit) && position + 1 < text.size()
                && text[position + 1].isLowSurrogate();
            // The two halves of a character go together: a pair that does
            // not fit waits for the next call, unless it comes first (a
            // text always moves on).
            if (pair && position + 2 > maxLength && position > 0)
                break;
            // A receiving Qt program takes a surrogate pair at once but
            // queues the plain keys before it, so that an emoji would jump
            // ahead of the text typed with it: a pair goes alone, after a
            // pause for the keys before it to arrive, and with a pause after.
            if (pair && position > 0) {
                pairPause = true;
                break;
            }

            if (unit == u'\n' && afterCarriageReturn) {
                // The LF of a CR LF, whose Enter went with the CR (in this
                // call or the one before).
            } else if (unit == u'\r' || unit == u'\n') {
                inputs.append(virtualKey(VK_RETURN, true));
                inputs.append(virtualKey(VK_RETURN, false));
            } else if (unit == u'\t') {
                inputs.append(virtualKey(VK_TAB, true));
                inputs.append(virtualKey(VK_TAB, false));
            } else {
                for (qsizetype i = 0; i < (pair ? 2 : 1); ++i) {
                    const char16_t each = text[position + i].unicode();
                    inputs.append(unicodeUnit(each, true));
                    inputs.append(unicodeUnit(each, false));
                }
            }
            afterCarriageReturn = unit == u'\r';
            position += pair ? 2 : 1;
            ends.append({position, inputs.size(), afterCarriageReturn});
            if (pair) {
                pairPause = true;
                break;
            }
        }

        const qsizetype sent = send(inputs);
        if (sent == inputs.size()) {
            part.length = position;
            if (pairPause)
                part.settle = std::chrono::milliseconds(30);
            m_afterCarriageReturn = afterCarriageReturn;
            return part;
        }
        part.failed = true;
        for (const End &end : ends) {
            if (end.events > sent)
                break;
            part.length = end.units;
            m_afterCarriageReturn = end.carriageReturn;
        }
        return part;
    }

    void endTyping() override { m_afterCarriageReturn = false; }

private:
    // The last character typed was a CR: a LF that comes next belongs to
    // the same line break.
    bool m_afterCarriageReturn = false;
};

} // namespace

std::unique_ptr<KeyInjector> KeyInjector::create(QObject *parent)
{
    return std::make_unique<WinKeyInjector>(parent);
}

} // namespace tavrolin
