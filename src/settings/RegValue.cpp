#include "settings/RegValue.h"

#include "platform/Errors.h"

#include <QCoreApplication>

namespace tavrolin {

std::uint32_t dwordOfValue(const RegValue *value, const QString &name)
{
    if (!value)
        throw ERegistryException(
            QCoreApplication::translate("Errors", "Failed to get data for '%1'").arg(name));
    if (value->type != REG_DWORD || value->data.size() != 4)
        throw ERegistryException(
            QCoreApplication::translate("Errors", "Invalid data type for '%1'").arg(name));
    // Little-endian, as the registry stores it.
    std::uint32_t number = 0;
    for (int b = 3; b >= 0; --b)
        number = (number << 8) | static_cast<unsigned char>(value->data[b]);
    return number;
}

bool hasStringData(const RegValue *value, const QString &name)
{
    if (!value || value->data.isEmpty())
        return false;
    if (value->type != REG_SZ && value->type != REG_EXPAND_SZ)
        throw ERegistryException(
            QCoreApplication::translate("Errors", "Invalid data type for '%1'").arg(name));
    return true;
}

} // namespace tavrolin
