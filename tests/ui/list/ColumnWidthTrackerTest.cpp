#include "ui/list/ColumnWidthTracker.h"
#include "document/ItemList.h"
#include "document/ItemListModel.h"
#include "document/ItemText.h"
#include "ui/list/ShownText.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>

using namespace tavrolin;

// The tracker must know the exact widest text after every kind of change:
// compared here against a full measurement of the list.
class ColumnWidthTrackerTest : public QObject
{
    Q_OBJECT

private:
    // Every text is decoded as the list decodes it (decodeItemText: UTF-8
    // first, on every system); fromLocal8Bit would read UTF-8 bytes in the
    // ANSI code page on Windows and measure other texts.
    static int bruteForceMax(const ItemList &items, const QFont &font)
    {
        const QFontMetrics metrics(font);
        int widest = 0;
        for (int i = 0; i < items.Count(); ++i)
            widest = std::max(widest, metrics.horizontalAdvance(decodeItemText(items.view(i))));
        return widest;
    }

    // The widest of the texts the rows show, measured here.
    static int widestShown(const ItemList &items, const QFont &font)
    {
        const QFontMetrics metrics(font);
        int widest = 0;
        for (int i = 0; i < items.Count(); ++i)
            widest = std::max(
                widest, metrics.horizontalAdvance(shownText(decodeItemText(items.view(i)))));
        return widest;
    }

    static int widestShownRow(const ItemList &items, const QFont &font)
    {
        const QFontMetrics metrics(font);
        int row = 0;
        int widest = -1;
        for (int i = 0; i < items.Count(); ++i) {
            const int width = metrics.horizontalAdvance(shownText(decodeItemText(items.view(i))));
            if (width > widest) {
                widest = width;
                row = i;
            }
        }
        return row;
    }

    // Random lines of 1 to `most` pieces of `pieces` (each a character, a
    // letter with its marks, an emoji sequence, or bytes of a legacy code
    // page), joined.
    static std::function<QByteArray(int)> lines(const QList<QByteArray> &pieces, quint32 seed)
    {
        auto random = std::make_shared<QRandomGenerator>(seed);
        return [pieces, random](int most) {
            QByteArray line;
            const int count = int(random->bounded(1, most + 1));
            for (int i = 0; i < count; ++i)
                line += pieces.at(int(random->bounded(qsizetype(pieces.size()))));
            return line;
        };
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
                if (metrics.horizontalAdvance(decodeItemText(items.view(i)))
                    > metrics.horizontalAdvance(decodeItemText(items.view(widestRow))))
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
        QCOMPARE(tracker.maxWidth(), tracker.measure(decodeItemText(widest)));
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
                if (metrics.horizontalAdvance(decodeItemText(items.view(i)))
                    > metrics.horizontalAdvance(decodeItemText(items.view(widestRow))))
                    widestRow = i;
            }
            items.Delete(widestRow);
            QCOMPARE(tracker.maxWidth(), bruteForceMax(items, font));
        }
    }

    // While the list is filtered the column keeps the width of the whole
    // list, and has the right one when the filter ends: after an edit of a
    // hidden item, a font change, another list (which ends the filter).
    void whileFiltered_widthIsTheWholeLists_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addRow("nothing") << "nothing";
        QTest::addRow("hidden item edited") << "edit";
        QTest::addRow("font changed") << "font";
        QTest::addRow("another list") << "list";
    }

    void whileFiltered_widthIsTheWholeLists()
    {
        QFETCH(QString, change);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString other = dir.filePath(QStringLiteral("other.tvl"));
        QFile file(other);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x\r\nyy\r\n");
        file.close();

        ItemList items;
        items.Add(QByteArrayLiteral("a"));
        items.Add(QByteArrayLiteral("a much wider item that the filter hides"));
        items.Add(QByteArrayLiteral("ab"));
        ItemListModel model(items);
        QFont font;
        font.setPointSize(9);
        ColumnWidthTracker tracker(&model, font);
        QCOMPARE(tracker.maxWidth(), bruteForceMax(items, font));

        model.setShownRows(std::make_shared<const std::vector<int>>(std::vector<int>{0, 2}),
            [](QByteArrayView item) { return item == "a" || item == "ab"; });
        QCOMPARE(tracker.maxWidth(), bruteForceMax(items, font));
        if (change == u"edit") {
            items.Set(1, QByteArrayLiteral("now an even much wider item that the filter hides"));
        } else if (change == u"font") {
            font.setPointSize(20);
            tracker.setFont(font);
            QCOMPARE(tracker.maxWidth(), bruteForceMax(items, font));
        } else if (change == u"list") {
            items.LoadFromFile(other);
            QVERIFY(!model.isFiltered());
        }
        if (model.isFiltered())
            model.setShownRows(nullptr, {});
        QTRY_VERIFY(tracker.isKnown());
        QCOMPARE(tracker.maxWidth(), bruteForceMax(items, font));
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

    void longList_anyScript_widthExact_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<QString>("meanwhile");
        const auto split = [](const char *utf8) {
            QList<QByteArray> pieces;
            for (const QString &piece : QString::fromUtf8(utf8).split(u'|'))
                pieces << piece.toUtf8();
            return pieces;
        };
        const QList<QByteArray> cyrillic = split(
            "\u0430|\u0431|\u0432|\u0433|\u0434|\u0435|\u0451|\u0436|\u0437|\u0438|\u0439|\u043a|"
            "\u043b|\u043c|\u043d|\u043e|\u043f|\u0440|\u0441|\u0442|\u0443|\u0444|\u0449|\u044b|"
            "\u044e|\u044f|\u0416|\u0429|\u042f| | |,|.|\u00ab|\u00bb|\u2014|1|7");
        // Han, kana, Hangul, and the punctuation and digits among them.
        const QList<QByteArray> cjk = split(
            "\u6f22|\u5b57|\u65e5|\u672c|\u8a9e|\u4e2d|\u6587|\u6771|\u4eac|\u306e|\u3042|\u304b|"
            "\u30a2|\u30a4|\u30fc|\u3001|\u3002|\u300c|\u300d|\ud55c|\uad6d|1|2|A| ");
        // Emoji alone, with a skin tone, joined into a family, with a
        // presentation selector, a flag and a keycap.
        QList<QByteArray> emoji = cjk;
        emoji << split("\U0001F600|\U0001F44D\U0001F3FD|\U0001F468\u200D\U0001F469\u200D\U0001F467|"
                       "\u2764\uFE0F|\u2764|\U0001F1EB\U0001F1F7|1\uFE0F\u20E3");
        const QList<QByteArray> marks
            = split("e\u0301|a\u0308|o\u0302\u0323|n\u0303|u\u031b\u0309|\u0301|i|W|l| ");
        // Not UTF-8: read in the locale's code page (Windows-1252 where
        // nothing better is known), one character a byte.
        const QList<QByteArray> legacyBytes
            = {QByteArrayLiteral("caf\xe9"), QByteArrayLiteral("na\xefve"),
                QByteArrayLiteral("\x80"), QByteArrayLiteral("\x97"), QByteArrayLiteral("\xc6"),
                QByteArrayLiteral("\xdf"), QByteArrayLiteral("\xfc"), QByteArrayLiteral("W"),
                QByteArrayLiteral(" "), QByteArrayLiteral("\x85"), QByteArrayLiteral("\xab")};
        const QList<QByteArray> arabic
            = split("\u0633|\u0644|\u0627|\u0645|\u0639|\u0643|\u0649|\u0627\u0651| ");
        const QList<QByteArray> tabs = split("\u03b1|\u03b2|\u03c9|\t|\t|x|W| ");

        QTest::addRow("Cyrillic") << cyrillic << QString();
        QTest::addRow("CJK") << cjk << QString();
        QTest::addRow("CJK with emoji") << emoji << QString();
        QTest::addRow("combining marks") << marks << QString();
        QTest::addRow("legacy code page") << legacyBytes << QString();
        QTest::addRow("Arabic (shaped with its neighbours)") << arabic << QString();
        QTest::addRow("Greek with tabs") << tabs << QString();
        for (const char *meanwhile : {"edits", "font", "reset", "wrong bounds"}) {
            QTest::addRow("Cyrillic, %s", meanwhile) << cyrillic << QString::fromLatin1(meanwhile);
            QTest::addRow("CJK with emoji, %s", meanwhile)
                << emoji << QString::fromLatin1(meanwhile);
        }
    }

    // A list long enough to be measured in the background, of any script:
    // its width is exactly that of the widest text the rows show, however
    // it was found (bounds from characters measured alone, rows measured
    // whole), also after edits, a new font or a new document while it was
    // being worked out, and for bounds that turn out too small.
    void longList_anyScript_widthExact()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(QString, meanwhile);
        const bool wrongBounds = meanwhile == QLatin1String("wrong bounds");
        ColumnWidthTracker::forceBoundsForTest(wrongBounds ? 1 : 0);
        const auto restore = qScopeGuard([] { ColumnWidthTracker::forceBoundsForTest(0); });
        const auto line = lines(pieces, 5);
        ItemList items;
        for (int i = 0; i < 2500; ++i)
            items.Add(line(24));
        ItemListModel model(items);
        QFont font;
        ColumnWidthTracker tracker(&model, font);
        QVERIFY(!tracker.isKnown());
        if (meanwhile == QLatin1String("edits")) {
            QRandomGenerator random(9);
            for (int step = 0; step < 60; ++step) {
                const int at = int(random.bounded(items.Count()));
                switch (step % 4) {
                case 0:
                    items.Insert(at, line(40));
                    break;
                case 1:
                    items.Delete(at);
                    break;
                case 2:
                    items.Move(at, int(random.bounded(items.Count())));
                    break;
                case 3:
                    items.Set(at, line(40));
                    break;
                }
            }
        } else if (meanwhile == QLatin1String("font")) {
            font.setPixelSize(23);
            font.setItalic(true);
            tracker.setFont(font);
        } else if (meanwhile == QLatin1String("reset")) {
            QTemporaryDir dir;
            QVERIFY(dir.isValid());
            QFile file(dir.filePath(QStringLiteral("other.tvl")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            for (int i = 0; i < 3000; ++i)
                file.write(line(30) + "\r\n");
            file.close();
            items.LoadFromFile(file.fileName());
            QCOMPARE(items.Count(), 3000);
        }
        QTRY_VERIFY_WITH_TIMEOUT(tracker.isKnown(), 60000);
        QCOMPARE(tracker.currentWidth(), widestShown(items, font));
        QCOMPARE(tracker.maxWidth(), widestShown(items, font));
        // The widest rows removed one by one: the next widest each time.
        for (int round = 0; round < 3; ++round) {
            items.Delete(widestShownRow(items, font));
            QCOMPARE(tracker.maxWidth(), widestShown(items, font));
        }
        items.Set(7, line(60));
        QCOMPARE(tracker.maxWidth(), widestShown(items, font));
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
