/*
 * Runs table-driven checks on the conversions between an item's stored bytes and its text:
 * decoding, encoding after an edit, comparing, shortening and counting. Qt Test calls each slot
 * once for every row that the slot of the same name ending in _data has added. Where a code page
 * is passed in, the result does not depend on the machine; the other checks use the process's own
 * code page and mostly compare one function with another. decodeItemText is the yardstick for many
 * of them, so its own table, with fixed expected texts, comes first. The slots share no state, and
 * their order does not matter.
 */
#include "document/ItemText.h"

#include "document/CodePage.h"

#include <QLocale>
#include <QStringDecoder>
#include <QTest>

#ifdef Q_OS_WIN
#include "platform/Win32.h"
#endif

using namespace tavrolin;

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

// Items keep the file's bytes; these check the text made of them: UTF-8
// where the bytes are UTF-8, the locale's Windows code page elsewhere, and
// the bytes an edit gives back.
class ItemTextTest : public QObject
{
    Q_OBJECT

private slots:
    void decode_utf8OrLegacyCodePage_data()
    {
        // Values are streamed into a row in the order of these columns, and QFETCH finds them by
        // name. A name or type that differs between the two slots stops the test at run time, not
        // at compile time.
        QTest::addColumn<QByteArray>("codePage");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        const QByteArray western("windows-1252");
        QTest::addRow("empty") << western << QByteArray() << QString();
        QTest::addRow("ascii") << western << QByteArray(" a\tb ") << QStringLiteral(" a\tb ");
        QTest::addRow("utf-8") << western << QByteArray("gr\xc3\xbc\xc3\x9f \xe2\x82\xac")
                               << QStringLiteral("gr\u00fc\u00df \u20ac");
        // Both marks must survive as U+FEFF: a decoder that strips a leading mark would lose bytes
        // the item has. The literal is split before "a" because a hex escape takes in every hex
        // digit after it, and \xbfa would be one escape.
        QTest::addRow("utf-8 with a byte order mark") << western
                                                      << QByteArray("\xef\xbb\xbf\xef\xbb\xbf"
                                                                    "a")
                                                      << QStringLiteral("\ufeff\ufeffa");
        QTest::addRow("utf-8 under a Cyrillic code page") << QByteArray(
            "windows-1251") << QByteArray("caf\xc3\xa9") << QStringLiteral("caf\u00e9");
        QTest::addRow("1252: accented letter")
            << western << QByteArray("caf\xe9") << QStringLiteral("caf\u00e9");
        QTest::addRow("1252: euro and quotes") << western << QByteArray("\x80 \x93q\x94 \x85")
                                               << QStringLiteral("\u20ac \u201cq\u201d \u2026");
        // C3 BC is a valid pair, but DF opens another two-byte character and nothing follows it.
        // One fault makes the whole item legacy, so the valid pair is also read byte by byte: C3,
        // BC and DF give three characters.
        QTest::addRow("1252: what looks like UTF-8 but is not")
            << western << QByteArray("gr\xc3\xbc\xdf") << QStringLiteral("gr\u00c3\u00bc\u00df");
        // Windows-1252 has no character for these five bytes. Each becomes the control character
        // of the same number, 81 giving U+0081, because one shared replacement character could not
        // be turned back into the right byte.
        QTest::addRow("1252: bytes without a letter stay distinct")
            << western << QByteArray("\x81\x8d\x8f\x90\x9d")
            << QStringLiteral("\u0081\u008d\u008f\u0090\u009d");
        QTest::addRow("1251: Russian")
            << QByteArray("windows-1251") << QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2")
            << QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442");
        QTest::addRow("1253: Greek")
            << QByteArray("windows-1253") << QByteArray("\xc1\xe8\xde\xed\xe1")
            << QStringLiteral("\u0391\u03b8\u03ae\u03bd\u03b1");
        // The second byte of a pair can be in the ASCII range: 7B alone is a brace, but after 96
        // it completes U+672C. Such text has to be decoded pair by pair from the front.
        QTest::addRow("Shift_JIS: Japanese")
            << QByteArray("Shift_JIS") << QByteArray("\x93\xfa\x96\x7b")
            << QStringLiteral("\u65e5\u672c");
        // B1 and B2 are whole characters here, not first halves of pairs, so two bytes give two
        // characters and the ASCII after them is untouched.
        QTest::addRow("Shift_JIS: half-width katakana and ASCII") << QByteArray(
            "Shift_JIS") << QByteArray("\xb1\xb2 ab") << QStringLiteral("\uff71\uff72 ab");
        QTest::addRow("GBK: simplified Chinese")
            << QByteArray("GBK") << QByteArray("\xd6\xd0\xce\xc4")
            << QStringLiteral("\u4e2d\u6587");
        // The same text as in the GBK row from different bytes, so a decoder that mixed up the two
        // Chinese code pages would fail one of the rows.
        QTest::addRow("Big5: traditional Chinese")
            << QByteArray("Big5") << QByteArray("\xa4\xa4\xa4\xe5")
            << QStringLiteral("\u4e2d\u6587");
        QTest::addRow("windows-949: Korean")
            << QByteArray("windows-949") << QByteArray("\xc7\xd1\xb1\xdb")
            << QStringLiteral("\ud55c\uae00");
    }

    void decode_utf8OrLegacyCodePage()
    {
        QFETCH(QByteArray, codePage);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(decodeItemText(bytes, codePage), text);
        // The process's own code page agrees wherever it is this one.
        if (legacyCodePage() == codePage)
            QCOMPARE(decodeItemText(bytes), text);
    }

    void legacyCodePageFor_locale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QByteArray>("codePage");
        const QByteArray western("windows-1252");
        QTest::addRow("C") << QStringLiteral("C") << western;
        QTest::addRow("English") << QStringLiteral("en_US") << western;
        QTest::addRow("German") << QStringLiteral("de_DE") << western;
        QTest::addRow("Polish") << QStringLiteral("pl_PL") << QByteArray("windows-1250");
        // The two Serbian rows differ only in script, so language and country are not enough to
        // choose the code page.
        QTest::addRow("Serbian, Latin")
            << QStringLiteral("sr_Latn_RS") << QByteArray("windows-1250");
        QTest::addRow("Serbian, Cyrillic")
            << QStringLiteral("sr_Cyrl_RS") << QByteArray("windows-1251");
        QTest::addRow("Russian") << QStringLiteral("ru_RU") << QByteArray("windows-1251");
        QTest::addRow("Ukrainian") << QStringLiteral("uk_UA") << QByteArray("windows-1251");
        QTest::addRow("Greek") << QStringLiteral("el_GR") << QByteArray("windows-1253");
        QTest::addRow("Turkish") << QStringLiteral("tr_TR") << QByteArray("windows-1254");
        QTest::addRow("Hebrew") << QStringLiteral("he_IL") << QByteArray("windows-1255");
        QTest::addRow("Arabic") << QStringLiteral("ar_EG") << QByteArray("windows-1256");
        QTest::addRow("Lithuanian") << QStringLiteral("lt_LT") << QByteArray("windows-1257");
        QTest::addRow("Vietnamese") << QStringLiteral("vi_VN") << QByteArray("windows-1258");
        QTest::addRow("Thai") << QStringLiteral("th_TH") << QByteArray("windows-874");
        // The East Asian rows expect particular spellings, Shift_JIS, GBK and Big5, and not a
        // windows-number name except for Korean. The comparison is of exact bytes, so an alias of
        // the same encoding fails.
        QTest::addRow("Japanese") << QStringLiteral("ja_JP") << QByteArray("Shift_JIS");
        QTest::addRow("Korean") << QStringLiteral("ko_KR") << QByteArray("windows-949");
        QTest::addRow("Chinese, mainland") << QStringLiteral("zh_CN") << QByteArray("GBK");
        QTest::addRow("Chinese, Taiwan") << QStringLiteral("zh_TW") << QByteArray("Big5");
    }

    void legacyCodePageFor_locale()
    {
        QFETCH(QString, locale);
        QFETCH(QByteArray, codePage);
        QCOMPARE(legacyCodePageFor(QLocale(locale)), codePage);
        // The platform's converter knows it (Qt's with ICU, or Windows').
        QVERIFY(isCodePageKnown(codePage));
    }

    // The process's code page is the system's: on Windows the ANSI code
    // page (whatever the locale says), on Linux the locale's. Every byte
    // that is not ASCII reads as the system reads it.
    void legacyCodePage_readsAsTheSystemDoes()
    {
        const QByteArray codePage = legacyCodePage();
        QVERIFY(isCodePageKnown(codePage));
        QString bySystem;
#ifdef Q_OS_WIN
        const UINT acp = GetACP();
        // A UTF-8 ANSI code page names no legacy encoding, and windows-1252 is expected in its
        // place. Otherwise three names are first rewritten to the numbered form: with code page
        // 932, Shift_JIS becomes windows-932 and matches. The rewriting works on a copy, since
        // replace() changes the array it is called on.
        if (acp == CP_UTF8)
            QCOMPARE(codePage, QByteArray("windows-1252"));
        else
            QCOMPARE(QByteArray(codePage)
                         .replace("Shift_JIS", "windows-932")
                         .replace("GBK", "windows-936")
                         .replace("Big5", "windows-950"),
                "windows-" + QByteArray::number(acp));
#else
        QCOMPARE(codePage, legacyCodePageFor(QLocale::system()));
#endif
        // The counter is an int because an 8-bit one would wrap after FF and the loop would not
        // end. A single byte from 80 up is never valid UTF-8, so each one takes the legacy path in
        // decodeItemText.
        for (int byte = 0x80; byte <= 0xff; ++byte) {
            const QByteArray bytes(1, char(byte));
#ifdef Q_OS_WIN
            // A lead byte is only half a character and has no reading of its own to compare. With
            // UTF-8 as the system's code page that holds for all of these bytes, so none is
            // compared.
            if (acp == CP_UTF8 || IsDBCSLeadByteEx(acp, BYTE(byte)))
                continue;
            wchar_t unit = 0;
            // With flags of 0, a byte that has no character does not make the call fail; a result
            // of 1 means that one UTF-16 unit was written.
            QCOMPARE(MultiByteToWideChar(acp, 0, bytes.constData(), 1, &unit, 1), 1);
            bySystem = QString(QChar(unit));
#else
            // A decoder keeps an unfinished lead byte for its next call. A new one for each byte
            // stops that byte from joining the following one.
            bySystem = QStringDecoder(codePage.constData()).decode(bytes);
#endif
            QCOMPARE(decodeItemText(bytes), bySystem);
        }
    }

    // What the code pages of East Asia and Cyrillic write for a changed
    // item, and that a character a code page lacks is not written as a
    // look-alike (best fit) but makes the item UTF-8.
    void encode_inTheItemsCodePage_data()
    {
        QTest::addColumn<QByteArray>("codePage");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addRow("1251") << QByteArray("windows-1251") << QStringLiteral("\u041f\u0440\u0438")
                              << QByteArray("\xcf\xf0\xe8");
        QTest::addRow("Shift_JIS") << QByteArray("Shift_JIS") << QStringLiteral("\u65e5\u672c")
                                   << QByteArray("\x93\xfa\x96\x7b");
        QTest::addRow("GBK") << QByteArray("GBK") << QStringLiteral("\u4e2d\u6587")
                             << QByteArray("\xd6\xd0\xce\xc4");
        QTest::addRow("Big5") << QByteArray("Big5") << QStringLiteral("\u4e2d\u6587")
                              << QByteArray("\xa4\xa4\xa4\xe5");
        // A best fit would store a plain "a" for U+0101 and silently change the text. The UTF-8
        // form C4 81 is expected instead, although the item was in the code page before.
        QTest::addRow("1252, no best fit for a letter it lacks")
            << QByteArray("windows-1252") << QStringLiteral("\u0101") << QByteArray("\xc4\x81");
        QTest::addRow("1251, no best fit for an accented letter")
            << QByteArray("windows-1251") << QStringLiteral("\u00e9") << QByteArray("\xc3\xa9");
    }

    void encode_inTheItemsCodePage()
    {
        QFETCH(QByteArray, codePage);
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        // The item was in the code page (not UTF-8) before the edit.
        const QByteArray original("\xff\xfe");
        // FF and FE occur in no valid UTF-8, so the original counts as legacy under every row's
        // code page. Were it valid UTF-8, the edit would stay UTF-8 and the code page rows would
        // test nothing.
        QVERIFY(!original.isValidUtf8());
        const QByteArray encoded = encodeItemText(text, original, codePage);
        QCOMPARE(encoded.toHex(' '), bytes.toHex(' '));
        // Reading back matters most for the UTF-8 fallback: C4 81 must be recognised as UTF-8 even
        // though windows-1252 is passed in.
        QCOMPARE(decodeItemText(encoded, codePage), text);
    }

    void encode_keepsUnchangedBytes_elseCodePageOrUtf8_data()
    {
        QTest::addColumn<QByteArray>("original");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addRow("1252, unchanged")
            << QByteArray("caf\xe9 \x81") << QStringLiteral("caf\u00e9 \u0081")
            << QByteArray("caf\xe9 \x81");
        // Each character goes back to a single byte, the accented letter to E9 and the euro sign
        // to 80, so the untouched part of the item keeps its bytes.
        QTest::addRow("1252, changed, every character has a place") << QByteArray(
            "caf\xe9") << QStringLiteral("caf\u00e9s \u20ac") << QByteArray("caf\xe9s \x80");
        // One missing character moves the whole item to UTF-8. The accented letter changes from E9
        // to C3 A9 as well, since a mix of the two encodings would not be valid UTF-8 and would
        // read back as legacy text.
        QTest::addRow("1252, changed, a character 1252 lacks") << QByteArray(
            "caf\xe9") << QStringLiteral("caf\u00e9 \u0416") << QByteArray("caf\xc3\xa9 \xd0\x96");
        // Windows-1252 has both characters, as C3 and A9, but those two bytes are valid UTF-8 for
        // one accented e. Storing them would change the text on the next read, so each character
        // is written as UTF-8: C3 83 and C2 A9.
        QTest::addRow("1252, changed to bytes that would read as UTF-8") << QByteArray(
            "x\xe9") << QStringLiteral("\u00c3\u00a9") << QByteArray("\xc3\x83\xc2\xa9");
        QTest::addRow("utf-8, unchanged")
            << QByteArray("caf\xc3\xa9") << QStringLiteral("caf\u00e9")
            << QByteArray("caf\xc3\xa9");
        QTest::addRow("utf-8 with a byte order mark, unchanged") << QByteArray(
            "\xef\xbb\xbf"
            "caf\xc3\xa9") << QStringLiteral("\ufeffcaf\u00e9")
                                                                 << QByteArray("\xef\xbb\xbf"
                                                                               "caf\xc3\xa9");
        // The accented letter has a place in windows-1252, yet the original's encoding decides,
        // and that was UTF-8.
        QTest::addRow("utf-8, changed: stays utf-8")
            << QByteArray("caf\xc3\xa9") << QStringLiteral("caf\u00e9s")
            << QByteArray("caf\xc3\xa9s");
        // The original here is plain ASCII, which is valid UTF-8, so text put in its place is
        // written as UTF-8 and not in the code page.
        QTest::addRow("new item") << QByteArray("(edit)") << QStringLiteral("\u00e9t\u00e9")
                                  << QByteArray("\xc3\xa9t\xc3\xa9");
        QTest::addRow("emptied") << QByteArray("caf\xe9") << QString() << QByteArray();
    }

    void encode_keepsUnchangedBytes_elseCodePageOrUtf8()
    {
        QFETCH(QByteArray, original);
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        const QByteArray encoded = encodeItemText(text, original, "windows-1252");
        QCOMPARE(encoded.toHex(' '), bytes.toHex(' '));
        // Whatever was chosen reads back as what the user confirmed.
        QCOMPARE(decodeItemText(encoded, "windows-1252"), text);
    }

    // Whether a confirmed text is the item's text unchanged, UTF-8 compared
    // as it stands, the legacy code page decoded.
    void isItemText_sameAsDecoded_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // Seven bytes and five characters repeated 100,000 times: 700,000 bytes against 500,000
        // UTF-16 units. The two lengths differ even when the texts are equal, so comparing sizes
        // alone cannot answer.
        const QByteArray long8 = QByteArray("gr\xc3\xbc\xc3\x9f ").repeated(100'000);
        const QString longText = QString::fromUtf8(long8);
        QTest::addRow("empty") << QByteArray() << QString();
        QTest::addRow("empty against text") << QByteArray() << QStringLiteral("a");
        QTest::addRow("utf-8, same") << long8 << longText;
        QTest::addRow("utf-8, last character differs") << long8 << longText.chopped(1) + u'x';
        // Here and in the next row one side is a prefix of the other. A comparison that stops at
        // the end of the shorter side would wrongly call them equal.
        QTest::addRow("utf-8, one more") << long8 << longText + u'x';
        QTest::addRow("utf-8, one fewer") << long8 << longText.chopped(1);
        QTest::addRow("utf-8, pair")
            << QByteArray("\xf0\x9f\x98\x80") << QString::fromUtf8("\xf0\x9f\x98\x80");
        QTest::addRow("legacy, same") << QByteArray("caf\xe9") << QString::fromUtf8("caf\xc3\xa9");
        QTest::addRow("legacy, differs") << QByteArray("caf\xe9") << QStringLiteral("cafe");
    }

    void isItemText_sameAsDecoded()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        // The expected answer is computed by decoding in full, so the rows carry none and the
        // shortcut can never be held to a different rule.
        QCOMPARE(
            isItemText(text, bytes, "windows-1252"), decodeItemText(bytes, "windows-1252") == text);
    }

    // An item of megabytes is converted another way than a short one (into
    // a buffer of its own): it reads, and a changed text is stored, exactly
    // as its parts would be, one after the other.
    void largeItem_convertedAsItsParts_data()
    {
        QTest::addColumn<QByteArray>("codePage");
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("part");
        QTest::addColumn<QString>("changed");
        const QByteArray western("windows-1252");
        const QByteArray utf8("gr\xc3\xbc\xc3\x9f \xf0\x9f\x98\x80 ");
        QTest::addRow("utf-8") << western << QByteArray() << utf8 << s("\u00e9t\u00e9 ");
        // The mark is in a column of its own because it stands once at the front and must not be
        // repeated with the part. The changed text has no mark, so none is expected in its bytes.
        QTest::addRow("utf-8 after a byte order mark")
            << western << QByteArray("\xef\xbb\xbf") << utf8 << s("\u00e9t\u00e9 ");
        // A lone surrogate has no valid UTF-8 form. The row does not fix which bytes stand for it,
        // only that the long conversion writes the same ones as the short. The "a" in front keeps
        // repeated copies from forming a pair.
        QTest::addRow("utf-8, changed to a lone surrogate")
            << western << QByteArray() << utf8 << QStringLiteral("a") + QChar(0xd800);
        QTest::addRow("1252, every character has a place")
            << western << QByteArray() << QByteArray("caf\xe9 \x81 ") << s("caf\u00e9s \u20ac ");
        QTest::addRow("1252, a character it lacks")
            << western << QByteArray() << QByteArray("caf\xe9 ") << s("\u0416 ");
        QTest::addRow("Shift_JIS") << QByteArray("Shift_JIS") << QByteArray()
                                   << QByteArray("\x93\xfa\x96\x7b ") << s("\u65e5 ");
    }

    void largeItem_convertedAsItsParts()
    {
        QFETCH(QByteArray, codePage);
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, part);
        QFETCH(QString, changed);
        // Rounds down to whole parts of at most 2 MiB together: the 12-byte UTF-8 part is repeated
        // 174,762 times, which makes 2,097,144 bytes.
        const qsizetype times = (qsizetype(2) << 20) / part.size();
        const QByteArray bytes = head + part.repeated(times);
        const QString text = decodeItemText(bytes, codePage);
        // This holds because every part ends in a space, so no character spans two parts, and
        // because a part alone is judged to be in the same encoding as the whole.
        QCOMPARE(
            text, decodeItemText(head, codePage) + decodeItemText(part, codePage).repeated(times));
        QVERIFY(isItemText(text, bytes, codePage));
        QVERIFY(encodeItemText(text, bytes, codePage) == bytes);
        const QByteArray encoded = encodeItemText(changed.repeated(times), bytes, codePage);
        const QByteArray expected = encodeItemText(changed, part, codePage).repeated(times);
        QVERIFY(encoded == expected);
    }

    // The start of a long item is decoded as the whole item would be: the
    // encoding follows from all of its bytes, and the cut falls between
    // characters.
    void decodeStart_isTheStartOfTheWholeText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("length");
        const QByteArray ascii(100'000, 'a');
        QTest::addRow("short") << QByteArray("short") << 100;
        QTest::addRow("empty") << QByteArray() << 10;
        QTest::addRow("ascii, cut") << ascii << 1000;
        QTest::addRow("ascii, exactly as long") << ascii << 100'000;
        QByteArray twoBytes;
        for (int i = 0; i < 30'000; ++i)
            twoBytes += "\xc3\xa9";
        // The length counts UTF-16 units, not bytes: 1001 characters take 2002 bytes, and a cut
        // after 1001 bytes would fall inside a character.
        QTest::addRow("two-byte characters") << twoBytes << 1001;
        QByteArray fourBytes = "a";
        for (int i = 0; i < 30'000; ++i)
            fourBytes += "\xf0\x9f\x98\x80";
        // The leading "a" shifts the pairs to odd positions, so 999 units are the "a" and 499
        // whole pairs. An even length would split a pair.
        QTest::addRow("surrogate pairs") << fourBytes << 999;
        // UTF-8 as far as the cut, a legacy byte far after it: the whole
        // item is in the legacy code page, its start too.
        QTest::addRow("legacy byte far past the cut") << twoBytes + "\xe9" << 1000;
        QTest::addRow("legacy byte first") << "\xe9" + twoBytes << 1000;
    }

    void decodeStart_isTheStartOfTheWholeText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, length);
        // left() returns the whole text when the length exceeds it, so "short" with a length of
        // 100 expects all five characters.
        QCOMPARE(decodeItemTextStart(bytes, length), decodeItemText(bytes).left(length));
    }

    // How a question or a menu names an item: one line, and a long item by
    // a start that never splits a character as the user sees it.
    void shortItemText_oneLineCutBetweenCharacters_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("most");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("cut");
        QTest::addRow("short") << QByteArray("abc") << 5 << s("abc") << false;
        QTest::addRow("empty") << QByteArray() << 5 << QString() << false;
        QTest::addRow("exactly at the limit") << QByteArray("abcde") << 5 << s("abcde") << false;
        QTest::addRow("one past the limit") << QByteArray("abcdef") << 5 << s("abcde") << true;
        QTest::addRow("ten megabytes")
            << QByteArray(10'000'000, 'x') << 80 << QString(80, u'x') << true;
        // CR LF becomes one sign, while a lone CR or LF, U+0085 and U+2028 become one each. Tab
        // gets an arrow and other controls their pictures, so nothing can break the line.
        QTest::addRow("line breaks, tab and controls")
            << QByteArray("a\r\nb\nc\rd\te\x01\x7f\xc2\x85\xe2\x80\xa8") << 20
            << s("a\u21b5b\u21b5c\u21b5d\u2192e\u2401\u2421\u21b5\u21b5") << false;
        // The limit applies to the text before signs replace the breaks. Thirteen characters end
        // after the third word, counting CR and LF separately, and the result is only eleven long.
        QTest::addRow("long with line breaks") << QByteArray("one\r\ntwo\r\n").repeated(100'000)
                                               << 13 << s("one\u21b5two\u21b5one") << true;
        QTest::addRow("CR LF across the cut")
            << QByteArray("abcd\r\nxyz") << 5 << s("abcd") << true;
        // The limit counts code points: four letters and one emoji make five, though they take six
        // UTF-16 units.
        QTest::addRow("surrogate pair at the cut")
            << QByteArray("abcd\xf0\x9f\x98\x80\xf0\x9f\x98\x80") << 5 << s("abcd\U0001F600")
            << true;
        // The fifth code point is the "e", but the accent after it belongs to the same visible
        // character. The cut moves back before the "e" rather than showing it without its accent.
        QTest::addRow("combining mark after the cut") << QByteArray("abcde\xcc\x81"
                                                                    "f")
                                                      << 5 << s("abcd") << true;
        QTest::addRow("combining mark before the cut") << QByteArray("abce\xcc\x81"
                                                                     "fg")
                                                       << 5 << s("abce\u0301") << true;
        // Three code points would end after the first emoji, but a joiner ties it to the next one.
        // The whole sequence is dropped, leaving two letters.
        QTest::addRow("emoji sequence across the cut")
            << QByteArray("ab\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x92\xbbz") << 3 << s("ab")
            << true;
        // One visible character of eleven code points does not fit into five, and the only earlier
        // boundary is the start. The text is then empty with cut set, so an empty text does not
        // imply an empty item.
        QTest::addRow("one character longer than the limit")
            << "e" + QByteArray("\xcc\x81").repeated(10) << 5 << QString() << true;
        // Three bytes a character: a start decoded from a cut that falls
        // inside one would not be UTF-8 and read as the legacy code page.
        QTest::addRow("three-byte characters")
            << QByteArray("\xe6\x97\xa5").repeated(1000) << 40 << QString(40, u'\u65e5') << true;
    }

    void shortItemText_oneLineCutBetweenCharacters()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, most);
        QFETCH(QString, text);
        QFETCH(bool, cut);
        const ShortItemText shortened = shortItemText(bytes, most);
        QCOMPARE(shortened.text, text);
        QCOMPARE(shortened.cut, cut);
    }

    // An item in the legacy code page is named in that code page, even when
    // its start alone would pass for UTF-8.
    void shortItemText_legacyItem_inItsCodePage_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addRow("legacy from the start") << QByteArray("caf\xe9 ").repeated(100);
        QTest::addRow("legacy byte far past the cut") << QByteArray(1000, 'a') + "\xe9";
        // The first four bytes are valid UTF-8 and DF before a space is not, so judging the
        // encoding by a short enough start would give the wrong characters.
        QTest::addRow("UTF-8 lookalike") << QByteArray("gr\xc3\xbc\xdf ").repeated(100);
    }

    void shortItemText_legacyItem_inItsCodePage()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!bytes.isValidUtf8());
        const ShortItemText shortened = shortItemText(bytes, 12);
        QCOMPARE(shortened.text, decodeItemText(bytes).left(12));
        // Every row is far longer than twelve characters, so the result must be marked as cut.
        QVERIFY(shortened.cut);
        QCOMPARE(itemTextLength(bytes), decodeItemText(bytes).size());
    }

    void itemTextLength_countsCodePoints_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qsizetype>("length");
        QTest::addRow("empty") << QByteArray() << qsizetype(0);
        QTest::addRow("ascii") << QByteArray(1'048'576, 'a') << qsizetype(1'048'576);
        QTest::addRow("two and three bytes")
            << QByteArray("caf\xc3\xa9 \xe6\x97\xa5") << qsizetype(6);
        // The count is two although the decoded QString has a size of three, because a pair takes
        // two UTF-16 units.
        QTest::addRow("surrogate pair counts once")
            << QByteArray("a\xf0\x9f\x98\x80") << qsizetype(2);
        // Long items are counted a block of bytes at a time: characters
        // and faults that straddle the blocks' ends.
        QTest::addRow("three-byte characters across blocks")
            << QByteArray("\xe6\x97\xa5").repeated(30'000) << qsizetype(30'000);
        // The leading "a" puts the 65,536-byte mark three bytes into a character, so its last byte
        // belongs to the next block. It must still count once.
        QTest::addRow("four-byte characters across blocks")
            << "a" + QByteArray("\xf0\x9f\x98\x80").repeated(40'000) << qsizetype(40'001);
        // C3 is byte 65,536, the last of its block, and the "a" that shows it to be a fault is in
        // the next one. The expected length comes from decodeItemText because it depends on the
        // process's code page.
        const QByteArray cutLead = QByteArray(65'535, 'a') + "\xc3" + "a";
        QTest::addRow("character cut at a block's end, not UTF-8")
            << cutLead << decodeItemText(cutLead).size();
        // Two of the five 80 bytes end one block and three begin the next. A check that excuses
        // continuing bytes at the start of a block would miss that no lead byte precedes them.
        const QByteArray continuing = QByteArray(65'534, 'a') + QByteArray(5, '\x80') + "a";
        QTest::addRow("continuing bytes across a block's end, not UTF-8")
            << continuing << decodeItemText(continuing).size();
    }

    void itemTextLength_countsCodePoints()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qsizetype, length);
        QCOMPARE(itemTextLength(bytes), length);
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc file has to be included after the
// class because a Q_OBJECT class defined in a .cpp file has no header to generate it from.
QTEST_GUILESS_MAIN(ItemTextTest)
#include "ItemTextTest.moc"
