#pragma once

#include "document/ItemList.h"

#include <QAbstractListModel>
#include <QByteArrayView>

#include <functional>
#include <memory>
#include <vector>

namespace tavrolin {

// A one-column list model over an ItemList. It holds no copy of the items:
// it forwards the list's changes as per-row notifications and decodes an
// item's bytes (decodeItemText: UTF-8, else the locale's Windows code page)
// only when a view asks for its text. Edits do not go through
// the model (it has no setData); they go through the Document.
//
// It shows every item, or while filtered only some of them (setShownRows):
// row r then shows item itemIndex(r), and the list's changes are told as
// the changes of the rows shown.
class ItemListModel
    : public QAbstractListModel
    , private ItemListObserver
{
    Q_OBJECT

public:
    // The raw bytes of an item, as a QByteArray.
    static constexpr int BytesRole = Qt::UserRole;

    // The most characters of an item's text that DisplayRole gives: a view
    // shows far fewer, and an item of megabytes is then not decoded whole
    // at each paint of its row. EditRole gives the whole text.
    static constexpr qsizetype DisplayLength = 1 << 16;

    explicit ItemListModel(ItemList &items, QObject *parent = nullptr);
    ~ItemListModel() override;

    ItemList &items() const { return m_items; }

    // Items are editable in place only while this is on (edit mode).
    bool isEditable() const { return m_editable; }
    // Switching it announces editableChanged once, not a dataChanged over
    // every row: a view walks such a range row by row, and the switch then
    // costs in proportion to the list's length.
    void setEditable(bool editable);

    // The filtered view: the items `rows` (indexes, ascending) are shown,
    // nullptr shows every item. One model reset, whatever the rows; the
    // rows are taken over without a copy. While filtered, the items' changes
    // keep the rows right, each told as the row change it is:
    //   - an item inserted is shown when `matches` says so of its text;
    //   - an item removed goes, its row with it;
    //   - an item changed keeps its row, whatever its text now (so that an
    //     edit never makes the row vanish under the user), and one not shown
    //     appears when `matches` says so of its new text;
    //   - an item moved keeps its row or moves with it.
    // One change costs a binary search and shifting the entries of a chunk
    // of at most a few thousand rows, plus a step per chunk of rows.
    // A reset of the items (another file) ends the filter: filterEnded().
    void setShownRows(
        std::shared_ptr<const std::vector<int>> rows, std::function<bool(QByteArrayView)> matches);
    bool isFiltered() const { return m_shown != nullptr; }
    // The item that `row` shows, -1 for no row.
    int itemIndex(int row) const;
    // The row that shows item `itemIndex`, -1 when it is not shown.
    int rowOf(int itemIndex) const;

    // How many changes of the items the model has been told of: a result
    // worked out over a snapshot of the items is about the items as they are
    // only while this stays what it was when the snapshot was taken.
    quint64 changeCount() const { return m_changes; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    // Every item's flags changed (Qt::ItemIsEditable on or off), and
    // nothing else: texts, and so widths, are as they were.
    void editableChanged(bool editable);
    // A reset of the items ended the filter: every item is shown again.
    void filterEnded();

private:
    void beginInsert(int first, int last) override;
    void endInsert() override;
    void beginRemove(int first, int last) override;
    void endRemove() override;
    void beginMove(int from, int to) override;
    void endMove() override;
    void changed(int index) override;
    void beginReset() override;
    void endReset() override;
    // Shows `item`, not shown yet, when its text matches the filter.
    void showIfMatching(int item);

    class ShownRows;

    ItemList &m_items;
    bool m_editable = false;
    quint64 m_changes = 0;

    // While filtered: the rows shown, and which items are shown when they
    // come in.
    std::unique_ptr<ShownRows> m_shown;
    std::function<bool(QByteArrayView)> m_matches;
    // The change under way between an observer's begin and end call.
    struct Pending
    {
        int first = 0;
        int last = 0;
        int row = -1;
        bool told = false;
    };
    Pending m_pending;
};

} // namespace tavrolin
