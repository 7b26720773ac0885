/*
 * Checks an item list against a plain QByteArrayList that takes the same edits, and checks what
 * the list tells its observer about each one. Short tests run one operation from a table on a few
 * items and compare the contents, the raised error or the recorded calls. Longer ones make
 * thousands of edits, so that a mistake in moving or packing stored text shows up as a wrong item
 * at the end. Snapshots taken along the way are read only after later edits, which must not have
 * reached them.
 */
#include "document/ItemList.h"
#include "platform/Errors.h"

#include "ItemListContents.h"

#include <QtTest>

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

using namespace tavrolin;
using namespace tavrolin::test;

namespace {

// Four items, so 4 is the first index that Get, Set, Delete and Move must refuse, while Insert
// still takes it as the end.
QByteArrayList abcd()
{
    return {"A", "B", "C", "D"};
}

// Writes down every observer call with the list's count at that moment,
// so that a test sees whether begin comes before the change and end after.
class RecordingObserver : public ItemListObserver
{
public:
    // Keeps a reference, not a copy, because note() has to read the count as it is during each
    // call. The list must therefore outlive any call made to the observer.
    explicit RecordingObserver(const ItemList &list)
        : m_list(list)
    { }
    QStringList calls;

    void beginInsert(int first, int last) override
    {
        note(QStringLiteral("beginInsert %1 %2").arg(first).arg(last));
    }
    void endInsert() override { note(QStringLiteral("endInsert")); }
    void beginRemove(int first, int last) override
    {
        note(QStringLiteral("beginRemove %1 %2").arg(first).arg(last));
    }
    void endRemove() override { note(QStringLiteral("endRemove")); }
    void beginMove(int from, int to) override
    {
        note(QStringLiteral("beginMove %1 %2").arg(from).arg(to));
    }
    void endMove() override { note(QStringLiteral("endMove")); }
    void changed(int index) override { note(QStringLiteral("changed %1").arg(index)); }
    void beginReset() override { note(QStringLiteral("beginReset")); }
    void endReset() override { note(QStringLiteral("endReset")); }

private:
    // The count is read while the list is inside the call. Adding to four items gives "beginInsert
    // 4 4 @4" and then "endInsert @5"; a begin sent too late would read @5.
    void note(const QString &call) { calls << call + QStringLiteral(" @%1").arg(m_list.Count()); }
    const ItemList &m_list;
};

using Operation = std::function<void(ItemList &)>;

} // namespace

// The macro specialises a Qt template, so it has to stand at global scope, outside the unnamed
// namespace that holds the alias.
Q_DECLARE_METATYPE(Operation)

class ItemListTest : public QObject
{
    Q_OBJECT

private slots:
    void operations_data()
    {
        QTest::addColumn<QByteArrayList>("before");
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QByteArrayList>("after");

        QTest::addRow("add appends, duplicates kept")
            << QByteArrayList{"A"} << Operation([](ItemList &l) { l.Add("A"); })
            << QByteArrayList{"A", "A"};
        // An item of no bytes is still an item: the count goes from 0 to 1.
        QTest::addRow("add empty item")
            << QByteArrayList{} << Operation([](ItemList &l) { l.Add(""); }) << QByteArrayList{""};
        QTest::addRow("insert at 0") << abcd() << Operation([](ItemList &l) { l.Insert(0, "X"); })
                                     << QByteArrayList{"X", "A", "B", "C", "D"};
        QTest::addRow("insert at count")
            << abcd() << Operation([](ItemList &l) { l.Insert(4, "X"); })
            << QByteArrayList{"A", "B", "C", "D", "X"};
        QTest::addRow("delete middle") << abcd() << Operation([](ItemList &l) { l.Delete(1); })
                                       << QByteArrayList{"A", "C", "D"};
        QTest::addRow("delete last one")
            << QByteArrayList{"A"} << Operation([](ItemList &l) { l.Delete(0); })
            << QByteArrayList{};
        // The second argument is the index the item has afterwards. Move(0, 2) takes out A,
        // leaving B C D, and puts it back at index 2: B C A D. Move(3, 1) takes out D, leaving A B
        // C, and gives A D B C.
        QTest::addRow("move down lands after to")
            << abcd() << Operation([](ItemList &l) { l.Move(0, 2); })
            << QByteArrayList{"B", "C", "A", "D"};
        QTest::addRow("move up lands before to")
            << abcd() << Operation([](ItemList &l) { l.Move(3, 1); })
            << QByteArrayList{"A", "D", "B", "C"};
        QTest::addRow("move to end") << abcd() << Operation([](ItemList &l) { l.Move(0, 3); })
                                     << QByteArrayList{"B", "C", "D", "A"};
        QTest::addRow("move i to i")
            << abcd() << Operation([](ItemList &l) { l.Move(2, 2); }) << abcd();
        QTest::addRow("set") << abcd() << Operation([](ItemList &l) { l.Set(2, "xyz"); })
                             << QByteArrayList{"A", "B", "xyz", "D"};
        // The second Set gets a view into the list's own storage. The text has to survive whatever
        // Set does to that storage, even if it grows or moves, before the bytes are copied.
        QTest::addRow("set to own item") << abcd() << Operation([](ItemList &l) {
            l.Set(0, "long text in the append buffer");
            l.Set(1, l.view(0));
        })
                                         << QByteArrayList{"long text in the append buffer",
                                                "long text in the append buffer", "C", "D"};
        QTest::addRow("clear") << abcd() << Operation([](ItemList &l) { l.Clear(); })
                               << QByteArrayList{};
        // The length is given because the second byte is zero: without it QByteArray would stop
        // there and hold one byte instead of six.
        QTest::addRow("bytes kept as they are") << QByteArrayList{} << Operation([](ItemList &l) {
            l.Add(QByteArray("\xff\x00\r\n \t", 6));
        }) << QByteArrayList{QByteArray("\xff\x00\r\n \t", 6)};
    }

    void operations()
    {
        QFETCH(QByteArrayList, before);
        QFETCH(Operation, operation);
        QFETCH(QByteArrayList, after);
        ItemList list;
        fill(list, before);
        operation(list);
        QCOMPARE(contents(list), after);
        QCOMPARE(list.Count(), after.size());
    }

    // The index column is the number the error message must name. For Move that is whichever
    // argument is out of range: 4 for Move(4, 0) and for Move(0, 4), -1 for Move(1, -1).
    void indexError_leavesListUnchanged_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<int>("index");

        QTest::addRow("get -1") << Operation([](ItemList &l) { (void)l.Get(-1); }) << -1;
        QTest::addRow("get count") << Operation([](ItemList &l) { (void)l.Get(4); }) << 4;
        QTest::addRow("view count") << Operation([](ItemList &l) { (void)l.view(4); }) << 4;
        QTest::addRow("delete count") << Operation([](ItemList &l) { l.Delete(4); }) << 4;
        QTest::addRow("delete -1") << Operation([](ItemList &l) { l.Delete(-1); }) << -1;
        QTest::addRow("set count") << Operation([](ItemList &l) { l.Set(4, "X"); }) << 4;
        // One further than in the other rows, since Insert at 4 is a valid append to four items.
        QTest::addRow("insert past count") << Operation([](ItemList &l) { l.Insert(5, "X"); }) << 5;
        QTest::addRow("insert -1") << Operation([](ItemList &l) { l.Insert(-1, "X"); }) << -1;
        QTest::addRow("move from out") << Operation([](ItemList &l) { l.Move(4, 0); }) << 4;
        QTest::addRow("move to out") << Operation([](ItemList &l) { l.Move(0, 4); }) << 4;
        QTest::addRow("move to -1") << Operation([](ItemList &l) { l.Move(1, -1); }) << -1;
        // Equal arguments make a valid move a no-op, so the range check has to come before that
        // shortcut, or this call would pass silently.
        QTest::addRow("move same out") << Operation([](ItemList &l) { l.Move(7, 7); }) << 7;
    }

    void indexError_leavesListUnchanged()
    {
        QFETCH(Operation, operation);
        QFETCH(int, index);
        ItemList list;
        fill(list, abcd());
        RecordingObserver observer(list);
        // Set only after the list is filled, so that the recording holds nothing but the calls of
        // the operation under test.
        list.setObserver(&observer);
        try {
            operation(list);
            // Reached only when the operation returns normally. An exception of an unrelated type
            // is not caught here and does not count as the expected error.
            QFAIL("no error raised");
        } catch (const EStringListError &e) {
            QCOMPARE(e.message(), QStringLiteral("List index out of bounds (%1)").arg(index));
        }
        QCOMPARE(contents(list), abcd());
        // A refused operation must not even send its begin call: an observer that passes it on to
        // a Qt model would be left waiting for the matching end.
        QCOMPARE(observer.calls, QStringList());
    }

    void observer_hearsBeginBeforeAndEndAfterEachChange_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QStringList>("calls");

        QTest::addRow("add") << Operation([](ItemList &l) {
            l.Add("E");
        }) << QStringList{QStringLiteral("beginInsert 4 4 @4"), QStringLiteral("endInsert @5")};
        QTest::addRow("insert") << Operation([](ItemList &l) {
            l.Insert(1, "E");
        }) << QStringList{QStringLiteral("beginInsert 1 1 @4"), QStringLiteral("endInsert @5")};
        QTest::addRow("delete") << Operation([](ItemList &l) {
            l.Delete(2);
        }) << QStringList{QStringLiteral("beginRemove 2 2 @4"), QStringLiteral("endRemove @3")};
        // A move leaves the count at 4, so here only the order of the two calls is checked. The
        // observer gets Move's own arguments; turning them into the row Qt expects is left to it.
        QTest::addRow("move") << Operation([](ItemList &l) {
            l.Move(3, 1);
        }) << QStringList{QStringLiteral("beginMove 3 1 @4"), QStringLiteral("endMove @4")};
        // Nothing is told at all. Qt's beginMoveRows refuses a move of a row onto itself, so an
        // announced no-op would leave a model with an end that has no begin.
        QTest::addRow("move i to i")
            << Operation([](ItemList &l) { l.Move(1, 1); }) << QStringList{};
        QTest::addRow("set") << Operation([](ItemList &l) { l.Set(0, "Z"); })
                             << QStringList{QStringLiteral("changed 0 @4")};
        // Clearing is told as one reset, not as a removal of rows 0 to 3.
        QTest::addRow("clear") << Operation([](ItemList &l) {
            l.Clear();
        }) << QStringList{QStringLiteral("beginReset @4"), QStringLiteral("endReset @0")};
    }

    void observer_hearsBeginBeforeAndEndAfterEachChange()
    {
        QFETCH(Operation, operation);
        QFETCH(QStringList, calls);
        ItemList list;
        fill(list, abcd());
        RecordingObserver observer(list);
        list.setObserver(&observer);
        operation(list);
        QCOMPARE(observer.calls, calls);
    }

    // Many replacements make the append buffer mostly garbage, which is
    // packed away now and then; every item must keep its text through it.
    void manyEdits_keepEveryItemsText()
    {
        ItemList list;
        QByteArrayList expected;
        for (int i = 0; i < 200; ++i) {
            const QByteArray s = QByteArray::number(i) + QByteArray(100, 'x');
            list.Add(s);
            expected << s;
        }
        for (int round = 0; round < 3000; ++round) {
            // 37 shares no factor with 200, so any 200 rounds in a row touch each index once: 0,
            // 37, 74 and so on, with round 6 wrapping to 22. The count is 200 at the start of each
            // round, because the delete below is paired with an insert.
            const int i = (round * 37) % list.Count();
            // Lengths run from a few bytes to about 300, so a new text may be shorter or longer
            // than the one it replaces.
            const QByteArray s
                = QByteArray::number(round) + QByteArray(round % 300, char('a' + round % 26));
            list.Set(i, s);
            expected[i] = s;
            if (round % 7 == 0) {
                list.Move(i, (i * 11) % list.Count());
                expected.move(i, (i * 11) % expected.size());
            }
            if (round % 13 == 0) {
                // Index i may hold another item by now if the round also moved one; the expected
                // list made the same move, so both drop the same text.
                list.Delete(i);
                expected.removeAt(i);
                // Inserts a view of the list's own last item, the same overlap as in the "set to
                // own item" row, but now with a buffer full of replaced texts.
                list.Insert(0, list.view(list.Count() - 1));
                expected.prepend(expected.last());
            }
        }
        QCOMPARE(contents(list), expected);
    }

    // A list far longer than the part that one edit shifts, loaded from a
    // file or built item by item: random edits anywhere keep every item and
    // its order; a snapshot keeps the items as they were when it was taken.
    void longList_randomEdits_andSnapshots_data()
    {
        QTest::addColumn<bool>("loaded");
        QTest::addRow("loaded from a file") << true;
        QTest::addRow("added one by one") << false;
    }

    void longList_randomEdits_andSnapshots()
    {
        QFETCH(bool, loaded);
        // A fixed seed gives the same edits on each run, so a failure can be repeated.
        QRandomGenerator random(5);
        QByteArrayList expected;
        for (int i = 0; i < 12000; ++i)
            expected << QByteArray::number(i);
        ItemList list;
        if (loaded) {
            QTemporaryDir dir;
            QVERIFY(dir.isValid());
            const QString path = dir.filePath(QStringLiteral("long.tvl"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The last line has its break too. It must not load as an extra empty item: 12000
            // lines make 12000 items.
            file.write(expected.join("\r\n") + "\r\n");
            // QFile buffers its writes, so the file is closed before the list reads it by path.
            file.close();
            // The temporary directory is removed at the end of this block, while the list goes on
            // being edited and read.
            list.LoadFromFile(path);
        } else {
            for (const QByteArray &s : expected)
                list.Add(s);
        }
        // Fetches the whole range in one call into views sized beforehand, then copies the bytes,
        // so the result no longer depends on the snapshot.
        const auto snapshotTexts = [](const ItemList::Snapshot &snapshot) {
            QList<QByteArrayView> views(snapshot.count());
            snapshot.texts(0, snapshot.count(), views.data());
            QByteArrayList out;
            for (QByteArrayView v : views)
                out << v.toByteArray();
            return out;
        };
        const ItemList::Snapshot first = list.snapshot();
        const QByteArrayList firstExpected = expected;
        ItemList::Snapshot middle;
        QByteArrayList middleExpected;
        // At most 4000 of the 12000 items can be deleted here, so the count stays at 8000 or more
        // and bounded() never gets an empty range.
        for (int step = 0; step < 4000; ++step) {
            const int count = list.Count();
            const int at = int(random.bounded(count));
            // Runs of edits close together as well as anywhere.
            const int near = std::clamp(at + int(random.bounded(-3, 4)), 0, count - 1);
            const QByteArray text = "e" + QByteArray::number(step);
            switch (random.bounded(5)) {
            case 0:
                list.Insert(at, text);
                expected.insert(at, text);
                break;
            case 1:
                list.Delete(at);
                expected.removeAt(at);
                break;
            case 2:
                // The target is at most three places away and may equal the start, so no-op moves
                // are mixed in as well.
                list.Move(at, near);
                expected.move(at, near);
                break;
            case 3: {
                const int to = int(random.bounded(count));
                list.Move(at, to);
                expected.move(at, to);
                break;
            }
            case 4:
                list.Set(at, text);
                expected[at] = text;
                break;
            }
            // Taken after the edit of step 2000, so 1999 further edits follow that must leave it
            // as it is.
            if (step == 2000) {
                middle = list.snapshot();
                middleExpected = expected;
            }
        }
        QCOMPARE(contents(list), expected);
        QCOMPARE(snapshotTexts(first), firstExpected);
        QCOMPARE(snapshotTexts(middle), middleExpected);
        // Deleting nearly everything, then building again.
        while (list.Count() > 3) {
            const int at = int(random.bounded(list.Count()));
            list.Delete(at);
            expected.removeAt(at);
        }
        for (int i = 0; i < 5000; ++i) {
            // With three items left, the count is i + 3 at step i, so the remainder is i itself:
            // each new item lands just in front of the three old ones, which end up last of 5003.
            list.Insert(i % (list.Count() + 1), QByteArray::number(i));
            expected.insert(i % (expected.size() + 1), QByteArray::number(i));
        }
        QCOMPARE(contents(list), expected);
    }
};

// Runs under QCoreApplication, with no display needed. The moc include below is required because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(ItemListTest)
#include "ItemListTest.moc"
