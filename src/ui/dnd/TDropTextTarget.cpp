#include "ui/dnd/TDropTextTarget.h"

#include "ui/dnd/SystemTextFormats.h"
#include "ui/dnd/TDropTextSource.h"

#include <QChildEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEvent>
#include <QMimeData>

namespace tavrolin {

TDropTextTarget::TDropTextTarget(QObject *parent)
    : QObject(parent)
{ }

// No Unregister here: the target is usually a child of the window it
// watches and dies while that window deletes its children, when walking
// them is not safe. Qt drops the event filters of a deleted object itself.
TDropTextTarget::~TDropTextTarget() = default;

void TDropTextTarget::Register(QWidget *window)
{
    Unregister();
    if (!window)
        return;
    prepareSystemTextFormats();
    m_window = window;
    m_windowAcceptedDrops = window->acceptDrops();
    window->setAcceptDrops(true);
    watch(window);
}

void TDropTextTarget::Unregister()
{
    m_inside = false;
    m_leavePending = false;
    m_receiver = nullptr;
    m_text.clear();
    if (!m_window)
        return;
    unwatch(m_window);
    m_window->setAcceptDrops(m_windowAcceptedDrops);
    m_window = nullptr;
}

void TDropTextTarget::watch(QObject *object)
{
    object->installEventFilter(this);
    const QList<QWidget *> children = object->findChildren<QWidget *>();
    for (QWidget *child : children)
        child->installEventFilter(this);
}

void TDropTextTarget::unwatch(QObject *object)
{
    object->removeEventFilter(this);
    const QList<QWidget *> children = object->findChildren<QWidget *>();
    for (QWidget *child : children)
        child->removeEventFilter(this);
}

bool TDropTextTarget::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded: {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (child && child->isWidgetType())
            watch(child);
        return false;
    }
    case QEvent::DragEnter:
        return enter(watched, static_cast<QDropEvent *>(event));
    case QEvent::DragMove:
        return move(watched, static_cast<QDropEvent *>(event));
    case QEvent::Drop:
        return drop(watched, static_cast<QDropEvent *>(event));
    case QEvent::DragLeave:
        return leave();
    default:
        return false;
    }
}

bool TDropTextTarget::isOurs(const QDropEvent *event) const
{
    // Drags from other programs have no source here; the program's own
    // drags are left to the window, except a drag-out coming back.
    return event->source() == nullptr || TDropTextSource::isDragOutData(event->mimeData());
}

QPoint TDropTextTarget::windowPoint(QObject *receiver, const QDropEvent *event) const
{
    const QPoint local = event->position().toPoint();
    auto *widget = qobject_cast<QWidget *>(receiver);
    if (!widget || !m_window || widget == m_window)
        return local;
    return widget->mapTo(m_window, local);
}

void TDropTextTarget::answer(QDropEvent *event, Qt::DropAction effect)
{
    if (effect == Qt::IgnoreAction) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    } else {
        event->setDropAction(effect);
        event->accept();
    }
}

bool TDropTextTarget::enter(QObject *receiver, QDropEvent *event)
{
    if (!m_window || !isOurs(event))
        return false;
    if (m_inside && m_leavePending) {
        // The same drag went on to another widget of the window.
        m_leavePending = false;
        m_receiver = receiver;
        return move(receiver, event);
    }
    if (m_inside) {
        // A new drag without a leave of the last one.
        m_inside = false;
        emit OnLeave();
    }
    if (!offersText(event->mimeData())) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
        return true;
    }
    m_inside = true;
    m_receiver = receiver;
    const Qt::KeyboardModifiers keys = event->modifiers();
    const QPoint point = windowPoint(receiver, event);
    emit OnEnter(keys, point, chooseDropEffect(event->possibleActions(), m_dragtypes, keys));
    // The handler may have changed Dragtypes. The enter is taken even when
    // no effect remains: Qt gives the moves, the drop and the leave only to
    // the widget that took the enter. The moves then refuse the drag, which
    // is what the source shows (the no-drop pointer) and acts on.
    event->setDropAction(chooseDropEffect(event->possibleActions(), m_dragtypes, keys));
    event->accept();
    return true;
}

bool TDropTextTarget::move(QObject *receiver, QDropEvent *event)
{
    if (!m_window || !isOurs(event))
        return false;
    if (!m_inside) {
        answer(event, Qt::IgnoreAction);
        return true;
    }
    m_receiver = receiver;
    const Qt::KeyboardModifiers keys = event->modifiers();
    const Qt::DropAction effect = chooseDropEffect(event->possibleActions(), m_dragtypes, keys);
    emit OnDragOver(keys, windowPoint(receiver, event), effect);
    answer(event, effect);
    return true;
}

bool TDropTextTarget::drop(QObject *receiver, QDropEvent *event)
{
    if (!m_window || !isOurs(event))
        return false;
    if (!m_inside) {
        answer(event, Qt::IgnoreAction);
        return true;
    }
    m_inside = false;
    m_leavePending = false;
    const Qt::KeyboardModifiers keys = event->modifiers();
    const Qt::DropAction effect = chooseDropEffect(event->possibleActions(), m_dragtypes, keys);
    if (effect == Qt::IgnoreAction) {
        answer(event, Qt::IgnoreAction);
        emit OnLeave();
        return true;
    }
    m_text = droppedText(event->mimeData());
    if (m_text.isEmpty()) {
        // The data could not be read: no effect, nothing dropped.
        answer(event, Qt::IgnoreAction);
        emit OnLeave();
        return true;
    }
    emit OnDrop(keys, windowPoint(receiver, event), effect);
    m_text.clear();
    answer(event, effect);
    return true;
}

bool TDropTextTarget::leave()
{
    if (!m_inside)
        return false;
    if (!m_leavePending) {
        m_leavePending = true;
        QMetaObject::invokeMethod(this, &TDropTextTarget::finishPendingLeave, Qt::QueuedConnection);
    }
    return true;
}

void TDropTextTarget::finishPendingLeave()
{
    if (!m_leavePending)
        return;
    m_leavePending = false;
    m_inside = false;
    m_receiver = nullptr;
    emit OnLeave();
}

} // namespace tavrolin
