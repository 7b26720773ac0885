/*
 * Tests dragged data for text, extracts its bytes and settles the drop's effect. The test and the
 * read walk the same ordered format list, so they agree on what counts as text. No state is kept
 * between calls.
 */
#include "ui/dnd/DropTypes.h"

#include "ui/dnd/SystemTextFormats.h"

#include <QMimeData>

namespace tavrolin {

QStringList acceptedTextFormats()
{
    return QStringList{tavrolinItemMimeType()} + systemTextFormats();
}

bool offersText(const QMimeData *data)
{
    // Only the presence of a format is checked, so true does not promise that droppedText()
    // returns any bytes.
    if (!data)
        return false;
    const QStringList formats = acceptedTextFormats();
    for (const QString &format : formats) {
        if (data->hasFormat(format))
            return true;
    }
    return false;
}

QByteArray droppedText(const QMimeData *data)
{
    if (!data)
        return {};
    QByteArray bytes;
    const QStringList formats = acceptedTextFormats();
    for (const QString &format : formats) {
        if (data->hasFormat(format)) {
            bytes = data->data(format);
            // An offered but empty format does not end the search; a later one may still hold the
            // text.
            if (!bytes.isEmpty())
                break;
        }
    }
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return bytes;
}

Qt::DropActions toDropActions(DragTypes types)
{
    Qt::DropActions actions;
    if (types.testFlag(DragType::Copy))
        actions |= Qt::CopyAction;
    if (types.testFlag(DragType::Move))
        actions |= Qt::MoveAction;
    if (types.testFlag(DragType::Link))
        actions |= Qt::LinkAction;
    return actions;
}

DragTypes toDragTypes(Qt::DropActions actions)
{
    DragTypes types;
    if (actions.testFlag(Qt::CopyAction))
        types |= DragType::Copy;
    if (actions.testFlag(Qt::MoveAction))
        types |= DragType::Move;
    if (actions.testFlag(Qt::LinkAction))
        types |= DragType::Link;
    return types;
}

Qt::DropAction chooseDropEffect(
    Qt::DropActions allowed, DragTypes types, Qt::KeyboardModifiers modifiers)
{
    // Modifiers only pick among these: with Copy and Move allowed but `types` just Copy, Shift
    // finds no Move and falls through to Copy.
    const Qt::DropActions possible = allowed & toDropActions(types);
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    if (ctrl && shift && possible.testFlag(Qt::LinkAction))
        return Qt::LinkAction;
    if (shift && !ctrl && possible.testFlag(Qt::MoveAction))
        return Qt::MoveAction;
    // Ctrl alone has no branch of its own and lands here, like no modifier.
    if (possible.testFlag(Qt::CopyAction))
        return Qt::CopyAction;
    if (possible.testFlag(Qt::MoveAction))
        return Qt::MoveAction;
    if (possible.testFlag(Qt::LinkAction))
        return Qt::LinkAction;
    return Qt::IgnoreAction;
}

} // namespace tavrolin
