/*
 * Checks the VersionInfo reader against version blocks assembled in memory by VersionInfoBuilder
 * and against real program files, whose expected contents come from the build's version macros. Qt
 * Test feeds the rows of a `_data` slot to the slot of the same name, which parses a block or a
 * path and compares the texts. One group of tests pins the fallback rules, another feeds damaged,
 * cut or unrelated input and expects empty answers or just an orderly return. On Windows the
 * system's own version and icon functions serve as a second opinion; elsewhere the ELF section
 * reader helps to prepare a file without the section.
 */
#include "version/VersionInfo.h"
#include "version/VersionInfoBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#ifdef Q_OS_WIN
#include "platform/Win32.h"
#else
#include "version/ElfSection.h"

#include <sys/stat.h>
#endif

using namespace tavrolin;

namespace {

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

// Offers two ways to lack a product version, which the reader has to treat alike:
// `withProductVersion` false leaves the key out, while an empty `productVersion` keeps the key
// with an empty value.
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

// The intact block that the layout, damage and fallback tests start from. The table name is the
// translation pair written as hex digits: 0x0409 and 0x04E4 give "040904E4".
QByteArray programBlock()
{
    VersionInfoBuilder builder;
    builder.setFixedInfo(programFixedInfo());
    builder.addStringTable(QStringLiteral("040904E4"), programStrings());
    builder.setTranslations({{0x0409, 0x04E4}});
    return builder.build();
}

// Reads little-endian: bytes 09 04 give 0x0409. The casts to quint8 come first because char may be
// signed, and a byte such as 0xE4 would otherwise spread its sign bits over the high byte. There
// is no range check here, so `at + 1` must lie inside the block.
quint16 u16At(const QByteArray &block, qsizetype at)
{
    return quint16(quint8(block[at]) | quint8(block[at + 1]) << 8);
}

// Needs a living QCoreApplication, which the main macro at the end creates before the tests run.
QString selfPath()
{
    return QCoreApplication::applicationFilePath();
}

#ifdef Q_OS_WIN
// Works because wchar_t has 16 bits on Windows, the same as QString's units. The pointer belongs
// to `text`, so it holds only while that string lives unchanged; a temporary lasts just to the end
// of the full expression.
const wchar_t *wide(const QString &text)
{
    return reinterpret_cast<const wchar_t *>(text.utf16());
}

// The system's own reading of a program file's version resource, apart
// from the program's reader: the file's block as GetFileVersionInfoW gives
// it, asked with VerQueryValueW.
class SystemVersionInfo
{
public:
    explicit SystemVersionInfo(const QString &path)
    {
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(wide(path), &ignored);
        // The system writes straight into this buffer, so it must have its full size first. A size
        // of 0 means there is no version information, and a failed read empties the buffer again,
        // so an empty block stands for both cases.
        m_block.resize(size);
        if (size == 0 || !GetFileVersionInfoW(wide(path), 0, size, m_block.data()))
            m_block.clear();
    }

    bool isValid() const { return !m_block.isEmpty(); }

    // A text value, e.g. "\\StringFileInfo\\040904E4\\ProductVersion".
    QString text(const QString &subBlock) const
    {
        // The query yields a pointer into m_block, not a new buffer, so the value is copied before
        // returning. A missing value gives a visible marker, which keeps it apart from one that is
        // present but empty.
        void *value = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(m_block.constData(), wide(subBlock), &value, &length) || !value)
            return QStringLiteral("<missing>");
        // The length counts the terminating NUL where there is one.
        QString result = QString::fromWCharArray(static_cast<const wchar_t *>(value), int(length));
        // With an explicit length, fromWCharArray keeps NULs as characters. "1.0" with its
        // terminator arrives as four characters and would not compare equal to the expected three.
        while (result.endsWith(QChar(0)))
            result.chop(1);
        return result;
    }

    // Returns a copy of the raw bytes, whose length the system counts in bytes for binary values,
    // or an empty array if the value is missing.
    QByteArray binary(const QString &subBlock) const
    {
        void *value = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(m_block.constData(), wide(subBlock), &value, &length) || !value)
            return {};
        return QByteArray(static_cast<const char *>(value), qsizetype(length));
    }

private:
    QByteArray m_block;
};

// Joins two little-endian halves, so bytes 50 45 00 00 give 0x00004550. An offset outside the data
// gives 0 instead of a read past the end, which makes a later signature or type comparison fail.
quint32 u32At(const QByteArray &bytes, qsizetype at)
{
    return at >= 0 && at + 4 <= bytes.size()
        ? quint32(u16At(bytes, at)) | quint32(u16At(bytes, at + 2)) << 16
        : 0;
}

// A copy of a program file at `copy` whose version resource is gone: the
// entry of its type (RT_VERSION, 16) in the file's resource directory says
// 17, a type no one asks for. (Wine's resource editor cannot delete one.)
bool copyWithoutVersionResource(const QString &program, const QString &copy)
{
    QFile in(program);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = in.readAll();
    // PE header, then the optional header's data directory 2 (resources).
    const qsizetype pe = qsizetype(u32At(bytes, 0x3C));
    // The signature "PE" and two NULs, read little-endian. If the offset at 0x3C leads nowhere,
    // u32At gives 0 and the copy is refused here.
    if (u32At(bytes, pe) != 0x00004550)
        return false;
    // The COFF header follows the 4-byte signature and is 20 bytes long. It holds the section
    // count at 2 and the size of the optional header at 16, which is needed to find the section
    // table behind it.
    const qsizetype coff = pe + 4;
    const int sections = u16At(bytes, coff + 2);
    const qsizetype optional = coff + 20;
    const qsizetype optionalSize = u16At(bytes, coff + 16);
    // The 64-bit form (0x20B) has wider fields ahead of the data directories, so they start at 112
    // instead of 96. Directories take 8 bytes each, which puts number 2 at 128 or 112.
    const bool pe32Plus = u16At(bytes, optional) == 0x20B;
    const quint32 resourceRva = u32At(bytes, optional + (pe32Plus ? 112 : 96) + 2 * 8);
    qsizetype directory = -1;
    // The resource directory is given as an address in memory, so the section that contains it has
    // to translate it to a file offset. Section headers are 40 bytes, with the address at 12, the
    // size in the file at 16 and the file offset at 20. For example, address 0x5010 in a section
    // at 0x5000 stored at 0x3000 is found at 0x3010.
    for (int i = 0; i < sections; ++i) {
        const qsizetype section = optional + optionalSize + i * 40;
        const quint32 rva = u32At(bytes, section + 12);
        const quint32 size = u32At(bytes, section + 16);
        if (resourceRva >= rva && resourceRva < rva + size)
            directory = qsizetype(u32At(bytes, section + 20) + (resourceRva - rva));
    }
    if (directory < 0)
        return false;
    // Named and numbered entries are counted separately but stored in one run after the 16-byte
    // directory head, 8 bytes each. A named entry has the top bit of its first word set, so it
    // cannot be mistaken for type 16.
    const int entries = u16At(bytes, directory + 12) + u16At(bytes, directory + 14);
    for (int i = 0; i < entries; ++i) {
        const qsizetype entry = directory + 16 + i * 8;
        if (u32At(bytes, entry) == 16) {
            // Changing the low byte is enough, as the number is little-endian and its other bytes
            // are zero. The file keeps its length, so no offset in it has to move.
            bytes[entry] = 17;
            QFile out(copy);
            return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
        }
    }
    return false;
}
#endif

} // namespace

// Qt Test runs the private slots in declaration order and pairs them by the `_data` suffix, so a
// slot and its data slot must be renamed together. The Windows slots are declared and defined
// under the same condition.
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
#ifdef Q_OS_WIN
    void versionResource_readsAsTheSystemReadsIt_data();
    void versionResource_readsAsTheSystemReadsIt();
    void programFile_firstIconIsTheProgramsIcon_data();
    void programFile_firstIconIsTheProgramsIcon();
#endif
    void fileWithoutTheSection_givesEmptyTexts_data();
    void fileWithoutTheSection_givesEmptyTexts();
    void truncatedProgramFile_isReadSafely();
};

// Offsets worked out by hand from the format, independent of the reader.
void VersionInfoTest::blockLayout_matchesTheVersionBlockFormat()
{
    const QByteArray block = programBlock();
    // A version block begins with three 16-bit words: its length, the length of its value and its
    // type, 0 for binary or 1 for text. The key follows at offset 6.
    QCOMPARE(u16At(block, 0), block.size()); // root length covers the block
    QCOMPARE(u16At(block, 2), 52); // fixed info size
    QCOMPARE(u16At(block, 4), 0); // binary
    // The lengths are passed explicitly because the literals contain NULs. This key is 15
    // characters and a terminator, 16 units of two bytes.
    QCOMPARE(block.mid(6, 32), QByteArray("V\0S\0_\0V\0E\0R\0S\0I\0O\0N\0_\0I\0N\0F\0O\0\0\0", 32));
    // key ends at 38, value aligned to 40: signature then structure version
    QCOMPARE(block.mid(40, 8), QByteArray("\xBD\x04\xEF\xFE\x00\x00\x01\x00", 8));
    QCOMPARE(block.mid(48, 8), QByteArray("\x08\x00\x00\x00\x11\x00\x0A\x00", 8));
    // first child ("StringFileInfo", text) right after the 52 bytes at 92
    QCOMPARE(u16At(block, 92 + 4), 1);
    QCOMPARE(block.mid(92 + 6, 28), QByteArray("S\0t\0r\0i\0n\0g\0F\0i\0l\0e\0I\0n\0f\0o\0", 28));
    // the translation list is the last four bytes: 0x0409, 0x04E4
    QCOMPARE(block.right(4), QByteArray("\x09\x04\xE4\x04", 4));
}

// The rows pin how the reader chooses. The first translation names the table, with 040904E4 used
// when there is none; the product version comes from that table's string and, if that is missing
// or empty, from the four numbers of the fixed info. Values in a row must follow the order of the
// columns.
void VersionInfoTest::readBlock_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QString>("tableName");
    QTest::addColumn<QString>("productVersion");
    QTest::addColumn<QString>("legalCopyright");

    QTest::addRow("program") << programBlock() << u"040904E4"_qs << projectShortVersion
                             << copyright;

    {
        // The fixed info gives four parts where the string gives two, so expecting projectVersion
        // rather than projectShortVersion shows which source was used.
        VersionInfoBuilder b;
        b.setFixedInfo(programFixedInfo());
        b.addStringTable(u"040904E4"_qs, programStrings({}, false));
        b.setTranslations({{0x0409, 0x04E4}});
        QTest::addRow("product version missing: fixed version")
            << b.build() << u"040904E4"_qs << projectVersion << copyright;
    }
    {
        VersionInfoBuilder b;
        b.setFixedInfo(programFixedInfo());
        b.addStringTable(u"040904E4"_qs, programStrings(QString()));
        b.setTranslations({{0x0409, 0x04E4}});
        QTest::addRow("product version empty: fixed version")
            << b.build() << u"040904E4"_qs << projectVersion << copyright;
    }
    {
        // Product and file version differ in this row, so the text must come from the product
        // fields. 0xFFFF0001 reads as 65535.1 and 0x8000FFFE as 32768.65534; halves taken as
        // signed would come out negative.
        FixedFileInfo fixed = programFixedInfo();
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
        b.setTranslations({});
        QTest::addRow("empty translation list: 040904E4")
            << b.build() << u"040904E4"_qs << projectShortVersion << copyright;
    }
    {
        // The table for 0x0407 is added second but its translation is listed first, so the order
        // of the translations decides, not that of the tables.
        VersionInfoBuilder b;
        b.setFixedInfo(programFixedInfo());
        b.addStringTable(u"040904E4"_qs, programStrings(projectShortVersion));
        b.addStringTable(u"040704B0"_qs,
            {{u"ProductVersion"_qs, u"0.8 de"_qs}, {u"LegalCopyright"_qs, u"Urheberrecht"_qs}});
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
        // The table is stored in lower case while the expected name is in upper case, so the
        // reported name comes from the translation's numbers and the lookup has to ignore case.
        VersionInfoBuilder b;
        b.setFixedInfo(programFixedInfo());
        b.addStringTable(u"0c0a04e4"_qs, {{u"ProductVersion"_qs, u"1.0"_qs}});
        b.setTranslations({{0x0C0A, 0x04E4}});
        QTest::addRow("upper-case hex name, table found whatever its case")
            << b.build() << u"0C0A04E4"_qs << u"1.0"_qs << QString();
    }
    {
        // With neither source left the product version is empty, yet the block still counts as
        // version information and its other strings can be read.
        VersionInfoBuilder b;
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

    // An expected QString() matches a null as well as an empty result, because QString compares
    // the two as equal.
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
    // Offset 6 is the low byte of the key's first character, so the key now starts with X while
    // lengths and layout stay intact. The refusal must therefore come from comparing the key.
    otherRoot[6] = 'X'; // root key no longer VS_VERSION_INFO
    QTest::addRow("other root key") << otherRoot;
    QByteArray tooLong = programBlock();
    // Both bytes together make a root length of 65535, far more than the block holds.
    tooLong[0] = char(0xFF);
    tooLong[1] = char(0xFF); // root claims more than there is
    QTest::addRow("root longer than the block") << tooLong;
}

void VersionInfoTest::noVersionInformation_givesEmptyTexts()
{
    QFETCH(QByteArray, block);
    // The getters must work on an object without version information. The table name is empty here
    // too, not the default 040904E4 that a valid block without translations reports.
    const VersionInfo info = VersionInfo::fromBlock(block);
    QVERIFY(!info.hasVersionInfo());
    QCOMPARE(info.productVersionText(), QString());
    QCOMPARE(info.stringValue(u"LegalCopyright"_qs), QString());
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
        // A prefix may be refused or partly read. The longest text from the fixed info,
        // "65535.65535.65535.65535", has 23 characters, so 64 or more would mean that stray data
        // got into the text.
        QVERIFY(!info.hasVersionInfo() || info.productVersionText().size() < 64);
    }
    // Block fields are 16-bit words at even offsets, so a step of two hits the low byte of each
    // word, in texts as well as lengths. A length of 0x0034 becomes 0, 1 or 5, less than the
    // 6-byte head, or 0x00FF. Results are dropped because many of these blocks may still be read
    // in part.
    for (qsizetype at = 0; at + 1 < block.size(); at += 2) {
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

// The second path comes from the environment. If the variable is not set the path is empty and the
// test skips that row. The icon test uses these rows as well.
void VersionInfoTest::builtProgramFile_carriesTheProgramsVersion_data()
{
    QTest::addColumn<QString>("path");
    QTest::addRow("this test program") << selfPath();
    QTest::addRow("the tavrolin program") << qEnvironmentVariable("TAVROLIN_PROGRAM_FILE");
}

void VersionInfoTest::builtProgramFile_carriesTheProgramsVersion()
{
    QFETCH(QString, path);
    if (path.isEmpty() || !QFile::exists(path))
        QSKIP("the program is not built");
    // Both files are held to the same values, so the test program has to be built with the same
    // version resource as the program itself, down to its InternalName.
    const VersionInfo info = VersionInfo::fromFile(path);
    QVERIFY(info.hasVersionInfo());
    QCOMPARE(info.stringTableName(), u"040904E4"_qs);
    QCOMPARE(info.productVersionText(), projectShortVersion);
    QCOMPARE(info.stringValue(u"LegalCopyright"_qs), copyright);
    QCOMPARE(info.stringValue(u"FileVersion"_qs), projectVersion);
    QCOMPARE(info.stringValue(u"InternalName"_qs), u"Tavrolin"_qs);
    QCOMPARE(info.stringValue(u"OriginalFilename"_qs), u"Tavrolin"_qs);
    QCOMPARE(info.stringValue(u"ProductName"_qs), u"Tavrolin"_qs);
    // Ties the two texts to each other without fixing their wording; the strings after it just
    // have to be present.
    QCOMPARE(info.stringValue(u"Comments"_qs), info.stringValue(u"FileDescription"_qs));
    QVERIFY(!info.stringValue(u"CompanyName"_qs).isEmpty());
    QVERIFY(!info.stringValue(u"LegalTrademarks"_qs).isEmpty());
    QVERIFY(!info.stringValue(u"Web Address"_qs).isEmpty());
    QCOMPARE(info.translations(), (QList<VersionTranslation>{{0x0409, 0x04E4}}));
    // Has to come before the dereference below: a failing QVERIFY returns from the test.
    QVERIFY(info.fixedInfo().has_value());
    QCOMPARE(*info.fixedInfo(), programFixedInfo());
}

#ifdef Q_OS_WIN
// The system's version functions and the program's reader see the same
// values in the program file (the reader parses the block itself).
void VersionInfoTest::versionResource_readsAsTheSystemReadsIt_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    const QString program = qEnvironmentVariable("TAVROLIN_PROGRAM_FILE");
    const QList<QPair<QString, QString>> files{
        {u"this test program"_qs, selfPath()}, {u"the tavrolin program"_qs, program}};
    // Four keys for each of the two files make eight rows. The file's name is part of the row
    // name, so the rows stay distinct.
    for (const auto &[name, path] : files) {
        QTest::addRow("%s: ProductVersion", qPrintable(name))
            << path << u"ProductVersion"_qs << projectShortVersion;
        QTest::addRow("%s: LegalCopyright, not ASCII", qPrintable(name))
            << path << u"LegalCopyright"_qs << copyright;
        QTest::addRow("%s: FileVersion", qPrintable(name))
            << path << u"FileVersion"_qs << projectVersion;
        QTest::addRow("%s: Web Address, a key with a blank", qPrintable(name))
            << path << u"Web Address"_qs << u"https://morvane.example/"_qs;
    }
}

void VersionInfoTest::versionResource_readsAsTheSystemReadsIt()
{
    QFETCH(QString, path);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    if (path.isEmpty() || !QFile::exists(path))
        QSKIP("the program is not built");
    const SystemVersionInfo system(path);
    QVERIFY(system.isValid());
    // The system is checked against the expected text first and the reader against the system
    // afterwards, so the failing line tells whether the file or the reader is wrong.
    const QString systemValue = system.text(u"\\StringFileInfo\\040904E4\\"_qs + key);
    QCOMPARE(systemValue, expected);
    const VersionInfo info = VersionInfo::fromFile(path);
    QCOMPARE(info.stringValue(key), systemValue);

    // The translation list: one pair, 0x0409 and 0x04E4, little-endian.
    const QByteArray translation = system.binary(u"\\VarFileInfo\\Translation"_qs);
    QCOMPARE(translation.toHex(), QByteArray("0904e404"));
    QCOMPARE(info.translations(), (QList<VersionTranslation>{{0x0409, 0x04E4}}));

    // The fixed part: the root value.
    const QByteArray fixed = system.binary(u"\\"_qs);
    QCOMPARE(fixed.size(), qsizetype(sizeof(VS_FIXEDFILEINFO)));
    VS_FIXEDFILEINFO systemFixed;
    // Copied rather than cast, because the byte array does not promise the alignment the structure
    // needs.
    memcpy(&systemFixed, fixed.constData(), sizeof systemFixed);
    QCOMPARE(systemFixed.dwSignature, FixedFileInfo::Signature);
    QVERIFY(info.fixedInfo().has_value());
    QCOMPARE(info.fixedInfo()->productVersionMS, quint32(systemFixed.dwProductVersionMS));
    QCOMPARE(info.fixedInfo()->productVersionLS, quint32(systemFixed.dwProductVersionLS));
    QCOMPARE(info.fixedInfo()->fileFlagsMask, quint32(systemFixed.dwFileFlagsMask));
    QCOMPARE(info.fixedInfo()->fileOS, quint32(systemFixed.dwFileOS));
    QCOMPARE(info.fixedInfo()->fileType, quint32(systemFixed.dwFileType));
}

void VersionInfoTest::programFile_firstIconIsTheProgramsIcon_data()
{
    builtProgramFile_carriesTheProgramsVersion_data();
}

// Explorer shows a program file with its first icon: it has to be the
// program's, 32 by 32 pixels, in a form the system can draw.
void VersionInfoTest::programFile_firstIconIsTheProgramsIcon()
{
    QFETCH(QString, path);
    if (path.isEmpty() || !QFile::exists(path))
        QSKIP("the program is not built");
    // Loaded as data, the file is mapped for its resources and none of its code runs.
    // LoadLibraryExW wants backslashes in a path, hence the conversion.
    HMODULE module = LoadLibraryExW(wide(QDir::toNativeSeparators(path)), nullptr,
        LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    QVERIFY(module);
    // A failing check returns from the middle of the test, so the module is released by a guard.
    // The icon's guard is declared later and therefore runs before this one.
    const auto unload = qScopeGuard([module] { FreeLibrary(module); });

    // The first icon group, in the order the system lists them.
    const wchar_t *first = nullptr;
    // Returning FALSE stops the listing after the first name, which also makes the function itself
    // report failure. Its result is therefore not looked at; `first` staying null shows that there
    // is no icon group.
    EnumResourceNamesW(
        module, MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */,
        [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found) -> BOOL {
            *reinterpret_cast<const wchar_t **>(found) = name;
            return FALSE;
        },
        reinterpret_cast<LONG_PTR>(&first));
    QVERIFY(first);
    // `first` holds either a small number in the shape of a pointer or a pointer to a name that is
    // valid just during the callback. This check makes sure it is a number before it is used
    // further.
    QVERIFY(IS_INTRESOURCE(first));
    QCOMPARE(quintptr(first), quintptr(1));

    // The group offers the sizes Explorer and the taskbar ask for: 16, 32,
    // 48 and 256 pixels (a size byte of 0). An entry is 14 bytes after
    // the 6-byte head: width, height, colours, reserved, planes, bits per
    // pixel, bytes, resource number.
    HRSRC group = FindResourceW(module, first, MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */);
    QVERIFY(group);
    // The resource's memory belongs to the loaded module and needs no freeing of its own; the
    // bytes are copied for the checks below.
    const QByteArray directory(static_cast<const char *>(LockResource(LoadResource(module, group))),
        qsizetype(SizeofResource(module, group)));
    QVERIFY(directory.size() >= 6);
    const int count = quint8(directory[4]) | quint8(directory[5]) << 8;
    // Four entries make 6 + 14 * 4 = 62 bytes. Checking the size first keeps the reads in the loop
    // inside the array.
    QCOMPARE(directory.size(), 6 + 14 * count);
    QList<int> sizes;
    for (int i = 0; i < count; ++i) {
        const int width = quint8(directory[6 + 14 * i]);
        QCOMPARE(quint8(directory[6 + 14 * i + 1]), quint8(width)); // square
        sizes.append(width == 0 ? 256 : width);
    }
    // Sorted so that the order within the group does not matter. The comparison is exact, so an
    // extra or doubled size fails too.
    std::sort(sizes.begin(), sizes.end());
    QCOMPARE(sizes, QList<int>({16, 32, 48, 256}));

    auto *icon = static_cast<HICON>(
        LoadImageW(module, MAKEINTRESOURCEW(1), IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR));
    QVERIFY(icon);
    const auto destroy = qScopeGuard([icon] { DestroyIcon(icon); });
    ICONINFO iconInfo{};
    // GetIconInfo hands out new bitmaps that the caller must delete. They are deleted before the
    // dimensions are compared, since a failing comparison returns at once. An icon without colours
    // has no colour bitmap.
    QVERIFY(GetIconInfo(icon, &iconInfo));
    BITMAP mask{};
    QVERIFY(GetObjectW(iconInfo.hbmMask, sizeof mask, &mask));
    if (iconInfo.hbmColor)
        DeleteObject(iconInfo.hbmColor);
    DeleteObject(iconInfo.hbmMask);
    QCOMPARE(mask.bmWidth, 32);
    // A mask of its own below the colour bitmap, or the two in one.
    QVERIFY(mask.bmHeight == 32 || mask.bmHeight == 64);
}
#endif

// The kind tells the test what to put at the path. The first row's label differs by platform but
// its kind is the same.
void VersionInfoTest::fileWithoutTheSection_givesEmptyTexts_data()
{
    QTest::addColumn<QString>("kind");
#ifdef Q_OS_WIN
    QTest::addRow("program file without the resource") << u"renamed"_qs;
#else
    QTest::addRow("ELF file without the section") << u"renamed"_qs;
#endif
    QTest::addRow("text file") << u"text"_qs;
    QTest::addRow("empty file") << u"empty"_qs;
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

    // No branch handles "missing": the path is simply left without a file.
    if (kind == u"renamed") {
#ifdef Q_OS_WIN
        // Our own program file without its version resource.
        QVERIFY(copyWithoutVersionResource(selfPath(), path));
        // The system confirms that the copy has lost its version resource and that the original
        // still has one, so an empty answer from the reader has the intended cause.
        QVERIFY(!SystemVersionInfo(path).isValid());
        QVERIFY(SystemVersionInfo(selfPath()).isValid());
#else
        // Our own program file with the section's name changed by one byte.
        QFile self(selfPath());
        QVERIFY(self.open(QIODevice::ReadOnly));
        QByteArray bytes = self.readAll();
        // The size includes the terminating NUL, so the name must end there to match. The search
        // runs from the end because the program's own data may hold the same text as a constant
        // ahead of the section name table.
        const qsizetype at = bytes.lastIndexOf(
            QByteArray(VersionInfo::SectionName, sizeof(VersionInfo::SectionName)));
        QVERIFY(at > 0);
        // Replacing one character keeps the length, so the offsets in the file still hold.
        bytes[at + 1] = 'X';
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(bytes), bytes.size());
        out.close();
        // The changed name must no longer be found while .text still is, which shows that the copy
        // remains a readable ELF file and just lacks this section.
        QVERIFY(!readElfSection(path, QByteArray(VersionInfo::SectionName)));
        QVERIFY(readElfSection(path, QByteArrayLiteral(".text")).has_value());
#endif
    } else if (kind == u"text" || kind == u"empty") {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // The text starts with the four ELF magic bytes, so a reader that looks no further would
        // be fooled. The literal is split because E is a hex digit and would otherwise be taken
        // into the \x escape. For "empty", opening the file is enough to create it.
        if (kind == u"text")
            out.write("\x7f"
                      "ELF is not what this is\n");
    } else if (kind == u"folder") {
        QVERIFY(QDir(dir.path()).mkdir(u"program"_qs));
    } else if (kind == u"fifo") {
#ifdef Q_OS_WIN
        QSKIP("Windows has no FIFO in the file system");
#else
        // Opening a FIFO for reading normally waits for a writer, and there is none here. A reader
        // that does not guard against this would hang instead of failing.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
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
    // The program is read into memory once; damage goes to a copy in the temporary folder, not to
    // the running file.
    const QByteArray bytes = self.readAll();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"cut"_qs);

    // The file is closed when the lambda returns, so the data is on disk before the reader opens
    // it. Success is returned as a bool because QVERIFY needs a function that returns nothing.
    const auto writeFile = [&path](const QByteArray &data) {
        QFile out(path);
        return out.open(QIODevice::WriteOnly | QIODevice::Truncate)
            && out.write(data) == data.size();
    };

    // Each length up to 128 cuts inside the leading headers, 63 evenly spaced cuts go through the
    // rest, and the last one lacks a single byte. For a file of 6400 bytes the spaced cuts fall at
    // 100, 200 and so on.
    QList<qsizetype> cuts;
    for (qsizetype n = 0; n <= 128; ++n)
        cuts.append(n);
    for (int i = 1; i < 64; ++i)
        cuts.append(bytes.size() * i / 64);
    cuts.append(bytes.size() - 1);
    for (const qsizetype n : cuts) {
        QVERIFY(writeFile(bytes.left(n)));
        const VersionInfo info = VersionInfo::fromFile(path);
        // A cut may leave the version data whole, so the right version is accepted as well; a
        // wrong or empty text from a file that claims to have version information is not.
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

// Creates a QCoreApplication without a GUI, which selfPath() relies on. The include after it
// brings in the moc code that a Q_OBJECT class defined in a .cpp file needs.
QTEST_GUILESS_MAIN(VersionInfoTest)
#include "VersionInfoTest.moc"
