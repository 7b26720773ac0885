#include "ui/common/QtDesktopDialogs.h"

#include "document/Document.h"
#include "ui/common/MessageBoxes.h"

#include "FakeDocumentView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QScreen>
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

// The document's window as far as its questions go: they are the real box.
class RealQuestionsView : public test::FakeDocumentView
{
public:
    explicit RealQuestionsView(QtDesktopDialogs &dialogs)
        : m_dialogs(dialogs)
    { }
    bool askYesNo(const QString &text, const QString &caption) override
    {
        calls << u"ask "_qs + text;
        return m_dialogs.askQuestion(text, caption);
    }

private:
    QtDesktopDialogs &m_dialogs;
};

} // namespace

// The real dialogs where the window's tests answer with a fake: the URL
// goes to the desktop, the font dialog is Qt's own, modal on the window.
// The file dialogs are the window's tests' (TForm1Test), the boxes
// MessageBoxesTest's.
class QtDesktopDialogsTest : public QObject
{
    Q_OBJECT

    // The entries of the dialog's lists that the font database lists as
    // families but has no style of.
    static QStringList familiesListedWithoutStyles(const QFontDialog &dialog)
    {
        QStringList found;
        const QStringList families = QFontDatabase::families();
        for (const QListView *list : dialog.findChildren<QListView *>()) {
            for (int row = 0; row < list->model()->rowCount(); ++row) {
                const QString name = list->model()->index(row, 0).data().toString();
                if (families.contains(name) && QFontDatabase::styles(name).isEmpty())
                    found << name;
            }
        }
        return found;
    }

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
        QStringList withoutStyles;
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
            // No family it lists lacks styles (Qt's dialog fails on one),
            // also once it lists them again for the writing system Any.
            withoutStyles = familiesListedWithoutStyles(*dialog);
            if (auto *writingSystems = dialog->findChild<QComboBox *>())
                emit writingSystems->activated(0);
            withoutStyles += familiesListedWithoutStyles(*dialog);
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
        QCOMPARE(withoutStyles, QStringList());
        QCOMPARE(chosen.has_value(), accept);
        if (chosen)
            QCOMPARE(chosen->pointSize(), 14);
        QVERIFY(window.findChildren<QFontDialog *>().isEmpty());
    }

    // The question before Delete, for an item of megabytes, is a box that
    // fits on the screen with its buttons on it; No keeps the item.
    void deleteQuestion_tenMegabyteItem_boxFitsOnScreen_data()
    {
        QTest::addColumn<QByteArray>("item");
        const qsizetype tenMegabytes = 10 * 1024 * 1024;
        QTest::addRow("wide letters, no space") << QByteArray(tenMegabytes, 'W');
        QTest::addRow("words") << QByteArray("words ").repeated(tenMegabytes / 6);
        QTest::addRow("lines") << QByteArray("line\r\n").repeated(tenMegabytes / 6);
        QTest::addRow("ideographs") << QByteArray("\xe6\x97\xa5").repeated(tenMegabytes / 3);
    }

    void deleteQuestion_tenMegabyteItem_boxFitsOnScreen()
    {
        QFETCH(QByteArray, item);
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        setMainWindow(&window);
        QtDesktopDialogs dialogs(&window);
        RealQuestionsView view(dialogs);
        Document document(view);
        document.New1Click();
        document.InsertDroppedText(-1, "A");
        document.InsertDroppedText(-1, item);
        view.selected = 1;
        view.calls.clear();

        bool seen = false;
        QString shown;
        QRect screen;
        QRect box;
        QList<QRect> buttons;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, &window, [&] {
            auto *question = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!question || !question->isVisible())
                return;
            poll.stop();
            seen = true;
            if (const auto *label = question->findChild<QLabel *>(u"qt_msgbox_label"_qs))
                shown = label->text();
            screen = question->screen()->availableGeometry();
            box = question->frameGeometry();
            for (const QAbstractButton *button : question->buttons())
                buttons << QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
            question->button(QMessageBox::No)->click();
        });
        poll.start();
        document.Delete1Click();
        setMainWindow(nullptr);

        QVERIFY(seen);
        QCOMPARE(view.calls.value(0), u"ask "_qs + shown);
        QVERIFY2(shown.size() < 200, qPrintable(shown));
        QVERIFY2(screen.contains(box),
            qPrintable(QStringLiteral("box %1x%2 at %3,%4 on a screen of %5x%6")
                           .arg(box.width())
                           .arg(box.height())
                           .arg(box.x())
                           .arg(box.y())
                           .arg(screen.width())
                           .arg(screen.height())));
        QCOMPARE(buttons.size(), 2);
        for (const QRect &button : std::as_const(buttons))
            QVERIFY(screen.contains(button));
        QCOMPARE(document.items().Count(), 2);
        QCOMPARE(document.items().Get(1).size(), item.size());
    }
};

QTEST_MAIN(QtDesktopDialogsTest)
#include "QtDesktopDialogsTest.moc"
