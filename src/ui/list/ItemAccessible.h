#pragma once

#include <QAccessibleInterface>
#include <QPointer>

namespace tavrolin {

class ItemListView;

// One item of the list as assistive technology sees it (a list item): its
// text, whether it is selected and focused, editable (edit mode) or
// read-only (use mode), and where it is on screen. It names a row, not a
// copy of the item: the text and states are read from the model and the
// view when asked for. ItemListAccessible creates these for the rows a client
// asks about and moves their rows as rows are inserted or removed.
class ItemAccessible
    : public QAccessibleInterface
    , public QAccessibleTableCellInterface
{
public:
    ItemAccessible(ItemListView *view, int row);

    int row() const { return m_row; }
    void setRow(int row) { m_row = row; }

    bool isValid() const override;
    QObject *object() const override;
    QWindow *window() const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString &text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTableCellInterface: row `row()` of the one column.
    bool isSelected() const override;
    QList<QAccessibleInterface *> columnHeaderCells() const override;
    QList<QAccessibleInterface *> rowHeaderCells() const override;
    int columnIndex() const override;
    int rowIndex() const override;
    int columnExtent() const override;
    int rowExtent() const override;
    QAccessibleInterface *table() const override;

private:
    QPointer<ItemListView> m_view;
    int m_row;
};

} // namespace tavrolin
