/*
 * Runs the desktop registration and the "New" menu entry for real, inside a temporary folder that
 * stands in for the user's home, config and data folders. The environment variables that init()
 * sets lead the code under test there, and they are inherited by the helper processes and tools it
 * starts. A test puts files, links or folders in the way, calls RegisterFileType() or
 * SetNewMenuEntry(), and reads back bytes, times and file kinds. Calls to the desktop cache tools
 * are seen through small scripts that write to a log. Since the environment belongs to the whole
 * process, cleanup() has to put PATH back before the next init() saves it.
 */
#include "settings/DesktopRegistration.h"
#include "platform/Errors.h"

#include "FileBytes.h"
#include "RemoveTree.h"
#include "Resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tavrolin;
using namespace tavrolin::test;

// Qt Test finds the tests among the private slots and pairs a test with its table by name, so x()
// and x_data() have to be renamed together. A test with a table runs once per row, with init() and
// cleanup() around each row.
class DesktopRegistrationTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void register_writesTypeEntryAndIcon();
    void register_writesEveryIconSize_andOnlyWhenChanged_data();
    void register_writesEveryIconSize_andOnlyWhenChanged();
    void register_refreshesCachesOnlyWhenSomethingChanged();
    void register_withRealTools_makesTheTypeKnown();
    void register_folderThatCannotBeMade_isSkipped();
    void register_fileThatCannotBeWritten_raisesAndStops();
    void execValue_namesExactlyTheProgram_data();
    void execValue_namesExactlyTheProgram();
    void execValue_awkwardProgramPath_startsThatProgram();

    void register_programPathNotUtf8_noEntryAndAPlainError();
    void register_dataHomeNotUtf8_filesAndToolsGetItsBytes();

    void register_linkAtOwnFile_isReplacedNotFollowed_data();
    void register_linkAtOwnFile_isReplacedNotFollowed();
    void register_mimeFolderIsALink_leftAloneAndRefused_data();
    void register_mimeFolderIsALink_leftAloneAndRefused();

    void newMenuEntry_withoutTemplatesFolder_isAbsent_data();
    void newMenuEntry_withoutTemplatesFolder_isAbsent();
    void newMenuEntry_addAndRemove();
    void newMenuEntry_theUsersTemplate_neverWrittenNorRemoved_data();
    void newMenuEntry_theUsersTemplate_neverWrittenNorRemoved();
    void newMenuEntry_fileThatCannotBeWritten_raises();

private:
    // Path below the data folder that init() sets. A test that points XDG_DATA_HOME elsewhere has
    // to build its paths itself.
    QString data(const QString &rel) const
    {
        return m_dir->path() + QStringLiteral("/data/") + rel;
    }
    void writeUserDirs(const QByteArray &line);
    void validateEntry(const QString &file);
    QString installToolStubs();

    // Held by pointer so that init() can make a fresh folder for each run and cleanup() can drop
    // it.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_home;
    // PATH as it was before init() replaced it. It is also where tests look for real tools.
    QByteArray m_path;
};

// Splits an Exec value back into arguments as a desktop environment does:
// the file's string escapes first, then quoting, then %% → %.
static QStringList parseExec(const QString &value)
{
    // The two layers are undone one after the other, since the first can uncover characters that
    // matter to the second. The file text "/a\\$HOME" in quotes becomes "/a\$HOME" after this
    // pass, and the quoting pass below turns it into /a$HOME.
    QString s;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A lone backslash at the very end has nothing to escape and is kept as it is.
        if (value[i] == u'\\' && i + 1 < value.size()) {
            const QChar c = value[++i];
            s += c == u's' ? u' ' : c == u'n' ? u'\n' : c == u't' ? u'\t' : c == u'r' ? u'\r' : c;
        } else {
            s += value[i];
        }
    }
    QStringList args;
    QString arg;
    // Kept apart from arg, because a pair of quotes with nothing between them is still an
    // argument, only an empty one.
    bool inArg = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'"') {
            inArg = true;
            // The loop stops on the closing quote and the outer ++i steps over it. Text that
            // follows without a blank joins the same argument: "a"b gives ab.
            for (++i; i < s.size() && s[i] != u'"'; ++i) {
                if (s[i] == u'\\' && i + 1 < s.size())
                    ++i;
                arg += s[i];
            }
            // A marker no test expects, so a missing end quote fails the comparison instead of
            // passing as a shorter path.
            if (i >= s.size())
                return {QStringLiteral("<unterminated quote>")};
        } else if (c == u' ') {
            // Several blanks in a row outside quotes end one argument and make no empty ones.
            if (inArg)
                args.append(arg);
            arg.clear();
            inArg = false;
        } else {
            inArg = true;
            arg += c;
        }
    }
    if (inArg)
        args.append(arg);
    for (QString &a : args) {
        // The file placeholder stays as it is. Elsewhere a doubled percent stands for one, so
        // 100%% becomes 100%.
        if (a != u"%f")
            a.replace(QStringLiteral("%%"), QStringLiteral("%"));
    }
    return args;
}

// The icons the registration installs, under the data folder, and the
// compiled-in file each is a copy of.
static QList<std::pair<QString, QString>> iconFiles()
{
    QList<std::pair<QString, QString>> files;
    // The pattern uses %1 twice and one arg() call fills both, giving 16x16 and so on. The 32
    // pixel resource is the one without a size in its name.
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        files.append({QStringLiteral("icons/hicolor/%1x%1/apps/tavrolin.png").arg(size),
            size == 32 ? QStringLiteral(":/icons/tavrolin.png")
                       : QStringLiteral(":/icons/tavrolin-%1.png").arg(size)});
    }
    files.append({QStringLiteral("icons/hicolor/scalable/apps/tavrolin.svg"),
        QStringLiteral(":/icons/tavrolin.svg")});
    return files;
}

// Gives empty bytes when the resource cannot be opened, so a caller that compares against it
// should first check that it is not empty.
static QByteArray resourceBytes(const QString &resource)
{
    ensureResources();
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Takes the first line that begins with "Exec=" and drops those five characters. A TryExec line
// does not match, because the key has to stand at the start. Without a match the string is empty
// and parseExec() returns no arguments.
static QString execLineOf(const QByteArray &entry)
{
    for (const QByteArray &line : entry.split('\n')) {
        if (line.startsWith("Exec="))
            return QString::fromUtf8(line.mid(5));
    }
    return {};
}

// Runs before every test and table row, and has to finish before anything registers: until then
// the variables name the real home of whoever runs the tests.
void DesktopRegistrationTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_home = m_dir->path() + QStringLiteral("/home");
    QVERIFY(QDir().mkpath(m_home));
    qputenv("HOME", QFile::encodeName(m_home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->path() + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir->path() + QStringLiteral("/data")));
    // The variable counts when user-dirs.dirs names no templates folder. A value from the session,
    // or left behind by newMenuEntry_addAndRemove(), would lead the next test to a folder it did
    // not choose.
    qunsetenv("XDG_TEMPLATES_DIR");
    // No desktop cache tools unless a test asks for them: a detached tool
    // would outlive the temporary folder.
    m_path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(m_dir->path() + QStringLiteral("/no-tools")));
}

// PATH comes first: the next init() saves whatever is set then, and would otherwise keep the
// "no-tools" folder as the real one. The tree is removed by its bytes, as a test may have made
// names in it that are not UTF-8, and before reset() lets QTemporaryDir do its own removal.
void DesktopRegistrationTest::cleanup()
{
    qputenv("PATH", m_path);
    test::removeTree(QFile::encodeName(m_dir->path()));
    m_dir.reset();
}

void DesktopRegistrationTest::register_writesTypeEntryAndIcon()
{
    RegisterFileType();
    QCOMPARE(readBytes(data(QStringLiteral("mime/packages/tavrolin.xml"))), mimePackageContents());
    const QByteArray entry = readBytes(data(QStringLiteral("applications/tavrolin.desktop")));
    QCOMPARE(entry, desktopEntryContents(QCoreApplication::applicationFilePath()));
    // The comparison above uses the program's own generator and would pass whatever that returns.
    // These checks pin the lines themselves.
    QVERIFY(entry.startsWith("[Desktop Entry]\n"));
    for (const char *line : {"Type=Application\n", "Name=Tavrolin\n", "Icon=tavrolin\n",
             "Terminal=false\n", "Categories=Utility;\n", "MimeType=application/x-tavrolin;\n"})
        QVERIFY2(entry.contains(line), line);
    QCOMPARE(parseExec(execLineOf(entry)),
        QStringList({QCoreApplication::applicationFilePath(), QStringLiteral("%f")}));
    // The line breaks on both sides make this match a whole line: TryExec holds the program alone,
    // without the %f that Exec carries.
    QVERIFY(entry.contains(
        QByteArray("\nTryExec=" + QCoreApplication::applicationFilePath().toUtf8() + "\n")));

    const QByteArray mime = mimePackageContents();
    QVERIFY(mime.contains("<mime-type type=\"application/x-tavrolin\">"));
    QVERIFY(mime.contains("<sub-class-of type=\"text/plain\"/>"));
    QVERIFY(mime.contains("<glob pattern=\"*.tvl\"/>"));
    QVERIFY(mime.contains("<comment>Tavrolin list</comment>"));

    ensureResources();
    QFile icon(QStringLiteral(":/icons/tavrolin.png"));
    QVERIFY(icon.open(QIODevice::ReadOnly));
    QCOMPARE(
        readBytes(data(QStringLiteral("icons/hicolor/32x32/apps/tavrolin.png"))), icon.readAll());

    validateEntry(data(QStringLiteral("applications/tavrolin.desktop")));
}

// Registers three times and counts log lines. The first run finds nothing and calls both tools,
// the second finds all as it should be and calls none, the third finds a changed entry and calls
// only the tool for the applications folder.
void DesktopRegistrationTest::register_refreshesCachesOnlyWhenSomethingChanged()
{
    // Stand-ins for the cache tools that note each call.
    const QString bin = m_dir->path() + QStringLiteral("/bin");
    const QString log = m_dir->path() + QStringLiteral("/tools.log");
    for (const char *tool : {"update-mime-database", "update-desktop-database"}) {
        const QString path = bin + u'/' + QLatin1StringView(tool);
        QVERIFY(writeBytesMakingFolders(
            path, "#!/bin/sh\necho \"${0##*/} $1\" >> \"" + QFile::encodeName(log) + "\"\n"));
        QVERIFY(
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    // This folder is all of PATH. The scripts still run, because /bin/sh is named by its full path
    // and echo is built into the shell.
    qputenv("PATH", QFile::encodeName(bin));

    // The tools run detached, so RegisterFileType() may return before they have written anything.
    // After ten seconds the log is returned as it stands, and the checks that follow fail with its
    // text.
    auto waitForLines = [&](int n) {
        QElapsedTimer t;
        t.start();
        while (readBytes(log).count('\n') < n && t.elapsed() < 10000)
            QTest::qWait(20);
        return readBytes(log);
    };

    RegisterFileType();
    const QByteArray mimeCall
        = "update-mime-database " + QFile::encodeName(data(QStringLiteral("mime"))) + '\n';
    const QByteArray appsCall = "update-desktop-database "
        + QFile::encodeName(data(QStringLiteral("applications"))) + '\n';
    // The two tools run side by side and either may log first, so each line is looked for on its
    // own.
    QByteArray calls = waitForLines(2);
    QVERIFY2(calls.contains(mimeCall), calls.constData());
    QVERIFY2(calls.contains(appsCall), calls.constData());

    const QDateTime written
        = QFileInfo(data(QStringLiteral("applications/tavrolin.desktop"))).lastModified();
    RegisterFileType(); // nothing changed: nothing written, no tool run
    QCOMPARE(
        QFileInfo(data(QStringLiteral("applications/tavrolin.desktop"))).lastModified(), written);

    // Only the entry differs now. The MIME package and the icons are as the first run left them.
    QVERIFY(writeBytesMakingFolders(data(QStringLiteral("applications/tavrolin.desktop")),
        "[Desktop Entry]\nExec=/elsewhere %f\n"));
    RegisterFileType(); // only the entry changed
    calls = waitForLines(3);
    QTest::qWait(300); // room for a stray call to show up
    calls = readBytes(log);
    // Two lines from the first run, none from the second and one from the third. A late call from
    // the second run would show here as a fourth.
    QCOMPARE(calls.count('\n'), 3);
    QVERIFY2(calls.endsWith(appsCall), calls.constData());
    QCOMPARE(readBytes(data(QStringLiteral("applications/tavrolin.desktop"))),
        desktopEntryContents(QCoreApplication::applicationFilePath()));
}

// Uses the PATH from before init(), so that the system's own tools are found and build their
// databases in the temporary data folder.
void DesktopRegistrationTest::register_withRealTools_makesTheTypeKnown()
{
    qputenv("PATH", m_path);
    if (QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty())
        QSKIP("update-mime-database is not installed");
    RegisterFileType();
    QElapsedTimer t;
    t.start();
    // mime.cache is taken as the sign that the tool is nearly done. If it does not appear within
    // 20 seconds, the checks below fail.
    while (!QFile::exists(data(QStringLiteral("mime/mime.cache"))) && t.elapsed() < 20000)
        QTest::qWait(50);
    QTest::qWait(200);
    QVERIFY(QFile::exists(data(QStringLiteral("mime/application/x-tavrolin.xml"))));
    QVERIFY(
        readBytes(data(QStringLiteral("mime/globs2"))).contains("application/x-tavrolin:*.tvl"));
    // Let the detached tools finish before the folder goes away.
    t.restart();
    // This wait only gives the tool time: if no cache appears within 20 seconds, the test goes on
    // and does not fail for it.
    while (
        !QFile::exists(data(QStringLiteral("applications/mimeinfo.cache"))) && t.elapsed() < 20000)
        QTest::qWait(50);
    QTest::qWait(200);
}

void DesktopRegistrationTest::register_folderThatCannotBeMade_isSkipped()
{
    // A plain file named "applications" means that no folder of that name can be made. Only the
    // desktop entry is left out; the package before it and the icons are still written.
    QVERIFY(writeBytesMakingFolders(
        data(QStringLiteral("applications")), "a file where the folder belongs"));
    RegisterFileType(); // no exception
    QCOMPARE(readBytes(data(QStringLiteral("mime/packages/tavrolin.xml"))), mimePackageContents());
    QVERIFY(QFile::exists(data(QStringLiteral("icons/hicolor/32x32/apps/tavrolin.png"))));
}

void DesktopRegistrationTest::register_fileThatCannotBeWritten_raisesAndStops()
{
    // A folder in the place of the entry cannot be replaced by a file. Unlike a missing parent
    // folder, this is raised as an error.
    QVERIFY(QDir().mkpath(data(QStringLiteral("applications/tavrolin.desktop"))));
    try {
        RegisterFileType();
        QFAIL("no error raised");
    } catch (const ERegistryException &e) {
        QCOMPARE(e.message(),
            QStringLiteral("Tavrolin cannot register itself to open .tvl files: %1 cannot be "
                           "written. Lists still open and save as usual")
                .arg(data(QStringLiteral("applications/tavrolin.desktop"))));
    }
    // Together these two show the order of work: the MIME package is written before the entry, the
    // icons after it, and the error keeps the icons from being written.
    QCOMPARE(readBytes(data(QStringLiteral("mime/packages/tavrolin.xml"))), mimePackageContents());
    QVERIFY(!QFile::exists(data(QStringLiteral("icons/hicolor/32x32/apps/tavrolin.png"))));
}

// Each row is a path with characters that mean something to one of the layers: the string escapes,
// the quoting, the percent codes or a shell.
void DesktopRegistrationTest::execValue_namesExactlyTheProgram_data()
{
    QTest::addColumn<QString>("program");
    QTest::addRow("plain") << QStringLiteral("/usr/bin/tavrolin");
    QTest::addRow("blanks") << QStringLiteral("/opt/my apps/tavrolin  x");
    QTest::addRow("quotes") << QStringLiteral("/a/\"q\"/it's");
    QTest::addRow("backslash") << QStringLiteral("/a\\b/c\\\\");
    QTest::addRow("dollar and backtick") << QStringLiteral("/a/$HOME/`id`/$(x)");
    // Here %f and %u are part of the path. Written singly they could be taken for placeholders, so
    // the value has to double each percent sign.
    QTest::addRow("percent") << QStringLiteral("/a/%f %u %%/100%");
    QTest::addRow("shell characters") << QStringLiteral("/a;b|c&d<e>f*g?h#i(j)~k");
    QTest::addRow("newline and tab") << QStringLiteral("/a\nb\tc");
    QTest::addRow("non-ASCII") << QStringLiteral("/home/zoë/списки/tavrolin");
}

void DesktopRegistrationTest::execValue_namesExactlyTheProgram()
{
    QFETCH(QString, program);
    const QString exec = desktopExecValue(program);
    // A raw line break would end the Exec line early and leave the rest of the path as a line of
    // its own in the entry.
    QVERIFY(!exec.contains(u'\n'));
    QCOMPARE(parseExec(exec), QStringList({program, QStringLiteral("%f")}));
}

// Goes the whole way round: a helper program registers itself from an awkward path, the entry is
// parsed as a desktop would, and the program named there is started.
void DesktopRegistrationTest::execValue_awkwardProgramPath_startsThatProgram()
{
    const QString folder = m_dir->path() + QStringLiteral("/my \"odd\" $dir `x` 100% \\ back");
    QVERIFY(QDir().mkpath(folder));
    const QString program = folder + QStringLiteral("/tavrolin helper");
    // QFile::copy carries the permissions over, so the copy can be run.
    QVERIFY(QFile::copy(QStringLiteral(TAVROLIN_SETTINGS_HELPER), program));

    // The child inherits the variables from init(), so what it registers lands in this test's data
    // folder.
    QProcess reg;
    reg.start(program, {QStringLiteral("register")});
    QVERIFY(reg.waitForFinished(30000));
    QVERIFY2(reg.exitCode() == 0, reg.readAllStandardError().constData());

    const QString desktopFile = data(QStringLiteral("applications/tavrolin.desktop"));
    const QStringList args = parseExec(execLineOf(readBytes(desktopFile)));
    QCOMPARE(args.size(), 2);
    QCOMPARE(args[0], program);

    QProcess run;
    run.start(args[0], {QStringLiteral("print-path")});
    QVERIFY(run.waitForFinished(30000));
    // Compared whole, so the helper must print the path with no line break after it.
    QCOMPARE(QString::fromUtf8(run.readAllStandardOutput()), program);

    validateEntry(desktopFile);
}

// A program file in a folder whose name is not valid UTF-8: Qt cannot name
// it, and a desktop entry could not either. The registration writes no
// entry (no empty Exec) and says why, once, in a plain message; the rest of
// the file type is registered.
void DesktopRegistrationTest::register_programPathNotUtf8_noEntryAndAPlainError()
{
    // Built as bytes, and from here on handled by system calls, since a QString cannot hold this
    // name unchanged.
    const QByteArray folder = QFile::encodeName(m_dir->path()) + "/apps \xff\xfe latin1 caf\xe9";
    const QByteArray program = folder + "/tavrolin helper";
    // Set up before anything is made, so a check that fails halfway still cleans up. The file goes
    // before the folder, because rmdir() takes only an empty one.
    const auto cleanup = qScopeGuard([&] {
        ::unlink(program.constData());
        ::rmdir(folder.constData());
    });
    QCOMPARE(::mkdir(folder.constData(), 0755), 0);
    QFile helper(QStringLiteral(TAVROLIN_SETTINGS_HELPER));
    QVERIFY(helper.open(QIODevice::ReadOnly));
    const QByteArray bytes = helper.readAll();
    // The mode makes the copy executable, and O_EXCL refuses a file that is already there.
    const int fd = ::open(program.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0755);
    QVERIFY(fd >= 0);
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    // Closed before the program is started, as Linux refuses to run a file that is still open for
    // writing. The result of the write is checked after this, so that a failure there does not
    // leave the descriptor open.
    QCOMPARE(::close(fd), 0);
    QVERIFY(written);
    // Started through a link with a plain name; the program file's own path
    // is the one in the odd folder.
    const QString start = m_dir->path() + QStringLiteral("/start-helper");
    QCOMPARE(::symlink(program.constData(), QFile::encodeName(start).constData()), 0);

    QProcess reg;
    reg.start(start, {QStringLiteral("register")});
    QVERIFY(reg.waitForFinished(30000));
    const QByteArray error = reg.readAllStandardError();
    QCOMPARE(reg.exitCode(), 3);
    QCOMPARE(error.count('\n'), 1);
    QVERIFY2(error.contains("cannot be written in a desktop entry"), error.constData());
    // Only the entry is missing. The icons are there, so this error comes after the rest of the
    // work, unlike that for an entry that cannot be written, which stops it.
    QVERIFY(!QFile::exists(data(QStringLiteral("applications/tavrolin.desktop"))));
    QCOMPARE(readBytes(data(QStringLiteral("mime/packages/tavrolin.xml"))), mimePackageContents());
    QVERIFY(QFile::exists(data(QStringLiteral("icons/hicolor/32x32/apps/tavrolin.png"))));
}

// Stand-ins for the desktop cache tools, first on PATH: each call adds
// "<tool> <folder>" to the file returned.
QString DesktopRegistrationTest::installToolStubs()
{
    const QString bin = m_dir->path() + QStringLiteral("/bin");
    const QString log = m_dir->path() + QStringLiteral("/tools.log");
    for (const char *tool : {"update-mime-database", "update-desktop-database"}) {
        const QString path = bin + u'/' + QLatin1StringView(tool);
        writeBytesMakingFolders(
            path, "#!/bin/sh\necho \"${0##*/} $1\" >> \"" + QFile::encodeName(log) + "\"\n");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Takes the place of the empty PATH that init() set, so a test calls this before
    // RegisterFileType().
    qputenv("PATH", QFile::encodeName(bin));
    return log;
}

// Waits until the log has n lines, for ten seconds at most, then returns all of it. A caller that
// expects a tool not to run passes the number of calls it does expect, and the extra wait gives
// the unwanted one time to appear.
static QByteArray waitForToolCalls(const QString &log, int n)
{
    QElapsedTimer t;
    t.start();
    while (readBytes(log).count('\n') < n && t.elapsed() < 10000)
        QTest::qWait(20);
    QTest::qWait(300); // room for a stray call to show up
    return readBytes(log);
}

// Two states are equal when both content and time are. The time gives away a file that was written
// again with the same bytes.
struct FileState
{
    QByteArray bytes;
    qint64 modifiedNs = -1;
    friend bool operator==(const FileState &, const FileState &) = default;
};

// A file as lstat and a read see it; a missing file has no time.
static FileState stateOf(const QByteArray &path)
{
    // lstat does not follow a link, so the time is that of whatever stands at the path itself.
    struct stat st = {};
    if (::lstat(path.constData(), &st) != 0)
        return {QByteArrayLiteral("<missing>"), -1};
    // Widened before multiplying, to count in nanoseconds. The old time the tests set, 1000000000
    // seconds, becomes 10^18, which still fits in a qint64.
    return {readBytes(QFile::decodeName(path)),
        qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// The icon at every size the icon theme looks up, and its scalable design,
// each a copy of the program's own. A second start writes none of them; a
// start after one was changed (an older program's icon, say) writes that
// one back and leaves the others as they are.
void DesktopRegistrationTest::register_writesEveryIconSize_andOnlyWhenChanged_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("resource");
    // Nine rows, eight PNG sizes and the SVG, so each icon is once the one that gets changed.
    for (const auto &[file, resource] : iconFiles())
        QTest::addRow("%s", qPrintable(file)) << file << resource;
}

void DesktopRegistrationTest::register_writesEveryIconSize_andOnlyWhenChanged()
{
    QFETCH(QString, file);
    QFETCH(QString, resource);
    const QByteArray icon = resourceBytes(resource);
    QVERIFY(!icon.isEmpty());

    RegisterFileType();
    QCOMPARE(readBytes(data(file)), icon);

    // An old time on every icon, so that any write shows.
    const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    QMap<QString, FileState> before;
    for (const auto &[other, unused] : iconFiles()) {
        const QByteArray path = QFile::encodeName(data(other));
        QCOMPARE(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
        // Recorded after the time is set back. A later write would give the file a present-day
        // time, and the comparison would fail even if the bytes were the same.
        before.insert(other, stateOf(path));
    }
    RegisterFileType();
    for (const auto &[other, unused] : iconFiles())
        QVERIFY2(stateOf(QFile::encodeName(data(other))) == before.value(other), qPrintable(other));

    QVERIFY(writeBytesMakingFolders(data(file), "an older program's icon"));
    // The old time is put back too, so that only the content can tell the registration that this
    // icon has changed.
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(data(file)).constData(), times, 0), 0);
    RegisterFileType();
    QCOMPARE(readBytes(data(file)), icon);
    for (const auto &[other, unused] : iconFiles()) {
        // The restored icon is left out, as writing it gave it a new time.
        if (other != file)
            QVERIFY2(
                stateOf(QFile::encodeName(data(other))) == before.value(other), qPrintable(other));
    }
}

// A data folder whose name is not UTF-8: the files land under its very
// bytes, and the cache tools are given those bytes.
void DesktopRegistrationTest::register_dataHomeNotUtf8_filesAndToolsGetItsBytes()
{
    const QString log = installToolStubs();
    const QByteArray dataHome = QFile::encodeName(m_dir->path()) + "/d\xe9ta";
    // Set after init() and before registering. The next init() sets it back to the plain folder.
    qputenv("XDG_DATA_HOME", dataHome);

    RegisterFileType();
    for (const char *file : {"/mime/packages/tavrolin.xml", "/applications/tavrolin.desktop",
             "/icons/hicolor/32x32/apps/tavrolin.png"}) {
        struct stat st = {};
        const QByteArray path = dataHome + file;
        // Asked by bytes through lstat, which also shows that a regular file stands there and not
        // a link.
        QVERIFY2(::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode), file);
    }
    const QByteArray calls = waitForToolCalls(log, 2);
    // The line break belongs to the match: the folder has to end there, byte for byte.
    QVERIFY2(calls.contains(QByteArray("update-mime-database " + dataHome + "/mime\n")),
        calls.constData());
    QVERIFY2(calls.contains(QByteArray("update-desktop-database " + dataHome + "/applications\n")),
        calls.constData());
}

// The registration's files are the program's own. A link in the place of
// one, to a file of the user's or to nowhere, is replaced by the file; what
// it led to is neither written nor created.
void DesktopRegistrationTest::register_linkAtOwnFile_isReplacedNotFollowed_data()
{
    QTest::addColumn<QString>("file");
    // True when the link's target is never made.
    QTest::addColumn<bool>("dangling");
    QTest::addRow("MIME package, link to a user file")
        << QStringLiteral("mime/packages/tavrolin.xml") << false;
    QTest::addRow("desktop entry, link to a user file")
        << QStringLiteral("applications/tavrolin.desktop") << false;
    QTest::addRow("icon, link to a user file")
        << QStringLiteral("icons/hicolor/32x32/apps/tavrolin.png") << false;
    QTest::addRow("256 pixel icon, dangling link")
        << QStringLiteral("icons/hicolor/256x256/apps/tavrolin.png") << true;
    QTest::addRow("scalable icon, link to a user file")
        << QStringLiteral("icons/hicolor/scalable/apps/tavrolin.svg") << false;
    QTest::addRow("desktop entry, dangling link")
        << QStringLiteral("applications/tavrolin.desktop") << true;
    QTest::addRow("MIME package, dangling link")
        << QStringLiteral("mime/packages/tavrolin.xml") << true;
}

void DesktopRegistrationTest::register_linkAtOwnFile_isReplacedNotFollowed()
{
    QFETCH(QString, file);
    QFETCH(bool, dangling);
    const QString target = m_dir->path() + QStringLiteral("/Documents/notes.txt");
    // Made for dangling links as well. Without this folder a write through the link could not
    // create the target, and the test would pass for the wrong reason.
    QVERIFY(QDir().mkpath(m_dir->path() + QStringLiteral("/Documents")));
    if (!dangling) {
        QVERIFY(writeBytesMakingFolders(target, "the user's own notes\n"));
        // An old time, so that any write shows.
        const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(target).constData(), times, 0), 0);
    }
    // For a dangling link this is the "<missing>" state, so the comparison after registering also
    // shows that no file was created there.
    const FileState before = stateOf(QFile::encodeName(target));
    QVERIFY(QDir().mkpath(QFileInfo(data(file)).absolutePath()));
    QVERIFY(QFile::link(target, data(file)));

    RegisterFileType();

    QCOMPARE(stateOf(QFile::encodeName(target)), before);
    // lstat looks at the name itself: a link that was still there would not count as a regular
    // file.
    struct stat st = {};
    QCOMPARE(::lstat(QFile::encodeName(data(file)).constData(), &st), 0);
    QVERIFY(S_ISREG(st.st_mode));
    // For an icon the entry's text is only a first value, which the loop below replaces with the
    // bytes of the matching resource.
    QByteArray expected = file.endsWith(u".xml")
        ? mimePackageContents()
        : desktopEntryContents(QCoreApplication::applicationFilePath());
    for (const auto &[icon, resource] : iconFiles()) {
        if (file == icon)
            expected = resourceBytes(resource);
    }
    QCOMPARE(readBytes(data(file)), expected);
}

// update-mime-database writes a whole database (globs, magic, a folder per
// media type) into the MIME folder. When that folder, or its packages
// folder, is a link into the user's documents, nothing is written there and
// no database is made; the registration says why, after doing the rest.
void DesktopRegistrationTest::register_mimeFolderIsALink_leftAloneAndRefused_data()
{
    QTest::addColumn<QString>("linked");
    QTest::addRow("mime") << QStringLiteral("mime");
    QTest::addRow("mime/packages") << QStringLiteral("mime/packages");
}

void DesktopRegistrationTest::register_mimeFolderIsALink_leftAloneAndRefused()
{
    QFETCH(QString, linked);
    const QString log = installToolStubs();
    const QString documents = m_dir->path() + QStringLiteral("/Documents");
    QVERIFY(writeBytesMakingFolders(documents + QStringLiteral("/letter.txt"), "Dear ...\n"));
    // Hidden and System are asked for too, so that hidden files, special files and broken links
    // left in the folder would also show.
    const QStringList entriesBefore = QDir(documents).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    const FileState letter = stateOf(QFile::encodeName(documents + QStringLiteral("/letter.txt")));
    // In the "mime/packages" row this makes a real mime folder around the link; in the "mime" row
    // the link stands directly in the data folder.
    QVERIFY(QDir().mkpath(QFileInfo(data(linked)).absolutePath()));
    QVERIFY(QFile::link(documents, data(linked)));

    try {
        RegisterFileType();
        QFAIL("no error raised");
    } catch (const ERegistryException &e) {
        QCOMPARE(e.message(),
            QStringLiteral("Tavrolin cannot register itself to open .tvl files: %1 is a link or a "
                           "folder of another user, and is left as it is. Lists still open and "
                           "save as usual")
                .arg(data(linked)));
    }
    // The rest is registered.
    QCOMPARE(readBytes(data(QStringLiteral("applications/tavrolin.desktop"))),
        desktopEntryContents(QCoreApplication::applicationFilePath()));
    QVERIFY(QFile::exists(data(QStringLiteral("icons/hicolor/32x32/apps/tavrolin.png"))));

    // One call is expected, from the tool for the applications folder. The wait inside leaves time
    // for a MIME call that should not come.
    const QByteArray calls = waitForToolCalls(log, 1);
    QVERIFY2(!calls.contains("update-mime-database"), calls.constData());
    QVERIFY2(calls.contains("update-desktop-database"), calls.constData());
    QCOMPARE(QDir(documents).entryList(
                 QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
        entriesBefore);
    QCOMPARE(stateOf(QFile::encodeName(documents + QStringLiteral("/letter.txt"))), letter);
    // A link in place of a folder stays, whereas one in place of a single file of the program's
    // own is replaced.
    QVERIFY(QFileInfo(data(linked)).isSymLink());
}

// Searches the saved PATH, since the current one holds no real tools. Where the validator is not
// installed the check is left out without a word. To pass, it must exit with 0 and print nothing
// on its standard output.
void DesktopRegistrationTest::validateEntry(const QString &file)
{
    const QString validator = QStandardPaths::findExecutable(
        QStringLiteral("desktop-file-validate"), QString::fromLocal8Bit(m_path).split(u':'));
    if (validator.isEmpty())
        return;
    QProcess validate;
    validate.start(validator, {file});
    QVERIFY(validate.waitForFinished(30000));
    QVERIFY2(
        validate.exitCode() == 0 && validate.readAll().isEmpty(), validate.readAll().constData());
}

// Writes the whole file anew on each call, so the last line given is the one that counts. An empty
// line leaves a valid file that names no templates folder. $HOME is written as it stands, for the
// reader of the file to fill in.
void DesktopRegistrationTest::writeUserDirs(const QByteArray &line)
{
    QVERIFY(writeBytesMakingFolders(m_dir->path() + QStringLiteral("/config/user-dirs.dirs"),
        "# written by the test\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n" + line + "\n"));
}

void DesktopRegistrationTest::newMenuEntry_withoutTemplatesFolder_isAbsent_data()
{
    QTest::addColumn<QByteArray>("userDirs");
    QTest::addRow("not configured") << QByteArray();
    // A folder set to the home folder itself counts as switched off; otherwise the template would
    // land among the user's own files.
    QTest::addRow("the home folder") << QByteArray("XDG_TEMPLATES_DIR=\"$HOME/\"");
    // @HOME@ is filled in by the test, because Qt Test builds the table before init() has made the
    // home folder. The "/." at the end makes the text differ from the home path while meaning the
    // same folder.
    QTest::addRow("the home folder by its path") << QByteArray("XDG_TEMPLATES_DIR=\"@HOME@/.\"");
    QTest::addRow("a relative path") << QByteArray("XDG_TEMPLATES_DIR=\"Templates\"");
}

void DesktopRegistrationTest::newMenuEntry_withoutTemplatesFolder_isAbsent()
{
    QFETCH(QByteArray, userDirs);
    writeUserDirs(userDirs.replace("@HOME@", QFile::encodeName(m_home)));
    QCOMPARE(newMenuEntryPath(), QString());
    QVERIFY(!HasNewMenuEntry());
    // Adding without a templates folder raises nothing and has no effect. The empty listing below
    // shows that no file or folder was made in the home folder.
    SetNewMenuEntry(true);
    QVERIFY(!HasNewMenuEntry());
    QCOMPARE(QDir(m_home).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList());
}

void DesktopRegistrationTest::newMenuEntry_addAndRemove()
{
    // The file holds \" inside the quoted value, so the reader has to undo those escapes to arrive
    // at the folder My "Templates".
    writeUserDirs("XDG_TEMPLATES_DIR=\"$HOME/My \\\"Templates\\\"\"");
    const QString folder = m_home + QStringLiteral("/My \"Templates\"");
    const QString entry = newMenuEntryPath();
    QCOMPARE(QFileInfo(entry).absolutePath(), folder);
    QVERIFY(entry.endsWith(QStringLiteral(".tvl")));

    // Removing an entry that is not there makes the folder and no entry.
    SetNewMenuEntry(false);
    QVERIFY(QFileInfo(folder).isDir());
    QVERIFY(!HasNewMenuEntry());

    SetNewMenuEntry(true);
    // Adding a second time must neither raise an error nor make a second file.
    SetNewMenuEntry(true);
    QVERIFY(HasNewMenuEntry());
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
        QStringList({QFileInfo(entry).fileName()}));
    QCOMPARE(QFileInfo(entry).size(), 0);

    SetNewMenuEntry(false);
    QVERIFY(!HasNewMenuEntry());
    QVERIFY(!QFile::exists(entry));
    QVERIFY(QFileInfo(folder).isDir());

    // An absolute path in user-dirs.dirs works the same; the environment
    // counts when the file does not set it.
    const QString other = m_dir->path() + QStringLiteral("/elsewhere");
    // Clears the setting in the file, so that the variable set next is the one that decides.
    writeUserDirs(QByteArray());
    qputenv("XDG_TEMPLATES_DIR", QFile::encodeName(other));
    SetNewMenuEntry(true);
    QVERIFY(HasNewMenuEntry());
    QVERIFY(QFile::exists(other + u'/' + QFileInfo(entry).fileName()));
}

// What stands at the template's name already is the user's: adding the
// entry never writes to it (nor through a link), and removing the entry
// leaves it. Only the empty file that adding makes is ever removed.
void DesktopRegistrationTest::newMenuEntry_theUsersTemplate_neverWrittenNorRemoved_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addRow("a template with items") << QStringLiteral("items");
    QTest::addRow("a link to a list") << QStringLiteral("link");
    QTest::addRow("a dangling link") << QStringLiteral("dangling");
    // Adding makes an empty file as well, so being empty is not enough to tell this one apart. Its
    // second name shows that it is the user's.
    QTest::addRow("an empty file with a second link") << QStringLiteral("hard link");
}

void DesktopRegistrationTest::newMenuEntry_theUsersTemplate_neverWrittenNorRemoved()
{
    QFETCH(QString, kind);
    writeUserDirs("XDG_TEMPLATES_DIR=\"$HOME/Templates\"");
    const QString entry = newMenuEntryPath();
    QVERIFY(QDir().mkpath(QFileInfo(entry).absolutePath()));
    const QString list = m_home + QStringLiteral("/lists/shopping.tvl");
    const QByteArray items = "bread\r\nmilk\r\n";
    if (kind == u"items") {
        QVERIFY(writeBytesMakingFolders(entry, items));
    } else if (kind == u"hard link") {
        QVERIFY(writeBytesMakingFolders(list, QByteArray()));
        // Two names for one file: were the content touched through either, both would show it.
        QCOMPARE(
            ::link(QFile::encodeName(list).constData(), QFile::encodeName(entry).constData()), 0);
    } else {
        // In the dangling case the list is not written, so the link made below leads nowhere.
        if (kind == u"link")
            QVERIFY(writeBytesMakingFolders(list, items));
        QVERIFY(QFile::link(list, entry));
    }
    const QByteArray listBefore = readBytes(list);
    const QByteArray entryBefore = readBytes(entry);

    // Whatever stands at the name counts as an entry, even a link that leads nowhere.
    QVERIFY(HasNewMenuEntry());
    SetNewMenuEntry(true);
    QCOMPARE(readBytes(entry), entryBefore);
    QCOMPARE(readBytes(list), listBefore);
    // The link itself has to survive, not only its content. In the other two cases no link may
    // have appeared.
    QCOMPARE(QFileInfo(entry).isSymLink(), kind == u"link" || kind == u"dangling");

    SetNewMenuEntry(false); // not removed, and not reported
    QVERIFY(HasNewMenuEntry());
    QCOMPARE(readBytes(entry), entryBefore);
    QCOMPARE(readBytes(list), listBefore);
    QCOMPARE(QFileInfo(entry).isSymLink(), kind == u"link" || kind == u"dangling");
}

void DesktopRegistrationTest::newMenuEntry_fileThatCannotBeWritten_raises()
{
    writeUserDirs("XDG_TEMPLATES_DIR=\"$HOME/Templates\"");
    // A folder at the entry's name cannot be written as a file, and the folder inside keeps it
    // from being removed as an empty one.
    QVERIFY(QDir().mkpath(newMenuEntryPath() + QStringLiteral("/inside")));
    // As with a dangling link, something at the name is enough for the entry to count as present.
    QVERIFY(HasNewMenuEntry());
    try {
        SetNewMenuEntry(true);
        QFAIL("no error raised");
    } catch (const ERegistryException &e) {
        QCOMPARE(e.message(), QStringLiteral("Failed to set data for 'NullFile'"));
    }
    SetNewMenuEntry(false); // a failed removal is not reported
    QVERIFY(QFileInfo(newMenuEntryPath()).isDir());
}

// Makes a QCoreApplication, which applicationFilePath() needs, and no GUI, so the tests run
// without a display. The .moc include below is needed because the class with Q_OBJECT is declared
// in this .cpp file.
QTEST_GUILESS_MAIN(DesktopRegistrationTest)
#include "DesktopRegistrationTest.moc"
