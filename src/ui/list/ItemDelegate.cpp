#include "ui/list/ItemDelegate.h"

#include "document/ItemListModel.h"
#include "ui/list/ItemEditor.h"
#include "ui/list/ItemListView.h"
#include "ui/list/ShownText.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

#include <utility>

namespace tavrolin {

// A row cut short must still look cut: the model gives more than it shows.
static_assert(ItemListModel::DisplayLength > maxShownLength);

ItemDelegate::ItemDelegate(ItemListView *view)
    : QStyledItemDelegate(view)
    , m_view(view)
    , m_laidOut(cachedTexts)
{
    setObjectName(QStringLiteral("ListView1Delegate"));
}

QWidget *ItemDelegate::createEditor(
    QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *editor = new ItemEditor(parent);
    editor->setObjectName(QStringLiteral("ListView1Editor"));
    editor->setFrame(false);
    return editor;
}

void ItemDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *line = static_cast<ItemEditor *>(editor);
    // Only when the editor opens: a later change of the item must not
    // overwrite what the user is typing.
    if (line->property("tavrolinLoaded").toBool())
        return;
    line->setProperty("tavrolinLoaded", true);
    // The text alone holds its memory, which the editor then keeps.
    QVariant value = index.data(Qt::EditRole);
    QString text = value.toString();
    value.clear();
    line->setItemText(std::move(text));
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

void ItemDelegate::setModelData(
    QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const
{
    emit const_cast<ItemDelegate *>(this)->edited(
        index.row(), static_cast<ItemEditor *>(editor)->itemText());
}

QString ItemDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    return shownText(QStyledItemDelegate::displayText(value, locale));
}

void ItemDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    if (index.row() == m_view->dropTargetRow())
        opt.state |= QStyle::State_Selected | QStyle::State_Active;
    // The style draws the row as for an item without text and focus (its
    // background and selection); the text follows, laid out once per text
    // rather than on every paint, then the focus frame, in the style's
    // order, placement and colours.
    const QString text = opt.text;
    const bool hasFocus = opt.state & QStyle::State_HasFocus;
    QStyleOptionViewItem background(opt);
    background.text.clear();
    background.features &= ~QStyleOptionViewItem::HasDisplay;
    background.state &= ~QStyle::State_HasFocus;
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
    if (text.isEmpty() && !hasFocus)
        return;

    QPalette::ColorGroup group
        = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
        group = QPalette::Inactive;
    const bool selected = opt.state & QStyle::State_Selected;
    painter->save();
    painter->setClipRect(opt.rect, Qt::IntersectClip);
    if (!text.isEmpty()) {
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect textRect = opt.rect.adjusted(margin, 0, -margin, 0);
        const QStaticText &laid = laidOut(text, opt.font, opt.direction);
        const QSize size(qCeil(laid.size().width()), m_lineHeight);
        const QRect place
            = QStyle::alignedRect(opt.direction, opt.displayAlignment, size, textRect);
        painter->setFont(opt.font);
        painter->setPen(
            opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawStaticText(place.topLeft(), laid);
    }
    if (hasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(opt);
        focus.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &background, widget);
        focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        focus.backgroundColor
            = opt.palette.color(group, selected ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
    painter->restore();
}

void ItemDelegate::layOutAhead(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    if (!opt.text.isEmpty())
        laidOut(opt.text, opt.font, opt.direction);
}

const QStaticText &ItemDelegate::laidOut(
    const QString &text, const QFont &font, Qt::LayoutDirection direction) const
{
    if (m_lineHeight < 0 || font != m_cacheFont || direction != m_cacheDirection) {
        m_laidOut.clear();
        m_cacheFont = font;
        m_cacheDirection = direction;
        const QFontMetricsF metrics(font);
        m_lineHeight = qRound(metrics.ascent() + metrics.descent());
    }
    if (const QStaticText *cached = m_laidOut.object(text))
        return *cached;
    auto *laid = new QStaticText(text);
    laid->setTextFormat(Qt::PlainText);
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(direction);
    laid->setTextOption(textOption);
    laid->prepare(QTransform(), font);
    ++m_layoutsMade;
    m_laidOut.insert(text, laid);
    return *laid;
}

} // namespace tavrolin
