#include "ui/dnd/TDropTextSource.h"

#include "document/ItemText.h"
#include "platform/Errors.h"
#include "ui/dnd/SystemTextFormats.h"

#include <QClipboard>
#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>
#include <QWidget>

namespace tavrolin {

namespace {

const char *const dragOutProperty = "tavrolinDragOut";

// Other programs expect UTF-8 under text/plain: a valid UTF-8 text goes
// out unchanged, any other as the text the list shows for it (read in the
// user's legacy code page), in UTF-8.
QByteArray textForOtherPrograms(const QByteArray &bytes)
{
    return bytes.isValidUtf8() ? bytes : decodeItemText(bytes).toUtf8();
}

} // namespace

TDropTextSource::TDropTextSource(QObject *parent)
    : QObject(parent)
{ }

QMimeData *TDropTextSource::createDragData(const QByteArray &text)
{
    prepareSystemTextFormats();
    auto *data = new QMimeData;
    const QByteArray plain = textForOtherPrograms(text);
    data->setData(QStringLiteral("text/plain"), plain);
    data->setData(QStringLiteral("text/plain;charset=utf-8"), plain);
    data->setData(tavrolinItemMimeType(), text);
    data->setProperty(dragOutProperty, true);
    return data;
}

QMimeData *TDropTextSource::createClipboardData(const QByteArray &text)
{
    prepareSystemTextFormats();
    auto *data = new QMimeData;
    data->setData(QStringLiteral("text/plain"), textForOtherPrograms(text));
    data->setData(tavrolinItemMimeType(), text);
    return data;
}

bool TDropTextSource::isDragOutData(const QMimeData *data)
{
    return data && data->property(dragOutProperty).toBool();
}

TDropTextSource::DragResult TDropTextSource::Execute(QWidget *source)
{
    const Qt::DropActions allowed = toDropActions(m_dragtypes);
    if (!source || allowed == Qt::IgnoreAction)
        return DragResult::Failed;

    auto *drag = new QDrag(source);
    drag->setMimeData(createDragData(m_text));
    const Qt::DropAction defaultAction = chooseDropEffect(allowed, m_dragtypes, Qt::NoModifier);
    const Qt::DropAction result = drag->exec(allowed, defaultAction);
    // Qt deletes the drag object itself, on X11 only once the target has
    // fetched the data after the drop.
    switch (result) {
    case Qt::CopyAction:
        return DragResult::Copied;
    case Qt::MoveAction:
    case Qt::TargetMoveAction:
        return DragResult::Moved;
    case Qt::LinkAction:
        return DragResult::Linked;
    case Qt::IgnoreAction:
        return DragResult::Cancelled;
    default:
        return DragResult::Failed;
    }
}

bool TDropTextSource::CopyToClipboard()
{
    if (m_text.isEmpty())
        return false;
    QClipboard *clipboard = QGuiApplication::clipboard();
    QMimeData *data = createClipboardData(m_text);
    clipboard->setMimeData(data, QClipboard::Clipboard);
    // On X11 setting the data always succeeds inside Qt, even when the
    // server did not make us the owner; the honest check is whether the
    // clipboard now holds our data.
    if (clipboard->mimeData(QClipboard::Clipboard) != data)
        throw EClipboardError::cannotOpen();
    // Where the desktop has a selection (X11's PRIMARY), it gets the same
    // text, so that a middle click pastes the item too.
    if (clipboard->supportsSelection()) {
        auto *selection = new QMimeData;
        selection->setData(QStringLiteral("text/plain"), data->data(QStringLiteral("text/plain")));
        selection->setData(tavrolinItemMimeType(), m_text);
        clipboard->setMimeData(selection, QClipboard::Selection);
    }
    return true;
}

} // namespace tavrolin
