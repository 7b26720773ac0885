#include "ui/main/RecentListsMenu.h"

#include "platform/FileName.h"

#include <QAction>
#include <QFontMetrics>
#include <QMenu>

namespace tavrolin {
namespace {

// A caption shows the name with its access number; a long name is cut in
// the middle, so that the file's own name stays.
QString captionFor(int index, const QString &name, const QFontMetrics &metrics)
{
    // The system's own separators (backslashes on Windows).
    QString shown = metrics.elidedText(withSystemSeparators(fileNameForDisplay(name)),
        Qt::ElideMiddle, 60 * metrics.averageCharWidth());
    shown.replace(u'&', QStringLiteral("&&"));
    return QStringLiteral("&%1 %2").arg(index + 1).arg(shown);
}

} // namespace

RecentListsMenu::RecentListsMenu(QMenu *fileMenu, QAction *before, QObject *parent)
    : QObject(parent)
    , m_fileMenu(fileMenu)
    , m_menu(new QMenu(tr("Recent &Lists"), fileMenu))
{
    m_menu->setObjectName(QStringLiteral("RecentLists1"));
    fileMenu->insertMenu(before, m_menu);
    for (int i = 0; i < count; ++i) {
        QAction *action = m_menu->addAction(QString());
        action->setObjectName(QStringLiteral("RecentList%1").arg(i + 1));
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i)));
        // The key filter runs the shortcut; Qt's shortcut map never sees it.
        action->setShortcutContext(Qt::WidgetShortcut);
        action->setVisible(false);
        connect(action, &QAction::triggered, this, [this, i] {
            if (i < m_lists.size() && isExistingNonFolder(m_lists.at(i)))
                emit openRequested(m_lists.at(i));
        });
        m_actions[std::size_t(i)] = action;
    }
    m_separator = m_menu->addSeparator();
    m_separator->setObjectName(QStringLiteral("N8"));
    m_removeMissing = m_menu->addAction(tr("&Remove Missing Lists"));
    m_removeMissing->setObjectName(QStringLiteral("RemoveMissingLists1"));
    connect(m_removeMissing, &QAction::triggered, this, [this] {
        QStringList there;
        for (const QString &name : std::as_const(m_lists)) {
            if (isExistingNonFolder(name))
                there << name;
        }
        emit listsChanged(there);
    });
    connect(m_menu, &QMenu::aboutToShow, this, &RecentListsMenu::updateMissing);
    setLists({});
}

QList<MenuKeyFilter::Entry> RecentListsMenu::keyEntries() const
{
    QList<MenuKeyFilter::Entry> entries;
    for (QAction *action : m_actions)
        entries.append({action, m_fileMenu});
    return entries;
}

void RecentListsMenu::setLists(const QStringList &lists)
{
    m_lists = lists.mid(0, count);
    const QFontMetrics metrics(m_menu->font());
    for (int i = 0; i < count; ++i) {
        QAction *action = m_actions[std::size_t(i)];
        const bool used = i < m_lists.size();
        action->setVisible(used);
        action->setText(used ? captionFor(i, m_lists.at(i), metrics) : QString());
    }
    m_menu->menuAction()->setEnabled(!m_lists.isEmpty());
    updateMissing();
}

void RecentListsMenu::updateMissing()
{
    bool anyMissing = false;
    for (int i = 0; i < m_lists.size(); ++i) {
        const bool there = isExistingNonFolder(m_lists.at(i));
        m_actions[std::size_t(i)]->setEnabled(there);
        anyMissing = anyMissing || !there;
    }
    m_separator->setVisible(anyMissing);
    m_removeMissing->setVisible(anyMissing);
}

} // namespace tavrolin
