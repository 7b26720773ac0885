#pragma once

#include "ui/dnd/DropTypes.h"

#include <QByteArray>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

class QDropEvent;

namespace tavrolin {

// The drop target of the main window (DropTextTarget1): it accepts text
// dragged from other programs onto a registered window and reports the drag
// as four signals, always in this order for one drag that offers text:
//   OnEnter once as it enters the window, OnDragOver for each move over it,
//   then OnDrop (released over the window with an effect) or OnLeave.
// A drag that offers no text (none of acceptedTextFormats()) is refused as
// it enters and raises none of them. The window's own drags (a reorder drag
// of the list) pass by untouched; the program's own drag-out (started by
// TDropTextSource::Execute) is handled like a drag from another program, so
// that use mode refuses it.
//
// The effect of each event is chooseDropEffect(source's actions, Dragtypes,
// keys); when it is none the event is refused (no-drop pointer) and a
// release does not drop. OnEnter reports the effect before its handler ran;
// the effect given to the source is computed again from the Dragtypes the
// handler set.
//
// Register(window) accepts drops on the window and watches the drag events
// of the window and of every widget inside it (present and future), so that
// a child that accepts drops for itself (the list's viewport) cannot take an
// outside drag away. Everything is on the QWidget side, so a re-created
// native window (Stay on Top switched) stays registered.
//
// How the main window plugs it in (ListView1 gives int itemAt(const QPoint
// &viewportPos) const, void setDropTargetRow(int row), int dropTargetRow()
// const, row -1 meaning none):
//   - FormShow:    DropTextTarget1->Register(this);
//   - FormDestroy: DropTextTarget1->Unregister();
//   - OnEnter  -> DropTextTarget1Enter: setDragtypes(DragType::Copy) in edit
//                 mode, setDragtypes({}) in use mode.
//   - OnDragOver -> DropTextTarget1DragOver: use mode nothing; edit mode
//                 ListView1->setDropTargetRow(ListView1->itemAt(
//                     ListView1->viewport()->mapFrom(this, point)));
//                 (itemAt gives -1 over the empty part: the highlight goes)
//   - OnDrop   -> DropTextTarget1Drop, inside tavrolin::guarded():
//                 document.InsertDroppedText(ListView1->dropTargetRow(),
//                                            DropTextTarget1->Text());
//                 ListView1->setDropTargetRow(-1);
//   - OnLeave  -> ListView1->setDropTargetRow(-1);
// Connect with Qt::DirectConnection (the default within one thread): the
// handlers must run before the effect is given back to the source.
class TDropTextTarget : public QObject
{
    Q_OBJECT

public:
    explicit TDropTextTarget(QObject *parent = nullptr);
    ~TDropTextTarget() override;

    // Makes `window` a drop target (and stops any earlier registration).
    void Register(QWidget *window);
    // Stops the registered window being a drop target. Safe to call twice.
    void Unregister();
    QWidget *registeredWindow() const { return m_window; }

    // The effects accepted; {Copy} until an OnEnter handler changes it.
    DragTypes Dragtypes() const { return m_dragtypes; }
    void setDragtypes(DragTypes types) { m_dragtypes = types; }

    // The dropped text: set only while OnDrop runs.
    const QByteArray &Text() const { return m_text; }

signals:
    // `point` is in the registered window's coordinates.
    void OnEnter(Qt::KeyboardModifiers shift, const QPoint &point, Qt::DropAction effect);
    void OnDragOver(Qt::KeyboardModifiers shift, const QPoint &point, Qt::DropAction effect);
    void OnDrop(Qt::KeyboardModifiers shift, const QPoint &point, Qt::DropAction effect);
    void OnLeave();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QObject *object);
    void unwatch(QObject *object);
    bool isOurs(const QDropEvent *event) const;
    QPoint windowPoint(QObject *receiver, const QDropEvent *event) const;
    bool enter(QObject *receiver, QDropEvent *event);
    bool move(QObject *receiver, QDropEvent *event);
    bool drop(QObject *receiver, QDropEvent *event);
    bool leave();
    void finishPendingLeave();
    void answer(QDropEvent *event, Qt::DropAction effect);

    QPointer<QWidget> m_window;
    bool m_windowAcceptedDrops = false;
    DragTypes m_dragtypes = DragType::Copy;
    QByteArray m_text;
    // A drag that offers text is over the window.
    bool m_inside = false;
    // Qt moves a drag from one widget to another inside the window as a
    // leave followed by an enter; the leave is held back until the next
    // turn of the event loop so that the two make no OnLeave/OnEnter.
    bool m_leavePending = false;
    // The receiver whose drag is in progress, and the last effect given.
    QPointer<QObject> m_receiver;
};

} // namespace tavrolin
