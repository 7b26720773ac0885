#pragma once

#include <QGroupBox>
#include <QList>
#include <QStringList>

class QGridLayout;
class QRadioButton;

namespace tavrolin {

// A captioned frame of radio buttons laid out in columns of equal width,
// of which at most one is selected. The items are named "<group
// name>Item<index>". Its size hints hold the whole title and every item,
// so a longer (translated) text makes the group grow.
class TRadioGroup : public QGroupBox
{
    Q_OBJECT

public:
    TRadioGroup(const QString &objectName, const QString &caption, const QStringList &items,
        int columns, QWidget *parent);

    // The selected item, or -1 when none is.
    int ItemIndex() const;
    // Selects item `index`; -1 (or an index out of range) clears the selection.
    void setItemIndex(int index);

    QRadioButton *item(int index) const { return m_items.value(index); }
    int count() const { return int(m_items.size()); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void updateItemRoom();
    int titleWidth() const;

    QGridLayout *m_layout = nullptr;
    QList<QRadioButton *> m_items;
    int m_columns = 1;
};

} // namespace tavrolin
