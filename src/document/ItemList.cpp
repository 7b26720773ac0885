#include "document/ItemList.h"

#include "platform/Errors.h"
#include "platform/FileName.h"
#include "platform/SafeWrite.h"

#include <QFile>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavrolin {
namespace {

// Where an item's bytes live: a range of the loaded file's buffer, or of the
// buffer that collects the texts added or changed since. The top bit of
// `pos` tells the two apart. A list keeps its slices narrow (8 bytes: a
// 31-bit offset and a 32-bit length) while every offset and length fits,
// which halves the memory moved on each insert, delete and move; it turns
// to wide slices (16 bytes) once one does not.
struct NarrowSlice
{
    static constexpr quint32 extraBit = quint32(1) << 31;
    quint32 pos = 0;
    quint32 length = 0;

    static bool fits(qsizetype offset, qsizetype length)
    {
        return quint64(offset) < extraBit && quint64(length) <= std::numeric_limits<quint32>::max();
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

// Asks the kernel for huge pages under a large fresh allocation that is
// about to be filled whole, so that it takes a few hundred page faults
// rather than one per 4 KiB (only where transparent huge pages are enabled
// on request). Nothing happens where it is not available.
void adviseHugePages(const void *data, qsizetype size)
{
#if defined(MADV_HUGEPAGE)
    constexpr quintptr huge = quintptr(2) << 20;
    if (size < qsizetype(4 * huge))
        return;
    const quintptr first = (quintptr(data) + huge - 1) & ~(huge - 1);
    const quintptr last = (quintptr(data) + quintptr(size)) & ~(huge - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void *>(first), size_t(last - first), MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(size);
#endif
}

// Below this much dead text the store is never compacted.
constexpr qsizetype compactThreshold = 64 * 1024;

// Reads the file at `path` whole. Only a regular file is read: a FIFO would
// block in open() and a device such as /dev/zero never ends.
QByteArray readRegularFile(const QString &path)
{
    const QByteArray name = fileNameToBytes(path);
    struct stat st {};
    if (name.isEmpty() || ::stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        throw EFOpenError::forPath(path);

    int fd;
    do {
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw EFOpenError::forPath(path);

    struct FdCloser
    {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};

    // The path may have been replaced between stat() and open().
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        throw EFOpenError::forPath(path);

    QByteArray buffer;
    if (st.st_size > 0) {
        if (quint64(st.st_size) >= quint64(std::numeric_limits<qsizetype>::max() / 2))
            throw EFOpenError::forPath(path);
        buffer.resize(qsizetype(st.st_size));
        adviseHugePages(buffer.constData(), buffer.size());
    }
    const qsizetype wanted = buffer.size();
    qsizetype got = 0;
    char *data = buffer.data();
    while (got < wanted) {
        const ssize_t n = ::read(fd, data + got, size_t(wanted - got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw EFOpenError::forPath(path);
        }
        if (n == 0)
            break; // the file shrank meanwhile: only what was read counts
        got += n;
    }
    buffer.truncate(got);
    return buffer;
}

// The index of the first CR, LF or NUL in [from, end), or end. Sixteen bytes
// are compared at a time where the processor allows.
qsizetype findLineEnd(const char *begin, qsizetype from, qsizetype end)
{
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i nul = _mm_setzero_si128();
    for (; i + 16 <= end; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(begin + i));
        const __m128i ends = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)),
                                          _mm_cmpeq_epi8(bytes, nul));
        const int hits = _mm_movemask_epi8(ends);
        if (hits != 0)
            return i + std::countr_zero(unsigned(hits));
    }
#endif
    for (; i < end; ++i) {
        if (begin[i] == '\r' || begin[i] == '\n' || begin[i] == '\0')
            return i;
    }
    return end;
}

// About how many lines [begin, begin + size) holds, from the first part of
// it, with some room to spare: enough to reserve the slices once.
qsizetype estimateLines(const char *begin, qsizetype size)
{
    constexpr qsizetype sample = 64 * 1024;
    if (size <= sample)
        return size / 2 + 1;
    qsizetype lines = 0;
    for (qsizetype i = 0; i < sample; ++i)
        lines += begin[i] == '\n';
    return qsizetype(double(lines + 1) * (double(size) / double(sample)) * 1.15) + 16;
}

} // namespace

struct ItemList::Private
{
    QByteArray file;   // the loaded file, kept whole
    QByteArray extra;  // texts added or changed since, appended
    std::vector<NarrowSlice> narrow; // the slices while they fit narrow ones
    std::vector<WideSlice> wide;     // the slices once one did not
    bool isWide = false;
    qsizetype liveBytes = 0; // sum of the items' lengths
    ItemListObserver *observer = nullptr;

    // Calls f with the vector that holds the slices.
    template <typename F>
    decltype(auto) visit(F &&f)
    {
        return isWide ? f(wide) : f(narrow);
    }
    template <typename F>
    decltype(auto) visit(F &&f) const
    {
        return isWide ? f(wide) : f(narrow);
    }

    size_t count() const
    {
        return visit([](const auto &slices) { return slices.size(); });
    }

    template <typename S>
    QByteArrayView viewOf(const S &s) const
    {
        const char *base = s.inExtra() ? extra.constData() : file.constData();
        return QByteArrayView(base + s.offset(), s.size());
    }

    QByteArrayView viewAt(size_t i) const
    {
        return visit([&](const auto &slices) { return viewOf(slices[i]); });
    }

    // From now on every slice is a wide one.
    void widen()
    {
        if (isWide)
            return;
        std::vector<WideSlice> slices;
        slices.reserve(std::max(narrow.capacity(), size_t(16)));
        for (const NarrowSlice &s : narrow)
            slices.push_back(WideSlice::make(s.inExtra(), s.offset(), s.size()));
        wide = std::move(slices);
        narrow = std::vector<NarrowSlice>();
        isWide = true;
    }

    // Stores the bytes of s in the append buffer and returns where they are
    // (in the append buffer, at offset, length). The slices are widened
    // first when that range does not fit a narrow one.
    struct Stored
    {
        bool inExtra;
        qsizetype offset;
        qsizetype length;
    };
    Stored store(QByteArrayView s)
    {
        if (s.isEmpty())
            return Stored{false, 0, 0};
        // s may point into our own append buffer, which append() may move.
        const char *begin = extra.constData();
        if (s.data() >= begin && s.data() < begin + extra.size()) {
            const QByteArray copy = s.toByteArray();
            return store(copy);
        }
        if (!NarrowSlice::fits(extra.size(), s.size()))
            widen();
        const Stored stored{true, extra.size(), s.size()};
        extra.append(s.data(), s.size());
        return stored;
    }

    qsizetype storedBytes() const { return file.size() + extra.size(); }

    // Copies the live texts into one fresh buffer once the dead bytes
    // outweigh them, so that the cost is shared out over the changes that
    // made the garbage.
    void compactIfWasteful()
    {
        const qsizetype garbage = storedBytes() - liveBytes;
        if (garbage < compactThreshold || garbage <= liveBytes)
            return;
        if (!NarrowSlice::fits(liveBytes, 0))
            widen();
        QByteArray packed(liveBytes, Qt::Uninitialized);
        char *out = packed.data();
        visit([&](auto &slices) {
            using S = std::decay_t<decltype(slices[0])>;
            qsizetype at = 0;
            for (S &s : slices) {
                const QByteArrayView v = viewOf(s);
                if (!v.isEmpty())
                    std::memcpy(out + at, v.data(), size_t(v.size()));
                s = S::make(false, at, v.size());
                at += v.size();
            }
        });
        file = std::move(packed);
        extra = QByteArray();
    }

    void checkIndex(int i) const
    {
        if (i < 0 || qsizetype(i) >= qsizetype(count()))
            throw EStringListError::indexOutOfBounds(i);
    }
};

ItemList::ItemList() : d(std::make_unique<Private>()) {}

ItemList::~ItemList() = default;

int ItemList::Count() const
{
    return int(d->count());
}

QByteArray ItemList::Get(int i) const
{
    return view(i).toByteArray();
}

QByteArrayView ItemList::view(int i) const
{
    d->checkIndex(i);
    return d->viewAt(size_t(i));
}

void ItemList::Add(QByteArrayView s)
{
    Insert(Count(), s);
}

void ItemList::Insert(int i, QByteArrayView s)
{
    if (i < 0 || i > Count())
        throw EStringListError::indexOutOfBounds(i);
    if (d->count() >= size_t(std::numeric_limits<int>::max()))
        throw EStringListError::indexOutOfBounds(i);
    const Private::Stored stored = d->store(s);
    // Grow before the observer hears of the change, so that a failed
    // allocation leaves both untouched.
    d->visit([](auto &slices) {
        if (slices.size() == slices.capacity())
            slices.reserve(std::max<size_t>(16, slices.size() * 2));
    });
    if (d->observer)
        d->observer->beginInsert(i, i);
    d->visit([&](auto &slices) {
        using S = std::decay_t<decltype(slices[0])>;
        slices.insert(slices.begin() + i, S::make(stored.inExtra, stored.offset, stored.length));
    });
    d->liveBytes += stored.length;
    d->compactIfWasteful();
    if (d->observer)
        d->observer->endInsert();
}

void ItemList::Set(int i, QByteArrayView s)
{
    d->checkIndex(i);
    const Private::Stored stored = d->store(s);
    d->visit([&](auto &slices) {
        using S = std::decay_t<decltype(slices[0])>;
        S &old = slices[size_t(i)];
        d->liveBytes += stored.length - old.size();
        old = S::make(stored.inExtra, stored.offset, stored.length);
    });
    d->compactIfWasteful();
    if (d->observer)
        d->observer->changed(i);
}

void ItemList::Delete(int i)
{
    d->checkIndex(i);
    if (d->observer)
        d->observer->beginRemove(i, i);
    d->visit([&](auto &slices) {
        d->liveBytes -= slices[size_t(i)].size();
        slices.erase(slices.begin() + i);
    });
    if (d->count() == 0) {
        d->file = QByteArray();
        d->extra = QByteArray();
    } else {
        d->compactIfWasteful();
    }
    if (d->observer)
        d->observer->endRemove();
}

void ItemList::Move(int from, int to)
{
    d->checkIndex(from);
    d->checkIndex(to);
    if (from == to)
        return;
    if (d->observer)
        d->observer->beginMove(from, to);
    // One shift of the slices in between (a memmove), then the moved one.
    d->visit([&](auto &slices) {
        const auto first = slices.begin();
        const auto moved = slices[size_t(from)];
        if (from < to)
            std::move(first + from + 1, first + to + 1, first + from);
        else
            std::move_backward(first + to, first + from, first + from + 1);
        slices[size_t(to)] = moved;
    });
    if (d->observer)
        d->observer->endMove();
}

void ItemList::Clear()
{
    if (d->observer)
        d->observer->beginReset();
    d->narrow = std::vector<NarrowSlice>();
    d->wide = std::vector<WideSlice>();
    d->isWide = false;
    d->file = QByteArray();
    d->extra = QByteArray();
    d->liveBytes = 0;
    if (d->observer)
        d->observer->endReset();
}

void ItemList::SaveToFile(const QString &path) const
{
    // The text goes out through one reused chunk rather than as one buffer
    // of the whole file, which would cost a page fault per 4 KiB.
    constexpr qsizetype chunkSize = qsizetype(1) << 20;
    static constexpr char lineEnd[2] = {'\r', '\n'};
    QByteArray chunk(chunkSize, Qt::Uninitialized);
    const size_t n = d->count();
    size_t item = 0;
    qsizetype done = 0; // of item `item`'s text and line end
    safeWriteFile(path, [&]() -> QByteArrayView {
        char *const out = chunk.data();
        qsizetype filled = 0;
        while (item < n && filled < chunkSize) {
            const QByteArrayView text = d->viewAt(item);
            qsizetype taken;
            if (done < text.size()) {
                taken = std::min(text.size() - done, chunkSize - filled);
                std::memcpy(out + filled, text.data() + done, size_t(taken));
            } else {
                const qsizetype from = done - text.size();
                taken = std::min(qsizetype(2) - from, chunkSize - filled);
                std::memcpy(out + filled, lineEnd + from, size_t(taken));
            }
            filled += taken;
            done += taken;
            if (done == text.size() + 2) {
                ++item;
                done = 0;
            }
        }
        return QByteArrayView(out, filled);
    });
}

namespace {

// Splits [begin, begin + end) into lines (CR LF, CR or LF ends one; a NUL
// ends the text) and returns the slices; `*textEnd` gets where the text
// ends and `*live` the sum of the lines' lengths.
template <typename S>
std::vector<S> splitLines(const QString &path, const char *begin, qsizetype size, qsizetype *textEnd,
                          qsizetype *live)
{
    std::vector<S> slices;
    const size_t reserve = size_t(std::min(estimateLines(begin, size), size / 2 + 1));
    slices.reserve(reserve);
    adviseHugePages(slices.data(), qsizetype(reserve * sizeof(S)));
    qsizetype total = 0;
    qsizetype p = 0;
    while (p < size) {
        const qsizetype stop = findLineEnd(begin, p, size);
        if (stop < size && begin[stop] == '\0') {
            if (stop > p) {
                if (slices.size() >= size_t(std::numeric_limits<int>::max()))
                    throw EFOpenError::forPath(path);
                slices.push_back(S::make(false, p, stop - p));
                total += stop - p;
            }
            *textEnd = stop;
            *live = total;
            return slices;
        }
        if (slices.size() >= size_t(std::numeric_limits<int>::max()))
            throw EFOpenError::forPath(path);
        slices.push_back(S::make(false, p, stop - p));
        total += stop - p;
        p = stop;
        if (p < size && begin[p] == '\r')
            ++p;
        if (p < size && begin[p] == '\n')
            ++p;
    }
    *textEnd = size;
    *live = total;
    return slices;
}

} // namespace

void ItemList::LoadFromFile(const QString &path)
{
    QByteArray buffer = readRegularFile(path);

    const bool narrow = NarrowSlice::fits(buffer.size(), buffer.size());
    qsizetype end = 0;
    qsizetype live = 0;
    std::vector<NarrowSlice> narrowSlices;
    std::vector<WideSlice> wideSlices;
    if (narrow)
        narrowSlices = splitLines<NarrowSlice>(path, buffer.constData(), buffer.size(), &end, &live);
    else
        wideSlices = splitLines<WideSlice>(path, buffer.constData(), buffer.size(), &end, &live);
    if (end < buffer.size()) {
        const bool mostlyCut = end < buffer.size() / 2;
        buffer.truncate(end);
        if (mostlyCut)
            buffer.squeeze();
    }

    if (d->observer)
        d->observer->beginReset();
    d->file = std::move(buffer);
    d->extra = QByteArray();
    d->narrow = std::move(narrowSlices);
    d->wide = std::move(wideSlices);
    d->isWide = !narrow;
    d->liveBytes = live;
    d->compactIfWasteful();
    if (d->observer)
        d->observer->endReset();
}

void ItemList::setObserver(ItemListObserver *observer)
{
    d->observer = observer;
}

} // namespace tavrolin
