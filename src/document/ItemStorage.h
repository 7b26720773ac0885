#pragma once

#include "document/ChunkedArray.h"

#include <QByteArray>
#include <QByteArrayView>

#include <limits>

namespace tavrolin {

// The bytes of a list's items and where each item's text lies in them: the
// loaded file, kept whole, the texts added or changed since, appended to a
// buffer of their own, and one slice per item. The list, its snapshots and
// a file read for it all hold their items this way.
struct ItemStorage
{
    // Where an item's bytes live: a range of the loaded file's buffer, or of
    // the buffer that collects the texts added or changed since. The top
    // bit of `pos` tells the two apart. A list keeps its slices narrow (8
    // bytes: a 31-bit offset and a 32-bit length) while every offset and
    // length fits, which halves the memory moved on each insert, delete and
    // move; it turns to wide slices (16 bytes) once one does not.
    struct NarrowSlice
    {
        static constexpr quint32 extraBit = quint32(1) << 31;
        quint32 pos = 0;
        quint32 length = 0;

        static bool fits(qsizetype offset, qsizetype length)
        {
            return quint64(offset) < extraBit
                && quint64(length) <= std::numeric_limits<quint32>::max();
        }
        static NarrowSlice make(bool inExtra, qsizetype offset, qsizetype length)
        {
            return NarrowSlice{quint32(offset) | (inExtra ? extraBit : 0), quint32(length)};
        }
        bool inExtra() const { return (pos & extraBit) != 0; }
        qsizetype offset() const { return qsizetype(pos & ~extraBit); }
        qsizetype size() const { return qsizetype(length); }
    };

    struct WideSlice
    {
        static constexpr quint64 extraBit = quint64(1) << 63;
        quint64 pos = 0;
        qsizetype length = 0;

        static bool fits(qsizetype, qsizetype) { return true; }
        static WideSlice make(bool inExtra, qsizetype offset, qsizetype length)
        {
            return WideSlice{quint64(offset) | (inExtra ? extraBit : 0), length};
        }
        bool inExtra() const { return (pos & extraBit) != 0; }
        qsizetype offset() const { return qsizetype(pos & ~extraBit); }
        qsizetype size() const { return length; }
    };

    QByteArray file; // the loaded file, kept whole
    QByteArray extra; // texts added or changed since, appended
    ChunkedArray<NarrowSlice> narrow; // the slices while they fit narrow ones
    ChunkedArray<WideSlice> wide; // the slices once one did not
    bool isWide = false;
    qsizetype liveBytes = 0; // sum of the items' lengths

    // Calls f with the array that holds the slices.
    template <typename F> decltype(auto) visit(F &&f) { return isWide ? f(wide) : f(narrow); }
    template <typename F> decltype(auto) visit(F &&f) const { return isWide ? f(wide) : f(narrow); }

    qsizetype count() const
    {
        return visit([](const auto &slices) { return slices.size(); });
    }

    template <typename S> QByteArrayView viewOf(const S &s) const
    {
        const char *base = s.inExtra() ? extra.constData() : file.constData();
        return QByteArrayView(base + s.offset(), s.size());
    }

    QByteArrayView viewAt(qsizetype i) const
    {
        return visit([&](const auto &slices) { return viewOf(slices[i]); });
    }
};

} // namespace tavrolin
