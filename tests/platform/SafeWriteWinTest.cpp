#include "document/ItemList.h"
#include "platform/Errors.h"
#include "platform/FileName.h"
#include "platform/SafeWrite.h"

#include "FileBytes.h"
#include "WinFiles.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace tavrolin;
using namespace tavrolin::test;

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

void verifyCreateError(const QString &path, const QByteArray &data)
{
    try {
        safeWriteFile(path, data);
        QFAIL("no error raised");
    } catch (const EFCreateError &e) {
        QCOMPARE(e.message(), s("Cannot create file ") + path);
    }
}

} // namespace

// What a save keeps of the file it replaces on Windows, and what it refuses.
class SafeWriteWinTest : public QObject
{
    Q_OBJECT

private slots:
    // The new contents come in a new file (its index changes), which takes
    // over the old one's attributes and creation time; the archive bit says
    // it changed.
    void existingFile_keepsAttributesAndCreationTime()
    {
        QTemporaryDir dir;
        const QString p = dir.filePath(s("f.tvl"));
        QVERIFY(writeBytes(p, "old\r\n"));
        const qint64 yearAgo = nowInTicks() - qint64(365) * 24 * 3600 * 10000000;
        QVERIFY(setTimes(p, yearAgo, true));
        // Wine keeps no creation time of its own (Linux file systems have
        // no settable one): there the new file's is not compared.
        const bool keepsCreation = ticksOf(informationOf(p)->ftCreationTime) == yearAgo;
        QVERIFY(::SetFileAttributesW(wide(p),
            FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED));
        // What the file system keeps of them (Wine: not "not indexed").
        const DWORD kept = attributesOf(p) & ~DWORD(FILE_ATTRIBUTE_ARCHIVE);
        QCOMPARE(kept & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM),
            DWORD(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
        const quint64 before = fileIndexOf(p);

        safeWriteFile(p, "new\r\n");

        QCOMPARE(readBytes(p), QByteArray("new\r\n"));
        QVERIFY(fileIndexOf(p) != before);
        QCOMPARE(attributesOf(p), kept | FILE_ATTRIBUTE_ARCHIVE);
        if (keepsCreation)
            QCOMPARE(ticksOf(informationOf(p)->ftCreationTime), yearAgo);
        else
            qInfo("the file system keeps no creation time: not compared");
        QCOMPARE(entriesOf(dir.path()), QStringList{s("f.tvl")});
    }

    // Who may use the file stays as it was: owner and DACL read back equal,
    // where a new file in the same folder gets others.
    void existingFile_keepsOwnerAndDacl()
    {
        QTemporaryDir dir;
        const QString p = dir.filePath(s("f.tvl"));
        const QString fresh = dir.filePath(s("fresh.tvl"));
        QVERIFY(writeBytes(p, "old\r\n"));
        QVERIFY(writeBytes(fresh, "x"));
        const QString user = currentUserSid();
        QVERIFY(!user.isEmpty());
        QVERIFY(setDacl(p, s("D:P(A;;FA;;;%1)").arg(user)));
        const QString before = securityOf(p);
        QVERIFY2(before != securityOf(fresh), qPrintable(before));

        safeWriteFile(p, "new\r\n");

        QCOMPARE(readBytes(p), QByteArray("new\r\n"));
        QCOMPARE(securityOf(p), before);
        QCOMPARE(entriesOf(dir.path()), (QStringList{s("f.tvl"), s("fresh.tvl")}));
    }

    void newFile_hasNoTemporaryMarks()
    {
        QTemporaryDir dir;
        const QString p = dir.filePath(s("new.tvl"));
        safeWriteFile(p, "A\r\n");
        QCOMPARE(readBytes(p), QByteArray("A\r\n"));
        QCOMPARE(attributesOf(p) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY), DWORD(0));
        QCOMPARE(entriesOf(dir.path()), QStringList{s("new.tvl")});
    }

    void readOnlyFile_refused_oldBytesKept()
    {
        QTemporaryDir dir;
        const QString p = dir.filePath(s("f.tvl"));
        QVERIFY(writeBytes(p, "old\r\n"));
        QVERIFY(::SetFileAttributesW(wide(p), FILE_ATTRIBUTE_READONLY));
        const DWORD attributes = attributesOf(p);
        QVERIFY(attributes & FILE_ATTRIBUTE_READONLY);
        verifyCreateError(p, "new\r\n");
        QCOMPARE(readBytes(p), QByteArray("old\r\n"));
        QCOMPARE(attributesOf(p), attributes);
        QCOMPARE(entriesOf(dir.path()), QStringList{s("f.tvl")});
        QVERIFY(::SetFileAttributesW(wide(p), FILE_ATTRIBUTE_NORMAL));
    }

    // Another program holds the file open: the list is read only when that
    // program lets others read and does not write itself (the reader shares
    // reading only), and saved only when it has no access to the data at
    // all (the writer shares nothing). A refusal leaves the file and no
    // temporary.
    void fileHeldOpen_data()
    {
        QTest::addColumn<quint32>("access");
        QTest::addColumn<quint32>("share");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<bool>("writable");
        constexpr quint32 all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
        QTest::addRow("reader sharing reading")
            << quint32(GENERIC_READ) << quint32(FILE_SHARE_READ) << true << false;
        QTest::addRow("reader sharing everything") << quint32(GENERIC_READ) << all << true << false;
        QTest::addRow("reader sharing nothing") << quint32(GENERIC_READ) << 0u << false << false;
        QTest::addRow("writer sharing everything")
            << quint32(GENERIC_WRITE) << all << false << false;
        QTest::addRow("attributes only") << quint32(FILE_READ_ATTRIBUTES) << all << true << true;
    }

    void fileHeldOpen()
    {
        QFETCH(quint32, access);
        QFETCH(quint32, share);
        QFETCH(bool, readable);
        QFETCH(bool, writable);
        QTemporaryDir dir;
        const QString p = dir.filePath(s("f.tvl"));
        QVERIFY(writeBytes(p, "A\r\nB\r\n"));
        std::optional<OtherHandle> other(std::in_place, p, access, share);
        QVERIFY(other->isOpen());

        ItemList list;
        list.Add("keep");
        try {
            list.LoadFromFile(p);
            QVERIFY(readable);
            QCOMPARE(list.Count(), 2);
        } catch (const EFOpenError &e) {
            QVERIFY(!readable);
            QCOMPARE(e.message(), s("Cannot open file ") + p);
            QCOMPARE(list.Count(), 1);
        }

        if (writable)
            safeWriteFile(p, "new\r\n");
        else
            verifyCreateError(p, "new\r\n");
        // (Wine's ReplaceFileW moves the old file aside under another name
        // and deletes it, which takes effect when the other handle closes.)
        other.reset();
        QCOMPARE(readBytes(p), writable ? QByteArray("new\r\n") : QByteArray("A\r\nB\r\n"));
        QCOMPARE(entriesOf(dir.path()), QStringList{s("f.tvl")});
    }

    // A file with a second name is written in place, so that both names
    // keep naming one file.
    void hardLinkedFile_savedInPlace()
    {
        QTemporaryDir dir;
        const QString p = dir.filePath(s("f.tvl"));
        const QString other = dir.filePath(s("other name.tvl"));
        QVERIFY(writeBytes(p, QByteArray(3000, 'o')));
        QVERIFY(::CreateHardLinkW(wide(other), wide(p), nullptr));
        const quint64 before = fileIndexOf(p);

        ItemList list;
        list.Add("new");
        list.Add("");
        list.SaveToFile(p);

        QCOMPARE(readBytes(p), QByteArray("new\r\n\r\n"));
        QCOMPARE(readBytes(other), QByteArray("new\r\n\r\n"));
        QCOMPARE(fileIndexOf(p), before);
        QCOMPARE(informationOf(p)->nNumberOfLinks, DWORD(2));
        QCOMPARE(entriesOf(dir.path()), (QStringList{s("f.tvl"), s("other name.tvl")}));
    }

    // Through a symbolic link the file it names is saved and the link
    // stays; ReplaceLink puts a file in the link's place instead.
    void symbolicLink_data()
    {
        QTest::addColumn<bool>("follow");
        QTest::addColumn<bool>("dangling");
        QTest::addRow("followed") << true << false;
        QTest::addRow("followed, dangling") << true << true;
        QTest::addRow("replaced") << false << false;
    }

    void symbolicLink()
    {
        QFETCH(bool, follow);
        QFETCH(bool, dangling);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(s("real")));
        const QString target = QDir::toNativeSeparators(dir.filePath(s("real/doc.tvl")));
        const QString link = dir.filePath(s("link.tvl"));
        if (!dangling)
            QVERIFY(writeBytes(target, "old\r\n"));
        if (!makeSymbolicLink(link, target))
            QSKIP("no symbolic link can be made here");
        QCOMPARE(symbolicLinkTarget(link), std::optional<QString>(target));

        safeWriteFile(
            link, "new\r\n", follow ? LinkHandling::FollowLink : LinkHandling::ReplaceLink);

        QCOMPARE(readBytes(link), QByteArray("new\r\n"));
        QCOMPARE(readBytes(target), follow ? QByteArray("new\r\n") : QByteArray("old\r\n"));
        QCOMPARE(bool(attributesOf(link) & FILE_ATTRIBUTE_REPARSE_POINT), follow);
        QCOMPARE(entriesOf(dir.path()), (QStringList{s("link.tvl"), s("real")}));
        QCOMPARE(entriesOf(dir.filePath(s("real"))), QStringList{s("doc.tvl")});
    }

    // What a killed save left behind goes with the next good save of that
    // file, and nothing else does: only a file with the temporary's name
    // and marks that nobody holds open and that has not changed for two
    // minutes.
    void leftovers_onlyProvablyOwnTemporariesGo_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<quint32>("attributes");
        QTest::addColumn<bool>("old");
        QTest::addColumn<bool>("heldOpen");
        QTest::addColumn<bool>("removed");
        constexpr quint32 marks = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY;
        const QString temp = s(".f.tvl.tavrolin-save-AbC123");
        QTest::addRow("leftover") << temp << marks << true << false << true;
        QTest::addRow("recent") << temp << marks << false << false << false;
        QTest::addRow("held open") << temp << marks << true << true << false;
        QTest::addRow("hidden only")
            << temp << quint32(FILE_ATTRIBUTE_HIDDEN) << true << false << false;
        QTest::addRow("another file's")
            << s(".g.tvl.tavrolin-save-AbC123") << marks << true << false << false;
        QTest::addRow("longer name") << temp + u'x' << marks << true << false << false;
    }

    void leftovers_onlyProvablyOwnTemporariesGo()
    {
        QFETCH(QString, name);
        QFETCH(quint32, attributes);
        constexpr quint32 marks = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY;
        QFETCH(bool, old);
        QFETCH(bool, heldOpen);
        QFETCH(bool, removed);
        QTemporaryDir dir;
        const QString leftover = dir.filePath(name);
        QVERIFY(writeBytes(leftover, "half"));
        const QString probe = dir.filePath(s("probe"));
        QVERIFY(writeBytes(probe, ""));
        QVERIFY(::SetFileAttributesW(wide(probe), FILE_ATTRIBUTE_TEMPORARY));
        if (attributes != marks && !(attributesOf(probe) & FILE_ATTRIBUTE_TEMPORARY))
            QSKIP("this file system does not keep the temporary attribute (Wine)");
        QVERIFY(QFile::remove(probe));
        if (old)
            QVERIFY(setTimes(leftover, nowInTicks() - qint64(3600) * 10000000, false));
        QVERIFY(::SetFileAttributesW(wide(leftover), attributes));
        std::optional<OtherHandle> holder;
        if (heldOpen)
            holder.emplace(leftover, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE);

        safeWriteFile(dir.filePath(s("f.tvl")), "A\r\n");

        QCOMPARE(readBytes(dir.filePath(s("f.tvl"))), QByteArray("A\r\n"));
        QCOMPARE(entriesOf(dir.path()).contains(name), !removed);
        holder.reset();
        ::SetFileAttributesW(wide(leftover), FILE_ATTRIBUTE_NORMAL);
    }

    // A path beyond MAX_PATH is saved, replaced and read like any other.
    void longPath_savedAndRead()
    {
        QTemporaryDir dir;
        QString folder = QDir::toNativeSeparators(dir.path());
        while (folder.size() < 300)
            folder += s("\\") + QString(40, u'\u00e9');
        QVERIFY(makeFolders(folder));
        const QString p = folder + s("\\list.tvl");
        QVERIFY(p.size() > MAX_PATH);
        safeWriteFile(p, "A\r\n");
        safeWriteFile(p, "B\r\n");
        QVERIFY(isExistingNonFolder(p));
        QCOMPARE(readSmallFile(p, 100), std::optional<QByteArray>("B\r\n"));
        QCOMPARE(entriesOf(folder), QStringList{s("list.tvl")});
    }

    // A failure while the new contents are produced leaves the old file
    // and no temporary, whatever the old file's attributes.
    void failedProducer_leavesOldFile()
    {
        QTemporaryDir dir;
        const QString p = dir.filePath(s("f.tvl"));
        QVERIFY(writeBytes(p, "old\r\n"));
        QVERIFY(::SetFileAttributesW(wide(p), FILE_ATTRIBUTE_HIDDEN));
        const DWORD attributes = attributesOf(p);
        int calls = 0;
        const auto failing = [&]() -> QByteArrayView {
            if (++calls == 2)
                throw EWriteError::standard();
            return QByteArrayView("new");
        };
        QVERIFY_THROWS_EXCEPTION(EWriteError, safeWriteFile(p, failing));
        QCOMPARE(readBytes(p), QByteArray("old\r\n"));
        QCOMPARE(attributesOf(p), attributes);
        QCOMPARE(entriesOf(dir.path()), QStringList{s("f.tvl")});
    }
};

QTEST_GUILESS_MAIN(SafeWriteWinTest)
#include "SafeWriteWinTest.moc"
