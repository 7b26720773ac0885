#pragma once

#include "ui/insert/KeyInjector.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>

namespace tavrolin::test {

// Stands in for the window system's key injection. It writes down, in
// order, every key sent, every part of a text typed, every end of typing
// and every clipboard request it reported, and answers focusTarget() and
// modifiersHeld() from the fields below.
//
//   FakeKeyInjector keys;
//   keys.target = {FocusTarget::Kind::Other, {QStringLiteral("xterm"), QStringLiteral("XTerm")}};
//   ItemInserter inserter(keys);
//   ... keys.keys() == {InjectedKey::TerminalPaste}
//
// By default it answers as a program that fetches what is pasted: each
// paste key is followed, on the next turn of the event loop, by one
// clipboardRequested().
class FakeKeyInjector : public KeyInjector
{
public:
    struct Event
    {
        enum class Kind { Key, Typed, EndTyping, ClipboardRequest };
        Kind kind = Kind::Key;
        // Kind::Key: the key.
        InjectedKey key = InjectedKey::Paste;
        // Kind::Typed: the part that was typed, and the most it was allowed.
        QString text;
        qsizetype maxLength = 0;
        // Kind::Key (Paste and TerminalPaste): the clipboard's text then.
        QString clipboardText;
        // Kind::Typed, Kind::EndTyping: milliseconds since the previous
        // typeText call returned (-1 for the first).
        qint64 sincePreviousPart = -1;
        // How often modifiersHeld() had been asked before this event.
        int modifierQueries = 0;

        bool is(InjectedKey which) const { return kind == Kind::Key && key == which; }
    };

    explicit FakeKeyInjector(QObject *parent = nullptr)
        : KeyInjector(parent)
    { }

    // What the injector was asked, in order.
    QList<Event> events;

    // What focusTarget() answers.
    FocusTarget target{FocusTarget::Kind::Other, {}};
    // modifiersHeld() answers true this many more times, then false.
    mutable int modifiersHeldFor = 0;
    // Whether a paste key is followed by a clipboardRequested().
    bool fetchesPaste = true;
    // typeText types at most this many UTF-16 units per call (0: as many
    // as it is allowed), but always a whole character, the first one even
    // beyond the limit, as the real injectors do.
    qsizetype typeLimit = 0;
    // A typed part that holds one of these characters asks for `settle`.
    QString settleOn;
    // As the X11 injector does for a character the layout lacks: the first
    // call that reaches a character of settleOn types nothing and asks for
    // `settle` (the character was just given a key); the next one types it.
    bool mapsFirst = false;
    std::chrono::milliseconds settle{0};
    // The typeText call with this index (0 for the first) and every later
    // one fail, writing nothing down; -1: none fails.
    int failTypingAt = -1;
    // sendKey refuses every key, writing none down.
    bool refuseKeys = false;
    // Called after each event is written down (to take the clipboard,
    // change the target, queue more, and the like).
    std::function<void(const Event &)> afterEvent;

    QList<InjectedKey> keys() const
    {
        QList<InjectedKey> result;
        for (const Event &event : events) {
            if (event.kind == Event::Kind::Key)
                result.append(event.key);
        }
        return result;
    }
    // The clipboard's text at each paste key.
    QStringList pastedTexts() const
    {
        QStringList result;
        for (const Event &event : events) {
            if (event.kind == Event::Kind::Key
                && (event.key == InjectedKey::Paste || event.key == InjectedKey::TerminalPaste))
                result.append(event.clipboardText);
        }
        return result;
    }
    // Everything typed, joined.
    QString typedText() const
    {
        QString result;
        for (const Event &event : events) {
            if (event.kind == Event::Kind::Typed)
                result += event.text;
        }
        return result;
    }
    QList<Event> eventsOf(Event::Kind kind) const
    {
        QList<Event> result;
        for (const Event &event : events) {
            if (event.kind == kind)
                result.append(event);
        }
        return result;
    }
    // Emits clipboardRequested(), written down as an event.
    void requestClipboard()
    {
        record(makeEvent(Event::Kind::ClipboardRequest));
        Q_EMIT clipboardRequested();
    }

    FocusTarget focusTarget() const override { return target; }
    bool modifiersHeld() const override
    {
        ++m_modifierQueries;
        if (modifiersHeldFor <= 0)
            return false;
        --modifiersHeldFor;
        return true;
    }
    bool sendKey(InjectedKey key) override
    {
        if (refuseKeys)
            return false;
        Event event = makeEvent(Event::Kind::Key);
        event.key = key;
        const bool paste = key == InjectedKey::Paste || key == InjectedKey::TerminalPaste;
        if (paste && qGuiApp)
            event.clipboardText = QGuiApplication::clipboard()->text(QClipboard::Clipboard);
        if (paste && fetchesPaste)
            QTimer::singleShot(0, this, [this] { requestClipboard(); });
        record(event);
        return true;
    }
    TypedPart typeText(QStringView text, qsizetype maxLength) override
    {
        const int call = m_typeCalls++;
        Event event = makeEvent(Event::Kind::Typed);
        event.maxLength = maxLength;
        event.sincePreviousPart = m_sinceTyped.isValid() ? m_sinceTyped.elapsed() : -1;
        TypedPart part;
        if (failTypingAt >= 0 && call >= failTypingAt) {
            part.failed = true;
            m_sinceTyped.start();
            return part;
        }
        if (mapsFirst && !text.isEmpty()) {
            const char32_t first = text.toUcs4().first();
            if (settleOn.toUcs4().contains(first) && !m_mapped.contains(first)) {
                m_mapped.append(first);
                part.settle = settle;
                m_sinceTyped.start();
                return part;
            }
        }
        qsizetype length = std::min(text.size(), maxLength);
        if (typeLimit > 0)
            length = std::min(length, typeLimit);
        // A character of two units (a surrogate pair, a CR LF line break)
        // is typed whole, beyond the limit when it is the first.
        const auto splitsCharacter = [&](qsizetype at) {
            return at > 0 && at < text.size()
                && ((text.at(at - 1).isHighSurrogate() && text.at(at).isLowSurrogate())
                    || (text.at(at - 1) == u'\r' && text.at(at) == u'\n'));
        };
        if (splitsCharacter(length))
            length = length + 1 <= maxLength || length == 1 ? length + 1 : length - 1;
        part.length = length;
        event.text = text.left(length).toString();
        for (char32_t c : settleOn.toUcs4()) {
            if (event.text.toUcs4().contains(c))
                part.settle = std::max(part.settle, settle);
        }
        m_sinceTyped.start();
        record(event);
        return part;
    }
    void endTyping() override
    {
        Event event = makeEvent(Event::Kind::EndTyping);
        event.sincePreviousPart = m_sinceTyped.isValid() ? m_sinceTyped.elapsed() : -1;
        m_sinceTyped.invalidate();
        record(event);
    }

private:
    void record(const Event &event)
    {
        events.append(event);
        if (afterEvent)
            afterEvent(events.last());
    }
    Event makeEvent(Event::Kind kind) const
    {
        Event event;
        event.kind = kind;
        event.modifierQueries = m_modifierQueries;
        return event;
    }

    mutable int m_modifierQueries = 0;
    int m_typeCalls = 0;
    QList<char32_t> m_mapped;
    QElapsedTimer m_sinceTyped;
};

} // namespace tavrolin::test
