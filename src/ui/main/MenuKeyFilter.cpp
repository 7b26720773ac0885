#include "ui/main/MenuKeyFilter.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QWidget>
#include <QWindow>

namespace tavrolin {

MenuKeyFilter::MenuKeyFilter(QWidget *window, QList<Entry> entries, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_entries(std::move(entries))
{
    setObjectName(QStringLiteral("MenuKeyFilter"));
}

QKeyCombination MenuKeyFilter::keyOf(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers()
        & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    int key = event->key();
    // A shifted key arrives with its shifted symbol on some keyboards
    // (Shift+Tab as Backtab); compare with the key itself.
    if (key == Qt::Key_Backtab)
        key = Qt::Key_Tab;
    return QKeyCombination(modifiers, static_cast<Qt::Key>(key));
}

const MenuKeyFilter::Entry *MenuKeyFilter::find(QKeyCombination key) const
{
    if (key.key() == Qt::Key_unknown || key.key() == 0)
        return nullptr;
    const QKeySequence sequence(key);
    for (const Entry &entry : m_entries) {
        if (entry.action->shortcuts().contains(sequence))
            return &entry;
    }
    return nullptr;
}

bool MenuKeyFilter::belongsToWindow(QObject *watched) const
{
    if (!m_window)
        return false;
    if (watched->isWidgetType())
        return static_cast<QWidget *>(watched)->window() == m_window;
    return watched == m_window->windowHandle();
}

bool MenuKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return false;
    if (!belongsToWindow(watched))
        return false;
    const auto *keyEvent = static_cast<QKeyEvent *>(event);
    const QKeyCombination key = keyOf(keyEvent);
    const Entry *entry = find(key);
    if (!entry)
        return false;
    if (entry->textFieldKey == key && qobject_cast<QLineEdit *>(watched))
        return false;
    if (type == QEvent::ShortcutOverride) {
        // Keep the key away from Qt's shortcut map and let it arrive as a
        // key press, which is handled below.
        event->accept();
        return true;
    }
    // Key presses reach the window first and are then passed on to the
    // focused widget; act once, on the widget.
    if (!watched->isWidgetType())
        return false;
    // Qt counts a hidden action as disabled; a hidden menu item is never
    // disabled here (the hidden Copy item works in both modes).
    const bool enabled = entry->action->isVisible() ? entry->action->isEnabled() : true;
    if (enabled && (!entry->menu || entry->menu->isEnabled()))
        entry->action->trigger();
    return true;
}

} // namespace tavrolin
