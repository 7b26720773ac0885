#include "document/ItemListModel.h"

#include "document/ItemText.h"

#include <algorithm>

namespace tavrolin {

// The items shown while filtered, ascending, kept in chunks of at most a few
// thousand: the entries of a chunk are its items less the chunk's offset, so
// that a change of every item index after a point touches the entries of one
// chunk and the offsets of the others. A chunk first reads its entries from
// the result it was made of and copies them the first time they change.
class ItemListModel::ShownRows
{
public:
    explicit ShownRows(std::shared_ptr<const std::vector<int>> items)
        : m_result(std::move(items))
        , m_count(int(m_result->size()))
    {
        const int *values = m_result->data();
        for (int first = 0; first < m_count; first += madeSize) {
            Chunk chunk;
            chunk.values = values + first;
            chunk.size = std::min(madeSize, m_count - first);
            m_chunks.push_back(std::move(chunk));
            m_starts.push_back(first);
        }
    }

    int count() const { return m_count; }

    int itemAt(int row) const
    {
        const size_t k = chunkOf(row);
        const Chunk &chunk = m_chunks[k];
        return chunk.data()[row - m_starts[k]] + chunk.offset;
    }

    // The first row whose item is `item` or comes after it; count() for
    // none.
    int lowerBound(int item) const
    {
        const auto k
            = size_t(std::partition_point(m_chunks.begin(), m_chunks.end(), [&](const Chunk &c) {
                  return c.last() < item;
              }) - m_chunks.begin());
        if (k == m_chunks.size())
            return m_count;
        const Chunk &chunk = m_chunks[k];
        const int *data = chunk.data();
        return m_starts[k]
            + int(std::lower_bound(data, data + chunk.size, item - chunk.offset) - data);
    }

    int rowOf(int item) const
    {
        const int row = lowerBound(item);
        return row < m_count && itemAt(row) == item ? row : -1;
    }

    // Adds `delta` to the items of rows [first, end).
    void add(int first, int end, int delta)
    {
        if (first >= end || delta == 0)
            return;
        const size_t k0 = chunkOf(first);
        const size_t k1 = chunkOf(end - 1);
        for (size_t k = k0; k <= k1; ++k) {
            Chunk &chunk = m_chunks[k];
            const int from = std::max(first - m_starts[k], 0);
            const int to = std::min(end - m_starts[k], chunk.size);
            if (from == 0 && to == chunk.size) {
                chunk.offset += delta;
                continue;
            }
            int *data = chunk.writable();
            for (int j = from; j < to; ++j)
                data[j] += delta;
        }
    }

    // Puts `item` in at `row`, which must keep the items ascending.
    void insert(int row, int item)
    {
        if (m_chunks.empty()) {
            m_chunks.emplace_back();
            m_starts.push_back(0);
        }
        // At a chunk's start the entry goes to the end of the chunk before.
        size_t k = row == m_count ? m_chunks.size() - 1 : chunkOf(row);
        if (k > 0 && row == m_starts[k])
            --k;
        Chunk &chunk = m_chunks[k];
        chunk.writable();
        chunk.own.insert(chunk.own.begin() + (row - m_starts[k]), item - chunk.offset);
        ++chunk.size;
        ++m_count;
        for (size_t later = k + 1; later < m_starts.size(); ++later)
            ++m_starts[later];
        if (chunk.size > 2 * madeSize)
            split(k);
    }

    void remove(int row)
    {
        const size_t k = chunkOf(row);
        Chunk &chunk = m_chunks[k];
        chunk.writable();
        chunk.own.erase(chunk.own.begin() + (row - m_starts[k]));
        --chunk.size;
        --m_count;
        for (size_t later = k + 1; later < m_starts.size(); ++later)
            --m_starts[later];
        if (chunk.size == 0) {
            m_chunks.erase(m_chunks.begin() + qsizetype(k));
            m_starts.erase(m_starts.begin() + qsizetype(k));
        }
    }

private:
    // The size of the chunks a result is cut into; one twice as large is
    // halved.
    static constexpr int madeSize = 2048;

    struct Chunk
    {
        // The entries while they are those of the result.
        const int *values = nullptr;
        // The entries once changed.
        std::vector<int> own;
        bool owned = false;
        int size = 0;
        int offset = 0;

        const int *data() const { return owned ? own.data() : values; }
        int last() const { return data()[size - 1] + offset; }
        int *writable()
        {
            if (!owned) {
                own.assign(values, values + size);
                owned = true;
            }
            return own.data();
        }
    };

    size_t chunkOf(int row) const
    {
        return size_t(std::upper_bound(m_starts.begin(), m_starts.end(), row) - m_starts.begin())
            - 1;
    }

    void split(size_t k)
    {
        Chunk upper;
        Chunk &lower = m_chunks[k];
        const int half = lower.size / 2;
        upper.own.assign(lower.own.begin() + half, lower.own.end());
        upper.owned = true;
        upper.size = lower.size - half;
        upper.offset = lower.offset;
        lower.own.resize(size_t(half));
        lower.size = half;
        const int start = m_starts[k] + half;
        m_chunks.insert(m_chunks.begin() + qsizetype(k) + 1, std::move(upper));
        m_starts.insert(m_starts.begin() + qsizetype(k) + 1, start);
    }

    std::shared_ptr<const std::vector<int>> m_result;
    std::vector<Chunk> m_chunks;
    // The row of each chunk's first entry.
    std::vector<int> m_starts;
    int m_count = 0;
};

ItemListModel::ItemListModel(ItemList &items, QObject *parent)
    : QAbstractListModel(parent)
    , m_items(items)
{
    m_items.setObserver(this);
}

ItemListModel::~ItemListModel()
{
    // The destructor still uses the list, so the list must outlive the model.
    m_items.setObserver(nullptr);
}

void ItemListModel::setEditable(bool editable)
{
    if (m_editable == editable)
        return;
    m_editable = editable;
    emit editableChanged(editable);
}

void ItemListModel::setShownRows(
    std::shared_ptr<const std::vector<int>> rows, std::function<bool(QByteArrayView)> matches)
{
    Q_ASSERT(!rows || rows->empty() || rows->back() < m_items.Count());
    beginResetModel();
    if (rows) {
        m_shown = std::make_unique<ShownRows>(std::move(rows));
        m_matches = std::move(matches);
    } else {
        m_shown.reset();
        m_matches = nullptr;
    }
    endResetModel();
}

int ItemListModel::itemIndex(int row) const
{
    if (row < 0 || row >= rowCount())
        return -1;
    return m_shown ? m_shown->itemAt(row) : row;
}

int ItemListModel::rowOf(int itemIndex) const
{
    if (itemIndex < 0 || itemIndex >= m_items.Count())
        return -1;
    return m_shown ? m_shown->rowOf(itemIndex) : itemIndex;
}

int ItemListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_shown ? m_shown->count() : m_items.Count();
}

QVariant ItemListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int item = m_shown ? m_shown->itemAt(index.row()) : index.row();
    switch (role) {
    case Qt::DisplayRole:
        return decodeItemTextStart(m_items.view(item), DisplayLength);
    case Qt::EditRole:
        return decodeItemText(m_items.view(item));
    case BytesRole:
        return m_items.Get(item);
    default:
        return {};
    }
}

Qt::ItemFlags ItemListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    if (m_editable)
        result |= Qt::ItemIsEditable;
    return result;
}

void ItemListModel::beginInsert(int first, int last)
{
    if (!m_shown) {
        beginInsertRows(QModelIndex(), first, last);
        return;
    }
    m_pending = Pending{first, last};
}

void ItemListModel::endInsert()
{
    ++m_changes;
    if (!m_shown) {
        endInsertRows();
        return;
    }
    const int first = m_pending.first;
    const int count = m_pending.last - first + 1;
    // The items after the new ones move down, in the rows they have.
    m_shown->add(m_shown->lowerBound(first), m_shown->count(), count);
    for (int item = first; item < first + count; ++item)
        showIfMatching(item);
}

void ItemListModel::beginRemove(int first, int last)
{
    if (!m_shown) {
        beginRemoveRows(QModelIndex(), first, last);
        return;
    }
    m_pending = Pending{first, last, m_shown->lowerBound(first)};
    const int end = m_shown->lowerBound(last + 1);
    m_pending.told = end > m_pending.row;
    if (m_pending.told)
        beginRemoveRows(QModelIndex(), m_pending.row, end - 1);
}

void ItemListModel::endRemove()
{
    ++m_changes;
    if (!m_shown) {
        endRemoveRows();
        return;
    }
    const int row = m_pending.row;
    const int count = m_pending.last - m_pending.first + 1;
    while (row < m_shown->count() && m_shown->itemAt(row) <= m_pending.last)
        m_shown->remove(row);
    m_shown->add(row, m_shown->count(), -count);
    if (m_pending.told)
        endRemoveRows();
}

void ItemListModel::beginMove(int from, int to)
{
    if (!m_shown) {
        // Qt names the row that the moved row is put in front of.
        beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
        return;
    }
    m_pending = Pending{from, to, m_shown->rowOf(from)};
    if (m_pending.row < 0)
        return; // the rows shown keep their items and their order
    // The moved item's row afterwards: the number of other items shown
    // that will stand before it.
    const int after = to > from ? m_shown->lowerBound(to + 1) - 1 : m_shown->lowerBound(to);
    m_pending.told = after != m_pending.row;
    if (m_pending.told)
        beginMoveRows(QModelIndex(), m_pending.row, m_pending.row, QModelIndex(),
            after > m_pending.row ? after + 1 : after);
}

void ItemListModel::endMove()
{
    ++m_changes;
    if (!m_shown) {
        endMoveRows();
        return;
    }
    const int from = m_pending.first;
    const int to = m_pending.last;
    if (m_pending.row >= 0)
        m_shown->remove(m_pending.row);
    // The items between the two places move up or down by one.
    if (to > from)
        m_shown->add(m_shown->lowerBound(from + 1), m_shown->lowerBound(to + 1), -1);
    else
        m_shown->add(m_shown->lowerBound(to), m_shown->lowerBound(from), 1);
    if (m_pending.row >= 0)
        m_shown->insert(m_shown->lowerBound(to), to);
    if (m_pending.told)
        endMoveRows();
}

void ItemListModel::changed(int item)
{
    ++m_changes;
    const int row = m_shown ? m_shown->rowOf(item) : item;
    if (row < 0) {
        showIfMatching(item);
        return;
    }
    const QModelIndex i = index(row);
    emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole, BytesRole});
}

void ItemListModel::showIfMatching(int item)
{
    if (!m_matches || !m_matches(m_items.view(item)))
        return;
    const int row = m_shown->lowerBound(item);
    beginInsertRows(QModelIndex(), row, row);
    m_shown->insert(row, item);
    endInsertRows();
}

void ItemListModel::beginReset()
{
    beginResetModel();
}

void ItemListModel::endReset()
{
    ++m_changes;
    const bool ended = m_shown != nullptr;
    m_shown.reset();
    m_matches = nullptr;
    endResetModel();
    if (ended)
        emit filterEnded();
}

} // namespace tavrolin
