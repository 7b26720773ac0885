/*
 * Drives a TForm1 window through its filter field and compares what the list model shows with what
 * the document holds. The tests build a window with makeForm, open the filter by command or by a
 * typed key, and read the rows through shown, which first waits for the search to end. A row
 * number counts the items shown, while selectedIndex and the document count the whole list, and
 * several tests check the step from one to the other. The dialogs made by init have to outlive the
 * window that is given them.
 */
#include "ItemListContents.h"
#include "ui/main/TForm1.h"

#include "FakeDesktopDialogs.h"
#include "FakeGlobalShortcuts.h"
#include "FakeKeyInjector.h"
#include "FileBytes.h"
#include "WindowTestHome.h"
#include "document/ItemFilter.h"
#include "document/ItemListModel.h"
#include "ui/dnd/DropTypes.h"
#include "ui/list/ItemListView.h"
#include "ui/main/FilterBar.h"
#include "ui/main/ItemInsertion.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <memory>

using namespace tavrolin;

// The filter field of the window: what the list shows for a text, the
// commands acting on the items shown at their real places, Enter, Esc, and
// the reorder drag kept off while the list is filtered.
class TForm1FilterTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<test::FakeDesktopDialogs> m_dialogs;

    // Edit mode is set last, once the list is filled, so a test starts from a complete list in the
    // mode it asked for.
    std::unique_ptr<TForm1> makeForm(const QList<QByteArray> &items, bool editMode = false)
    {
        auto form = std::make_unique<TForm1>(
            QStringList{QCoreApplication::applicationFilePath()}, *m_dialogs);
        for (const QByteArray &item : items)
            form->document().items().Add(item);
        form->document().SetEditMode(editMode);
        return form;
    }

    // The items the list shows now, once the filter's search is done.
    static QList<QByteArray> shown(TForm1 &form)
    {
        // The search may go on after the text is set, so rows read at once could belong to the
        // text before. After five seconds the marker below makes the caller's comparison fail with
        // a readable value.
        if (!QTest::qWaitFor([&] { return !form.itemFilter()->isSearching(); }, 5000))
            return {"<still searching>"};
        QList<QByteArray> items;
        // The rows are read as raw bytes, so an item that is not valid UTF-8 is compared without a
        // lossy conversion.
        for (int row = 0; row < form.model()->rowCount(); ++row)
            items << form.model()->index(row, 0).data(ItemListModel::BytesRole).toByteArray();
        return items;
    }

    static void type(TForm1 &form, const QString &text) { form.filterBar()->edit()->setText(text); }

    static QList<QByteArray> all(TForm1 &form) { return test::contents(form.document().items()); }

private slots:
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("Tavrolin")); }

    void init()
    {
        m_home = test::makeWindowTestHome();
        QVERIFY(m_home);
        m_dialogs = std::make_unique<test::FakeDesktopDialogs>();
        // One test below turns Insert on Click on; a value left in the store could change what
        // Enter does in a later test.
        test::deleteStoredValues({QStringLiteral("InsertOnClick"), QStringLiteral("LastFile")});
    }

    void text_showsTheItemsThatHoldIt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<QByteArray>>("expected");
        // The literal is split because a hex escape takes in every hex digit after it: unsplit,
        // the final e would become part of \x9f.
        const QByteArray utf8 = "Gr\xc3\xbc\xc3\x9f"
                                "e";
        const QByteArray legacy = "caf\xe9 noir";
        QTest::addRow("case does not matter") << u"GR"_qs << QList<QByteArray>{utf8, "grape"};
        QTest::addRow("UTF-8 as typed") << u"\u00fc"_qs << QList<QByteArray>{utf8};
        QTest::addRow("a legacy line as the list shows it")
            << u"CAF\u00c9"_qs << QList<QByteArray>{legacy};
        QTest::addRow("accents as typed") << u"cafe"_qs << QList<QByteArray>{};
        QTest::addRow("nothing typed: every item")
            << QString() << QList<QByteArray>{utf8, "grape", legacy, "", "plum"};
        QTest::addRow("an empty item only for no text") << u" "_qs << QList<QByteArray>{legacy};
    }

    void text_showsTheItemsThatHoldIt()
    {
        QFETCH(QString, text);
        QFETCH(QList<QByteArray>, expected);
        auto form = makeForm({"Gr\xc3\xbc\xc3\x9f"
                              "e",
            "grape", "caf\xe9 noir", "", "plum"});
        form->Filter1Click();
        type(*form, text);
        QCOMPARE(shown(*form), expected);
    }

    void typingInUseMode_opensTheFilterWithThatKey()
    {
        auto form = makeForm({"alpha", "beta", "gamma"});
        QVERIFY(form->filterBar()->isHidden());
        // The key goes to the list, not to the field, so the window itself has to open the filter
        // and hand the letter on. Of the three items only gamma holds an m.
        QTest::keyClick(form->listView(), Qt::Key_M, Qt::NoModifier);
        QVERIFY(!form->filterBar()->isHidden());
        QCOMPARE(form->filterBar()->edit()->text(), u"m"_qs);
        QCOMPARE(shown(*form), (QList<QByteArray>{"gamma"}));
        // Digits stay the keys that insert the first nine items.
        form->closeFilter(true);
        // The filter was closed just before, so a hidden bar now shows that the digit did not open
        // it.
        QTest::keyClick(form->listView(), Qt::Key_2, Qt::NoModifier);
        QVERIFY(form->filterBar()->isHidden());
    }

    void commands_actOnTheShownItemsAtTheirPlaces()
    {
        auto form = makeForm({"a", "b1", "c", "b2", "d"}, true);
        form->Filter1Click();
        type(*form, u"b"_qs);
        QCOMPARE(shown(*form), (QList<QByteArray>{"b1", "b2"}));
        // Row 1 of the filtered list is b2, which stands at index 3 of a, b1, c, b2, d.
        form->listView()->selectRow(1);
        QCOMPARE(form->selectedIndex(), 3);
        // The answer has to be queued before the command runs, because the command asks its
        // question while it runs.
        m_dialogs->answers.append(true); // Delete the item?
        // If the row number were taken for the index, b1 at index 1 would go instead of b2, and
        // the next comparison would show it.
        form->document().Delete1Click();
        QCOMPARE(all(*form), (QList<QByteArray>{"a", "b1", "c", "d"}));
        QCOMPARE(shown(*form), (QList<QByteArray>{"b1"}));
        const_cast<QUndoStack &>(form->history().stack()).undo();
        QCOMPARE(all(*form), (QList<QByteArray>{"a", "b1", "c", "b2", "d"}));
        // An edit in place writes the item the row shows.
        form->listView()->selectRow(0);
        QCOMPARE(form->selectedIndex(), 1);
        form->document().ListView1Edited(form->selectedIndex(), u"b1 changed"_qs);
        QCOMPARE(all(*form).at(1), QByteArray("b1 changed"));
        // No reordering while filtered.
        bool accept = true;
        form->ListView1DragOver(5, 5, accept);
        QVERIFY(!accept);
    }

    void esc_closesAndBringsBackTheSelection()
    {
        auto form = makeForm({"one", "two", "three"});
        form->selectItem(2);
        // The selected item, three, holds no o and so drops out of the list. Row 0 is then
        // selected to make sure that Esc goes back to index 2 and does not keep the later
        // selection.
        form->Filter1Click(u"o"_qs);
        QCOMPARE(shown(*form), (QList<QByteArray>{"one", "two"}));
        form->listView()->selectRow(0);
        QTest::keyClick(form->filterBar()->edit(), Qt::Key_Escape);
        QVERIFY(form->filterBar()->isHidden());
        QCOMPARE(form->model()->rowCount(), 3);
        QCOMPARE(form->selectedIndex(), 2);
    }

    void enter_copiesOrInsertsTheFirstShownItem()
    {
        auto form = makeForm({"apple", "banana", "blueberry"});
        form->Filter1Click(u"b"_qs);
        QCOMPARE(shown(*form).size(), 2);
        QTest::keyClick(form->filterBar()->edit(), Qt::Key_Return);
        QVERIFY(form->filterBar()->isHidden());
        // Banana is row 0 of the filtered list but index 1 of the whole one, after apple.
        QCOMPARE(form->selectedIndex(), 1);
        QCOMPARE(droppedText(QGuiApplication::clipboard()->mimeData()), QByteArray("banana"));

        // With Insert on Click the item goes where the user types.
        auto keys = std::make_unique<test::FakeKeyInjector>();
        // The plain pointer is taken before ownership moves to the window, and is good only as
        // long as the window keeps that injector.
        test::FakeKeyInjector *fake = keys.get();
        form->insertion().replacePlatformForTest(
            std::move(keys), std::make_unique<test::FakeGlobalShortcuts>());
        form->findChild<QAction *>(u"InsertOnClick1"_qs)->trigger();
        form->Filter1Click(u"blue"_qs);
        QCOMPARE(shown(*form).size(), 1);
        QTest::keyClick(form->filterBar()->edit(), Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([&] { return !form->insertion().inserter().busy(); }, 5000));
        QCOMPARE(fake->pastedTexts(), QStringList{u"blueberry"_qs});
    }

    void column_keepsTheWholeListsWidthWhileFiltered()
    {
        auto form = makeForm({"short", "a much longer item than the others", "tiny"}, true);
        ItemListView *list = form->listView();
        const int whole = list->fittedColumnWidth();
        form->Filter1Click(u"t"_qs);
        // All three items hold a t, so this first filter hides nothing; the next one leaves only
        // the shortest item, where a width fitted to the shown rows would shrink.
        QCOMPARE(shown(*form),
            (QList<QByteArray>{"short", "a much longer item than the others", "tiny"}));
        type(*form, u"tiny"_qs);
        QCOMPARE(shown(*form), (QList<QByteArray>{"tiny"}));
        QCOMPARE(list->fittedColumnWidth(), whole);
        // An item made longer while filtered widens the column once the
        // filter ends.
        form->document().ListView1Edited(2, u"tiny, but now the longest item of all by far"_qs);
        form->closeFilter(true);
        QVERIFY(list->fittedColumnWidth() > whole);
    }

    void anotherList_endsTheFilter()
    {
        const QString list = m_home->filePath(u"list.tvl"_qs);
        QVERIFY(test::writeBytes(list, "x\r\ny\r\n"));
        auto form = makeForm({"alpha", "beta"});
        form->Filter1Click(u"a"_qs);
        QCOMPARE(shown(*form).size(), 2);
        QVERIFY(form->document().OpenFile(list));
        QVERIFY(form->filterBar()->isHidden());
        // Neither x nor y holds an a, so a filter still at work would leave no rows here instead
        // of two.
        QCOMPARE(form->model()->rowCount(), 2);
        QCOMPARE(form->model()->isFiltered(), false);
    }
};

QTEST_MAIN(TForm1FilterTest)
#include "TForm1FilterTest.moc"
