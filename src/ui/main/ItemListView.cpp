#include "ui/main/ItemListView.h"

#include "ui/main/ColumnWidthTracker.h"
#include "ui/main/ItemDelegate.h"

#include <QEvent>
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
    setDragEnabled(false);
    setAcceptDrops(false);
    setItemDelegate(m_delegate);
    connect(m_delegate, &ItemDelegate::edited, this, &ItemListView::edited);
    fitRowHeight();
}

void ItemListView::setModel(QAbstractItemModel *model)
{
    delete m_tracker;
    m_tracker = nullptr;
    QTableView::setModel(model);
    if (!model)
        return;
    m_tracker = new ColumnWidthTracker(model, font(), this);
    m_tracker->setObjectName(QStringLiteral("ListView1WidthTracker"));
    connect(m_tracker, &ColumnWidthTracker::maxWidthChanged, this, &ItemListView::fitColumn);
    connect(model, &QAbstractItemModel::modelReset, this, [this] { setDropTargetRow(-1); });
    fitColumn();
}

void ItemListView::setEditable(bool editable)
{
    m_editable = editable;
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
    edit(index, QAbstractItemView::AllEditTriggers, nullptr);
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
    selectionModel()->select(model()->index(row, 0),
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int ItemListView::fittedColumnWidth() const
{
    // The delegate draws the text inside the focus frame margin on each side.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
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
        fitColumn();
    }
}

void ItemListView::mousePressEvent(QMouseEvent *event)
{
    // A click on the empty part of the list ends the selection.
    if (!indexAt(event->position().toPoint()).isValid() && selectionModel())
        selectionModel()->clearSelection();
    QTableView::mousePressEvent(event);
}

void ItemListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit listDoubleClicked();
}

void ItemListView::fitRowHeight()
{
    const int height = fontMetrics().height() + 2;
    verticalHeader()->setDefaultSectionSize(height);
}

void ItemListView::fitColumn()
{
    if (model())
        setColumnWidth(0, fittedColumnWidth());
}

} // namespace tavrolin
