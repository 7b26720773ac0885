/*
 * Saves files through safeWriteFile() and ItemList::SaveToFile() and checks what is on disk
 * afterwards: the new contents whole, or the old ones untouched and an error raised. Many tests
 * also list the folder, since a temporary left behind counts as a failure. Outside Windows,
 * further tests set up what a save must respect or survive (links, owners, attributes, a full
 * disk, places that take no new file) and compare the state before and after. A set-up that the
 * system or the user's rights do not allow ends in a skip.
 */
#include "platform/SafeWrite.h"
#include "document/ItemList.h"
#include "platform/Errors.h"

#include "FileBytes.h"

#include <QTemporaryDir>
#include <QtTest>

#include <optional>

// The save's POSIX side: modes, owners, extended attributes, links, mounts.
// What Windows keeps of a file is in SafeWriteWinTest.
#ifndef Q_OS_WIN
#include "DroppedFileCapabilities.h"
#include "ImmutableFlag.h"
#include "MountGuard.h"

#include <cerrno>
#include <ctime>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

using namespace tavrolin;
using namespace tavrolin::test;

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

#ifndef Q_OS_WIN
// The value of one extended attribute, empty when there is none.
QByteArray attribute(const QString &path, const char *name)
{
    char value[4096];
    const ssize_t n = ::getxattr(QFile::encodeName(path).constData(), name, value, sizeof value);
    return n > 0 ? QByteArray(value, n) : QByteArray();
}

// Writes zeros into `path` until the file system is full.
bool fillUp(const QString &path)
{
    const int fd
        = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray block(4096, '\0');
    // The bound ends the loop after 100000 blocks of 4096 bytes, about 410 MB, should the path lie
    // on a real disk and not on a small mount. An error other than ENOSPC leaves `full` false too,
    // so the caller learns that the disk was not filled.
    bool full = false;
    for (int i = 0; i < 100000 && !full; ++i)
        full = ::write(fd, block.constData(), size_t(block.size())) < 0 && errno == ENOSPC;
    // A refused block of 4096 bytes may still leave room for fewer, so single bytes (the literal's
    // terminating zero) follow until one is refused as well.
    while (full && ::write(fd, "", 1) == 1) { }
    ::close(fd);
    return full;
}
#endif

} // namespace

// Qt Test runs a slot that has a partner named *_data once for each row the partner adds. The
// tests make their own temporary folders and so share no files. A failing QVERIFY or QCOMPARE
// returns from the slot at once, so clean-up has to come before the checks or sit in a destructor.
class SafeWriteTest : public QObject
{
    Q_OBJECT

private slots:
    void replacesContentsExactly()
    {
        QTemporaryDir dir;
        const QString p = dir.filePath(s("f.tvl"));
        // 5000 bytes shrink to 3 and then to 0: an old tail would show if the file were
        // overwritten without being shortened.
        QVERIFY(writeBytes(p, QByteArray(5000, 'x')));
        safeWriteFile(p, "new");
        QCOMPARE(readBytes(p), QByteArray("new"));
        safeWriteFile(p, "");
        QCOMPARE(readBytes(p), QByteArray());
        QCOMPARE(entriesOf(dir.path()), QStringList{s("f.tvl")});
    }

    // Contents handed out piece by piece arrive whole and in order; a
    // producer that fails part way leaves the old file and no temporary.
    void producedPieces_writtenInOrder_orNotAtAll()
    {
        QTemporaryDir dir;
        const QString p = dir.filePath(s("f.tvl"));
        QVERIFY(writeBytes(p, QByteArray("old")));
        const QByteArrayList pieces{
            QByteArray("first "), QByteArray(70000, 'm'), QByteArray(" last")};
        qsizetype next = 0;
        // The views point into the elements of `pieces`, which outlives the call. An empty view
        // ends the contents. The long piece between two short ones would show pieces being
        // swapped, dropped or cut.
        safeWriteFile(p, [&]() -> QByteArrayView {
            return next < pieces.size() ? pieces[next++] : QByteArrayView();
        });
        QCOMPARE(readBytes(p), pieces.join());

        next = 0;
        // Hands out "first " and throws on the second call, when part of the contents has already
        // been taken. The previous save's contents must survive, and the producer's own exception
        // must reach the caller.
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
        // An item takes its length plus two bytes for CR LF. With chunk = 1048576, an item of
        // chunk - 1 bytes puts the CR on the last byte of the first chunk and the LF on the first
        // byte of the second.
        QTest::addRow("CR ends a chunk") << QList<int>{chunk - 1, 5};
        // chunk - 2 bytes and the line end make exactly 1048576, so the empty item's own CR LF
        // starts a fresh chunk.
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

#ifndef Q_OS_WIN
    // What a killed save left behind goes with the next good save of that
    // file, and nothing else does: a file goes only when it is provably one
    // of the program's temporaries (its name, the marker attribute, ours,
    // one link) and has not changed for two minutes.
    void leftovers_onlyProvablyOwnTemporariesGo_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind"); // "file", "marked file", "hard link", "symlink"
        QTest::addColumn<bool>("old");
        QTest::addColumn<bool>("removed");
        QTest::addRow("killed save's temporary")
            << s(".f.tvl.tavrolin-save-Ab12Cd") << s("marked file") << true << true;
        QTest::addRow("temporary of a save in progress")
            << s(".f.tvl.tavrolin-save-Zz99Yy") << s("marked file") << false << false;
        QTest::addRow("another list's temporary")
            << s(".g.tvl.tavrolin-save-Ab12Cd") << s("marked file") << true << false;
        QTest::addRow("the user's .f.tvl.backup")
            << s(".f.tvl.backup") << s("file") << true << false;
        QTest::addRow("the user's .f.tvl.Ab12Cd")
            << s(".f.tvl.Ab12Cd") << s("file") << true << false;
        QTest::addRow("temporary's name, no marker")
            << s(".f.tvl.tavrolin-save-Qq11Ww") << s("file") << true << false;
        QTest::addRow("temporary's name, a second link")
            << s(".f.tvl.tavrolin-save-Ab12Cd") << s("hard link") << true << false;
        QTest::addRow("temporary's name, a symbolic link")
            << s(".f.tvl.tavrolin-save-Ab12Cd") << s("symlink") << true << false;
    }

    void leftovers_onlyProvablyOwnTemporariesGo()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(bool, old);
        QFETCH(bool, removed);
        QTemporaryDir dir;
        const QString p = dir.filePath(s("f.tvl"));
        QVERIFY(writeBytes(p, "old"));
        // Probes on the document itself whether user.* attributes work here. Where they do not, a
        // missing marker proves nothing, so the row that relies on it is skipped and a failed
        // marking further down is tolerated.
        const bool attributes
            = ::setxattr(QFile::encodeName(p).constData(), "user.probe", "1", 1, 0) == 0;
        if (kind == u"file" && name.contains(u"tavrolin-save") && !attributes)
            QSKIP("no extended attributes here: the name, the owner and the link count are the "
                  "proof");

        const QByteArray leftover = QFile::encodeName(dir.filePath(name));
        const QByteArray other = QFile::encodeName(dir.filePath(s("other")));
        if (kind == u"symlink") {
            QVERIFY(writeBytes(QFile::decodeName(other), "the user's"));
            QCOMPARE(::symlink(other.constData(), leftover.constData()), 0);
        } else {
            QVERIFY(writeBytes(QFile::decodeName(leftover), "partial"));
            // Both names share one inode, so the marker set below shows under either. Name,
            // marker, owner and age then all fit, and the link count of 2 is the one thing that
            // keeps the file from being removed.
            if (kind == u"hard link")
                QCOMPARE(::link(leftover.constData(), other.constData()), 0);
            if (kind != u"file"
                && ::setxattr(leftover.constData(), "user.tavrolin.save-temp", "1", 1, 0) != 0
                && attributes)
                QFAIL("cannot mark the temporary");
        }
        if (old) {
            // One hour is well past the two minutes. AT_SYMLINK_NOFOLLOW dates the symbolic link
            // itself and not the user's file behind it. The call refreshes ctime, so the age has
            // to be judged by the times set here.
            const struct timespec longAgo[2]
                = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
            QCOMPARE(::utimensat(AT_FDCWD, leftover.constData(), longAgo, AT_SYMLINK_NOFOLLOW), 0);
        }
        QStringList expected = entriesOf(dir.path());

        safeWriteFile(p, "new");
        QCOMPARE(readBytes(p), QByteArray("new"));
        if (removed)
            expected.removeOne(name);
        QCOMPARE(entriesOf(dir.path()), expected);
        if (!removed && kind != u"symlink")
            QCOMPARE(readBytes(QFile::decodeName(leftover)), QByteArray("partial"));
    }

    void newFile_followsUmask()
    {
        QTemporaryDir dir;
        const QString p = dir.filePath(s("new.tvl"));
        // With 022, a new file asked for with 0666 must come out as 0644. The umask belongs to the
        // whole process, so it is put back before the first check, which could leave the test
        // early.
        const mode_t old = ::umask(022);
        safeWriteFile(p, "x");
        ::umask(old);
        struct stat st
        {
        };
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
        struct stat st
        {
        };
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
        // A relative target counts from the folder of the link, here `dir`, and not from the
        // working directory. In the dangling row real/doc.tvl does not exist yet but its folder
        // does, so the save must create the target and the link stops dangling.
        QVERIFY(QFile::link(relative ? s("real/doc.tvl") : target, link));
        safeWriteFile(link, "new");
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readBytes(target), QByteArray("new"));
        QCOMPARE(entriesOf(dir.filePath(s("real"))), QStringList{s("doc.tvl")});
    }

    // A link in a sticky, world-writable folder that another user owns is
    // not followed, as the kernel would not follow it with
    // fs.protected_symlinks: it may have been planted to make the save
    // write into one of the user's files. Links of the user or of the
    // folder's owner, and links in folders that are not shared that way,
    // are followed.
    void untrustedLink_notFollowed_data()
    {
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<bool>("folderOwnedByOther");
        QTest::addColumn<bool>("linkOwnedByOther");
        QTest::addColumn<bool>("viaOwnLink");
        QTest::addColumn<bool>("followed");
        // Refusal takes three things together: the sticky bit, write permission for others, and a
        // link whose owner is neither the user nor the folder's owner. 01777 has both bits, 0777
        // lacks the sticky one and 01775 lacks write for others, so the last two rows follow the
        // same foreign link.
        QTest::addRow("sticky shared folder, another user's link")
            << 01777 << false << true << false << false;
        QTest::addRow("reached through a link of the user's")
            << 01777 << false << true << true << false;
        QTest::addRow("sticky shared folder, the user's own link")
            << 01777 << false << false << false << true;
        QTest::addRow("sticky shared folder, its owner's link")
            << 01777 << true << true << false << true;
        QTest::addRow("shared folder without the sticky bit")
            << 0777 << false << true << false << true;
        QTest::addRow("sticky folder that others cannot write")
            << 01775 << false << true << false << true;
    }

    void untrustedLink_notFollowed()
    {
        QFETCH(int, folderMode);
        QFETCH(bool, folderOwnedByOther);
        QFETCH(bool, linkOwnedByOther);
        QFETCH(bool, viaOwnLink);
        QFETCH(bool, followed);
        if (::geteuid() != 0)
            QSKIP("needs root to give a link another owner (the reliability suite checks the "
                  "rule as two users)");
        constexpr uid_t other = 64002;
        QTemporaryDir dir;
        const QString shared = dir.filePath(s("shared"));
        QVERIFY(QDir(dir.path()).mkdir(s("shared")));
        const QByteArray sharedName = QFile::encodeName(shared);
        QCOMPARE(::chmod(sharedName.constData(), mode_t(folderMode)), 0);
        if (folderOwnedByOther)
            QCOMPARE(::chown(sharedName.constData(), other, other), 0);
        const QString target = dir.filePath(s("profile"));
        QVERIFY(writeBytes(target, "mine"));
        const QString link = shared + s("/team.tvl");
        QVERIFY(QFile::link(target, link));
        // lchown changes the link itself; chown would follow it and give away the target instead.
        if (linkOwnedByOther)
            QCOMPARE(::lchown(QFile::encodeName(link).constData(), other, other), 0);
        QString named = link;
        // This first link belongs to the user and lies outside the shared folder, so it passes.
        // The rule must be applied again to the link it leads to, which is why `found->path` is
        // compared with `link` and not with `named`.
        if (viaOwnLink) {
            named = dir.filePath(s("mine.tvl"));
            QVERIFY(QFile::link(link, named));
        }

        const std::optional<UntrustedLink> found = untrustedLink(named);
        if (followed) {
            QVERIFY(!found);
            safeWriteFile(named, "new");
            QCOMPARE(readBytes(target), QByteArray("new"));
        } else {
            QVERIFY(found);
            QCOMPARE(found->path, link);
            QCOMPARE(found->target, target);
            try {
                safeWriteFile(named, "new");
                QFAIL("no error raised");
            } catch (const EFCreateError &e) {
                QCOMPARE(e.message(), EFCreateError::linkNotFollowed(link, target).message());
            }
            QCOMPARE(readBytes(target), QByteArray("mine"));
            QVERIFY(QFileInfo(link).isSymLink());
            QCOMPARE(entriesOf(shared), QStringList{s("team.tvl")});
        }
    }

    // A save changes the contents and nothing else about the file: its
    // links, extended attributes and ACL, owner, group and mode stay.
    void existingFile_keepsWhatItIs_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addRow("a second hard link") << s("hard link");
        QTest::addRow("an extended attribute") << s("xattr");
        QTest::addRow("an ACL") << s("acl");
        QTest::addRow("owner and group (root)") << s("owner");
        QTest::addRow("owner and group a new file cannot get") << s("owner without chown");
    }

    void existingFile_keepsWhatItIs()
    {
        QFETCH(QString, what);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(s("other")));
        const QString p = dir.filePath(s("f.tvl"));
        const QByteArray name = QFile::encodeName(p);
        const QString link = dir.filePath(s("other/g.tvl"));
        QVERIFY(writeBytes(p, "old\r\n"));
        QCOMPARE(::chmod(name.constData(), 0640), 0);

        std::optional<DroppedFileCapabilities> dropped;
        QByteArray acl;
        if (what == u"hard link") {
            // Renaming a new file over f.tvl would leave g.tvl with the old text and a link count
            // of 1 on each, so this row passes when the shared inode itself is rewritten.
            QCOMPARE(::link(name.constData(), QFile::encodeName(link).constData()), 0);
        } else if (what == u"xattr") {
            if (::setxattr(name.constData(), "user.note", "mine", 4, 0) != 0)
                QSKIP("the file system of the temporary folder keeps no user.* attributes");
        } else if (what == u"acl") {
            const QString setfacl = QStandardPaths::findExecutable(s("setfacl"));
            if (setfacl.isEmpty())
                QSKIP("setfacl (Debian package acl) is not installed");
            // Adding entries also recalculates the ACL's mask, which st_mode shows as the group
            // bits: 0640 with a named user of rw becomes 0660. The ACL and the mode are therefore
            // recorded after this call.
            if (QProcess::execute(setfacl, {s("-m"), s("u:nobody:rw,g:nogroup:r"), p}) != 0)
                QSKIP("the file system of the temporary folder keeps no ACLs");
            acl = attribute(p, "system.posix_acl_access");
            QVERIFY(!acl.isEmpty());
        } else {
            if (::geteuid() != 0)
                QSKIP("only root can give a file to another user");
            const struct passwd *nobody = ::getpwnam("nobody");
            if (!nobody)
                QSKIP("no user nobody");
            QCOMPARE(::chown(name.constData(), nobody->pw_uid, nobody->pw_gid), 0);
            QCOMPARE(::chmod(name.constData(), 0660), 0);
            if (what == u"owner without chown") {
                // Lasts for the save alone. A new file could not be handed to nobody meanwhile, so
                // owner and group survive when the existing file is rewritten and not replaced.
                dropped.emplace(DroppedFileCapabilities::Ownership);
                if (!dropped->ok())
                    QSKIP(dropped->why().constData());
            }
        }
        struct stat before = {};
        QCOMPARE(::stat(name.constData(), &before), 0);

        safeWriteFile(p, "new\r\n");
        dropped.reset();

        QCOMPARE(readBytes(p), QByteArray("new\r\n"));
        struct stat after = {};
        QCOMPARE(::stat(name.constData(), &after), 0);
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_gid, before.st_gid);
        QCOMPARE(after.st_mode & 07777, before.st_mode & 07777);
        QCOMPARE(after.st_nlink, before.st_nlink);
        if (what == u"hard link")
            QCOMPARE(readBytes(link), QByteArray("new\r\n"));
        else if (what == u"xattr")
            QCOMPARE(attribute(p, "user.note"), QByteArray("mine"));
        else if (what == u"acl")
            QCOMPARE(attribute(p, "system.posix_acl_access"), acl);
        QCOMPARE(entriesOf(dir.path()), (QStringList{s("f.tvl"), s("other")}));
    }

    // A writable list in a folder that takes no new file is written in
    // place: the same file gets the new contents (longer or shorter), and
    // no file is left in the folder or in the temporary folder. A new file
    // cannot be made there.
    void folderTakingNoNewFile_savesInPlace_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addRow("immutable folder (chattr +i)") << s("immutable");
        QTest::addRow("folder without write permission") << s("permission");
    }

    void folderTakingNoNewFile_savesInPlace()
    {
        QFETCH(QString, how);
        QTemporaryDir dir;
        const QString folder = dir.filePath(s("docs"));
        QVERIFY(QDir().mkpath(folder));
        const QString p = folder + s("/f.tvl");
        QVERIFY(writeBytes(p, QByteArray(5000, 'o')));
        struct stat before = {};
        QCOMPARE(::stat(QFile::encodeName(p).constData(), &before), 0);
        // The temporary folder of this test alone, to see that nothing stays.
        const QString temp = dir.filePath(s("tmp"));
        QVERIFY(QDir().mkpath(temp));
        const QByteArray oldTemp = qgetenv("TMPDIR");
        // Temporary files placed by TMPDIR now land in this empty folder, where the last check
        // would see them.
        qputenv("TMPDIR", QFile::encodeName(temp));

        std::optional<ImmutableFlag> immutable;
        std::optional<DroppedFileCapabilities> dropped;
        if (how == u"immutable") {
            immutable.emplace(folder);
            if (!immutable->ok())
                QSKIP(immutable->why().constData());
        } else {
            // Owner read and search without write: files inside can still be opened and written,
            // but no name can be added. Root is exempt from permission bits while it holds the
            // matching capabilities, hence the dropping that follows.
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
            dropped.emplace();
            if (!dropped->ok())
                QSKIP(dropped->why().constData());
        }

        // Results are just collected while the folder is locked. A failed check here would return
        // at once and leave the folder closed and TMPDIR redirected, so the checks wait until both
        // are put back.
        safeWriteFile(p, "new\r\n");
        const QByteArray afterShort = readBytes(p);
        ItemList list;
        list.Add(QByteArray(7000, 'n'));
        list.SaveToFile(p);
        const QByteArray afterLong = readBytes(p);
        const QString fresh = folder + s("/new.tvl");
        bool refused = false;
        try {
            safeWriteFile(fresh, "x");
        } catch (const EFCreateError &e) {
            refused = e.message() == s("Cannot create file ") + fresh;
        }
        dropped.reset();
        // The flag has to go before setPermissions(), because the kernel refuses to change the
        // mode of an immutable folder.
        immutable.reset();
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (oldTemp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", oldTemp);

        QCOMPARE(afterShort, QByteArray("new\r\n"));
        QCOMPARE(afterLong, QByteArray(7000, 'n') + "\r\n");
        QVERIFY(refused);
        struct stat after = {};
        QCOMPARE(::stat(QFile::encodeName(p).constData(), &after), 0);
        // An equal inode number shows that the file was rewritten and not replaced by another
        // under its name.
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(entriesOf(folder), QStringList{s("f.tvl")});
        QCOMPARE(entriesOf(temp), QStringList());
    }

#endif

    void missingFolder_cannotCreate()
    {
        QTemporaryDir dir;
        // The save must not make the missing folder: the error names the full path of the file,
        // and the listing below stays empty.
        const QString p = dir.filePath(s("none/f.tvl"));
        try {
            safeWriteFile(p, "x");
            QFAIL("no error raised");
        } catch (const EFCreateError &e) {
            QCOMPARE(e.message(), s("Cannot create file ") + p);
        }
        QCOMPARE(entriesOf(dir.path()), QStringList());
    }

#ifndef Q_OS_WIN
    // Disk full, for a text that fits a stdio-sized buffer and one that
    // does not: the old file stays byte for byte, no temporary file stays.
    void diskFull_keepsOldFile_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("throughItemList");
        QTest::addColumn<bool>("hardLinked"); // written in place
        QTest::addRow("8 KiB") << 8 * 1024 << false << false;
        QTest::addRow("40 KiB") << 40 * 1024 << false << false;
        QTest::addRow("item list, 8 KiB") << 8 * 1024 << true << false;
        QTest::addRow("item list, 40 KiB") << 40 * 1024 << true << false;
        QTest::addRow("in place, 20 KiB") << 20 * 1024 << false << true;
        QTest::addRow("in place, item list, 20 KiB") << 20 * 1024 << true << true;
    }

    void diskFull_keepsOldFile()
    {
        QFETCH(int, size);
        QFETCH(bool, throughItemList);
        QFETCH(bool, hardLinked);
        QTemporaryDir dir;
        // Mounted over `dir`, so the paths built below lie on a file system of 64 KiB. Declared
        // after `dir`, the guard is destroyed first, before the folder is removed.
        const MountGuard mount = MountGuard::tmpfs(dir.path(), "64k");
        if (!mount.ok())
            QSKIP(mount.why().constData());

        const QString p = dir.filePath(s("doc.tvl"));
        QByteArray old;
        // The old text is 10 * 12 + 90 * 13 + 200 * 14 = 4090 bytes, just inside one page of 4
        // KiB. The sizes tried, 8 KiB and up, need further pages, so even a save in place cannot
        // manage with the space the file already holds.
        for (int i = 0; i < 300; ++i)
            old += "old item " + QByteArray::number(i) + "\r\n";
        QVERIFY(writeBytes(p, old));
        const QString link = dir.filePath(s("link.tvl"));
        if (hardLinked)
            QVERIFY(
                ::link(QFile::encodeName(p).constData(), QFile::encodeName(link).constData()) == 0);
        QVERIFY(fillUp(dir.filePath(s("filler"))));
        const QStringList before = entriesOf(dir.path());

        ItemList list;
        const QByteArray line(98, 'n');
        // A line takes 98 bytes and CR LF, 100 in all, so 8192 gives 81 lines and 8100 bytes. The
        // size check at the end uses the same rounding.
        for (int i = 0; i < size / 100; ++i)
            list.Add(line);
        QByteArray text(size, 'n');
        // Space may run out while a file is being created or while it is being written, so both
        // errors are accepted, each with its own message.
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
        // This asks most of the hard-linked rows: the file is written in place there, so the lack
        // of space must come to light before the old bytes are touched, or they must be put back.
        QCOMPARE(readBytes(p), old);
        QCOMPARE(entriesOf(dir.path()), before);

        // with room again the same save goes through
        QVERIFY(QFile::remove(dir.filePath(s("filler"))));
        if (throughItemList)
            list.SaveToFile(p);
        else
            safeWriteFile(p, text);
        QCOMPARE(
            readBytes(p).size(), throughItemList ? qsizetype(size / 100 * 100) : qsizetype(size));
        if (hardLinked)
            QCOMPARE(readBytes(link), readBytes(p));
    }

    void immutableFile_cannotCreate()
    {
        QTemporaryDir dir;
        const QString p = dir.filePath(s("doc.tvl"));
        QVERIFY(writeBytes(p, "old\r\n"));
        // An immutable file can be neither opened for writing nor replaced by a rename, so both
        // ways of saving are closed. Declared after `dir`, the flag object is destroyed before the
        // folder is removed.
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
        // `view` shows the files of `source` read-only while `source` itself stays writable. The
        // outcome is therefore checked through `source`, past the mount.
        const MountGuard mount = MountGuard::readOnlyBind(source.path(), view.path());
        if (!mount.ok())
            QSKIP(mount.why().constData());
        const QString p = view.filePath(s("doc.tvl"));
        // One target exists and the other does not: writing in place and creating are both
        // refused, and both must give the same error with the path as the caller named it.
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
#endif
};

// Builds a main() around QCoreApplication, so the tests need no display. The .moc include after it
// is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(SafeWriteTest)
#include "SafeWriteTest.moc"
