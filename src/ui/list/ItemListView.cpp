/*
 * Shows a model's items as one column of equally high rows, so a row's place is found by
 * multiplication and a point's row by division, and painting touches just the rows in the exposed
 * area. The scroll bars give the offsets that visualRect(), indexAt() and paintEvent() share; when
 * the row height, the column width or the rows change, updateGeometries() has to run before those
 * offsets fit again. The column width comes from a tracker that measures the texts, with the
 * viewport's width standing in until a result is known. Mouse events run a reorder drag of the
 * view's own, with an override cursor that must be put back once per drag. Current item and
 * selection changes are passed on to accessibility clients, and a timer lays out the rows in view
 * before they are first painted.
 */
#include "ui/list/ItemListView.h"

#include "document/Document.h"
#include "document/ItemListModel.h"
#include "ui/list/ColumnWidthTracker.h"
#include "ui/list/ItemDelegate.h"
#include "ui/list/ItemListAccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <climits>
#include <utility>

namespace tavrolin {

// Works before a model is set: the geometry code reached from fitRowHeight() gets zero rows from
// rowCount().
ItemListView::ItemListView(QWidget *parent)
    : QAbstractItemView(parent)
    , m_delegate(new ItemDelegate(this))
{
    setObjectName(QStringLiteral("ListView1"));
    viewport()->setObjectName(QStringLiteral("ListView1Viewport"));
    // The column always fits the widest text: nothing to elide.
    setTextElideMode(Qt::ElideNone);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Qt's own item drag stays off because mouseMoveEvent() decides when a drag starts and what it
    // becomes.
    setDragEnabled(false);
    setAcceptDrops(false);
    setItemDelegate(m_delegate);
    connect(m_delegate, &ItemDelegate::edited, this, &ItemListView::edited);
    fitRowHeight();
    // First the factory, then the name: the name's event makes the list's
    // interface.
    ItemListAccessible::install();
    setAccessibleName(accessibleNameFor(QString(), false));
    // An interval of 0 fires once per pass of the event loop. layOutNextRow() handles one row per
    // timeout, so input and painting get their turn between rows.
    m_layoutAhead.setInterval(0);
    connect(&m_layoutAhead, &QTimer::timeout, this, &ItemListView::layOutNextRow);
}

ItemListView::~ItemListView()
{
    // The override cursor belongs to the whole application: a view destroyed during a reorder drag
    // would otherwise leave it set.
    endReorder();
}

void ItemListView::setModel(QAbstractItemModel *model)
{
    // The tracker is bound to the old model. The pointer is nulled before the base call because
    // that call resets the view, and a resize that comes of it makes resizeEvent() read m_tracker.
    delete m_tracker;
    m_tracker = nullptr;
    QAbstractItemView::setModel(model);
    startLayoutAhead();
    if (!model) {
        // With no model there are zero rows: the vertical range shrinks to nothing and the old
        // rows are painted away.
        updateGeometries();
        viewport()->update();
        return;
    }
    m_tracker = new ColumnWidthTracker(model, font(), this);
    m_tracker->setObjectName(QStringLiteral("ListView1WidthTracker"));
    // Both signals lead to the same slot, which reads currentWidth() afresh: a negative value
    // makes the column fill the viewport, any other gives the fitted width.
    connect(m_tracker, &ColumnWidthTracker::maxWidthChanged, this, &ItemListView::fitColumn);
    connect(m_tracker, &ColumnWidthTracker::measuringStarted, this, &ItemListView::fitColumn);
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        endReorder();
        setDropTargetRow(-1);
    });
    // The rows under a running reorder drag changed: the drag is void.
    connect(model, &QAbstractItemModel::rowsInserted, this, &ItemListView::endReorder);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &ItemListView::endReorder);
    connect(model, &QAbstractItemModel::rowsMoved, this, &ItemListView::endReorder);
    // Insertions need no such connection: the rowsInserted() override calls rowsChanged() for
    // them.
    connect(model, &QAbstractItemModel::rowsRemoved, this, &ItemListView::rowsChanged);
    connect(model, &QAbstractItemModel::rowsMoved, this, &ItemListView::rowsChanged);
    // A model of another type works as well; it just has no editable switch to report.
    if (auto *items = qobject_cast<ItemListModel *>(model))
        connect(items, &ItemListModel::editableChanged, this, &ItemListView::itemFlagsChanged);
    // Must come after the tracker is made, since the width is taken from it.
    fitColumn();
}

// A reorder drag that is already running does not look at m_editable again, so switching to
// read-only has to end it here. In edit mode a click on an item that is already selected opens its
// editor.
void ItemListView::setEditable(bool editable)
{
    m_editable = editable;
    if (!editable)
        endReorder();
    setEditTriggers(
        editable ? QAbstractItemView::SelectedClicked : QAbstractItemView::NoEditTriggers);
}

void ItemListView::itemFlagsChanged()
{
    // The flags of every item changed at once; what they change is seen
    // only in the rows on screen.
    viewport()->update();
    // Without an accessibility client nothing is asked for, as the query below would make the
    // interface just to report to nobody.
    if (!QAccessible::isActive())
        return;
    if (auto *list
        = dynamic_cast<ItemListAccessible *>(QAccessible::queryAccessibleInterface(this)))
        list->itemStatesChanged();
}

// Gives -1 below the last row and also to the right of the column, where indexAt() finds nothing.
int ItemListView::itemAt(const QPoint &viewportPos) const
{
    const QModelIndex index = indexAt(viewportPos);
    return index.isValid() ? index.row() : -1;
}

void ItemListView::setDropTargetRow(int row)
{
    if (row == m_dropTargetRow)
        return;
    // Both the row that loses the highlight and the one that gains it have to be repainted, so the
    // old number is kept until after the change.
    const int old = m_dropTargetRow;
    m_dropTargetRow = row;
    if (!model())
        return;
    for (int r : {old, row}) {
        // Skips -1, and also an old row that is past the end by now because rows were removed or
        // the model was reset.
        if (r >= 0 && r < model()->rowCount())
            viewport()->update(visualRect(model()->index(r, 0)));
    }
}

// Gives -1 when nothing is selected, and also if more than one row should be. The current item
// plays no part in it.
int ItemListView::selectedRow() const
{
    if (!selectionModel())
        return -1;
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.size() == 1 ? rows.first().row() : -1;
}

bool ItemListView::isEditing() const
{
    return state() == QAbstractItemView::EditingState;
}

void ItemListView::editRow(int row)
{
    if (!model() || row < 0 || row >= model()->rowCount())
        return;
    setFocus(Qt::OtherFocusReason);
    const QModelIndex index = model()->index(row, 0);
    scrollTo(index);
    // AllEditTriggers forces the editor open whatever triggers the view has set; an item whose
    // flags do not allow editing still refuses. The scroll before it brings the row into view, so
    // that the editor opens where it can be seen.
    edit(index, QAbstractItemView::AllEditTriggers, nullptr);
}

int ItemListView::focusedRow() const
{
    if (!selectionModel())
        return -1;
    const QModelIndex current = selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

// Moves the current item without touching the selection (NoUpdate). A row outside the list gives
// an invalid index, which leaves the list with no current item.
void ItemListView::setKeyboardRow(int row)
{
    if (!selectionModel())
        return;
    const QModelIndex index
        = row >= 0 && row < rowCount() ? model()->index(row, 0, rootIndex()) : QModelIndex();
    if (index == currentIndex()) {
        // Unchanged, but the item there may be another one now.
        notifyFocusedItem();
        return;
    }
    // The flag is up while currentChanged() runs inside the call below, and returns to its earlier
    // value on leaving, whatever that was.
    const QScopedValueRollback moving(m_movingCurrentRow, true);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

QString ItemListView::accessibleNameFor(const QString &fileName, bool editMode)
{
    if (fileName.isEmpty())
        return tr("Items");
    const QString shown = Document::nameForDisplay(fileName, true);
    return editMode ? tr("Items, editing %1").arg(shown) : tr("Items, using %1").arg(shown);
}

void ItemListView::setShownList(const QString &fileName, bool editMode)
{
    // QWidget sends NameChanged for any name it is given, the same one too:
    // a save would announce the list again.
    const QString name = accessibleNameFor(fileName, editMode);
    if (name != accessibleName())
        setAccessibleName(name);
}

void ItemListView::clearSelectionAndFocus()
{
    // clear() drops the current item together with the selection; the widget itself keeps the
    // keyboard focus.
    if (selectionModel())
        selectionModel()->clear();
    setDropTargetRow(-1);
}

// Changes the selection alone: the current item stays where it is, the reverse of
// setKeyboardRow(). A row outside the list is ignored and leaves the old selection.
void ItemListView::selectRow(int row)
{
    if (!model() || !selectionModel() || row < 0 || row >= model()->rowCount())
        return;
    selectionModel()->select(
        model()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// An unknown (negative) width counts as 0 here. With a widest text of 200 and a style margin of 2,
// the margin per side is 3 and the column is 206 wide.
int ItemListView::fittedColumnWidth() const
{
    // The delegate draws the text inside the focus frame margin on each side.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    // The width as last worked out: a key, a paint or a resize never waits
    // for the background.
    return (m_tracker ? std::max(m_tracker->currentWidth(), 0) : 0) + 2 * margin;
}

void ItemListView::resizeEvent(QResizeEvent *event)
{
    QAbstractItemView::resizeEvent(event);
    // The column depends on the viewport's width just while the widest text is unknown; after that
    // a resize leaves it alone.
    if (m_tracker && m_tracker->currentWidth() < 0)
        fitColumn();
}

void ItemListView::changeEvent(QEvent *event)
{
    QAbstractItemView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The order matters: the tracker gets the new font before fitColumn() asks it for a width,
        // and the layout ahead starts over because the texts laid out so far were in the old font.
        fitRowHeight();
        if (m_tracker)
            m_tracker->setFont(font());
        fitColumn();
        startLayoutAhead();
    } else if (event->type() == QEvent::StyleChange) {
        // The style supplies the margin in fittedColumnWidth(), so the width can change although
        // no text did.
        fitColumn();
    }
}

void ItemListView::mousePressEvent(QMouseEvent *event)
{
    if (m_reordering) {
        // Another button during the reorder drag ends it without a drop.
        endReorder();
        event->accept();
        return;
    }
    const bool onItem = indexAt(event->position().toPoint()).isValid();
    // A click on the empty part of the list ends the selection.
    if (!onItem && selectionModel())
        selectionModel()->clearSelection();
    QAbstractItemView::mousePressEvent(event);
    // Armed when the left button alone is down on an item. The press position and row are kept for
    // the two ways it can go on: past the drag distance it becomes a drag, released on the same
    // row it is a click.
    m_dragArmed = onItem && event->button() == Qt::LeftButton && event->buttons() == Qt::LeftButton;
    m_pressPos = event->position().toPoint();
    m_clickRow = m_dragArmed ? itemAt(m_pressPos) : -1;
}

void ItemListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second release of a double click finds no remembered row and so emits no further
    // itemClicked().
    m_dragArmed = false;
    m_clickRow = -1;
    QAbstractItemView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit listDoubleClicked();
}

void ItemListView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (m_reordering) {
        if (event->buttons().testFlag(Qt::LeftButton))
            reorderOver(pos);
        else
            endReorder(); // the release went elsewhere
        event->accept();
        return;
    }
    if (!m_dragArmed) {
        QAbstractItemView::mouseMoveEvent(event);
        return;
    }
    if (!event->buttons().testFlag(Qt::LeftButton)) {
        m_dragArmed = false;
        QAbstractItemView::mouseMoveEvent(event);
        return;
    }
    // Held on an item: the selection stays on it rather than follow the
    // pointer, until the pointer leaves the drag distance.
    event->accept();
    // Horizontal and vertical distance are added: with a start distance of 10, a move by (6, 3)
    // counts 9 and does nothing yet, while (6, 4) starts the drag.
    if ((pos - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    // Both are cleared before the signal, because its handler may run a whole drag with its own
    // event loop: mouse events that arrive meanwhile must neither start a second drag nor count as
    // a click.
    m_dragArmed = false;
    m_clickRow = -1;
    emit itemDragStarted();
    setState(NoState);
    // A drag out of the list (use mode) has run to its end by now; only
    // the editable list reorders, and not while an editor is open.
    if (!m_editable || isEditing() || !isVisible())
        return;
    // From here the view holds one override cursor. reorderOver() swaps it in place, and either
    // the release or endReorder() takes it off, each clearing m_reordering so that the other does
    // not do it again.
    m_reordering = true;
    QGuiApplication::setOverrideCursor(QCursor(Qt::ForbiddenCursor));
    reorderOver(pos);
}

void ItemListView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_reordering) {
        m_dragArmed = false;
        // Taken and cleared in one step before the base class runs, so the remembered row serves
        // for one release. A press on row 3 that is released on row 4 is no click.
        const int clicked = std::exchange(m_clickRow, -1);
        QAbstractItemView::mouseReleaseEvent(event);
        if (clicked != -1 && event->button() == Qt::LeftButton
            && itemAt(event->position().toPoint()) == clicked)
            emit itemClicked(clicked);
        return;
    }
    event->accept();
    // The release of another button is swallowed and the drag goes on.
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    // Asks once more at the release point, so the drop is decided by where the button came up and
    // not by the last move event.
    const bool accepted = reorderOver(pos);
    // The drag is over before dragDrop() is emitted: if its handler changes the model, the row
    // signals call endReorder(), which then returns at once instead of taking off a second cursor.
    m_reordering = false;
    QGuiApplication::restoreOverrideCursor();
    setState(NoState);
    if (accepted)
        emit dragDrop(pos);
    setDropTargetRow(-1);
}

void ItemListView::keyPressEvent(QKeyEvent *event)
{
    if (!m_reordering) {
        QAbstractItemView::keyPressEvent(event);
        return;
    }
    // Keys do not move the focused item during the drag; Esc cancels it.
    if (event->key() == Qt::Key_Escape)
        endReorder();
    // Accepted so that the key does not travel on to a parent widget, where Esc could mean
    // something else.
    event->accept();
}

void ItemListView::focusInEvent(QFocusEvent *event)
{
    // QAbstractItemView would make the first item current here, unselected,
    // and the next Down would then start from it. The list takes the focus
    // as it is: with no current item the first key starts at an end.
    QAbstractScrollArea::focusInEvent(event);
    const QModelIndex current = currentIndex();
    // The base class's handler, which is skipped above, would set this attribute; without it,
    // input methods would not follow whether the current item can be edited.
    setAttribute(Qt::WA_InputMethodEnabled,
        current.isValid() && current.flags().testFlag(Qt::ItemIsEditable));
    // The focus frame is painted only while the view has the focus, so it has to appear now.
    viewport()->update();
    // Qt reports the list itself as focused once this returns; the item
    // that has the focus inside it follows.
    if (current.isValid() && QAccessible::isActive())
        QMetaObject::invokeMethod(this, &ItemListView::notifyFocusedItem, Qt::QueuedConnection);
}

void ItemListView::notifyFocusedItem()
{
    const QModelIndex current = currentIndex();
    // Checked again here since the call queued by focusInEvent() arrives later, when the focus may
    // have moved on or the current item may be gone.
    if (!current.isValid() || !hasFocus() || !QAccessible::isActive())
        return;
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(current.row());
    QAccessible::updateAccessibility(&event);
}

void ItemListView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QAbstractItemView::currentChanged(current, previous);
    notifyFocusedItem();
}

void ItemListView::selectionChanged(
    const QItemSelection &selected, const QItemSelection &deselected)
{
    QAbstractItemView::selectionChanged(selected, deselected);
    if (!QAccessible::isActive())
        return;
    // One item is selected at most: each range is that one row.
    for (const QItemSelectionRange &range : deselected) {
        QAccessibleEvent event(this, QAccessible::SelectionRemove);
        event.setChild(range.top());
        QAccessible::updateAccessibility(&event);
    }
    for (const QItemSelectionRange &range : selected) {
        QAccessibleEvent event(this, QAccessible::SelectionAdd);
        event.setChild(range.top());
        QAccessible::updateAccessibility(&event);
    }
}

void ItemListView::focusOutEvent(QFocusEvent *event)
{
    // Without the focus the view would no longer get the Esc that cancels the drag.
    endReorder();
    QAbstractItemView::focusOutEvent(event);
}

void ItemListView::showEvent(QShowEvent *event)
{
    QAbstractItemView::showEvent(event);
    // Not on screen yet: the rows in view are painted once off screen, which
    // lays out their texts and renders their glyphs (colour emoji are
    // decoded then) into the caches that the window's first paint uses.
    if (m_layoutAhead.isActive()) {
        // The timer still running means that the rows in view are not all laid out. The grab
        // paints them in one go, which makes the remaining timeouts needless; its picture is
        // thrown away.
        m_layoutAhead.stop();
        viewport()->grab();
    }
}

void ItemListView::hideEvent(QHideEvent *event)
{
    endReorder();
    // Otherwise a move after the list is shown again could start a drag from a press made before.
    m_dragArmed = false;
    QAbstractItemView::hideEvent(event);
}

bool ItemListView::reorderOver(const QPoint &viewportPos)
{
    bool accept = false;
    if (viewport()->rect().contains(viewportPos)) {
        // The answer comes back through a pointer to a local variable, so receivers must be
        // connected directly. With no receiver it stays false and the drop is refused.
        emit dragOver(viewportPos, &accept);
        // Over the empty part the last highlight stays.
        if (accept)
            setDropTargetRow(itemAt(viewportPos));
    } else {
        setDropTargetRow(-1);
    }
    // Replaces the cursor on top of the stack and adds none, so it may run on each move while a
    // single restoreOverrideCursor() still undoes it.
    QGuiApplication::changeOverrideCursor(QCursor(accept ? Qt::ArrowCursor : Qt::ForbiddenCursor));
    return accept;
}

// Ends a running reorder drag without a drop.
void ItemListView::endReorder()
{
    // Lets callers end a drag without knowing whether there is one, and keeps the override cursor
    // from being restored more often than it was set.
    if (!m_reordering)
        return;
    m_reordering = false;
    QGuiApplication::restoreOverrideCursor();
    setState(NoState);
    setDropTargetRow(-1);
}

void ItemListView::fitRowHeight()
{
    // At least 1, because the row height is a divisor in rowAtContentY(), rowsPerPage(),
    // updateGeometries() and paintEvent(). A font height of 17 gives rows of 19.
    m_rowHeight = std::max(fontMetrics().height() + 2, 1);
    updateGeometries();
    viewport()->update();
}

void ItemListView::fitColumn()
{
    if (!model())
        return;
    // Until the widest text of a long list is known, the column fills the
    // viewport: the rows are shown at once and the horizontal extent
    // follows.
    const int width = m_tracker && m_tracker->currentWidth() < 0 ? std::max(viewport()->width(), 1)
                                                                 : fittedColumnWidth();
    // Also stops a circle: updateGeometries() can show or hide a scroll bar, which resizes the
    // viewport, and resizeEvent() may call this method again.
    if (width == m_columnWidth)
        return;
    m_columnWidth = width;
    updateGeometries();
    viewport()->update();
}

int ItemListView::columnWidth(int column) const
{
    return model() && column == 0 ? m_columnWidth : 0;
}

int ItemListView::rowCount() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

int ItemListView::rowsPerPage() const
{
    // Counts whole rows: a height of 100 with rows of 19 gives 5, without the sixth that shows in
    // part. A viewport lower than one row still gives 1, so that the page keys move.
    return std::max(viewport()->height() / m_rowHeight, 1);
}

int ItemListView::rowAtContentY(qint64 y) const
{
    // Needed because integer division rounds toward zero: with rows of 20, a y of -5 would
    // otherwise come out as row 0.
    if (y < 0)
        return -1;
    // Stays in 64 bits until the row is known to exist. With rows of 20, y = 45 is row 2, or -1 in
    // a list of two rows.
    const qint64 row = y / m_rowHeight;
    return row < rowCount() ? int(row) : -1;
}

void ItemListView::rowsChanged()
{
    updateGeometries();
    viewport()->update();
}

// --- geometry -----------------------------------------------------------------

QRect ItemListView::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != model() || index.column() != 0
        || index.parent() != rootIndex())
        return {};
    // Multiplied in 64 bits: 200 million rows of 20 pixels already pass the range of int. The
    // clamp to half that range leaves QRect room to add the height to the top.
    const qint64 top = qint64(index.row()) * m_rowHeight - verticalOffset();
    return QRect(-horizontalOffset(), int(std::clamp<qint64>(top, INT_MIN / 2, INT_MAX / 2)),
        m_columnWidth, m_rowHeight);
}

QModelIndex ItemListView::indexAt(const QPoint &point) const
{
    const int x = point.x() + horizontalOffset();
    // The part to the right of the column belongs to no item, so a press there counts as one on
    // the empty part of the list.
    if (x < 0 || x >= m_columnWidth)
        return {};
    const int row = rowAtContentY(qint64(point.y()) + verticalOffset());
    return row < 0 ? QModelIndex() : model()->index(row, 0, rootIndex());
}

int ItemListView::horizontalOffset() const
{
    return horizontalScrollBar()->value();
}

// In per-item mode the bar counts rows and in per-pixel mode pixels. With rows of 20, a bar value
// of 3 means an offset of 60 in the first case and of 3 in the second.
int ItemListView::verticalOffset() const
{
    const int value = verticalScrollBar()->value();
    return verticalScrollMode() == ScrollPerItem ? value * m_rowHeight : value;
}

bool ItemListView::isIndexHidden(const QModelIndex &) const
{
    return false;
}

void ItemListView::updateGeometries()
{
    const int rows = rowCount();
    const qint64 contentHeight = qint64(rows) * m_rowHeight;
    QSize size = viewport()->size();
    // Where everything fits without scroll bars, they go.
    const QSize most = maximumViewportSize();
    // Measured against the viewport as it would be without bars. Using the present size instead, a
    // visible bar could take just the space whose lack keeps it visible.
    if (most.width() >= m_columnWidth && most.height() >= contentHeight)
        size = most;

    QScrollBar *horizontal = horizontalScrollBar();
    horizontal->setPageStep(size.width());
    horizontal->setRange(0, std::max(m_columnWidth - size.width(), 0));
    horizontal->setSingleStep(std::max(size.width() / 2, 2));

    // The upper bound is at least 1 because std::clamp needs its bounds in order, which zero rows
    // would break.
    const int perPage = std::clamp(size.height() / m_rowHeight, 1, std::max(rows, 1));
    QScrollBar *vertical = verticalScrollBar();
    if (verticalScrollMode() == ScrollPerItem) {
        // The highest value puts the last row at the bottom: 100 rows at 10 per page give 0 to 90,
        // and at 90 rows 90 to 99 are shown.
        vertical->setRange(0, std::max(rows - perPage, 0));
        vertical->setPageStep(perPage);
        vertical->setSingleStep(1);
    } else {
        vertical->setPageStep(size.height());
        vertical->setRange(0, int(std::clamp<qint64>(contentHeight - size.height(), 0, INT_MAX)));
        vertical->setSingleStep(std::max(size.height() / (perPage + 1), 2));
    }
    // Last, because the base class places open editors here by their items' rectangles, which
    // depend on the ranges and values set above.
    QAbstractItemView::updateGeometries();
}

void ItemListView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex())
        return;
    // The column starts at 0: showing an item shows its start.
    horizontalScrollBar()->setValue(0);
    const int row = index.row();
    QScrollBar *vertical = verticalScrollBar();
    if (verticalScrollMode() == ScrollPerItem) {
        const int perPage = rowsPerPage();
        int top = vertical->value();
        switch (hint) {
        case EnsureVisible:
            // Moves as little as needed: with 10 rows per page and row 0 on top, showing row 12
            // makes row 3 the top one, while a row already in view moves nothing.
            if (row < top)
                top = row;
            else if (row >= top + perPage)
                top = row - perPage + 1;
            break;
        case PositionAtTop:
            top = row;
            break;
        case PositionAtBottom:
            top = row - perPage + 1;
            break;
        case PositionAtCenter:
            // With 10 rows per page, row 50 gets row 46 on top and so stands fifth of the ten.
            top = row - (perPage - 1) / 2;
            break;
        }
        // The value may be negative or too large near the ends of the list; the scroll bar
        // confines it to its range.
        vertical->setValue(top);
    } else {
        const qint64 y = qint64(row) * m_rowHeight;
        const int height = viewport()->height();
        qint64 top = vertical->value();
        switch (hint) {
        case EnsureVisible:
            if (y < top)
                top = y;
            else if (y + m_rowHeight > top + height)
                top = y + m_rowHeight - height;
            break;
        case PositionAtTop:
            top = y;
            break;
        case PositionAtBottom:
            top = y + m_rowHeight - height;
            break;
        case PositionAtCenter:
            top = y - (height - m_rowHeight) / 2;
            break;
        }
        vertical->setValue(int(std::clamp<qint64>(top, 0, INT_MAX)));
    }
    update(index);
}

void ItemListView::scrollContentsBy(int dx, int dy)
{
    // In per-item mode the change arrives in rows: moving the bar from 0 to 3 gives dy = -3, which
    // with rows of 20 scrolls the pixels by -60.
    if (verticalScrollMode() == ScrollPerItem)
        dy = int(std::clamp<qint64>(qint64(dy) * m_rowHeight, INT_MIN / 2, INT_MAX / 2));
    viewport()->scroll(dx, dy);
    // The scroll moved an open editor sideways; it stays on the visible part.
    if (dx != 0 && isEditing())
        updateEditorGeometries();
}

QModelIndex ItemListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    const int rows = rowCount();
    // Has to come before the clamp at the end, whose upper bound would be -1 for an empty list.
    if (rows == 0)
        return {};
    const QModelIndex current = currentIndex();
    // Without a current item (after a rebuild) End starts at the last item
    // and every other key at the first.
    if (!current.isValid())
        return model()->index(cursorAction == MoveEnd ? rows - 1 : 0, 0, rootIndex());
    int row = current.row();
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        --row;
        break;
    case MoveDown:
    case MoveNext:
        ++row;
        break;
    case MovePageUp:
        row -= rowsPerPage();
        break;
    case MovePageDown:
        row += rowsPerPage();
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = rows - 1;
        break;
    case MoveLeft:
    case MoveRight:
        break;
    }
    // The clamp keeps each step inside the list: Page Down near the end lands on the last row, and
    // Up on the first row stays there.
    return model()->index(std::clamp(row, 0, rows - 1), 0, rootIndex());
}

void ItemListView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    if (!selectionModel())
        return;
    // A rectangle dragged upward or leftward has its corners swapped; normalized, its top left
    // gives the first row. If either corner is on no item, the selection is left as it was.
    const QRect area = rect.normalized();
    const QModelIndex first = indexAt(area.topLeft());
    const QModelIndex last = indexAt(area.bottomRight());
    if (!first.isValid() || !last.isValid())
        return;
    selectionModel()->select(QItemSelection(first, last), command);
}

QRegion ItemListView::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    const QRect shown = viewport()->rect();
    for (const QItemSelectionRange &range : selection) {
        if (!range.isValid() || range.parent() != rootIndex() || range.left() > 0)
            continue;
        // The rows of a range are contiguous, so the first and last rectangles united cover all of
        // it without visiting the rows between. The cut to the viewport keeps the region small.
        const QRect top = visualRect(model()->index(range.top(), 0, rootIndex()));
        const QRect bottom = visualRect(model()->index(range.bottom(), 0, rootIndex()));
        region += top.united(bottom).intersected(shown);
    }
    return region;
}

void ItemListView::initViewItemOption(QStyleOptionViewItem *option) const
{
    QAbstractItemView::initViewItemOption(option);
    option->showDecorationSelected = true;
}

// --- model changes ------------------------------------------------------------

void ItemListView::rowsInserted(const QModelIndex &parent, int first, int last)
{
    QAbstractItemView::rowsInserted(parent, first, last);
    // Rows below another parent are not shown by this view and do not change its height.
    if (parent == rootIndex())
        rowsChanged();
}

void ItemListView::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    // A current row about to go is moved to its neighbour by Qt.
    const QScopedValueRollback moving(m_movingCurrentRow, true);
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
}

void ItemListView::reset()
{
    QAbstractItemView::reset();
    rowsChanged();
    startLayoutAhead();
}

// Starts over from row 0 whatever was done before; layOutNextRow() skips ahead to the first row in
// view.
void ItemListView::startLayoutAhead()
{
    m_layoutAheadRow = 0;
    if (model() && rowCount() > 0)
        m_layoutAhead.start();
    else
        m_layoutAhead.stop();
}

void ItemListView::layOutNextRow()
{
    // The rows in view now: a scroll meanwhile moves the work along.
    const int first = rowAtContentY(verticalOffset());
    if (!model() || first < 0) {
        m_layoutAhead.stop();
        return;
    }
    // One row more than fits whole, for the one cut off at the bottom: from row 10 with 5 rows per
    // page, rows 10 to 15 are laid out.
    const int last = std::min(first + rowsPerPage(), rowCount() - 1);
    if (m_layoutAheadRow < first)
        m_layoutAheadRow = first;
    if (m_layoutAheadRow > last) {
        m_layoutAhead.stop();
        return;
    }
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    m_delegate->layOutAhead(option, model()->index(m_layoutAheadRow++, 0, rootIndex()));
}

// --- painting -------------------------------------------------------------------

void ItemListView::paintEvent(QPaintEvent *event)
{
    const int rows = rowCount();
    if (rows == 0 || m_columnWidth <= 0)
        return;
    QPainter painter(viewport());
    const QRect area = event->rect().intersected(viewport()->rect());
    const qint64 offset = verticalOffset();
    // The exposed strip is turned into rows, so the cost follows what has to be repainted and not
    // the length of the list. Below the last row there is nothing to paint.
    const int firstRow = rowAtContentY(offset + area.top());
    if (firstRow < 0)
        return;
    const int lastRow = int(std::min<qint64>((offset + area.bottom()) / m_rowHeight, rows - 1));

    QStyleOptionViewItem base;
    initViewItemOption(&base);
    const QModelIndex current = currentIndex();
    const bool focused = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    QItemSelectionModel *selection = selectionModel();
    for (int row = firstRow; row <= lastRow; ++row) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        // A fresh copy for each row: the state flags and the palette group changed below must not
        // carry over to the next one.
        QStyleOptionViewItem option(base);
        option.rect = visualRect(index);
        if (selection && selection->isSelected(index))
            option.state |= QStyle::State_Selected;
        if (option.state & QStyle::State_Enabled) {
            if (!(model()->flags(index) & Qt::ItemIsEnabled)) {
                option.state &= ~QStyle::State_Enabled;
                option.palette.setCurrentColorGroup(QPalette::Disabled);
            } else {
                option.palette.setCurrentColorGroup(QPalette::Normal);
            }
        }
        if (focused && index == current)
            option.state |= QStyle::State_HasFocus;
        // Painted from back to front: the style's row panel, the delegate's item on it, and the
        // marker last so that neither covers it.
        style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &painter, this);
        itemDelegateForIndex(index)->paint(&painter, option, index);
        if (row == m_markedRow)
            paintMarker(painter, option);
    }
}

void ItemListView::paintMarker(QPainter &painter, const QStyleOptionViewItem &option) const
{
    // A bar at the row's left edge, in the selection's colour, or in the
    // selected text's colour where the row is selected.
    const QPalette::ColorRole role
        = (option.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Highlight;
    // Grows with the row but never below 3 pixels: rows of 19 give 3, rows of 30 give 6.
    const int width = std::max(3, m_rowHeight / 5);
    painter.fillRect(QRect(option.rect.left(), option.rect.top(), width, option.rect.height()),
        option.palette.color(role));
}

void ItemListView::setMarkedRow(int row)
{
    // A row outside the list means no mark, the same as -1.
    if (row < -1 || row >= rowCount())
        row = -1;
    if (row == m_markedRow)
        return;
    const int previous = std::exchange(m_markedRow, row);
    for (const int changed : {previous, row}) {
        if (changed != -1 && model())
            viewport()->update(visualRect(model()->index(changed, 0, rootIndex())));
    }
}

} // namespace tavrolin
