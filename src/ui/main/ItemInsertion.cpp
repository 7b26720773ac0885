/*
 * Keeps one row number, the next item to insert, in step with the list, and sends items to the
 * inserter on a click, on Next Item or on a key from any program. Each change of that row goes
 * through `setNextRow`, which clamps it and redraws the marker, also when the model's signals
 * report rows added, removed or moved. The row count itself is a valid value and means that the
 * list is done. The constructor registers no keys: the first `setPreferences` does.
 */
#include "ui/main/ItemInsertion.h"

#include "document/Document.h"
#include "document/ItemListModel.h"
#include "platform/Logging.h"
#include "ui/dialogs/InsertOptionsBox.h"
#include "ui/list/ItemListView.h"

#include <QKeySequence>

namespace tavrolin {
namespace {

constexpr int keyCount = InsertPreferences::keyCount;

} // namespace

// The inserter is built on a reference to the injector, so the injector has to be made first and
// go last.
ItemInsertion::ItemInsertion(Document &document, ItemListModel &model, ItemListView &list,
    std::function<void(const QString &)> notify, QObject *parent)
    : QObject(parent)
    , m_document(document)
    , m_model(model)
    , m_list(list)
    , m_notify(std::move(notify))
    , m_injector(KeyInjector::create())
    , m_inserter(std::make_unique<ItemInserter>(*m_injector))
    , m_shortcuts(GlobalShortcuts::create())
{
    connectPlatform();
    connect(&m_model, &QAbstractItemModel::rowsInserted, this,
        [this](const QModelIndex &, int first, int last) { rowsInserted(first, last); });
    connect(&m_model, &QAbstractItemModel::rowsRemoved, this,
        [this](const QModelIndex &, int first, int last) { rowsRemoved(first, last); });
    // Qt gives `to` as the row to land before, counted while the item is still in its old place.
    // Moving row 2 with `to` 5 puts it at row 4: a marker on 2 becomes 4, one on 3 becomes 2.
    // Moving row 5 with `to` 1 turns a marker on 3 into 4. Just one source row is read, so a move
    // is taken to be of a single item.
    connect(&m_model, &QAbstractItemModel::rowsMoved, this,
        [this](const QModelIndex &, int from, int, const QModelIndex &, int to) {
            // A moved item takes the marker with it; the others keep theirs.
            if (m_nextRow == from)
                setNextRow(to > from ? to - 1 : to);
            else if (from < m_nextRow && to > m_nextRow)
                setNextRow(m_nextRow - 1);
            else if (from > m_nextRow && to <= m_nextRow)
                setNextRow(m_nextRow + 1);
        });
    connect(&m_model, &QAbstractItemModel::modelReset, this, [this] { setNextRow(0); });
    setNextRow(0);
}

ItemInsertion::~ItemInsertion()
{
    // The inserter may still hold the clipboard's earlier contents: it gives
    // them back before the injector it uses goes.
    m_inserter.reset();
    if (m_shortcuts)
        m_shortcuts->clear();
}

// Has to run again for each new inserter and shortcuts object, since the connections and the
// inserter's preferences go with the old ones.
void ItemInsertion::connectPlatform()
{
    m_inserter->setPreferences(m_preferences);
    connect(m_inserter.get(), &ItemInserter::fellBack, this,
        [this](FocusTarget::Kind why) { fellBack(why); });
    connect(
        m_shortcuts.get(), &GlobalShortcuts::activated, this, [this](int id) { keyActivated(id); });
}

void ItemInsertion::replacePlatformForTest(
    std::unique_ptr<KeyInjector> injector, std::unique_ptr<GlobalShortcuts> shortcuts)
{
    // The old inserter goes while the injector it refers to still exists.
    m_inserter.reset();
    if (m_shortcuts)
        m_shortcuts->clear();
    m_injector = std::move(injector);
    m_inserter = std::make_unique<ItemInserter>(*m_injector);
    m_shortcuts = std::move(shortcuts);
    connectPlatform();
    // `registerKeys` does not set this flag, so the next `setPreferences` registers all keys
    // again, not just the changed ones.
    m_keysRegistered = false;
    registerKeys(m_preferences, true);
}

QString ItemInsertion::keyCommandName(int id)
{
    return InsertOptionsBox::keyCaption(id);
}

QString ItemInsertion::keyProblem(int id) const
{
    return id >= 0 && id < keyCount ? m_keyProblems[id] : QString();
}

void ItemInsertion::setPreferences(const InsertPreferences &preferences)
{
    // The new preferences are stored first, because `registerKeys` compares them with the previous
    // ones it is handed.
    const InsertPreferences previous = std::exchange(m_preferences, preferences);
    m_inserter->setPreferences(m_preferences);
    // The first call registers every key: one equal to its default would otherwise count as
    // unchanged and be skipped.
    registerKeys(previous, !m_keysRegistered);
    m_keysRegistered = true;
    // The row stays, but the marker may have to appear or go with Insert on Click.
    setNextRow(m_nextRow);
}

void ItemInsertion::registerKeys(const InsertPreferences &previous, bool all)
{
    QStringList taken;
    for (int id = 0; id < keyCount; ++id) {
        const QString text = m_preferences.key(id);
        // An unchanged key keeps its registration and its problem text.
        if (!all && text == previous.key(id))
            continue;
        m_keyProblems[id].clear();
        const QKeySequence sequence = QKeySequence::fromString(text, QKeySequence::PortableText);
        if (!text.isEmpty() && sequence.isEmpty()) {
            qCWarning(lcUi, "The key \"%s\" for %s is not a key: %s has no key from other programs",
                qUtf8Printable(text), qUtf8Printable(keyCommandName(id)),
                qUtf8Printable(keyCommandName(id)));
            m_shortcuts->setShortcut(id, QKeyCombination::fromCombined(0));
            continue;
        }
        const QKeyCombination key
            = sequence.isEmpty() ? QKeyCombination::fromCombined(0) : sequence[0];
        switch (m_shortcuts->setShortcut(id, key)) {
        case GlobalShortcuts::Result::Registered:
            break;
        case GlobalShortcuts::Result::Taken: {
            const QString shown = sequence.toString(QKeySequence::NativeText);
            m_keyProblems[id] = tr("The key %1 is taken by another program: %2 has no "
                                   "key from other programs.")
                                    .arg(shown, keyCommandName(id));
            qCWarning(lcUi, "%s", qUtf8Printable(m_keyProblems[id]));
            // Key and command together make the entry: the same key taken for another command is
            // told again, while going back to a key already told stays silent. `keyProblem` gives
            // the text either way.
            if (!m_toldTaken.contains(text + u'\n' + QString::number(id))) {
                m_toldTaken.insert(text + u'\n' + QString::number(id));
                taken << m_keyProblems[id];
            }
            break;
        }
        case GlobalShortcuts::Result::Unsupported:
            qCDebug(lcUi, "No keys from other programs here: %s has none",
                qUtf8Printable(keyCommandName(id)));
            break;
        case GlobalShortcuts::Result::Invalid:
            m_keyProblems[id] = tr("The key %1 cannot be used from other programs.")
                                    .arg(sequence.toString(QKeySequence::NativeText));
            qCWarning(lcUi, "%s", qUtf8Printable(m_keyProblems[id]));
            break;
        }
    }
    // Several taken keys make one message, a line for each.
    if (!taken.isEmpty() && m_notify)
        m_notify(taken.join(u'\n'));
}

void ItemInsertion::keyActivated(int id)
{
    // Ids from `FirstItemKey` on count rows from 0: id 2 inserts row 0, id 4 row 2.
    if (id == NextItemKey)
        nextItem();
    else if (id == ShowHideKey)
        emit showHideRequested();
    else if (id >= FirstItemKey && id < keyCount)
        insertItem(id - FirstItemKey);
}

QByteArray ItemInsertion::itemAt(int row) const
{
    // While the list is filtered a row shows some item further down.
    return m_document.items().Get(m_model.itemIndex(row));
}

void ItemInsertion::insertItem(int row)
{
    // A key for the ninth item does nothing while five are shown. The marker does not move here in
    // any case.
    if (row < 0 || row >= m_model.rowCount())
        return;
    m_inserter->insert(itemAt(row), InsertPreferences::Suffix::None);
}

void ItemInsertion::nextItem()
{
    const int rows = m_model.rowCount();
    if (m_nextRow >= rows) {
        if (m_notify)
            m_notify(tr("End of the list: no next item."));
        return;
    }
    const int row = m_nextRow;
    // Set before `setNextRow` below, which reads it to decide whether the marker shows.
    m_nextItemUsed = true;
    m_inserter->insert(itemAt(row), m_preferences.nextItemSuffix);
    // After the last of 5 items the row becomes 5: the marker goes, and the next call reports the
    // end of the list.
    setNextRow(row + 1, true);
}

void ItemInsertion::itemClicked(int row)
{
    if (row < 0 || row >= m_model.rowCount())
        return;
    m_inserter->insert(itemAt(row), InsertPreferences::Suffix::None);
    setNextRow(row + 1, true);
}

void ItemInsertion::selectionMoved(int row)
{
    // Losing the selection leaves the next item as it was.
    if (row >= 0)
        setNextRow(row);
}

void ItemInsertion::setNextRow(int row, bool scroll)
{
    const int rows = m_model.rowCount();
    m_nextRow = std::clamp(row, 0, rows);
    const bool shown = m_nextItemUsed || m_preferences.insertOnClick;
    m_list.setMarkedRow(shown && m_nextRow < rows ? m_nextRow : -1);
    if (scroll && m_nextRow < rows)
        m_list.scrollTo(m_model.index(m_nextRow, 0));
}

void ItemInsertion::rowsInserted(int first, int last)
{
    // The model already counts the new rows, so they are taken off to get the old count. With two
    // rows put in at the top, a marker on 2 moves to 4. A finished list of 5 stays at 5 when an
    // item is appended, which makes that new item the next one.
    if (first <= m_nextRow && m_nextRow < m_model.rowCount() - (last - first + 1))
        setNextRow(m_nextRow + (last - first + 1));
    else
        setNextRow(m_nextRow);
}

void ItemInsertion::rowsRemoved(int first, int last)
{
    // With rows 2 and 3 removed, a marker on 6 moves to 4. One on a removed row goes to the item
    // that follows the gap, or to the end when none does.
    if (m_nextRow > last)
        setNextRow(m_nextRow - (last - first + 1));
    else if (m_nextRow >= first)
        setNextRow(first);
    else
        setNextRow(m_nextRow);
}

void ItemInsertion::fellBack(FocusTarget::Kind why)
{
    if (!m_notify)
        return;
    switch (why) {
    case FocusTarget::Kind::None:
        m_notify(tr("No window has the keyboard focus: the item is on the clipboard."));
        break;
    case FocusTarget::Kind::Own:
        m_notify(tr("Tavrolin has the keyboard focus: the item is on the clipboard. "
                    "Click where the text should go first."));
        break;
    case FocusTarget::Kind::Unreachable:
        // Told once in this object's life; the two messages above come each time.
        if (m_toldUnreachable)
            break;
        m_toldUnreachable = true;
        m_notify(tr("The focused window does not take keys from other programs (a "
                    "Wayland window): the item is on the clipboard; paste it with "
                    "Ctrl+V."));
        break;
    case FocusTarget::Kind::Other:
        break;
    }
}

} // namespace tavrolin
