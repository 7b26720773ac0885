/*
 * Checks how ItemList reads and writes its file: items are raw bytes, one per line. The load tests
 * write exact bytes to a file, load it and compare the items; the save tests go the other way, and
 * the round trip does both. CR, LF and CR LF each end a line on loading, a NUL ends the text, and
 * saving writes CR LF after each item. The error tests expect an exception that names the path,
 * and check that a failed load keeps the old items and a failed save leaves nothing behind. All
 * tests share one temporary folder and use different file names in it.
 */
#include "document/ItemList.h"
#include "platform/Errors.h"

#include "FileBytes.h"
#include "ItemListContents.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#ifndef Q_OS_WIN
#include "DroppedFileCapabilities.h"

#include <sys/stat.h>
#endif

using namespace tavrolin;
using namespace tavrolin::test;

namespace {

// Takes the length explicitly, since a QByteArray made from a plain string literal would stop at
// the first NUL, the byte some rows are about.
QByteArray bytes(const char *s, qsizetype n)
{
    return QByteArray(s, n);
}

} // namespace

class ItemFileFormatTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void load_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArrayList>("items");

        QTest::addRow("empty file") << QByteArray() << QByteArrayList{};
        QTest::addRow("A CRLF B CRLF") << QByteArray("A\r\nB\r\n") << QByteArrayList{"A", "B"};
        // A line end closes a line and does not open another: two line ends give two items, the
        // second one empty, and no third.
        QTest::addRow("A CRLF CRLF") << QByteArray("A\r\n\r\n") << QByteArrayList{"A", ""};
        QTest::addRow("A CRLF") << QByteArray("A\r\n") << QByteArrayList{"A"};
        QTest::addRow("A no line end") << QByteArray("A") << QByteArrayList{"A"};
        QTest::addRow("A LF B") << QByteArray("A\nB") << QByteArrayList{"A", "B"};
        QTest::addRow("A CR B") << QByteArray("A\rB") << QByteArrayList{"A", "B"};
        QTest::addRow("A CRLF B") << QByteArray("A\r\nB") << QByteArrayList{"A", "B"};
        // LF CR is not a pair. The LF ends A, and the CR then ends an empty line before B.
        QTest::addRow("A LF CR B") << QByteArray("A\n\rB") << QByteArrayList{"A", "", "B"};
        // The first CR ends A, and the CR LF after it counts as one end, that of an empty line.
        QTest::addRow("A CR CR LF B") << QByteArray("A\r\r\nB") << QByteArrayList{"A", "", "B"};
        QTest::addRow("lone CRLF") << QByteArray("\r\n") << QByteArrayList{""};
        QTest::addRow("empty lines inside") << QByteArray("\n\nA\n") << QByteArrayList{"", "", "A"};
        QTest::addRow("only CRs") << QByteArray("a\rb\rc\r") << QByteArrayList{"a", "b", "c"};
        // Six bytes: A, NUL, B, CR, LF, C. The text stops at the NUL, so B and C are never seen.
        QTest::addRow("NUL cuts") << bytes("A\0B\r\nC", 6) << QByteArrayList{"A"};
        QTest::addRow("NUL first") << bytes("\0A\r\n", 4) << QByteArrayList{};
        QTest::addRow("spaces and tab kept")
            << QByteArray("  a\tb  \r\n") << QByteArrayList{"  a\tb  "};
        // The literal is split after the last escape because A is a hexadecimal digit and would
        // otherwise be read as part of it.
        QTest::addRow("UTF-8 BOM kept") << QByteArray("\xef\xbb\xbf"
                                                      "A\r\nB\r\n")
                                        << QByteArrayList{"\xef\xbb\xbf"
                                                          "A",
                                               "B"};
        // The eight bytes are the two of the mark, then A, CR and LF with a zero after each. The
        // first zero follows A, so one item of three bytes is left.
        QTest::addRow("UTF-16 cut at first zero") << bytes("\xff\xfe"
                                                           "A\0\r\0\n\0",
            8)
                                                  << QByteArrayList{"\xff\xfe"
                                                                    "A"};
        QTest::addRow("bytes of no encoding")
            << QByteArray("\xe9t\xe9\r\n\x80\xff\r\n") << QByteArrayList{"\xe9t\xe9", "\x80\xff"};
    }

    void load()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArrayList, items);
        const QString p = path(QStringLiteral("load.tvl"));
        QVERIFY(writeBytes(p, file));
        ItemList list;
        // The list starts out filled, so a load that appended instead of replacing would show.
        fill(list, {"old", "items"});
        list.LoadFromFile(p);
        QCOMPARE(contents(list), items);
    }

    // Longer texts are searched for line ends many bytes at a time: every
    // way a line end, a CR LF or a NUL can fall at or across the edges of
    // those runs gives the items the line rules give.
    void load_lineEndsAnywhere_matchLineRules()
    {
        // A plain byte-by-byte reading of the line rules, used as the expected answer. It cuts at
        // the first NUL and then takes lines until the text is used up, so a final line end adds
        // no empty item.
        const auto lineRules = [](QByteArray text) {
            const qsizetype nul = text.indexOf('\0');
            if (nul >= 0)
                text.truncate(nul);
            QByteArrayList items;
            qsizetype p = 0;
            while (p < text.size()) {
                qsizetype q = p;
                while (q < text.size() && text[q] != '\r' && text[q] != '\n')
                    ++q;
                items << text.mid(p, q - p);
                p = q;
                // CR is tested before LF, so CR LF is skipped as one end. With LF CR only the LF
                // is skipped here, and the CR ends an empty line on the next pass.
                if (p < text.size() && text[p] == '\r')
                    ++p;
                if (p < text.size() && text[p] == '\n')
                    ++p;
            }
            return items;
        };
        const QString p = path(QStringLiteral("anywhere.tvl"));
        QByteArrayList texts;
        // A CR LF, a lone CR, a lone LF, LF CR and a NUL at each place
        // around the edges of the first three 64-byte runs.
        for (const QByteArray &end : {QByteArray("\r\n"), QByteArray("\r"), QByteArray("\n"),
                 QByteArray("\n\r"), QByteArray("\r\r\n"), QByteArray("\0", 1)}) {
            // From 56 to 199 the line end starts at least 8 bytes before the edge at 64 and goes 7
            // past the one at 192, so the pairs also straddle the edges at 64, 128 and 192.
            for (int at = 56; at < 200; ++at) {
                // The sizes vary what follows the line end: at + 3 stops right behind it, the
                // others leave a tail of changing length.
                for (int size : {at + 3, 130, 192, 260}) {
                    // The text grows where the chosen size is too small for the line end. At 150
                    // with size 130 and CR LF it becomes 152 bytes, so the pair is the very end of
                    // the text.
                    QByteArray text(std::max(size, int(at + end.size())), 'x');
                    text.replace(at, end.size(), end);
                    texts << text;
                }
            }
        }
        // The fixed seed gives the same texts on each run, so a failure can be repeated.
        QRandomGenerator random(9);
        for (int i = 0; i < 300; ++i) {
            QByteArray text(int(random.bounded(0, 700)), 'a');
            for (char &c : text) {
                const int pick = int(random.bounded(100));
                // Roughly six bytes in a hundred are CR and six LF, so adjacent line ends are
                // common. A NUL comes about once in 2000 bytes (1 in 100, then 1 in 20), because
                // it hides everything after it.
                c = pick < 6                               ? '\r'
                    : pick < 12                            ? '\n'
                    : pick < 13 && random.bounded(20) == 0 ? '\0'
                                                           : 'a';
            }
            texts << text;
        }
        for (const QByteArray &text : std::as_const(texts)) {
            QVERIFY(writeBytes(p, text));
            ItemList list;
            list.LoadFromFile(p);
            QCOMPARE(contents(list), lineRules(text));
        }
    }

    void save_data()
    {
        QTest::addColumn<QByteArrayList>("items");
        QTest::addColumn<QByteArray>("file");

        QTest::addRow("A, B") << QByteArrayList{"A", "B"} << QByteArray("A\r\nB\r\n");
        QTest::addRow("empty list") << QByteArrayList{} << QByteArray();
        QTest::addRow("one empty item") << QByteArrayList{""} << QByteArray("\r\n");
        // Items are written as they are, without escaping. This file reads back as three items,
        // not two.
        QTest::addRow("item holding CR LF")
            << QByteArrayList{"a\r\nb", "c"} << QByteArray("a\r\nb\r\nc\r\n");
        QTest::addRow("bytes unchanged")
            << QByteArrayList{" \xff\t\x01 "} << QByteArray(" \xff\t\x01 \r\n");
    }

    void save()
    {
        QFETCH(QByteArrayList, items);
        QFETCH(QByteArray, file);
        const QString p = path(QStringLiteral("save.tvl"));
        QVERIFY(writeBytes(p, QByteArray(1000, 'z'))); // a longer old file: its tail must go
        ItemList list;
        fill(list, items);
        list.SaveToFile(p);
        QCOMPARE(readBytes(p), file);
    }

    void roundTrip_data()
    {
        QTest::addColumn<QByteArrayList>("items");
        QTest::addColumn<QByteArrayList>("readBack");

        QTest::addRow("plain") << QByteArrayList{"one", " two ", "", "three\tx", ""}
                               << QByteArrayList{"one", " two ", "", "three\tx", ""};
        // One empty item is saved as a bare CR LF and no items as an empty file, which is what
        // keeps the two apart on loading.
        QTest::addRow("one empty item") << QByteArrayList{""} << QByteArrayList{""};
        QTest::addRow("duplicates") << QByteArrayList{"a", "a"} << QByteArrayList{"a", "a"};
        QTest::addRow("line ends inside split")
            << QByteArrayList{"a\nb", "c\rd"} << QByteArrayList{"a", "b", "c", "d"};
    }

    void roundTrip()
    {
        QFETCH(QByteArrayList, items);
        QFETCH(QByteArrayList, readBack);
        const QString p = path(QStringLiteral("round.tvl"));
        ItemList list;
        fill(list, items);
        list.SaveToFile(p);
        ItemList other;
        other.LoadFromFile(p);
        QCOMPARE(contents(other), readBack);
    }

    // A file loaded and saved back without edits is the same file, byte for
    // byte, whatever its encoding, once its line ends are CR LF.
    void loadThenSave_isByteIdentical()
    {
        QByteArray file;
        for (int i = 0; i < 300; ++i) {
            QByteArray line;
            for (int j = 0; j < i % 50; ++j) {
                // The remainder runs from 0 to 254 and 1 is added, so the bytes run from 1 to 255:
                // all values but NUL, which would cut the file short on loading.
                const char c = char(1 + (i * 31 + j * 7) % 255);
                // A CR or LF inside a line would split it and change the count of 300; a lone one
                // would also come back as CR LF.
                line += (c == '\r' || c == '\n') ? 'x' : c;
            }
            file += line + "\r\n";
        }
        const QString p = path(QStringLiteral("identical.tvl"));
        QVERIFY(writeBytes(p, file));
        ItemList list;
        list.LoadFromFile(p);
        QCOMPARE(list.Count(), 300);
        list.Insert(0, "new"); // edits elsewhere leave the other items alone
        list.Delete(0);
        list.SaveToFile(p);
        QCOMPARE(readBytes(p), file);
    }

    void loadError_leavesListUnchanged_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addRow("missing file") << QStringLiteral("missing");
        QTest::addRow("missing folder") << QStringLiteral("missingFolder");
        QTest::addRow("folder") << QStringLiteral("folder");
        QTest::addRow("empty path") << QStringLiteral("empty");
#ifdef Q_OS_WIN
        // Every folder has the devices' names; opening one reaches the device.
        QTest::addRow("device name") << QStringLiteral("device");
#else
        QTest::addRow("FIFO") << QStringLiteral("fifo");
        QTest::addRow("/dev/zero") << QStringLiteral("devzero");
        QTest::addRow("no read permission") << QStringLiteral("unreadable");
#endif
    }

    void loadError_leavesListUnchanged()
    {
        QFETCH(QString, kind);
        QString p;
        if (kind == u"missing") {
            p = path(QStringLiteral("nothing-here.tvl"));
        } else if (kind == u"missingFolder") {
            p = path(QStringLiteral("no-folder/list.tvl"));
        } else if (kind == u"folder") {
            // For the kind "empty" no branch sets p, so it stays an empty path.
            p = m_dir.path();
        }
#ifdef Q_OS_WIN
        if (kind == u"device")
            p = path(QStringLiteral("CON.tvl"));
#else
        if (kind == u"fifo") {
            p = path(QStringLiteral("pipe.tvl"));
            // mkfifo fails if the name is taken, so a leftover from before is removed first.
            QFile::remove(p);
            QCOMPARE(::mkfifo(QFile::encodeName(p).constData(), 0600), 0);
        } else if (kind == u"devzero") {
            // Reading this device never reaches an end, so the load has to refuse it rather than
            // try to read it whole.
            p = QStringLiteral("/dev/zero");
        } else if (kind == u"unreadable") {
            p = path(QStringLiteral("unreadable.tvl"));
            QVERIFY(writeBytes(p, "secret\r\n"));
            // Only the owner's write permission is left, so opening the file for reading is
            // refused to an ordinary user.
            QVERIFY(QFile::setPermissions(p, QFile::WriteOwner));
        }

        // Root may read the file whatever its permissions say. Where that cannot be taken away,
        // the "unreadable" row is skipped, since its load would succeed; the other rows run
        // regardless.
        DroppedFileCapabilities dropped;
        if (kind == u"unreadable" && !dropped.ok())
            QSKIP(QByteArray(
                "root reads any file and the capabilities cannot be dropped: " + dropped.why())
                      .constData());
#endif

        ItemList list;
        fill(list, {"keep", "me"});
        try {
            list.LoadFromFile(p);
            // Reached only when the load raised nothing. An exception of another type is not
            // caught here and fails the test as well.
            QFAIL("no error raised");
        } catch (const EFOpenError &e) {
            // The message has to show the path just as it was passed in, including the empty one.
            QCOMPARE(e.message(), QStringLiteral("Cannot open file %1").arg(p));
        }
        QCOMPARE(contents(list), (QByteArrayList{"keep", "me"}));
    }

    void saveError_cannotCreate_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addRow("missing folder") << QStringLiteral("no-folder/list.tvl");
        QTest::addRow("target is a folder") << QStringLiteral("a-folder");
        QTest::addRow("path ends in slash") << QStringLiteral("a-folder/");
    }

    void saveError_cannotCreate()
    {
        QFETCH(QString, relative);
        // mkpath also succeeds when the folder is already there, so each data row can call it on
        // the shared folder.
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("a-folder")));
        const QString p = path(relative);
        ItemList list;
        fill(list, {"A"});
        // Listed after the folder is made and before the save, so a temporary file left by the
        // failed save would show up as a difference.
        const QStringList before = entriesOf(m_dir.path());
        try {
            list.SaveToFile(p);
            QFAIL("no error raised");
        } catch (const EFCreateError &e) {
            QCOMPARE(e.message(), QStringLiteral("Cannot create file %1").arg(p));
        }
        QCOMPARE(entriesOf(m_dir.path()), before);
        // Two of the rows aim at this folder itself, so its inside has to be empty too.
        QCOMPARE(entriesOf(path(QStringLiteral("a-folder"))), QStringList());
    }
};

QTEST_GUILESS_MAIN(ItemFileFormatTest)
#include "ItemFileFormatTest.moc"
