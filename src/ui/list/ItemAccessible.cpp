/*
 * Answers accessibility queries about one list row by going through the view to its model on each
 * call. The stored view pointer and row number can both go stale between calls, so text(), rect(),
 * state() and isSelected() pass through isValid() before they touch the model. The row is a leaf:
 * it has no children, and its parent and its table are both the view's own interface.
 */
#include "ui/list/ItemAccessible.h"

#include "ui/list/ItemListView.h"

#include <QItemSelectionModel>
#include <QWidget>
#include <QWindow>

namespace tavrolin {

ItemAccessible::ItemAccessible(ItemListView *view, int row)
    : m_view(view)
    , m_row(row)
{ }

bool ItemAccessible::isValid() const
{
    // The QPointer turns null once the view is destroyed. With 5 rows, row 4 is valid and row 5 is
    // not.
    return m_view && m_view->model() && m_row >= 0 && m_row < m_view->model()->rowCount();
}

QObject *ItemAccessible::object() const
{
    return nullptr;
}

QWindow *ItemAccessible::window() const
{
    return m_view ? m_view->window()->windowHandle() : nullptr;
}

QAccessibleInterface *ItemAccessible::childAt(int, int) const
{
    return nullptr;
}

QAccessibleInterface *ItemAccessible::parent() const
{
    return m_view ? QAccessible::queryAccessibleInterface(m_view) : nullptr;
}

QAccessibleInterface *ItemAccessible::child(int) const
{
    return nullptr;
}

int ItemAccessible::childCount() const
{
    return 0;
}

int ItemAccessible::indexOfChild(const QAccessibleInterface *) const
{
    return -1;
}

QString ItemAccessible::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name || !isValid())
        return {};
    // This is the model's display text, without the shortening that ItemDelegate::displayText()
    // applies when painting.
    return m_view->model()->index(m_row, 0).data(Qt::DisplayRole).toString();
}

void ItemAccessible::setText(QAccessible::Text, const QString &)
{
    // Items change through the document only.
}

QRect ItemAccessible::rect() const
{
    if (!isValid())
        return {};
    // visualRect() is in viewport coordinates, so the viewport, not the view, has to map the
    // corner to the screen.
    const QRect rect = m_view->visualRect(m_view->model()->index(m_row, 0));
    return QRect(m_view->viewport()->mapToGlobal(rect.topLeft()), rect.size());
}

QAccessible::Role ItemAccessible::role() const
{
    return QAccessible::ListItem;
}

QAccessible::State ItemAccessible::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    state.selectable = true;
    state.focusable = true;
    state.selected = isSelected();
    // The focused row counts only while the view itself has keyboard focus.
    state.focused = m_view->hasFocus() && m_view->focusedRow() == m_row;
    const QModelIndex index = m_view->model()->index(m_row, 0);
    // Editable in place in edit mode, read-only in use mode.
    state.editable = index.flags().testFlag(Qt::ItemIsEditable);
    state.readOnly = !state.editable;
    // A partly visible row is not offscreen: in a viewport 200 pixels high, a row spanning 190 to
    // 210 still intersects it.
    const QRect shown = m_view->visualRect(index);
    if (!m_view->isVisible())
        state.invisible = true;
    else if (!m_view->viewport()->rect().intersects(shown))
        state.offscreen = true;
    return state;
}

void *ItemAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast matters because the second base class lies at a different address than `this`, and
    // a void pointer can't be adjusted later.
    return type == QAccessible::TableCellInterface
        ? static_cast<QAccessibleTableCellInterface *>(this)
        : nullptr;
}

bool ItemAccessible::isSelected() const
{
    return isValid() && m_view->selectionModel()
        && m_view->selectionModel()->isRowSelected(m_row, m_view->rootIndex());
}

QList<QAccessibleInterface *> ItemAccessible::columnHeaderCells() const
{
    return {};
}

QList<QAccessibleInterface *> ItemAccessible::rowHeaderCells() const
{
    return {};
}

int ItemAccessible::columnIndex() const
{
    return 0;
}

int ItemAccessible::rowIndex() const
{
    return m_row;
}

int ItemAccessible::columnExtent() const
{
    return 1;
}

int ItemAccessible::rowExtent() const
{
    return 1;
}

QAccessibleInterface *ItemAccessible::table() const
{
    return parent();
}

} // namespace tavrolin
