/*
 * Checks the text search over an ItemList, first the matching of single items and then the filter
 * that searches a whole list in the background. Matcher decides whether an item's bytes contain a
 * text, and narrows() whether an earlier result can serve as the starting point for a new text.
 * ItemFilter takes a text through setText, searches on a worker and delivers the rows with
 * resultReady through the event loop, so the tests have to let that loop run before they see a
 * result. The expected rows come from matching the items one by one with the same Matcher. Those
 * tests therefore check narrowing, replacement and changes to the list, while the matching rules
 * have their own tables.
 */
#include "document/ItemFilter.h"
#include "document/ItemListModel.h"
#include "document/ItemText.h"

#include <QAbstractItemModelTester>
#include <QThread>
#include <QtTest>

#include <memory>
#include <random>
#include <vector>

using namespace tavrolin;

namespace {

using Rows = std::shared_ptr<const std::vector<int>>;

// A character above U+FFFF becomes two UTF-16 units, which a single QChar could not hold.
QString character(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

// Tells the marks that turn a letter into a different one for the search from those that do not.
// Variation selectors are in a mark category as well but only choose a glyph, so they are ruled
// out by range.
bool isAccent(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    const bool selector = (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0x180B && c <= 0x180F)
        || (c >= 0xE0100 && c <= 0xE01EF);
    return !selector
        && (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
            || category == QChar::Mark_Enclosing);
}

// The items a search for `text` must find, looked at one by one.
std::vector<int> matchingItems(const ItemList &items, const QString &text)
{
    // The matcher is built once for the whole list. The rows come out in ascending order, as the
    // comparisons with the filter's results expect.
    const ItemFilter::Matcher matcher(text);
    std::vector<int> rows;
    for (int i = 0; i < items.Count(); ++i) {
        if (matcher.matches(items.view(i)))
            rows.push_back(i);
    }
    return rows;
}

// A list of every kind of item: ASCII words, Cyrillic, CJK and emoji,
// legacy bytes, empty ones; some of megabytes.
void fillMixed(ItemList &items, int count, unsigned seed)
{
    // The engine's sequence is fixed by the standard, so a seed gives the same list on each run.
    std::mt19937 random(seed);
    const QStringList words{QStringLiteral("Stern"), QStringLiteral("street"),
        QStringLiteral("STRASSE"), QStringLiteral("Straße"), QStringLiteral("string"),
        QStringLiteral("стрела"), QStringLiteral("СТРОКА"), QStringLiteral("東京"),
        QStringLiteral("京都"), QStringLiteral("😀"), QStringLiteral("st\u0301")};
    for (int i = 0; i < count; ++i) {
        // One item in twelve is empty and one in twelve is legacy bytes, on average; the rest are
        // words.
        const int kind = int(random() % 12);
        if (kind == 0) {
            items.Add(QByteArray());
        } else if (kind == 1) {
            // "Straße" in Windows-1252: not UTF-8.
            items.Add(QByteArray(QByteArrayLiteral("Stra\xdf"
                                                   "e ")
                + QByteArray::number(i)));
        } else {
            QString text;
            // The limit is drawn anew on each pass, so an item has one to four words, with longer
            // ones rarer. The item's number goes at the end.
            for (int w = 0; w < 1 + int(random() % 4); ++w)
                text += words.at(int(random() % words.size())) + u' ';
            items.Add(QString(text + QString::number(i)).toUtf8());
        }
    }
}

} // namespace

class ItemFilterTest : public QObject
{
    Q_OBJECT

private slots:
    // The rows give the typed text, the item and whether it is found. Case and compatibility forms
    // such as ligatures are folded away, while accents have to agree on both sides.
    void matches_foldsCaseWithAccentsAsTyped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("found");
        QTest::addRow("empty text, empty item") << QString() << QString() << true;
        QTest::addRow("empty text, an item") << QString() << QStringLiteral("x") << true;
        QTest::addRow("empty item") << QStringLiteral("a") << QString() << false;
        QTest::addRow("ASCII, other case")
            << QStringLiteral("HeLLo") << QStringLiteral("say hello there") << true;
        QTest::addRow("ASCII, at the end")
            << QStringLiteral("ERE") << QStringLiteral("there") << true;
        QTest::addRow("ASCII, absent")
            << QStringLiteral("help") << QStringLiteral("say hello") << false;
        QTest::addRow("longer than the item")
            << QStringLiteral("hello world") << QStringLiteral("hello") << false;
        QTest::addRow("e does not find \u00e9")
            << QStringLiteral("cafe") << QStringLiteral("caf\u00e9") << false;
        QTest::addRow("\u00e9 does not find e")
            << QStringLiteral("caf\u00e9") << QStringLiteral("cafe") << false;
        QTest::addRow("\u00c9 finds \u00e9")
            << QStringLiteral("CAF\u00c9") << QStringLiteral("caf\u00e9 cr\u00e8me") << true;
        // The precomposed letter and the letter with a combining mark are the same text to the
        // search, in both directions.
        QTest::addRow("\u00e9 finds e and a combining acute")
            << QStringLiteral("caf\u00e9") << QStringLiteral("cafe\u0301") << true;
        QTest::addRow("e and a combining acute find \u00c9")
            << QStringLiteral("e\u0301") << QStringLiteral("\u00c9t\u00e9") << true;
        // The bytes of "cafe" are in the item, but the accent that follows belongs to the last
        // letter, so a plain search for the bytes would be wrong here.
        QTest::addRow("e does not find e and a combining acute")
            << QStringLiteral("cafe") << QStringLiteral("cafe\u0301") << false;
        // The first two candidates are refused because of their accents. The search has to go on
        // to the plain e at the end instead of giving up.
        QTest::addRow("e found after an accented one")
            << QStringLiteral("e") << QStringLiteral("e\u0301 \u00e9 e") << true;
        QTest::addRow("ASCII in a Cyrillic item")
            << QStringLiteral("OK") << QStringLiteral("\u0432\u0441\u0451 ok") << true;
        QTest::addRow("Cyrillic, other case")
            << QStringLiteral("\u041f\u0420\u0418\u0412\u0415\u0422")
            << QStringLiteral(
                   "\u043d\u0443 \u043f\u0440\u0438\u0432\u0435\u0442, \u043c\u0438\u0440")
            << true;
        QTest::addRow("Cyrillic \u0435 does not find \u0451")
            << QStringLiteral("\u0435\u0436") << QStringLiteral("\u0451\u0436\u0438\u043a")
            << false;
        QTest::addRow("capital sigma finds final sigma")
            << QStringLiteral("\u039b\u038c\u0393\u039f\u03a3")
            << QStringLiteral("\u03bb\u03cc\u03b3\u03bf\u03c2") << true;
        QTest::addRow("sigma finds final sigma")
            << QStringLiteral("\u03c3") << QStringLiteral("\u03bb\u03cc\u03b3\u03bf\u03c2") << true;
        QTest::addRow("final sigma finds capital sigma")
            << QStringLiteral("\u03bf\u03c2") << QStringLiteral("\u039b\u039f\u0393\u039f\u03a3")
            << true;
        QTest::addRow("\u00df finds SS")
            << QStringLiteral("stra\u00dfe") << QStringLiteral("STRASSE") << true;
        QTest::addRow("SS finds \u00df")
            << QStringLiteral("STRASSE") << QStringLiteral("Stra\u00dfe") << true;
        QTest::addRow("ss finds \u00df")
            << QStringLiteral("ss") << QStringLiteral("Fu\u00df") << true;
        QTest::addRow("\u00df finds ss in ASCII")
            << QStringLiteral("\u00df") << QStringLiteral("boss") << true;
        QTest::addRow("capital \u1e9e finds \u00df")
            << QStringLiteral("\u1e9e") << QStringLiteral("Ma\u00dfe") << true;
        QTest::addRow("s finds \u00df") << QStringLiteral("s") << QStringLiteral("\u00df") << true;
        QTest::addRow("\u00df does not find one s")
            << QStringLiteral("\u00df") << QStringLiteral("as") << false;
        QTest::addRow("fi finds the ligature")
            << QStringLiteral("FILE") << QStringLiteral("\ufb01le") << true;
        QTest::addRow("s finds the long s")
            << QStringLiteral("s") << QStringLiteral("\u017f") << true;
        QTest::addRow("k finds the Kelvin sign")
            << QStringLiteral("5 k") << QStringLiteral("5 \u212a") << true;
        QTest::addRow("the Kelvin sign finds k")
            << QStringLiteral("\u212a") << QStringLiteral("ok") << true;
        QTest::addRow("i does not find \u0130 (its dot is an accent)")
            << QStringLiteral("istanbul") << QStringLiteral("\u0130stanbul") << false;
        QTest::addRow("\u0130 finds \u0130")
            << QStringLiteral("\u0130STANBUL") << QStringLiteral("\u0130stanbul") << true;
        QTest::addRow("dotless \u0131 does not find I")
            << QStringLiteral("\u0131") << QStringLiteral("I") << false;
        // Each ligature folds to three letters, so four typed characters become twelve. A length
        // check on the unfolded text would not do.
        QTest::addRow("ligatures that fold longer") << QStringLiteral("\ufb03\ufb03\ufb03\ufb03")
                                                    << QStringLiteral("an FFIFFIFFIFFI") << true;
        // This letter folds to three units, an iota and two accents. The match sits at the very
        // end of 40 of them, after many starts that fail only at the exclamation mark.
        QTest::addRow("Greek that folds longer")
            << QStringLiteral("\u0390\u0390!") << (QString(40, QChar(0x0390)) + QStringLiteral("!"))
            << true;
        QTest::addRow("CJK") << QStringLiteral("\u6771\u4eac")
                             << QStringLiteral("\u6771\u4eac\u90fd\u5343\u4ee3\u7530\u533a")
                             << true;
        QTest::addRow("CJK, other order")
            << QStringLiteral("\u4eac\u6771") << QStringLiteral("\u6771\u4eac") << false;
        QTest::addRow("full-width Latin, other case")
            << QStringLiteral("\uff21\uff22") << QStringLiteral("\uff41\uff42\uff43") << true;
        QTest::addRow("emoji") << QStringLiteral("\U0001F600") << QStringLiteral("a\U0001F600b")
                               << true;
        // Both emoji start with the unit D83D and differ in the second, DE00 against DE03.
        // Comparing first halves alone would find a false match.
        QTest::addRow("emoji of the same high surrogate")
            << QStringLiteral("\U0001F600") << QStringLiteral("\U0001F603") << false;
        // The skin tone is a symbol of its own and not a combining mark, so it does not stop the
        // match the way an accent would.
        QTest::addRow("emoji with a skin tone")
            << QStringLiteral("\U0001F44D") << QStringLiteral("\U0001F44D\U0001F3FD") << true;
        // The selector after the heart is a mark by category but not an accent, so the bare heart
        // is still found.
        QTest::addRow("emoji with a variation selector")
            << QStringLiteral("\u2764") << QStringLiteral("I \u2764\ufe0f it") << true;
        QTest::addRow("part of a ZWJ sequence")
            << QStringLiteral("\U0001F469")
            << QStringLiteral("\U0001F468\u200d\U0001F469\u200d\U0001F467") << true;
    }

    void matches_foldsCaseWithAccentsAsTyped()
    {
        QFETCH(QString, text);
        QFETCH(QString, item);
        QFETCH(bool, found);
        QCOMPARE(ItemFilter::Matcher(text).matches(item.toUtf8()), found);
    }

    // A line that is not UTF-8 is matched as the list shows it: in the
    // legacy code page.
    void matches_legacyItem_asShown()
    {
        const QByteArray bytes("Caf\xe9 cr\xe8me");
        // 0xE9 announces a sequence of three bytes in UTF-8, and the space after it cannot
        // continue one, so the item is read as legacy text.
        QVERIFY(!bytes.isValidUtf8());
        const QString shown = decodeItemText(bytes);
        // The text is taken from the decoded item, so this holds whatever the legacy code page of
        // the machine is.
        QVERIFY(ItemFilter::Matcher(shown.toUpper()).matches(bytes));
        QVERIFY(ItemFilter::Matcher(shown.right(4)).matches(bytes));
        QVERIFY(!ItemFilter::Matcher(QStringLiteral("cafe")).matches(bytes));
        // What 0xE9 and 0xE8 stand for depends on the code page, so checks that name the letters
        // run only where it is windows-1252.
        if (legacyCodePage() == QByteArrayLiteral("windows-1252")) {
            QVERIFY(ItemFilter::Matcher(QStringLiteral("CAF\u00c9")).matches(bytes));
            QVERIFY(!ItemFilter::Matcher(QStringLiteral("creme")).matches(bytes));
        }
    }

    // Every character, alone in an item, is found by itself; and one whose
    // folded form holds an ASCII character is found by that character
    // ("ß" by "s", the Kelvin sign by "k"), which the byte-wise search of
    // ASCII texts must not miss.
    void matches_everyCharacter_byItselfAndByItsAsciiFolding()
    {
        // Counts the foldings actually tried, so the test cannot pass by having skipped them all.
        int foldingToAscii = 0;
        for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
            // Surrogates are halves of a pair, not characters, and have no UTF-8 form.
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            const QString text = character(c);
            const QByteArray item = text.toUtf8();
            if (!ItemFilter::Matcher(text).matches(item))
                QFAIL(
                    qPrintable(QStringLiteral("U+%1 does not find itself").arg(quint32(c), 4, 16)));
            const QString folded = ItemFilter::foldedText(text);
            for (qsizetype i = 0; i < folded.size(); ++i) {
                const char16_t unit = folded.at(i).unicode();
                if (unit >= 0x80 || (i + 1 < folded.size() && isAccent(folded.at(i + 1).unicode())))
                    continue;
                ++foldingToAscii;
                if (!ItemFilter::Matcher(QString(QChar(unit))).matches(item))
                    QFAIL(qPrintable(QStringLiteral("U+%1 is not found by '%2'")
                                         .arg(quint32(c), 4, 16)
                                         .arg(QChar(unit))));
            }
        }
        // "ß", "ẞ", the ligatures and the Kelvin sign among them.
        QVERIFY(foldingToAscii >= 20);
    }

    // narrows() has to be true only if each item the new text finds was found by the wider text
    // too. Then the earlier rows hold all candidates; a wrong true would silently lose items.
    void narrows_onlyWhereEveryMatchStaysOne_data()
    {
        QTest::addColumn<QString>("wider");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("narrows");
        QTest::addRow("a letter typed at the end")
            << QStringLiteral("ab") << QStringLiteral("abc") << true;
        // The old text may sit anywhere in the new one, not just at its start: whatever contains
        // "abc" contains "bc".
        QTest::addRow("a letter typed at the start")
            << QStringLiteral("bc") << QStringLiteral("abc") << true;
        QTest::addRow("the same text in another case")
            << QStringLiteral("abc") << QStringLiteral("ABC") << true;
        QTest::addRow("from the empty text") << QString() << QStringLiteral("a") << true;
        QTest::addRow("a letter taken away")
            << QStringLiteral("abc") << QStringLiteral("ab") << false;
        QTest::addRow("another letter") << QStringLiteral("ab") << QStringLiteral("ac") << false;
        QTest::addRow("an accent added to the last letter")
            << QStringLiteral("caf") << QStringLiteral("caf\u00e9") << true;
        QTest::addRow("e becomes \u00e9")
            << QStringLiteral("cafe") << QStringLiteral("caf\u00e9") << false;
        QTest::addRow("a combining accent typed after q")
            << QStringLiteral("q") << QStringLiteral("q\u0301") << false;
        QTest::addRow("\u00df after s") << QStringLiteral("s") << QStringLiteral("\u00df") << true;
    }

    void narrows_onlyWhereEveryMatchStaysOne()
    {
        QFETCH(QString, wider);
        QFETCH(QString, text);
        QFETCH(bool, narrows);
        // The newer text is the one asked, and the older, wider one is passed in.
        QCOMPARE(ItemFilter::Matcher(text).narrows(ItemFilter::Matcher(wider)), narrows);
    }

    // Typed one key at a time, each result against the items matched one by
    // one: the first key searches every item, a key typed at the end only
    // the rows found before, a key taken away every item again. The model
    // shows each result.
    void setText_typedKeyByKey_findsTheMatchingItems()
    {
        ItemList items;
        fillMixed(items, 100000, 1);
        ItemListModel model(items);
        // Watches the model's signals and indexes through all the changes below and reports
        // inconsistencies as test failures.
        QAbstractItemModelTester tester(
            &model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        ItemFilter filter(model);
        std::vector<std::pair<QString, Rows>> results;
        connect(&filter, &ItemFilter::resultReady, this, [&](const QString &text, Rows rows) {
            results.emplace_back(text, rows);
            // The rows go to the model together with the matcher for the same text, so the model
            // can judge items added later by the text it is showing.
            model.setShownRows(rows, filter.matcher());
        });

        // One step of typing: the text, and whether its search is expected to look just at the
        // rows of the step before.
        struct Key
        {
            QString text;
            bool narrowed;
        };
        const std::vector<Key> keys{{QStringLiteral("s"), false}, {QStringLiteral("st"), true},
            {QStringLiteral("STR"), true}, {QStringLiteral("stra"), true},
            {QStringLiteral("strass"), true}, {QStringLiteral("stra"), false},
            {QStringLiteral("\u0441\u0442"), false}, {QStringLiteral("\u0441\u0442\u0440"), true},
            {QStringLiteral("\u4eac"), false}, {QString(), false}, {QStringLiteral("st"), false},
            {QStringLiteral("st\u0301"), false}};
        // The number of rows found by the step before, which is how many a narrowed search may
        // look at. After the empty text it is the whole list again.
        qsizetype previous = items.Count();
        for (const Key &key : keys) {
            results.clear();
            filter.setText(key.text);
            // No result is delivered from within setText, not even for the empty text: it comes
            // when the event loop runs, which the next line does while it waits.
            QVERIFY(filter.isSearching());
            QTRY_COMPARE(results.size(), size_t(1));
            QVERIFY(!filter.isSearching());
            QCOMPARE(results.front().first, key.text);
            if (key.text.isEmpty()) {
                // A null pointer means no filter, so all items are shown. That differs from a
                // result with no rows, where nothing would be shown.
                QVERIFY(!results.front().second);
                QVERIFY(!model.isFiltered());
                QCOMPARE(model.rowCount(), items.Count());
                previous = items.Count();
                continue;
            }
            QVERIFY(results.front().second);
            const std::vector<int> expected = matchingItems(items, key.text);
            QCOMPARE(*results.front().second, expected);
            // A key that found nothing would prove little, and the last row is read below.
            QVERIFY(!expected.empty());
            // The rows alone would be right without narrowing too; this count is what shows
            // whether the earlier result was reused.
            QCOMPARE(filter.itemsSearched(), key.narrowed ? previous : items.Count());
            QCOMPARE(model.rowCount(), int(expected.size()));
            // Maps the last shown row back to its index in the whole list.
            QCOMPARE(model.itemIndex(model.rowCount() - 1), expected.back());
            previous = qsizetype(expected.size());
        }
    }

    // A result for a text that another one replaced is never delivered,
    // whether its search ended before the next text (a short list: its
    // answer is then on its way) or was stopped by it (a long one).
    void setText_again_onlyTheLastTextIsDelivered_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("texts");
        // The two sizes aim at two different moments: with the short list the old search has ended
        // and its answer waits in the queue, with the long one it may still be running.
        for (const int count : {3000, 100000}) {
            const QByteArray size = count < 10000 ? "short list" : "long list";
            QTest::addRow("%s, narrower", size.constData())
                << count << QStringList{QStringLiteral("s"), QStringLiteral("st")};
            QTest::addRow("%s, wider", size.constData())
                << count << QStringList{QStringLiteral("str"), QStringLiteral("s")};
            // The empty text has to cancel a search as well, though its own result needs no rows.
            QTest::addRow("%s, to the empty text", size.constData())
                << count << QStringList{QStringLiteral("s"), QString()};
            QTest::addRow("%s, from the empty text", size.constData())
                << count << QStringList{QString(), QStringLiteral("s")};
            QTest::addRow("%s, many", size.constData())
                << count
                << QStringList{QStringLiteral("s"), QStringLiteral("x"), QStringLiteral("\u6771"),
                       QString(), QStringLiteral("e"), QStringLiteral("ST")};
        }
    }

    void setText_again_onlyTheLastTextIsDelivered()
    {
        QFETCH(int, count);
        QFETCH(QStringList, texts);
        ItemList items;
        fillMixed(items, count, 2);
        ItemListModel model(items);
        ItemFilter filter(model);
        std::vector<std::pair<QString, Rows>> results;
        connect(&filter, &ItemFilter::resultReady, this,
            [&](const QString &text, Rows rows) { results.emplace_back(text, rows); });
        for (const QString &text : texts) {
            filter.setText(text);
            // The worker is done with a short list by now: its answer is
            // queued.
            QThread::msleep(30);
        }
        QTRY_COMPARE(results.size(), size_t(1));
        // The wait above ends as soon as there is one result. An outdated one arriving late would
        // appear only in this extra time.
        QTest::qWait(100);
        QCOMPARE(results.size(), size_t(1));
        QCOMPARE(results.front().first, texts.last());
        QCOMPARE(filter.text(), texts.last());
        if (texts.last().isEmpty())
            QVERIFY(!results.front().second);
        else
            QCOMPARE(*results.front().second, matchingItems(items, texts.last()));
    }

    // Rows found in items that changed since are not the rows of those
    // items: the search is done again on the items as they are, and a
    // later key does not narrow the outdated rows.
    void itemsChanged_resultIsForTheCurrentItems()
    {
        ItemList items;
        fillMixed(items, 20000, 3);
        ItemListModel model(items);
        ItemFilter filter(model);
        std::vector<std::pair<QString, Rows>> results;
        connect(&filter, &ItemFilter::resultReady, this,
            [&](const QString &text, Rows rows) { results.emplace_back(text, rows); });

        filter.setText(QStringLiteral("str"));
        // The changes come before the event loop has run, so the result for "str" has not been
        // delivered yet. The insert and the move shift rows, which makes rows from the old items
        // point at the wrong ones.
        items.Insert(0, "STRING at the start");
        items.Delete(items.Count() - 1);
        items.Move(5, 900);
        QTRY_COMPARE(results.size(), size_t(1));
        QCOMPARE(*results.front().second, matchingItems(items, QStringLiteral("str")));

        // The literal is split because e is a hexadecimal digit and would be taken into the escape
        // before it.
        items.Insert(1,
            "Stre\xc3\x9f"
            "e");
        items.Set(2, "no match");
        results.clear();
        filter.setText(QStringLiteral("stre"));
        QTRY_COMPARE(results.size(), size_t(1));
        // "stre" continues "str" and would normally narrow its rows. The changes since then rule
        // that out, so all items have to be searched.
        QCOMPARE(filter.itemsSearched(), items.Count());
        const std::vector<int> expected = matchingItems(items, QStringLiteral("stre"));
        QCOMPARE(*results.front().second, expected);
        // Item 0 has "STRING" but no "stre", so the first row is the item inserted at 1. The old
        // rows for "str" could not have pointed to it.
        QCOMPARE(expected.front(), 1);
    }

    // An item of megabytes in any encoding is searched like a short one.
    void setText_longItems_found()
    {
        ItemList items;
        const QByteArray filler(3'000'000, 'x');
        items.Add(QByteArray(filler + "needle"));
        // Not to be found: the accented letter stands where the plain e is asked for.
        items.Add(QByteArray(filler
            + "N\xc3\xa9"
              "edle")); // "Néedle"
        // A byte replaced at the very start makes three megabytes invalid as UTF-8, so the item
        // has to be matched in its legacy decoding. The word itself is at the far end.
        items.Add(QByteArray(QByteArray(filler).replace(0, 2, "\xe9x") + "NEEDLE")); // not UTF-8
        // Not to be found either, since the accent falls on the last E. The CJK characters before
        // it take three bytes each, about three megabytes in all.
        items.Add((QString(1'000'000, QChar(0x4e00)) + QStringLiteral("NEEDLE\u0301")).toUtf8());
        items.Add("needle");
        ItemListModel model(items);
        ItemFilter filter(model);
        std::vector<Rows> results;
        connect(&filter, &ItemFilter::resultReady, this,
            [&](const QString &, Rows rows) { results.push_back(rows); });
        filter.setText(QStringLiteral("Needle"));
        // The default wait of five seconds may be too short for this much text on a slow machine.
        QTRY_COMPARE_WITH_TIMEOUT(results.size(), size_t(1), 30000);
        QCOMPARE(*results.front(), (std::vector<int>{0, 2, 4}));
    }

    // The model takes the filter's matching for items added while it is
    // filtered: the text of the rows it shows, not a newer one.
    void matcher_keepsItsText()
    {
        ItemList items;
        ItemListModel model(items);
        ItemFilter filter(model);
        filter.setText(QStringLiteral("ab"));
        // The returned matching keeps the text "ab", while filter.matches() goes by the current
        // one. "xaby" tells them apart: it contains "ab" but not "abc".
        const auto matchesAb = filter.matcher();
        filter.setText(QStringLiteral("abc"));
        QVERIFY(matchesAb("xaby"));
        QVERIFY(!filter.matches("xaby"));
        // No event loop runs here, so matching single items does not depend on a finished search.
        QVERIFY(filter.matches("ABC"));
    }

    // Gone while its worker searches: the worker stops, nothing arrives
    // (the sanitizer sees any use of the filter afterwards).
    void destroyed_whileSearching()
    {
        ItemList items;
        fillMixed(items, 300000, 4);
        ItemListModel model(items);
        bool delivered = false;
        {
            // The inner scope ends the filter before the model and the list it was made from, so
            // both outlive it.
            ItemFilter filter(model);
            connect(&filter, &ItemFilter::resultReady, this, [&] { delivered = true; });
            filter.setText(QStringLiteral("s"));
            // Gives the worker time to start on the 300000 items, so the filter is meant to go in
            // the middle of the search.
            QThread::msleep(5);
        }
        // Runs the event loop, so an answer still queued for the destroyed filter would have its
        // chance to arrive and set the flag.
        QTest::qWait(50);
        QVERIFY(!delivered);
    }
};

QTEST_GUILESS_MAIN(ItemFilterTest)
#include "ItemFilterTest.moc"
