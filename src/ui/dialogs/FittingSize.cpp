#include "ui/dialogs/FittingSize.h"

#include <QLayout>
#include <QPushButton>
#include <QStyle>
#include <QWidget>

namespace tavrolin {

QSize fittingButtonSize(const QPushButton *button, QSize designed)
{
    const QStyle *style = button->style();
    const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
    const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
    // The margin on either side of the text, and the frame around it.
    return designed.expandedTo(text + QSize(2 * (margin + frame), margin + 2 * frame));
}

void layOutNow(QWidget *dialog)
{
    // Outer layouts first: a frame's own layout works in the room the
    // dialog's layout gives the frame. findChildren lists a widget before
    // the widgets inside it.
    if (QLayout *layout = dialog->layout())
        layout->activate();
    for (QWidget *widget : dialog->findChildren<QWidget *>()) {
        if (QLayout *layout = widget->layout())
            layout->activate();
    }
}

} // namespace tavrolin
