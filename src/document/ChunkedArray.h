#pragma once

#include <QtGlobal>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace tavrolin {

// A sequence of plain values kept in chunks of at most chunkSize, so that an
// insert, erase or move shifts at most one chunk of values (and a table of
// one entry per chunk) however long the sequence is. An index is found by a
// binary search over the chunks' running counts.
//
// Copies share their chunks; a chunk is copied the first time one of the
// sharers changes it. A copy is therefore a cheap snapshot that later
// changes to the original never reach, and it may be read on another
// thread while the original goes on changing on its own.
template <typename T> class ChunkedArray
{
    static_assert(std::is_trivially_copyable_v<T>, "values are moved with memmove");

public:
    static constexpr qsizetype chunkSize = 4096;

    ChunkedArray() = default;

    // Takes over `values` without copying them: they stay where they are,
    // cut into chunks, until a chunk is changed.
    explicit ChunkedArray(std::vector<T> &&values)
    {
        const qsizetype n = qsizetype(values.size());
        if (n == 0)
            return;
        const auto block = std::make_shared<std::vector<T>>(std::move(values));
        adopt(block, block->data(), n);
    }

    class Builder;

    qsizetype size() const { return m_ends.empty() ? 0 : m_ends.back(); }
    bool empty() const { return m_ends.empty(); }

    const T &operator[](qsizetype i) const
    {
        const qsizetype k = chunkOf(i);
        return m_chunks[size_t(k)].data()[i - startOf(k)];
    }

    void set(qsizetype i, const T &value)
    {
        const qsizetype k = chunkOf(i);
        writable(k).data()[i - startOf(k)] = value;
    }

    // Makes sure that insert(i, ...) will not need memory, so that a caller
    // can allocate before anything else changes. Changes no value.
    void prepareInsert(qsizetype i)
    {
        if (m_chunks.empty()) {
            growTables();
            m_chunks.push_back(Chunk{allocate(), 0, chunkSize});
            m_ends.push_back(0);
            return;
        }
        const qsizetype k = chunkForInsert(i);
        if (m_chunks[size_t(k)].count < m_chunks[size_t(k)].capacity) {
            writable(k);
            return;
        }
        // A full chunk: its last eighth goes into a chunk of its own, which
        // leaves room for as many inserts here and touches little fresh
        // memory (a page of slices: fresh pages are what the first edit of
        // a chunk costs most). A smaller chunk is halved.
        growTables();
        Chunk &chunk = writable(k);
        const qsizetype keep = chunk.count - std::min(chunk.count / 2, chunkSize / 8);
        Chunk second{allocate(), chunk.count - keep, chunkSize};
        std::memcpy(static_cast<void *>(second.data()), chunk.data() + keep,
            size_t(second.count) * sizeof(T));
        if (chunk.capacity < chunkSize) {
            // A chunk of a taken-over block has no room to grow: the first
            // part moves too.
            Chunk first{allocate(), keep, chunkSize};
            std::memcpy(static_cast<void *>(first.data()), chunk.data(), size_t(keep) * sizeof(T));
            chunk = std::move(first);
        } else {
            chunk.count = keep;
        }
        m_chunks.insert(m_chunks.begin() + k + 1, std::move(second));
        m_ends.insert(m_ends.begin() + k, startOf(k) + keep);
    }

    void insert(qsizetype i, const T &value)
    {
        prepareInsert(i);
        const qsizetype k = chunkForInsert(i);
        Chunk &chunk = m_chunks[size_t(k)];
        T *data = chunk.data();
        const qsizetype at = i - startOf(k);
        std::memmove(
            static_cast<void *>(data + at + 1), data + at, size_t(chunk.count - at) * sizeof(T));
        data[at] = value;
        ++chunk.count;
        for (size_t e = size_t(k); e < m_ends.size(); ++e)
            ++m_ends[e];
    }

    // Needs memory only to copy a shared chunk.
    void erase(qsizetype i)
    {
        const qsizetype k = chunkOf(i);
        Chunk &chunk = writable(k);
        T *data = chunk.data();
        const qsizetype at = i - startOf(k);
        std::memmove(static_cast<void *>(data + at), data + at + 1,
            size_t(chunk.count - at - 1) * sizeof(T));
        --chunk.count;
        for (size_t e = size_t(k); e < m_ends.size(); ++e)
            --m_ends[e];
        if (chunk.count == 0) {
            m_chunks.erase(m_chunks.begin() + k);
            m_ends.erase(m_ends.begin() + k);
            return;
        }
        mergeSmall(k);
    }

    // Takes the value at `from` out and inserts it again so that it stands
    // at index `to` of the result. Either it moves or, when memory runs
    // out, nothing changes.
    void move(qsizetype from, qsizetype to)
    {
        if (from == to)
            return;
        const T value = (*this)[from];
        const qsizetype k = chunkOf(from);
        if (k == chunkOf(to)) {
            T *data = writable(k).data();
            const qsizetype start = startOf(k);
            const qsizetype a = from - start;
            const qsizetype b = to - start;
            if (a < b)
                std::memmove(
                    static_cast<void *>(data + a), data + a + 1, size_t(b - a) * sizeof(T));
            else
                std::memmove(
                    static_cast<void *>(data + b + 1), data + b, size_t(a - b) * sizeof(T));
            data[b] = value;
            return;
        }
        // The copy goes in first, then the original goes; the chunk of the
        // original is made writable before, so that erasing it needs nothing.
        writable(k);
        if (from < to) {
            insert(to + 1, value);
            erase(from);
        } else {
            insert(to, value);
            erase(from + 1);
        }
    }

    void clear()
    {
        m_chunks.clear();
        m_ends.clear();
    }

    // Calls f(index, value) for each value in order.
    template <typename F> void forEach(F &&f) const
    {
        qsizetype i = 0;
        for (const Chunk &chunk : m_chunks) {
            const T *data = chunk.data();
            for (qsizetype j = 0; j < chunk.count; ++j, ++i)
                f(i, data[j]);
        }
    }

    // Calls f(index, value&) for each value in order; f may change it.
    template <typename F> void forEachMutable(F &&f)
    {
        qsizetype i = 0;
        for (size_t k = 0; k < m_chunks.size(); ++k) {
            T *data = writable(qsizetype(k)).data();
            const qsizetype count = m_chunks[k].count;
            for (qsizetype j = 0; j < count; ++j, ++i)
                f(i, data[j]);
        }
    }

    // Calls f(index of the first, values, count) for the runs of
    // consecutive values that hold [first, first + n).
    template <typename F> void forEachRun(qsizetype first, qsizetype n, F &&f) const
    {
        if (n <= 0)
            return;
        qsizetype k = chunkOf(first);
        qsizetype at = first - startOf(k);
        while (n > 0) {
            const Chunk &chunk = m_chunks[size_t(k)];
            const qsizetype take = std::min(n, chunk.count - at);
            f(first, chunk.data() + at, take);
            first += take;
            n -= take;
            at = 0;
            ++k;
        }
    }

    // Reads the values in order, from a given index on.
    class Reader
    {
    public:
        Reader(const ChunkedArray &array, qsizetype i)
            : m_array(&array)
        {
            if (i < array.size()) {
                m_chunk = array.chunkOf(i);
                m_at = i - array.startOf(m_chunk);
            } else {
                m_chunk = qsizetype(array.m_chunks.size());
            }
        }

        // The value at the reader's index; the index moves on by one.
        const T &next()
        {
            while (m_at >= m_array->m_chunks[size_t(m_chunk)].count) {
                ++m_chunk;
                m_at = 0;
            }
            return m_array->m_chunks[size_t(m_chunk)].data()[m_at++];
        }

    private:
        const ChunkedArray *m_array;
        qsizetype m_chunk = 0;
        qsizetype m_at = 0;
    };

private:
    struct Chunk
    {
        std::shared_ptr<T> storage;
        qsizetype count = 0;
        qsizetype capacity = 0;
        T *data() const { return storage.get(); }
    };

    void adopt(const std::shared_ptr<void> &owner, T *values, qsizetype n)
    {
        const qsizetype chunks = (n + chunkSize - 1) / chunkSize;
        m_chunks.reserve(size_t(chunks));
        m_ends.reserve(size_t(chunks));
        for (qsizetype first = 0; first < n; first += chunkSize) {
            const qsizetype count = std::min(chunkSize, n - first);
            adoptChunk(owner, values + first, count, count);
        }
    }

    // Each chunk gets a count of owners of its own, so that it can be
    // changed in place while nothing else shares it.
    void adoptChunk(
        const std::shared_ptr<void> &owner, T *values, qsizetype count, qsizetype capacity)
    {
        std::shared_ptr<T> storage(values, [owner](T *) {});
        m_chunks.push_back(Chunk{std::move(storage), count, capacity});
        m_ends.push_back(size() + count);
    }

    // Room for one more chunk in the tables, made ahead so that adding it
    // cannot fail; they grow by half again, not one entry at a time (which
    // would copy them whole on every split).
    void growTables()
    {
        if (m_chunks.size() == m_chunks.capacity())
            m_chunks.reserve(m_chunks.size() + m_chunks.size() / 2 + 8);
        if (m_ends.size() == m_ends.capacity())
            m_ends.reserve(m_ends.size() + m_ends.size() / 2 + 8);
    }

    static std::shared_ptr<T> allocate()
    {
        T *memory = static_cast<T *>(std::malloc(size_t(chunkSize) * sizeof(T)));
        if (!memory)
            throw std::bad_alloc();
        return std::shared_ptr<T>(memory, [](T *p) { std::free(p); });
    }

    qsizetype startOf(qsizetype k) const { return k == 0 ? 0 : m_ends[size_t(k - 1)]; }

    // The chunk that holds index i (0 <= i < size()).
    qsizetype chunkOf(qsizetype i) const
    {
        Q_ASSERT(i >= 0 && i < size());
        return qsizetype(std::upper_bound(m_ends.begin(), m_ends.end(), i) - m_ends.begin());
    }

    // The chunk an insert at i (0 <= i <= size()) goes into: the one that
    // holds i, or the last one for an insert at the end.
    qsizetype chunkForInsert(qsizetype i) const
    {
        return i >= size() ? qsizetype(m_chunks.size()) - 1 : chunkOf(i);
    }

    // Chunk k, copied first when anything else shares it.
    Chunk &writable(qsizetype k)
    {
        Chunk &chunk = m_chunks[size_t(k)];
        if (chunk.storage.use_count() != 1) {
            Chunk copy{allocate(), chunk.count, chunkSize};
            std::memcpy(
                static_cast<void *>(copy.data()), chunk.data(), size_t(chunk.count) * sizeof(T));
            chunk = std::move(copy);
        }
        return chunk;
    }

    // Chunk k joins a neighbour once both are small, so that many erases do
    // not leave many nearly empty chunks. Only writable chunks of full
    // capacity take part: merging never needs memory.
    void mergeSmall(qsizetype k)
    {
        const auto mergeable = [&](qsizetype c) {
            const Chunk &chunk = m_chunks[size_t(c)];
            return chunk.capacity == chunkSize && chunk.storage.use_count() == 1;
        };
        Chunk &chunk = m_chunks[size_t(k)];
        if (chunk.count > chunkSize / 4 || !mergeable(k))
            return;
        for (const qsizetype other : {k - 1, k + 1}) {
            if (other < 0 || other >= qsizetype(m_chunks.size()))
                continue;
            Chunk &neighbour = m_chunks[size_t(other)];
            if (neighbour.count + chunk.count > chunkSize / 2 || !mergeable(other))
                continue;
            const qsizetype left = std::min(k, other);
            Chunk &into = m_chunks[size_t(left)];
            Chunk &from = m_chunks[size_t(left + 1)];
            std::memcpy(static_cast<void *>(into.data() + into.count), from.data(),
                size_t(from.count) * sizeof(T));
            into.count += from.count;
            m_chunks.erase(m_chunks.begin() + left + 1);
            m_ends.erase(m_ends.begin() + left);
            return;
        }
    }

    std::vector<Chunk> m_chunks;
    // m_ends[k]: how many values chunks 0..k hold together.
    std::vector<qsizetype> m_ends;
};

// Writes a long sequence of values in order into one block of memory that
// grows as needed (realloc moves the pages of a large block without
// copying them), then hands it over whole as a ChunkedArray. The block is
// laid out chunk by chunk with a little room left at the end of each, so
// that the first edits of the array find room in place: no allocation, no
// fresh memory, no new chunk.
template <typename T> class ChunkedArray<T>::Builder
{
public:
    // Values per chunk as written; the rest of the chunk is room.
    static constexpr qsizetype fill = chunkSize - chunkSize / 32;

    // `expected`: about how many values will come (for the first block);
    // `advise`: called with each new block, for a hint to the memory system.
    explicit Builder(qsizetype expected, void (*advise)(const void *, qsizetype) = nullptr)
        : m_advise(advise)
    {
        grow(std::max<qsizetype>(slotsFor(expected), chunkSize));
    }
    ~Builder() { std::free(m_data); }
    Builder(const Builder &) = delete;
    Builder &operator=(const Builder &) = delete;

    qsizetype size() const { return m_size; }

    void push(const T &value)
    {
        *room(1) = value;
        filledTo(m_data + m_end + 1);
    }

    // Where the next n values go (n <= chunkSize - fill), written directly;
    // filledTo() then says how far they were written.
    T *room(qsizetype n)
    {
        Q_ASSERT(n <= chunkSize - fill);
        if (m_capacity - m_end < n)
            grow(std::max(m_capacity + m_capacity / 2, m_end + n + chunkSize));
        return m_data + m_end;
    }
    void filledTo(const T *end)
    {
        const qsizetype added = qsizetype(end - (m_data + m_end));
        m_end += added;
        m_size += added;
        if (m_end - m_chunkStart >= fill) {
            m_counts.push_back(m_end - m_chunkStart);
            m_chunkStart += chunkSize;
            m_end = m_chunkStart;
        }
    }

    ChunkedArray take()
    {
        if (m_end > m_chunkStart)
            m_counts.push_back(m_end - m_chunkStart);
        ChunkedArray array;
        T *data = std::exchange(m_data, nullptr);
        const std::shared_ptr<void> owner(data, [](void *p) { std::free(p); });
        array.m_chunks.reserve(m_counts.size());
        array.m_ends.reserve(m_counts.size());
        for (size_t k = 0; k < m_counts.size(); ++k) {
            const qsizetype start = qsizetype(k) * chunkSize;
            array.adoptChunk(
                owner, data + start, m_counts[k], std::min(chunkSize, m_capacity - start));
        }
        m_counts.clear();
        m_size = m_end = m_chunkStart = 0;
        return array;
    }

private:
    static qsizetype slotsFor(qsizetype values) { return (values / fill + 1) * chunkSize; }

    void grow(qsizetype capacity)
    {
        auto *data = static_cast<T *>(
            std::realloc(static_cast<void *>(m_data), size_t(capacity) * sizeof(T)));
        if (!data)
            throw std::bad_alloc();
        m_data = data;
        m_capacity = capacity;
        if (m_advise)
            m_advise(m_data, capacity * qsizetype(sizeof(T)));
    }

    void (*m_advise)(const void *, qsizetype);
    T *m_data = nullptr;
    qsizetype m_capacity = 0; // in values
    qsizetype m_chunkStart = 0; // where the chunk being written starts
    qsizetype m_end = 0; // where the next value goes
    qsizetype m_size = 0; // values written
    std::vector<qsizetype> m_counts; // of the chunks written
};

} // namespace tavrolin
