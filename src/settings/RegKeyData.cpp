#include "settings/RegKeyData.h"

namespace tavrolin {

const RegValue *RegKeyData::find(QByteArrayView name) const
{
    for (const RegValue &v : values) {
        if (QByteArrayView(v.name).compare(name, Qt::CaseInsensitive) == 0)
            return &v;
    }
    return nullptr;
}

void RegKeyData::set(RegValue value)
{
    for (RegValue &v : values) {
        if (QByteArrayView(v.name).compare(value.name, Qt::CaseInsensitive) == 0) {
            // The stored spelling of the name stays, as in the registry.
            v.type = value.type;
            v.data = std::move(value.data);
            return;
        }
    }
    values.append(std::move(value));
}

bool RegKeyData::remove(QByteArrayView name)
{
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (QByteArrayView(values[i].name).compare(name, Qt::CaseInsensitive) == 0) {
            values.remove(i);
            return true;
        }
    }
    return false;
}

} // namespace tavrolin
