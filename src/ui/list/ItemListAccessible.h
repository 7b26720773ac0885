#pragma once

#include <QAccessibleWidget>
#include <QHash>

#include <utility>

namespace tavrolin {

class ItemAccessible;
class ItemListView;

// The list as assistive technology sees it (what Qt's AT-SPI bridge puts on
// the accessibility bus): a list with one child per item, each with its
// text and its selected and focused states. Qt gives list interfaces only
// to its own item views; install() registers this one for ItemListView.
//
// However long the list, nothing here walks it: the item interfaces are
// made when a client asks for an item, kept while their rows are near the
// visible part of the list (or the current item), and moved or dropped as
// rows are inserted, removed or reset, so that a client that keeps an item
// keeps that item. The view reports focus and selection changes
// (QAccessible::Focus, SelectionAdd, SelectionRemove) with the item's
// index as the child, and a switch of edit mode through
// itemStatesChanged.
class ItemListAccessible
    : public QAccessibleWidget
    , public QAccessibleTableInterface
{
public:
    explicit ItemListAccessible(ItemListView *view);
    ~ItemListAccessible() override;

    // Registers the factory that gives every ItemListView this interface.
    // Safe to call more than once.
    static void install();

    // How many item interfaces are kept at most, beyond those near the
    // visible rows.
    static constexpr int maxKeptItems = 512;
    int keptItemCount() const { return int(m_items.size()); }

    // Every item became editable, or read-only. Reports the new state
    // (QAccessible::StateChanged, editable and read-only) of the items a
    // client holds among the visible rows and the current one; the others
    // give it when next asked. The cost is that of the visible rows.
    void itemStatesChanged();

    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTableInterface: one column, a row per item.
    QAccessibleInterface *caption() const override;
    QAccessibleInterface *summary() const override;
    QAccessibleInterface *cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface *> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override;
    int selectedRowCount() const override;
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override;
    QList<int> selectedRows() const override;
    bool isColumnSelected(int column) const override;
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int column) override;
    bool unselectRow(int row) override;
    bool unselectColumn(int column) override;
    void modelChange(QAccessibleTableModelChangeEvent *event) override;

private:
    ItemListView *view() const;
    // The first and last row of the visible part of the list (the last
    // may be past the end), or an empty range without a view.
    std::pair<int, int> visibleRows() const;
    // Drops the kept items far from the visible rows, once there are many.
    void forgetDistantItems() const;
    void forgetAllItems();

    // Row -> the id of its item interface (owned by QAccessible's cache).
    mutable QHash<int, QAccessible::Id> m_items;
};

} // namespace tavrolin
