/*
 * Fits a one-column table view to its text and runs the list's own mouse dragging. A left press on
 * an item arms a drag. Moving far enough announces it with itemDragStarted, and an editable list
 * then goes on to a reorder drag that lives in the mouse handlers rather than in Qt's drag and
 * drop. While that runs, dragOver asks the receiver about each position and the release emits
 * dragDrop; rows are not moved here. An application-wide override cursor is held for as long as
 * m_reordering is true, so whatever interrupts the drag goes through endReorder().
 */
#include "ui/main/ItemListView.h"

#include "ui/main/ColumnWidthTracker.h"
#include "ui/main/ItemDelegate.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QStyle>

namespace tavrolin {

ItemListView::ItemListView(QWidget *parent)
    : QTableView(parent)
    , m_delegate(new ItemDelegate(this))
{
    setObjectName(QStringLiteral("ListView1"));
    horizontalHeader()->setObjectName(QStringLiteral("ListView1HorizontalHeader"));
    verticalHeader()->setObjectName(QStringLiteral("ListView1VerticalHeader"));
    viewport()->setObjectName(QStringLiteral("ListView1Viewport"));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // Fixed sections cannot be resized by the user, which leaves the sizes to fitColumn() and
    // fitRowHeight().
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The header's own minimum would make a narrow column wider than its text.
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(1);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Qt's own item dragging stays off, since mouseMoveEvent() decides when a drag starts.
    setDragEnabled(false);
    setAcceptDrops(false);
    setItemDelegate(m_delegate);
    connect(m_delegate, &ItemDelegate::edited, this, &ItemListView::edited);
    fitRowHeight();
}

ItemListView::~ItemListView()
{
    // The override cursor belongs to the application, not to this widget: destroyed in mid-drag,
    // the view would leave it behind.
    endReorder();
}

void ItemListView::setModel(QAbstractItemModel *model)
{
    // The tracker watches one model for its whole life, so a new model needs a new tracker. The
    // pointer is cleared at once because fittedColumnWidth() may be asked for while there is none.
    delete m_tracker;
    m_tracker = nullptr;
    QTableView::setModel(model);
    if (!model)
        return;
    m_tracker = new ColumnWidthTracker(model, font(), this);
    m_tracker->setObjectName(QStringLiteral("ListView1WidthTracker"));
    connect(m_tracker, &ColumnWidthTracker::maxWidthChanged, this, &ItemListView::fitColumn);
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        endReorder();
        // endReorder() returns early when no drag runs, so a highlight set from outside is cleared
        // separately: its row number means nothing after a reset.
        setDropTargetRow(-1);
    });
    // The rows under a running reorder drag changed: the drag is void.
    connect(model, &QAbstractItemModel::rowsInserted, this, &ItemListView::endReorder);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &ItemListView::endReorder);
    connect(model, &QAbstractItemModel::rowsMoved, this, &ItemListView::endReorder);
    // The tracker did its first measuring before the signal was connected, so the starting width
    // is fetched here.
    fitColumn();
}

void ItemListView::setEditable(bool editable)
{
    m_editable = editable;
    if (!editable)
        endReorder();
    setEditTriggers(editable ? QAbstractItemView::SelectedClicked : QAbstractItemView::NoEditTriggers);
}

int ItemListView::itemAt(const QPoint &viewportPos) const
{
    const QModelIndex index = indexAt(viewportPos);
    return index.isValid() ? index.row() : -1;
}

void ItemListView::setDropTargetRow(int row)
{
    if (row == m_dropTargetRow)
        return;
    const int old = m_dropTargetRow;
    m_dropTargetRow = row;
    if (!model())
        return;
    // Only the row losing the highlight and the row gaining it are repainted: going from 2 to 5
    // updates those two, going from 2 to -1 updates row 2 alone. The old row may have been removed
    // since, hence the check against the row count.
    for (int r : {old, row}) {
        if (r >= 0 && r < model()->rowCount())
            viewport()->update(visualRect(model()->index(r, 0)));
    }
}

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
    // AllEditTriggers makes Qt skip its comparison with the view's edit triggers, so this opens
    // the editor even under NoEditTriggers. The item's flags must still allow editing.
    edit(index, QAbstractItemView::AllEditTriggers, nullptr);
}

// The current row is separate from the selected one: clearSelection() in mousePressEvent() leaves
// it in place, so this can name a row while selectedRow() gives -1.
int ItemListView::focusedRow() const
{
    if (!selectionModel())
        return -1;
    const QModelIndex current = selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void ItemListView::clearSelectionAndFocus()
{
    if (selectionModel())
        selectionModel()->clear();
    setDropTargetRow(-1);
}

void ItemListView::selectRow(int row)
{
    if (!model() || !selectionModel() || row < 0 || row >= model()->rowCount())
        return;
    // Replaces the selection but does not move the current index, so focusedRow() may still name
    // another row.
    selectionModel()->select(model()->index(row, 0),
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int ItemListView::fittedColumnWidth() const
{
    // The delegate draws the text inside the focus frame margin on each side.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    // With a style margin of 2, margin is 3, and a widest text of 120 pixels gives a column of
    // 126. Without a tracker only the margins remain.
    return (m_tracker ? m_tracker->maxWidth() : 0) + 2 * margin;
}

void ItemListView::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        fitRowHeight();
        if (m_tracker)
            m_tracker->setFont(font());
        fitColumn();
    } else if (event->type() == QEvent::StyleChange) {
        // A style can change the focus frame margin but not the measured text widths, so nothing
        // is measured again.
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
    QTableView::mousePressEvent(event);
    // Comparing buttons() for equality means that a left press made while another button is held
    // does not arm a drag.
    m_dragArmed = onItem && event->button() == Qt::LeftButton && event->buttons() == Qt::LeftButton;
    m_pressPos = event->position().toPoint();
}

void ItemListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Disarmed first, so that a hand moving during the double-click does not start a drag.
    m_dragArmed = false;
    QTableView::mouseDoubleClickEvent(event);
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
        QTableView::mouseMoveEvent(event);
        return;
    }
    if (!event->buttons().testFlag(Qt::LeftButton)) {
        m_dragArmed = false;
        QTableView::mouseMoveEvent(event);
        return;
    }
    // Held on an item: the selection stays on it rather than follow the
    // pointer, until the pointer leaves the drag distance.
    event->accept();
    // The distance is the sum of both axes: with a limit of 10, a move by (6, 3) still counts as a
    // click and (6, 4) starts the drag.
    if ((pos - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    // Disarmed before the signal, whose receivers may run a whole drag inside it; moves arriving
    // meanwhile cannot start a second one.
    m_dragArmed = false;
    emit itemDragStarted();
    setState(NoState);
    // A drag out of the list (use mode) has run to its end by now; only
    // the editable list reorders, and not while an editor is open.
    if (!m_editable || isEditing() || !isVisible())
        return;
    m_reordering = true;
    // Pushes the one override cursor of this drag. It has to be there before reorderOver(), which
    // only changes the cursor on top.
    QGuiApplication::setOverrideCursor(QCursor(Qt::ForbiddenCursor));
    reorderOver(pos);
}

void ItemListView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_reordering) {
        m_dragArmed = false;
        QTableView::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    // The receiver is asked once more at the release point, so the drop follows its answer for
    // that very position and not for the last move.
    const bool accepted = reorderOver(pos);
    // The drag is over before dragDrop is emitted. A receiver that moves rows triggers
    // endReorder() through the model's signals, and it must find nothing left to end, or the
    // cursor would be restored twice.
    m_reordering = false;
    QGuiApplication::restoreOverrideCursor();
    setState(NoState);
    if (accepted)
        emit dragDrop(pos);
    // Cleared after the signal, so receivers of dragDrop can still read dropTargetRow().
    setDropTargetRow(-1);
}

void ItemListView::keyPressEvent(QKeyEvent *event)
{
    if (!m_reordering) {
        QTableView::keyPressEvent(event);
        return;
    }
    // Keys do not move the focused item during the drag; Esc cancels it.
    if (event->key() == Qt::Key_Escape)
        endReorder();
    event->accept();
}

void ItemListView::focusOutEvent(QFocusEvent *event)
{
    endReorder();
    QTableView::focusOutEvent(event);
}

void ItemListView::hideEvent(QHideEvent *event)
{
    endReorder();
    // An armed press must not survive hiding, or a later move could start a drag from an outdated
    // position.
    m_dragArmed = false;
    QTableView::hideEvent(event);
}

bool ItemListView::reorderOver(const QPoint &viewportPos)
{
    bool accept = false;
    if (viewport()->rect().contains(viewportPos)) {
        // The receiver answers through a pointer to a local, so it must be connected directly and
        // write before the emit returns. With no receiver the answer stays false.
        emit dragOver(viewportPos, &accept);
        // Over the empty part the last highlight stays.
        if (accept)
            setDropTargetRow(itemAt(viewportPos));
    } else {
        setDropTargetRow(-1);
    }
    // Replaces the top override cursor instead of pushing another, so a single restore at the end
    // is enough however many moves there were.
    QGuiApplication::changeOverrideCursor(QCursor(accept ? Qt::ArrowCursor : Qt::ForbiddenCursor));
    return accept;
}

// Ends a running reorder drag without a drop.
void ItemListView::endReorder()
{
    // Makes the call harmless when no drag runs, which lets model signals, focus loss, hiding and
    // the destructor call it freely, and keeps cursor restores matched to pushes.
    if (!m_reordering)
        return;
    m_reordering = false;
    QGuiApplication::restoreOverrideCursor();
    setState(NoState);
    setDropTargetRow(-1);
}

void ItemListView::fitRowHeight()
{
    // Two pixels are added to the font's height, so a font 16 pixels high gives rows of 18.
    const int height = fontMetrics().height() + 2;
    verticalHeader()->setDefaultSectionSize(height);
}

void ItemListView::fitColumn()
{
    if (model())
        setColumnWidth(0, fittedColumnWidth());
}

} // namespace tavrolin
