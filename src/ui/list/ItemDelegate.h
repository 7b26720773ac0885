#pragma once

#include <QCache>
#include <QFont>
#include <QStaticText>
#include <QStyledItemDelegate>

namespace tavrolin {

class ItemListView;

// Paints the items (the drop-highlighted one as highlighted) and runs their
// in-place editor. A confirmed edit is reported through `edited` and never
// written into the model: the document decides what the item becomes.
// Esc closes the editor without a report.
//
// Painting keeps the laid-out text of the rows it drew, keyed by the text,
// so that a repaint lays out only the rows whose text it has not seen: after
// an edit, the changed row. A row shows at most maxShownLength characters
// of its text (shownText).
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
    void setModelData(
        QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    // The text a row shows: the item's text, cut short when very long.
    QString displayText(const QVariant &value, const QLocale &locale) const override;
    // Lays out the row's text as its paint would, so that the paint finds
    // it laid out (the view's option, as for paint()).
    void layOutAhead(const QStyleOptionViewItem &option, const QModelIndex &index) const;
    // How many texts have been laid out so far, for tests.
    int layoutsMade() const { return m_layoutsMade; }

signals:
    void edited(int row, const QString &text);

private:
    // The laid-out text, from the cache or laid out now.
    const QStaticText &laidOut(
        const QString &text, const QFont &font, Qt::LayoutDirection direction) const;

    // Enough for the rows of a tall window, twice over.
    static constexpr int cachedTexts = 512;

    ItemListView *m_view;
    // Laid-out texts of recently painted rows, in m_cacheFont.
    mutable QCache<QString, QStaticText> m_laidOut;
    mutable QFont m_cacheFont;
    mutable Qt::LayoutDirection m_cacheDirection = Qt::LeftToRight;
    mutable int m_lineHeight = -1; // of one line of text in m_cacheFont; -1: none yet
    mutable int m_layoutsMade = 0;
};

} // namespace tavrolin
