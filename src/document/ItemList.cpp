#include "document/ItemList.h"

#include "platform/Errors.h"
#include "platform/SafeWrite.h"

#include <QFile>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavrolin {
namespace {

// Where an item's bytes live: a range of the loaded file's buffer, or of the
// buffer that collects the texts added or changed since. The top bit of
// `pos` tells the two apart, so a slice stays 16 bytes.
struct Slice
{
    static constexpr quint64 extraBit = quint64(1) << 63;
    quint64 pos = 0;
    qsizetype length = 0;

    bool inExtra() const { return (pos & extraBit) != 0; }
    qsizetype offset() const { return qsizetype(pos & ~extraBit); }
};

// Below this much dead text the store is never compacted.
constexpr qsizetype compactThreshold = 64 * 1024;

// Reads the file at `path` whole. Only a regular file is read: a FIFO would
// block in open() and a device such as /dev/zero never ends.
QByteArray readRegularFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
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

// The index of the first CR or LF in [from, end), or end. Sixteen bytes are
// compared at a time where the processor allows.
qsizetype findLineEnd(const char *begin, qsizetype from, qsizetype end)
{
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; i + 16 <= end; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(begin + i));
        const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)));
        if (hits != 0)
            return i + std::countr_zero(unsigned(hits));
    }
#endif
    for (; i < end; ++i) {
        if (begin[i] == '\r' || begin[i] == '\n')
            return i;
    }
    return end;
}

} // namespace

struct ItemList::Private
{
    QByteArray file;   // the loaded file, kept whole
    QByteArray extra;  // texts added or changed since, appended
    std::vector<Slice> slices;
    qsizetype liveBytes = 0; // sum of the items' lengths
    ItemListObserver *observer = nullptr;

    QByteArrayView viewOf(const Slice &s) const
    {
        const char *base = s.inExtra() ? extra.constData() : file.constData();
        return QByteArrayView(base + s.offset(), s.length);
    }

    // Stores the bytes of s in the append buffer and returns their slice.
    Slice store(QByteArrayView s)
    {
        Slice slice;
        slice.length = s.size();
        if (s.isEmpty())
            return slice;
        // s may point into our own append buffer, which append() may move.
        const char *begin = extra.constData();
        if (s.data() >= begin && s.data() < begin + extra.size()) {
            const QByteArray copy = s.toByteArray();
            return store(copy);
        }
        slice.pos = quint64(extra.size()) | Slice::extraBit;
        extra.append(s.data(), s.size());
        return slice;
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
        QByteArray packed(liveBytes, Qt::Uninitialized);
        char *out = packed.data();
        qsizetype at = 0;
        for (Slice &s : slices) {
            const QByteArrayView v = viewOf(s);
            if (!v.isEmpty())
                std::memcpy(out + at, v.data(), size_t(v.size()));
            s.pos = quint64(at);
            at += s.length;
        }
        file = std::move(packed);
        extra = QByteArray();
    }

    void checkIndex(int i) const
    {
        if (i < 0 || qsizetype(i) >= qsizetype(slices.size()))
            throw EStringListError::indexOutOfBounds(i);
    }
};

ItemList::ItemList() : d(std::make_unique<Private>()) {}

ItemList::~ItemList() = default;

int ItemList::Count() const
{
    return int(d->slices.size());
}

QByteArray ItemList::Get(int i) const
{
    return view(i).toByteArray();
}

QByteArrayView ItemList::view(int i) const
{
    d->checkIndex(i);
    return d->viewOf(d->slices[size_t(i)]);
}

void ItemList::Add(QByteArrayView s)
{
    Insert(Count(), s);
}

void ItemList::Insert(int i, QByteArrayView s)
{
    if (i < 0 || i > Count())
        throw EStringListError::indexOutOfBounds(i);
    if (d->slices.size() >= size_t(std::numeric_limits<int>::max()))
        throw EStringListError::indexOutOfBounds(i);
    // Grow before the observer hears of the change, so that a failed
    // allocation leaves both untouched.
    if (d->slices.size() == d->slices.capacity())
        d->slices.reserve(std::max<size_t>(16, d->slices.size() * 2));
    const Slice slice = d->store(s);
    if (d->observer)
        d->observer->beginInsert(i, i);
    d->slices.insert(d->slices.begin() + i, slice);
    d->liveBytes += slice.length;
    d->compactIfWasteful();
    if (d->observer)
        d->observer->endInsert();
}

void ItemList::Set(int i, QByteArrayView s)
{
    d->checkIndex(i);
    const Slice slice = d->store(s);
    Slice &old = d->slices[size_t(i)];
    d->liveBytes += slice.length - old.length;
    old = slice;
    d->compactIfWasteful();
    if (d->observer)
        d->observer->changed(i);
}

void ItemList::Delete(int i)
{
    d->checkIndex(i);
    if (d->observer)
        d->observer->beginRemove(i, i);
    d->liveBytes -= d->slices[size_t(i)].length;
    d->slices.erase(d->slices.begin() + i);
    if (d->slices.empty()) {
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
    const auto first = d->slices.begin();
    const Slice moved = d->slices[size_t(from)];
    if (from < to)
        std::move(first + from + 1, first + to + 1, first + from);
    else
        std::move_backward(first + to, first + from, first + from + 1);
    d->slices[size_t(to)] = moved;
    if (d->observer)
        d->observer->endMove();
}

void ItemList::Clear()
{
    if (d->observer)
        d->observer->beginReset();
    d->slices.clear();
    d->slices.shrink_to_fit();
    d->file = QByteArray();
    d->extra = QByteArray();
    d->liveBytes = 0;
    if (d->observer)
        d->observer->endReset();
}

void ItemList::SaveToFile(const QString &path) const
{
    qsizetype total = 0;
    for (const Slice &s : d->slices)
        total += s.length + 2;
    QByteArray text(total, Qt::Uninitialized);
    char *out = text.data();
    for (const Slice &s : d->slices) {
        const QByteArrayView v = d->viewOf(s);
        if (!v.isEmpty())
            std::memcpy(out, v.data(), size_t(v.size()));
        out += v.size();
        *out++ = '\r';
        *out++ = '\n';
    }
    safeWriteFile(path, text);
}

void ItemList::LoadFromFile(const QString &path)
{
    QByteArray buffer = readRegularFile(path);

    const char *const begin = buffer.constData();
    qsizetype end = buffer.size();
    if (const void *nul = std::memchr(begin, 0, size_t(end)))
        end = static_cast<const char *>(nul) - begin;

    std::vector<Slice> slices;
    slices.reserve(size_t(end / 40 + 1));
    qsizetype live = 0;
    qsizetype p = 0;
    while (p < end) {
        const qsizetype stop = findLineEnd(begin, p, end);
        if (slices.size() >= size_t(std::numeric_limits<int>::max()))
            throw EFOpenError::forPath(path);
        slices.push_back(Slice{quint64(p), stop - p});
        live += stop - p;
        p = stop;
        if (p < end && begin[p] == '\r')
            ++p;
        if (p < end && begin[p] == '\n')
            ++p;
    }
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
    d->slices = std::move(slices);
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
