#include "document/ItemFileReader.h"

#include "platform/Errors.h"
#include "platform/HugePages.h"
#include "platform/RegularFile.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace tavrolin {
namespace {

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

ItemStorage readItemFile(const QString &path, const std::atomic<bool> *stop)
{
    RegularFile read = readRegularFile(path, {.stop = stop});
    if (!read.isRead())
        throw EFOpenError::forPath(path);
    QByteArray buffer = std::move(read.contents);

    ItemStorage data;
    const bool narrow = ItemStorage::NarrowSlice::fits(buffer.size(), buffer.size());
    qsizetype end = 0;
    if (narrow)
        data.narrow
            = LineSplitter<ItemStorage::NarrowSlice>(path, buffer.constData(), buffer.size())
                  .split(&end, &data.liveBytes);
    else
        data.wide = LineSplitter<ItemStorage::WideSlice>(path, buffer.constData(), buffer.size())
                        .split(&end, &data.liveBytes);
    if (end < buffer.size()) {
        const bool mostlyCut = end < buffer.size() / 2;
        buffer.truncate(end);
        if (mostlyCut)
            buffer.squeeze();
    }
    data.file = std::move(buffer);
    data.isWide = !narrow;
    return data;
}

} // namespace tavrolin
