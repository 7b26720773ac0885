/*
 * Enter and move events share one check that takes or refuses the drag; the drop then reads the
 * data, prints it and confirms a copy.
 */
#include "PeerDropField.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

#include <cstdio>

PeerDropField::PeerDropField(QWidget *parent)
    : QLabel(parent)
{
    setAcceptDrops(true);
    setText(QStringLiteral("drop here"));
    setFrameShape(QFrame::Box);
    setAlignment(Qt::AlignCenter);
}

namespace {

void answer(QDropEvent *event)
{
    // A source that allows only a move is refused even if it offers text/plain.
    if (event->mimeData()->hasFormat(QStringLiteral("text/plain"))
        && event->possibleActions().testFlag(Qt::CopyAction)) {
        // Set explicitly because the proposed action may be another one, such as a move.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

} // namespace

void PeerDropField::dragEnterEvent(QDragEnterEvent *event)
{
    answer(event);
}

void PeerDropField::dragMoveEvent(QDragMoveEvent *event)
{
    answer(event);
}

void PeerDropField::dropEvent(QDropEvent *event)
{
    const QByteArray bytes = event->mimeData()->data(QStringLiteral("text/plain"));
    const QByteArray formats = event->mimeData()->formats().join(u',').toUtf8();
    // Hex keeps the report on one line whatever the bytes: "a" and a newline print as 610a.
    std::printf("DROPPED %s FORMATS %s\n", bytes.toHex().constData(), formats.constData());
    std::fflush(stdout);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}
