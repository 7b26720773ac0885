#pragma once

#include <QAbstractItemView>
#include <QTimer>

class QPainter;
class QStyleOptionViewItem;

namespace tavrolin {

class ColumnWidthTracker;
class ItemDelegate;

// The list control: one column without headers, fixed row height, at most
// one selected item, no grid. The column is exactly as wide as the widest
// item text in the current font. All rows have the same height, so a row's
// place is its number times that height: the view keeps no state per row
// and an edit costs the same however long the list is. Up, Down, Page Up,
// Page Down, Home and End move the focused item (and the selection with
// it). Focus arriving by keyboard or window activation makes no item
// current, so after a rebuild the first Down or Up selects the first item
// (End the last). In-place editing is possible only while the view is
// editable (edit mode); a confirmed edit is reported through `edited`, not
// written into the model.
//
// Assistive technology sees a list with one child per item
// (ItemListAccessible, installed by the constructor); the view reports the
// focused item and selection changes to it.
//
// Dragging: a press of the left button on an item selects and focuses it;
// once the pointer has moved past QApplication::startDragDistance() with
// the button held, `itemDragStarted` is emitted. While editable the list then
// runs its own reorder drag: a drag kept inside this widget (no QDrag, so
// no other program can receive it). For each move over the list
// `dragOver` asks whether a drop is allowed there; where it is, the item
// under the pointer is drop-highlighted, over the empty part the previous
// highlight stays, and outside the list it goes. Releasing where the drop
// is allowed emits `dragDrop`; releasing elsewhere or Esc ends the drag
// without one. The highlight is removed when the drag ends.
class ItemListView : public QAbstractItemView
{
    Q_OBJECT

public:
    explicit ItemListView(QWidget *parent = nullptr);
    ~ItemListView() override;

    void setModel(QAbstractItemModel *model) override;

    // Edit mode: clicking the selected item again opens the editor.
    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }

    // The row under a point of the viewport, or -1.
    int itemAt(const QPoint &viewportPos) const;
    // The row shown drop-highlighted, or -1.
    int dropTargetRow() const { return m_dropTargetRow; }
    void setDropTargetRow(int row);

    // The selected row when exactly one is selected, else -1.
    int selectedRow() const;
    bool isEditing() const;
    // Focuses the list and opens the editor on `row`.
    void editRow(int row);
    // No item selected, focused or drop-highlighted.
    void clearSelectionAndFocus();
    // Selects `row` alone.
    void selectRow(int row);
    // The row in the focus state (the current index), or -1.
    int focusedRow() const;
    // Makes `row` the current row (-1: none) without selecting it or
    // changing the selection: where the next Down or Up starts, and the
    // item assistive technology is told has the focus while the list has.
    void setKeyboardRow(int row);
    // True while the view itself moves the current row: setKeyboardRow,
    // or Qt moving it off rows about to be removed. A move of the user's
    // (keys, clicks) or a selection is not.
    bool isMovingCurrentRow() const { return m_movingCurrentRow; }
    // The list's accessible name: which list it shows and in which mode,
    // "Items, using list.tvl" or "Items, editing (untitled)", from the
    // document's file name (a path or "(untitled)"); "Items" without one.
    static QString accessibleNameFor(const QString &fileName, bool editMode);
    // Sets that name; a change is announced (QAccessible::NameChanged).
    void setShownList(const QString &fileName, bool editMode);
    // The row shown with the marker at its left (the next item to insert),
    // or -1 for none.
    int markedRow() const { return m_markedRow; }
    void setMarkedRow(int row);
    // Whether the reorder drag is running.
    bool isReordering() const { return m_reordering; }

    // The width the column gets: the widest text plus the item margins.
    // (While the widest text of a long list is being worked out, the column
    // fills the viewport instead; this waits for it.)
    int fittedColumnWidth() const;
    const ColumnWidthTracker *widthTracker() const { return m_tracker; }
    // The width the column has now (0 without a model or for other columns).
    int columnWidth(int column) const;
    // The height of every row.
    int rowHeight() const { return m_rowHeight; }

    QRect visualRect(const QModelIndex &index) const override;
    QModelIndex indexAt(const QPoint &point) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    void reset() override;

signals:
    void edited(int row, const QString &text);
    // A double-click anywhere in the list, on an item or not.
    void listDoubleClicked();
    // The left button went down and up on `row` without a drag and without
    // being the second click of a double-click.
    void itemClicked(int row);
    // The pointer left the drag distance with the button held on an item.
    void itemDragStarted();
    // Reorder drag: set `*accept` when a drop is allowed at `viewportPos`.
    void dragOver(const QPoint &viewportPos, bool *accept);
    // Reorder drag released where the drop was allowed.
    void dragDrop(const QPoint &viewportPos);

protected slots:
    void rowsInserted(const QModelIndex &parent, int first, int last) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;
    // Both also tell assistive technology (ItemListAccessible).
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(
        const QItemSelection &selected, const QItemSelection &deselected) override;
    void updateGeometries() override;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &index) const override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void initViewItemOption(QStyleOptionViewItem *option) const override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void fitRowHeight();
    void paintMarker(QPainter &painter, const QStyleOptionViewItem &option) const;
    void fitColumn();
    // The rows changed in number or order: new scroll ranges, a repaint.
    void rowsChanged();
    int rowCount() const;
    // Edit mode went on or off in the model: a repaint, and assistive
    // technology told about the items it may be showing.
    void itemFlagsChanged();
    // Rows that fit whole in the viewport, at least 1.
    int rowsPerPage() const;
    // The row at a content y, or -1.
    int rowAtContentY(qint64 y) const;
    // Tells assistive technology that the current item has the focus.
    void notifyFocusedItem();
    bool reorderOver(const QPoint &viewportPos);
    void endReorder();
    // Lays out the texts of the rows in view ahead of their paint: the first
    // layout of a text whose glyphs come from other fonts (CJK, colour
    // emoji) loads those fonts, which would all fall on one paint otherwise.
    // While the list is shown, one row per turn of the event loop; a list
    // about to be shown is painted once off screen before its window maps,
    // which renders the rows' glyphs too.
    void startLayoutAhead();
    void layOutNextRow();

    ItemDelegate *m_delegate;
    ColumnWidthTracker *m_tracker = nullptr;
    int m_rowHeight = 1;
    int m_columnWidth = 0;
    bool m_editable = false;
    int m_dropTargetRow = -1;
    // A left-button press on an item that may become a drag.
    bool m_dragArmed = false;
    // The row a left press went down on, while it may still be a click.
    int m_clickRow = -1;
    int m_markedRow = -1;
    QPoint m_pressPos;
    bool m_reordering = false;
    bool m_movingCurrentRow = false;
    QTimer m_layoutAhead;
    int m_layoutAheadRow = 0;
};

} // namespace tavrolin
