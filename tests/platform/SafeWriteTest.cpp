#include "document/ItemList.h"
#include "platform/Errors.h"
#include "platform/SafeWrite.h"

#include "FileBytes.h"
#include "ImmutableFlag.h"
#include "MountGuard.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tavrolin;
using namespace tavrolin::test;

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// Writes zeros into `path` until the file system is full.
bool fillUp(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray block(4096, '\0');
    bool full = false;
    for (int i = 0; i < 100000 && !full; ++i)
        full = ::write(fd, block.constData(), size_t(block.size())) < 0 && errno == ENOSPC;
    while (full && ::write(fd, "", 1) == 1) {
    }
    ::close(fd);
    return full;
}

} // namespace

class SafeWriteTest : public QObject
{
    Q_OBJECT

private slots:
    void replacesContentsExactly()
    {
        QTemporaryDir dir;
        const QString p = dir.filePath(s("f.tvl"));
        QVERIFY(writeBytes(p, QByteArray(5000, 'x')));
        safeWriteFile(p, "new");
        QCOMPARE(readBytes(p), QByteArray("new"));
        safeWriteFile(p, "");
        QCOMPARE(readBytes(p), QByteArray());
        QCOMPARE(entriesOf(dir.path()), QStringList{s("f.tvl")});
    }

    // What a killed save left behind goes with the next good save of that
    // file; a temporary still in use (recent) and other files' stay.
    // Contents handed out piece by piece arrive whole and in order; a
    // producer that fails part way leaves the old file and no temporary.
    void producedPieces_writtenInOrder_orNotAtAll()
    {
        QTemporaryDir dir;
        const QString p = dir.filePath(s("f.tvl"));
        QVERIFY(writeBytes(p, QByteArray("old")));
        const QByteArrayList pieces{QByteArray("first "), QByteArray(70000, 'm'), QByteArray(" last")};
        qsizetype next = 0;
        safeWriteFile(p, [&]() -> QByteArrayView { return next < pieces.size() ? pieces[next++] : QByteArrayView(); });
        QCOMPARE(readBytes(p), pieces.join());

        next = 0;
        const auto failing = [&]() -> QByteArrayView {
            if (next == 1)
                throw EWriteError::standard();
            return pieces[next++];
        };
        QVERIFY_THROWS_EXCEPTION(EWriteError, safeWriteFile(p, failing));
        QCOMPARE(readBytes(p), pieces.join());
        QCOMPARE(entriesOf(dir.path()), QStringList{s("f.tvl")});
    }

    // The item list writes through a chunk of 1 MiB: items longer than a
    // chunk, and line ends split across two chunks, come out unchanged.
    void itemListSave_acrossChunkBorders_data()
    {
        QTest::addColumn<QList<int>>("lengths");
        constexpr int chunk = 1 << 20;
        QTest::addRow("CR ends a chunk") << QList<int>{chunk - 1, 5};
        QTest::addRow("line end fills a chunk, empty item next") << QList<int>{chunk - 2, 0, 7};
        QTest::addRow("item of three chunks") << QList<int>{10, 3 * chunk + 17, 0};
        QTest::addRow("exactly one chunk") << QList<int>{chunk - 2};
    }

    void itemListSave_acrossChunkBorders()
    {
        QFETCH(QList<int>, lengths);
        QTemporaryDir dir;
        const QString p = dir.filePath(s("f.tvl"));
        ItemList list;
        QByteArray expected;
        for (qsizetype i = 0; i < lengths.size(); ++i) {
            const QByteArray item(lengths[i], char('a' + i));
            list.Add(item);
            expected += item + "\r\n";
        }
        list.SaveToFile(p);
        QCOMPARE(readBytes(p), expected);
    }

    void killedSaveLeftovers_removedByNextSave()
    {
        QTemporaryDir dir;
        const QString p = dir.filePath(s("f.tvl"));
        QVERIFY(writeBytes(p, "old"));
        const QString stale = dir.filePath(s(".f.tvl.Ab12Cd"));
        const QString recent = dir.filePath(s(".f.tvl.Zz99Yy"));
        const QString otherFiles = dir.filePath(s(".g.tvl.Ab12Cd"));
        const QString lookalike = dir.filePath(s(".f.tvl.toolong1"));
        for (const QString &file : {stale, recent, otherFiles, lookalike})
            QVERIFY(writeBytes(file, "partial"));
        const QDateTime longAgo = QDateTime::currentDateTime().addSecs(-3600);
        for (const QString &file : {stale, otherFiles, lookalike}) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(longAgo, QFileDevice::FileModificationTime));
        }

        safeWriteFile(p, "new");
        QCOMPARE(readBytes(p), QByteArray("new"));
        QCOMPARE(entriesOf(dir.path()),
                 (QStringList{s(".f.tvl.Zz99Yy"), s(".f.tvl.toolong1"), s(".g.tvl.Ab12Cd"), s("f.tvl")}));
    }

    void newFile_followsUmask()
    {
        QTemporaryDir dir;
        const QString p = dir.filePath(s("new.tvl"));
        const mode_t old = ::umask(022);
        safeWriteFile(p, "x");
        ::umask(old);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(p).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0644));
    }

    void existingFile_keepsPermissions()
    {
        QTemporaryDir dir;
        const QString p = dir.filePath(s("f.tvl"));
        QVERIFY(writeBytes(p, "old"));
        QCOMPARE(::chmod(QFile::encodeName(p).constData(), 0640), 0);
        safeWriteFile(p, "new");
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(p).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0640));
        QCOMPARE(readBytes(p), QByteArray("new"));
    }

    void symlinkedDocument_keepsItsLink_data()
    {
        QTest::addColumn<bool>("relative");
        QTest::addColumn<bool>("dangling");
        QTest::addRow("absolute link") << false << false;
        QTest::addRow("relative link") << true << false;
        QTest::addRow("dangling link") << true << true;
    }

    void symlinkedDocument_keepsItsLink()
    {
        QFETCH(bool, relative);
        QFETCH(bool, dangling);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(s("real")));
        const QString target = dir.filePath(s("real/doc.tvl"));
        const QString link = dir.filePath(s("link.tvl"));
        if (!dangling)
            QVERIFY(writeBytes(target, "old"));
        QVERIFY(QFile::link(relative ? s("real/doc.tvl") : target, link));
        safeWriteFile(link, "new");
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readBytes(target), QByteArray("new"));
        QCOMPARE(entriesOf(dir.filePath(s("real"))), QStringList{s("doc.tvl")});
    }

    void missingFolder_cannotCreate()
    {
        QTemporaryDir dir;
        const QString p = dir.filePath(s("none/f.tvl"));
        try {
            safeWriteFile(p, "x");
            QFAIL("no error raised");
        } catch (const EFCreateError &e) {
            QCOMPARE(e.message(), s("Cannot create file ") + p);
        }
        QCOMPARE(entriesOf(dir.path()), QStringList());
    }

    // Disk full, for a text that fits a stdio-sized buffer and one that
    // does not: the old file stays byte for byte, no temporary file stays.
    void diskFull_keepsOldFile_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("throughItemList");
        QTest::addRow("8 KiB") << 8 * 1024 << false;
        QTest::addRow("40 KiB") << 40 * 1024 << false;
        QTest::addRow("item list, 8 KiB") << 8 * 1024 << true;
        QTest::addRow("item list, 40 KiB") << 40 * 1024 << true;
    }

    void diskFull_keepsOldFile()
    {
        QFETCH(int, size);
        QFETCH(bool, throughItemList);
        QTemporaryDir dir;
        const MountGuard mount = MountGuard::tmpfs(dir.path(), "64k");
        if (!mount.ok())
            QSKIP(mount.why().constData());

        const QString p = dir.filePath(s("doc.tvl"));
        QByteArray old;
        for (int i = 0; i < 300; ++i)
            old += "old item " + QByteArray::number(i) + "\r\n";
        QVERIFY(writeBytes(p, old));
        QVERIFY(fillUp(dir.filePath(s("filler"))));
        const QStringList before = entriesOf(dir.path());

        ItemList list;
        const QByteArray line(98, 'n');
        for (int i = 0; i < size / 100; ++i)
            list.Add(line);
        QByteArray text(size, 'n');
        try {
            if (throughItemList)
                list.SaveToFile(p);
            else
                safeWriteFile(p, text);
            QFAIL("a save onto a full disk reported success");
        } catch (const EWriteError &e) {
            QCOMPARE(e.message(), s("Stream write error"));
        } catch (const EFCreateError &e) {
            QCOMPARE(e.message(), s("Cannot create file ") + p);
        }
        QCOMPARE(readBytes(p), old);
        QCOMPARE(entriesOf(dir.path()), before);

        // with room again the same save goes through
        QVERIFY(QFile::remove(dir.filePath(s("filler"))));
        if (throughItemList)
            list.SaveToFile(p);
        else
            safeWriteFile(p, text);
        QCOMPARE(readBytes(p).size(), throughItemList ? qsizetype(size / 100 * 100) : qsizetype(size));
    }

    void immutableFile_cannotCreate()
    {
        QTemporaryDir dir;
        const QString p = dir.filePath(s("doc.tvl"));
        QVERIFY(writeBytes(p, "old\r\n"));
        const ImmutableFlag flag(p);
        if (!flag.ok())
            QSKIP(flag.why().constData());
        try {
            safeWriteFile(p, "new\r\n");
            QFAIL("no error raised");
        } catch (const EFCreateError &e) {
            QCOMPARE(e.message(), s("Cannot create file ") + p);
        }
        QCOMPARE(readBytes(p), QByteArray("old\r\n"));
        QCOMPARE(entriesOf(dir.path()), QStringList{s("doc.tvl")});
    }

    void readOnlyMount_cannotCreate()
    {
        QTemporaryDir source;
        QTemporaryDir view;
        const QString original = source.filePath(s("doc.tvl"));
        QVERIFY(writeBytes(original, "old\r\n"));
        const MountGuard mount = MountGuard::readOnlyBind(source.path(), view.path());
        if (!mount.ok())
            QSKIP(mount.why().constData());
        const QString p = view.filePath(s("doc.tvl"));
        for (const QString &target : {p, view.filePath(s("new.tvl"))}) {
            try {
                safeWriteFile(target, "new\r\n");
                QFAIL("no error raised");
            } catch (const EFCreateError &e) {
                QCOMPARE(e.message(), s("Cannot create file ") + target);
            }
        }
        QCOMPARE(readBytes(original), QByteArray("old\r\n"));
        QCOMPARE(entriesOf(source.path()), QStringList{s("doc.tvl")});
    }
};

QTEST_GUILESS_MAIN(SafeWriteTest)
#include "SafeWriteTest.moc"
