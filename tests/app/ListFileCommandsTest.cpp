/*
 * Appends one item to list files of many shapes and checks the resulting bytes, the items read
 * back and the errors raised. The append tests write a file into a new temporary folder, run
 * appendItemToListFile on it and read the raw bytes again, so that a change anywhere in the file
 * shows. The refusal test passes a callback that plays the other program and alters the file while
 * the append is under way. The last two pairs check helpers without a file: the bytes an item
 * takes in a given list, and the message for a number the list does not have.
 */
#include "document/ListFileCommands.h"

#include "FileBytes.h"
#include "document/ItemList.h"
#include "platform/Errors.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace tavrolin;
using namespace tavrolin::test;

namespace {

// Sets the file's time of last change to a whole second, which every file
// system keeps exactly.
bool setModified(const QString &path, const QDateTime &when)
{
    // setFileTime needs an open file. ReadWrite keeps the contents, where WriteOnly alone would
    // truncate them.
    QFile file(path);
    return file.open(QIODevice::ReadWrite)
        && file.setFileTime(when, QFileDevice::FileModificationTime);
}

} // namespace

// The command line's --add on a list that no window has open: the item goes
// at the end and every other byte stays, line ends and encoding included;
// a file that another program changed meanwhile is left alone. The
// encoding's rows need the legacy code page Windows-1252 (the test runs in
// a locale that names no other).
class ListFileCommandsTest : public QObject
{
    Q_OBJECT

private:
    // init() replaces it before each data row, which also deletes the previous folder, so no row
    // sees another row's files.
    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const char *name) const { return m_dir->filePath(QString::fromUtf8(name)); }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void append_keepsEveryOtherByte_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<QByteArray>("after");
        // What the window then reads: the items, the new one last.
        QTest::addColumn<QByteArrayList>("items");
        QTest::addRow("CR LF") << QByteArray("a\r\nb\r\n") << QByteArray("c")
                               << QByteArray("a\r\nb\r\nc\r\n") << QByteArrayList{"a", "b", "c"};
        QTest::addRow("LF") << QByteArray("a\nb\n") << QByteArray("c") << QByteArray("a\nb\nc\n")
                            << QByteArrayList{"a", "b", "c"};
        QTest::addRow("CR") << QByteArray("a\rb\r") << QByteArray("c") << QByteArray("a\rb\rc\r")
                            << QByteArrayList{"a", "b", "c"};
        // The three lines end in CR LF, CR and LF. The new item takes the LF of the last one, not
        // the CR LF that the file starts with.
        QTest::addRow("mixed: the last line's end")
            << QByteArray("a\r\nb\rc\n") << QByteArray("d") << QByteArray("a\r\nb\rc\nd\n")
            << QByteArrayList{"a", "b", "c", "d"};
        // "b" has no line end, so one must be written before the item as well as after it. Its
        // kind comes from the line before: LF here.
        QTest::addRow("last line without its end")
            << QByteArray("a\nb") << QByteArray("c") << QByteArray("a\nb\nc\n")
            << QByteArrayList{"a", "b", "c"};
        // With no line end anywhere to copy, CR LF is used, both to close "a" and after the item.
        QTest::addRow("one line without an end")
            << QByteArray("a") << QByteArray("c") << QByteArray("a\r\nc\r\n")
            << QByteArrayList{"a", "c"};
        QTest::addRow("empty file")
            << QByteArray() << QByteArray("c") << QByteArray("c\r\n") << QByteArrayList{"c"};
        // The second CR LF closes an empty item and is no spare line end, so "c" must come after
        // it and not in its place.
        QTest::addRow("an empty last item stays")
            << QByteArray("a\r\n\r\n") << QByteArray("c") << QByteArray("a\r\n\r\nc\r\n")
            << QByteArrayList{"a", "", "c"};
        // An empty item adds nothing but its line end. Were that an LF, the bytes would end in CR
        // LF and read back as the single item "a".
        QTest::addRow("an empty item after a CR")
            << QByteArray("a\r") << QByteArray() << QByteArray("a\r\r") << QByteArrayList{"a", ""};
        // The length is passed because a plain char pointer would stop at the NUL. It counts the
        // 12 characters written and the literal's own closing NUL. Everything from the first NUL
        // on gives way to the new item.
        QTest::addRow("text after a NUL is dropped")
            << QByteArray("a\r\n\0hidden\r\n", 13) << QByteArray("c") << QByteArray("a\r\nc\r\n")
            << QByteArrayList{"a", "c"};
        QTest::addRow("UTF-8 list, UTF-8 item")
            << QByteArray("caf\xc3\xa9\r\n") << QByteArray("n\xc3\xa9")
            << QByteArray("caf\xc3\xa9\r\nn\xc3\xa9\r\n")
            << QByteArrayList{"caf\xc3\xa9", "n\xc3\xa9"};
        // The lone E9 byte is not valid UTF-8 and marks the list as legacy, so the item's C3 A9 is
        // written as the single byte E9.
        QTest::addRow("legacy list: the item in its code page")
            << QByteArray("caf\xe9\r\nplain\r\n") << QByteArray("n\xc3\xa9")
            << QByteArray("caf\xe9\r\nplain\r\nn\xe9\r\n")
            << QByteArrayList{"caf\xe9", "plain", "n\xe9"};
        // D0 9B is a Cyrillic letter, for which Windows-1252 has no byte. The item keeps its UTF-8
        // bytes rather than losing the letter.
        QTest::addRow("legacy list, an item the code page cannot hold")
            << QByteArray("caf\xe9\r\n") << QByteArray("\xd0\x9b")
            << QByteArray("caf\xe9\r\n\xd0\x9b\r\n") << QByteArrayList{"caf\xe9", "\xd0\x9b"};
        QTest::addRow("an item that is not UTF-8 goes as it is")
            << QByteArray("a\r\n") << QByteArray("\xff\xfe") << QByteArray("a\r\n\xff\xfe\r\n")
            << QByteArrayList{"a", "\xff\xfe"};
    }

    void append_keepsEveryOtherByte()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, item);
        QFETCH(QByteArray, after);
        QFETCH(QByteArrayList, items);
        const QString list = path("list.tvl");
        QVERIFY(writeBytes(list, before));
        appendItemToListFile(list, item);
        QCOMPARE(readBytes(list), after);
        // Reading back through ItemList shows that the bytes also split into the right items, with
        // no extra empty one at the end.
        ItemList read;
        read.LoadFromFile(list);
        QByteArrayList texts;
        for (int i = 0; i < read.Count(); ++i)
            texts.append(read.Get(i));
        QCOMPARE(texts, items);
    }

    void append_refusesAFileChangedMeanwhile_data()
    {
        QTest::addColumn<QByteArray>("theirs");
        QTest::addColumn<bool>("replaced");
        // Same size and time, other bytes: only the contents tell.
        QTest::addRow("rewritten in place, same size and time")
            << QByteArray("A\r\nB\r\n") << false;
        // Written in place and with the old time set again, so the three added bytes are what
        // differs.
        QTest::addRow("grown") << QByteArray("a\r\nb\r\nz\r\n") << false;
        // Bytes and time equal the original's here, so only the identity of the file can give the
        // change away.
        QTest::addRow("replaced by another file") << QByteArray("a\r\nb\r\n") << true;
    }

    void append_refusesAFileChangedMeanwhile()
    {
        QFETCH(QByteArray, theirs);
        QFETCH(bool, replaced);
        const QString list = path("list.tvl");
        // Both the original and the changed file carry this one time, so a check of the time alone
        // finds nothing.
        const QDateTime when = QDateTime::fromSecsSinceEpoch(1700000000);
        QVERIFY(writeBytes(list, "a\r\nb\r\n"));
        QVERIFY(setModified(list, when));
        // Runs inside appendItemToListFile. A check that fails in here returns from the lambda
        // only; the failure is still recorded.
        const auto otherProgram = [&] {
            if (replaced) {
                const QString other = path("other.tvl");
                QVERIFY(writeBytes(other, theirs));
                QVERIFY(setModified(other, when));
                // QFile::rename does not overwrite an existing file, so the list has to go first.
                QVERIFY(QFile::remove(list));
                QVERIFY(QFile::rename(other, list));
                return;
            }
            // Writing starts at the first byte and truncates nothing, so `theirs` must be at least
            // as long as the original 6 bytes, or an old tail would stay.
            QFile file(list);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QCOMPARE(file.write(theirs), theirs.size());
            // Closing flushes the buffered bytes. A flush after setModified would move the time
            // again.
            file.close();
            QVERIFY(setModified(list, when));
        };
        try {
            appendItemToListFile(list, "mine", otherProgram);
            QFAIL("the item was added over another program's version");
        } catch (const EError &error) {
            QCOMPARE(error.message(),
                QStringLiteral("The file ") + list
                    + QStringLiteral(" was changed by another program: the item was not added"));
        }
        // A refusal must leave the other program's version whole, with no part of "mine" in it.
        QCOMPARE(readBytes(list), theirs);
    }

    void append_unreadableList_isAnOpenError_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addRow("missing") << QStringLiteral("missing.tvl");
        QTest::addRow("a folder") << QStringLiteral("folder.tvl");
    }

    void append_unreadableList_isAnOpenError()
    {
        QFETCH(QString, name);
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder.tvl")));
        const QString list = m_dir->filePath(name);
        QVERIFY_THROWS_EXCEPTION(EFOpenError, appendItemToListFile(list, "x"));
        // The failed append must not have created "missing.tvl" or left another file behind; the
        // folder made above is all there is.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
            QStringList{QStringLiteral("folder.tvl")});
    }

    void itemBytes_followTheWindowsList_data()
    {
        QTest::addColumn<QByteArrayList>("items");
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addRow("UTF-8 list") << QByteArrayList{"a", "caf\xc3\xa9"} << QByteArray("n\xc3\xa9")
                                    << QByteArray("n\xc3\xa9");
        // One legacy line decides for the whole list, even when it is the last, so the lines
        // before it must not settle the matter.
        QTest::addRow("a legacy line, last") << QByteArrayList{"a", "b", "caf\xe9"}
                                             << QByteArray("n\xc3\xa9") << QByteArray("n\xe9");
        QTest::addRow("ASCII into a legacy list")
            << QByteArrayList{"caf\xe9"} << QByteArray("plain") << QByteArray("plain");
        // No line speaks for a code page, so the item stays in UTF-8.
        QTest::addRow("empty list")
            << QByteArrayList{} << QByteArray("n\xc3\xa9") << QByteArray("n\xc3\xa9");
    }

    void itemBytes_followTheWindowsList()
    {
        QFETCH(QByteArrayList, items);
        QFETCH(QByteArray, item);
        QFETCH(QByteArray, bytes);
        ItemList list;
        for (const QByteArray &text : items)
            list.Add(text);
        QCOMPARE(itemBytesForList(item, list), bytes);
    }

    void noSuchItem_message_data()
    {
        QTest::addColumn<quint64>("n");
        QTest::addColumn<qsizetype>("count");
        QTest::addColumn<QString>("message");
        QTest::addRow("many") << quint64(7) << qsizetype(3)
                              << QStringLiteral("no item 7: the list has 3 items");
        // One item takes the singular "item"; an empty list, in the next row, says "no items"
        // instead of "0 items".
        QTest::addRow("one") << quint64(2) << qsizetype(1)
                             << QStringLiteral("no item 2: the list has 1 item");
        QTest::addRow("none") << quint64(1) << qsizetype(0)
                              << QStringLiteral("no item 1: the list has no items");
    }

    void noSuchItem_message()
    {
        QFETCH(quint64, n);
        QFETCH(qsizetype, count);
        QFETCH(QString, message);
        QCOMPARE(noSuchItemMessage(n, count), message);
    }
};

QTEST_GUILESS_MAIN(ListFileCommandsTest)
#include "ListFileCommandsTest.moc"
