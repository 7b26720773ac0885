#include "document/ItemList.h"

#include "document/ChunkedArray.h"

#include "platform/Errors.h"
#include "platform/HugePages.h"
#include "platform/OwnFile.h"
#include "platform/RegularFile.h"
#include "platform/SafeWrite.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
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

// Below this much dead text the store is never compacted.
constexpr qsizetype compactThreshold = 64 * 1024;

// Where CR, LF and NUL bytes are among 64 bytes (bit i: byte i).
struct LineEndMasks
{
    quint64 cr = 0;
    quint64 lf = 0;
    quint64 nul = 0;
};

inline LineEndMasks lineEndMasksPlain(const char *p)
{
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i nul = _mm_setzero_si128();
    LineEndMasks m;
    for (int part = 0; part < 4; ++part) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * part));
        const int shift = 16 * part;
        m.cr |= quint64(quint32(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr)))) << shift;
        m.lf |= quint64(quint32(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)))) << shift;
        m.nul |= quint64(quint32(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, nul)))) << shift;
    }
    return m;
#else
    LineEndMasks m;
    for (int i = 0; i < 64; ++i) {
        m.cr |= quint64(p[i] == '\r') << i;
        m.lf |= quint64(p[i] == '\n') << i;
        m.nul |= quint64(p[i] == '\0') << i;
    }
    return m;
#endif
}

#if defined(__x86_64__) || defined(__i386__)
#define TAVROLIN_SPLIT_AVX2 1
// The same with 32 bytes at a time, for processors that have AVX2.
__attribute__((target("avx2"))) LineEndMasks lineEndMasksAvx2(const char *p)
{
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i nul = _mm256_setzero_si256();
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + 32));
    const auto bits = [](__m256i a, __m256i b) __attribute__((target("avx2")))
    {
        return quint64(quint32(_mm256_movemask_epi8(a)))
            | (quint64(quint32(_mm256_movemask_epi8(b))) << 32);
    };
    LineEndMasks m;
    m.cr = bits(_mm256_cmpeq_epi8(low, cr), _mm256_cmpeq_epi8(high, cr));
    m.lf = bits(_mm256_cmpeq_epi8(low, lf), _mm256_cmpeq_epi8(high, lf));
    m.nul = bits(_mm256_cmpeq_epi8(low, nul), _mm256_cmpeq_epi8(high, nul));
    return m;
}
#endif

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
    QByteArray file; // the loaded file, kept whole
    QByteArray extra; // texts added or changed since, appended
    ChunkedArray<NarrowSlice> narrow; // the slices while they fit narrow ones
    ChunkedArray<WideSlice> wide; // the slices once one did not
    bool isWide = false;
    qsizetype liveBytes = 0; // sum of the items' lengths
    ItemListObserver *observer = nullptr;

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

    // From now on every slice is a wide one.
    void widen()
    {
        if (isWide)
            return;
        std::vector<WideSlice> slices;
        slices.reserve(size_t(narrow.size()));
        narrow.forEach([&](qsizetype, const NarrowSlice &s) {
            slices.push_back(WideSlice::make(s.inExtra(), s.offset(), s.size()));
        });
        wide = ChunkedArray<WideSlice>(std::move(slices));
        narrow = ChunkedArray<NarrowSlice>();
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
            std::vector<S> moved;
            moved.reserve(size_t(slices.size()));
            qsizetype at = 0;
            slices.forEach([&](qsizetype, const S &s) {
                const QByteArrayView v = viewOf(s);
                if (!v.isEmpty())
                    std::memcpy(out + at, v.data(), size_t(v.size()));
                moved.push_back(S::make(false, at, v.size()));
                at += v.size();
            });
            slices = ChunkedArray<S>(std::move(moved));
        });
        file = std::move(packed);
        extra = QByteArray();
    }

    void checkIndex(int i) const
    {
        if (i < 0 || qsizetype(i) >= count())
            throw EStringListError::indexOutOfBounds(i);
    }
};

struct ItemList::Snapshot::Data
{
    QByteArray file;
    QByteArray extra;
    ChunkedArray<NarrowSlice> narrow;
    ChunkedArray<WideSlice> wide;
    bool isWide = false;
};

ItemList::ItemList()
    : d(std::make_unique<Private>())
{ }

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
    return d->viewAt(i);
}

void ItemList::Add(QByteArrayView s)
{
    Insert(Count(), s);
}

void ItemList::Insert(int i, QByteArrayView s)
{
    if (i < 0 || i > Count())
        throw EStringListError::indexOutOfBounds(i);
    if (d->count() >= qsizetype(std::numeric_limits<int>::max()))
        throw EStringListError::indexOutOfBounds(i);
    const Private::Stored stored = d->store(s);
    // Whatever memory the insert needs is taken before the observer hears
    // of the change, so that a failed allocation leaves both untouched.
    d->visit([&](auto &slices) { slices.prepareInsert(i); });
    if (d->observer)
        d->observer->beginInsert(i, i);
    d->visit([&](auto &slices) {
        using S = std::decay_t<decltype(slices[0])>;
        slices.insert(i, S::make(stored.inExtra, stored.offset, stored.length));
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
        const qsizetype oldSize = slices[i].size();
        slices.set(i, S::make(stored.inExtra, stored.offset, stored.length));
        d->liveBytes += stored.length - oldSize;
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
        d->liveBytes -= slices[i].size();
        slices.erase(i);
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
    d->visit([&](auto &slices) { slices.move(from, to); });
    if (d->observer)
        d->observer->endMove();
}

void ItemList::Clear()
{
    if (d->observer)
        d->observer->beginReset();
    d->narrow = ChunkedArray<NarrowSlice>();
    d->wide = ChunkedArray<WideSlice>();
    d->isWide = false;
    d->file = QByteArray();
    d->extra = QByteArray();
    d->liveBytes = 0;
    if (d->observer)
        d->observer->endReset();
}

namespace {

// Hands the file's contents, every item followed by CR LF, to `write` as a
// producer of pieces. The text goes out through one reused chunk rather
// than as one buffer of the whole file, which would cost a page fault per
// 4 KiB.
template <typename Slices, typename ViewOf, typename Write>
void produceLines(const Slices &slices, const ViewOf &viewOf, const Write &write)
{
    constexpr qsizetype chunkSize = qsizetype(1) << 20;
    static constexpr char lineEnd[2] = {'\r', '\n'};
    QByteArray chunk(chunkSize, Qt::Uninitialized);
    typename Slices::Reader reader(slices, 0);
    const qsizetype n = slices.size();
    qsizetype item = 0;
    QByteArrayView text = n > 0 ? viewOf(reader.next()) : QByteArrayView();
    qsizetype done = 0; // of item `item`'s text and line end
    write([&]() -> QByteArrayView {
        char *const out = chunk.data();
        qsizetype filled = 0;
        while (item < n && filled < chunkSize) {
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
                done = 0;
                if (++item < n)
                    text = viewOf(reader.next());
            }
        }
        return QByteArrayView(out, filled);
    });
}

} // namespace

void ItemList::SaveToFile(const QString &path) const
{
    d->visit([&](const auto &slices) {
        produceLines(
            slices, [&](const auto &s) { return d->viewOf(s); },
            [&](const SafeWriteProducer &produce) { safeWriteFile(path, produce); });
    });
}

QString ItemList::SaveToNewFile(const QString &folder, const QByteArray &prefix) const
{
    QString written;
    d->visit([&](const auto &slices) {
        produceLines(
            slices, [&](const auto &s) { return d->viewOf(s); },
            [&](const SafeWriteProducer &produce) {
                written = writeNewFile(folder, prefix, produce);
            });
    });
    return written;
}

namespace {

// Splits [begin, begin + size) into lines (CR LF, CR or LF ends one; a NUL
// ends the text). The line ends of 64 bytes at a time are found at once and
// taken bit by bit; the LF of a CR LF is dropped from them beforehand.
template <typename S> class LineSplitter
{
public:
    LineSplitter(const QString &path, const char *begin, qsizetype size)
        : m_path(path)
        , m_begin(begin)
        , m_size(size)
        , m_slices(std::min(estimateLines(begin, size), size / 2 + 1), adviseHugePages)
    { }

    // The slices; `*textEnd` gets where the text ends and `*live` the sum
    // of the lines' lengths.
    ChunkedArray<S> split(qsizetype *textEnd, qsizetype *live)
    {
#if defined(TAVROLIN_SPLIT_AVX2)
        static const bool avx2 = __builtin_cpu_supports("avx2");
        const qsizetype block = avx2 ? blocksAvx2() : blocks<lineEndMasksPlain>();
#else
        const qsizetype block = blocks<lineEndMasksPlain>();
#endif
        const qsizetype end = rest(block);
        *textEnd = end;
        *live = m_total;
        return m_slices.take();
    }

private:
    void push(qsizetype from, qsizetype to)
    {
        if (m_slices.size() >= qsizetype(std::numeric_limits<int>::max()))
            throw EFOpenError::forPath(m_path);
        m_slices.push(S::make(false, from, to - from));
        m_total += to - from;
    }

    // Takes the lines of whole 64-byte blocks up to the first block that
    // holds a NUL; returns where it stopped.
    template <LineEndMasks (*masksOf)(const char *)> qsizetype blocks()
    {
        // Kept in locals: the loop runs once per line.
        qsizetype start = m_start;
        qsizetype total = m_total;
        quint64 crBefore = 0; // 1: the byte before the block is a CR
        qsizetype block = 0;
        for (; block + 64 <= m_size; block += 64) {
            const LineEndMasks m = masksOf(m_begin + block);
            // A NUL ends the text; near the most items a list holds, each
            // line is counted. Both are left to rest().
            if (m.nul != 0 || m_slices.size() > qsizetype(std::numeric_limits<int>::max() - 64))
                break;
            // An LF right after a CR belongs to that CR's line end.
            const quint64 pairedLf = m.lf & ((m.cr << 1) | crBefore);
            crBefore = m.cr >> 63;
            if ((pairedLf & 1) != 0 && start == block)
                ++start; // a CR LF across two blocks
            S *out = m_slices.room(64);
            for (quint64 ends = (m.cr | m.lf) & ~pairedLf; ends != 0; ends &= ends - 1) {
                const int bit = std::countr_zero(ends);
                const qsizetype at = block + bit;
                *out++ = S::make(false, start, at - start);
                total += at - start;
                start = at + 1 + qsizetype((pairedLf >> bit >> 1) & 1);
            }
            m_slices.filledTo(out);
        }
        if (crBefore != 0 && start == block && block < m_size && m_begin[block] == '\n')
            ++start;
        m_start = start;
        m_total = total;
        return block;
    }

#if defined(TAVROLIN_SPLIT_AVX2)
    // (flatten: the loop and the masks are compiled into this function, for
    // AVX2.)
    __attribute__((target("avx2"), flatten)) qsizetype blocksAvx2()
    {
        return blocks<lineEndMasksAvx2>();
    }
#endif

    // Byte by byte from `from` to the end of the text; returns that end.
    qsizetype rest(qsizetype from)
    {
        for (qsizetype at = std::max(from, m_start); at < m_size; ++at) {
            const char c = m_begin[at];
            if (c == '\0') {
                if (at > m_start)
                    push(m_start, at);
                return at;
            }
            if (c != '\r' && c != '\n')
                continue;
            push(m_start, at);
            m_start = at + 1;
            if (c == '\r' && m_start < m_size && m_begin[m_start] == '\n')
                ++m_start;
            at = m_start - 1;
        }
        if (m_start < m_size)
            push(m_start, m_size);
        return m_size;
    }

    const QString &m_path;
    const char *const m_begin;
    const qsizetype m_size;
    typename ChunkedArray<S>::Builder m_slices;
    qsizetype m_total = 0;
    qsizetype m_start = 0; // where the current line starts
};

} // namespace

struct ItemList::Loaded::Data
{
    QByteArray file;
    ChunkedArray<NarrowSlice> narrow;
    ChunkedArray<WideSlice> wide;
    bool isWide = false;
    qsizetype liveBytes = 0;
};

ItemList::Loaded::Loaded() = default;
ItemList::Loaded::~Loaded() = default;
ItemList::Loaded::Loaded(Loaded &&) noexcept = default;
ItemList::Loaded &ItemList::Loaded::operator=(Loaded &&) noexcept = default;

int ItemList::Loaded::count() const
{
    if (!d)
        return 0;
    return int(d->isWide ? d->wide.size() : d->narrow.size());
}

ItemList::Loaded ItemList::readFile(const QString &path, const std::atomic<bool> *stop)
{
    RegularFile read = readRegularFile(path, {.stop = stop});
    if (!read.isRead())
        throw EFOpenError::forPath(path);
    QByteArray buffer = std::move(read.contents);

    auto data = std::make_unique<Loaded::Data>();
    const bool narrow = NarrowSlice::fits(buffer.size(), buffer.size());
    qsizetype end = 0;
    if (narrow)
        data->narrow = LineSplitter<NarrowSlice>(path, buffer.constData(), buffer.size())
                           .split(&end, &data->liveBytes);
    else
        data->wide = LineSplitter<WideSlice>(path, buffer.constData(), buffer.size())
                         .split(&end, &data->liveBytes);
    if (end < buffer.size()) {
        const bool mostlyCut = end < buffer.size() / 2;
        buffer.truncate(end);
        if (mostlyCut)
            buffer.squeeze();
    }
    data->file = std::move(buffer);
    data->isWide = !narrow;
    Loaded loaded;
    loaded.d = std::move(data);
    return loaded;
}

void ItemList::replaceWith(Loaded &&loaded)
{
    const std::unique_ptr<Loaded::Data> data = std::move(loaded.d);
    if (d->observer)
        d->observer->beginReset();
    if (data) {
        d->file = std::move(data->file);
        d->narrow = std::move(data->narrow);
        d->wide = std::move(data->wide);
        d->isWide = data->isWide;
        d->liveBytes = data->liveBytes;
    } else {
        d->file = QByteArray();
        d->narrow = ChunkedArray<NarrowSlice>();
        d->wide = ChunkedArray<WideSlice>();
        d->isWide = false;
        d->liveBytes = 0;
    }
    d->extra = QByteArray();
    d->compactIfWasteful();
    if (d->observer)
        d->observer->endReset();
}

void ItemList::LoadFromFile(const QString &path)
{
    replaceWith(readFile(path));
}

void ItemList::setObserver(ItemListObserver *observer)
{
    d->observer = observer;
}

ItemList::Snapshot ItemList::snapshot() const
{
    auto data = std::make_shared<Snapshot::Data>();
    data->file = d->file;
    data->extra = d->extra;
    data->narrow = d->narrow;
    data->wide = d->wide;
    data->isWide = d->isWide;
    Snapshot snapshot;
    snapshot.d = std::move(data);
    return snapshot;
}

ItemList::Snapshot::Snapshot() = default;
ItemList::Snapshot::~Snapshot() = default;
ItemList::Snapshot::Snapshot(const Snapshot &) = default;
ItemList::Snapshot &ItemList::Snapshot::operator=(const Snapshot &) = default;

int ItemList::Snapshot::count() const
{
    if (!d)
        return 0;
    return int(d->isWide ? d->wide.size() : d->narrow.size());
}

void ItemList::Snapshot::texts(int first, int n, QByteArrayView *out) const
{
    Q_ASSERT(first >= 0 && n >= 0 && first + n <= count());
    const auto fill = [&](const auto &slices) {
        slices.forEachRun(first, n, [&](qsizetype at, const auto *runSlices, qsizetype runLength) {
            QByteArrayView *to = out + (at - first);
            for (qsizetype j = 0; j < runLength; ++j) {
                const auto &s = runSlices[j];
                const char *base = s.inExtra() ? d->extra.constData() : d->file.constData();
                to[j] = QByteArrayView(base + s.offset(), s.size());
            }
        });
    };
    if (n <= 0)
        return;
    if (d->isWide)
        fill(d->wide);
    else
        fill(d->narrow);
}

} // namespace tavrolin
