/*
 * Drives the real desktop dialogs: opening a URL, choosing a font with its colour, and the
 * question asked before an item is deleted. A modal dialog blocks the call that opens it, so each
 * dialog test starts a timer first; its handler finds the active dialog, copies what it shows into
 * local variables and answers it. The checks follow once the call has returned, because the dialog
 * may be gone by then. URL handlers and the main window are set for the whole process, so the
 * tests take them back before their first check can return early.
 */
#include "ui/common/QtDesktopDialogs.h"

#include "document/Document.h"
#include "ui/common/MessageBoxes.h"

#include "FakeDocumentView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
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
    // Qt calls this by its name, given as a string to setUrlHandler, so it has to remain a slot of
    // a Q_OBJECT class. After a rename the code would still compile, but the URL would no longer
    // arrive.
    void openUrl(const QUrl &url) { opened.append(url); }
};

// The document's window as far as its questions go: they are the real box.
class RealQuestionsView : public test::FakeDocumentView
{
public:
    explicit RealQuestionsView(QtDesktopDialogs &dialogs)
        : m_dialogs(dialogs)
    { }
    // Records the question before the box opens, then blocks until the box is answered and hands
    // that answer to the document.
    bool askYesNo(const QString &text, const QString &caption) override
    {
        calls << u"ask "_qs + text;
        return m_dialogs.askQuestion(text, caption);
    }

private:
    // Only a reference: the dialogs have to outlive the view, so the test declares them first.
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
        // The lists are found by type, so those with styles and sizes are searched along with the
        // one with families.
        for (const QListView *list : dialog.findChildren<QListView *>()) {
            for (int row = 0; row < list->model()->rowCount(); ++row) {
                const QString name = list->model()->index(row, 0).data().toString();
                // An entry that is no family, such as a style or a size, fails the first condition
                // and is not counted.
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
        // Taken back before the comparison, which returns from the test on failure and destroys
        // the recorder that the handler points to.
        QDesktopServices::unsetUrlHandler(u"https"_qs);
        // Comparing the whole list also shows that the URL was handed over once and not
        // repeatedly.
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
        // The dialog has to open with this size, and the accepted row has to come back with 14, so
        // the two cannot be confused.
        current.setPointSize(9);

        bool seen = false;
        QString objectName;
        QWidget *parent = nullptr;
        // Starts with the value that fails, so the check cannot pass unless the handler has really
        // read the option.
        bool native = true;
        int shownSize = 0;
        QStringList withoutStyles;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, &window, [&] {
            // Until the font dialog is up this is null or another widget. The handler then returns
            // and looks again 10 ms later.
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
            // The signal is sent by hand because changing the index from code would not emit
            // activated, which stands for a choice by the user.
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
        // Blocks until the handler above has accepted or rejected the dialog. After Cancel the
        // result has to be empty, not the font passed in.
        const std::optional<FontChoice> chosen = dialogs.chooseFont(current);

        QVERIFY(seen);
        QCOMPARE(objectName, u"FontDialog1"_qs);
        QCOMPARE(parent, &window);
        QVERIFY(!native);
        QCOMPARE(shownSize, 9);
        QCOMPARE(withoutStyles, QStringList());
        QCOMPARE(chosen.has_value(), accept);
        if (chosen)
            QCOMPARE(chosen->font.pointSize(), 14);
        // The dialog must not stay behind as a child of the window, or each further call would add
        // another one.
        QVERIFY(window.findChildren<QFontDialog *>().isEmpty());
    }

    // The font dialog chooses the text colour too: "&Colour..." opens the
    // colour dialog at the colour shown, "Default colour" goes back to the
    // desktop's text colour (an invalid colour); the swatch and the sample
    // show the colour. Strikeout and Underline stay as Qt's dialog has them.
    void chooseFont_choosesTheColourToo_data()
    {
        // An invalid colour stands for the desktop's text colour in start and expected, but for
        // Cancel in answer. An empty step clicks neither of the two colour buttons.
        QTest::addColumn<QColor>("start");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QColor>("answer"); // of the colour dialog; invalid: Cancel
        QTest::addColumn<bool>("effects");
        QTest::addColumn<QColor>("expected");
        const QColor dark(0x12, 0x34, 0x56);
        const QColor light(0xab, 0xcd, 0xef);
        QTest::addRow("default, colour chosen")
            << QColor() << u"choose"_qs << dark << false << dark;
        QTest::addRow("colour, another chosen with effects")
            << light << u"choose"_qs << dark << true << dark;
        // Cancelling keeps the colour from before: start is #abcdef, the colour dialog is
        // rejected, and #abcdef is expected back.
        QTest::addRow("colour dialog cancelled")
            << light << u"choose"_qs << QColor() << false << light;
        QTest::addRow("back to the default")
            << light << u"default"_qs << QColor() << true << QColor();
        QTest::addRow("colour untouched") << light << QString() << QColor() << false << light;
        QTest::addRow("default untouched")
            << QColor() << QString() << QColor() << false << QColor();
    }

    void chooseFont_choosesTheColourToo()
    {
        QFETCH(QColor, start);
        QFETCH(QString, step);
        QFETCH(QColor, answer);
        QFETCH(bool, effects);
        QFETCH(QColor, expected);
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QtDesktopDialogs dialogs(&window);
        // An invalid colour would give the name of black, "#000000". A word of its own keeps "no
        // colour chosen" apart from black.
        const auto named
            = [](const QColor &color) { return color.isValid() ? color.name() : u"default"_qs; };

        QStringList captions;
        bool withTheEffects = false;
        QString swatchBefore;
        QString swatchAfter;
        QString sampleAfter;
        QString colorDialogStart;
        bool colorDialogOnFontDialog = false;
        bool defaultOfferedAfter = false;
        QString textColor;
        QTimer colorPoll;
        colorPoll.setInterval(10);
        QObject::connect(&colorPoll, &QTimer::timeout, &window, [&] {
            auto *colors = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
            if (!colors)
                return;
            colorPoll.stop();
            colorDialogStart = named(colors->currentColor());
            // The colour dialog has to belong to the font dialog and not to the main window,
            // because the font dialog is the modal one at that moment.
            colorDialogOnFontDialog = qobject_cast<QFontDialog *>(colors->parentWidget());
            if (!answer.isValid()) {
                colors->reject();
                return;
            }
            colors->setCurrentColor(answer);
            colors->accept();
        });
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, &window, [&] {
            auto *dialog = qobject_cast<QFontDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Stopped first, because the click on the colour button below runs an event loop of
            // its own in which this timer would go on firing.
            poll.stop();
            // What the default looks like on this desktop. The rows with an invalid colour compare
            // the swatch and the sample with it.
            textColor = named(dialog->palette().color(QPalette::Text));
            auto *swatch = dialog->findChild<QLabel *>(u"FontColorSwatch"_qs);
            auto *choose = dialog->findChild<QPushButton *>(u"FontColorButton"_qs);
            auto *backToDefault = dialog->findChild<QPushButton *>(u"FontDefaultColorButton"_qs);
            const QList<QCheckBox *> checkBoxes = dialog->findChildren<QCheckBox *>();
            auto *sample = dialog->findChild<QLineEdit *>(u"qt_fontDialog_sampleEdit"_qs);
            // If a part is missing the dialog is still closed, or chooseFont would never return.
            // The captions then stay empty and the first comparison fails.
            if (!swatch || !choose || !backToDefault || checkBoxes.size() != 2 || !sample) {
                dialog->reject();
                return;
            }
            captions << choose->text() << backToDefault->text();
            for (const QCheckBox *box : checkBoxes)
                captions << box->text();
            withTheEffects = choose->parentWidget() == checkBoxes.first()->parentWidget();
            swatchBefore = named(swatch->palette().color(QPalette::Window));
            if (step == u"choose") {
                // Has to start before the click, which does not return until the colour dialog has
                // been closed by this second timer.
                colorPoll.start();
                QTest::mouseClick(choose, Qt::LeftButton);
            } else if (step == u"default") {
                QTest::mouseClick(backToDefault, Qt::LeftButton);
            }
            if (effects) {
                // On the box itself: the check box is as wide as the
                // colour row, and its label ends before its middle.
                for (QCheckBox *box : checkBoxes)
                    QTest::mouseClick(
                        box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
            }
            // Read after the clicks but before accept, while the dialog's widgets still exist.
            swatchAfter = named(swatch->palette().color(QPalette::Window));
            sampleAfter = named(sample->palette().color(QPalette::Text));
            // The way back to the default is to be offered only while a colour is set, so this has
            // to match whether the expected colour is valid.
            defaultOfferedAfter = backToDefault->isEnabled();
            dialog->accept();
        });
        poll.start();
        QFont current = window.font();
        current.setPointSize(11);
        const std::optional<FontChoice> chosen = dialogs.chooseFont({current, start});

        QCOMPARE(captions,
            (QStringList{
                u"&Colour..."_qs, u"Default colour"_qs, u"Stri&keout"_qs, u"&Underline"_qs}));
        QVERIFY(withTheEffects);
        QVERIFY(chosen);
        QCOMPARE(named(chosen->color), named(expected));
        QCOMPARE(chosen->font.pointSize(), 11);
        QCOMPARE(chosen->font.underline(), effects);
        QCOMPARE(chosen->font.strikeOut(), effects);
        // With start #abcdef the swatch has to open with that; with an invalid start it has to
        // show the desktop's text colour, although the value returned stays invalid.
        const QString shownAtFirst = start.isValid() ? named(start) : textColor;
        const QString shownAtLast = expected.isValid() ? named(expected) : textColor;
        QCOMPARE(swatchBefore, shownAtFirst);
        QCOMPARE(swatchAfter, shownAtLast);
        QCOMPARE(sampleAfter, shownAtLast);
        QCOMPARE(defaultOfferedAfter, expected.isValid());
        if (step == u"choose") {
            QCOMPARE(colorDialogStart, shownAtFirst);
            QVERIFY(colorDialogOnFontDialog);
        } else {
            // The string is still empty only if no colour dialog came up, which is right for the
            // rows that do not click the colour button.
            QCOMPARE(colorDialogStart, QString());
        }
    }

    // The question before Delete, for an item of megabytes, is a box that
    // fits on the screen with its buttons on it; No keeps the item.
    void deleteQuestion_tenMegabyteItem_boxFitsOnScreen_data()
    {
        QTest::addColumn<QByteArray>("item");
        // This is 10485760 bytes. The divisors below are the bytes of one repeated piece: 6 for
        // "words " and "line\r\n", 3 for the ideograph in UTF-8. The division rounds down, so
        // "words" has 1747626 pieces and 10485756 bytes.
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
        // There is no check between here and the reset below, so a failure cannot leave the main
        // window pointing to a destroyed widget.
        setMainWindow(&window);
        QtDesktopDialogs dialogs(&window);
        RealQuestionsView view(dialogs);
        Document document(view);
        document.New1Click();
        document.InsertDroppedText(-1, "A");
        // Lands after "A", at index 1, which is the index selected next and read again at the end.
        document.InsertDroppedText(-1, item);
        view.selected = 1;
        // Drops what the setup recorded, so the question is the first entry when Delete asks it.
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
            // The box is measured only once it is visible, as its size and place are not settled
            // before that.
            if (!question || !question->isVisible())
                return;
            poll.stop();
            seen = true;
            if (const auto *label = question->findChild<QLabel *>(u"qt_msgbox_label"_qs))
                shown = label->text();
            // Available geometry leaves out areas such as task bars, and the frame geometry
            // includes the title bar, so the whole window has to fit in the usable space.
            screen = question->screen()->availableGeometry();
            box = question->frameGeometry();
            // A button's position is relative to its parent, while the screen's rectangle is in
            // global coordinates, so the corner is converted first.
            for (const QAbstractButton *button : question->buttons())
                buttons << QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
            // Ends the blocking Delete1Click below with the answer No.
            question->button(QMessageBox::No)->click();
        });
        poll.start();
        document.Delete1Click();
        setMainWindow(nullptr);

        QVERIFY(seen);
        // The label has to show exactly the text the document asked with. value(0) gives an empty
        // string if nothing was asked, so the comparison fails instead of reading past the end.
        QCOMPARE(view.calls.value(0), u"ask "_qs + shown);
        // Ten megabytes have to come down to fewer than 200 characters, which also keeps the
        // failure message readable.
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
        // After No the item has to be there in full length; only the question is shortened, never
        // the stored item.
        QCOMPARE(document.items().Get(1).size(), item.size());
    }
};

// UrlRecorder and the test class both have Q_OBJECT in this .cpp file, so both need the moc output
// included below.
QTEST_MAIN(QtDesktopDialogsTest)
#include "QtDesktopDialogsTest.moc"
