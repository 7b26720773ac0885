/*
 * Checks the version reader from two sides: blocks assembled in memory by VersionInfoBuilder, and
 * real program files on disk read through the ELF section lookup. The helpers at the top supply
 * one reference block and its expected texts, which the tests use as is, alter, cut short or
 * damage. One test compares raw bytes at fixed offsets, so a mistake shared by builder and reader
 * does not cancel out. The file tests start from the running executable, which therefore has to
 * carry the version section itself. Files made along the way live in temporary folders that vanish
 * with their QTemporaryDir.
 */
#include "version/VersionInfo.h"
#include "version/ElfSection.h"
#include "version/VersionInfoBuilder.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace tavrolin;

namespace {

// The sign lies outside ASCII, so comparisons with this text also fail if the reader decodes it as
// plain ASCII.
const QString copyright = QStringLiteral("Copyright \u00A9 2026 Morvane");

// The project's version, as the build gives it (tests/version/CMakeLists.txt):
// all of it is the file version, major.minor the product version.
const QString projectVersion = QStringLiteral(TAVROLIN_VERSION);
const QString projectShortVersion
    = QStringLiteral("%1.%2").arg(TAVROLIN_VERSION_MAJOR).arg(TAVROLIN_VERSION_MINOR);

FixedFileInfo programFixedInfo()
{
    FixedFileInfo fixed;
    fixed.fileVersionMS = fixed.productVersionMS
        = quint32(TAVROLIN_VERSION_MAJOR) << 16 | quint32(TAVROLIN_VERSION_MINOR);
    fixed.fileVersionLS = fixed.productVersionLS
        = quint32(TAVROLIN_VERSION_PATCH) << 16 | quint32(TAVROLIN_VERSION_TWEAK);
    fixed.fileFlagsMask = 0x3F;
    fixed.fileOS = 4;
    fixed.fileType = 1;
    return fixed;
}

// A missing ProductVersion and an empty one are different inputs: withProductVersion = false
// leaves the entry out and ignores the first argument, while an empty productVersion keeps the
// entry with no text.
VersionInfoBuilder::Strings programStrings(
    const QString &productVersion = projectShortVersion, bool withProductVersion = true)
{
    VersionInfoBuilder::Strings strings{
        {QStringLiteral("CompanyName"), QStringLiteral("Morvane")},
        {QStringLiteral("FileVersion"), projectVersion},
        {QStringLiteral("LegalCopyright"), copyright},
        {QStringLiteral("ProductName"), QStringLiteral("Tavrolin")},
    };
    if (withProductVersion)
        strings.append({QStringLiteral("ProductVersion"), productVersion});
    strings.append({QStringLiteral("Web Address"), QStringLiteral("https://morvane.example/")});
    return strings;
}

QByteArray programBlock()
{
    VersionInfoBuilder builder;
    builder.setFixedInfo(programFixedInfo());
    // The table name is the translation pair written as eight hex digits, language first: 0x0409
    // and 0x04E4 give 040904E4. The two calls must agree, or the reader looks for a table that is
    // not there.
    builder.addStringTable(QStringLiteral("040904E4"), programStrings());
    builder.setTranslations({{0x0409, 0x04E4}});
    return builder.build();
}

// Reads a little-endian word, so the bytes 09 04 give 0x0409. The quint8 casts matter where char
// is signed: 0xE4 would otherwise widen to a negative number and overwrite the high byte. The
// caller must keep at + 1 inside the block.
quint16 u16At(const QByteArray &block, qsizetype at)
{
    return quint16(quint8(block[at]) | quint8(block[at + 1]) << 8);
}

// Needs a live QCoreApplication, which the main macro at the end creates before any data function
// runs.
QString selfPath()
{
    return QCoreApplication::applicationFilePath();
}

} // namespace

// Qt Test runs the private slots as tests and pairs each _data slot with the slot of the same
// name, so the two must be renamed together.
class VersionInfoTest : public QObject
{
    Q_OBJECT

private slots:
    void blockLayout_matchesTheVersionBlockFormat();
    void readBlock_data();
    void readBlock();
    void noVersionInformation_givesEmptyTexts_data();
    void noVersionInformation_givesEmptyTexts();
    void damagedBlock_neverReadsOutside();
    void builtProgramFile_carriesTheProgramsVersion_data();
    void builtProgramFile_carriesTheProgramsVersion();
    void fileWithoutTheSection_givesEmptyTexts_data();
    void fileWithoutTheSection_givesEmptyTexts();
    void truncatedProgramFile_isReadSafely();
};

// Offsets worked out by hand from the format, independent of the reader.
void VersionInfoTest::blockLayout_matchesTheVersionBlockFormat()
{
    const QByteArray block = programBlock();
    QCOMPARE(u16At(block, 0), block.size()); // root length covers the block
    QCOMPARE(u16At(block, 2), 52); // fixed info size
    QCOMPARE(u16At(block, 4), 0); // binary
    // The explicit length is needed because the text is full of zero bytes, at the first of which
    // a plain C string would end. Fifteen characters and a terminator at two bytes each make 32,
    // and after the 6-byte header the key ends at 38.
    QCOMPARE(block.mid(6, 32), QByteArray("V\0S\0_\0V\0E\0R\0S\0I\0O\0N\0_\0I\0N\0F\0O\0\0\0", 32));
    // key ends at 38, value aligned to 40: signature then structure version
    QCOMPARE(block.mid(40, 8), QByteArray("\xBD\x04\xEF\xFE\x00\x00\x01\x00", 8));
    // These bytes are the file version as numbers: MS 0x00000008 and LS 0x000A0011, that is
    // 0.8.10.17. Unlike the other expectations they do not follow the build's version macros, so a
    // version change needs new bytes here.
    QCOMPARE(block.mid(48, 8), QByteArray("\x08\x00\x00\x00\x11\x00\x0A\x00", 8));
    // first child ("StringFileInfo", text) right after the 52 bytes at 92
    QCOMPARE(u16At(block, 92 + 4), 1);
    // Only the 14 characters are compared, 28 bytes without the terminator. The child starts at 92
    // because the value at 40 is 52 bytes long and 92 is already a multiple of four.
    QCOMPARE(block.mid(92 + 6, 28), QByteArray("S\0t\0r\0i\0n\0g\0F\0i\0l\0e\0I\0n\0f\0o\0", 28));
    // the translation list is the last four bytes: 0x0409, 0x04E4
    QCOMPARE(block.right(4), QByteArray("\x09\x04\xE4\x04", 4));
}

void VersionInfoTest::readBlock_data()
{
    // Column names and types must match the QFETCH lines in readBlock, since they are looked up at
    // run time.
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QString>("tableName");
    QTest::addColumn<QString>("productVersion");
    QTest::addColumn<QString>("legalCopyright");

    QTest::addRow("program") << programBlock() << u"040904E4"_qs << projectShortVersion
                             << copyright;

    {
        VersionInfoBuilder b;
        b.setFixedInfo(programFixedInfo());
        // With no string to show, the expected text is the fixed version with all four parts, not
        // the short major.minor form.
        b.addStringTable(u"040904E4"_qs, programStrings({}, false));
        b.setTranslations({{0x0409, 0x04E4}});
        QTest::addRow("product version missing: fixed version")
            << b.build() << u"040904E4"_qs << projectVersion << copyright;
    }
    {
        VersionInfoBuilder b;
        b.setFixedInfo(programFixedInfo());
        // The entry exists here but holds no text, and the reader must treat that like a missing
        // one.
        b.addStringTable(u"040904E4"_qs, programStrings(QString()));
        b.setTranslations({{0x0409, 0x04E4}});
        QTest::addRow("product version empty: fixed version")
            << b.build() << u"040904E4"_qs << projectVersion << copyright;
    }
    {
        FixedFileInfo fixed = programFixedInfo();
        // 0xFFFF0001 splits into 65535 and 1, and 0x8000FFFE into 32768 and 65534. Signed halves
        // would print -1, -32768 and -2 instead.
        fixed.productVersionMS = 0xFFFF0001; // each half unsigned
        fixed.productVersionLS = 0x8000FFFE;
        VersionInfoBuilder b;
        b.setFixedInfo(fixed);
        b.addStringTable(u"040904E4"_qs, {});
        b.setTranslations({{0x0409, 0x04E4}});
        QTest::addRow("large fixed version halves, no strings")
            << b.build() << u"040904E4"_qs << u"65535.1.32768.65534"_qs << QString();
    }
    {
        VersionInfoBuilder b;
        b.setFixedInfo(programFixedInfo());
        b.addStringTable(u"040904E4"_qs, programStrings());
        QTest::addRow("no translation list: 040904E4")
            << b.build() << u"040904E4"_qs << projectShortVersion << copyright;
    }
    {
        VersionInfoBuilder b;
        b.setFixedInfo(programFixedInfo());
        b.addStringTable(u"040904E4"_qs, programStrings());
        // Differs from the row above in that the list is set but has no pairs; both must lead to
        // the same default table name.
        b.setTranslations({});
        QTest::addRow("empty translation list: 040904E4")
            << b.build() << u"040904E4"_qs << projectShortVersion << copyright;
    }
    {
        VersionInfoBuilder b;
        b.setFixedInfo(programFixedInfo());
        b.addStringTable(u"040904E4"_qs, programStrings(projectShortVersion));
        b.addStringTable(u"040704B0"_qs,
            {{u"ProductVersion"_qs, u"0.8 de"_qs}, {u"LegalCopyright"_qs, u"Urheberrecht"_qs}});
        // The first pair decides, not the order in which tables were added: 0x0407 and 0x04B0
        // select 040704B0 although 040904E4 was added first and would be the default.
        b.setTranslations({{0x0407, 0x04B0}, {0x0409, 0x04E4}});
        QTest::addRow("other translation first: its table")
            << b.build() << u"040704B0"_qs << u"0.8 de"_qs << u"Urheberrecht"_qs;
    }
    {
        VersionInfoBuilder b;
        b.setFixedInfo(programFixedInfo());
        b.addStringTable(u"040904E4"_qs, programStrings());
        b.setTranslations({{0x040A, 0x04E4}});
        QTest::addRow("table named by translation is missing: fixed version, no strings")
            << b.build() << u"040A04E4"_qs << projectVersion << QString();
    }
    {
        VersionInfoBuilder b;
        b.setFixedInfo(programFixedInfo());
        // Stored in lower case but reported in upper case, so the lookup must ignore case. The
        // table has no LegalCopyright, hence the empty last column.
        b.addStringTable(u"0c0a04e4"_qs, {{u"ProductVersion"_qs, u"1.0"_qs}});
        b.setTranslations({{0x0C0A, 0x04E4}});
        QTest::addRow("upper-case hex name, table found whatever its case")
            << b.build() << u"0C0A04E4"_qs << u"1.0"_qs << QString();
    }
    {
        VersionInfoBuilder b;
        // Removes the fallback for the version text. The block still counts as version
        // information, and its other strings stay readable.
        b.clearFixedInfo();
        b.addStringTable(u"040904E4"_qs, programStrings({}, false));
        QTest::addRow("no fixed info and no product version string: empty")
            << b.build() << u"040904E4"_qs << QString() << copyright;
    }
}

void VersionInfoTest::readBlock()
{
    QFETCH(QByteArray, block);
    QFETCH(QString, tableName);
    QFETCH(QString, productVersion);
    QFETCH(QString, legalCopyright);

    const VersionInfo info = VersionInfo::fromBlock(block);
    QVERIFY(info.hasVersionInfo());
    QCOMPARE(info.stringTableName(), tableName);
    QCOMPARE(info.productVersionText(), productVersion);
    QCOMPARE(info.stringValue(u"LegalCopyright"_qs), legalCopyright);
}

void VersionInfoTest::noVersionInformation_givesEmptyTexts_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addRow("empty") << QByteArray();
    QTest::addRow("zeros") << QByteArray(64, '\0');
    QByteArray otherRoot = programBlock();
    // Offset 6 is the low byte of the key's first character, right after the three header words.
    otherRoot[6] = 'X'; // root key no longer VS_VERSION_INFO
    QTest::addRow("other root key") << otherRoot;
    QByteArray tooLong = programBlock();
    tooLong[0] = char(0xFF);
    tooLong[1] = char(0xFF); // root claims more than there is
    QTest::addRow("root longer than the block") << tooLong;
}

void VersionInfoTest::noVersionInformation_givesEmptyTexts()
{
    QFETCH(QByteArray, block);
    const VersionInfo info = VersionInfo::fromBlock(block);
    QVERIFY(!info.hasVersionInfo());
    QCOMPARE(info.productVersionText(), QString());
    QCOMPARE(info.stringValue(u"LegalCopyright"_qs), QString());
    // The default name 040904E4 must not appear either: it applies to a valid block without
    // translations, not to a rejected one.
    QCOMPARE(info.stringTableName(), QString());
}

// Every prefix of the block, and every single-byte corruption of its length
// fields, must parse within bounds (the sanitizers watch the reads).
void VersionInfoTest::damagedBlock_neverReadsOutside()
{
    const QByteArray block = programBlock();
    for (qsizetype n = 0; n < block.size(); ++n) {
        // A copy of exactly n bytes, so that any read past it is caught.
        const QByteArray prefix(block.constData(), n);
        const VersionInfo info = VersionInfo::fromBlock(prefix);
        // A prefix may be rejected or partly read, but an accepted one must not yield runaway
        // text. Four 16-bit parts with dots need at most 23 characters, well below 64.
        QVERIFY(!info.hasVersionInfo() || info.productVersionText().size() < 64);
    }
    for (qsizetype at = 0; at + 1 < block.size(); at += 2) {
        // Replaces the low byte of each 16-bit word and leaves the high byte, so a length of
        // 0x005C becomes 0x0000, 0x0001, 0x0005 or 0x00FF. The first three are shorter than an
        // entry's own 6-byte header. Results are not compared, because damage inside a text can
        // still give a readable block.
        for (const quint8 value : {quint8(0), quint8(1), quint8(5), quint8(0xFF)}) {
            QByteArray damaged = block;
            damaged[at] = char(value);
            const VersionInfo info = VersionInfo::fromBlock(damaged);
            (void)info.productVersionText();
            (void)info.stringValue(u"LegalCopyright"_qs);
        }
    }
    // The intact block still reads after all that.
    QCOMPARE(VersionInfo::fromBlock(block).productVersionText(), projectShortVersion);
}

void VersionInfoTest::builtProgramFile_carriesTheProgramsVersion_data()
{
    QTest::addColumn<QString>("path");
    QTest::addRow("this test program") << selfPath();
    // An unset variable gives an empty path, which makes the test skip this row while the row
    // above still runs.
    QTest::addRow("the tavrolin program") << qEnvironmentVariable("TAVROLIN_PROGRAM_FILE");
}

void VersionInfoTest::builtProgramFile_carriesTheProgramsVersion()
{
    QFETCH(QString, path);
    if (path.isEmpty() || !QFile::exists(path))
        QSKIP("the program is not built");
    // Both rows face the same expectations, so the test program has to embed the same strings as
    // the main program, including the name Tavrolin.
    const VersionInfo info = VersionInfo::fromFile(path);
    QVERIFY(info.hasVersionInfo());
    QCOMPARE(info.stringTableName(), u"040904E4"_qs);
    QCOMPARE(info.productVersionText(), projectShortVersion);
    QCOMPARE(info.stringValue(u"LegalCopyright"_qs), copyright);
    QCOMPARE(info.stringValue(u"FileVersion"_qs), projectVersion);
    QCOMPARE(info.stringValue(u"InternalName"_qs), u"Tavrolin"_qs);
    QCOMPARE(info.stringValue(u"OriginalFilename"_qs), u"Tavrolin"_qs);
    QCOMPARE(info.stringValue(u"ProductName"_qs), u"Tavrolin"_qs);
    QCOMPARE(info.stringValue(u"Comments"_qs), info.stringValue(u"FileDescription"_qs));
    QVERIFY(!info.stringValue(u"CompanyName"_qs).isEmpty());
    QVERIFY(!info.stringValue(u"LegalTrademarks"_qs).isEmpty());
    QVERIFY(!info.stringValue(u"Web Address"_qs).isEmpty());
    // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
    // comma inside the braces.
    QCOMPARE(info.translations(), (QList<VersionTranslation>{{0x0409, 0x04E4}}));
    // QVERIFY leaves the function on failure, so the dereference below is reached only when a
    // value exists.
    QVERIFY(info.fixedInfo().has_value());
    QCOMPARE(*info.fixedInfo(), programFixedInfo());
}

void VersionInfoTest::fileWithoutTheSection_givesEmptyTexts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addRow("ELF file without the section") << u"renamed"_qs;
    QTest::addRow("text file") << u"text"_qs;
    QTest::addRow("empty file") << u"empty"_qs;
    // No branch in the test handles this kind, so nothing is created and the path stays absent.
    QTest::addRow("missing file") << u"missing"_qs;
    QTest::addRow("folder") << u"folder"_qs;
    QTest::addRow("fifo") << u"fifo"_qs;
}

void VersionInfoTest::fileWithoutTheSection_givesEmptyTexts()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"program"_qs);

    if (kind == u"renamed") {
        // Our own program file with the section's name changed by one byte.
        QFile self(selfPath());
        QVERIFY(self.open(QIODevice::ReadOnly));
        QByteArray bytes = self.readAll();
        // The name can occur more than once, as the program also refers to it in its own code; the
        // last match is taken as the entry in the section name table. Changing one byte keeps the
        // file's length and all offsets.
        const qsizetype at = bytes.lastIndexOf(
            QByteArray(VersionInfo::SectionName, sizeof(VersionInfo::SectionName)));
        QVERIFY(at > 0);
        bytes[at + 1] = 'X';
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(bytes), bytes.size());
        // Closing flushes buffered data, which the readers below need because they open the file
        // by path.
        out.close();
        // The pair of checks shows that the right bytes were changed: the section is gone by name
        // while .text is still found, so the file remains a readable ELF file.
        QVERIFY(!readElfSection(path, QByteArray(VersionInfo::SectionName)));
        QVERIFY(readElfSection(path, QByteArrayLiteral(".text")).has_value());
    } else if (kind == u"text" || kind == u"empty") {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // The text starts with the four ELF magic bytes, so a check of those alone would let it
        // through. The literal is split because E is a hex digit and would otherwise join the \x7f
        // escape. For "empty" the open alone creates a file of zero bytes.
        if (kind == u"text")
            out.write("\x7f"
                      "ELF is not what this is\n");
    } else if (kind == u"folder") {
        QVERIFY(QDir(dir.path()).mkdir(u"program"_qs));
    } else if (kind == u"fifo") {
        // A plain blocking open of a fifo with no writer waits forever, so a reader that tried it
        // would hang here rather than fail.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }

    const VersionInfo info = VersionInfo::fromFile(path);
    QVERIFY(!info.hasVersionInfo());
    QCOMPARE(info.productVersionText(), QString());
    QCOMPARE(info.stringValue(u"LegalCopyright"_qs), QString());
}

// Cut the program file at many lengths and damage its header fields: the
// reader must stay within the file and answer "no version information"
// whenever the section is not wholly there.
void VersionInfoTest::truncatedProgramFile_isReadSafely()
{
    QFile self(selfPath());
    QVERIFY(self.open(QIODevice::ReadOnly));
    const QByteArray bytes = self.readAll();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"cut"_qs);

    // The QFile is closed when the lambda returns, so the data is in place before the reader opens
    // the path.
    const auto writeFile = [&path](const QByteArray &data) {
        QFile out(path);
        return out.open(QIODevice::WriteOnly | QIODevice::Truncate)
            && out.write(data) == data.size();
    };

    // Cuts at each length up to 128 cover the ELF header and what directly follows it, then 63
    // evenly spaced cuts cover the rest. A file of 640000 bytes is cut at 10000, 20000 and so on
    // up to 630000. The last cut drops a single byte.
    QList<qsizetype> cuts;
    for (qsizetype n = 0; n <= 128; ++n)
        cuts.append(n);
    for (int i = 1; i < 64; ++i)
        cuts.append(bytes.size() * i / 64);
    cuts.append(bytes.size() - 1);
    for (const qsizetype n : cuts) {
        QVERIFY(writeFile(bytes.left(n)));
        const VersionInfo info = VersionInfo::fromFile(path);
        // A cut may leave the section intact, so success is allowed, but then the text must be
        // exactly right; a partly read version fails.
        QVERIFY(!info.hasVersionInfo() || info.productVersionText() == projectShortVersion);
    }

    // Header fields (offsets, counts, sizes) overwritten with extremes.
    for (qsizetype at = 0x18; at < 0x40; ++at) {
        for (const char value : {'\0', '\x7f', '\xff'}) {
            QByteArray damaged = bytes;
            damaged[at] = value;
            QVERIFY(writeFile(damaged));
            (void)VersionInfo::fromFile(path).productVersionText();
        }
    }
}

// Creates a QCoreApplication without needing a display. The moc output has to be included after
// the class, because Q_OBJECT is used in a source file here.
QTEST_GUILESS_MAIN(VersionInfoTest)
#include "VersionInfoTest.moc"
