#pragma once

#include <QFlags>
#include <QString>
#include <QStringList>
#include <Qt>

class QMimeData;

namespace tavrolin {

// The effects a drag may have, as the drag-and-drop components name them.
enum class DragType {
    Copy = 0x1,
    Move = 0x2,
    Link = 0x4,
};
Q_DECLARE_FLAGS(DragTypes, DragType)
Q_DECLARE_OPERATORS_FOR_FLAGS(DragTypes)

// The private type that carries an item's exact bytes between Tavrolin
// windows (other programs read text/plain).
inline QString tavrolinItemMimeType()
{
    return QStringLiteral("application/x-tavrolin-item");
}

// The forms a drop is accepted in: our private type, then what the
// system's other programs offer (systemTextFormats(), SystemTextFormats.h).
QStringList acceptedTextFormats();

// Whether the data offers text in one of acceptedTextFormats().
bool offersText(const QMimeData *data);

// The dropped text as the program's 8-bit text: the private type's exact
// bytes when present, else the system's plain text (UTF-8 on Linux; on
// Windows CF_TEXT's bytes, see SystemTextFormats.h); cut at the first NUL
// byte.
QByteArray droppedText(const QMimeData *data);

Qt::DropActions toDropActions(DragTypes types);
DragTypes toDragTypes(Qt::DropActions actions);

// The effect reported to a drag source: the actions the source allows,
// reduced to `types`; Ctrl+Shift chooses link, Shift alone move, otherwise
// copy before move before link. Qt::IgnoreAction when nothing remains.
Qt::DropAction chooseDropEffect(
    Qt::DropActions allowed, DragTypes types, Qt::KeyboardModifiers modifiers);

} // namespace tavrolin
