#pragma once

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace tavrolin::test {

// Runs `open`, which shows a modal window and returns once it closes.
// While the window is up, `inspect` is given it; then it is closed, a
// message box by its last button, a dialog as Esc closes it. False when no
// modal window came up.
inline bool inspectModal(QObject *context, const std::function<void()> &open,
    const std::function<void(QWidget *)> &inspect)
{
    bool seen = false;
    QTimer::singleShot(0, context, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        seen = true;
        inspect(modal);
        if (auto *box = qobject_cast<QMessageBox *>(modal))
            box->buttons().last()->click();
        else if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
    });
    open();
    return seen;
}

} // namespace tavrolin::test
