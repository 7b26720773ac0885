/*
 * Checks the same helpers against Windows rules: drive and share roots, both kinds of slash,
 * reserved device names and symbolic links. Splitting a name into folder and last part is tested
 * on text alone, while most other tests set up real folders, files or process state and compare
 * what the helpers report. Setup goes through wide system calls or the shared test helpers, so
 * that names keep their UTF-16 form. The current folder and the environment belong to the whole
 * process, so the tests that change them also undo the change.
 */
#include "platform/FileName.h"

#include "FileBytes.h"
#include "WinFiles.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavrolin;
using namespace tavrolin::test;

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

// The file-name helpers on Windows, where a name is UTF-16 text that goes
// to the system as it is: names beyond ANSI and beyond the BMP included.
class FileNameWinTest : public QObject
{
    Q_OBJECT

private slots:
    void programFilePath_isThisProgram()
    {
        const QString path = programFilePath();
        QVERIFY2(
            path.endsWith(s("\\platform_FileNameWin.exe"), Qt::CaseInsensitive), qPrintable(path));
        // Qt reports the path with forward slashes, so it is turned to backslashes first. Case is
        // ignored, as Windows file names normally do not differ by it.
        QCOMPARE(path.compare(QDir::toNativeSeparators(QCoreApplication::applicationFilePath()),
                     Qt::CaseInsensitive),
            0);
    }

    void folderAndLastPart_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("last");
        QTest::addRow("backslashes") << s("C:\\Lists\\work.tvl") << s("C:\\Lists") << s("work.tvl");
        QTest::addRow("slashes") << s("C:/Lists/work.tvl") << s("C:/Lists") << s("work.tvl");
        QTest::addRow("mixed") << s("C:/Lists\\a/work.tvl") << s("C:/Lists\\a") << s("work.tvl");
        // A root keeps its backslash: "C:" alone would mean the current folder of that drive,
        // which is what the next row has.
        QTest::addRow("below the root") << s("C:\\work.tvl") << s("C:\\") << s("work.tvl");
        QTest::addRow("drive-relative") << s("C:work.tvl") << s("C:") << s("work.tvl");
        // Server and share together form the root, so here too the backslash stays.
        QTest::addRow("share") << s("\\\\server\\share\\work.tvl") << s("\\\\server\\share\\")
                               << s("work.tvl");
        QTest::addRow("root of the drive") << s("\\work.tvl") << s("\\") << s("work.tvl");
        QTest::addRow("relative") << s("Lists\\work.tvl") << s("Lists") << s("work.tvl");
        // A bare name lies in the current folder, given as "." and not as empty text.
        QTest::addRow("no folder") << s("work.tvl") << s(".") << s("work.tvl");
    }

    void folderAndLastPart()
    {
        QFETCH(QString, name);
        QFETCH(QString, folder);
        QFETCH(QString, last);
        QCOMPARE(folderOfFileName(name), folder);
        QCOMPARE(lastPartOfFileName(name), last);
    }

    // A relative name (from the command line) against the current folder,
    // whose name is beyond ANSI: the system's backslashes, "." and ".."
    // taken out.
    void absoluteFileName_againstTheCurrentFolder()
    {
        QTemporaryDir dir;
        const QString folder = QDir::toNativeSeparators(dir.filePath(s("d\u00e9j\u00e0 \u4e2d")));
        QVERIFY(::CreateDirectoryW(wide(folder), nullptr));
        wchar_t before[MAX_PATH + 1];
        QVERIFY(::GetCurrentDirectoryW(MAX_PATH + 1, before) > 0);
        QVERIFY(::SetCurrentDirectoryW(wide(folder)));
        // Declared after dir, so the old folder is current again before dir is removed; Windows
        // does not remove a folder that is a process's current one.
        const auto back = qScopeGuard([&] { ::SetCurrentDirectoryW(before); });
        // No folder x exists, so "x\\.." has to go by text alone.
        QCOMPARE(absoluteFileName(s("x\\..\\liste-\u00e9.tvl")), folder + s("\\liste-\u00e9.tvl"));
        QCOMPARE(absoluteFileName(s("C:/a/./b/../c")), s("C:\\a\\c"));
    }

    // Folders made, found and resolved by the names as they are.
    void folders_namesBeyondAnsi()
    {
        QTemporaryDir dir;
        const QString top = QDir::toNativeSeparators(dir.path());
        // Three levels, none of which exists yet, so makeFolders has to create the parents as
        // well.
        const QString deep = top + s("\\caf\u00e9\\\U0001F600\\\u0416");
        QVERIFY(!isFolder(deep));
        QVERIFY(makeFolders(deep));
        QVERIFY(isFolder(deep));
        QVERIFY(isOwnFolder(deep));
        QVERIFY(!isExistingNonFolder(deep));
        const QString file = deep + s("\\\U0001F600.tvl");
        QVERIFY(writeBytes(file, "x"));
        QVERIFY(isExistingNonFolder(file));
        QVERIFY(!isFolder(file));
        QVERIFY(!isOwnFolder(file));
        QVERIFY(!isExistingNonFolder(deep + s("\\missing")));
        // A file stands where a parent folder would be needed, so this has to fail.
        QVERIFY(!makeFolders(file + s("\\below")));
        // The two ".." lead from the deepest folder back to the first level, and the rest goes
        // down again past a "." to the same file.
        const QString canonical
            = canonicalFileName(deep + s("\\..\\..\\\U0001F600\\.\\\u0416\\\U0001F600.tvl"));
        QVERIFY2(canonical.compare(file, Qt::CaseInsensitive) == 0,
            qPrintable(canonical + s(" is not ") + file));
        // A name with nothing behind it has no canonical form and gives empty text.
        QCOMPARE(canonicalFileName(deep + s("\\missing")), QString());
        QVERIFY(!isFolder(QString()));
        QVERIFY(!makeFolders(QString()));
    }

    void fileNameFromEnvironment_asSet()
    {
        const QString value = s("C:\\Users\\caf\u00e9\\\U0001F600");
        // Set through the system call, which does not update the C runtime's own copy of the
        // environment; a helper that used getenv would miss it.
        QVERIFY(::SetEnvironmentVariableW(L"TAVROLIN_TEST_FOLDER", wide(value)));
        QCOMPARE(fileNameFromEnvironment("TAVROLIN_TEST_FOLDER"), value);
        // A null value deletes the variable, and an unset variable reads as empty text.
        QVERIFY(::SetEnvironmentVariableW(L"TAVROLIN_TEST_FOLDER", nullptr));
        QCOMPARE(fileNameFromEnvironment("TAVROLIN_TEST_FOLDER"), QString());
    }

    void fileUrl_namesTheFile()
    {
        const QString name = s("C:\\My Lists\\caf\u00e9 #1.htm");
        const QUrl url = fileUrl(name);
        QCOMPARE(url.scheme(), s("file"));
        QCOMPARE(QDir::toNativeSeparators(url.toLocalFile()), name);
        // The # must be written as %23, otherwise the rest of the name would become a fragment.
        QVERIFY(url.toEncoded().startsWith("file:///C:/My%20Lists/caf%C3%A9%20%231.htm"));
    }

    // The names of devices are refused before anything is opened (opening
    // one reaches the device); names that only begin like them are files.
    void readSmallFile_devicesRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("read");
        QTest::addRow("NUL") << s("NUL") << false;
        // Neither a folder in front nor an extension behind makes a device name an ordinary one.
        QTest::addRow("nul.txt in a folder") << s("%1\\nul.txt") << false;
        QTest::addRow("CON") << s("CON") << false;
        QTest::addRow("COM1") << s("%1\\COM1.tvl") << false;
        // Lower case and a trailing space do not hide the device either.
        QTest::addRow("lpt9 ") << s("%1\\lpt9 ") << false;
        QTest::addRow("device namespace") << s("\\\\.\\NUL") << false;
        QTest::addRow("console.tvl") << s("%1\\console.tvl") << true;
        QTest::addRow("nullable.txt") << s("%1\\nullable.txt") << true;
        // The reserved port names have a single digit, so COM10 is a plain file name although it
        // begins with COM1.
        QTest::addRow("COM10.tvl") << s("%1\\COM10.tvl") << true;
    }

    void readSmallFile_devicesRefused()
    {
        QFETCH(QString, name);
        QFETCH(bool, read);
        QTemporaryDir dir;
        // Rows with %1 get the temporary folder; the others are used as they stand, since arg()
        // warns when there is no marker to replace.
        const QString path = name.contains(s("%1")) ? name.arg(dir.path()) : name;
        // Only names that should be readable get a file. Writing to the others could itself reach
        // a device.
        if (read)
            QVERIFY(writeBytes(path, "abc"));
        const std::optional<QByteArray> got = readSmallFile(path, 100);
        QCOMPARE(got.has_value(), read);
        if (read)
            QCOMPARE(*got, QByteArray("abc"));
    }

    // A link is read through only when asked for.
    void readSmallFile_links()
    {
        QTemporaryDir dir;
        const QString file = QDir::toNativeSeparators(dir.filePath(s("f.tvl")));
        const QString link = dir.filePath(s("link.tvl"));
        QVERIFY(writeBytes(file, "abc"));
        // Windows lets a process make symbolic links only with a certain privilege or in developer
        // mode, so failure here skips the test.
        if (!makeSymbolicLink(link, file))
            QSKIP("no symbolic link can be made here");
        QCOMPARE(readSmallFile(link, 100, true), std::optional<QByteArray>("abc"));
        // The target is a small regular file, so only the link itself can be the reason for the
        // refusal.
        QCOMPARE(readSmallFile(link, 100, false), std::nullopt);
        QVERIFY(isExistingNonFolder(link));
    }
};

// No window is needed, but the application object is: applicationFilePath depends on it.
QTEST_GUILESS_MAIN(FileNameWinTest)
#include "FileNameWinTest.moc"
