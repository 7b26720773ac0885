#include "ui/list/ItemDelegate.h"

#include "ui/list/ItemListView.h"

#include <QLineEdit>

#include <limits>

namespace tavrolin {

ItemDelegate::ItemDelegate(ItemListView *view)
    : QStyledItemDelegate(view)
    , m_view(view)
{
    setObjectName(QStringLiteral("ListView1Delegate"));
}

QWidget *ItemDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *editor = new QLineEdit(parent);
    editor->setObjectName(QStringLiteral("ListView1Editor"));
    editor->setFrame(false);
    // Items have no length limit; QLineEdit's default of 32767 would cut a
    // longer item even when it is confirmed unchanged.
    editor->setMaxLength(std::numeric_limits<int>::max());
    return editor;
}

void ItemDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *line = static_cast<QLineEdit *>(editor);
    // Only when the editor opens: a later change of the item must not
    // overwrite what the user is typing.
    if (line->property("tavrolinLoaded").toBool())
        return;
    line->setProperty("tavrolinLoaded", true);
    line->setText(index.data(Qt::EditRole).toString());
    line->selectAll();
}

void ItemDelegate::updateEditorGeometry(
    QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // The visible width of the list, whatever the column's: the column can
    // be as narrow as "(edit)" in an empty list, or reach far past the right
    // edge, where the typing would go out of sight. Within it the line edit
    // scrolls its text to keep the cursor in view.
    editor->setGeometry(0, option.rect.top(), m_view->viewport()->width(), option.rect.height());
}

void ItemDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const
{
    emit const_cast<ItemDelegate *>(this)->edited(index.row(), static_cast<QLineEdit *>(editor)->text());
}

void ItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.row() != m_view->dropTargetRow()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem highlighted(option);
    highlighted.state |= QStyle::State_Selected | QStyle::State_Active;
    QStyledItemDelegate::paint(painter, highlighted, index);
}

} // namespace tavrolin
