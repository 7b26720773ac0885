#pragma once

#include <QSize>

class QPushButton;
class QWidget;

namespace tavrolin {

// The size of a dialog button: its designed size, or more where its text
// needs more (a translated caption). A style's own minimum button width
// does not count, so an English caption keeps the designed size.
QSize fittingButtonSize(const QPushButton *button, QSize designed);

// Sizes `dialog` to its layout and places every widget in it at once, the
// layouts of frames and groups inside it included, as showing it would:
// a dialog's geometry is then right before it is first shown.
void layOutNow(QWidget *dialog);

} // namespace tavrolin
