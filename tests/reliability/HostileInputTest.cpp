// Hostile documents and command-line arguments, given to the program's
// start-up in a process of its own (ProgramDriver): each gives the items
// or the error it should, and the program neither hangs nor crashes, then
// ends normally.

#include "FileBytes.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tavrolin::test;

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// As the driver writes a text on one line.
QString oneLine(QString text)
{
    return text.replace(u'\\', QStringLiteral("\\\\")).replace(u'\n', QStringLiteral("\\n"));
}

struct Run
{
    bool finished = false;
    bool crashed = false;
    int exitCode = -1;
    QStringList errors;
    QMap<QString, QString> state;
    QString output;
};

} // namespace

class HostileInputTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Starts the program's start-up with `arguments`, its settings and data
    // below `home`.
    static Run start(const QStringList &prefix, const QStringList &arguments, const QString &home,
        const QProcessEnvironment &extra = {}, bool appendDriver = true)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(extra);
        env.insert(s("HOME"), home);
        env.insert(s("XDG_CONFIG_HOME"), home + s("/config"));
        env.insert(s("XDG_DATA_HOME"), home + s("/data"));
        env.insert(s("QT_QPA_PLATFORM"), s("offscreen"));
        QProcess p;
        p.setProcessEnvironment(env);
        QStringList args = prefix;
        if (appendDriver)
            args << s(TAVROLIN_PROGRAM_DRIVER);
        args << arguments;
        p.start(args.takeFirst(), args);
        Run run;
        run.finished = p.waitForFinished(180000);
        if (!run.finished) {
            p.kill();
            p.waitForFinished();
        }
        run.crashed = p.exitStatus() != QProcess::NormalExit;
        run.exitCode = p.exitCode();
        run.output = QString::fromUtf8(p.readAllStandardOutput())
            + QString::fromUtf8(p.readAllStandardError());
        for (const QString &line : run.output.split(u'\n')) {
            const qsizetype colon = line.indexOf(s(": "));
            if (colon < 0)
                continue;
            if (line.startsWith(u"error: "))
                run.errors << line.mid(7);
            else
                run.state.insert(line.left(colon), line.mid(colon + 2));
        }
        return run;
    }

    static void checkEndedNormally(const Run &run)
    {
        QVERIFY2(run.finished, qPrintable(s("the program hung:\n") + run.output));
        QVERIFY2(!run.crashed, qPrintable(s("the program crashed:\n") + run.output));
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.output.contains(s("\nended")), qPrintable(run.output));
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Each row: how the document is made, what the program then shows.
    // count -1: an error, the untitled empty document in edit mode.
    void hostileDocument_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>(
            "viaLastFile"); // named by the stored last file, not the command line
        QTest::addColumn<int>("count");
        QTest::addColumn<qsizetype>("firstSize");
        QTest::addColumn<QByteArray>("firstBytes");

        QTest::addRow("empty file") << s("empty") << false << 0 << qsizetype(0) << QByteArray();
        QTest::addRow("only line ends")
            << s("lineEnds") << false << 4 << qsizetype(0) << QByteArray();
        QTest::addRow("NUL first") << s("nulFirst") << false << 0 << qsizetype(0) << QByteArray();
        QTest::addRow("invalid UTF-8")
            << s("badUtf8") << false << 2 << qsizetype(5) << QByteArray("\xff\xfe\xc3(\xed", 5);
        QTest::addRow("10 MB single line")
            << s("longLine") << false << 1 << qsizetype(10 * 1000 * 1000) << QByteArray(32, 'x');
        QTest::addRow("1 million items")
            << s("million") << false << 1000000 << qsizetype(1) << QByteArray("0");
        QTest::addRow("FIFO") << s("fifo") << false << -1 << qsizetype(0) << QByteArray();
        QTest::addRow("FIFO as the last file")
            << s("fifo") << true << -1 << qsizetype(0) << QByteArray();
        QTest::addRow("/dev/zero") << s("devzero") << false << -1 << qsizetype(0) << QByteArray();
        QTest::addRow("/dev/zero as the last file")
            << s("devzero") << true << -1 << qsizetype(0) << QByteArray();
        QTest::addRow("a folder as the last file")
            << s("folder") << true << -1 << qsizetype(0) << QByteArray();
        QTest::addRow("no read permission")
            << s("unreadable") << false << -1 << qsizetype(0) << QByteArray();
    }

    void hostileDocument()
    {
        QFETCH(QString, kind);
        QFETCH(bool, viaLastFile);
        QFETCH(int, count);
        QFETCH(qsizetype, firstSize);
        QFETCH(QByteArray, firstBytes);

        QTemporaryDir home;
        QString file = path(kind + s(".tvl"));
        QFile::remove(file);
        QStringList prefix;
        if (kind == u"empty") {
            QVERIFY(writeBytes(file, QByteArray()));
        } else if (kind == u"lineEnds") {
            QVERIFY(writeBytes(file, "\r\n\n\r\r\n"));
        } else if (kind == u"nulFirst") {
            QVERIFY(writeBytes(file, QByteArray("\0A\r\nB\r\n", 7)));
        } else if (kind == u"badUtf8") {
            QVERIFY(writeBytes(file, QByteArray("\xff\xfe\xc3(\xed\r\n\xc0\x80", 9)));
        } else if (kind == u"longLine") {
            QVERIFY(writeBytes(file, QByteArray(10 * 1000 * 1000, 'x')));
        } else if (kind == u"million") {
            QByteArray text;
            text.reserve(8 * 1000 * 1000);
            for (int i = 0; i < 1000000; ++i)
                text += QByteArray::number(i) + "\r\n";
            QVERIFY(writeBytes(file, text));
        } else if (kind == u"fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        } else if (kind == u"devzero") {
            file = s("/dev/zero");
        } else if (kind == u"folder") {
            file = m_dir.path();
        } else if (kind == u"unreadable") {
            QVERIFY(writeBytes(file, "secret\r\n"));
            QVERIFY(QFile::setPermissions(file, QFile::WriteOwner));
            if (::geteuid() == 0) {
                const QString setpriv = QStandardPaths::findExecutable(s("setpriv"));
                if (setpriv.isEmpty())
                    QSKIP("root reads any file, and setpriv (util-linux) is not there to drop that "
                          "right");
                prefix << setpriv << s("--bounding-set=-dac_override,-dac_read_search")
                       << s("--inh-caps=-all");
            }
        }

        QStringList arguments;
        if (viaLastFile) {
            QVERIFY(QDir().mkpath(home.filePath(s("config/Morvane"))));
            QByteArray escaped = QFile::encodeName(file);
            QVERIFY(writeBytes(home.filePath(s("config/Morvane/Tavrolin.reg")),
                "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Morvane\\Tavrolin]\n"
                "\"PosKeep\"=dword:00000000\n\"FontKeep\"=dword:00000000\n\"InitialDir\"=\"\"\n"
                "\"LastFileKeep\"=dword:00000001\n\"LastFile\"=\""
                    + escaped + "\"\n\n"));
        } else {
            arguments << file;
        }

        const Run run = start(prefix, arguments, home.path());
        checkEndedNormally(run);
        if (count < 0) {
            QCOMPARE(run.errors, QStringList{oneLine(s("Cannot open file ") + file + s("."))});
            QCOMPARE(run.state.value(s("title")), s("Tavrolin - Editing (untitled)"));
            QCOMPARE(run.state.value(s("mode")), s("edit"));
            QCOMPARE(run.state.value(s("count")), s("0"));
        } else {
            QCOMPARE(run.errors, QStringList());
            QCOMPARE(run.state.value(s("title")), s("Tavrolin - ") + QFileInfo(file).fileName());
            QCOMPARE(run.state.value(s("mode")), s("use"));
            QCOMPARE(run.state.value(s("count")), QString::number(count));
            QCOMPARE(run.state.value(s("first-size")), QString::number(firstSize));
            QCOMPARE(run.state.value(s("first")), QString::fromLatin1(firstBytes.toHex()));
        }
    }

    // A stored size of 2^31-1 by 2^31-1: the program comes up, answers
    // (its event loop runs and the window closes as the user would close
    // it) and ends normally. The size is no larger than the screen (the
    // offscreen screen is 800 x 800); the place stays as stored.
    void hugeStoredSize_comesUpAsLargeAsTheScreen()
    {
        QTemporaryDir home;
        QVERIFY(QDir().mkpath(home.filePath(s("config/Morvane"))));
        QVERIFY(writeBytes(home.filePath(s("config/Morvane/Tavrolin.reg")),
            "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Morvane\\Tavrolin]\n"
            "\"PosKeep\"=dword:00000001\n\"WinTop\"=dword:00000014\n\"WinLeft\"=dword:0000000a\n"
            "\"WinWidth\"=dword:7fffffff\n\"WinHeight\"=dword:7fffffff\n\n"));
        const Run run = start({}, {}, home.path());
        checkEndedNormally(run);
        QCOMPARE(run.errors, QStringList());
        QCOMPARE(run.state.value(s("frame")), s("10,20,800,800"));
    }

    // An item opened for editing and confirmed without a change keeps its
    // bytes, however long and whatever they hold.
    void unchangedEdit_keepsTheFileAsItWas_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("index");
        QTest::addRow("40,010 characters") << QByteArray(40010, 'x').append("\r\n") << 0;
        QTest::addRow("longer than 32,767 among others")
            << QByteArray("first\r\n").append(QByteArray(32768, 'y')).append("\r\nlast\r\n") << 1;
        QTest::addRow("not UTF-8") << QByteArray("caf\xe9 cr\xe8me \x80\x81\xff\r\n") << 0;
    }

    void unchangedEdit_keepsTheFileAsItWas()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, index);
        QTemporaryDir home;
        const QString file = path(s("edited.tvl"));
        QVERIFY(writeBytes(file, bytes));
        QProcessEnvironment env;
        env.insert(s("TAVROLIN_DRIVER_EDIT"), QString::number(index));
        const Run run = start({}, {file}, home.path(), env);
        checkEndedNormally(run);
        QCOMPARE(run.errors, QStringList());
        QCOMPARE(run.state.value(s("saved-size")), QString::number(bytes.size()));
        QCOMPARE(run.state.value(s("saved-same")), s("yes"));
    }

    // One very long item: the window comes up, switches mode and scrolls
    // to the far end of the item and back, each step painted, and ends,
    // because a row lays out only the start of its text. (Laying out all
    // ten million characters took seconds per repaint.)
    void longLine_modeSwitchAndScroll_answer()
    {
        QTemporaryDir home;
        const QString file = path(s("longLineExercised.tvl"));
        QVERIFY(writeBytes(file, QByteArray(10 * 1000 * 1000, 'x')));
        QProcessEnvironment env;
        env.insert(s("TAVROLIN_DRIVER_EXERCISE"), s("1"));
        const Run run = start({}, {file}, home.path(), env);
        checkEndedNormally(run);
        QCOMPARE(run.errors, QStringList());
        QCOMPARE(run.state.value(s("count")), s("1"));
        // At most 4096 characters and an ellipsis.
        const qsizetype drawn = run.state.value(s("drawn-length")).toLongLong();
        QVERIFY2(drawn > 0 && drawn <= 4097, qPrintable(run.output));
    }

    // Names that a shell or a parser could take apart: each reaches the
    // start-up as it was given and opens the file; a name that names no
    // file, or a folder, is passed over without a message.
    void commandLineArgument_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("create"); // false: the name names nothing
        QTest::addRow("missing file") << s("missing.tvl") << false;
        QTest::addRow("a folder") << s("sub") << false;
        QTest::addRow("blanks") << s("my list  with blanks.tvl") << true;
        QTest::addRow("double quotes") << s("say \"hi\".tvl") << true;
        QTest::addRow("single quote") << s("it's.tvl") << true;
        QTest::addRow("newline") << s("two\nlines.tvl") << true;
        QTest::addRow("leading dash") << s("-list.tvl") << true;
        QTest::addRow("leading dash, like an option") << s("--help") << true;
        QTest::addRow("a Qt option's name") << s("-reverse") << true;
        QTest::addRow("a Qt option that takes a value") << s("-style") << true;
    }

    void commandLineArgument()
    {
        QFETCH(QString, name);
        QFETCH(bool, create);
        QTemporaryDir home;
        QTemporaryDir work;
        QVERIFY(QDir(work.path()).mkdir(s("sub")));
        const QString file = work.filePath(name);
        if (create)
            QVERIFY(writeBytes(file, "one\r\ntwo\r\n"));

        // Relative names (as typed in a shell in that folder) for the
        // names that start with a dash; the others absolute.
        const Run run = [&] {
            if (!name.startsWith(u'-'))
                return start({}, {file}, home.path());
            const QString cwd = QDir::currentPath();
            QDir::setCurrent(work.path());
            Run r = start({}, {name}, home.path());
            QDir::setCurrent(cwd);
            return r;
        }();
        checkEndedNormally(run);
        QCOMPARE(run.errors, QStringList());
        if (create) {
            QCOMPARE(run.state.value(s("mode")), s("use"));
            QCOMPARE(run.state.value(s("count")), s("2"));
            QCOMPARE(run.state.value(s("title")),
                oneLine(s("Tavrolin - ") + QFileInfo(file).fileName()));
        } else {
            QCOMPARE(run.state.value(s("mode")), s("edit"));
            QCOMPARE(run.state.value(s("file")), s("(untitled)"));
        }
    }

    // A name whose bytes are not UTF-8, given as raw bytes (a shell makes
    // them: QProcess would encode the arguments): the file opens.
    void commandLineNameNotUtf8_opensTheFile()
    {
        QTemporaryDir home;
        QTemporaryDir work;
        const QByteArray name = QFile::encodeName(work.path()) + QByteArray("/caf\xe9 \xff.tvl");
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, "one\r\ntwo\r\n", 10), ssize_t(10));
        ::close(fd);

        const Run run = start(
            {s("/bin/sh"), s("-c"), s("exec \"$0\" \"$(printf '%s/caf\\351 \\377.tvl' \"$1\")\""),
                s(TAVROLIN_PROGRAM_DRIVER), work.path()},
            {}, home.path(), {}, false);
        checkEndedNormally(run);
        QCOMPARE(run.errors, QStringList());
        QCOMPARE(run.state.value(s("mode")), s("use"));
        QCOMPARE(run.state.value(s("count")), s("2"));
    }

    // The desktop folders do not take the registration (a stale entry in a
    // folder the user cannot write): one message, and the document named on
    // the command line still opens.
    void registrationRefused_documentStillOpens()
    {
        QTemporaryDir home;
        const QString apps = home.filePath(s("data/applications"));
        QVERIFY(QDir().mkpath(apps));
        const QString entry = apps + s("/tavrolin.desktop");
        QVERIFY(writeBytes(entry, "[Desktop Entry]\nExec=/gone/tavrolin %f\n"));
        QVERIFY(
            QFile::setPermissions(entry, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        QVERIFY(QFile::setPermissions(apps,
            QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                | QFile::ReadOther | QFile::ExeOther));
        const QString file = path(s("registration.tvl"));
        QVERIFY(writeBytes(file, "one\r\ntwo\r\n"));
        QStringList prefix;
        if (::geteuid() == 0) {
            const QString setpriv = QStandardPaths::findExecutable(s("setpriv"));
            if (setpriv.isEmpty())
                QSKIP("root writes any folder, and setpriv (util-linux) is not there to drop that "
                      "right");
            prefix << setpriv << s("--bounding-set=-dac_override,-dac_read_search")
                   << s("--inh-caps=-all");
        }

        const Run run = start(prefix, {file}, home.path());
        QFile::setPermissions(apps, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        checkEndedNormally(run);
        QCOMPARE(run.errors,
            QStringList{s("Tavrolin cannot register itself to open .tvl files: %1 cannot be "
                          "written. Lists still open and save as usual.")
                            .arg(entry)});
        QCOMPARE(run.state.value(s("mode")), s("use"));
        QCOMPARE(run.state.value(s("count")), s("2"));
        QCOMPARE(run.state.value(s("file")), oneLine(file));
    }
};

QTEST_GUILESS_MAIN(HostileInputTest)
#include "HostileInputTest.moc"
