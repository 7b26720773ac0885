/*
 * A left press only arms the area and records its position; a later move past Qt's drag distance
 * runs the whole drag inside that one mouse-move call.
 */
#include "PeerDragArea.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>

#include <cstdio>
#include <utility>

PeerDragArea::PeerDragArea(
    QByteArray bytes, QString format, Qt::DropActions actions, QWidget *parent)
    : QLabel(parent)
    , m_bytes(std::move(bytes))
    , m_format(std::move(format))
    , m_actions(actions)
{
    setText(QStringLiteral("drag from here"));
    setFrameShape(QFrame::Box);
    setAlignment(Qt::AlignCenter);
}

void PeerDragArea::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        m_pressPos = event->position().toPoint();
    }
}

void PeerDragArea::mouseMoveEvent(QMouseEvent *event)
{
    // No release handler clears m_pressed, so after a plain click it stays true; the held buttons
    // are checked as well.
    if (!m_pressed || !(event->buttons() & Qt::LeftButton))
        return;
    if ((event->position().toPoint() - m_pressPos).manhattanLength()
        < QApplication::startDragDistance())
        return;
    // Disarmed before exec(), which returns only when the drag is over, so one press starts at
    // most one drag.
    m_pressed = false;
    auto *drag = new QDrag(this);
    auto *data = new QMimeData;
    data->setData(m_format, m_bytes);
    drag->setMimeData(data);
    const Qt::DropAction result = drag->exec(m_actions);
    // A copy prints 1, and a drag that nobody took prints 0 (Qt::IgnoreAction).
    std::printf("DRAGRESULT %d\n", int(result));
    std::fflush(stdout);
}
