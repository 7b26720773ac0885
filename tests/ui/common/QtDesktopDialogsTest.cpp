#include "ui/common/QtDesktopDialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFontDialog>
#include <QTest>
#include <QTimer>
#include <QUrl>

using namespace tavrolin;

namespace {

// Stands in for the desktop's URL handlers: records what would be opened.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void openUrl(const QUrl &url) { opened.append(url); }
};

} // namespace

// The real dialogs where the window's tests answer with a fake: the URL
// goes to the desktop, the font dialog is Qt's own, modal on the window.
// The file dialogs are the window's tests' (TForm1Test), the boxes
// MessageBoxesTest's.
class QtDesktopDialogsTest : public QObject
{
    Q_OBJECT

private slots:
    void openUrl_goesToTheDesktopsHandler()
    {
        UrlRecorder recorder;
        QDesktopServices::setUrlHandler(u"https"_qs, &recorder, "openUrl");
        QtDesktopDialogs dialogs(nullptr);
        const QUrl page(u"https://morvane.example/tavrolin"_qs);
        dialogs.openUrl(page);
        QDesktopServices::unsetUrlHandler(u"https"_qs);
        QCOMPARE(recorder.opened, QList<QUrl>{page});
    }

    void chooseFont_showsQtsOwnDialogOnTheWindow_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::addRow("OK") << true;
        QTest::addRow("Cancel") << false;
    }

    void chooseFont_showsQtsOwnDialogOnTheWindow()
    {
        QFETCH(bool, accept);
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QtDesktopDialogs dialogs(&window);
        QFont current = window.font();
        current.setPointSize(9);

        bool seen = false;
        QString objectName;
        QWidget *parent = nullptr;
        bool native = true;
        int shownSize = 0;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, &window, [&] {
            auto *dialog = qobject_cast<QFontDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            poll.stop();
            seen = true;
            objectName = dialog->objectName();
            parent = dialog->parentWidget();
            native = !dialog->testOption(QFontDialog::DontUseNativeDialog);
            shownSize = dialog->currentFont().pointSize();
            if (!accept) {
                dialog->reject();
                return;
            }
            QFont bigger = dialog->currentFont();
            bigger.setPointSize(14);
            dialog->setCurrentFont(bigger);
            dialog->accept();
        });
        poll.start();
        const std::optional<QFont> chosen = dialogs.chooseFont(current);

        QVERIFY(seen);
        QCOMPARE(objectName, u"FontDialog1"_qs);
        QCOMPARE(parent, &window);
        QVERIFY(!native);
        QCOMPARE(shownSize, 9);
        QCOMPARE(chosen.has_value(), accept);
        if (chosen)
            QCOMPARE(chosen->pointSize(), 14);
        QVERIFY(window.findChildren<QFontDialog *>().isEmpty());
    }
};

QTEST_MAIN(QtDesktopDialogsTest)
#include "QtDesktopDialogsTest.moc"
