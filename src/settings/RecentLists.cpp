#include "settings/RecentLists.h"

#include "platform/Errors.h"
#include "platform/Logging.h"
#include "settings/Registry.h"

namespace tavrolin {
namespace {

QString valueName(int index)
{
    return QStringLiteral("RecentList%1").arg(index + 1);
}

} // namespace

QStringList readRecentLists(const Registry &reg)
{
    QStringList lists;
    for (int i = 0; i < recentListCount; ++i) {
        const QString name = valueName(i);
        if (!reg.ValueExists(name))
            continue;
        try {
            const QString list = reg.ReadString(name);
            if (!list.isEmpty() && !lists.contains(list))
                lists << list;
        } catch (const ERegistryException &error) {
            qCWarning(lcSettings,
                "Cannot read the setting %s: %s. It is left out of the recent lists.",
                qUtf8Printable(name), qUtf8Printable(error.message()));
        }
    }
    return lists;
}

void writeRecentLists(Registry &reg, const QStringList &lists)
{
    for (int i = 0; i < recentListCount; ++i) {
        const QString name = valueName(i);
        if (i < lists.size())
            reg.WriteString(name, lists.at(i));
        else if (reg.ValueExists(name))
            reg.WriteString(name, QString());
    }
}

QStringList withRecentList(QStringList lists, const QString &name)
{
    lists.removeAll(name);
    lists.prepend(name);
    while (lists.size() > recentListCount)
        lists.removeLast();
    return lists;
}

} // namespace tavrolin
