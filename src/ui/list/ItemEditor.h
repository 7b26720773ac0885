#pragma once

#include <QKeySequence>
#include <QLineEdit>

class QMenu;

namespace tavrolin {

// The in-place editor of an item: a line edit that opens with the item's
// whole text selected and gives back the whole text (itemText), however
// long it is.
//
// A line edit lays out its whole text at once: an item of megabytes would
// take it seconds and hundreds of megabytes, and its width in pixels would
// overflow the font engine's arithmetic. So a text longer than
// windowLength characters is edited through a window of that many
// characters; the parts before and after it are kept aside untouched, and
// come back exactly as they were:
// - the window follows the cursor: a cursor that reaches its edge brings the
//   text beyond into view; Home and End go to the ends of the whole text;
// - Select All (as when the editor opens), Shift+Home and Shift+End select
//   the hidden parts as well: typing, deleting, pasting or cutting then
//   replaces them, and Copy and Cut take the whole selection;
// - text pasted in is laid out only as far as the window shows it;
// - the context menu acts on what the window shows; its Select All selects
//   the whole text.
// The context menu is the editor's own (Undo, Redo, Cut, Copy, Paste,
// Delete, Select All, as a line edit has them); beside each command it
// names a key of it only when that key reaches the editor: a key that the
// main window's menus take first (Ctrl+A is Save As there) is not shown.
// The line edit's own undo (Ctrl+Z) reaches back to the last time the
// window moved.
class ItemEditor : public QLineEdit
{
    Q_OBJECT

public:
    // The most characters the line edit holds of a long text; a text of up
    // to this many characters is edited whole.
    static constexpr qsizetype windowLength = 8192;

    explicit ItemEditor(QWidget *parent = nullptr);

    // The text to edit, all of it selected.
    void setItemText(QString text);
    // The whole text as it stands in the editor.
    QString itemText() const;
    qsizetype itemTextLength() const;
    // Whether only a window of the text is in the line edit, and where the
    // window starts in the whole text.
    bool isWindowed() const { return m_windowStart > 0 || m_windowEnd < m_whole.size(); }
    qsizetype windowStart() const { return m_windowStart; }
    // Selects the whole text, hidden parts included.
    void selectWholeText();
    // The context menu, for the caller to show and free.
    QMenu *createItemContextMenu();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // Handles the keys that mean something for the whole text; false for
    // the rest, which the line edit handles.
    bool wholeTextKey(QKeyEvent *event);
    // Puts the window around `position` of the whole text (a start as near
    // as possible to `position` - windowLength / 2).
    void placeWindow(qsizetype position);
    // The whole text, taken out of the editor's keeping: the line edit
    // still shows the window, nothing is hidden any more.
    QString takeWholeText();
    // Writes the window's text into the whole text.
    void syncWindow() const;
    // The length of the hidden text after the window.
    qsizetype afterLength() const;
    // The same with `whole` as the whole text.
    void showWindow(QString whole, qsizetype position);
    // After input: whether the selection still reaches into the hidden
    // parts; with `mayMove` (keys, input methods, drops), the window moved
    // when the cursor reached its edge or the line edit holds far more than
    // a window.
    void followCursor(bool mayMove);
    // The selection's anchor (the end that is not the cursor) in the whole
    // text.
    qsizetype anchorInWholeText() const;
    // The selected text, hidden parts included.
    QString wholeSelection() const;
    // Replaces the selection (hidden parts included) by `text`, the cursor
    // after it.
    void replaceSelection(const QString &text);
    void textEditedByUser();
    // Whether `key` pressed in the editor reaches it: asked of the
    // application's event filters (the window's menu keys) by a shortcut
    // override that goes no further than the editor.
    bool keyReachesEditor(QKeyCombination key);
    // "\t" and the key of `command` shown beside it: of its bindings, the
    // first Ctrl combination that reaches the editor, else the first other
    // one that does; empty when none does.
    QString shownKey(QKeySequence::StandardKey command);

    // While a long text is edited: the whole text, in which the window
    // stands in place of [m_windowStart, m_windowEnd) (that part is written
    // back from the line edit when the whole text is needed). Empty while
    // the line edit holds all of the text.
    mutable QString m_whole;
    qsizetype m_windowStart = 0;
    mutable qsizetype m_windowEnd = 0;
    // Whether the selection goes on through the hidden text before the
    // window (it then starts at the window's start) or after it (it ends at
    // the window's end).
    bool m_beforeSelected = false;
    bool m_afterSelected = false;
    // While keyReachesEditor asks: whether its key arrived.
    bool m_probing = false;
    bool m_probeArrived = false;
};

} // namespace tavrolin
