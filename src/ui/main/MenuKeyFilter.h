#pragma once

#include <QKeyCombination>
#include <QList>
#include <QObject>

class QAction;
class QKeyEvent;
class QMenu;
class QWidget;

namespace tavrolin {

// Menu shortcuts come first: a key pressed anywhere in the main window,
// also in the list's in-place editor, is matched against the menu items'
// shortcuts (every one an item has) before any control sees it. A matching
// item runs when it and its menu are enabled, whether visible or not; the
// key is consumed either way. The one exception is an item's text-field key
// (Ctrl+Z for Undo): while a text field has the focus, that key is the
// field's. Installed on the application, since an editor claims keys such as
// Delete or Ctrl+C before any shortcut would be tried.
class MenuKeyFilter : public QObject
{
    Q_OBJECT

public:
    struct Entry
    {
        QAction *action;
        QMenu *menu; // the menu bar entry above the item
        // The key that a focused text field keeps for itself, if any.
        QKeyCombination textFieldKey = QKeyCombination::fromCombined(0);
    };

    MenuKeyFilter(QWidget *window, QList<Entry> entries, QObject *parent = nullptr);

    // The menu item whose shortcut is this key, or none.
    const Entry *find(QKeyCombination key) const;
    static QKeyCombination keyOf(const QKeyEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool belongsToWindow(QObject *watched) const;

    QWidget *m_window;
    QList<Entry> m_entries;
};

} // namespace tavrolin
