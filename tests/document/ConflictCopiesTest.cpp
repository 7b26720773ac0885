/*
 * Checks how copies left beside a list by file syncing programs are found, and which of their
 * items the list lacks. The first tests put entries into a temporary folder and compare what
 * findConflictCopies returns: which names and kinds of entry count, in which order, and what
 * happens without a readable folder. The later ones compare items, first between two lists in
 * memory, then between a list and a copy on disk. File names pass through systemPath and
 * writeFile, so that names which are not UTF-8 keep their bytes. The data functions hold the
 * rules, one case a row; the functions they feed stay short.
 */
#include "document/ConflictCopies.h"
#include "document/ItemList.h"
#include "platform/Errors.h"
#include "platform/FileName.h"

#include "FileBytes.h"
#include "ItemListContents.h"
#include "RemoveTree.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <filesystem>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using namespace tavrolin;
using namespace tavrolin::test;

namespace {

// A file name as the system takes it: its bytes, or on Windows its UTF-16.
std::filesystem::path systemPath(const QString &file)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(file.toStdWString());
#else
    // Converting the QString to UTF-8 instead would name a different file whenever the name's
    // bytes are not UTF-8.
    return std::filesystem::path(fileNameToBytes(file).toStdString());
#endif
}

// Writes a file under a name as the program holds names (on Linux its
// bytes, which need not be UTF-8).
bool writeFile(const QString &path, const QByteArray &bytes)
{
#ifdef Q_OS_WIN
    return writeBytes(path, bytes);
#else
    return writeBytesNamed(fileNameToBytes(path), bytes);
#endif
}

// A failed check returns only from this function. The test that called it runs on, but is already
// marked as failed.
void setModified(const QString &path, std::filesystem::file_time_type time)
{
    std::error_code error;
    // The overload with an error code does not throw, so a failure is reported through QVERIFY2
    // with its message.
    std::filesystem::last_write_time(systemPath(path), time, error);
    QVERIFY2(!error, error.message().c_str());
}

// The `.+` stands for the folder, whose path differs from run to run.
const QRegularExpression unreadableFolderWarning(
    QStringLiteral("^Cannot look for conflict copies in .+\\. None are offered$"));

} // namespace

class ConflictCopiesTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row: the list, and one entry beside it, of the kind given.
    void findConflictCopies_namesAndKinds_data()
    {
        QTest::addColumn<QByteArray>("listName");
        QTest::addColumn<QByteArray>("entryName");
        // One of "file", "folder", "link", "fifo" or "none". With "none" nothing is made beside
        // the list.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("isCopy");

        const QString file = QStringLiteral("file");
        const auto row = [&](const char *what, const QByteArray &list, const QByteArray &entry,
                             const QString &kind, bool isCopy) {
            // addRow takes a printf format, so the description is passed as an argument and a
            // percent sign in it would do no harm.
            QTest::addRow("%s", what) << list << entry << kind << isCopy;
        };
        const QByteArray list = "name.tvl";

        // The pattern: the list's name without its extension, a space, the mark in brackets, then
        // the same extension.
        row("conflicted copy", list, "name (conflicted copy 2024-05-01).tvl", file, true);
        row("someone's conflicted copy", list, "name (Ana Lind's conflicted copy 2024-05-01).tvl",
            file, true);
        row("conflicted copy, date and time", list, "name (conflicted copy 2024-05-01 101500).tvl",
            file, true);
        // This form has no brackets: a date of 8 digits, a time of 6 and an id follow the words,
        // joined by hyphens.
        row("sync-conflict", list, "name.sync-conflict-20240501-101500-ABCDEF7.tvl", file, true);
        row("SFConflict", list, "name (SFConflict ana@example.org 2024-05-01-10-15-00).tvl", file,
            true);
        // The case of the fixed words does not matter, while the case of the list's own name and
        // extension does, as rows further down show.
        row("fixed words in another case", list, "name (Conflicted COPY 1).tvl", file, true);
        row("someone's, another case", list, "name (ana'S Conflicted Copy 1).tvl", file, true);
        row("sync-conflict, another case", list, "name.Sync-Conflict-20240501-101500-abc12.tvl",
            file, true);
        row("SFConflict, another case", list, "name (sfconflict x).tvl", file, true);
        row("list without extension", "name", "name (conflicted copy 2024-05-01)", file, true);
        row("list without extension, sync-conflict", "name",
            "name.sync-conflict-20240501-101500-ABCDEF7", file, true);
        row("another extension", "notes.txt", "notes (conflicted copy 1).txt", file, true);
        // Only the last dot starts the extension, so the mark stands between "my.list" and ".tvl".
        row("dots in the name", "my.list.tvl", "my.list (conflicted copy 1).tvl", file, true);
        // A leading dot starts no extension. The whole of ".tvl" is the name, and the mark follows
        // it.
        row("name is a dot file", ".tvl", ".tvl (conflicted copy 1)", file, true);
        // The bracket that counts is the last one before the extension, so a pair inside the mark
        // is allowed.
        row("brackets inside", list, "name (conflicted copy 2024-05-01 (1)).tvl", file, true);

        // The list lies in the folder that is searched and must not be offered as a copy of
        // itself.
        row("the list itself", list, list, QStringLiteral("none"), false);
        row("another extension after it", list, "name (conflicted copy).tvl.bak", file, false);
        // "othername" ends in "name", so the list's name has to match from the first character on.
        row("copy of another list", list, "othername (conflicted copy 2024-05-01).tvl", file,
            false);
        row("list's name in another case", list, "Name (conflicted copy 1).tvl", file, false);
        row("extension in another case", list, "name (conflicted copy 1).TVL", file, false);
        row("no space before the bracket", list, "name(conflicted copy 1).tvl", file, false);
        row("bracket not closed", list, "name (conflicted copy 1.tvl", file, false);
        // The words alone are not enough: something must stand between them and the closing
        // bracket.
        row("nothing after the words", list, "name (conflicted copy ).tvl", file, false);
        row("no words", list, "name (copy 1).tvl", file, false);
        // Before "'s" there must be an owner's name; an empty one does not count.
        row("nobody's copy", list, "name ('s conflicted copy 1).tvl", file, false);
        row("SFConflict alone", list, "name (SFConflict).tvl", file, false);
        // The date has 7 digits here instead of 8.
        row("sync-conflict, short date", list, "name.sync-conflict-2024051-101500-ABCDEF7.tvl",
            file, false);
        row("sync-conflict, no id", list, "name.sync-conflict-20240501-101500.tvl", file, false);
        row("sync-conflict, id not letters", list, "name.sync-conflict-20240501-101500-AB_C.tvl",
            file, false);
        // U+017F, the long s, folds to "s" in Unicode: not in a fixed word.
        row("sync-conflict, long s", list, "name.\xc5\xbfync-conflict-20240501-101500-ABCDEF7.tvl",
            file, false);
        row("mark after the extension", list, "name.tvl (conflicted copy 1)", file, false);
        // The list has the accented letter as one character, the entry as "e" and a combining
        // accent. They look alike, but names are compared without normalizing them.
        row("letters composed otherwise", "liste-\xc3\xa9.tvl",
            "liste-e\xcc\x81 (conflicted copy 1).tvl", file, false);
        // The names in this row and the next are right; what rules the entries out is that they
        // are not regular files.
        row("folder named like a copy", list, "name (conflicted copy 1).tvl",
            QStringLiteral("folder"), false);
        row("link named like a copy", list, "name (conflicted copy 1).tvl", QStringLiteral("link"),
            false);
#ifndef Q_OS_WIN
        row("name not UTF-8", "liste-\xe9.tvl", "liste-\xe9 (conflicted copy 1).tvl", file, true);
        // The same letter in another encoding makes another name: the bytes decide, not what they
        // show.
        row("name not UTF-8, copy in UTF-8", "liste-\xe9.tvl",
            "liste-\xc3\xa9 (conflicted copy 1).tvl", file, false);
        row("FIFO named like a copy", list, "name (conflicted copy 1).tvl", QStringLiteral("fifo"),
            false);
#endif
    }

    void findConflictCopies_namesAndKinds()
    {
        QFETCH(QByteArray, listName);
        QFETCH(QByteArray, entryName);
        QFETCH(QString, kind);
        QFETCH(bool, isCopy);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Names that are not UTF-8 are more than QTemporaryDir can remove.
        const auto remove = qScopeGuard([&] { removeTree(QFile::encodeName(dir.path())); });
        const QString list = dir.path() + u'/' + fileNameFromBytes(listName);
        const QString entry = dir.path() + u'/' + fileNameFromBytes(entryName);
        QVERIFY(writeFile(list, "A\r\n"));

        std::error_code error;
        if (kind == u"file") {
            QVERIFY(writeFile(entry, "B\r\n"));
            // The name rule is checked by itself for files only. For a folder, link or FIFO the
            // name does fit, and isCopy is false because of the kind.
            QCOMPARE(
                isConflictCopyName(lastPartOfFileName(list), lastPartOfFileName(entry)), isCopy);
        } else if (kind == u"folder") {
            std::filesystem::create_directory(systemPath(entry), error);
        } else if (kind == u"link") {
            // To the list: a regular file behind it.
            std::filesystem::create_symlink(systemPath(list), systemPath(entry), error);
#ifdef Q_OS_WIN
            // Windows may refuse symbolic links to an ordinary user. The row is then skipped,
            // since without the link it would prove nothing.
            if (error)
                QSKIP(("no symbolic link can be made here: " + error.message()).c_str());
#endif
        } else if (kind == u"fifo") {
#ifndef Q_OS_WIN
            // Opening a FIFO to read waits for a writer, so a search that opened its entries would
            // hang here.
            QCOMPARE(::mkfifo(fileNameToBytes(entry).constData(), 0600), 0);
#endif
        }
        // Branches that do not use `error` leave it clear, so this one check serves all kinds.
        QVERIFY2(!error, error.message().c_str());

        // The result holds full paths, built from the folder of the list that was passed in.
        QCOMPARE(findConflictCopies(list), isCopy ? QStringList{entry} : QStringList{});
    }

    void findConflictCopies_newestFirst()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const auto at = [&](const char *name) { return dir.filePath(QString::fromUtf8(name)); };
        const QString list = at("name.tvl");
        const QString oldest = at("name (conflicted copy 2024-01-01).tvl");
        const QString newest = at("name.sync-conflict-20240301-120000-ABCDEF7.tvl");
        // Equal times are ordered by name, so Ana's copy comes before Bo's.
        const QString sameTimeA = at("name (Ana's conflicted copy 2024-02-01).tvl");
        const QString sameTimeB = at("name (Bo's conflicted copy 2024-02-01).tvl");
        const QString other = at("other (conflicted copy 2024-05-01).tvl");
        // B is written before A, so that the order of creation cannot produce the expected result
        // by chance.
        for (const QString &file : {list, oldest, newest, sameTimeB, sameTimeA, other})
            QVERIFY(writeFile(file, "A\r\n"));
        // Taken once, so that sameTimeA and sameTimeB get exactly the same time.
        const auto now = std::filesystem::file_time_type::clock::now();
        setModified(oldest, now - std::chrono::hours(300));
        setModified(newest, now - std::chrono::hours(2));
        setModified(sameTimeA, now - std::chrono::hours(100));
        setModified(sameTimeB, now - std::chrono::hours(100));
        // The list and another list's copy are newer still, and neither is
        // one of them.
        QCOMPARE(findConflictCopies(list), (QStringList{newest, sameTimeA, sameTimeB, oldest}));
    }

    void findConflictCopies_noFolder_isEmpty_data()
    {
        QTest::addColumn<QString>("listPath");
        QTest::addColumn<bool>("warns");
        QTest::addRow("folder missing") << QStringLiteral("missing/name.tvl") << true;
        // The parent "file" exists but is a regular file, written by the test below, so it cannot
        // be listed.
        QTest::addRow("folder is a file") << QStringLiteral("file/name.tvl") << true;
        // Without a slash the name has no folder to search, and that is no reason for a warning.
        QTest::addRow("untitled") << QStringLiteral("(untitled)") << false;
    }

    void findConflictCopies_noFolder_isEmpty()
    {
        QFETCH(QString, listPath);
        QFETCH(bool, warns);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(writeFile(dir.filePath(QStringLiteral("file")), "A\r\n"));
        // Had "(untitled)" a folder, it would be the current one.
        QVERIFY(writeFile(dir.filePath(QStringLiteral("(untitled) (conflicted copy 1)")), "B"));
        const QString here = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        // Declared after `dir`, so it runs before the folder is deleted. Otherwise the process
        // would be left in a folder that no longer exists, and Windows would refuse to delete it.
        const auto back = qScopeGuard([&] { QDir::setCurrent(here); });
        const QString path = listPath.contains(u'/') ? dir.filePath(listPath) : listPath;
        // Both branches are strict: the expected warning must come, and in the untitled case any
        // warning fails the test.
        if (warns)
            QTest::ignoreMessage(QtWarningMsg, unreadableFolderWarning);
        else
            QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        QCOMPARE(findConflictCopies(path), QStringList{});
    }

    void itemsMissingFrom_data()
    {
        QTest::addColumn<QByteArrayList>("list");
        QTest::addColumn<QByteArrayList>("copy");
        QTest::addColumn<QByteArrayList>("missing");

        // What is missing comes in the order of the copy. "cafe" without the accent is a different
        // item.
        QTest::addRow("UTF-8 letters") << QByteArrayList{"caf\xc3\xa9", "tea"}
                                       << QByteArrayList{"cafe", "caf\xc3\xa9", "th\xc3\xa9"}
                                       << QByteArrayList{"cafe", "th\xc3\xa9"};
        QTest::addRow("Windows-1252 byte, list in UTF-8")
            << QByteArrayList{"caf\xc3\xa9"} << QByteArrayList{"caf\xe9", "caf\xc3\xa9"}
            << QByteArrayList{"caf\xe9"};
        // The reverse of the row above: the list now holds the E9 form, so the UTF-8 form is what
        // is missing. Neither is converted to match the other.
        QTest::addRow("Windows-1252 byte, copy in UTF-8")
            << QByteArrayList{"caf\xe9"} << QByteArrayList{"caf\xe9", "caf\xc3\xa9"}
            << QByteArrayList{"caf\xc3\xa9"};
        // An empty item counts like any other, and though it stands twice in the copy it is given
        // once.
        QTest::addRow("empty item missing")
            << QByteArrayList{"A"} << QByteArrayList{"", "A", ""} << QByteArrayList{""};
        QTest::addRow("empty item present")
            << QByteArrayList{"", "A"} << QByteArrayList{"", "B"} << QByteArrayList{"B"};
        // C and B are new, the second C is a repeat, A is in the list, and the second B is a
        // repeat again. That leaves C, B.
        QTest::addRow("repeated in the copy: once, where it first stands") << QByteArrayList{
            "A"} << QByteArrayList{"C", "B", "C", "A", "B"} << QByteArrayList{"C", "B"};
        QTest::addRow("all present") << QByteArrayList{"A", "B", "C", "A"}
                                     << QByteArrayList{"C", "A", "C"} << QByteArrayList{};
        QTest::addRow("empty list")
            << QByteArrayList{} << QByteArrayList{"B", "A", "B"} << QByteArrayList{"B", "A"};
        QTest::addRow("empty copy") << QByteArrayList{"A"} << QByteArrayList{} << QByteArrayList{};
        // Only whole, equal items match: "a" is just the start of "ab", "ab " has a space more,
        // and "Ab" differs in case.
        QTest::addRow("exact bytes: prefix, space, case")
            << QByteArrayList{"ab", "A"} << QByteArrayList{"a", "ab ", "Ab", "A", "ab"}
            << QByteArrayList{"a", "ab ", "Ab"};
        // Items are compared as units, so "x" and "y" do not match the two halves of "x\r\ny".
        QTest::addRow("line break inside an item")
            << QByteArrayList{"x\r\ny"} << QByteArrayList{"x", "y", "x\r\ny"}
            << QByteArrayList{"x", "y"};
    }

    void itemsMissingFrom()
    {
        QFETCH(QByteArrayList, list);
        QFETCH(QByteArrayList, copy);
        QFETCH(QByteArrayList, missing);
        ItemList listItems;
        ItemList copyItems;
        fill(listItems, list);
        fill(copyItems, copy);
        // The namespace is needed because this test function has the same name and would otherwise
        // hide the function under test.
        QCOMPARE(tavrolin::itemsMissingFrom(listItems, copyItems), missing);
        // Both lists as they were.
        QCOMPARE(contents(listItems), list);
        QCOMPARE(contents(copyItems), copy);
    }

    // The copy is read as the list itself would be: any line end, a NUL
    // ending the text, bytes as they are.
    void itemsMissingFromCopy_readsLikeTheList_data()
    {
        QTest::addColumn<QByteArray>("copyBytes");
        QTest::addColumn<QByteArrayList>("missing");

        // The list in these rows holds A and B, so of C, A and D the first and the last are
        // missing.
        QTest::addRow("CR LF") << QByteArray("C\r\nA\r\nD\r\n") << QByteArrayList{"C", "D"};
        QTest::addRow("LF") << QByteArray("A\nC\nB\n") << QByteArrayList{"C"};
        // The last line has no end, yet B is read as an item; being in the list, it is not
        // reported.
        QTest::addRow("CR") << QByteArray("C\rA\rB") << QByteArrayList{"C"};
        QTest::addRow("no last line end") << QByteArray("A\r\nC") << QByteArrayList{"C"};
        // The lines read as "", "", "C" and "". The empty item is reported once, at its first
        // place.
        QTest::addRow("empty lines") << QByteArray("\r\n\nC\r\n\r\n") << QByteArrayList{"", "C"};
        QTest::addRow("Windows-1252")
            << QByteArray("caf\xe9\r\nA\r\n") << QByteArrayList{"caf\xe9"};
        // The length of 11 carries the bytes past the NUL, where a plain char pointer would stop.
        // D, cut off by the NUL, still counts; E and F do not.
        QTest::addRow("NUL ends the text")
            << QByteArray("C\r\nD\0E\r\nF\r\n", 11) << QByteArrayList{"C", "D"};
        // An empty file holds no items at all, not one empty item, which the list would lack.
        QTest::addRow("empty file") << QByteArray() << QByteArrayList{};
    }

    void itemsMissingFromCopy_readsLikeTheList()
    {
        QFETCH(QByteArray, copyBytes);
        QFETCH(QByteArrayList, missing);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString listPath = dir.filePath(QStringLiteral("name.tvl"));
        const QString copyPath = dir.filePath(QStringLiteral("name (conflicted copy 1).tvl"));
        QVERIFY(writeFile(listPath, "A\r\nB\r\n"));
        QVERIFY(writeFile(copyPath, copyBytes));
        ItemList list;
        // The list is loaded from disk as well, so both sides of the comparison come from files.
        list.LoadFromFile(listPath);

        QCOMPARE(itemsMissingFromCopy(list, copyPath), missing);
        // Read only.
        QCOMPARE(readBytes(copyPath), copyBytes);
        QCOMPARE(contents(list), (QByteArrayList{"A", "B"}));
    }

    void itemsMissingFromCopy_unreadable_raisesOpenError()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.filePath(QStringLiteral("name (conflicted copy 1).tvl"));
        // A folder has the copy's name here: it exists, but cannot be read as a file.
        QVERIFY(QDir().mkdir(folder));
        ItemList list;
        fill(list, {"A"});
        QVERIFY_THROWS_EXCEPTION(EFOpenError, itemsMissingFromCopy(list, folder));
        // A copy that has vanished since it was found raises the same error. An empty result would
        // claim that nothing is missing from the list.
        QVERIFY_THROWS_EXCEPTION(EFOpenError,
            itemsMissingFromCopy(list, dir.filePath(QStringLiteral("gone (conflicted copy).tvl"))));
    }
};

// No widgets are used, so a QCoreApplication is enough and the test needs no display.
QTEST_GUILESS_MAIN(ConflictCopiesTest)
#include "ConflictCopiesTest.moc"
