#include "document/ItemListModel.h"
#include "document/ItemText.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace tavrolin;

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
};

QTEST_GUILESS_MAIN(ItemListModelTest)
#include "ItemListModelTest.moc"
