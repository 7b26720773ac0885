#pragma once

#include "settings/RegValue.h"

#include <QByteArrayView>
#include <QList>

namespace tavrolin {

// The contents of one key as the settings file holds it: the key's full
// name (e.g. "HKEY_CURRENT_USER\Software\Morvane\Tavrolin") and its values
// in file order.
struct RegKeyData
{
    QByteArray key;
    QList<RegValue> values;

    // The value of that name (ASCII case ignored), or null.
    const RegValue *find(QByteArrayView name) const;
    // Replaces the value of the same name where it stands, or appends it.
    // These search the values: they serve the handful of values the program
    // reads and writes; a whole file is read by regfile::parse, which keeps
    // an index of its own.
    void set(RegValue value);
    // Removes the value of that name; false when there is none.
    bool remove(QByteArrayView name);

    friend bool operator==(const RegKeyData &, const RegKeyData &) = default;
};

} // namespace tavrolin
