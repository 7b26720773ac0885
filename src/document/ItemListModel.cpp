/*
 * Presents an ItemList to Qt views as a flat list of rows. Reads go straight to the list by row
 * number, so no item text is stored here. Changes arrive through the observer calls, and each
 * begin/end pair becomes the matching Qt pair around the list's own modification, which keeps
 * views and persistent indexes in step.
 */
#include "document/ItemListModel.h"

#include "document/ItemText.h"

namespace tavrolin {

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

int ItemListModel::rowCount(const QModelIndex &parent) const
{
    // Items have no children, so a valid parent has zero rows.
    return parent.isValid() ? 0 : m_items.Count();
}

QVariant ItemListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.Count())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return decodeItemTextStart(m_items.view(index.row()), DisplayLength);
    case Qt::EditRole:
        return decodeItemText(m_items.view(index.row()));
    case BytesRole:
        return m_items.Get(index.row());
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
    beginInsertRows(QModelIndex(), first, last);
}

void ItemListModel::endInsert()
{
    endInsertRows();
}

void ItemListModel::beginRemove(int first, int last)
{
    beginRemoveRows(QModelIndex(), first, last);
}

void ItemListModel::endRemove()
{
    endRemoveRows();
}

// Moving row 1 to index 3 passes 4 to Qt, since row 1 still counts beforehand; moving 3 to 1
// passes 1. Equal indexes would make Qt refuse the move.
void ItemListModel::beginMove(int from, int to)
{
    // Qt names the row that the moved row is put in front of.
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
}

void ItemListModel::endMove()
{
    endMoveRows();
}

void ItemListModel::changed(int row)
{
    const QModelIndex i = index(row);
    // All three roles derive from the same bytes, so they change together.
    emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole, BytesRole});
}

void ItemListModel::beginReset()
{
    beginResetModel();
}

void ItemListModel::endReset()
{
    endResetModel();
}

} // namespace tavrolin
