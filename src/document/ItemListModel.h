#pragma once

#include "document/ItemList.h"

#include <QAbstractListModel>

namespace tavrolin {

// A one-column list model over an ItemList. It holds no copy of the items:
// it forwards the list's changes as per-row notifications and decodes an
// item's bytes (decodeItemText: UTF-8, else the locale's Windows code page)
// only when a view asks for its text. Edits do not go through
// the model (it has no setData); they go through the Document.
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

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    // Every item's flags changed (Qt::ItemIsEditable on or off), and
    // nothing else: texts, and so widths, are as they were.
    void editableChanged(bool editable);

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

    ItemList &m_items;
    bool m_editable = false;
};

} // namespace tavrolin
