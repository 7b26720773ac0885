/*
 * Shows a list whose items keep their exact bytes beside the displayed text, and ties a text drag
 * source and a drop target to it. An incoming drag settles the accepted drag types on enter,
 * updates the target row while it moves and inserts at that row on drop; drop and leave both reset
 * the row to -1. An outgoing drag begins in the viewport's event filter. EditMode separates the
 * two: on, it takes drops; off, it lets items be dragged out. FormShow must run before drops can
 * arrive, and FormDestroy ends the registration.
 */
#include "DndTestHost.h"

#include "ui/common/Guarded.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace tavrolin {

DndTestHost::DndTestHost(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Form1"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ListView1 = new QListWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    // The view's own dragging stays off because eventFilter starts drags through DropTextSource1
    // instead.
    ListView1->setDragEnabled(false);
    layout->addWidget(ListView1);
    // Mouse events of an item view go to its viewport, so a filter on the list itself would miss
    // them.
    ListView1->viewport()->installEventFilter(this);

    DropTextSource1 = new TDropTextSource(this);
    DropTextSource1->setObjectName(QStringLiteral("DropTextSource1"));
    DropTextTarget1 = new TDropTextTarget(this);
    DropTextTarget1->setObjectName(QStringLiteral("DropTextTarget1"));

    connect(DropTextTarget1, &TDropTextTarget::OnEnter, this, [this] { DropTextTarget1Enter(); });
    connect(DropTextTarget1, &TDropTextTarget::OnDragOver, this,
        [this](Qt::KeyboardModifiers, const QPoint &point, Qt::DropAction) {
            DropTextTarget1DragOver(point);
        });
    connect(DropTextTarget1, &TDropTextTarget::OnDrop, this,
        [this] { guarded(this, [this] { DropTextTarget1Drop(); }); });
    connect(DropTextTarget1, &TDropTextTarget::OnLeave, this, [this] { DropTextTarget1Leave(); });
}

void DndTestHost::setItems(const QList<QByteArray> &items)
{
    ListView1->clear();
    for (const QByteArray &bytes : items) {
        auto *item = new QListWidgetItem(QString::fromUtf8(bytes), ListView1);
        // The shown text loses bytes that are not UTF-8, so items(), copying and dragging read
        // this role, not the text.
        item->setData(Qt::UserRole, bytes);
    }
    m_dropTargetRow = -1;
}

QList<QByteArray> DndTestHost::items() const
{
    QList<QByteArray> result;
    for (int i = 0; i < ListView1->count(); ++i)
        result.append(ListView1->item(i)->data(Qt::UserRole).toByteArray());
    return result;
}

int DndTestHost::itemAt(const QPoint &viewportPos) const
{
    const QModelIndex index = ListView1->indexAt(viewportPos);
    return index.isValid() ? index.row() : -1;
}

void DndTestHost::setDropTargetRow(int row)
{
    m_dropTargetRow = row;
}

void DndTestHost::FormShow()
{
    DropTextTarget1->Register(this);
}

void DndTestHost::FormDestroy()
{
    DropTextTarget1->Unregister();
}

void DndTestHost::Copy1Click()
{
    guarded(this, [this] {
        const QList<QListWidgetItem *> selected = ListView1->selectedItems();
        if (selected.size() != 1)
            return;
        DropTextSource1->setText(selected.first()->data(Qt::UserRole).toByteArray());
        DropTextSource1->CopyToClipboard();
    });
}

void DndTestHost::DropTextTarget1Enter()
{
    // An empty set makes the target refuse the drag.
    DropTextTarget1->setDragtypes(EditMode ? DragTypes(DragType::Copy) : DragTypes());
}

void DndTestHost::DropTextTarget1DragOver(const QPoint &point)
{
    if (!EditMode)
        return;
    // The point is relative to this widget, while indexAt wants viewport coordinates.
    setDropTargetRow(itemAt(ListView1->viewport()->mapFrom(this, point)));
}

void DndTestHost::DropTextTarget1Drop()
{
    const QByteArray text = DropTextTarget1->Text();
    auto *item = new QListWidgetItem(QString::fromUtf8(text));
    item->setData(Qt::UserRole, text);
    // The new item goes before the one under the pointer: row 1 in A, B gives A, text, B. Row -1
    // appends.
    if (m_dropTargetRow >= 0)
        ListView1->insertItem(m_dropTargetRow, item);
    else
        ListView1->addItem(item);
    setDropTargetRow(-1);
    Modified = true;
}

void DndTestHost::DropTextTarget1Leave()
{
    setDropTargetRow(-1);
}

void DndTestHost::ListView1StartDrag()
{
    if (EditMode)
        return;
    const QList<QListWidgetItem *> selected = ListView1->selectedItems();
    if (selected.size() != 1)
        return;
    DropTextSource1->setText(selected.first()->data(Qt::UserRole).toByteArray());
    // Counted before the drag runs, so a cancelled one counts too.
    ++dragOutCount;
    lastDragResult = DropTextSource1->Execute(ListView1);
}

bool DndTestHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != ListView1->viewport())
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        m_pressed = mouse->button() == Qt::LeftButton && itemAt(mouse->position().toPoint()) >= 0;
        m_pressPos = mouse->position().toPoint();
    } else if (event->type() == QEvent::MouseButtonRelease) {
        m_pressed = false;
    } else if (event->type() == QEvent::MouseMove && m_pressed) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // With a start distance of 10, moving 6 across and 4 down is enough.
        if ((mouse->position().toPoint() - m_pressPos).manhattanLength()
            >= QApplication::startDragDistance()) {
            // Disarmed first, so further moves of the same press start no second drag.
            m_pressed = false;
            ListView1StartDrag();
            return true;
        }
    }
    // The view must still see the press, because it selects the item that ListView1StartDrag
    // reads.
    return false;
}

} // namespace tavrolin
