#include "ui/common/MessageBoxes.h"

#include "platform/Errors.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QProxyStyle>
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

// The application's style, except that dialog buttons carry no icons. A
// style that gives them icons looks each one up in the icon theme as the
// button is made, and on a desktop without one that theme search runs to
// thousands of file look-ups: most of the time the first question took to
// show. One instance serves every question.
class PlainButtonsStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
        QStyleHintReturn *returnData) const override
    {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QStyle *plainButtonsStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = new PlainButtonsStyle(QApplication::style()->name());
        style->setParent(qApp); // goes with the application
    }
    return style;
}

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
    QuestionBox box(QMessageBox::NoIcon, caption, QString(), QMessageBox::NoButton, dialogParent());
    // The buttons are made by the box's button row, in its style.
    if (auto *row = box.findChild<QDialogButtonBox *>())
        row->setStyle(plainButtonsStyle());
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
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
