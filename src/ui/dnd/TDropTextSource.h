#pragma once

#include "ui/dnd/DropTypes.h"

#include <QByteArray>
#include <QObject>

class QMimeData;
class QWidget;

namespace tavrolin {

// The drag source and clipboard writer of the main window (DropTextSource1):
// it offers one text, `Text`, as exact bytes.
//
// To other programs the text is offered as text/plain and
// text/plain;charset=utf-8 in UTF-8: a text that is valid UTF-8 as it is,
// any other as the list shows it (decodeItemText: read in the user's legacy
// code page, Windows-1252 for most Western users). To Tavrolin itself it is
// offered under the private type tavrolinItemMimeType() with the exact
// bytes, which droppedText() prefers. The clipboard gets the same
// text/plain and private type. On Windows other programs get the exact
// bytes as CF_TEXT and the text as CF_UNICODETEXT (SystemTextFormats.h).
//
// How the main window uses it (Dragtypes stays {Copy}, the default):
//   - ListView1StartDrag, use mode only, when an item is selected:
//       DropTextSource1->setText(<selected item's bytes>);
//       DropTextSource1->Execute(ListView1);   // result ignored
//     and then no reorder drag follows: the list's own drag is not started
//     (or is abandoned) once Execute returns. In edit mode the handler
//     does nothing and the list's reorder drag goes ahead; edit mode never
//     calls Execute.
//   - Copy1Click (Ctrl+C in both modes, double-click in use mode), when
//     exactly one item is selected, inside tavrolin::guarded():
//       DropTextSource1->setText(<selected item's bytes>);
//       DropTextSource1->CopyToClipboard();    // may raise EClipboardError
class TDropTextSource : public QObject
{
    Q_OBJECT

public:
    // How a drag ended.
    enum class DragResult {
        Copied,
        Moved,
        Linked,
        Cancelled,
        Failed,
    };
    Q_ENUM(DragResult)

    explicit TDropTextSource(QObject *parent = nullptr);

    const QByteArray &Text() const { return m_text; }
    void setText(const QByteArray &text) { m_text = text; }

    // The effects the drag allows; {Copy} unless changed.
    DragTypes Dragtypes() const { return m_dragtypes; }
    void setDragtypes(DragTypes types) { m_dragtypes = types; }

    // Runs a drag of Text from `source` and returns when it ends (drop or
    // cancel). The item data is never changed by the drag. Failed when
    // Dragtypes is empty or there is no source widget.
    DragResult Execute(QWidget *source);

    // Puts Text on the clipboard (text/plain for other programs, the exact
    // bytes under the private type) and returns true; where the desktop has a
    // selection (X11's PRIMARY) it gets the same. An empty Text places nothing (the clipboard
    // keeps its contents) and returns false. Raises EClipboardError "Cannot open clipboard" when
    // the clipboard does not hold the new data right after it was set,
    // that is when the platform could not take the clipboard.
    bool CopyToClipboard();

    // The data a drag offers for `text` (the caller owns it).
    static QMimeData *createDragData(const QByteArray &text);
    // The data Copy puts on the clipboard for `text`: text/plain for other
    // programs and the exact bytes under the private type (the caller owns
    // it until it is given to the clipboard).
    static QMimeData *createClipboardData(const QByteArray &text);
    // Whether `data` is the data of a drag started by Execute (of any
    // TDropTextSource): the drop target treats such a drag like one from
    // another program.
    static bool isDragOutData(const QMimeData *data);

private:
    QByteArray m_text;
    DragTypes m_dragtypes = DragType::Copy;
};

} // namespace tavrolin
