#include "document/ItemList.h"

#include "document/ItemFileReader.h"
#include "document/ItemStorage.h"

#include "platform/Errors.h"
#include "platform/HugePages.h"
#include "platform/OwnFile.h"
#include "platform/SafeWrite.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

namespace tavrolin {
namespace {

// Below this much dead text the store is never compacted.
constexpr qsizetype compactThreshold = 64 * 1024;

// From this size on, a text copied into fresh memory gets huge pages: an
// item of megabytes then costs a few page faults rather than one per 4 KiB.
constexpr qsizetype largeText = qsizetype(1) << 20;

} // namespace

// The list's items and what only the list itself needs: the observer, and
// how texts are stored and the dead ones cleared away.
struct ItemList::Private : ItemStorage
{
    ItemListObserver *observer = nullptr;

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
        if (s.size() >= largeText) {
            extra.reserve(extra.size() + s.size());
            adviseHugePages(extra.constData() + extra.size(), s.size());
        }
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
        adviseHugePages(packed.constData(), packed.size());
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
    const QByteArrayView bytes = view(i);
    if (bytes.size() < largeText)
        return bytes.toByteArray();
    QByteArray copy(bytes.size(), Qt::Uninitialized);
    adviseHugePages(copy.constData(), copy.size());
    std::memcpy(copy.data(), bytes.data(), size_t(bytes.size()));
    return copy;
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
    static_cast<ItemStorage &>(*d) = ItemStorage();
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

ItemList::Loaded::Loaded() = default;
ItemList::Loaded::~Loaded() = default;
ItemList::Loaded::Loaded(Loaded &&) noexcept = default;
ItemList::Loaded &ItemList::Loaded::operator=(Loaded &&) noexcept = default;

int ItemList::Loaded::count() const
{
    return d ? int(d->count()) : 0;
}

ItemList::Loaded ItemList::readFile(const QString &path, const std::atomic<bool> *stop)
{
    Loaded loaded;
    loaded.d = std::make_unique<ItemStorage>(readItemFile(path, stop));
    return loaded;
}

void ItemList::replaceWith(Loaded &&loaded)
{
    const std::unique_ptr<ItemStorage> data = std::move(loaded.d);
    if (d->observer)
        d->observer->beginReset();
    static_cast<ItemStorage &>(*d) = data ? std::move(*data) : ItemStorage();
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
    Snapshot snapshot;
    snapshot.d = std::make_shared<const ItemStorage>(static_cast<const ItemStorage &>(*d));
    return snapshot;
}

ItemList::Snapshot::Snapshot() = default;
ItemList::Snapshot::~Snapshot() = default;
ItemList::Snapshot::Snapshot(const Snapshot &) = default;
ItemList::Snapshot &ItemList::Snapshot::operator=(const Snapshot &) = default;

int ItemList::Snapshot::count() const
{
    return d ? int(d->count()) : 0;
}

void ItemList::Snapshot::texts(int first, int n, QByteArrayView *out) const
{
    Q_ASSERT(first >= 0 && n >= 0 && first + n <= count());
    if (n <= 0)
        return;
    d->visit([&](const auto &slices) {
        slices.forEachRun(first, n, [&](qsizetype at, const auto *runSlices, qsizetype runLength) {
            QByteArrayView *to = out + (at - first);
            for (qsizetype j = 0; j < runLength; ++j)
                to[j] = d->viewOf(runSlices[j]);
        });
    });
}

} // namespace tavrolin
