#pragma once

#include "settings/Registry.h"
#include "settings/SettingsResources.h"

#include <QFile>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

namespace tavrolin::test {

// A home of the test's own: HOME and the XDG configuration and data
// folders inside a new temporary folder (config, data), for a window made
// in the test. Null when the folder could not be made.
inline std::unique_ptr<QTemporaryDir> makeWindowTestHome()
{
    auto home = std::make_unique<QTemporaryDir>();
    if (!home->isValid())
        return nullptr;
    qputenv("HOME", QFile::encodeName(home->path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home->filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home->filePath(QStringLiteral("data"))));
    return home;
}

// The values of the program's settings key, through the store itself: on
// Windows that is the registry, which outlives a test, so a test takes
// away first the values it relies on.
inline void deleteStoredValues(const QStringList &names)
{
    Registry reg;
    QVERIFY(reg.OpenKey(res::settingsKeyPath(), true));
    for (const QString &name : names)
        reg.DeleteValue(name);
    reg.CloseKey();
}

inline void storeValues(
    const QMap<QString, int> &integers, const QMap<QString, QString> &strings = {})
{
    Registry reg;
    QVERIFY(reg.OpenKey(res::settingsKeyPath(), true));
    for (auto it = integers.cbegin(); it != integers.cend(); ++it)
        reg.WriteInteger(it.key(), it.value());
    for (auto it = strings.cbegin(); it != strings.cend(); ++it)
        reg.WriteString(it.key(), it.value());
    reg.CloseKey();
}

inline std::optional<int> storedInteger(const QString &name)
{
    Registry reg;
    if (!reg.OpenKey(res::settingsKeyPath(), false) || !reg.ValueExists(name))
        return std::nullopt;
    return reg.ReadInteger(name);
}

inline std::optional<QString> storedString(const QString &name)
{
    Registry reg;
    if (!reg.OpenKey(res::settingsKeyPath(), false) || !reg.ValueExists(name))
        return std::nullopt;
    return reg.ReadString(name);
}

} // namespace tavrolin::test
