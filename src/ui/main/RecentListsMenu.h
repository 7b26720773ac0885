#pragma once

#include "settings/RecentLists.h"
#include "ui/main/MenuKeyFilter.h"

#include <QObject>
#include <QStringList>

#include <array>

class QAction;
class QMenu;

namespace tavrolin {

// File > Recent Lists: the lists opened or saved last, newest first, each
// with its key Ctrl+1 to Ctrl+8. A list whose file is gone is shown greyed;
// Remove Missing Lists takes those off. Which files are there is looked at
// each time the menu opens and when a key asks for one.
class RecentListsMenu : public QObject
{
    Q_OBJECT

public:
    static constexpr int count = recentListCount;

    // Adds the menu to `fileMenu` before `before`.
    RecentListsMenu(QMenu *fileMenu, QAction *before, QObject *parent = nullptr);

    // The entries of the menu-first key rule: Ctrl+1 to Ctrl+8.
    QList<MenuKeyFilter::Entry> keyEntries() const;

    void setLists(const QStringList &lists);
    const QStringList &lists() const { return m_lists; }
    QMenu *menu() const { return m_menu; }
    QAction *listAction(int index) const { return m_actions.at(std::size_t(index)); }
    QAction *removeMissingAction() const { return m_removeMissing; }

    // Greys the lists whose files are gone; the menu does it as it opens.
    void updateMissing();

Q_SIGNALS:
    void openRequested(const QString &name);
    // Remove Missing Lists: `lists` are the ones whose files are there.
    void listsChanged(const QStringList &lists);

private:
    QMenu *m_fileMenu;
    QMenu *m_menu;
    std::array<QAction *, count> m_actions{};
    QAction *m_separator = nullptr;
    QAction *m_removeMissing = nullptr;
    QStringList m_lists;
};

} // namespace tavrolin
