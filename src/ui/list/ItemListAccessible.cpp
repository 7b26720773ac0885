/*
 * Answers accessibility queries about the list by row number, keeping a hash from each row a
 * client asked about to the registered id of its item interface. New interfaces are made in
 * child(), which cellAt, childAt, focusChild and selectedCells go through. A call to child() may
 * first drop items far from the view through forgetDistantItems, so code that walks m_items must
 * not let clients in meanwhile. modelChange renumbers or drops the kept items as rows come and go,
 * and the destructor drops them all.
 */
#include "ui/list/ItemListAccessible.h"

#include "ui/list/ItemAccessible.h"
#include "ui/list/ItemListView.h"

#include <QItemSelectionModel>

#include <algorithm>

namespace tavrolin {
namespace {

// QAccessible tries a factory with the object's class name and then with those of its base
// classes, so a subclass of ItemListView gets here too. Null leaves the object to other factories.
QAccessibleInterface *createInterface(const QString &key, QObject *object)
{
    if (key != QLatin1String(ItemListView::staticMetaObject.className()))
        return nullptr;
    auto *view = qobject_cast<ItemListView *>(object);
    return view ? new ItemListAccessible(view) : nullptr;
}

} // namespace

ItemListAccessible::ItemListAccessible(ItemListView *view)
    : QAccessibleWidget(view, QAccessible::List)
{ }

ItemListAccessible::~ItemListAccessible()
{
    // QAccessible's cache owns the interfaces; clearing the hash alone would leave them registered
    // after their list is gone.
    forgetAllItems();
}

void ItemListAccessible::install()
{
    // The static is initialised once, so a factory is installed once although every view's
    // constructor calls this.
    static const bool installed = [] {
        QAccessible::installFactory(createInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

ItemListView *ItemListAccessible::view() const
{
    // The constructor takes an ItemListView, which makes the cast valid. The result is null once
    // the widget is destroyed, hence the checks in the callers.
    return static_cast<ItemListView *>(widget());
}

int ItemListAccessible::rowCount() const
{
    const ItemListView *list = view();
    return list && list->model() ? list->model()->rowCount(list->rootIndex()) : 0;
}

int ItemListAccessible::columnCount() const
{
    return rowCount() > 0 ? 1 : 0;
}

int ItemListAccessible::childCount() const
{
    return rowCount();
}

QAccessibleInterface *ItemListAccessible::child(int index) const
{
    if (index < 0 || index >= rowCount())
        return nullptr;
    if (const auto found = m_items.constFind(index); found != m_items.cend())
        return QAccessible::accessibleInterface(*found);
    // Before the insertion: the new item may itself lie far from the visible rows and would
    // otherwise be deleted before it is returned.
    forgetDistantItems();
    auto *item = new ItemAccessible(view(), index);
    m_items.insert(index, QAccessible::registerAccessibleInterface(item));
    return item;
}

int ItemListAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child || child->role() != QAccessible::ListItem)
        return -1;
    auto *cell = const_cast<QAccessibleInterface *>(child)->tableCellInterface();
    // An item of another list has a row number too, but one that means nothing here.
    if (!cell || cell->table() != this)
        return -1;
    const int row = cell->rowIndex();
    return row >= 0 && row < rowCount() ? row : -1;
}

QAccessibleInterface *ItemListAccessible::childAt(int x, int y) const
{
    const ItemListView *list = view();
    if (!list)
        return nullptr;
    const int row = list->itemAt(list->viewport()->mapFromGlobal(QPoint(x, y)));
    return row >= 0 ? child(row) : nullptr;
}

QAccessibleInterface *ItemListAccessible::focusChild() const
{
    const ItemListView *list = view();
    if (!list || !list->hasFocus())
        return nullptr;
    const int row = list->focusedRow();
    return row >= 0 ? child(row) : nullptr;
}

void *ItemListAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

std::pair<int, int> ItemListAccessible::visibleRows() const
{
    const ItemListView *list = view();
    if (!list)
        return {0, -1};
    // itemAt gives -1 for an empty list, taken as row 0. With row 3 on top, a viewport of 100
    // pixels and rows of 20, the result is {3, 8}, which takes in a row cut off at the bottom.
    const int top = std::max(list->itemAt(QPoint(0, 0)), 0);
    return {top, top + list->viewport()->height() / std::max(list->rowHeight(), 1)};
}

void ItemListAccessible::itemStatesChanged()
{
    const ItemListView *list = view();
    if (!list)
        return;
    // Rows first, events after: a client that asks about an item while an
    // event is delivered may make this forget others.
    QList<int> rows;
    const auto [first, last] = visibleRows();
    for (int row = first; row <= last; ++row) {
        if (m_items.contains(row))
            rows.append(row);
    }
    const int current = list->focusedRow();
    // Without a current item this is -1, which is not a key of the hash.
    if ((current < first || current > last) && m_items.contains(current))
        rows.append(current);
    // The flags set here say which states changed, not their new values.
    QAccessible::State changed;
    changed.editable = true;
    changed.readOnly = true;
    for (const int row : std::as_const(rows)) {
        QAccessibleStateChangeEvent event(view(), changed);
        event.setChild(row);
        QAccessible::updateAccessibility(&event);
    }
}

void ItemListAccessible::forgetDistantItems() const
{
    if (m_items.size() < maxKeptItems)
        return;
    // Kept: the rows of the visible part, a page above and below it, and
    // the current row.
    const ItemListView *list = view();
    if (!list)
        return;
    // With rows 100 to 119 in view a page is 20 rows, and rows 80 to 140 are kept.
    const auto [top, bottom] = visibleRows();
    const int page = bottom - top + 1;
    const int first = top - page;
    const int last = top + 2 * page;
    const int current = list->focusedRow();
    for (auto it = m_items.begin(); it != m_items.end();) {
        if ((it.key() >= first && it.key() <= last) || it.key() == current) {
            ++it;
            continue;
        }
        QAccessible::deleteAccessibleInterface(it.value());
        it = m_items.erase(it);
    }
}

void ItemListAccessible::forgetAllItems()
{
    for (const QAccessible::Id id : std::as_const(m_items))
        QAccessible::deleteAccessibleInterface(id);
    m_items.clear();
}

// Keeps each interface with its item when rows shift. With rows 5 and 9 kept, inserting two rows
// at 7 turns 9 into 11; removing rows 4 to 6 instead deletes the interface of 5 and turns 9 into
// 6.
void ItemListAccessible::modelChange(QAccessibleTableModelChangeEvent *event)
{
    switch (event->modelChangeType()) {
    case QAccessibleTableModelChangeEvent::RowsInserted:
    case QAccessibleTableModelChangeEvent::RowsRemoved: {
        const int first = event->firstRow();
        const int count = event->lastRow() - first + 1;
        if (first < 0 || count <= 0) {
            forgetAllItems();
            return;
        }
        const bool inserted
            = event->modelChangeType() == QAccessibleTableModelChangeEvent::RowsInserted;
        // A second hash, because a new row number may equal the old one of an entry not moved yet.
        QHash<int, QAccessible::Id> moved;
        moved.reserve(m_items.size());
        for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
            int row = it.key();
            if (row >= first) {
                if (!inserted && row < first + count) {
                    QAccessible::deleteAccessibleInterface(it.value());
                    continue;
                }
                row += inserted ? count : -count;
                // The cast holds because child() registers nothing but ItemAccessible objects in
                // this hash.
                static_cast<ItemAccessible *>(QAccessible::accessibleInterface(it.value()))
                    ->setRow(row);
            }
            moved.insert(row, it.value());
        }
        m_items.swap(moved);
        return;
    }
    case QAccessibleTableModelChangeEvent::DataChanged:
        // The items read their text when asked.
        return;
    default:
        // After a reset or a column change no old row can be matched to a new one.
        forgetAllItems();
        return;
    }
}

QAccessibleInterface *ItemListAccessible::caption() const
{
    return nullptr;
}

QAccessibleInterface *ItemListAccessible::summary() const
{
    return nullptr;
}

QAccessibleInterface *ItemListAccessible::cellAt(int row, int column) const
{
    return column == 0 ? child(row) : nullptr;
}

int ItemListAccessible::selectedCellCount() const
{
    return selectedRowCount();
}

QList<QAccessibleInterface *> ItemListAccessible::selectedCells() const
{
    QList<QAccessibleInterface *> cells;
    for (const int row : selectedRows()) {
        if (QAccessibleInterface *cell = child(row))
            cells.append(cell);
    }
    return cells;
}

QString ItemListAccessible::columnDescription(int) const
{
    return {};
}

QString ItemListAccessible::rowDescription(int) const
{
    return {};
}

int ItemListAccessible::selectedColumnCount() const
{
    return 0;
}

int ItemListAccessible::selectedRowCount() const
{
    return int(selectedRows().size());
}

QList<int> ItemListAccessible::selectedColumns() const
{
    return {};
}

QList<int> ItemListAccessible::selectedRows() const
{
    // At most one item is selected: this reads the selection, not the list.
    QList<int> rows;
    const ItemListView *list = view();
    if (!list || !list->selectionModel())
        return rows;
    const QModelIndexList selected = list->selectionModel()->selectedRows();
    for (const QModelIndex &index : selected)
        rows.append(index.row());
    return rows;
}

bool ItemListAccessible::isColumnSelected(int) const
{
    return false;
}

bool ItemListAccessible::isRowSelected(int row) const
{
    const ItemListView *list = view();
    return list && list->selectionModel() && row >= 0 && row < rowCount()
        && list->selectionModel()->isRowSelected(row, list->rootIndex());
}

bool ItemListAccessible::selectRow(int row)
{
    if (row < 0 || row >= rowCount())
        return false;
    // view() is not null here: without a view rowCount() is 0 and the check above has returned.
    view()->selectRow(row);
    return true;
}

bool ItemListAccessible::selectColumn(int)
{
    return false;
}

bool ItemListAccessible::unselectRow(int row)
{
    if (!isRowSelected(row))
        return false;
    // Clearing everything is the same as clearing this row, since the view selects one item at
    // most. The current item stays.
    view()->selectionModel()->clearSelection();
    return true;
}

bool ItemListAccessible::unselectColumn(int)
{
    return false;
}

} // namespace tavrolin
