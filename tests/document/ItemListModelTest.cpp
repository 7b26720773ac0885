#include "document/ItemListModel.h"
#include "document/ItemText.h"

#include "FileBytes.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <random>
#include <vector>

using namespace tavrolin;

namespace {

std::shared_ptr<const std::vector<int>> shownItems(std::vector<int> items)
{
    return std::make_shared<const std::vector<int>>(std::move(items));
}

bool startsWithA(QByteArrayView item)
{
    return item.startsWith('a');
}

// "a|b|c" as a list of texts.
QStringList texts(const char *separated)
{
    return QString::fromLatin1(separated).split(u'|', Qt::SkipEmptyParts);
}

// The texts of the rows the model shows.
QStringList shownTexts(const ItemListModel &model)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.index(row).data().toString();
    return texts;
}

// The model's row changes, one line each: "inserted 1", "removed 0",
// "moved 2 0" (Qt's destination row), "changed 1", "reset".
class RowLog : public QObject
{
public:
    explicit RowLog(QAbstractItemModel &model)
    {
        connect(&model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first) {
                lines << QStringLiteral("inserted %1").arg(first);
            });
        connect(
            &model, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &, int first) {
                lines << QStringLiteral("removed %1").arg(first);
            });
        connect(&model, &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex &, int start, int, const QModelIndex &, int to) {
                lines << QStringLiteral("moved %1 %2").arg(start).arg(to);
            });
        connect(&model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &first) {
            lines << QStringLiteral("changed %1").arg(first.row());
        });
        connect(&model, &QAbstractItemModel::modelReset, this,
            [this] { lines << QStringLiteral("reset"); });
    }

    QStringList lines;
};

} // namespace

class ItemListModelTest : public QObject
{
    Q_OBJECT

private slots:
    // The model tester checks every notification against the model's
    // answers before and after; the spies check that each edit is told as
    // the row change it is, not as a reset.
    void edits_areToldRowByRow()
    {
        ItemList items;
        items.Add("A");
        items.Add("B");
        ItemListModel model(items);
        QAbstractItemModelTester tester(
            &model, QAbstractItemModelTester::FailureReportingMode::QtTest);

        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

        items.Insert(1, "X"); // A X B
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted.at(0).at(1).toInt(), 1);
        QCOMPARE(inserted.at(0).at(2).toInt(), 1);

        items.Add("C"); // A X B C
        QCOMPARE(inserted.size(), 2);
        QCOMPARE(inserted.at(1).at(1).toInt(), 3);

        items.Move(0, 2); // X B A C
        QCOMPARE(moved.size(), 1);
        QCOMPARE(moved.at(0).at(1).toInt(), 0);
        QCOMPARE(moved.at(0).at(4).toInt(), 3); // Qt names the row it goes in front of
        QCOMPARE(model.index(2).data().toString(), QStringLiteral("A"));

        items.Move(3, 0); // C X B A
        QCOMPARE(moved.size(), 2);
        QCOMPARE(moved.at(1).at(4).toInt(), 0);
        QCOMPARE(model.index(0).data().toString(), QStringLiteral("C"));

        items.Set(2, "b2"); // C X b2 A
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 2);
        QCOMPARE(model.index(2).data().toString(), QStringLiteral("b2"));

        items.Delete(1); // C b2 A
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed.at(0).at(1).toInt(), 1);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(reset.size(), 0);

        items.Clear();
        QCOMPARE(reset.size(), 1);
        QCOMPARE(model.rowCount(), 0);
    }

    void data_decodesTextAndGivesRawBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addRow("ascii") << QByteArray(" a b ") << QStringLiteral(" a b ");
        QTest::addRow("utf-8") << QByteArray("caf\xc3\xa9") << QStringLiteral("caf\u00e9");
        QTest::addRow("empty") << QByteArray() << QString();
        // Not UTF-8: written on Windows in the user's code page (Windows-1252
        // here), not a string of replacement characters.
        QTest::addRow("not utf-8") << QByteArray("caf\xe9 \x80\xff")
                                   << decodeItemText("caf\xe9 \x80\xff", legacyCodePage());
        QTest::addRow("utf-8 with a stray byte")
            << QByteArray("gr\xc3\xbc\xdf") << decodeItemText("gr\xc3\xbc\xdf", legacyCodePage());
    }

    void data_decodesTextAndGivesRawBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        ItemList items;
        items.Add(bytes);
        ItemListModel model(items);
        const QModelIndex i = model.index(0);
        QVERIFY(!text.contains(QChar::ReplacementCharacter));
        QCOMPARE(i.data(Qt::DisplayRole).toString(), text);
        QCOMPARE(i.data(Qt::EditRole).toString(), text);
        QCOMPARE(i.data(ItemListModel::BytesRole).toByteArray(), bytes);
        QVERIFY(!model.index(1).isValid());
    }

    // A view shows the start of an item of megabytes: the display text is
    // cut to that, the text to edit stays whole.
    void data_longItem_displayCutEditWhole()
    {
        ItemList items;
        QByteArray bytes(10'000'000, 'x');
        bytes.append("\xc3\xa9");
        items.Add(bytes);
        ItemListModel model(items);
        const QModelIndex i = model.index(0);
        QCOMPARE(i.data(Qt::DisplayRole).toString(), QString(ItemListModel::DisplayLength, u'x'));
        const QString whole = i.data(Qt::EditRole).toString();
        QCOMPARE(whole.size(), 10'000'001);
        QVERIFY(whole.endsWith(QChar(0xe9)));
    }

    void flags_editableOnlyWhenSwitchedOn()
    {
        ItemList items;
        items.Add("A");
        ItemListModel model(items);
        const QModelIndex i = model.index(0);
        QVERIFY(model.flags(i).testFlag(Qt::ItemIsSelectable));
        QVERIFY(model.flags(i).testFlag(Qt::ItemIsEnabled));
        QVERIFY(!model.flags(i).testFlag(Qt::ItemIsEditable));
        model.setEditable(true);
        QVERIFY(model.flags(i).testFlag(Qt::ItemIsEditable));
        QVERIFY(!model.setData(i, QStringLiteral("B"), Qt::EditRole));
        QCOMPARE(items.Get(0), QByteArray("A"));
        model.setEditable(false);
        QVERIFY(!model.flags(i).testFlag(Qt::ItemIsEditable));
    }

    // The switch is one notice, not a change of every row: a view would
    // walk such a range row by row.
    void setEditable_announcedOnceWithoutRowChanges()
    {
        ItemList items;
        for (int i = 0; i < 1000; ++i)
            items.Add(QByteArray::number(i));
        ItemListModel model(items);
        QSignalSpy announced(&model, &ItemListModel::editableChanged);
        QSignalSpy rowsChanged(&model, &QAbstractItemModel::dataChanged);
        model.setEditable(true);
        model.setEditable(true);
        model.setEditable(false);
        QCOMPARE(announced.size(), 2);
        QCOMPARE(announced.at(0).at(0).toBool(), true);
        QCOMPARE(announced.at(1).at(0).toBool(), false);
        QCOMPARE(rowsChanged.size(), 0);
    }

    void destroyedModel_stopsListening()
    {
        ItemList items;
        {
            ItemListModel model(items);
        }
        items.Add("A"); // would reach a dead model if it were still the observer
        QCOMPARE(items.Count(), 1);
    }

    // The filtered view shows the rows it is given, in one reset each way;
    // itemIndex and rowOf map between rows and items.
    void setShownRows_showsThoseItemsOnly()
    {
        ItemList items;
        for (const char *text : {"A", "B", "C", "D", "E", "F"})
            items.Add(text);
        ItemListModel model(items);
        QAbstractItemModelTester tester(
            &model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        RowLog log(model);

        model.setShownRows(shownItems({1, 3, 4}), startsWithA);
        QVERIFY(model.isFiltered());
        QCOMPARE(shownTexts(model), texts("B|D|E"));
        QCOMPARE(model.index(1).data(ItemListModel::BytesRole).toByteArray(), QByteArray("D"));
        QCOMPARE(model.itemIndex(0), 1);
        QCOMPARE(model.itemIndex(2), 4);
        QCOMPARE(model.itemIndex(3), -1);
        QCOMPARE(model.itemIndex(-1), -1);
        QCOMPARE(model.rowOf(3), 1);
        QCOMPARE(model.rowOf(0), -1);
        QCOMPARE(model.rowOf(5), -1);
        QCOMPARE(model.rowOf(6), -1);
        QVERIFY(!model.index(3).isValid());

        model.setShownRows(shownItems({}), startsWithA);
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.rowOf(1), -1);

        model.setShownRows(nullptr, {});
        QVERIFY(!model.isFiltered());
        QCOMPARE(model.rowCount(), 6);
        QCOMPARE(model.itemIndex(5), 5);
        QCOMPARE(model.rowOf(2), 2);
        QCOMPARE(log.lines, texts("reset|reset|reset"));

        // Unfiltered again, an insert is the row of its item.
        items.Insert(2, "X");
        QCOMPARE(log.lines.last(), QStringLiteral("inserted 2"));
        QCOMPARE(model.index(2).data().toString(), QStringLiteral("X"));
    }

    // Each change of the items while filtered, from the same start: the
    // items starting with "a" shown (apple, avocado, apricot).
    void itemsChangedWhileFiltered_rowsFollow_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("told");
        const QString insert = QStringLiteral("insert");
        const QString remove = QStringLiteral("delete");
        const QString set = QStringLiteral("set");
        const QString move = QStringLiteral("move");
        QTest::addRow("insert, matching, between shown")
            << insert << 1 << 0 << QByteArray("almond") << texts("apple|almond|avocado|apricot")
            << texts("inserted 1");
        QTest::addRow("insert, matching, first")
            << insert << 0 << 0 << QByteArray("anise") << texts("anise|apple|avocado|apricot")
            << texts("inserted 0");
        QTest::addRow("insert, matching, last")
            << insert << 6 << 0 << QByteArray("acorn") << texts("apple|avocado|apricot|acorn")
            << texts("inserted 3");
        QTest::addRow("insert, not matching") << insert << 1 << 0 << QByteArray("bean")
                                              << texts("apple|avocado|apricot") << QStringList{};
        QTest::addRow("delete, shown")
            << remove << 2 << 0 << QByteArray() << texts("apple|apricot") << texts("removed 1");
        QTest::addRow("delete, not shown")
            << remove << 1 << 0 << QByteArray() << texts("apple|avocado|apricot") << QStringList{};
        QTest::addRow("set, shown, no longer matching")
            << set << 2 << 0 << QByteArray("cherry") << texts("apple|cherry|apricot")
            << texts("changed 1");
        QTest::addRow("set, not shown, now matching")
            << set << 3 << 0 << QByteArray("anchovy") << texts("apple|avocado|anchovy|apricot")
            << texts("inserted 2");
        QTest::addRow("set, not shown, still not matching")
            << set << 3 << 0 << QByteArray("blue") << texts("apple|avocado|apricot")
            << QStringList{};
        QTest::addRow("move, shown, forward past a shown one")
            << move << 0 << 3 << QByteArray() << texts("avocado|apple|apricot")
            << texts("moved 0 2");
        QTest::addRow("move, shown, back past shown ones")
            << move << 4 << 0 << QByteArray() << texts("apricot|apple|avocado")
            << texts("moved 2 0");
        QTest::addRow("move, shown, to the end")
            << move << 2 << 5 << QByteArray() << texts("apple|apricot|avocado")
            << texts("moved 1 3");
        QTest::addRow("move, shown, past hidden ones only")
            << move << 0 << 1 << QByteArray() << texts("apple|avocado|apricot") << QStringList{};
        QTest::addRow("move, not shown, across shown ones")
            << move << 1 << 5 << QByteArray() << texts("apple|avocado|apricot") << QStringList{};
    }

    void itemsChangedWhileFiltered_rowsFollow()
    {
        QFETCH(QString, change);
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(QByteArray, text);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, told);
        ItemList items;
        for (const char *item : {"apple", "bear", "avocado", "berry", "apricot", "banana"})
            items.Add(item);
        ItemListModel model(items);
        QAbstractItemModelTester tester(
            &model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setShownRows(shownItems({0, 2, 4}), startsWithA);
        RowLog log(model);
        const quint64 changes = model.changeCount();

        if (change == QStringLiteral("insert"))
            items.Insert(a, text);
        else if (change == QStringLiteral("delete"))
            items.Delete(a);
        else if (change == QStringLiteral("set"))
            items.Set(a, text);
        else
            items.Move(a, b);

        QCOMPARE(log.lines, told);
        QCOMPARE(shownTexts(model), shown);
        QCOMPARE(model.changeCount(), changes + 1);
        // Every row maps to the item it shows, and back.
        for (int row = 0; row < model.rowCount(); ++row) {
            const int item = model.itemIndex(row);
            QCOMPARE(QString::fromUtf8(items.Get(item)), shown.at(row));
            QCOMPARE(model.rowOf(item), row);
        }
        for (int item = 0; item < items.Count(); ++item) {
            if (!shown.contains(QString::fromUtf8(items.Get(item))))
                QCOMPARE(model.rowOf(item), -1);
        }
    }

    // Thousands of changes at random, and runs of them at one place (the
    // rows are kept in chunks of a few thousand, which fill up, split and
    // empty), against the same changes made to a plain list of what is
    // shown.
    void manyChangesWhileFiltered_matchAPlainList()
    {
        std::mt19937 random(7);
        ItemList items;
        std::vector<char> shown; // per item
        std::vector<int> rows;
        auto text = [&](bool matching) {
            return QByteArray(
                QByteArray(matching ? "a" : "b") + QByteArray::number(int(random() % 1000)));
        };
        for (int i = 0; i < 20000; ++i) {
            const bool matching = i % 3 == 0;
            items.Add(text(matching));
            shown.push_back(matching);
            if (matching)
                rows.push_back(i);
        }
        // No model tester here: it walks every row at each change. The
        // table above has it look at each kind of change.
        ItemListModel model(items);
        model.setShownRows(shownItems(rows), startsWithA);

        auto check = [&]() -> bool {
            std::vector<int> expected;
            for (int i = 0; i < int(shown.size()); ++i) {
                if (shown[size_t(i)])
                    expected.push_back(i);
            }
            if (model.rowCount() != int(expected.size()))
                return false;
            for (int row = 0; row < model.rowCount(); ++row) {
                if (model.itemIndex(row) != expected[size_t(row)])
                    return false;
            }
            for (int k = 0; k < 200; ++k) {
                const int item = int(random() % shown.size());
                const auto at = std::lower_bound(expected.begin(), expected.end(), item);
                const int row
                    = at != expected.end() && *at == item ? int(at - expected.begin()) : -1;
                if (model.rowOf(item) != row)
                    return false;
            }
            return true;
        };
        auto insert = [&](int at, bool matching) {
            items.Insert(at, text(matching));
            shown.insert(shown.begin() + at, matching);
        };
        auto remove = [&](int at) {
            items.Delete(at);
            shown.erase(shown.begin() + at);
        };

        for (int step = 0; step < 4000; ++step) {
            const quint64 changes = model.changeCount();
            const int n = items.Count();
            switch (random() % 4) {
            case 0:
                insert(int(random() % (n + 1)), random() % 2);
                break;
            case 1:
                remove(int(random() % n));
                break;
            case 2: {
                const int at = int(random() % n);
                const bool matching = random() % 2;
                items.Set(at, text(matching));
                shown[size_t(at)] = shown[size_t(at)] || matching; // a shown item stays
                break;
            }
            default: {
                const int from = int(random() % n);
                const int to = int(random() % n);
                items.Move(from, to);
                const char moved = shown[size_t(from)];
                shown.erase(shown.begin() + from);
                shown.insert(shown.begin() + to, moved);
                break;
            }
            }
            QVERIFY(model.changeCount() > changes);
            if (step % 50 == 0)
                QVERIFY2(check(), qPrintable(QStringLiteral("after step %1").arg(step)));
        }
        QVERIFY(check());

        // A run of matching items in one place fills its chunk past twice
        // its size; then the items around it go, emptying chunks.
        const int place = items.Count() / 2;
        for (int i = 0; i < 5000; ++i)
            insert(place + i % 7, true);
        QVERIFY(check());
        for (int i = 0; i < 9000; ++i)
            remove(place - 2000);
        QVERIFY(check());
        while (items.Count() > 0)
            remove(int(random() % items.Count()));
        QCOMPARE(model.rowCount(), 0);
        insert(0, true);
        QVERIFY(check());
        QCOMPARE(model.rowCount(), 1);
    }

    // A new list (Clear, a file read in) ends the filter: every item is
    // shown, in one reset, and the window hears of it.
    void resetWhileFiltered_endsTheFilter()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("list.tvl"));
        QVERIFY(test::writeBytes(path, "one\r\ntwo\r\nthree\r\n"));

        ItemList items;
        for (const char *text : {"A", "B", "C"})
            items.Add(text);
        ItemListModel model(items);
        QAbstractItemModelTester tester(
            &model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy ended(&model, &ItemListModel::filterEnded);

        model.setShownRows(shownItems({1}), startsWithA);
        RowLog log(model);
        items.LoadFromFile(path);
        QCOMPARE(log.lines, texts("reset"));
        QCOMPARE(ended.size(), 1);
        QVERIFY(!model.isFiltered());
        QCOMPARE(shownTexts(model), texts("one|two|three"));

        model.setShownRows(shownItems({0}), startsWithA);
        items.Clear();
        QCOMPARE(ended.size(), 2);
        QVERIFY(!model.isFiltered());
        items.Add("a new one");
        QCOMPARE(model.rowCount(), 1);

        // Unfiltered, a reset is no end of a filter.
        items.Clear();
        QCOMPARE(ended.size(), 2);
    }
};

QTEST_GUILESS_MAIN(ItemListModelTest)
#include "ItemListModelTest.moc"
