#include "ui/list/ColumnWidthTracker.h"
#include "document/ItemList.h"
#include "document/ItemListModel.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace tavrolin;

// The tracker must know the exact widest text after every kind of change:
// compared here against a full measurement of the list.
class ColumnWidthTrackerTest : public QObject
{
    Q_OBJECT

private:
    static int bruteForceMax(const ItemList &items, const QFont &font)
    {
        const QFontMetrics metrics(font);
        int widest = 0;
        for (int i = 0; i < items.Count(); ++i)
            widest = std::max(
                widest, metrics.horizontalAdvance(QString::fromLocal8Bit(items.view(i))));
        return widest;
    }

private slots:
    void randomChanges_keepExactMaximum()
    {
        ItemList items;
        ItemListModel model(items);
        QFont font;
        ColumnWidthTracker tracker(&model, font);
        QRandomGenerator random(7);
        const auto randomText = [&] {
            return QByteArray(int(random.bounded(0, 40)), char('a' + random.bounded(0, 26)));
        };
        for (int step = 0; step < 2000; ++step) {
            const int count = items.Count();
            switch (random.bounded(0, 5)) {
            case 0:
                items.Add(randomText());
                break;
            case 1:
                items.Insert(int(random.bounded(0, count + 1)), randomText());
                break;
            case 2:
                if (count > 0)
                    items.Set(int(random.bounded(0, count)), randomText());
                break;
            case 3:
                if (count > 0)
                    items.Delete(int(random.bounded(0, count)));
                break;
            case 4:
                if (count > 1)
                    items.Move(int(random.bounded(0, count)), int(random.bounded(0, count)));
                break;
            }
            QCOMPARE(tracker.maxWidth(), bruteForceMax(items, font));
        }
        // Deleting the widest items one by one falls back to the next widest.
        items.Clear();
        QCOMPARE(tracker.maxWidth(), 0);
    }

    void removingTheWidest_fallsBackToNextWidest()
    {
        ItemList items;
        ItemListModel model(items);
        QFont font;
        ColumnWidthTracker tracker(&model, font);
        items.Add(QByteArrayLiteral("short"));
        items.Add(QByteArrayLiteral("a considerably longer item text"));
        items.Add(QByteArrayLiteral("medium text"));
        items.Move(1, 2);
        QCOMPARE(
            tracker.maxWidth(), tracker.measure(QStringLiteral("a considerably longer item text")));
        items.Delete(2);
        QCOMPARE(tracker.maxWidth(), tracker.measure(QStringLiteral("medium text")));
    }

    void fontChange_measuresAgain()
    {
        ItemList items;
        ItemListModel model(items);
        QFont font;
        font.setPointSize(8);
        ColumnWidthTracker tracker(&model, font);
        items.Add(QByteArrayLiteral("some text to measure"));
        const int small = tracker.maxWidth();
        font.setPointSize(20);
        tracker.setFont(font);
        QCOMPARE(tracker.maxWidth(), bruteForceMax(items, font));
        QVERIFY(tracker.maxWidth() > small);
    }

    void largeList_boundsKeepExactMaximum_data()
    {
        QTest::addColumn<QFont>("font");
        QTest::addRow("default font") << QFont();
        QFont designed(QStringLiteral("MS Sans Serif"));
        designed.setPixelSize(11);
        QTest::addRow("window's designed font") << designed;
        QFont large;
        large.setPixelSize(40);
        large.setItalic(true);
        QTest::addRow("large italic") << large;
    }

    // Past a few thousand rows most rows get only a bound from the pair
    // table; the maximum must still be exact, with kerning pairs, texts
    // outside printable ASCII, and the widest rows removed one by one.
    void largeList_boundsKeepExactMaximum()
    {
        QFETCH(QFont, font);
        QRandomGenerator random(11);
        const QByteArray alphabet = QByteArrayLiteral("AVAWTaToTyYoLTfjf)r.v,P.Wa  iIl1mMW@_-");
        const auto randomText = [&] {
            QByteArray text;
            const int length = int(random.bounded(0, 60));
            for (int i = 0; i < length; ++i) {
                text += random.bounded(0, 3) == 0
                    ? char(random.bounded(0x20, 0x7F))
                    : alphabet.at(int(random.bounded(0, int(alphabet.size()))));
            }
            if (random.bounded(0, 50) == 0)
                text += QByteArrayLiteral("\xc3\xa9\tx"); // UTF-8 and a tab: measured as shaped
            return text;
        };
        ItemList items;
        for (int i = 0; i < 3000; ++i)
            items.Add(randomText());
        ItemListModel model(items);
        ColumnWidthTracker tracker(&model, font);
        QCOMPARE(tracker.maxWidth(), bruteForceMax(items, font));
        for (int step = 1; step <= 300; ++step) {
            const int count = items.Count();
            switch (random.bounded(0, 4)) {
            case 0:
                items.Insert(int(random.bounded(0, count + 1)), randomText());
                break;
            case 1:
                items.Set(int(random.bounded(0, count)), randomText());
                break;
            case 2:
                items.Delete(int(random.bounded(0, count)));
                break;
            case 3:
                items.Move(int(random.bounded(0, count)), int(random.bounded(0, count)));
                break;
            }
            if (step % 20 == 0)
                QCOMPARE(tracker.maxWidth(), bruteForceMax(items, font));
        }
        const QFontMetrics metrics(font);
        for (int round = 0; round < 5; ++round) {
            int widestRow = 0;
            for (int i = 1; i < items.Count(); ++i) {
                if (metrics.horizontalAdvance(QString::fromLocal8Bit(items.view(i)))
                    > metrics.horizontalAdvance(QString::fromLocal8Bit(items.view(widestRow))))
                    widestRow = i;
            }
            items.Delete(widestRow);
            QCOMPARE(tracker.maxWidth(), bruteForceMax(items, font));
        }
        model.setEditable(true);
        QCOMPARE(tracker.maxWidth(), bruteForceMax(items, font));
    }

    void largeList_widestAnywhere_data()
    {
        QTest::addColumn<int>("widestRow");
        QTest::addColumn<QByteArray>("widest");
        const QByteArray ascii = QByteArrayLiteral("WWWW the widest item WWWW");
        const QByteArray shaped = QByteArrayLiteral("WWWW \xc3\x89\xc3\x89 widest, shaped WWWW");
        // 4001 rows: the bounds of rows 0..1999 and 2000..4000 are worked
        // out separately.
        for (int row : {0, 1999, 2000, 4000}) {
            QTest::addRow("ASCII at row %d", row) << row << ascii;
            QTest::addRow("non-ASCII at row %d", row) << row << shaped;
        }
    }

    // A file opened: every row counts, wherever it is and however its width
    // is found.
    void largeList_widestAnywhere()
    {
        QFETCH(int, widestRow);
        QFETCH(QByteArray, widest);
        ItemList items;
        for (int i = 0; i < 4001; ++i)
            items.Add(
                i == widestRow ? widest : QByteArray(i % 2 ? "a few words" : "\xc3\xa9t\xc3\xa9"));
        ItemListModel model(items);
        QFont font;
        ColumnWidthTracker tracker(&model, font);
        QCOMPARE(tracker.maxWidth(), tracker.measure(QString::fromLocal8Bit(widest)));
        QCOMPARE(tracker.maxWidth(), bruteForceMax(items, font));
    }

    void changesWhileMeasuring_stayExact_data()
    {
        QTest::addColumn<bool>("waitForResult"); // else maxWidth() asks before it arrives
        QTest::addRow("result arrives in the event loop") << true;
        QTest::addRow("asked for at once") << false;
    }

    // A long list's width is worked out in the background; rows inserted,
    // removed, moved and changed meanwhile count as if they had been there
    // from the start, each where it now stands: removing the widest rows
    // one by one afterwards falls back through the others in turn.
    void changesWhileMeasuring_stayExact()
    {
        QFETCH(bool, waitForResult);
        ItemList items;
        for (int i = 0; i < 6000; ++i)
            items.Add(QByteArray(QByteArray::number(i * 7919) + QByteArrayLiteral(" item")));
        ItemListModel model(items);
        QFont font;
        ColumnWidthTracker tracker(&model, font);
        QVERIFY(!tracker.isKnown());
        QRandomGenerator random(3);
        // Texts of many widths, wider than the list's own.
        const auto wide = [&] { return QByteArray(int(random.bounded(20, 60)), 'W'); };
        // Mostly a row with one of those texts, so that every kind of change
        // moves the widest rows about.
        const auto wideRowNear = [&](int at) {
            for (int row = at; row < std::min(at + 300, items.Count()); ++row) {
                if (items.view(row).startsWith('W'))
                    return row;
            }
            return at;
        };
        for (int step = 0; step < 300; ++step) {
            const int count = items.Count();
            const int at = wideRowNear(int(random.bounded(count)));
            switch (random.bounded(4)) {
            case 0:
                items.Insert(at, wide());
                break;
            case 1:
                items.Delete(at);
                break;
            case 2:
                items.Move(at, int(random.bounded(count)));
                break;
            case 3:
                items.Set(at, wide());
                break;
            }
        }
        if (waitForResult)
            QTRY_VERIFY(tracker.isKnown());
        QCOMPARE(tracker.maxWidth(), bruteForceMax(items, font));
        QVERIFY(tracker.isKnown());
        QTest::qWait(20); // a result that was asked for arrives once more: not counted again
        const QFontMetrics metrics(font);
        for (int round = 0; round < 40; ++round) {
            int widestRow = 0;
            for (int i = 1; i < items.Count(); ++i) {
                if (metrics.horizontalAdvance(QString::fromLocal8Bit(items.view(i)))
                    > metrics.horizontalAdvance(QString::fromLocal8Bit(items.view(widestRow))))
                    widestRow = i;
            }
            items.Delete(widestRow);
            QCOMPARE(tracker.maxWidth(), bruteForceMax(items, font));
        }
    }

    void documentReplacedWhileMeasuring_firstResultDropped_data()
    {
        QTest::addColumn<bool>("firstDone");
        QTest::addRow("while the first job runs") << false;
        // Its result taken at once (maxWidth() asks for it), while the
        // message that it is done is still on its way.
        QTest::addRow("after the first job's result was taken") << true;
    }

    // Another document while the width of the first is being worked out:
    // the first job's result never counts, whenever it arrives.
    void documentReplacedWhileMeasuring_firstResultDropped()
    {
        QFETCH(bool, firstDone);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("second.tvl"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        for (int i = 0; i < 5000; ++i)
            file.write(QByteArray::number(i) + "\r\n");
        file.close();

        ItemList items;
        for (int i = 0; i < 5000; ++i)
            items.Add(i == 2500 ? QByteArrayLiteral("a very much wider item of the first document")
                                : QByteArrayLiteral("first"));
        ItemListModel model(items);
        QFont font;
        ColumnWidthTracker tracker(&model, font);
        QList<int> reported;
        connect(
            &tracker, &ColumnWidthTracker::maxWidthChanged, this, [&](int w) { reported << w; });
        QVERIFY(!tracker.isKnown());
        const int first = bruteForceMax(items, font);
        if (firstDone)
            QCOMPARE(tracker.maxWidth(), first);
        items.LoadFromFile(path);
        QVERIFY(!tracker.isKnown());
        QTRY_VERIFY(tracker.isKnown());
        QTest::qWait(50); // whatever else was queued
        const int second = bruteForceMax(items, font);
        QCOMPARE(tracker.maxWidth(), second);
        const QList<int> expected = firstDone ? QList<int>{first, second} : QList<int>{second};
        QCOMPARE(reported, expected);
        items.Clear();
        QCOMPARE(tracker.maxWidth(), 0);
    }

    // A list long enough to be measured in the background (a file opened),
    // edited at once: the widest after the edits. How fast is the
    // benchmark's to say (tavrolin_bench widths).
    void manyItems_editsFindTheWidest()
    {
        constexpr int count = 200000;
        ItemList items;
        for (int i = 0; i < count; ++i)
            items.Add(
                QByteArray(QByteArray::number(qint64(i) * 7919) + QByteArrayLiteral(" item text")));
        ItemListModel model(items);
        QFont font;
        ColumnWidthTracker tracker(&model, font);
        items.Set(count / 2, QByteArrayLiteral("a much longer item text than any of the others"));
        items.Delete(10);
        items.Insert(20, QByteArrayLiteral("x"));
        QCOMPARE(tracker.maxWidth(),
            tracker.measure(QStringLiteral("a much longer item text than any of the others")));
    }
};

QTEST_MAIN(ColumnWidthTrackerTest)
#include "ColumnWidthTrackerTest.moc"
