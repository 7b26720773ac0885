// What the disk, the kernel or another program can do to a save, one row
// per fault. Each row checks that nothing is lost: the save is reported
// with the right error, the old file is byte for byte what it was, no
// temporary file stays, and the document is still marked modified.
// A row that cannot be set up here (no root, no tmpfs) says why it skipped.

#include "document/Document.h"
#include "platform/Errors.h"

#include "FakeDocumentView.h"
#include "FileBytes.h"
#include "ImmutableFlag.h"
#include "MountGuard.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using namespace tavrolin;
using namespace tavrolin::test;

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// A list file of `bytes` bytes or a little less, in lines of 100 bytes.
QByteArray listText(qsizetype bytes, char fill)
{
    QByteArray text;
    const QByteArray line = QByteArray(98, fill) + "\r\n";
    while (text.size() + line.size() <= bytes)
        text += line;
    return text.isEmpty() ? QByteArray(1, fill) + "\r\n" : text;
}

// Writes until the file system says no; true when it did.
bool fillUp(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QByteArray block(4096, 'f');
    while (f.write(block) == block.size() && f.flush()) { }
    QByteArray one(1, 'f');
    while (f.write(one) == 1 && f.flush()) { }
    return true;
}

// Creates empty files until no inode is left.
bool useUpInodes(const QString &folder)
{
    for (int i = 0; i < 100000; ++i) {
        QFile f(folder + QStringLiteral("/i%1").arg(i));
        if (!f.open(QIODevice::WriteOnly))
            return i > 0;
    }
    return false;
}

struct Outcome
{
    QString errorClass; // empty when the save went through
    QString message;
};

} // namespace

class FaultMatrixTest : public QObject
{
    Q_OBJECT

    int m_rowsRun = 0;
    int m_faultsSurvived = 0;

    static QString helper() { return QStringLiteral(TAVROLIN_SAVE_HELPER); }

    // Runs the save helper: loads `source`, saves it over `target`.
    static Outcome saveThroughHelper(const QStringList &prefix, const QString &target,
        const QString &source,
        const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
    {
        QProcess p;
        p.setProcessEnvironment(env);
        QStringList args = prefix;
        args << helper() << s("save") << target << source;
        p.start(args.takeFirst(), args);
        if (!p.waitForFinished(30000)) {
            p.kill();
            p.waitForFinished();
            return {s("hang"), QString()};
        }
        const QString out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        if (p.exitStatus() != QProcess::NormalExit)
            return {s("crash"), QString::fromUtf8(p.readAllStandardError())};
        if (out == u"saved" && p.exitCode() == 0)
            return {};
        const qsizetype colon = out.indexOf(u':');
        if (colon < 0)
            return {s("unexpected"), out + QString::fromUtf8(p.readAllStandardError())};
        return {out.left(colon), out.mid(colon + 2)};
    }

    // Runs a program without the capabilities that let root ignore
    // permission bits.
    static QStringList withoutCapabilities(const QString &setpriv)
    {
        return {setpriv, s("--bounding-set=-dac_override,-dac_read_search,-fowner"),
            s("--inh-caps=-all")};
    }

    void checkFailed(const Outcome &out, const QString &expectedClass, const QString &target)
    {
        QVERIFY2(!out.errorClass.isEmpty(), "the save reported success");
        if (expectedClass == u"either")
            QVERIFY2(out.errorClass == u"EWriteError" || out.errorClass == u"EFCreateError",
                qPrintable(out.errorClass + s(": ") + out.message));
        else
            QCOMPARE(out.errorClass, expectedClass);
        if (out.errorClass == u"EWriteError")
            QCOMPARE(out.message, s("Stream write error"));
        else
            QCOMPARE(out.message, s("Cannot create file ") + target);
    }

private slots:
    void cleanupTestCase()
    {
        qInfo("fault matrix: %d rows run, %d faults survived", m_rowsRun, m_faultsSurvived);
    }

    // Disk full and read-only targets, saved through the document as the
    // program saves. The disk-full rows straddle 16 KiB, where buffered
    // writers first hand data to the kernel.
    void savingFails_keepsOldFileAndModified_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("newSize");
        QTest::addColumn<QString>("expected"); // error class, or "either"
        QTest::addRow("disk full, 1 KiB save") << s("disk full") << 1024 << s("EWriteError");
        QTest::addRow("disk full, 15 KiB save") << s("disk full") << 15 * 1024 << s("EWriteError");
        QTest::addRow("disk full, 17 KiB save") << s("disk full") << 17 * 1024 << s("EWriteError");
        QTest::addRow("disk full, 200 KiB save")
            << s("disk full") << 200 * 1024 << s("EWriteError");
        QTest::addRow("no inode left") << s("no inode") << 4 * 1024 << s("EFCreateError");
        QTest::addRow("immutable file (chattr +i)")
            << s("immutable file") << 1024 << s("EFCreateError");
        QTest::addRow("read-only bind mount") << s("read-only mount") << 1024 << s("EFCreateError");
        QTest::addRow("folder deleted after opening")
            << s("missing folder") << 1024 << s("EFCreateError");
    }

    void savingFails_keepsOldFileAndModified()
    {
        QFETCH(QString, fault);
        QFETCH(int, newSize);
        QFETCH(QString, expected);
        QTemporaryDir outer;
        QVERIFY(outer.isValid());
        const QString folder = outer.filePath(s("docs"));
        QVERIFY(QDir().mkpath(folder));

        std::optional<MountGuard> mount;
        if (fault == u"disk full" || fault == u"no inode") {
            mount.emplace(
                MountGuard::tmpfs(folder, fault == u"disk full" ? "256k" : "256k,nr_inodes=16"));
            if (!mount->ok())
                QSKIP(mount->why().constData());
        }
        const QString file = folder + s("/list.tvl");
        const QByteArray old = listText(8 * 1024, 'o');
        QVERIFY(writeBytes(file, old));

        // The document is open before the fault strikes.
        FakeDocumentView view;
        Document doc(view);
        doc.New1Click();
        doc.setCurrentFileName(file);
        doc.OpenDocument();
        doc.InsertDroppedText(-1, listText(newSize, 'n'));

        std::optional<ImmutableFlag> immutable;
        QString watched = folder; // the folder that must not change
        if (fault == u"disk full") {
            QVERIFY(fillUp(folder + s("/filler")));
        } else if (fault == u"no inode") {
            QVERIFY(useUpInodes(folder));
        } else if (fault == u"immutable file") {
            immutable.emplace(file);
            if (!immutable->ok())
                QSKIP(immutable->why().constData());
        } else if (fault == u"read-only mount") {
            mount.emplace(MountGuard::readOnlyBind(folder, folder));
            if (!mount->ok())
                QSKIP(mount->why().constData());
        } else if (fault == u"missing folder") {
            QVERIFY(QDir(folder).removeRecursively());
            watched = outer.path();
        }
        const QStringList before = entriesOf(watched);

        Outcome out;
        try {
            doc.Save();
        } catch (const EWriteError &e) {
            out = {s("EWriteError"), e.message()};
        } catch (const EFCreateError &e) {
            out = {s("EFCreateError"), e.message()};
        }
        ++m_rowsRun;
        checkFailed(out, expected, file);
        QVERIFY(doc.Modified());
        QCOMPARE(entriesOf(watched), before);
        if (fault != u"missing folder")
            QCOMPARE(readBytes(file), old);
        else
            QVERIFY(!QFileInfo::exists(file));
        ++m_faultsSurvived;
    }

    // The same as the rows above, but the program runs without the
    // capabilities that let root ignore permission bits (setpriv), on a
    // read-only file.

    void savingWithoutCapabilities_cannotCreate()
    {
        const QString setpriv = QStandardPaths::findExecutable(s("setpriv"));
        if (::geteuid() != 0)
            QSKIP("permission bits already count without root; the document tests cover that case");
        if (setpriv.isEmpty())
            QSKIP("setpriv (util-linux) is not installed");
        QTemporaryDir dir;
        const QString file = dir.filePath(s("list.tvl"));
        const QString source = dir.filePath(s("new-list"));
        const QByteArray old = listText(2048, 'o');
        QVERIFY(writeBytes(file, old));
        QVERIFY(writeBytes(source, listText(3000, 'n')));
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner));
        const QStringList before = entriesOf(dir.path());
        const Outcome out = saveThroughHelper(withoutCapabilities(setpriv), file, source);
        ++m_rowsRun;
        checkFailed(out, s("EFCreateError"), file);
        QCOMPARE(readBytes(file), old);
        QCOMPARE(entriesOf(dir.path()), before);
        ++m_faultsSurvived;
    }

    // A list the user may write in a folder that takes no new file
    // (immutable, or without write permission for a program that runs
    // without root's capabilities): the save goes through, in place, and
    // the folder keeps exactly its entries.
    void folderTakingNoNewFile_savesInPlace_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addRow("immutable folder (chattr +i)") << s("immutable folder");
        QTest::addRow("read-only folder, no capabilities (setpriv)") << s("read-only folder");
    }

    void folderTakingNoNewFile_savesInPlace()
    {
        QFETCH(QString, fault);
        const QString setpriv = QStandardPaths::findExecutable(s("setpriv"));
        if (fault == u"read-only folder" && (::geteuid() != 0 || setpriv.isEmpty()))
            QSKIP("needs root and setpriv (without root the document tests cover that case)");
        QTemporaryDir outer;
        const QString folder = outer.filePath(s("docs"));
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + s("/list.tvl");
        const QString source = outer.filePath(s("new-list"));
        const QByteArray fresh = listText(3000, 'n');
        QVERIFY(writeBytes(file, listText(8 * 1024, 'o')));
        QVERIFY(writeBytes(source, fresh));
        const QStringList before = entriesOf(folder);

        if (fault == u"immutable folder") {
            FakeDocumentView view;
            Document doc(view);
            doc.New1Click();
            doc.setCurrentFileName(file);
            doc.OpenDocument();
            doc.InsertDroppedText(-1, QByteArray("added"));
            const ImmutableFlag immutable(folder);
            if (!immutable.ok())
                QSKIP(immutable.why().constData());
            QString error;
            try {
                doc.Save();
            } catch (const EError &e) {
                error = e.message();
            }
            QCOMPARE(error, QString());
            QVERIFY(!doc.Modified());
            QCOMPARE(readBytes(file), listText(8 * 1024, 'o') + "added\r\n");
        } else {
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
            const Outcome out = saveThroughHelper(withoutCapabilities(setpriv), file, source);
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QCOMPARE(out.errorClass + out.message, QString());
            QCOMPARE(readBytes(file), fresh);
        }
        ++m_rowsRun;
        QCOMPARE(entriesOf(folder), before);
    }

    // Writing in place (here: a list with a second hard link) puts the
    // complete new contents in a temporary file first. When copying them
    // over the list fails, the list may be partly written: the temporary
    // stays beside it under a visible name, and the error says where.
    void inPlaceCopyFails_keepsNewContentsAndSaysWhere()
    {
        QTemporaryDir dir;
        QTemporaryDir work;
        const QString file = dir.filePath(s("list.tvl"));
        const QString second = work.filePath(s("second-link.tvl"));
        const QString source = work.filePath(s("new-list"));
        const QString log = work.filePath(s("faults"));
        const QByteArray fresh = listText(30 * 1024, 'n');
        QVERIFY(writeBytes(file, listText(20 * 1024, 'o')));
        QVERIFY(writeBytes(source, fresh));
        QCOMPARE(
            ::link(QFile::encodeName(file).constData(), QFile::encodeName(second).constData()), 0);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(s("LD_PRELOAD"), s(TAVROLIN_FAULTINJECT_LIBRARY));
        env.insert(s("TAVROLIN_FAULT"), s("pwrite"));
        env.insert(s("TAVROLIN_FAULT_DIR"), dir.path());
        env.insert(s("TAVROLIN_FAULT_LOG"), log);
        env.insert(
            s("ASAN_OPTIONS"), env.value(s("ASAN_OPTIONS")) + s(":verify_asan_link_order=0"));
        const Outcome out = saveThroughHelper({}, file, source, env);
        ++m_rowsRun;
        QVERIFY2(readBytes(log).startsWith("pwrite"), "the fault was never injected");
        QCOMPARE(out.errorClass, s("EWriteError"));
        const QRegularExpression kept(
            s("^Stream write error\\. The new contents are kept in (.+)$"));
        const QRegularExpressionMatch match = kept.match(out.message);
        QVERIFY2(match.hasMatch(), qPrintable(out.message));
        const QString keptFile = match.captured(1);
        QCOMPARE(QFileInfo(keptFile).absolutePath(), dir.path());
        QVERIFY2(QRegularExpression(s("^list\\.tvl\\.unsaved-[A-Za-z0-9]{6}$"))
                     .match(QFileInfo(keptFile).fileName())
                     .hasMatch(),
            qPrintable(keptFile));
        QCOMPARE(readBytes(keptFile), fresh);
        QCOMPARE(
            entriesOf(dir.path()), (QStringList{s("list.tvl"), QFileInfo(keptFile).fileName()}));
        ++m_faultsSurvived;

        // Without the fault the same save goes through, for both names; the
        // kept contents stay for the user to remove.
        QCOMPARE(saveThroughHelper({}, file, source).errorClass, QString());
        QCOMPARE(readBytes(file), fresh);
        QCOMPARE(readBytes(second), fresh);
        QCOMPARE(readBytes(keptFile), fresh);
    }

    // A preloaded library fails one call of the save. Until the rename,
    // the old file stands untouched; a failure after it (the folder's
    // fsync) leaves the complete new file, and is still reported, so the
    // document stays modified and the user saves again.
    void injectedFault_reportsFailureKeepsAFile_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("oldKept");
        QTest::addRow("write fails (ENOSPC)") << s("write") << s("EWriteError") << true;
        QTest::addRow("write stops half-way") << s("write-short") << s("EWriteError") << true;
        QTest::addRow("fdatasync fails (EIO)") << s("fdatasync") << s("EWriteError") << true;
        QTest::addRow("close fails (EIO)") << s("close") << s("EWriteError") << true;
        QTest::addRow("rename fails (EIO)") << s("rename") << s("either") << true;
        QTest::addRow("folder fsync fails (EIO)") << s("fsync") << s("EWriteError") << false;
    }

    void injectedFault_reportsFailureKeepsAFile()
    {
        QFETCH(QString, call);
        QFETCH(QString, expected);
        QFETCH(bool, oldKept);
        QTemporaryDir dir;
        QTemporaryDir work;
        const QString file = dir.filePath(s("list.tvl"));
        const QString source = work.filePath(s("new-list"));
        const QString log = work.filePath(s("faults"));
        const QByteArray old = listText(20 * 1024, 'o');
        const QByteArray fresh = listText(30 * 1024, 'n');
        QVERIFY(writeBytes(file, old));
        QVERIFY(writeBytes(source, fresh));

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(s("LD_PRELOAD"), s(TAVROLIN_FAULTINJECT_LIBRARY));
        env.insert(s("TAVROLIN_FAULT"), call);
        env.insert(s("TAVROLIN_FAULT_DIR"), dir.path());
        env.insert(s("TAVROLIN_FAULT_LOG"), log);
        env.insert(
            s("ASAN_OPTIONS"), env.value(s("ASAN_OPTIONS")) + s(":verify_asan_link_order=0"));
        const Outcome out = saveThroughHelper({}, file, source, env);
        ++m_rowsRun;
        QVERIFY2(readBytes(log).startsWith(call.section(u'-', 0, 0).toUtf8()),
            "the fault was never injected");
        checkFailed(out, expected, file);
        QCOMPARE(readBytes(file), oldKept ? old : fresh);
        QCOMPARE(entriesOf(dir.path()), QStringList{s("list.tvl")});
        ++m_faultsSurvived;

        // Without the fault the same save goes through.
        QCOMPARE(saveThroughHelper({}, file, source).errorClass, QString());
        QCOMPARE(readBytes(file), fresh);
    }

    // Two users and a sticky, world-writable folder (like /tmp): B may
    // replace B's own shared list with a link to a file of A's, or plant
    // one under a name A then saves to. A's save never writes through such
    // a link and A's window never reads it in quietly; a link of A's own
    // is followed. The rule depends on who owns what, so both users are
    // ordinary uids (root is A's and B's stand-in only to set things up).
    void secondUsersLink_notFollowed_data()
    {
        QTest::addColumn<QStringList>("steps"); // "A <command>" to A's document, "B link <name>"
        QTest::addColumn<QStringList>("replies"); // A's document's answers, in order
        QTest::addColumn<QByteArray>("profile"); // A's file afterwards

        const QByteArray untouched("export A=1\n");
        const QString refused = s("EFCreateError: Cannot create file %1: it is now a symbolic "
                                  "link to %profile, which is not followed. Save As saves the "
                                  "list elsewhere");
        QTest::addRow("in place of the open list, with edits")
            << QStringList{s("A open %team"), s("A add x"), s("B link team.tvl"), s("A save")}
            << QStringList{s("ok"), s("ok"), refused.arg(s("%team"))} << untouched;
        QTest::addRow("in place of the open list, no edits")
            << QStringList{s("A open %team"), s("B link team.tvl"), s("A reload"), s("A items"),
                   s("A save")}
            << QStringList{s("ok"), s("ok kept"), s("ok one|two"), refused.arg(s("%team"))}
            << untouched;
        QTest::addRow("planted before Save As")
            << QStringList{s("B link new.tvl"), s("A add x"), s("A saveas %shared/new.tvl")}
            << QStringList{s("ok"), refused.arg(s("%shared/new.tvl"))} << untouched;
        QTest::addRow("A's own link")
            << QStringList{s("A link mine.tvl"), s("A add x"), s("A saveas %shared/mine.tvl")}
            << QStringList{s("ok"), s("ok")} << QByteArray("x\r\n");
    }

    void secondUsersLink_notFollowed()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, replies);
        QFETCH(QByteArray, profile);
        const QString setpriv = QStandardPaths::findExecutable(s("setpriv"));
        if (::geteuid() != 0 || setpriv.isEmpty())
            QSKIP("needs root and setpriv (util-linux) to act as two users");
        constexpr uid_t userA = 64001;
        constexpr uid_t userB = 64002;
        const auto as = [&](uid_t uid) {
            return QStringList{setpriv, QStringLiteral("--reuid=%1").arg(uid),
                QStringLiteral("--regid=%1").arg(uid), s("--clear-groups")};
        };

        QTemporaryDir outer;
        QVERIFY(outer.isValid());
        QCOMPARE(::chmod(QFile::encodeName(outer.path()).constData(), 0755), 0);
        const QString shared = outer.filePath(s("shared"));
        const QString home = outer.filePath(s("home-a"));
        QVERIFY(QDir().mkpath(shared));
        QVERIFY(QDir().mkpath(home));
        QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
        const QString profilePath = home + s("/.profile");
        const QString team = shared + s("/team.tvl");
        QVERIFY(writeBytes(profilePath, "export A=1\n"));
        QVERIFY(writeBytes(team, "one\r\ntwo\r\n"));
        QCOMPARE(::chmod(QFile::encodeName(team).constData(), 0666), 0);
        for (const auto &[path, uid] :
            {std::pair{home, userA}, std::pair{profilePath, userA}, std::pair{team, userB}})
            QCOMPARE(::chown(QFile::encodeName(path).constData(), uid, uid), 0);
        const auto fill = [&](QString text) {
            return text.replace(s("%team"), team)
                .replace(s("%shared"), shared)
                .replace(s("%profile"), profilePath);
        };

        QProcess document;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(s("HOME"), home);
        env.remove(s("XDG_RUNTIME_DIR"));
        document.setProcessEnvironment(env);
        QStringList args = as(userA) << helper() << s("session");
        document.start(args.takeFirst(), args);
        QVERIFY(document.waitForStarted());

        QStringList got;
        for (const QString &step : steps) {
            const QString who = step.left(1);
            const QString command = fill(step.mid(2));
            if (command.startsWith(u"link ")) {
                // ln -sfn: the link takes the name's place, as a rename.
                QStringList ln = as(who == u"A" ? userA : userB);
                ln << s("ln") << s("-sfn") << profilePath << shared + u'/' + command.mid(5);
                QCOMPARE(QProcess::execute(ln.takeFirst(), ln), 0);
                continue;
            }
            document.write(command.toUtf8() + '\n');
            while (!document.canReadLine())
                QVERIFY2(document.waitForReadyRead(30000),
                    qPrintable(QString::fromUtf8(document.readAllStandardError())));
            got << QString::fromUtf8(document.readLine()).trimmed();
        }
        document.closeWriteChannel();
        QVERIFY(document.waitForFinished(30000));
        QCOMPARE(document.exitCode(), 0);

        QStringList expected;
        for (const QString &reply : replies)
            expected << fill(reply);
        QCOMPARE(got, expected);
        QCOMPARE(readBytes(profilePath), profile);
        ++m_rowsRun;
        ++m_faultsSurvived;
    }

    // The saving process is killed at random moments. Each time the file is
    // exactly the old or the new list. A temporary file may stay: after
    // SIGKILL nobody can remove it. It is a hidden file named after the
    // document, never a document of its own, and never the document itself.
    void killedWhileSaving_leavesOldOrNew()
    {
        const int runs = qEnvironmentVariableIntValue("TAVROLIN_KILL_RUNS") > 0
            ? qEnvironmentVariableIntValue("TAVROLIN_KILL_RUNS")
            : 200;
        const quint32 seed = qEnvironmentVariableIsSet("TAVROLIN_KILL_SEED")
            ? quint32(qEnvironmentVariableIntValue("TAVROLIN_KILL_SEED"))
            : QRandomGenerator::global()->generate();
        qInfo("killing the save %d times, seed %u (TAVROLIN_KILL_SEED to repeat)", runs, seed);
        QRandomGenerator random(seed);

        QTemporaryDir dir;
        QTemporaryDir work;
        const QString file = dir.filePath(s("list.tvl"));
        const QByteArray a = listText(300 * 1024, 'a');
        const QByteArray b = listText(200 * 1024, 'b') + "last\r\n";
        QVERIFY(writeBytes(work.filePath(s("a")), a));
        QVERIFY(writeBytes(work.filePath(s("b")), b));
        QVERIFY(writeBytes(file, a));
        const QRegularExpression tempName(s("^\\.list\\.tvl\\.tavrolin-save-[A-Za-z0-9]{6}$"));

        // How long the helper takes to start and save once: the kills are
        // spread over twice that.
        QElapsedTimer clock;
        clock.start();
        {
            QProcess p;
            p.start(helper(), {s("flip"), file, work.filePath(s("a")), work.filePath(s("b"))});
            QVERIFY(p.waitForReadyRead(30000));
            p.kill();
            QVERIFY(p.waitForFinished(10000));
        }
        const int spreadUs = int(qMin<qint64>(clock.elapsed(), 2000)) * 2000 + 1000;
        qInfo("kills spread over %d ms", spreadUs / 1000);
        QVERIFY(writeBytes(file, a));

        int sawA = 0;
        int sawB = 0;
        int leftovers = 0;
        for (int run = 0; run < runs; ++run) {
            QProcess p;
            p.start(helper(), {s("flip"), file, work.filePath(s("a")), work.filePath(s("b"))});
            QVERIFY(p.waitForStarted());
            QThread::usleep(random.bounded(spreadUs));
            ::kill(pid_t(p.processId()), SIGKILL);
            QVERIFY(p.waitForFinished(10000));

            const QByteArray now = readBytes(file);
            if (now == a)
                ++sawA;
            else if (now == b)
                ++sawB;
            else
                QFAIL(qPrintable(QStringLiteral("run %1: the file is neither version (%2 bytes)")
                                     .arg(run)
                                     .arg(now.size())));
            for (const QString &entry : entriesOf(dir.path())) {
                if (entry == u"list.tvl")
                    continue;
                QVERIFY2(
                    tempName.match(entry).hasMatch(), qPrintable(s("unexpected file ") + entry));
                QVERIFY(QFile::remove(dir.filePath(entry)));
                ++leftovers;
            }
        }
        qInfo("old version %d times, new version %d times, %d temporary files left by the kills",
            sawA, sawB, leftovers);
        m_rowsRun += 1;
        m_faultsSurvived += runs;
    }
};

QTEST_GUILESS_MAIN(FaultMatrixTest)
#include "FaultMatrixTest.moc"
