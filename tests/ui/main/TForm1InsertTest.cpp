/*
 * Runs a TForm1 window whose key injector and global shortcuts are fakes, and checks what goes out
 * when an item is chosen by click, command, digit key or global key. makeWindow hands the fakes to
 * the window and returns plain pointers to them, through which the tests read the keys sent or
 * press a shortcut. Inserting can go on after the call that starts it has returned, so tests wait
 * with settled before they compare. Tests that need stored settings write them before they make
 * the window, and init clears the store and puts a known text on the clipboard.
 */
#include "ui/main/TForm1.h"

#include "FakeDesktopDialogs.h"
#include "FakeGlobalShortcuts.h"
#include "FakeKeyInjector.h"
#include "WindowTestHome.h"
#include "document/ItemListModel.h"
#include "ui/dnd/DropTypes.h"
#include "ui/list/ItemListView.h"
#include "ui/main/ItemInsertion.h"
#include "ui/main/WindowNotice.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QMimeData>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>
#include <QWindow>

#include <memory>
#include <optional>

using namespace tavrolin;
using Kind = FocusTarget::Kind;

// The window's side of putting items where the user is typing: Insert on
// Click, Next Item and its marker, the keys 1 to 9, the keys from other
// programs, Paste, and what the window says when an item cannot go where
// the user types. The key events go to a FakeKeyInjector.
class TForm1InsertTest : public QObject
{
    Q_OBJECT

private:
    // The form owns everything here: the two plain pointers lead to fakes whose ownership went to
    // its insertion object, so they must not be used once the form is gone. The arrow operator
    // reaches the form directly, also through a const Window.
    struct Window
    {
        std::unique_ptr<TForm1> form;
        test::FakeKeyInjector *keys = nullptr;
        test::FakeGlobalShortcuts *shortcuts = nullptr;
        TForm1 *operator->() const { return form.get(); }
    };

    std::unique_ptr<QTemporaryDir> m_home;
    // Given by reference to the windows, which are locals of the test functions and so are gone
    // before init replaces this object.
    std::unique_ptr<test::FakeDesktopDialogs> m_dialogs;

    // The values these tests store, all taken away before each test: on
    // Windows the store is the registry, which outlives a test.
    static QStringList storedNames()
    {
        QStringList names{QStringLiteral("FontKeep"), QStringLiteral("PosKeep"),
            QStringLiteral("InitialDir"), QStringLiteral("LastFileKeep"),
            QStringLiteral("LastFile"), QStringLiteral("InsertOnClick"),
            QStringLiteral("NextItemSuffix"), QStringLiteral("HotKeyShowHide"),
            QStringLiteral("HotKeyNextItem")};
        // Adds HotKeyItem1 to HotKeyItem9. A test that stores a value under a new name needs that
        // name in this list, or the value can carry over into later tests.
        for (int i = 1; i <= 9; ++i)
            names << QStringLiteral("HotKeyItem%1").arg(i);
        return names;
    }

    static void clearSettings() { test::deleteStoredValues(storedNames()); }

    // The window's own values as a shutdown writes them, then the given
    // integer and string values.
    static void writeSettings(
        const QMap<QString, int> &integers, const QMap<QString, QString> &strings = {})
    {
        QMap<QString, int> values{{QStringLiteral("FontKeep"), 0}, {QStringLiteral("PosKeep"), 0},
            {QStringLiteral("LastFileKeep"), 0}};
        // Inserting a map replaces the values of keys that are already there, so what the caller
        // gives wins over the defaults above.
        values.insert(integers);
        QMap<QString, QString> texts{{QStringLiteral("InitialDir"), QString()}};
        texts.insert(strings);
        test::storeValues(values, texts);
    }

    // A window in use mode with `items`, whose keys go to fakes; `taken`
    // are keys another program holds.
    Window makeWindow(const QList<QByteArray> &items, const QSet<QString> &taken = {})
    {
        Window w;
        w.form = std::make_unique<TForm1>(
            QStringList{QCoreApplication::applicationFilePath()}, *m_dialogs);
        auto keys = std::make_unique<test::FakeKeyInjector>();
        auto shortcuts = std::make_unique<test::FakeGlobalShortcuts>();
        w.keys = keys.get();
        w.shortcuts = shortcuts.get();
        // Set before the fakes are handed over, so that a registration made during that call
        // already finds these keys held by another program.
        w.shortcuts->taken = taken;
        w.form->insertion().replacePlatformForTest(std::move(keys), std::move(shortcuts));
        for (const QByteArray &item : items)
            w.form->document().items().Add(item);
        w.form->document().SetEditMode(false);
        return w;
    }

    // The name must be the object name of one of the window's actions, since the callers use the
    // result directly.
    static QAction *action(const Window &w, const char *name)
    {
        return w->findChild<QAction *>(QString::fromLatin1(name));
    }

    // Triggering a checkable action flips it, so it is triggered only when its state differs from
    // the one wanted. A failed comparison here marks the test as failed but returns only from this
    // helper.
    static void setInsertOnClick(const Window &w, bool on)
    {
        if (action(w, "InsertOnClick1")->isChecked() != on)
            action(w, "InsertOnClick1")->trigger();
        QCOMPARE(action(w, "InsertOnClick1")->isChecked(), on);
    }

    // visualRect gives viewport coordinates, so the click goes to the viewport and not to the list
    // widget around it. The tests show the window first, so that the row is laid out.
    static void clickRow(const Window &w, int row)
    {
        ItemListView *list = w->listView();
        const QRect rect = list->visualRect(w->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // Runs the event loop until the window's inserter is done.
    static bool settled(const Window &w)
    {
        // Gives false if the inserter is still busy after five seconds, so callers put the result
        // in QVERIFY.
        return QTest::qWaitFor([&] { return !w->insertion().inserter().busy(); }, 5000);
    }

    // A hidden notice counts as no text, so a message that was shown earlier and put away is not
    // taken for a current one.
    static QString noticeText(const Window &w)
    {
        return w->notice()->isHidden() ? QString() : w->notice()->text();
    }

private slots:
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("Tavrolin")); }

    void init()
    {
        m_home = test::makeWindowTestHome();
        QVERIFY(m_home);
        m_dialogs = std::make_unique<test::FakeDesktopDialogs>();
        clearSettings();
        // A known text lets a test tell whether an insert that went through the clipboard gave
        // back what was there.
        QGuiApplication::clipboard()->setText(QStringLiteral("held before"));
    }

    // --- Insert on Click ----------------------------------------------------

    void insertOnClick_offByDefault_rememberedWhenTurnedOn()
    {
        {
            // The inner block destroys the first window before the store is read and before a
            // second window starts from it.
            Window w = makeWindow({});
            QVERIFY(!action(w, "InsertOnClick1")->isChecked());
            QVERIFY(!w->refusesFocus());
            setInsertOnClick(w, true);
            QVERIFY(w->refusesFocus());
        }
        QCOMPARE(test::storedInteger(QStringLiteral("InsertOnClick")), std::optional<int>(1));
        Window again = makeWindow({});
        QVERIFY(action(again, "InsertOnClick1")->isChecked());
    }

    void insertOnClick_refusesFocusOnlyInUseMode()
    {
        Window w = makeWindow({"a"});
        setInsertOnClick(w, true);
        // The native window, whose flags are checked below, can be relied on only once the window
        // is shown. The checks then go through use mode, edit mode and use mode again, and end
        // with the option turned off.
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
        QVERIFY(w->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
        // Edit mode takes the focus as always.
        w->document().SetEditMode(true);
        QVERIFY(!w->refusesFocus());
        QVERIFY(!w->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
        w->document().SetEditMode(false);
        QVERIFY(w->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
        setInsertOnClick(w, false);
        QVERIFY(!w->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    }

    void insertOnClick_clickInsertsTheItem_data()
    {
        QTest::addColumn<bool>("insertOnClick");
        QTest::addColumn<bool>("editMode");
        QTest::addColumn<QStringList>("pasted");
        // Only this combination sends the item out; with the option off, or in edit mode, the same
        // click merely selects the row.
        QTest::addRow("on, use mode") << true << false << QStringList{QStringLiteral("beta")};
        QTest::addRow("off") << false << false << QStringList{};
        QTest::addRow("on, edit mode") << true << true << QStringList{};
    }

    void insertOnClick_clickInsertsTheItem()
    {
        QFETCH(bool, insertOnClick);
        QFETCH(bool, editMode);
        QFETCH(QStringList, pasted);
        Window w = makeWindow({"alpha", "beta", "gamma"});
        setInsertOnClick(w, insertOnClick);
        w->document().SetEditMode(editMode);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
        clickRow(w, 1);
        QVERIFY(settled(w));
        QCOMPARE(w.keys->pastedTexts(), pasted);
        // The clicked row is selected in all three cases, whether or not its item was inserted.
        QCOMPARE(w->selectedIndex(), 1);
        if (!pasted.isEmpty()) {
            // The item after the clicked one is next, and marked.
            QCOMPARE(w->insertion().nextRow(), 2);
            QCOMPARE(w->listView()->markedRow(), 2);
            // The paste uses the clipboard for a while; by the time the inserter is done, the text
            // set by init has to be back.
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("held before"));
        }
    }

    // --- Next Item ----------------------------------------------------------

    void nextItem_insertsInTurnWithItsSuffixAndStopsAtTheEnd()
    {
        // With this value a Tab follows each item, as the list of keys below shows.
        writeSettings({{QStringLiteral("NextItemSuffix"), 1}});
        Window w = makeWindow({"one", "two", "three"});
        QCOMPARE(w->listView()->markedRow(), -1); // no marker before it is used
        // The three triggers come without waiting in between, so the items have to queue up and
        // keep their order.
        for (int i = 0; i < 3; ++i)
            action(w, "NextItem1")->trigger();
        QVERIFY(settled(w));
        QCOMPARE(w.keys->pastedTexts(),
            (QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}));
        // Three items make six keys, with each Tab directly after its own paste and before the
        // next item.
        QCOMPARE(w.keys->keys(),
            (QList<InjectedKey>{InjectedKey::Paste, InjectedKey::Tab, InjectedKey::Paste,
                InjectedKey::Tab, InjectedKey::Paste, InjectedKey::Tab}));
        // After the last item the marker goes away without a message; the notice comes only when a
        // further item is asked for.
        QCOMPARE(w->listView()->markedRow(), -1);
        QCOMPARE(noticeText(w), QString());

        action(w, "NextItem1")->trigger();
        QVERIFY(settled(w));
        // Still the six keys from before: the fourth trigger sends neither a paste nor a lone Tab.
        QCOMPARE(w.keys->keys().size(), 6);
        QCOMPARE(noticeText(w), QStringLiteral("End of the list: no next item."));
        QCOMPARE(w->windowTitle(), QStringLiteral("Tavrolin - (untitled)"));
    }

    void nextItem_markerFollowsSelectionAndEdits()
    {
        Window w = makeWindow({"a", "b", "c", "d"});
        // Nothing was inserted before, so this sends item 0 and the marker moves to row 1.
        action(w, "NextItem1")->trigger();
        QVERIFY(settled(w));
        QCOMPARE(w->listView()->markedRow(), 1);
        // Selecting an item makes it the next one.
        w->selectItem(2);
        QCOMPARE(w->insertion().nextRow(), 2);
        // An item added before it, or taken away before it, keeps the
        // marker on the same item.
        w->document().SetEditMode(true);
        // Inserting at 0 moves c from index 2 to 3, and the next row has to move with it. A marker
        // that stayed at 2 would now point to b.
        w->document().InsertPastedText(0, "new");
        QCOMPARE(w->insertion().nextRow(), 3);
        QCOMPARE(w->document().items().Get(3), QByteArray("c"));
        w->history().stack();
        const_cast<QUndoStack &>(w->history().stack()).undo();
        // Compared by content and not by number: after the undo c is back at index 2, and the
        // marker has to have followed it down.
        QCOMPARE(w->document().items().Get(w->insertion().nextRow()), QByteArray("c"));
    }

    // --- keys -----------------------------------------------------------------

    void digitKeys_insertTheFirstNineItemsInUseMode()
    {
        Window w = makeWindow({"first", "second", "third"});
        // The keys count from one and the list from zero, so 2 sends index 1.
        QTest::keyClick(w->listView(), Qt::Key_2);
        QVERIFY(settled(w));
        QCOMPARE(w.keys->pastedTexts(), QStringList{QStringLiteral("second")});
        // Past the end, and in edit mode, nothing goes out.
        QTest::keyClick(w->listView(), Qt::Key_9);
        w->document().SetEditMode(true);
        QTest::keyClick(w->listView(), Qt::Key_1);
        QVERIFY(settled(w));
        // The count is still the one from the first key, so neither 9 on a list of three nor 1 in
        // edit mode added anything.
        QCOMPARE(w.keys->pastedTexts().size(), 1);
    }

    void globalKeys_registeredFromTheSettingsAndActing()
    {
        writeSettings({},
            {{QStringLiteral("HotKeyItem2"), QStringLiteral("Ctrl+F11")},
                {QStringLiteral("HotKeyShowHide"), QString()}});
        Window w = makeWindow({"first", "second"});
        // No key was stored for Next Item, so this is the one it has by default.
        QCOMPARE(w.shortcuts->held.value(ItemInsertion::NextItemKey), QStringLiteral("Meta+Alt+N"));
        // Item keys are numbered from FirstItemKey for the first item, so HotKeyItem2 is found at
        // an offset of 1.
        QCOMPARE(
            w.shortcuts->held.value(ItemInsertion::FirstItemKey + 1), QStringLiteral("Ctrl+F11"));
        // An empty stored text means no key at all, unlike a value that is not stored, which gives
        // the default.
        QVERIFY(!w.shortcuts->held.contains(ItemInsertion::ShowHideKey));
        QVERIFY(w.shortcuts->press(QStringLiteral("Ctrl+F11")));
        QVERIFY(settled(w));
        QCOMPARE(w.keys->pastedTexts(), QStringList{QStringLiteral("second")});
        QVERIFY(w.shortcuts->press(QStringLiteral("Meta+Alt+N")));
        QVERIFY(settled(w));
        // The key for item 2 leaves the next item alone: had it moved on past second, the end of
        // this list of two would be reached and first would not go out.
        QCOMPARE(w.keys->pastedTexts().last(), QStringLiteral("first"));
    }

    void globalKeys_showHideTogglesTheWindow()
    {
        Window w = makeWindow({"a"});
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
        QVERIFY(w.shortcuts->press(QStringLiteral("Meta+Alt+H")));
        // Waits for the change, since the window may hide or show only after the press has
        // returned.
        QTRY_VERIFY(!w->isVisible());
        QVERIFY(w.shortcuts->press(QStringLiteral("Meta+Alt+H")));
        QTRY_VERIFY(w->isVisible());
    }

    void globalKeys_takenKeyIsToldOnce()
    {
        // Announced before the window is made, because the warning comes while makeWindow runs.
        // The test also fails if the warning does not come.
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral("taken by another program: Next Item")));
        Window w = makeWindow({"a"}, {QStringLiteral("Meta+Alt+N")});
        // The start and the end are compared apart, which leaves out the key's own name between
        // them.
        QVERIFY(noticeText(w).startsWith(QStringLiteral("The key ")));
        QVERIFY(noticeText(w).endsWith(QStringLiteral(
            " is taken by another program: Next Item has no key from other programs.")));
        // The problem is kept for each key by itself: a refused Next Item key leaves the one for
        // showing and hiding without a problem.
        QVERIFY(!w->insertion().keyProblem(ItemInsertion::NextItemKey).isEmpty());
        QVERIFY(w->insertion().keyProblem(ItemInsertion::ShowHideKey).isEmpty());
        // Other settings changing later do not tell it again.
        w->notice()->hide();
        setInsertOnClick(w, true);
        QVERIFY(w->notice()->isHidden());
    }

    void insertOptions_chosenInTheDialogTakeEffectAtOnce()
    {
        Window w = makeWindow({"a"}, {QStringLiteral("Meta+Alt+N")});
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("taken by another program")));
        bool shownProblem = false;
        // Set up before the command because its trigger returns only when the dialog closes; the
        // timer then fires inside the dialog's own event loop. The flag starts as false, so it
        // also catches a dialog that did not open.
        QTimer::singleShot(0, w.form.get(), [&] {
            auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(box);
            QCOMPARE(box->windowTitle(), QStringLiteral("Insert Options"));
            // The key another program holds is shown beside it.
            auto *problem = box->findChild<QLabel *>(QStringLiteral("NextItemKeyProblemLabel"));
            shownProblem = problem && !problem->isHidden() && problem->text().contains(u"taken");
            box->findChild<QRadioButton *>(QStringLiteral("TypeRadio"))->setChecked(true);
            box->accept();
        });
        action(w, "InsertOptions1")->trigger();
        QVERIFY(shownProblem);
        QCOMPARE(w->settings().insertPreferences().method, InsertPreferences::Method::Type);
        action(w, "NextItem1")->trigger();
        QVERIFY(settled(w));
        // The very next insert types the text and pastes nothing, so the chosen method is in force
        // without a new window.
        QCOMPARE(w.keys->typedText(), QStringLiteral("a"));
        QVERIFY(w.keys->pastedTexts().isEmpty());
    }

    // --- where the keys cannot go -----------------------------------------

    void fallBack_itemGoesOnTheClipboardAndTheWindowSaysWhy_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("notice");
        QTest::addRow("no focused window") << int(Kind::None)
                                           << "No window has the keyboard focus: the item is on "
                                              "the clipboard.";
        QTest::addRow("the program's own") << int(Kind::Own)
                                           << "Tavrolin has the keyboard focus: the item is on the "
                                              "clipboard. Click where the text should go first.";
        QTest::addRow("a Wayland window")
            << int(Kind::Unreachable)
            << "The focused window does not take keys from other programs (a Wayland window): the "
               "item is on the clipboard; paste it with Ctrl+V.";
    }

    void fallBack_itemGoesOnTheClipboardAndTheWindowSaysWhy()
    {
        QFETCH(int, kind);
        QFETCH(QString, notice);
        // The byte \xe9 between two ASCII letters is not valid UTF-8, so the comparison below
        // shows that the clipboard holds the item's exact bytes.
        Window w = makeWindow({"x\xe9y"});
        w.keys->target = {Kind(kind), {}};
        action(w, "NextItem1")->trigger();
        QVERIFY(settled(w));
        // No key goes out at all, and the item stays on the clipboard, where a successful paste
        // would have put the earlier content back.
        QVERIFY(w.keys->keys().isEmpty());
        QCOMPARE(droppedText(QGuiApplication::clipboard()->mimeData()), QByteArray("x\xe9y"));
        QCOMPARE(noticeText(w), notice);
        // The Wayland case is told once a session; the others each time.
        w->notice()->hide();
        // Makes the only item the next one again. Without this the second trigger would be past
        // the end of the list and bring up the message for that instead.
        w->selectItem(0);
        action(w, "NextItem1")->trigger();
        QVERIFY(settled(w));
        // One comparison covers both outcomes: the notice has to show again for None and Own, and
        // has to stay hidden for Unreachable.
        QCOMPARE(!w->notice()->isHidden(), Kind(kind) != Kind::Unreachable);
    }

    // --- Paste ------------------------------------------------------------------

    void paste_addsTheClipboardTextAsADropWould_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("after");
        // With b selected at index 1, the new item takes index 1 and b moves to 2.
        QTest::addRow("before the selected item")
            << 1 << QStringList{QStringLiteral("a"), QStringLiteral("p\xe9"), QStringLiteral("b")};
        QTest::addRow("none selected: at the end")
            << -1 << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("p\xe9")};
    }

    void paste_addsTheClipboardTextAsADropWould()
    {
        QFETCH(int, selected);
        QFETCH(QStringList, after);
        Window w = makeWindow({"a", "b"});
        w->document().SetEditMode(true);
        w->selectItem(selected);
        // The exact bytes of another Tavrolin window's copy.
        auto *data = new QMimeData;
        // The same text in two forms: two UTF-8 bytes for the accented letter here, the single
        // byte \xe9 in the item format. The expected result has the single byte, so the item
        // format has to win over plain text.
        data->setData(QStringLiteral("text/plain"), "p\xc3\xa9");
        data->setData(tavrolinItemMimeType(), "p\xe9");
        QGuiApplication::clipboard()->setMimeData(data);
        action(w, "Paste1")->trigger();
        QStringList items;
        // Latin-1 turns every byte into one character, so comparing these strings compares the
        // bytes of the items; the UTF-8 form would show up as one character more.
        for (int i = 0; i < w->document().items().Count(); ++i)
            items << QString::fromLatin1(w->document().items().Get(i));
        QCOMPARE(items, after);
        QVERIFY(w->document().Modified());
        QVERIFY(w->history().stack().undoText().startsWith(QStringLiteral("Paste ")));
        const_cast<QUndoStack &>(w->history().stack()).undo();
        // A single undo takes the whole paste back.
        QCOMPARE(w->document().items().Count(), 2);
    }

    void paste_doesNothingInUseModeOrWithoutText()
    {
        Window w = makeWindow({"a"});
        QVERIFY(!action(w, "Paste1")->isEnabled());
        action(w, "Paste1")->trigger();
        QCOMPARE(w->document().items().Count(), 1);
        // With edit mode on and the command no longer held back by the mode, only the lack of text
        // on the clipboard can keep the list as it is.
        w->document().SetEditMode(true);
        auto *image = new QMimeData;
        image->setData(QStringLiteral("image/png"), "PNG");
        QGuiApplication::clipboard()->setMimeData(image);
        action(w, "Paste1")->trigger();
        QCOMPARE(w->document().items().Count(), 1);
        // The item that makeWindow added does not count as a change, so an unmodified document
        // shows that the paste left no trace.
        QVERIFY(!w->document().Modified());
    }
};

QTEST_MAIN(TForm1InsertTest)
#include "TForm1InsertTest.moc"
