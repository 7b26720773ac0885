#include "ui/dialogs/TRadioGroup.h"

#include <QEvent>
#include <QGridLayout>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>

#include <algorithm>

namespace tavrolin {
namespace {

// The items' distance from the frame's left and right edges.
constexpr int itemMargin = 8;

} // namespace

TRadioGroup::TRadioGroup(const QString &objectName, const QString &caption,
    const QStringList &items, int columns, QWidget *parent)
    : QGroupBox(caption, parent)
    , m_columns(std::max(columns, 1))
{
    setObjectName(objectName);
    m_layout = new QGridLayout(this);
    m_layout->setSpacing(0);
    const int rows = int((items.size() + m_columns - 1) / m_columns);
    for (const QString &text : items) {
        auto *button = new QRadioButton(text, this);
        const int index = int(m_items.size());
        button->setObjectName(objectName + u"Item" + QString::number(index));
        // Column by column, as the items are numbered.
        m_layout->addWidget(button, index % rows, index / rows, Qt::AlignVCenter);
        m_items.append(button);
    }
    for (int column = 0; column < m_columns; ++column)
        m_layout->setColumnStretch(column, 1);
    updateItemRoom();
}

int TRadioGroup::ItemIndex() const
{
    for (int i = 0; i < count(); ++i) {
        if (m_items[i]->isChecked())
            return i;
    }
    return -1;
}

void TRadioGroup::setItemIndex(int index)
{
    if (index >= 0 && index < count()) {
        // The buttons share a parent and are auto-exclusive, so checking one unchecks the others.
        m_items[index]->setChecked(true);
        return;
    }
    // Auto-exclusive buttons cannot be unchecked one by one.
    for (QRadioButton *button : std::as_const(m_items)) {
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
}

QSize TRadioGroup::sizeHint() const
{
    return QWidget::sizeHint().expandedTo(QSize(titleWidth(), 0));
}

// The style's own minimum keeps a margin of its choosing beside the
// title; the group needs only the room the style gives the title.
QSize TRadioGroup::minimumSizeHint() const
{
    return QWidget::minimumSizeHint().expandedTo(QSize(titleWidth(), 0));
}

void TRadioGroup::changeEvent(QEvent *event)
{
    QGroupBox::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        updateItemRoom();
}

// The items start `itemMargin` from the frame's edges, whatever room the
// style keeps inside the frame; each column is as wide as the widest item.
void TRadioGroup::updateItemRoom()
{
    const QMargins frame = contentsMargins();
    m_layout->setContentsMargins(
        std::max(itemMargin - frame.left(), 0), 0, std::max(itemMargin - frame.right(), 0), 0);
    int widest = 0;
    for (const QRadioButton *button : std::as_const(m_items))
        widest = std::max(widest, button->sizeHint().width());
    for (int column = 0; column < m_columns; ++column)
        m_layout->setColumnMinimumWidth(column, widest);
}

// The width at which the style's place for the title holds the whole
// title, as far from the right edge as from the left.
int TRadioGroup::titleWidth() const
{
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    option.rect = QRect(0, 0, QWIDGETSIZE_MAX / 2, std::max(height(), 1));
    const QRect label
        = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
    const int textWidth = fontMetrics().size(Qt::TextShowMnemonic, title()).width();
    return label.left() + std::max(label.width(), textWidth) + label.left();
}

} // namespace tavrolin
