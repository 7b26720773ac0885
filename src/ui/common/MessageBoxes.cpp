#include "ui/common/MessageBoxes.h"

#include "platform/Errors.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace tavrolin {
namespace {

// A Yes/No box that only a button closes: Esc and the close box are ignored.
class QuestionBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent *event) override
    {
        if (!clickedButton()) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }
};

QPointer<QWidget> &mainWindowPointer()
{
    static QPointer<QWidget> window;
    return window;
}

QWidget *dialogParent()
{
    if (QWidget *dialog = QApplication::activeModalWidget())
        return dialog;
    if (QWidget *window = mainWindow())
        return window;
    return QApplication::activeWindow();
}

// Item texts and paths are the user's data: "<b>x</b>" is shown as these
// eight characters, never as bold x. The format goes first, so that the
// text is never looked at as rich text.
void setPlainText(QMessageBox &box, const QString &text)
{
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
}

} // namespace

void showStandardError(const QString &message)
{
    const QString text = standardErrorText(message);
    QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(), QString(),
        QMessageBox::Ok, dialogParent());
    setPlainText(box, text);
    box.setObjectName(QStringLiteral("StandardErrorDisplay"));
    box.exec();
}

bool askQuestion(const QString &text, const QString &caption)
{
    QuestionBox box(QMessageBox::NoIcon, caption, QString(), QMessageBox::Yes | QMessageBox::No,
        dialogParent());
    setPlainText(box, text);
    box.setObjectName(QStringLiteral("QuestionBox"));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(static_cast<QAbstractButton *>(nullptr));
    box.setWindowFlags((box.windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
        & ~Qt::WindowCloseButtonHint);
    return box.exec() == QMessageBox::Yes;
}

void setMainWindow(QWidget *window)
{
    mainWindowPointer() = window;
}

QWidget *mainWindow()
{
    return mainWindowPointer();
}

} // namespace tavrolin
