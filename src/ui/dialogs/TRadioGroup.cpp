/*
 * Builds a framed set of radio buttons and places them in columns again whenever the frame is
 * resized. The buttons themselves hold the selection, so reading and setting it go through their
 * checked state and there is no separate index to keep in step.
 */
#include "ui/dialogs/TRadioGroup.h"

#include <QRadioButton>

#include <algorithm>

namespace tavrolin {

TRadioGroup::TRadioGroup(const QString &objectName, const QString &caption,
    const QStringList &items, int columns, QWidget *parent)
    : QGroupBox(caption, parent)
    , m_columns(std::max(columns, 1))
{
    setObjectName(objectName);
    for (const QString &text : items) {
        auto *button = new QRadioButton(text, this);
        button->setObjectName(objectName + u"Item" + QString::number(m_items.size()));
        m_items.append(button);
    }
    layoutItems();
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

void TRadioGroup::resizeEvent(QResizeEvent *event)
{
    QGroupBox::resizeEvent(event);
    layoutItems();
}

// The items fill the frame below the caption, column by column, each row
// as high as the room allows.
void TRadioGroup::layoutItems()
{
    if (m_items.isEmpty())
        return;
    // Rounds up so that a partly filled column still gets its rows: 5 items in 2 columns make 3
    // rows, with items 0 to 2 in the first column and 3 and 4 in the second.
    const int rows = int((m_items.size() + m_columns - 1) / m_columns);
    const int margin = 8;
    const int top = fontMetrics().height() + 2;
    const int columnWidth = std::max((width() - 2 * margin) / m_columns, 1);
    const int rowHeight = std::max((height() - top - 4) / rows, 1);
    for (int i = 0; i < count(); ++i) {
        const int column = i / rows;
        const int row = i % rows;
        const int itemHeight = std::min(m_items[i]->sizeHint().height(), rowHeight);
        m_items[i]->setGeometry(margin + column * columnWidth,
            top + row * rowHeight + (rowHeight - itemHeight) / 2, columnWidth, itemHeight);
    }
}

} // namespace tavrolin
