#pragma once

#include <QString>
#include <QStringList>

#include <array>

namespace tavrolin {

class Registry;

// How the program puts an item where the user is typing, and the keys for
// it: stored as values of their own beside the window's, each written only
// once it differs from its default or was stored before, so that a user
// who never changes them keeps the settings file they always had.
struct InsertPreferences
{
    enum class Method { Paste = 0, Type = 1 };
    enum class Suffix { None = 0, Tab = 1, Enter = 2 };

    // A click on an item in use mode inserts it; the window never takes
    // the keyboard focus in use mode.
    bool insertOnClick = false;
    Method method = Method::Paste;
    // Window classes of terminals, which paste with Ctrl+Shift+V; compared
    // without regard to case with each of the focused window's names.
    QStringList terminalClasses = defaultTerminalClasses();
    // The pause after each typed key, in milliseconds (0 to 1000).
    int typingDelay = 5;
    // What Next Item sends after each item.
    Suffix nextItemSuffix = Suffix::None;
    // The global keys, as QKeySequence's portable text ("Meta+Alt+N"); an
    // empty text is no key.
    QString nextItemKey = QStringLiteral("Meta+Alt+N");
    QString showHideKey = QStringLiteral("Meta+Alt+H");
    std::array<QString, 9> itemKeys = defaultItemKeys();

    // The global keys by number: 0 Next Item, 1 Show/Hide, 2 to 10 Insert
    // Item 1 to 9.
    static constexpr int keyCount = 11;
    QString &key(int id)
    {
        return id == 0 ? nextItemKey : id == 1 ? showHideKey : itemKeys[std::size_t(id - 2)];
    }
    const QString &key(int id) const { return const_cast<InsertPreferences *>(this)->key(id); }

    static QStringList defaultTerminalClasses();
    static std::array<QString, 9> defaultItemKeys();

    friend bool operator==(const InsertPreferences &, const InsertPreferences &) = default;
};

// Reads the values there are; a missing or unreadable one keeps its
// default (an unreadable one is reported on the settings log).
InsertPreferences readInsertPreferences(const Registry &reg);
// Writes each value that differs from its default, or that `reg` held
// when it was read.
void writeInsertPreferences(Registry &reg, const InsertPreferences &preferences);

} // namespace tavrolin
