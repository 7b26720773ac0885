#pragma once

#include "settings/InsertPreferences.h"
#include "ui/insert/GlobalShortcuts.h"
#include "ui/insert/ItemInserter.h"
#include "ui/insert/KeyInjector.h"

#include <QObject>
#include <QSet>

#include <functional>
#include <memory>

namespace tavrolin {

class Document;
class ItemListModel;
class ItemListView;

// The window's side of putting items where the user is typing: Insert on
// Click, Next Item with its marked item, Insert Item 1-9, and the keys that
// work from any program. The items go out through an ItemInserter; what
// the user has to know (a key another program holds, the end of the list,
// an item that went on the clipboard instead) goes to `notify`.
class ItemInsertion : public QObject
{
    Q_OBJECT

public:
    // The ids of the keys from any program.
    enum KeyId { NextItemKey = 0, ShowHideKey = 1, FirstItemKey = 2 };

    ItemInsertion(Document &document, ItemListModel &model, ItemListView &list,
        std::function<void(const QString &)> notify, QObject *parent = nullptr);
    ~ItemInsertion() override;

    const InsertPreferences &preferences() const { return m_preferences; }
    // Takes new preferences: the inserter's method, and the keys from any
    // program (a key another program holds is told once).
    void setPreferences(const InsertPreferences &preferences);

    // Inserts item `row` into the focused program (nothing after it).
    void insertItem(int row);
    // Inserts the marked item with the suffix of the preferences and marks
    // the one after it; past the last item it says so.
    void nextItem();
    // A click on `row` with Insert on Click on: inserts it and marks the
    // item after it.
    void itemClicked(int row);
    // The selection moved to `row` (-1: none): that item is the next one.
    void selectionMoved(int row);

    // The marked row, or the row count when the list is done.
    int nextRow() const { return m_nextRow; }
    // What each key from any program could not get, by KeyId ("" when it
    // is registered or off).
    QString keyProblem(int id) const;

    // For tests: the injector and the keys from any program that the
    // platform would give.
    void replacePlatformForTest(
        std::unique_ptr<KeyInjector> injector, std::unique_ptr<GlobalShortcuts> shortcuts);
    ItemInserter &inserter() { return *m_inserter; }

    // A command's name as the user sees it, for a KeyId.
    static QString keyCommandName(int id);

Q_SIGNALS:
    void showHideRequested();

private:
    void connectPlatform();
    // The bytes of the item that `row` shows.
    QByteArray itemAt(int row) const;
    void registerKeys(const InsertPreferences &previous, bool all);
    void keyActivated(int id);
    // Marks `row`; `scroll` brings it into view.
    void setNextRow(int row, bool scroll = false);
    void fellBack(FocusTarget::Kind why);
    void rowsInserted(int first, int last);
    void rowsRemoved(int first, int last);

    Document &m_document;
    ItemListModel &m_model;
    ItemListView &m_list;
    std::function<void(const QString &)> m_notify;
    InsertPreferences m_preferences;
    std::unique_ptr<KeyInjector> m_injector;
    std::unique_ptr<ItemInserter> m_inserter;
    std::unique_ptr<GlobalShortcuts> m_shortcuts;
    QString m_keyProblems[InsertPreferences::keyCount];
    // Keys already told to be taken, so that each is told once.
    QSet<QString> m_toldTaken;
    bool m_toldUnreachable = false;
    bool m_keysRegistered = false;
    // The marker shows once Next Item was used or while Insert on Click is on.
    bool m_nextItemUsed = false;
    int m_nextRow = 0;
};

} // namespace tavrolin
