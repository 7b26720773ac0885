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
// shortcuts before any control sees it. A matching item runs when it and its
// menu are enabled, whether visible or not; the key is consumed either way.
// Installed on the application, since an editor claims keys such as Delete
// or Ctrl+C before any shortcut would be tried.
class MenuKeyFilter : public QObject
{
    Q_OBJECT

public:
    struct Entry
    {
        QAction *action;
        QMenu *menu; // the menu bar entry above the item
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
