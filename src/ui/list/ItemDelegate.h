#pragma once

#include <QStyledItemDelegate>

namespace tavrolin {

class ItemListView;

// Paints the items (the drop-highlighted one as highlighted) and runs their
// in-place editor. A confirmed edit is reported through `edited` and never
// written into the model: the document decides what the item becomes.
// Esc closes the editor without a report.
class ItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ItemDelegate(ItemListView *view);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    // The editor spans the visible width of the list on the item's row.
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

signals:
    void edited(int row, const QString &text);

private:
    ItemListView *m_view;
};

} // namespace tavrolin
