#pragma once

#include "document/ItemList.h"

#include <QByteArrayList>

namespace tavrolin::test {

// The items of a list, in order.
inline QByteArrayList contents(const ItemList &list)
{
    QByteArrayList out;
    for (int i = 0; i < list.Count(); ++i)
        out << list.Get(i);
    return out;
}

// Makes the list hold exactly `items`.
inline void fill(ItemList &list, const QByteArrayList &items)
{
    list.Clear();
    for (const QByteArray &s : items)
        list.Add(s);
}

} // namespace tavrolin::test
