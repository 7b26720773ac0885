/*
 * Runs LoadSettings and SaveSettings against a real settings file in a temporary folder and
 * compares the window's state and the file's exact bytes with what is expected. init points the
 * environment at a new folder before each test, store puts chosen bytes there, the code under test
 * runs with a FakeSettingsWindow, and stored reads the file back. Tests of locking start the
 * helper program, which inherits the same environment and so works on the same file and lock. Data
 * rows append values to the common header Head, so a row shows just the values that matter to it.
 */
#include "settings/Settings.h"
#include "FakeSettingsWindow.h"
#include "FileBytes.h"
#include "RemoveTree.h"
#include "settings/Registry.h"
#include "settings/SettingsResources.h"

#include "platform/FileName.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tavrolin;
using namespace tavrolin::test;
using State = FakeSettingsWindow::State;

// Qt Test runs the private slots in the order declared and pairs a slot with the one of the same
// name ending in _data, which fills its table. init and cleanup run around each row, not just each
// function, so no row sees a file left by another.
class SettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void load_appliesStoredValues_data();
    void load_appliesStoredValues();
    void firstStart_createsEmptyKeyAndKeepsDefaults();
    void firstShutdown_writesExactlyTheFiveValues();
    void save_writesWhatTheWindowStateAllows_data();
    void save_writesWhatTheWindowStateAllows();
    void save_keepsOtherValuesByteForByte();
    void save_booleanReadAsTwoIsWrittenBackAsOne();
    void save_manyOtherValues_keptInTheirOrder();
    void loadCorruptFile_readsNothingAndLeavesItAlone();
    void saveCorruptFile_keepsItAsideUnderAFreeName();
    void symlinkedFile_writtenThroughOnlyIntoASettingsFile_data();
    void symlinkedFile_writtenThroughOnlyIntoASettingsFile();
    void unusableStore_isSkippedSilently_data();
    void unusableStore_isSkippedSilently();
    void save_twoProcessesAtOnce_keepBothValues();
    void save_lockHeldElsewhere_waitsBoundedAndWritesNothing();
    void save_lockLeftByKilledProcess_isTakenOver();
    void pathValues_comeBackByteForByte_data();
    void pathValues_comeBackByteForByte();
    void lockFileIsALink_replacedNotFollowed_data();
    void lockFileIsALink_replacedNotFollowed();
    void insertPreferences_storedOnlyWhenChanged_data();
    void insertPreferences_storedOnlyWhenChanged();
    void insertPreferences_unreadableValuesKeepDefaults_data();
    void insertPreferences_unreadableValuesKeepDefaults();

private:
    // Follows m_config, which init sets. A test that points XDG_CONFIG_HOME elsewhere, as
    // pathValues_comeBackByteForByte does, can't use this or stored() to find the file.
    QString settingsFile() const { return m_config + QStringLiteral("/Morvane/Tavrolin.reg"); }
    void store(const QByteArray &values);
    QByteArray stored() const;

    // Held by pointer so that init can make a new folder for each row and cleanup can drop it.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_config;
    // The PATH that was in force before init replaced it, kept as bytes for cleanup to put back.
    QByteArray m_path;
};

// Header and key line that start a valid settings file. It ends after the key line's newline, so
// value lines can be appended directly. A saved file also has a blank line after the last value,
// which is why expected texts end in two newlines.
static const QByteArray Head
    = QByteArrayLiteral("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Morvane\\Tavrolin]\n");

// Reads an expected file from the source tree, which is found at run time through
// TAVROLIN_SOURCE_DIR. That variable must be set when the tests run, or the path starts at the
// root folder. The contents are compared as bytes, so line ends and the final blank line in the
// golden files count.
static QByteArray golden(const char *name)
{
    return readBytes(qEnvironmentVariable("TAVROLIN_SOURCE_DIR")
        + QStringLiteral("/tests/settings/golden/") + QLatin1StringView(name));
}

void SettingsTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    const QString root = m_dir->path();
    // The config folder is named but not created, so the first-start test also shows that
    // LoadSettings makes the missing folders itself.
    m_config = root + QStringLiteral("/config");
    // The variables must be set before any settings call, because they lead the code under test,
    // and helper processes started later, into the temporary folder instead of the user's own
    // settings.
    qputenv("HOME", QFile::encodeName(root + QStringLiteral("/home")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/data")));
    QVERIFY(QDir().mkpath(root + QStringLiteral("/home")));
    // The desktop cache tools are not wanted here (they would outlive the
    // temporary folder); their part is tested with the registration.
    m_path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(root + QStringLiteral("/no-tools")));
}

void SettingsTest::cleanup()
{
    qputenv("PATH", m_path);
    // Works on the encoded bytes of the path. One row makes a folder whose name is not valid
    // UTF-8, and the tree has to go with such a folder in it.
    test::removeTree(QFile::encodeName(m_dir->path()));
    m_dir.reset();
}

// Replaces the whole settings file with the given bytes, making its folder first. A failed QVERIFY
// here marks the test as failed but returns only from this helper, so the calling test carries on.
// The file is closed when f goes out of scope, so the bytes are on disk before the caller loads
// them.
void SettingsTest::store(const QByteArray &values)
{
    QVERIFY(QDir().mkpath(m_config + QStringLiteral("/Morvane")));
    QFile f(settingsFile());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(values);
}

QByteArray SettingsTest::stored() const
{
    return readBytes(settingsFile());
}

void SettingsTest::load_appliesStoredValues_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<State>("expected");
    QTest::addColumn<bool>("stops"); // a value that cannot be read ends the reading

    // The rows together show the reading order: PosKeep, the frame from WinTop on, FontKeep, the
    // font, InitialDir, LastFileKeep, LastFile. It does not depend on the order of lines in the
    // file. Where reading stops, values already applied stay and later ones keep their defaults,
    // so each expected state is the defaults plus what was read before the stop.
    const State defaults;
    State s;

    // Numbers are 32-bit and signed where the window needs it: fffffffb is -5 for WinTop, and
    // 00000280 is 640 for WinWidth. InitialDir sets the folder of both dialogs and loses its final
    // slash, so "/a/b/" becomes "/a/b". The backslashes before the quotes in LastFile are removed
    // on reading.
    s = defaults;
    s.posKeep = true;
    s.top = -5;
    s.left = 20;
    s.width = 640;
    s.height = 480;
    s.fontKeep = true;
    s.fontName = QStringLiteral("DejaVu Sans");
    s.fontColor = 0x00ff0000;
    s.fontSize = 12;
    s.bold = true;
    s.italic = true;
    s.openDir = s.saveDir = QStringLiteral("/a/b");
    s.currentFileName = QStringLiteral("/gone/list \"1\".tvl");
    QTest::addRow("everything stored") << Head
            + "\"PosKeep\"=dword:00000001\n\"WinTop\"=dword:fffffffb\n\"WinLeft\"=dword:00000014\n"
              "\"WinWidth\"=dword:00000280\n\"WinHeight\"=dword:000001e0\n\"FontKeep\"=dword:"
              "00000001\n"
              "\"FontName\"=\"DejaVu "
              "Sans\"\n\"FontColor\"=dword:00ff0000\n\"FontSize\"=dword:0000000c\n"
              "\"FontBold\"=dword:00000001\n\"FontItalic\"=dword:00000001\n\"InitialDir\"=\"/a/b/"
              "\"\n"
              "\"LastFileKeep\"=dword:00000001\n\"LastFile\"=\"/gone/list \\\"1\\\".tvl\"\n"
                                       << s << false;

    // PosKeep is applied before the frame is looked at, so it stays true although WinTop is
    // missing. The valid FontKeep, InitialDir and LastFile after it must not show up in the
    // window.
    s = defaults;
    s.posKeep = true;
    QTest::addRow("position kept but WinTop missing ends the reading") << Head
            + "\"PosKeep\"=dword:00000001\n\"WinLeft\"=dword:00000001\n\"FontKeep\"=dword:"
              "00000001\n"
              "\"InitialDir\"=\"/x\"\n\"LastFileKeep\"=dword:00000001\n\"LastFile\"=\"/f.tvl\"\n"
                                                                       << s << true;

    // WinTop is applied as soon as it is read, so a frame can be taken over in part: top becomes
    // 7, the text in WinLeft ends the reading, and the valid WinWidth is not used.
    s = defaults;
    s.posKeep = true;
    s.top = 7;
    QTest::addRow("string where a number belongs") << Head
            + "\"PosKeep\"=dword:00000001\n\"WinTop\"=dword:00000007\n\"WinLeft\"=\"10\"\n"
              "\"WinWidth\"=dword:00000001\n\"FontKeep\"=dword:00000000\n"
                                                   << s << true;

    QTest::addRow("PosKeep stored as a string") << Head
            + "\"PosKeep\"=\"1\"\n\"FontKeep\"=dword:00000001\n\"InitialDir\"=\"/x\"\n"
              "\"LastFileKeep\"=dword:00000000\n"
                                                << defaults << true;

    // hex(4) is the number type written out as bytes, and a number needs four of them. With just
    // 01,00 WinLeft counts as unreadable, not as 1. PosKeep is 2 here and still reads as true.
    s = defaults;
    s.posKeep = true;
    s.top = 1;
    QTest::addRow("dword of two bytes is the wrong kind") << Head
            + "\"PosKeep\"=dword:00000002\n\"WinTop\"=dword:00000001\n\"WinLeft\"=hex(4):01,00\n"
                                                          << s << true;

    // The font name is left at its default in the expected state although an empty one is stored.
    // As LastFileKeep is 0, LastFile is not applied and the current file name stays at its default
    // too. The stored 80000008 must come out as clWindowText, with its high bit intact.
    s = defaults;
    s.fontKeep = true;
    s.fontColor = clWindowText;
    s.fontSize = 9;
    s.italic = true;
    s.lastFileKeep = false;
    QTest::addRow("empty face name, italic without bold, system colour") << Head
            + "\"PosKeep\"=dword:00000000\n\"FontKeep\"=dword:00000002\n\"FontName\"=\"\"\n"
              "\"FontColor\"=dword:80000008\n\"FontSize\"=dword:00000009\n\"FontBold\"=dword:"
              "00000000\n"
              "\"FontItalic\"=dword:00000001\n\"InitialDir\"=\"\"\n\"LastFileKeep\"=dword:"
              "00000000\n"
              "\"LastFile\"=\"/not/read.tvl\"\n" << s << false;

    // Unlike a missing number, a missing FontName does not end the reading: the bold flag, read
    // later, is applied. The missing FontItalic does end it, so InitialDir "/x" is not reached.
    s = defaults;
    s.fontKeep = true;
    s.bold = true;
    QTest::addRow("missing face name reads as empty; missing FontItalic ends") << Head
            + "\"PosKeep\"=dword:00000000\n\"FontKeep\"=dword:00000001\n"
              "\"FontColor\"=dword:80000008\n\"FontSize\"=dword:00000008\n\"FontBold\"=dword:"
              "00000001\n"
              "\"InitialDir\"=\"/x\"\n" << s << true;

    // Removing the final slash must not turn "/" into an empty path. A missing LastFile is no
    // error either: the name becomes empty, which differs from keeping the default name.
    s = defaults;
    s.openDir = s.saveDir = QStringLiteral("/");
    s.currentFileName = QString();
    QTest::addRow("root folder stays, missing LastFile gives empty name") << Head
            + "\"PosKeep\"=dword:00000000\n\"FontKeep\"=dword:00000000\n\"InitialDir\"=\"/\"\n"
              "\"LastFileKeep\"=dword:00000001\n" << s << false;

    // The InitialDir bytes spell "$HOME/a//" and a closing zero. The variable is not expanded and
    // just one slash is removed, leaving "$HOME/a/". The LastFile bytes are "ab", zero, "c", zero,
    // and the text ends at the first zero, so the name is "ab".
    s = defaults;
    s.openDir = s.saveDir = QStringLiteral("$HOME/a/");
    s.currentFileName = QStringLiteral("ab");
    QTest::addRow("expandable strings read unexpanded, text ends at zero") << Head
            + "\"PosKeep\"=dword:00000000\n\"FontKeep\"=dword:00000000\n"
              "\"InitialDir\"=hex(2):24,48,4f,4d,45,2f,61,2f,2f,00\n\"LastFileKeep\"=dword:"
              "00000001\n"
              "\"LastFile\"=hex(1):61,62,00,63,00\n" << s << false;

    // LastFileKeep is stored as 0 but comes after InitialDir in the reading order, so the window
    // keeps its default of true.
    s = defaults;
    QTest::addRow("folder stored as a number ends the reading") << Head
            + "\"PosKeep\"=dword:00000000\n\"FontKeep\"=dword:00000000\n\"InitialDir\"=dword:"
              "00000001\n"
              "\"LastFileKeep\"=dword:00000000\n" << s << true;

    // The lower-case key line and the mixed-case value names must still match, and the CRLF line
    // ends must not become part of a value. LastFileKeep 0 is applied although it stands after
    // LastFile in the file.
    s = defaults;
    s.openDir = s.saveDir = QStringLiteral("/x");
    s.lastFileKeep = false;
    QTest::addRow("binary value without data reads as empty text; CRLF; any case") << QByteArray(
        "REGEDIT4\r\n\r\n[hkey_current_user\\software\\morvane\\tavrolin]\r\n"
        "\"poskeep\"=dword:00000000\r\n\"FONTKEEP\"=dword:00000000\r\n\"InitialDir\"=\"/x/\"\r\n"
        "\"LastFile\"=hex:\r\n\"LastFileKeep\"=dword:00000000\r\n") << s << false;

    // PosKeep is valid and stands before the broken line, yet it is not applied: a file that
    // cannot be parsed is refused as a whole before any value reaches the window.
    QTest::addRow("unterminated string") << Head + "\"PosKeep\"=dword:00000001\n\"WinTop\"=\"12\n"
                                         << defaults << true;
    // The literal is split after \x7f because the E that follows is a hexadecimal digit and would
    // be taken into the escape. The length 10 is given because the data holds zero bytes, at which
    // a plain C string would end.
    QTest::addRow("binary garbage") << QByteArray("\x7f"
                                                  "ELF\x02\x01\x01\0\0\0",
        10) << defaults << true;
    // The file parses, but it holds a different key. Its PosKeep must not be taken for the
    // program's own.
    QTest::addRow("another key's file") << QByteArray(
        "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Other]\n\"PosKeep\"=dword:00000001\n")
                                        << defaults << true;
}

void SettingsTest::load_appliesStoredValues()
{
    QFETCH(QByteArray, file);
    QFETCH(State, expected);
    QFETCH(bool, stops);
    store(file);
    // The path is escaped because characters such as the dot have a meaning in a pattern. The
    // anchors make the whole message match, including the sentence about defaults.
    const QRegularExpression warning(QStringLiteral("^Reading the settings from %1 stopped: .+\\. "
                                                    "The settings not read keep their defaults$")
                                         .arg(QRegularExpression::escape(settingsFile())));
    // Both calls must come before LoadSettings. ignoreMessage also fails the test if the message
    // never arrives, so a row that stops must warn, and failOnWarning makes a row that reads to
    // its end fail if it does.
    if (stops)
        QTest::ignoreMessage(QtWarningMsg, warning);
    else
        QTest::failOnWarning(warning);
    FakeSettingsWindow window;
    LoadSettings(window);
    // Comparing the whole state also catches values applied that should not have been, and the
    // text form shows in the log which one differs.
    QCOMPARE(window.s.toText(), expected.toText());
    QCOMPARE(stored(), file); // reading never rewrites the file
}

// There is no settings file or folder yet. LoadSettings itself creates the file with the empty
// key, without a call to SaveSettings.
void SettingsTest::firstStart_createsEmptyKeyAndKeepsDefaults()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral("."))); // nothing went wrong
    FakeSettingsWindow window;
    LoadSettings(window);
    QCOMPARE(window.s.toText(), State().toText());
    QCOMPARE(stored(), golden("first-start.reg"));
}

void SettingsTest::firstShutdown_writesExactlyTheFiveValues()
{
    FakeSettingsWindow window;
    LoadSettings(window);
    SaveSettings(window);
    QCOMPARE(stored(), golden("first-shutdown.reg"));
    // No stray temporary files beside it; only the lock file stays.
    QCOMPARE(QDir(m_config + QStringLiteral("/Morvane")).entryList(QDir::Files | QDir::Hidden),
        QStringList({QStringLiteral("Tavrolin.reg"), QStringLiteral("Tavrolin.reg.lock")}));
}

// Each row gives the words for FakeSettingsWindow::assign and the complete file expected. Where a
// name occurs twice, the later word wins, so a row can append "fontKeep=0" to the common list to
// undo "fontKeep=1". The values are written font first, then position, folder and last file, which
// is not the order they are read in.
void SettingsTest::save_writesWhatTheWindowStateAllows_data()
{
    QTest::addColumn<QStringList>("window");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray font
        = "\"FontName\"=\"Noto \\\\ \\\"Serif\\\"\"\n\"FontColor\"=dword:80000008\n"
          "\"FontSize\"=dword:0000000b\n\"FontBold\"=dword:00000001\n\"FontItalic\"=dword:"
          "00000000\n";
    // A negative position is stored as its 32-bit pattern, so -10 becomes fffffff6. The width 1024
    // is 00000400 and the height 768 is 00000300.
    const QByteArray frame
        = "\"WinTop\"=dword:fffffff6\n\"WinLeft\"=dword:00000003\n\"WinWidth\"=dword:00000400\n"
          "\"WinHeight\"=dword:00000300\n";
    const QStringList all = {QStringLiteral("fontKeep=1"),
        QStringLiteral("fontName=Noto \\ \"Serif\""), QStringLiteral("fontSize=11"),
        QStringLiteral("bold=1"), QStringLiteral("posKeep=1"), QStringLiteral("top=-10"),
        QStringLiteral("left=3"), QStringLiteral("width=1024"), QStringLiteral("height=768"),
        QStringLiteral("saveDir=/d"), QStringLiteral("file=/l.tvl")};

    QTest::addRow("normal window, everything kept")
        << all
        << Head + "\"FontKeep\"=dword:00000001\n" + font + "\"PosKeep\"=dword:00000001\n" + frame
            + "\"InitialDir\"=\"/d\"\n\"LastFileKeep\"=dword:00000001\n\"LastFile\"=\"/l.tvl\"\n\n";
    // PosKeep is still written as 1, but the four frame values are left out. A frame stored by an
    // earlier run therefore stays in the file, as save_keepsOtherValuesByteForByte checks.
    QTest::addRow("maximised: no frame")
        << all + QStringList{QStringLiteral("state=maximized")}
        << Head + "\"FontKeep\"=dword:00000001\n" + font + "\"PosKeep\"=dword:00000001\n"
            + "\"InitialDir\"=\"/d\"\n\"LastFileKeep\"=dword:00000001\n\"LastFile\"=\"/l.tvl\"\n\n";
    QTest::addRow("minimised: no frame")
        << all + QStringList{QStringLiteral("state=minimized")}
        << Head + "\"FontKeep\"=dword:00000001\n" + font + "\"PosKeep\"=dword:00000001\n"
            + "\"InitialDir\"=\"/d\"\n\"LastFileKeep\"=dword:00000001\n\"LastFile\"=\"/l.tvl\"\n\n";
    QTest::addRow("font not kept, last file not kept")
        << all + QStringList{QStringLiteral("fontKeep=0"), QStringLiteral("lastFileKeep=0")}
        << Head + "\"FontKeep\"=dword:00000000\n\"PosKeep\"=dword:00000001\n" + frame
            + "\"InitialDir\"=\"/d\"\n\"LastFileKeep\"=dword:00000000\n\n";
}

void SettingsTest::save_writesWhatTheWindowStateAllows()
{
    QFETCH(QStringList, window);
    QFETCH(QByteArray, expected);
    FakeSettingsWindow w;
    w.assign(window);
    SaveSettings(w);
    QCOMPARE(stored(), expected);

    // A window saved in its normal state comes back as it was (without a
    // stored frame, a kept position ends the reading at WinTop instead).
    if (w.s.windowState == WindowState::Normal) {
        FakeSettingsWindow again;
        LoadSettings(again);
        // This State hides the QByteArray of the same name above. It starts from the saved window
        // and is then changed where saving loses something.
        State expected = w.s;
        // Only the save dialog's folder is stored, and loading gives it to both dialogs.
        expected.openDir = expected.saveDir;
        // With fontKeep off, no font values are stored, so the next start has the default font.
        // Colour and italic need no reset, because the rows leave them at their defaults.
        if (!expected.fontKeep) {
            expected.fontName = State().fontName;
            expected.fontSize = State().fontSize;
            expected.bold = State().bold;
        }
        if (!expected.lastFileKeep)
            expected.currentFileName = State().currentFileName;
        QCOMPARE(again.s.toText(), expected.toText());
    }
}

// Values already in the file are changed in place: PosKeep turns from 0 to 1 on its own line,
// while FontKeep, InitialDir and LastFileKeep, which were missing, are added at the end. The
// maximised window leaves the old frame alone, and with lastFileKeep=0 the old LastFile stays as
// well. The foreign value has a type the settings don't use and must come back unchanged.
void SettingsTest::save_keepsOtherValuesByteForByte()
{
    const QByteArray foreign = "\"Foreign\"=hex(7):61,00,62,00,00\n";
    store(Head
        + "\"WinTop\"=dword:00000011\n\"WinLeft\"=dword:00000012\n\"WinWidth\"=dword:00000013\n"
          "\"WinHeight\"=dword:00000014\n"
        + foreign + "\"LastFile\"=\"/old\"\n\"PosKeep\"=dword:00000000\n");
    FakeSettingsWindow w;
    w.assign({QStringLiteral("posKeep=1"), QStringLiteral("state=maximized"),
        QStringLiteral("lastFileKeep=0")});
    SaveSettings(w);
    QCOMPARE(stored(),
        Head
            + "\"WinTop\"=dword:00000011\n\"WinLeft\"=dword:00000012\n\"WinWidth\"=dword:00000013\n"
              "\"WinHeight\"=dword:00000014\n"
            + foreign
            + "\"LastFile\"=\"/old\"\n\"PosKeep\"=dword:00000001\n\"FontKeep\"=dword:00000000\n"
              "\"InitialDir\"=\"\"\n\"LastFileKeep\"=dword:00000000\n\n");

    // The next start applies the frame stored earlier.
    FakeSettingsWindow next;
    LoadSettings(next);
    QCOMPARE(next.s.top, 0x11);
    QCOMPARE(next.s.height, 0x14);
}

// Reading takes 2 as true, and saving writes the flag as 1, so the original number is lost on
// purpose to the stored form. The folder changes in the same way, from "/a/" to "/a". The lines
// keep their places.
void SettingsTest::save_booleanReadAsTwoIsWrittenBackAsOne()
{
    store(Head
        + "\"PosKeep\"=dword:00000002\n\"WinTop\"=dword:00000001\n\"WinLeft\"=dword:00000001\n"
          "\"WinWidth\"=dword:00000001\n\"WinHeight\"=dword:00000001\n\"FontKeep\"=dword:00000000\n"
          "\"InitialDir\"=\"/a/\"\n\"LastFileKeep\"=dword:00000002\n\"LastFile\"=\"(untitled)\"\n");
    FakeSettingsWindow w;
    LoadSettings(w);
    QVERIFY(w.s.posKeep);
    QVERIFY(w.s.lastFileKeep);
    SaveSettings(w);
    QCOMPARE(stored(),
        Head
            + "\"PosKeep\"=dword:00000001\n\"WinTop\"=dword:00000001\n\"WinLeft\"=dword:00000001\n"
              "\"WinWidth\"=dword:00000001\n\"WinHeight\"=dword:00000001\n\"FontKeep\"=dword:"
              "00000000\n"
              "\"InitialDir\"=\"/"
              "a\"\n\"LastFileKeep\"=dword:00000001\n\"LastFile\"=\"(untitled)\"\n\n");
}

// A settings file that other tools filled with values: the start-up reads
// it, and the shutdown adds its five values after them, leaving every other
// value where and as it was.
void SettingsTest::save_manyOtherValues_keptInTheirOrder()
{
    // Each number is padded to the eight digits of a dword, so i = 255 gives
    // "Other255"=dword:000000ff. Without the padding the lines could not match what a save writes
    // byte for byte.
    QByteArray others;
    for (int i = 0; i < 20000; ++i)
        others += "\"Other" + QByteArray::number(i)
            + "\"=dword:" + QByteArray::number(i, 16).rightJustified(8, '0') + "\n";
    store(Head + others);
    FakeSettingsWindow w;
    LoadSettings(w);
    QCOMPARE(w.s.toText(), State().toText());
    SaveSettings(w);
    QCOMPARE(stored(),
        Head + others
            + "\"FontKeep\"=dword:00000000\n\"PosKeep\"=dword:00000000\n\"InitialDir\"=\"\"\n"
              "\"LastFileKeep\"=dword:00000001\n\"LastFile\"=\"(untitled)\"\n\n");
}

// The unterminated string on the last line makes the whole file unreadable, so the valid PosKeep
// before it is not applied. Loading changes nothing on disk and makes no .bad copy; setting the
// file aside is left to SaveSettings.
void SettingsTest::loadCorruptFile_readsNothingAndLeavesItAlone()
{
    const QByteArray corrupt
        = Head + "\"PosKeep\"=dword:00000001\n\"WinTop\"=dword:1\n\"Broken\"=\"\n";
    store(corrupt);
    FakeSettingsWindow w;
    LoadSettings(w);
    QCOMPARE(w.s.toText(), State().toText());
    QCOMPARE(stored(), corrupt);
    QVERIFY(!QFile::exists(settingsFile() + QStringLiteral(".bad")));
}

void SettingsTest::saveCorruptFile_keepsItAsideUnderAFreeName()
{
    const QByteArray first = "not a settings file\n";
    const QByteArray second = QByteArray(100, '\0');
    // Nobody is asked; the log says where the unreadable file went.
    const auto expectKeptAside = [this](const QString &aside) {
        // Both paths go into one call of arg, which fills the two places in a single pass, so a
        // percent sign in the first path cannot be mistaken for a place marker. The expectation
        // has to be registered before the save that logs it.
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral("^The settings file %1 could not be read\\. It is "
                                              "kept as %2, and the settings are stored in a new "
                                              "file$")
                                   .arg(QRegularExpression::escape(settingsFile()),
                                       QRegularExpression::escape(settingsFile() + aside))));
    };
    store(first);
    FakeSettingsWindow w;
    expectKeptAside(QStringLiteral(".bad"));
    SaveSettings(w);
    QCOMPARE(stored(), golden("first-shutdown.reg"));
    QCOMPARE(readBytes(settingsFile() + QStringLiteral(".bad")), first);

    // The name .bad is now taken by the first file, so the second must go to .bad.1. An earlier
    // copy must not be overwritten, which the reading of both files below checks.
    store(second);
    expectKeptAside(QStringLiteral(".bad.1"));
    SaveSettings(w);
    QCOMPARE(stored(), golden("first-shutdown.reg"));
    QCOMPARE(readBytes(settingsFile() + QStringLiteral(".bad")), first);
    QCOMPARE(readBytes(settingsFile() + QStringLiteral(".bad.1")), second);
}

// The settings file may be a symbolic link. The settings are written
// through it only into a valid settings file; a link to anything else (or
// to nothing) is replaced by a settings file of its own, the file it
// pointed at stays as it was, and a copy of that file's contents is kept
// aside.
void SettingsTest::symlinkedFile_writtenThroughOnlyIntoASettingsFile_data()
{
    // unreadableFile serves as a marker in this column: it is also what readBytes yields for a
    // file that cannot be read, so the same value can be compared at the end to show that the
    // target was not created.
    QTest::addColumn<QByteArray>("target"); // unreadableFile: a dangling link
    QTest::addColumn<bool>("followed");
    QTest::addRow("link to a settings file") << QByteArray(Head + "\"Other\"=\"kept\"\n") << true;
    QTest::addRow("link to a file that is no settings file")
        << QByteArray("my own notes\n") << false;
    QTest::addRow("dangling link") << unreadableFile << false;
}

void SettingsTest::symlinkedFile_writtenThroughOnlyIntoASettingsFile()
{
    QFETCH(QByteArray, target);
    QFETCH(bool, followed);
    const QString elsewhere = m_dir->path() + QStringLiteral("/elsewhere/settings.reg");
    // The target's folder is made for the dangling link too. Without it, a write through the link
    // would fail anyway, and the row would not show that the link was replaced by choice.
    QVERIFY(QDir().mkpath(QFileInfo(elsewhere).absolutePath()));
    QVERIFY(QDir().mkpath(QFileInfo(settingsFile()).absolutePath()));
    if (target != unreadableFile) {
        QFile f(elsewhere);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(target) == target.size());
    }
    QVERIFY(QFile::link(elsewhere, settingsFile()));

    FakeSettingsWindow w;
    LoadSettings(w);
    SaveSettings(w);

    // A link that was followed must still be a link after the save. Replacing it with a regular
    // file would leave the file elsewhere out of date.
    QCOMPARE(QFileInfo(settingsFile()).isSymLink(), followed);
    if (followed) {
        QCOMPARE(readBytes(elsewhere),
            Head
                + "\"Other\"=\"kept\"\n"
                  "\"FontKeep\"=dword:00000000\n\"PosKeep\"=dword:00000000\n"
                  "\"InitialDir\"=\"\"\n\"LastFileKeep\"=dword:00000001\n"
                  "\"LastFile\"=\"(untitled)\"\n\n");
        QVERIFY(!QFile::exists(settingsFile() + QStringLiteral(".bad")));
        return;
    }
    QCOMPARE(stored(), golden("first-shutdown.reg"));
    QCOMPARE(readBytes(elsewhere), target);
    if (target == unreadableFile) {
        // A dangling link has no contents to keep, so no copy is expected.
        QVERIFY(!QFile::exists(settingsFile() + QStringLiteral(".bad")));
    } else {
        // The copy must be a file of its own. Were the link itself renamed to .bad, reading it
        // would give the right bytes, but they would still be those of the user's file.
        QVERIFY(!QFileInfo(settingsFile() + QStringLiteral(".bad")).isSymLink());
        QCOMPARE(readBytes(settingsFile() + QStringLiteral(".bad")), target);
    }
}

void SettingsTest::unusableStore_isSkippedSilently_data()
{
    QTest::addColumn<QString>("obstacle"); // made a file or folder where the store needs the other
    QTest::addRow("config folder is a file") << QStringLiteral("config");
    QTest::addRow("maker folder is a file") << QStringLiteral("config/Morvane");
    QTest::addRow("settings file is a folder") << QStringLiteral("config/Morvane/Tavrolin.reg/");
}

void SettingsTest::unusableStore_isSkippedSilently()
{
    QFETCH(QString, obstacle);
    const QString path = m_dir->path() + u'/' + obstacle;
    // A final slash in the row asks for a folder, anything else for an empty file. Either blocks
    // the path at one level: the config folder, the folder below it, or the settings file itself.
    if (obstacle.endsWith(u'/')) {
        QVERIFY(QDir().mkpath(path));
    } else {
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    FakeSettingsWindow w;
    LoadSettings(w); // no exception, nothing applied
    QCOMPARE(w.s.toText(), State().toText());
    // RegisterFileType still ran.
    QVERIFY(QFile::exists(m_dir->path() + QStringLiteral("/data/applications/tavrolin.desktop")));
    w.s.posKeep = true;
    SaveSettings(w); // no exception
    // The obstacle has to be there still: saving may not delete a user's file or folder to make
    // room for the settings.
    QVERIFY(QFileInfo(path).exists());
}

static QString helperProgram()
{
    // The macro comes from the build and must be a string literal, since QStringLiteral works at
    // compile time.
    return QStringLiteral(TAVROLIN_SETTINGS_HELPER);
}

// Waits up to 30 seconds for the first complete line of output and compares it without its line
// end. A different line gives false at once; it is not skipped. A helper that never started or has
// ended gives false too.
static bool waitForLine(QProcess &p, const QByteArray &line)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 30000) {
        // Looked at before the process state, so that a line printed by a helper that has already
        // ended still counts.
        if (p.canReadLine())
            return p.readLine().trimmed() == line;
        if (p.state() == QProcess::NotRunning)
            return false;
        p.waitForReadyRead(100);
    }
    return false;
}

void SettingsTest::save_twoProcessesAtOnce_keepBothValues()
{
    store(Head + "\"Other\"=\"kept\"\n");
    // Hold the lock so that both copies have opened the key and collected
    // their values before either may write.
    QProcess holder;
    holder.start(
        helperProgram(), {QStringLiteral("hold-lock"), settingsFile() + QStringLiteral(".lock")});
    QVERIFY(waitForLine(holder, "locked"));

    QProcess a;
    QProcess b;
    a.start(helperProgram(),
        {QStringLiteral("save"), QStringLiteral("posKeep=1"), QStringLiteral("top=111"),
            QStringLiteral("lastFileKeep=0")});
    b.start(helperProgram(),
        {QStringLiteral("save"), QStringLiteral("fontKeep=1"), QStringLiteral("fontName=Bee"),
            QStringLiteral("lastFileKeep=0")});
    QVERIFY(waitForLine(a, "ready"));
    QVERIFY(waitForLine(b, "ready"));
    // The helper says "ready" just before it calls SaveSettings, so the line does not prove that
    // the save has begun. The pause gives both copies time to reach the lock.
    QTest::qWait(100);
    // The holder reads its input until it closes, so closing the channel makes it end and release
    // the lock. Both savers must get their turn before their own waiting time runs out.
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(10000));
    QVERIFY(a.waitForFinished(10000));
    QVERIFY(b.waitForFinished(10000));
    QCOMPARE(a.exitCode(), 0);
    QCOMPARE(b.exitCode(), 0);

    FakeSettingsWindow w;
    LoadSettings(w);
    // Each copy wrote PosKeep and FontKeep, so the one that ended last
    // decides those; the values only one of them wrote are both there.
    const QByteArray text = stored();
    // WinTop 111 is 0000006f. It comes from the copy with posKeep on and FontName from the one
    // with fontKeep on. Both can be present only if the second writer starts from the file as the
    // first left it, not from what it read before waiting.
    QVERIFY2(text.contains("\"WinTop\"=dword:0000006f\n"), text.constData());
    QVERIFY2(text.contains("\"FontName\"=\"Bee\"\n"), text.constData());
    QVERIFY2(text.contains("\"Other\"=\"kept\"\n"), text.constData());
}

// The holder keeps the lock while its input channel stays open, so the first save cannot get it.
// The save must wait at least one second and less than ten, then return without touching the file.
// Saving the same window again once the lock is free must work, so giving up leaves nothing behind
// that blocks a later save.
void SettingsTest::save_lockHeldElsewhere_waitsBoundedAndWritesNothing()
{
    const QByteArray before = Head + "\"PosKeep\"=dword:00000000\n";
    store(before);
    QProcess holder;
    holder.start(
        helperProgram(), {QStringLiteral("hold-lock"), settingsFile() + QStringLiteral(".lock")});
    QVERIFY(waitForLine(holder, "locked"));

    FakeSettingsWindow w;
    w.s.posKeep = true;
    QElapsedTimer t;
    t.start();
    SaveSettings(w);
    const qint64 waited = t.elapsed();
    QCOMPARE(stored(), before);
    QVERIFY2(waited >= 1000, QByteArray::number(waited).constData()); // it did wait for the holder
    QVERIFY2(waited < 10000, QByteArray::number(waited).constData()); // and gave up

    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(10000));
    SaveSettings(w);
    QVERIFY(stored().contains("\"PosKeep\"=dword:00000001"));
}

void SettingsTest::save_lockLeftByKilledProcess_isTakenOver()
{
    QProcess holder;
    holder.start(
        helperProgram(), {QStringLiteral("hold-lock"), settingsFile() + QStringLiteral(".lock")});
    QVERIFY(QDir().mkpath(m_config + QStringLiteral("/Morvane")));
    QVERIFY(waitForLine(holder, "locked"));
    // On Unix, kill ends the process without letting it run any clean-up, so the lock file stays
    // behind, as the check below confirms. The save must still go through: the file's existence
    // alone does not mean that the lock is held.
    holder.kill();
    QVERIFY(holder.waitForFinished(10000));
    QVERIFY(QFile::exists(settingsFile() + QStringLiteral(".lock")));

    FakeSettingsWindow w;
    SaveSettings(w);
    QCOMPARE(stored(), golden("first-shutdown.reg"));
}

// LastFile and the dialogs' folder are paths: their bytes are stored as
// they are, whatever they are, and the next start gets the same file back.
// So does a settings folder whose own name is not UTF-8.
void SettingsTest::pathValues_comeBackByteForByte_data()
{
    QTest::addColumn<QByteArray>("lastFile");
    QTest::addColumn<QByteArray>("folder");
    QTest::addColumn<bool>("configNotUtf8");
    QTest::addRow("Latin-1 byte") << QByteArray("/home/u/liste-\xe9.tvl")
                                  << QByteArray("/home/u/d\xe9j\xe0") << false;
    // \xe2\x82 is the start of the three-byte euro sign without its last byte, and \xff can't
    // occur in UTF-8 at all. Decoding such names with replacement characters would lose the bytes.
    QTest::addRow("stray bytes, cut sequence")
        << QByteArray("/tmp/\xff\xfe/a\xe2\x82.tvl") << QByteArray("/tmp/\xc0\xaf") << false;
    QTest::addRow("UTF-8") << QByteArray("/home/u/caf\xc3\xa9 \xe2\x82\xac.tvl")
                           << QByteArray("/home/u/d\xc3\xa9j\xc3\xa0") << false;
    QTest::addRow("settings folder not UTF-8")
        << QByteArray("/home/u/liste-\xe9.tvl") << QByteArray("/srv/\xe9") << true;
}

void SettingsTest::pathValues_comeBackByteForByte()
{
    QFETCH(QByteArray, lastFile);
    QFETCH(QByteArray, folder);
    QFETCH(bool, configNotUtf8);
    QByteArray settingsBytes = QFile::encodeName(settingsFile());
    // The folder's name goes into the environment as raw bytes, and the file's path is kept as
    // bytes too. settingsFile() still names the old folder, so settingsBytes is used from here on.
    if (configNotUtf8) {
        const QByteArray config = QFile::encodeName(m_dir->path()) + "/conf\xe9ig";
        qputenv("XDG_CONFIG_HOME", config);
        settingsBytes = config + "/Morvane/Tavrolin.reg";
    }

    FakeSettingsWindow first;
    LoadSettings(first);
    first.setCurrentFileName(fileNameFromBytes(lastFile));
    first.setSaveDialogInitialDir(fileNameFromBytes(folder));
    SaveSettings(first);

    const QByteArray file = readBytesNamed(settingsBytes);
    QVERIFY(file != unreadableFile);
    // The bytes are expected in the file unchanged, without any escape. The row's names hold no
    // quote or backslash, so they can be put between the quotes as they are.
    QVERIFY2(file.contains(QByteArray("\"LastFile\"=\"" + lastFile + "\"\n")), file.constData());
    QVERIFY2(file.contains(QByteArray("\"InitialDir\"=\"" + folder + "\"\n")), file.constData());

    FakeSettingsWindow next;
    LoadSettings(next);
    QCOMPARE(fileNameToBytes(next.CurrentFileName()), lastFile);
    QCOMPARE(fileNameToBytes(next.s.openDir), folder);
    QCOMPARE(fileNameToBytes(next.saveDialogInitialDir()), folder);
}

// The lock file is the program's own: a link at its name (dangling, or to a
// file of the user's) is replaced, never followed. Nothing is created or
// written where it led, and the settings are stored all the same.
void SettingsTest::lockFileIsALink_replacedNotFollowed_data()
{
    QTest::addColumn<bool>("dangling");
    QTest::addRow("dangling link") << true;
    QTest::addRow("link to a user file") << false;
}

void SettingsTest::lockFileIsALink_replacedNotFollowed()
{
    QFETCH(bool, dangling);
    // The Documents folder is created in both rows, so a dangling link could be followed and its
    // target created. That makes the check for a missing target below mean something.
    const QByteArray target = QFile::encodeName(m_dir->path()) + "/Documents/notes.txt";
    QVERIFY(QDir().mkpath(m_dir->path() + QStringLiteral("/Documents")));
    if (!dangling) {
        QFile f(QFile::decodeName(target));
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("my notes\n") == 9);
        // Closed before the time is set, because writing out buffered data later would change the
        // modification time again.
        f.close();
        // Gives the file an old, known modification time. A later open that truncates or writes
        // would move it, even if the contents ended up the same.
        const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, target.constData(), times, 0), 0);
    }
    const QByteArray lock = QFile::encodeName(settingsFile()) + ".lock";
    QVERIFY(QDir().mkpath(m_config + QStringLiteral("/Morvane")));
    QCOMPARE(::symlink(target.constData(), lock.constData()), 0);

    FakeSettingsWindow w;
    LoadSettings(w);
    SaveSettings(w);

    QCOMPARE(stored(), golden("first-shutdown.reg"));
    // lstat looks at the name itself and not at what a link leads to, so a regular file here
    // proves that the link was replaced. In the dangling row the same call has to fail for the
    // target, since nothing may have been created there.
    struct stat st = {};
    QCOMPARE(::lstat(lock.constData(), &st), 0);
    QVERIFY(S_ISREG(st.st_mode));
    if (dangling) {
        QCOMPARE(::lstat(target.constData(), &st), -1);
    } else {
        QCOMPARE(::lstat(target.constData(), &st), 0);
        QCOMPARE(st.st_mtim.tv_sec, 1000000000);
        QCOMPARE(readBytes(QFile::decodeName(target)), QByteArray("my notes\n"));
    }
}

// "before" is appended to the header as the stored file, "change" lists what the user alters after
// loading, and "written" is the whole file after saving. An insertion value is written if it
// differs from its default or is already in the file.
void SettingsTest::insertPreferences_storedOnlyWhenChanged_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QStringList>("change");
    QTest::addColumn<QByteArray>("written");

    const QByteArray parts = "\"FontKeep\"=dword:00000000\n\"PosKeep\"=dword:00000000\n"
                             "\"InitialDir\"=\"\"\n\"LastFileKeep\"=dword:00000001\n"
                             "\"LastFile\"=\"(untitled)\"\n";
    QTest::addRow("defaults: the file the window always wrote")
        << QByteArray() << QStringList() << Head + parts + "\n";
    // The delay 40 is stored as 00000028, the method Type as 1, and Ä as the UTF-8 bytes c3 84. An
    // empty next-item key differs from the default and is therefore stored as an empty string, not
    // left out. Values that were not changed do not appear.
    QTest::addRow("each changed value, in a fixed order")
        << QByteArray()
        << QStringList{QStringLiteral("insertOnClick"), QStringLiteral("type"),
               QStringLiteral("classes=Foo;bar baz"), QStringLiteral("delay=40"),
               QStringLiteral("suffix=2"), QStringLiteral("next="),
               QStringLiteral("showHide=Ctrl+Alt+Ä"), QStringLiteral("item9=F12")}
        << Head + parts
            + "\"InsertOnClick\"=dword:00000001\n\"InsertMethod\"=dword:00000001\n"
              "\"TerminalClasses\"=\"Foo;bar baz\"\n\"TypingDelay\"=dword:00000028\n"
              "\"NextItemSuffix\"=dword:00000002\n\"HotKeyNextItem\"=\"\"\n"
              "\"HotKeyShowHide\"=\"Ctrl+Alt+\xc3\x84\"\n\"HotKeyItem9\"=\"F12\"\n\n";
    // A value once stored stays, even at its default, so that turning a
    // setting off is remembered as off.
    QTest::addRow("stored before, now back at the default")
        << QByteArray("\"InsertOnClick\"=dword:00000001\n\"HotKeyItem1\"=\"F5\"\n")
        << QStringList{QStringLiteral("insertOnClick=0"), QStringLiteral("item1=Meta+Alt+1")}
        << Head + "\"InsertOnClick\"=dword:00000000\n\"HotKeyItem1\"=\"Meta+Alt+1\"\n" + parts
            + "\n";
}

void SettingsTest::insertPreferences_storedOnlyWhenChanged()
{
    QFETCH(QByteArray, before);
    QFETCH(QStringList, change);
    QFETCH(QByteArray, written);
    store(Head + before);
    FakeSettingsWindow w;
    LoadSettings(w);
    // A reference, so the changes below go straight into the window on top of what was loaded.
    InsertPreferences &p = w.insert;
    for (const QString &word : change) {
        // Takes everything after the first equals sign. A word without one gives an empty value,
        // so plain "insertOnClick" turns the option on and only "insertOnClick=0" turns it off.
        const QString value = word.section(u'=', 1);
        if (word.startsWith(u"insertOnClick"))
            p.insertOnClick = value != u"0";
        else if (word == u"type")
            p.method = InsertPreferences::Method::Type;
        else if (word.startsWith(u"classes="))
            p.terminalClasses = value.split(u';');
        else if (word.startsWith(u"delay="))
            p.typingDelay = value.toInt();
        else if (word.startsWith(u"suffix="))
            p.nextItemSuffix = InsertPreferences::Suffix(value.toInt());
        else if (word.startsWith(u"next="))
            p.nextItemKey = value;
        else if (word.startsWith(u"showHide="))
            p.showHideKey = value;
        else if (word.startsWith(u"item"))
            p.itemKeys[std::size_t(word.mid(4, 1).toInt() - 1)] = value;
    }
    const InsertPreferences chosen = p;
    // The choice was copied first because p refers to the window itself; the comparison at the end
    // then rests on what was chosen before the save.
    SaveSettings(w);
    QCOMPARE(stored(), written);

    // The next start reads back what was chosen.
    FakeSettingsWindow next;
    LoadSettings(next);
    QVERIFY(next.insert == chosen);
}

// The insertion values are read one by one: an unreadable one is skipped with a warning naming it,
// and the others still count. In the first row TypingDelay falls back to 5 while HotKeyNextItem is
// read as F7.
void SettingsTest::insertPreferences_unreadableValuesKeepDefaults_data()
{
    QTest::addColumn<QByteArray>("values");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<int>("typingDelay");
    QTest::addColumn<QString>("nextItemKey");

    QTest::addRow("a string where a number belongs")
        << QByteArray("\"TypingDelay\"=\"fast\"\n\"HotKeyNextItem\"=\"F7\"\n") << "TypingDelay" << 5
        << "F7";
    QTest::addRow("a number where a string belongs")
        << QByteArray("\"TypingDelay\"=dword:00000009\n\"HotKeyNextItem\"=dword:00000001\n")
        << "HotKeyNextItem" << 9 << "Meta+Alt+N";
    // The window's own reading stops at its first unreadable value; the
    // insertion values are read all the same.
    QTest::addRow("after an unreadable window value")
        << QByteArray("\"PosKeep\"=\"yes\"\n\"TypingDelay\"=dword:00000007\n") << "" << 7
        << "Meta+Alt+N";
    // 7fffffff is a valid number, so there is no warning: the value is limited to 1000 instead of
    // being replaced by the default 5.
    QTest::addRow("a pause out of range is held to one second")
        << QByteArray("\"TypingDelay\"=dword:7fffffff\n") << "" << 1000 << "Meta+Alt+N";
}

void SettingsTest::insertPreferences_unreadableValuesKeepDefaults()
{
    QFETCH(QByteArray, values);
    QFETCH(QString, warning);
    QFETCH(int, typingDelay);
    QFETCH(QString, nextItemKey);
    store(Head + values);
    // A name in the warning column means that the message about that value must appear. The row
    // whose PosKeep is unreadable leaves the column empty but expects the other message, from the
    // reading of the window's own values. ignoreMessage has to be called before LoadSettings.
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral("Cannot read the setting %1").arg(warning)));
    else if (values.startsWith("\"PosKeep\""))
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("Reading the settings")));
    FakeSettingsWindow w;
    LoadSettings(w);
    QCOMPARE(w.insert.typingDelay, typingDelay);
    QCOMPARE(w.insert.nextItemKey, nextItemKey);
    QCOMPARE(w.insert.method, InsertPreferences::Method::Paste);
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc file is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(SettingsTest)
#include "SettingsTest.moc"
