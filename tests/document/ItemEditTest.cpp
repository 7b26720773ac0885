/*
 * Checks that an ItemEdit changes an ItemList as described and that its inverse restores the list.
 * The data functions build edits with the static factories, and the test functions apply them to a
 * small list that fill() sets up and contents() reads back. The inverse is made from the edit
 * alone, without the list, so an edit has to carry the old bytes it removes or replaces. The
 * badIndex tests apply edits that don't fit the list and expect EStringListError with the list
 * untouched. Single edits and edits of many items are tested separately.
 */
#include "document/ItemEdit.h"
#include "document/ItemList.h"
#include "platform/Errors.h"

#include "ItemListContents.h"

#include <QtTest>

using namespace tavrolin;
using namespace tavrolin::test;

// Lets an ItemEdit be stored in a QVariant, which is how the data tables below hand edits to
// QFETCH.
Q_DECLARE_METATYPE(tavrolin::ItemEdit)

// An edit made and then taken back by its inverse leaves the list exactly as
// it was, and says where the item it touched ended up.
class ItemEditTest : public QObject
{
    Q_OBJECT

private slots:
    void applyThenInverse_data()
    {
        QTest::addColumn<ItemEdit>("edit");
        QTest::addColumn<QByteArrayList>("after");
        QTest::addColumn<int>("resultIndex");

        QTest::addRow("insert in front")
            << ItemEdit::insert(0, "x") << QByteArrayList{"x", "A", "B", "C", "D"} << 0;
        // The list has four items, so 4 is the position just past the last one: valid for an
        // insert, though no item is there yet.
        QTest::addRow("insert at end")
            << ItemEdit::insert(4, "x") << QByteArrayList{"A", "B", "C", "D", "x"} << 4;
        QTest::addRow("insert empty")
            << ItemEdit::insert(2, "") << QByteArrayList{"A", "B", "", "C", "D"} << 2;
        // Nothing is left to point at after a removal, so the result index is -1.
        QTest::addRow("remove") << ItemEdit::remove(1, "B") << QByteArrayList{"A", "C", "D"} << -1;
        QTest::addRow("remove last")
            << ItemEdit::remove(3, "D") << QByteArrayList{"A", "B", "C"} << -1;
        QTest::addRow("replace") << ItemEdit::replace(2, "C", "c\r\nc")
                                 << QByteArrayList{"A", "B", "c\r\nc", "D"} << 2;
        QTest::addRow("replace, same bytes")
            << ItemEdit::replace(0, "A", "A") << QByteArrayList{"A", "B", "C", "D"} << 0;
        QTest::addRow("keep") << ItemEdit::keep(3) << QByteArrayList{"A", "B", "C", "D"} << 3;
        // The target is the index the item has afterwards, counted with the item already taken
        // out. Moving A from 0 to 2 leaves B, C, D and puts A at 2, which gives B, C, A, D.
        QTest::addRow("move down")
            << ItemEdit::move(0, 2) << QByteArrayList{"B", "C", "A", "D"} << 2;
        // Upwards the same rule holds: D taken from 3 leaves A, B, C, and going in at 1 gives A,
        // D, B, C.
        QTest::addRow("move up") << ItemEdit::move(3, 1) << QByteArrayList{"A", "D", "B", "C"} << 1;
        QTest::addRow("move one down")
            << ItemEdit::move(2, 3) << QByteArrayList{"A", "B", "D", "C"} << 3;
        QTest::addRow("move onto itself")
            << ItemEdit::move(1, 1) << QByteArrayList{"A", "B", "C", "D"} << 1;
    }

    void applyThenInverse()
    {
        QFETCH(ItemEdit, edit);
        QFETCH(QByteArrayList, after);
        QFETCH(int, resultIndex);
        const QByteArrayList before{"A", "B", "C", "D"};
        ItemList items;
        fill(items, before);

        edit.apply(items);
        QCOMPARE(contents(items), after);
        QCOMPARE(edit.resultIndex(), resultIndex);

        const ItemEdit back = edit.inverted();
        back.apply(items);
        QCOMPARE(contents(items), before);
        // Undone and redone any number of times, the two states alternate.
        edit.apply(items);
        QCOMPARE(contents(items), after);
        // Inverting twice has to give an edit equal in effect to the first inverse, so this takes
        // the list back to its start once more.
        back.inverted().inverted().apply(items);
        QCOMPARE(contents(items), before);
    }

    void badIndex_raisesAndChangesNothing_data()
    {
        // The list these run on holds two items, so existing items have the indexes 0 and 1 and an
        // insert may go up to 2. Each edit here lies just outside what its kind allows.
        QTest::addColumn<ItemEdit>("edit");
        QTest::addRow("insert past the end") << ItemEdit::insert(3, "x");
        QTest::addRow("remove missing") << ItemEdit::remove(2, "x");
        QTest::addRow("replace missing") << ItemEdit::replace(-1, "x", "y");
        QTest::addRow("move to missing") << ItemEdit::move(0, 2);
        QTest::addRow("keep missing") << ItemEdit::keep(2);
    }

    void badIndex_raisesAndChangesNothing()
    {
        QFETCH(ItemEdit, edit);
        ItemList items;
        fill(items, {"A", "B"});
        // The check has to come before the first change to the list; the next line shows that
        // nothing was half done.
        QVERIFY_THROWS_EXCEPTION(EStringListError, edit.apply(items));
        QCOMPARE(contents(items), (QByteArrayList{"A", "B"}));
    }

    // Many items put in as one step, taken out by its inverse, put in again.
    void insertMany_appliedUndoneRedone_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArrayList>("texts");
        QTest::addColumn<QByteArrayList>("after");

        QTest::addRow("appended") << 3 << QByteArrayList{"x", "y"}
                                  << QByteArrayList{"A", "B", "C", "x", "y"};
        QTest::addRow("in front, empty and repeated")
            << 0 << QByteArrayList{"x", "", "x"} << QByteArrayList{"x", "", "x", "A", "B", "C"};
        QTest::addRow("in the middle")
            << 1 << QByteArrayList{"y", "z"} << QByteArrayList{"A", "y", "z", "B", "C"};
        QTest::addRow("one") << 2 << QByteArrayList{"y"} << QByteArrayList{"A", "B", "y", "C"};
        // An empty batch is a valid edit that changes nothing, and its inverse is a RemoveMany of
        // no items.
        QTest::addRow("none") << 3 << QByteArrayList{} << QByteArrayList{"A", "B", "C"};
    }

    void insertMany_appliedUndoneRedone()
    {
        QFETCH(int, index);
        QFETCH(QByteArrayList, texts);
        QFETCH(QByteArrayList, after);
        const QByteArrayList before{"A", "B", "C"};
        ItemList items;
        fill(items, before);

        const ItemEdit edit = ItemEdit::insertMany(index, texts);
        edit.apply(items);
        QCOMPARE(contents(items), after);
        // For a batch the result index is that of its first item, even when the batch is empty.
        QCOMPARE(edit.resultIndex(), index);

        const ItemEdit back = edit.inverted();
        QCOMPARE(back.kind(), ItemEdit::Kind::RemoveMany);
        QCOMPARE(back.index(), index);
        // The inverse carries the inserted texts too, since its own inverse has to put them back.
        QCOMPARE(back.texts(), texts);
        QCOMPARE(back.resultIndex(), -1);
        back.apply(items);
        QCOMPARE(contents(items), before);
        // Redone from the inverse's own inverse, and undone again.
        back.inverted().apply(items);
        QCOMPARE(contents(items), after);
        back.apply(items);
        QCOMPARE(contents(items), before);
    }

    void manyItems_badIndex_raisesAndChangesNothing_data()
    {
        QTest::addColumn<ItemEdit>("edit");
        QTest::addRow("insert past the end") << ItemEdit::insertMany(3, {"x", "y"});
        QTest::addRow("insert before the start") << ItemEdit::insertMany(-1, {"x"});
        // A batch of no items is still checked against the range: in a list of two, position 3 is
        // refused even though nothing would be inserted.
        QTest::addRow("insert none past the end") << ItemEdit::insertMany(3, {});
        // The start is valid and B really is there, but 1 + 2 items reaches past the end of a list
        // of two. The whole range has to be checked before the first removal, or B would be gone
        // when the error is raised.
        QTest::addRow("remove past the end") << ItemEdit::removeMany(1, {"B", "C"});
        QTest::addRow("remove more than there are") << ItemEdit::removeMany(0, {"A", "B", "C"});
        QTest::addRow("remove before the start") << ItemEdit::removeMany(-1, {"A"});
        QTest::addRow("remove none past the end") << ItemEdit::removeMany(3, {});
    }

    void manyItems_badIndex_raisesAndChangesNothing()
    {
        QFETCH(ItemEdit, edit);
        ItemList items;
        fill(items, {"A", "B"});
        QVERIFY_THROWS_EXCEPTION(EStringListError, edit.apply(items));
        QCOMPARE(contents(items), (QByteArrayList{"A", "B"}));
    }
};

QTEST_GUILESS_MAIN(ItemEditTest)
#include "ItemEditTest.moc"
