#include "settings/InsertPreferences.h"

#include "platform/Errors.h"
#include "platform/Logging.h"
#include "settings/Registry.h"

#include <algorithm>

namespace tavrolin {
namespace {

// Reads one value when it is there; an unreadable one (a string where a
// number belongs, say) keeps the default and is reported.
template <typename T>
void readValue(
    const Registry &reg, const QString &name, T &target, T (Registry::*read)(const QString &) const)
{
    if (!reg.ValueExists(name))
        return;
    try {
        target = (reg.*read)(name);
    } catch (const ERegistryException &error) {
        qCWarning(lcSettings, "Cannot read the setting %s: %s. Its default holds.",
            qUtf8Printable(name), qUtf8Printable(error.message()));
    }
}

QString itemKeyName(std::size_t index)
{
    return QStringLiteral("HotKeyItem%1").arg(index + 1);
}

} // namespace

QStringList InsertPreferences::defaultTerminalClasses()
{
    return {
        QStringLiteral("XTerm"),
        QStringLiteral("UXTerm"),
        QStringLiteral("URxvt"),
        QStringLiteral("gnome-terminal-server"),
        QStringLiteral("Gnome-terminal"),
        QStringLiteral("konsole"),
        QStringLiteral("xfce4-terminal"),
        QStringLiteral("mate-terminal"),
        QStringLiteral("lxterminal"),
        QStringLiteral("qterminal"),
        QStringLiteral("Terminator"),
        QStringLiteral("Tilix"),
        QStringLiteral("Alacritty"),
        QStringLiteral("kitty"),
        QStringLiteral("org.wezfurlong.wezterm"),
        QStringLiteral("foot"),
        QStringLiteral("st-256color"),
        QStringLiteral("Terminology"),
        QStringLiteral("Guake"),
        QStringLiteral("Tilda"),
        QStringLiteral("Sakura"),
        QStringLiteral("kgx"),
        QStringLiteral("Termite"),
    };
}

std::array<QString, 9> InsertPreferences::defaultItemKeys()
{
    std::array<QString, 9> keys;
    for (std::size_t i = 0; i < keys.size(); ++i)
        keys[i] = QStringLiteral("Meta+Alt+%1").arg(i + 1);
    return keys;
}

InsertPreferences readInsertPreferences(const Registry &reg)
{
    InsertPreferences p;
    readValue(reg, QStringLiteral("InsertOnClick"), p.insertOnClick, &Registry::ReadBool);
    int method = static_cast<int>(p.method);
    readValue(reg, QStringLiteral("InsertMethod"), method, &Registry::ReadInteger);
    if (method == static_cast<int>(InsertPreferences::Method::Type))
        p.method = InsertPreferences::Method::Type;
    QString classes = p.terminalClasses.join(u';');
    readValue(reg, QStringLiteral("TerminalClasses"), classes, &Registry::ReadString);
    p.terminalClasses = classes.split(u';', Qt::SkipEmptyParts);
    readValue(reg, QStringLiteral("TypingDelay"), p.typingDelay, &Registry::ReadInteger);
    p.typingDelay = std::clamp(p.typingDelay, 0, 1000);
    int suffix = static_cast<int>(p.nextItemSuffix);
    readValue(reg, QStringLiteral("NextItemSuffix"), suffix, &Registry::ReadInteger);
    if (suffix == 1 || suffix == 2)
        p.nextItemSuffix = static_cast<InsertPreferences::Suffix>(suffix);
    else
        p.nextItemSuffix = InsertPreferences::Suffix::None;
    readValue(reg, QStringLiteral("HotKeyNextItem"), p.nextItemKey, &Registry::ReadString);
    readValue(reg, QStringLiteral("HotKeyShowHide"), p.showHideKey, &Registry::ReadString);
    for (std::size_t i = 0; i < p.itemKeys.size(); ++i)
        readValue(reg, itemKeyName(i), p.itemKeys[i], &Registry::ReadString);
    return p;
}

void writeInsertPreferences(Registry &reg, const InsertPreferences &p)
{
    const InsertPreferences defaults;
    const auto wanted = [&reg](const QString &name, bool isDefault) {
        return !isDefault || reg.ValueExists(name);
    };
    const auto writeBool = [&](const QString &name, bool value, bool defaultValue) {
        if (wanted(name, value == defaultValue))
            reg.WriteBool(name, value);
    };
    const auto writeInteger = [&](const QString &name, int value, int defaultValue) {
        if (wanted(name, value == defaultValue))
            reg.WriteInteger(name, value);
    };
    const auto writeString
        = [&](const QString &name, const QString &value, const QString &defaultValue) {
              if (wanted(name, value == defaultValue))
                  reg.WriteString(name, value);
          };
    writeBool(QStringLiteral("InsertOnClick"), p.insertOnClick, defaults.insertOnClick);
    writeInteger(QStringLiteral("InsertMethod"), static_cast<int>(p.method),
        static_cast<int>(defaults.method));
    writeString(QStringLiteral("TerminalClasses"), p.terminalClasses.join(u';'),
        defaults.terminalClasses.join(u';'));
    writeInteger(QStringLiteral("TypingDelay"), p.typingDelay, defaults.typingDelay);
    writeInteger(QStringLiteral("NextItemSuffix"), static_cast<int>(p.nextItemSuffix),
        static_cast<int>(defaults.nextItemSuffix));
    writeString(QStringLiteral("HotKeyNextItem"), p.nextItemKey, defaults.nextItemKey);
    writeString(QStringLiteral("HotKeyShowHide"), p.showHideKey, defaults.showHideKey);
    for (std::size_t i = 0; i < p.itemKeys.size(); ++i)
        writeString(itemKeyName(i), p.itemKeys[i], defaults.itemKeys[i]);
}

} // namespace tavrolin
