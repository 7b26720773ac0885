/*
 * Checks the text form of a registry key from both sides: serialize must give exact bytes, and
 * parse must turn text back into the same key or answer nullopt. The two are mostly tested as a
 * pair, since whatever parse accepts has to survive being written and read again. Fixed tables
 * cover the known forms and the refusals, one large file covers order and repeated names, and a
 * run of random edits covers the rest. The tests work in memory and share nothing but the key name
 * and the dword helper.
 */
#include "settings/RegFile.h"

#include <QTest>

using namespace tavrolin;

class RegFileTest : public QObject
{
    Q_OBJECT

private slots:
    void serialize_writesEachKindInItsSyntax();
    void parse_roundTripsEveryValueByteForByte_data();
    void parse_roundTripsEveryValueByteForByte();
    void parse_acceptsHandWrittenForms();
    void parse_manyValues_keepFileOrderAndNameRules();
    void parse_rejectsMalformedFiles_data();
    void parse_rejectsMalformedFiles();
    void parse_survivesArbitraryBytes();
};

// Puts the lowest byte first, the order in which DWORD data is kept: 0x80000008 becomes the bytes
// 08 00 00 80. Shifting instead of copying memory gives the same result on a machine of either
// byte order.
static QByteArray dword(quint32 v)
{
    QByteArray d(4, '\0');
    for (int i = 0; i < 4; ++i)
        d[i] = char((v >> (8 * i)) & 0xff);
    return d;
}

static const QByteArray Key = QByteArrayLiteral("HKEY_CURRENT_USER\\Software\\Morvane\\Tavrolin");

void RegFileTest::serialize_writesEachKindInItsSyntax()
{
    RegKeyData key{Key, {}};
    // Data with zero bytes is given with its length, because a plain literal would end at the
    // first zero. The count includes the closing zero: C:\a "b" has eight characters, so the
    // length is 9.
    key.values = {
        {"PosKeep", REG_DWORD, dword(1)},
        {"FontColor", REG_DWORD, dword(0x80000008u)},
        {"LastFile", REG_SZ, QByteArray("C:\\a \"b\"\0", 9)},
        {"Empty", REG_SZ, QByteArray(1, '\0')},
        {"Path", REG_EXPAND_SZ, QByteArray("$HOME\0", 6)},
        {"Blob", REG_BINARY, QByteArray("\x01\xff", 2)},
        {"Multi", 7, QByteArray("a\0\0", 3)},
        {"", REG_SZ, QByteArray("d\0", 2)},
        {"Odd\"Name\\", REG_SZ, QByteArray("line\nbreak\0", 11)},
    };
    // The quoted form leaves out the closing zero, so it suits only text that ends in one. The
    // last value contains a line break, which would split the line, and therefore goes out as
    // hex(1) although it is a string. An empty name becomes @.
    const QByteArray expected
        = QByteArrayLiteral("REGEDIT4\n\n"
                            "[HKEY_CURRENT_USER\\Software\\Morvane\\Tavrolin]\n"
                            "\"PosKeep\"=dword:00000001\n"
                            "\"FontColor\"=dword:80000008\n"
                            "\"LastFile\"=\"C:\\\\a \\\"b\\\"\"\n"
                            "\"Empty\"=\"\"\n"
                            "\"Path\"=hex(2):24,48,4f,4d,45,00\n"
                            "\"Blob\"=hex:01,ff\n"
                            "\"Multi\"=hex(7):61,00,00\n"
                            "@=\"d\"\n"
                            "\"Odd\\\"Name\\\\\"=hex(1):6c,69,6e,65,0a,62,72,65,61,6b,00\n"
                            "\n");
    QCOMPARE(regfile::serialize(key), expected);
    QCOMPARE(regfile::parse(expected), key);
}

void RegFileTest::parse_roundTripsEveryValueByteForByte_data()
{
    // Most rows are data whose short form would lose something, so the writer has to pick hex for
    // them. For example "abc" without a terminator would come back as four bytes if it were
    // written in quotes.
    QTest::addColumn<RegValue>("value");
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    QTest::addRow("all bytes as binary") << RegValue{"b", REG_BINARY, all};
    QTest::addRow("all bytes as string") << RegValue{"s", REG_SZ, all};
    QTest::addRow("string without terminator") << RegValue{"s", REG_SZ, "abc"};
    QTest::addRow("string with inner zero") << RegValue{"s", REG_SZ, QByteArray("a\0b\0", 4)};
    QTest::addRow("string of high bytes") << RegValue{"s", REG_SZ, QByteArray("\xe4\xff\x80\0", 4)};
    // Written as dword:00000002 this would return as 02 00 00 00, four bytes instead of two.
    QTest::addRow("short dword") << RegValue{"d", REG_DWORD, QByteArray("\x02\0", 2)};
    QTest::addRow("no data") << RegValue{"n", REG_NONE, {}};
    QTest::addRow("empty binary") << RegValue{"n", REG_BINARY, {}};
    // Eight hex digits are the longest type number; the nine digits in the table of malformed
    // files are refused.
    QTest::addRow("big type number") << RegValue{"t", 0xffffffffu, "x"};
    QTest::addRow("negative dword") << RegValue{"d", REG_DWORD, dword(0xfffffffeu)};
    QTest::addRow("default value") << RegValue{"", REG_DWORD, dword(7)};
}

void RegFileTest::parse_roundTripsEveryValueByteForByte()
{
    QFETCH(RegValue, value);
    // The second value shows that the first one ends where it should and does not swallow the
    // following line.
    const RegKeyData key{Key, {value, RegValue{"After", REG_SZ, QByteArray("x\0", 2)}}};
    const QByteArray text = regfile::serialize(key);
    QCOMPARE(regfile::parse(text), std::optional<RegKeyData>(key));
    // Windows line ends read the same.
    QByteArray crlf = text;
    // Replacing every line feed is only right because data that contains one is written in hex
    // digits, so the replacement touches line ends and nothing inside a value.
    crlf.replace("\n", "\r\n");
    QCOMPARE(regfile::parse(crlf), std::optional<RegKeyData>(key));
}

void RegFileTest::parse_acceptsHandWrittenForms()
{
    // One file gathers what the writer does not produce itself: a UTF-8 byte order mark, mixed
    // line ends, a comment, blanks around tokens, capital keywords, a dword of two digits and a
    // hex list continued after a backslash.
    const QByteArray text = QByteArrayLiteral("\xEF\xBB\xBFREGEDIT4\r\n"
                                              "; a comment\n"
                                              "[HKEY_CURRENT_USER\\Software\\Morvane\\Tavrolin]  \n"
                                              "\"A\" = DWORD:2a\t\n"
                                              "\"B\"=HEX(2):41,\\\n"
                                              "    42 , 00\n"
                                              "\"a\"=dword:00000003\n");
    const std::optional<RegKeyData> key = regfile::parse(text);
    QVERIFY(key);
    QCOMPARE(key->key, Key);
    // Names are case-insensitive: the later "a" replaces "A" where it stands.
    QCOMPARE(key->values.size(), 2);
    // "A" was first 0x2a. The later line changes the data to 3 but neither the spelling of the
    // name nor its place before "B".
    QCOMPARE(key->values[0], (RegValue{"A", REG_DWORD, dword(3)}));
    QCOMPARE(key->values[1], (RegValue{"B", REG_EXPAND_SZ, QByteArray("AB\0", 3)}));
    QCOMPARE(key->find("b"), &key->values[1]);
}

// A file that other tools filled with values: all of them come back in the
// file's order, a name that appears again (in any ASCII case) keeps its
// first place and takes the later value, and the file writes back as it
// was read.
void RegFileTest::parse_manyValues_keepFileOrderAndNameRules()
{
    constexpr int count = 40000;
    QByteArray text = "REGEDIT4\n\n[" + Key + "]\n";
    RegKeyData expected{Key, {}};
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(i);
        text += "\"Value" + n + "\"=\"text " + n + "\"\n";
        expected.values.append(RegValue{"Value" + n, REG_SZ, "text " + n + '\0'});
    }
    // Repeats every thousandth name in capitals. For i = 1000 the line is "VALUE1000"=dword:3e8,
    // and the expected entry 1000 keeps the name Value1000 while its type and data change.
    for (int i = 0; i < count; i += 1000) {
        const QByteArray n = QByteArray::number(i);
        text += "\"VALUE" + n + "\"=dword:" + QByteArray::number(i, 16) + "\n";
        expected.values[i].type = REG_DWORD;
        expected.values[i].data = dword(quint32(i));
    }
    const std::optional<RegKeyData> key = regfile::parse(text);
    QVERIFY(key);
    QCOMPARE(key->values.size(), qsizetype(count));
    QVERIFY(*key == expected);
    QCOMPARE(regfile::parse(regfile::serialize(*key)), key);
    QCOMPARE(key->find("value39999"), &key->values.back());
}

void RegFileTest::parse_rejectsMalformedFiles_data()
{
    QTest::addColumn<QByteArray>("text");
    // A valid beginning, so that in the rows built on it the appended line alone is the reason for
    // the refusal.
    const QByteArray head = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Morvane\\Tavrolin]\n";
    QTest::addRow("empty file") << QByteArray();
    QTest::addRow("no header") << QByteArray("[HKEY_CURRENT_USER\\X]\n");
    QTest::addRow("unicode header")
        << QByteArray("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\X]\n");
    QTest::addRow("no key") << QByteArray("REGEDIT4\n");
    QTest::addRow("value before key")
        << QByteArray("REGEDIT4\n\"A\"=dword:1\n[HKEY_CURRENT_USER\\X]\n");
    QTest::addRow("two keys") << head + "[HKEY_CURRENT_USER\\Y]\n";
    QTest::addRow("key deletion") << QByteArray("REGEDIT4\n[-HKEY_CURRENT_USER\\X]\n");
    QTest::addRow("unclosed key") << QByteArray("REGEDIT4\n[HKEY_CURRENT_USER\\X\n");
    QTest::addRow("unterminated string") << head + "\"A\"=\"abc\n";
    // The quote before abc closes the name, which becomes A=, and then abc stands where the equals
    // sign is needed.
    QTest::addRow("unterminated name") << head + "\"A=\"abc\"\n";
    QTest::addRow("bad escape") << head + "\"A\"=\"a\\nb\"\n";
    QTest::addRow("junk after string") << head + "\"A\"=\"a\" x\n";
    QTest::addRow("value deletion") << head + "\"A\"=-\n";
    QTest::addRow("dword too long") << head + "\"A\"=dword:100000000\n";
    QTest::addRow("dword empty") << head + "\"A\"=dword:\n";
    QTest::addRow("dword not hex") << head + "\"A\"=dword:12g4\n";
    QTest::addRow("decimal number") << head + "\"A\"=42\n";
    QTest::addRow("hex odd digit") << head + "\"A\"=hex:1,02\n";
    QTest::addRow("hex trailing comma") << head + "\"A\"=hex:01,\n";
    QTest::addRow("hex type too long") << head + "\"A\"=hex(123456789):01\n";
    QTest::addRow("hex type unclosed") << head + "\"A\"=hex(2:01\n";
    QTest::addRow("continuation at end") << head + "\"A\"=hex:01,\\\n";
    QTest::addRow("no equals") << head + "\"A\" dword:1\n";
    QTest::addRow("bare name") << head + "A=dword:1\n";
    QTest::addRow("control char in name") << head + "\"A\x01\"=dword:1\n";
    QTest::addRow("zero bytes") << QByteArray(64, '\0');
    // The semicolons form one long comment, which would be acceptable by itself, so the size limit
    // is what refuses this file.
    QTest::addRow("oversized") << head + QByteArray(regfile::MaxFileSize, ';');
}

void RegFileTest::parse_rejectsMalformedFiles()
{
    QFETCH(QByteArray, text);
    QVERIFY(!regfile::parse(text));
}

// Random edits of a valid file: the parser answers (value or nullopt),
// and whatever it accepts serialises back to the same values.
void RegFileTest::parse_survivesArbitraryBytes()
{
    const QByteArray base = regfile::serialize(RegKeyData{Key,
        {{"A", REG_DWORD, dword(5)}, {"B", REG_SZ, QByteArray("x\\\"y\0", 6)},
            {"C", REG_BINARY, QByteArray(60, 'z')}}});
    // A fixed seed gives the same edits in each run, so a failure can be repeated. The unsigned
    // product wraps around, and the shift drops the low bits, which repeat after short periods in
    // this kind of generator.
    quint32 seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    // The zero byte before \xff is one of the characters to insert. The zero that ends the literal
    // is not, which is why the index below is taken modulo the size minus one.
    const char alphabet[] = "\"\\[]=:,@;-\r\n \t0fhexdword()\x00\xff";
    for (int round = 0; round < 20000; ++round) {
        QByteArray text = base;
        const int edits = 1 + int(next() % 4);
        for (int e = 0; e < edits; ++e) {
            // At most four bytes are removed from a much longer text, so the size cannot reach
            // zero here and the modulo is defined.
            const qsizetype at = qsizetype(next() % quint32(text.size()));
            const char c = alphabet[next() % (sizeof alphabet - 1)];
            switch (next() % 3) {
            case 0:
                text[at] = c;
                break;
            case 1:
                text.insert(at, c);
                break;
            default:
                text.remove(at, 1);
                break;
            }
        }
        const std::optional<RegKeyData> parsed = regfile::parse(text);
        if (parsed)
            QCOMPARE(regfile::parse(regfile::serialize(*parsed)), parsed);
    }
}

QTEST_APPLESS_MAIN(RegFileTest)
#include "RegFileTest.moc"
