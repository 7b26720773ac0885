/*
 * Edits one item's text in a line edit, giving it only a slice of a very long text at a time. The
 * whole text is in m_whole, the slice is [m_windowStart, m_windowEnd), and edits stay in the line
 * edit until syncWindow writes them back. Two flags record that the selection goes on through the
 * hidden text before or after the slice. A key goes to wholeTextKey first, then to QLineEdit if
 * not used up, and followCursor then re-centres the slice if the cursor has reached an edge with
 * hidden text beyond it. Positions must be read before the slice moves, because moving it resets
 * the cursor, selection and flags.
 */
#include "ui/list/ItemEditor.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QStyleHints>

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

namespace tavrolin {
namespace {

// `at`, moved back off the middle of a surrogate pair.
qsizetype outsidePair(const QString &text, qsizetype at)
{
    // An index at either end of the text splits nothing and is kept. With a pair at 9 and 10,
    // index 10 becomes 9, so the pair stays whole on the right of the cut.
    if (at > 0 && at < text.size() && text.at(at).isLowSurrogate()
        && text.at(at - 1).isHighSurrogate())
        return at - 1;
    return at;
}

bool matchesAny(QKeyEvent *event, std::initializer_list<QKeySequence::StandardKey> keys)
{
    return std::any_of(keys.begin(), keys.end(), [&](auto key) { return event->matches(key); });
}

} // namespace

ItemEditor::ItemEditor(QWidget *parent)
    : QLineEdit(parent)
{
    // Items have no length limit; QLineEdit's default of 32767 would cut a
    // longer item even when it is confirmed unchanged.
    setMaxLength(std::numeric_limits<int>::max());
    setAccessibleName(tr("Item text"));
    // textEdited is not emitted for setText, so moving the window does not count as an edit by the
    // user.
    connect(this, &QLineEdit::textEdited, this, &ItemEditor::textEditedByUser);
}

// Everything is selected, hidden text included, so the first character typed replaces the whole
// item and not just the part in view.
void ItemEditor::setItemText(QString text)
{
    showWindow(std::move(text), 0);
    selectWholeText();
}

QString ItemEditor::itemText() const
{
    if (!isWindowed())
        return text();
    // Until this runs, m_whole still has the window's text from before the latest edits.
    syncWindow();
    return m_whole;
}

qsizetype ItemEditor::itemTextLength() const
{
    // Counts the live text rather than m_windowEnd - m_windowStart, so it is right even with edits
    // not yet written back.
    return m_windowStart + text().size() + afterLength();
}

qsizetype ItemEditor::afterLength() const
{
    return isWindowed() ? m_whole.size() - m_windowEnd : 0;
}

void ItemEditor::syncWindow() const
{
    // In place while the whole text has room for what the window gained
    // (the text as decoded from an item has some): only the part after the
    // window moves, and the text of megabytes is not copied.
    const QString shown = text();
    // For a window 20..60 in a text of 100 that now shows 45 characters, oldLength is 40, after is
    // 40 and newEnd is 65. The text grows to 105, the tail moves from 60 to 65, and the 45
    // characters go in at 20. Had it shrunk to 30, the tail would move to 50 and the text be cut
    // to 90.
    const qsizetype oldLength = m_windowEnd - m_windowStart;
    const qsizetype after = m_whole.size() - m_windowEnd;
    const qsizetype newEnd = m_windowStart + shown.size();
    if (shown.size() > oldLength)
        m_whole.resize(m_whole.size() + shown.size() - oldLength);
    // Taken after the resize, which may move the buffer. data() also detaches, so a string handed
    // out by itemText() earlier does not change.
    QChar *whole = m_whole.data();
    // The tail moves before the window is copied in, or a longer window would overwrite its start.
    // Source and target can overlap, hence memmove.
    if (newEnd != m_windowEnd)
        std::memmove(whole + newEnd, whole + m_windowEnd, size_t(after) * sizeof(QChar));
    std::memcpy(whole + m_windowStart, shown.constData(), size_t(shown.size()) * sizeof(QChar));
    m_whole.truncate(newEnd + after);
    m_windowEnd = newEnd;
}

// Hands over the text with all edits in it and leaves the window fields at zero, while the line
// edit still shows the old slice. A caller has to follow with showWindow and must have worked out
// its positions beforehand.
QString ItemEditor::takeWholeText()
{
    if (!isWindowed())
        return text();
    syncWindow();
    m_windowStart = m_windowEnd = 0;
    return std::exchange(m_whole, QString());
}

void ItemEditor::selectWholeText()
{
    // selectAll reaches only the text in the line edit; the flags stand for the rest.
    selectAll();
    m_beforeSelected = m_windowStart > 0;
    m_afterSelected = afterLength() > 0;
}

bool ItemEditor::event(QEvent *event)
{
    // The probe from keyReachesEditor ends here, without reaching QLineEdit. Arriving at all is
    // the answer: no event filter took it on the way.
    if (m_probing && event->type() == QEvent::ShortcutOverride) {
        m_probeArrived = true;
        return true;
    }
    // The line edit goes first, so that followCursor sees the cursor and selection as the event
    // left them.
    const bool result = QLineEdit::event(event);
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::Drop:
        followCursor(true);
        break;
    // The pointer moves the cursor only within the window.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::ContextMenu:
        followCursor(false);
        break;
    default:
        break;
    }
    return result;
}

void ItemEditor::keyPressEvent(QKeyEvent *event)
{
    // False means the line edit still has to act on the key, possibly in a window that
    // wholeTextKey has just moved.
    if (wholeTextKey(event)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void ItemEditor::contextMenuEvent(QContextMenuEvent *event)
{
    // Its Cut and Copy would take only the shown part of a selection that
    // goes on through hidden text, while an edit took the hidden text too.
    m_beforeSelected = m_afterSelected = false;
    QMenu *menu = createItemContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

QMenu *ItemEditor::createItemContextMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("ListView1EditorMenu"));
    const bool editable = !isReadOnly();
    const bool selected = hasSelectedText();
    const bool copyable = selected && echoMode() == Normal;
    const auto add
        = [&](const QString &caption, QKeySequence::StandardKey command, bool enabled, auto slot) {
              // A menu shows what follows the tab in the shortcut column, without the action
              // claiming that key.
              QAction *action = menu->addAction(caption + shownKey(command));
              action->setEnabled(enabled);
              connect(action, &QAction::triggered, this, slot);
              return action;
          };
    if (editable) {
        add(tr("&Undo"), QKeySequence::Undo, isUndoAvailable(), &QLineEdit::undo);
        add(tr("&Redo"), QKeySequence::Redo, isRedoAvailable(), &QLineEdit::redo);
        menu->addSeparator();
        add(tr("Cu&t"), QKeySequence::Cut, copyable, &QLineEdit::cut);
    }
    add(tr("&Copy"), QKeySequence::Copy, copyable, &QLineEdit::copy);
    if (editable) {
        add(tr("&Paste"), QKeySequence::Paste, !QGuiApplication::clipboard()->text().isEmpty(),
            &QLineEdit::paste);
        add(tr("Delete"), QKeySequence::Delete, selected, &QLineEdit::del);
    }
    menu->addSeparator();
    // In a windowed text this is false even with everything selected, so Select All stays enabled
    // there.
    const bool wholeSelected = selectedText().size() == text().size() && !isWindowed();
    add(tr("Select All"), QKeySequence::SelectAll, itemTextLength() > 0 && !wholeSelected,
        &ItemEditor::selectWholeText);
    return menu;
}

bool ItemEditor::keyReachesEditor(QKeyCombination key)
{
    QKeyEvent probe(QEvent::ShortcutOverride, key.key(), key.keyboardModifiers());
    m_probing = true;
    m_probeArrived = false;
    // sendEvent returns only once the event is delivered, so m_probeArrived is settled by then.
    QCoreApplication::sendEvent(this, &probe);
    m_probing = false;
    return m_probeArrived;
}

QString ItemEditor::shownKey(QKeySequence::StandardKey command)
{
    if (!QGuiApplication::styleHints()->showShortcutsInContextMenus())
        return QString();
    std::optional<QKeySequence> other;
    // The first binding with Ctrl that reaches the editor wins; failing that, the first one that
    // reaches it at all. With Shift+Insert listed before Ctrl+V, Ctrl+V is shown. Bindings of
    // several keys are passed over, since a probe carries one.
    for (const QKeySequence &binding : QKeySequence::keyBindings(command)) {
        if (binding.count() != 1 || !keyReachesEditor(binding[0]))
            continue;
        if (binding[0].keyboardModifiers() & Qt::ControlModifier)
            return u'\t' + binding.toString(QKeySequence::NativeText);
        if (!other)
            other = binding;
    }
    return other ? u'\t' + other->toString(QKeySequence::NativeText) : QString();
}

// Returns true when the key is fully dealt with here. Keys that the line edit handles correctly
// within its slice return false.
bool ItemEditor::wholeTextKey(QKeyEvent *event)
{
    using Key = QKeySequence::StandardKey;
    const bool hiddenSelected = m_beforeSelected || m_afterSelected;
    if (event->matches(Key::SelectAll)) {
        selectWholeText();
        return true;
    }
    if (event->matches(Key::Copy) || event->matches(Key::Cut)) {
        if (!hiddenSelected || echoMode() != Normal)
            return false;
        QGuiApplication::clipboard()->setText(wholeSelection());
        if (event->matches(Key::Cut) && !isReadOnly())
            replaceSelection(QString());
        return true;
    }
    if (event->matches(Key::Paste)) {
        if (isReadOnly())
            return false;
        const QString pasted = QGuiApplication::clipboard()->text();
        // A short text the line edit pastes itself, into its own undo.
        if (pasted.size() <= windowLength)
            return false;
        replaceSelection(pasted);
        return true;
    }
    // With the flags still set, the textEdited signal of an undo would make textEditedByUser drop
    // hidden text that the undo never touched.
    if (event->matches(Key::Undo) || event->matches(Key::Redo)) {
        // The line edit's own steps are all within the window.
        m_beforeSelected = m_afterSelected = false;
        return false;
    }
    if (!isWindowed())
        return false;

    if (matchesAny(event,
            {Key::MoveToNextChar, Key::MoveToPreviousChar, Key::MoveToNextWord,
                Key::MoveToPreviousWord})) {
        // With a hidden part selected, the cursor is at the far end of it:
        // the line edit moves on from there.
        if (m_afterSelected && cursorPosition() == text().size()) {
            placeWindow(itemTextLength());
            setCursorPosition(int(text().size()));
        } else if (m_beforeSelected && cursorPosition() == 0) {
            placeWindow(0);
            setCursorPosition(0);
        }
        return false;
    }
    if (matchesAny(
            event, {Key::MoveToStartOfLine, Key::MoveToStartOfBlock, Key::MoveToStartOfDocument})) {
        placeWindow(0);
        setCursorPosition(0);
        return true;
    }
    if (matchesAny(
            event, {Key::MoveToEndOfLine, Key::MoveToEndOfBlock, Key::MoveToEndOfDocument})) {
        placeWindow(itemTextLength());
        setCursorPosition(int(text().size()));
        return true;
    }
    const bool selectToStart = matchesAny(
        event, {Key::SelectStartOfLine, Key::SelectStartOfBlock, Key::SelectStartOfDocument});
    const bool selectToEnd = matchesAny(
        event, {Key::SelectEndOfLine, Key::SelectEndOfBlock, Key::SelectEndOfDocument});
    if (selectToStart || selectToEnd) {
        // Read before placeWindow, which clears the selection and flags it depends on; `at` is
        // computed afterwards, from the new m_windowStart.
        const qsizetype anchor = anchorInWholeText();
        placeWindow(anchor);
        const int at = int(anchor - m_windowStart);
        if (selectToStart) {
            // The negative length selects backwards, leaving the cursor at the start and the
            // anchor at `at`. The flag is set last because showWindow clears it.
            setSelection(at, -at);
            m_beforeSelected = m_windowStart > 0;
        } else {
            setSelection(at, int(text().size()) - at);
            m_afterSelected = afterLength() > 0;
        }
        return true;
    }
    return false;
}

void ItemEditor::placeWindow(qsizetype position)
{
    showWindow(takeWholeText(), position);
}

// Centres the window on `position` as far as the ends allow. Were windowLength 1000, a text of
// 5000 would show 2500..3500 for position 3000 and 4000..5000 for position 5000. A text that fits
// goes wholly into the line edit with the window fields at zero, so m_windowStart + cursor is a
// position in the whole text either way. setText clears the undo history and puts the cursor at
// the end, so callers set the cursor or selection afterwards.
void ItemEditor::showWindow(QString whole, qsizetype position)
{
    m_beforeSelected = m_afterSelected = false;
    const qsizetype length = whole.size();
    if (length <= windowLength) {
        m_whole = QString();
        m_windowStart = m_windowEnd = 0;
        setText(whole);
        return;
    }
    const qsizetype first = outsidePair(
        whole, std::clamp<qsizetype>(position - windowLength / 2, 0, length - windowLength));
    const qsizetype end = outsidePair(whole, std::min(length, first + windowLength));
    // Copied out before `whole` is moved from.
    const QString shown = whole.sliced(first, end - first);
    m_whole = std::move(whole);
    m_windowStart = first;
    m_windowEnd = end;
    setText(shown);
}

void ItemEditor::followCursor(bool mayMove)
{
    const qsizetype length = text().size();
    // An unwindowed text may grow to twice windowLength before it gets a window, so typing near
    // the limit does not keep switching modes.
    if (!isWindowed() && length <= 2 * windowLength) {
        m_beforeSelected = m_afterSelected = false;
        return;
    }
    const bool selected = hasSelectedText();
    // A hidden part stays selected only while the visible selection still touches that edge of the
    // window.
    if (!selected || selectionStart() != 0)
        m_beforeSelected = false;
    if (!selected || selectionEnd() != length)
        m_afterSelected = false;
    if (!mayMove)
        return;
    const int cursor = cursorPosition();
    // With the hidden text before it selected, a cursor at 0 is the end of that selection, so the
    // window stays put.
    const bool atStart = cursor == 0 && m_windowStart > 0 && !m_beforeSelected;
    const bool atEnd = cursor == length && afterLength() > 0 && !m_afterSelected;
    // More than a window: text dropped or typed in by an input method.
    if (!atStart && !atEnd && length <= 2 * windowLength)
        return;
    const qsizetype cursorAt = m_windowStart + cursor;
    const qsizetype anchorAt = anchorInWholeText();
    placeWindow(cursorAt);
    const qsizetype shown = text().size();
    const int newCursor = int(cursorAt - m_windowStart);
    if (selected) {
        // A selection that reaches past the window keeps its part in view.
        const int anchor = int(std::clamp<qsizetype>(anchorAt - m_windowStart, 0, shown));
        setSelection(anchor, newCursor - anchor);
    } else {
        setCursorPosition(newCursor);
    }
}

qsizetype ItemEditor::anchorInWholeText() const
{
    const int cursor = cursorPosition();
    if (!hasSelectedText())
        return m_windowStart + cursor;
    // The anchor is the end of the selection away from the cursor. If it lies at an edge whose
    // hidden text is selected too, the real anchor is that end of the whole text.
    const int anchor = cursor == selectionStart() ? selectionEnd() : selectionStart();
    if (anchor == 0 && m_beforeSelected)
        return 0;
    if (anchor == text().size() && m_afterSelected)
        return itemTextLength();
    return m_windowStart + anchor;
}

QString ItemEditor::wholeSelection() const
{
    // The hidden parts can come straight from m_whole without a sync, as edits in the window
    // change neither.
    return (m_beforeSelected ? m_whole.first(m_windowStart) : QString()) + selectedText()
        + (m_afterSelected ? m_whole.sliced(m_windowEnd) : QString());
}

void ItemEditor::replaceSelection(const QString &replacement)
{
    // Both ends are fixed before takeWholeText zeroes m_windowStart. Without a selection they are
    // equal and the replacement is inserted. Replacing 100..400 with 50 characters leaves the
    // cursor at 150.
    qsizetype from = m_windowStart + cursorPosition();
    qsizetype to = from;
    if (hasSelectedText()) {
        from = m_beforeSelected ? 0 : m_windowStart + selectionStart();
        to = m_afterSelected ? itemTextLength() : m_windowStart + selectionEnd();
    }
    QString whole = takeWholeText();
    whole.replace(from, to - from, replacement);
    const qsizetype cursor = from + replacement.size();
    showWindow(std::move(whole), cursor);
    setCursorPosition(int(cursor - m_windowStart));
}

// Works on the old m_windowEnd, since the edit is not yet in m_whole. With a window 20..60 of 100
// and both sides selected, the text is cut to 60, then loses its first 20, leaving a window of
// 0..40. The tail goes first, while m_windowEnd still fits the text.
void ItemEditor::textEditedByUser()
{
    // The edit replaced the selection, and with it the hidden text it
    // went on through.
    if (m_afterSelected)
        m_whole.truncate(m_windowEnd);
    if (m_beforeSelected) {
        m_whole.remove(0, m_windowStart);
        m_windowEnd -= m_windowStart;
        m_windowStart = 0;
    }
    if (!isWindowed()) {
        m_whole = QString();
        m_windowStart = m_windowEnd = 0;
    }
    m_beforeSelected = m_afterSelected = false;
}

} // namespace tavrolin
