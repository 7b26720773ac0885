// The settings in the real registry (Windows): the store's value kinds and
// reading rules, and LoadSettings/SaveSettings against them.

#include "FakeSettingsWindow.h"
#include "platform/Errors.h"
#include "settings/Registry.h"
#include "settings/Settings.h"
#include "settings/SettingsResources.h"

#include "RegistryOverride.h"

#include <QRegularExpression>
#include <QTest>

#include <memory>

using namespace tavrolin;
using namespace regtest;
using State = FakeSettingsWindow::State;

namespace {

const QString Key = QStringLiteral("Software\\Morvane\\Tavrolin");

// One registry value as raw bytes, so that a test can also store malformed data. An empty name is
// the key's default value, except in the read-failure table, where it means that nothing is
// stored.
struct Stored
{
    QString name;
    DWORD type;
    QByteArray data;
};

// Takes the number's bit pattern; negative numbers are cast by the caller, so -5 is stored as
// 0xFFFFFFFB.
Stored dw(const char *name, std::uint32_t number)
{
    return {QString::fromLatin1(name), REG_DWORD, dword(number)};
}

// The type can be changed while the bytes stay the same, which lets the tests store one text as
// REG_SZ, REG_EXPAND_SZ or REG_MULTI_SZ.
Stored text(const char *name, const QString &value, DWORD type = REG_SZ)
{
    return {QString::fromLatin1(name), type, sz(value)};
}

// The call must name regtest: inside this namespace the one-argument function hides the one with
// three arguments.
QString valueText(const Stored &value)
{
    return regtest::valueText(value.name, value.type, value.data);
}

// Builds the list to compare with values(). Each line starts with the value's name, so the default
// value, with its empty name, sorts to the front.
QStringList texts(const QList<Stored> &list)
{
    QStringList all;
    for (const Stored &value : list)
        all.append(valueText(value));
    all.sort(Qt::CaseInsensitive); // the registry's order of enumeration is its own
    return all;
}

// What the store answered: the value, or the error's message.
template <typename Read> QString answer(Read read)
{
    // Turning both outcomes into text lets one table column expect either. The prefix tells an
    // empty text ("value ") from an error; other exceptions are not caught and fail the test.
    try {
        return QStringLiteral("value %1").arg(read());
    } catch (const ERegistryException &error) {
        return QStringLiteral("error %1").arg(error.message());
    }
}

} // namespace

// The store_ tests drive Registry directly; the load and save tests run LoadSettings and
// SaveSettings on a FakeSettingsWindow. Both kinds put values in with setValue() and check them
// with values(), so that an error in Registry cannot hide itself by being made both ways.
class RegistryWinTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void store_writesEachKindAsItsRegistryType();
    void store_readFailuresSayWhichValue_data();
    void store_readFailuresSayWhichValue();
    void store_openWithoutCreating_needsAnExistingKeyWithAllAccess();

    void firstStart_createsEmptyKeyAndKeepsDefaults();
    void firstShutdown_writesExactlyTheFiveValues();
    void load_followsTheReadingRules_data();
    void load_followsTheReadingRules();
    void save_booleanReadAsTwoIsWrittenBackAsOne();
    void save_normalWindow_comesBackAsItWas();
    void save_maximisedWindow_keepsTheStoredFrame();
    void dialogFolder_dropsATrailingBackslashButNotARoots_data();
    void dialogFolder_dropsATrailingBackslashButNotARoots();

private:
    void store(const QList<Stored> &list);
    std::unique_ptr<RegistryOverride> m_registry;
};

// Unlike a general ban on warnings, nothing is set up for them here, because some load cases
// expect one; the tests that care set their own rule.
void RegistryWinTest::init()
{
    m_registry = std::make_unique<RegistryOverride>();
    QVERIFY(m_registry->isValid());
}

void RegistryWinTest::cleanup()
{
    // Ends the redirection before the next init() creates its key. If both overrides overlapped,
    // the older one's destructor would cancel the newer.
    m_registry.reset();
}

// QVERIFY returns from this helper alone: a failure is recorded, but the calling test carries on
// with the values stored so far.
void RegistryWinTest::store(const QList<Stored> &list)
{
    for (const Stored &value : list)
        QVERIFY(setValue(Key, value.name, value.type, value.data));
}

void RegistryWinTest::store_writesEachKindAsItsRegistryType()
{
    // The name holds an accented letter, a Chinese character and an emoji that takes two UTF-16
    // units, so a detour through a narrower encoding would show.
    const QString name = QStringLiteral("C:\\Listen\\Einkauf \u00e9\u6f22 \U0001F600.tvl");
    {
        // The first Registry is closed and gone before the check, so values() sees what was really
        // stored, and the second one reads without help from the first.
        Registry reg;
        QVERIFY(reg.OpenKey(Key, true));
        reg.WriteBool(QStringLiteral("B"), true);
        reg.WriteInteger(QStringLiteral("I"), int(clWindowText));
        reg.WriteString(QStringLiteral("S"), name);
        reg.WriteString(QStringLiteral("E"), QString());
        // The empty name addresses the key's default value.
        reg.WriteString(QString(), QStringLiteral("default"));
        reg.CloseKey();
    }
    // Straight into the registry, each as its kind's type.
    QCOMPARE(values(Key),
        texts({text("", QStringLiteral("default")), dw("B", 1), text("E", QString()),
            dw("I", 0x80000008u), text("S", name)}));

    Registry reg;
    QVERIFY(reg.OpenKey(Key, false));
    QCOMPARE(reg.ReadBool(QStringLiteral("B")), true);
    // The colour's bits 0x80000008 are 2147483656 unsigned; read as a signed int they are
    // 2147483656 - 4294967296 = -2147483640.
    QCOMPARE(reg.ReadInteger(QStringLiteral("I")), -2147483640);
    QCOMPARE(reg.ReadString(QStringLiteral("S")), name);
    QCOMPARE(reg.ReadString(QStringLiteral("E")), QString());
    QVERIFY(reg.ValueExists(QStringLiteral("E")));
    QVERIFY(!reg.ValueExists(QStringLiteral("missing")));
    QVERIFY(!reg.isEmpty());
    // The result tells whether there was a value to delete, so the second call returns false.
    QVERIFY(reg.DeleteValue(QStringLiteral("E")));
    QVERIFY(!reg.DeleteValue(QStringLiteral("E")));
    QVERIFY(!reg.ValueExists(QStringLiteral("E")));
}

void RegistryWinTest::store_readFailuresSayWhichValue_data()
{
    // Each row gives one stored value V and the answers expected when it is read as a number and
    // as text.
    QTest::addColumn<Stored>("value");
    QTest::addColumn<QString>("asNumber");
    QTest::addColumn<QString>("asText");

    const QString invalid = QStringLiteral("error Invalid data type for 'V'");
    QTest::addRow("dword") << dw("V", 7) << QStringLiteral("value 7") << invalid;
    // The right type is not enough: a number must also have its four bytes.
    QTest::addRow("dword of two bytes")
        << Stored{QStringLiteral("V"), REG_DWORD, QByteArray("\x07\0", 2)} << invalid << invalid;
    QTest::addRow("string") << text("V", QStringLiteral("7")) << invalid
                            << QStringLiteral("value 7");
    QTest::addRow("expandable string, not expanded") << text("V", QStringLiteral("%SystemRoot%\\x"),
        REG_EXPAND_SZ) << invalid << QStringLiteral("value %SystemRoot%\\x");
    // The data is "ab", a zero, "c" and another zero; reading stops at the first zero and drops
    // the rest.
    QTest::addRow("string ends at its first zero")
        << Stored{QStringLiteral("V"), REG_SZ, sz(QStringLiteral("ab")) + sz(QStringLiteral("c"))}
        << invalid << QStringLiteral("value ab");
    // Cutting off two bytes removes the terminating zero, as a program may store it. The text must
    // still end with the data.
    QTest::addRow("string without terminator")
        << Stored{QStringLiteral("V"), REG_SZ, sz(QStringLiteral("ab")).chopped(2)} << invalid
        << QStringLiteral("value ab");
    QTest::addRow("binary with data")
        << Stored{QStringLiteral("V"), REG_BINARY, QByteArray("a\0", 2)} << invalid << invalid;
    QTest::addRow("multi-string") << text("V", QStringLiteral("a"), REG_MULTI_SZ) << invalid
                                  << invalid;
    // A value without data reads as empty text whatever its type, while reading it as a number is
    // still a type error.
    QTest::addRow("binary without data")
        << Stored{QStringLiteral("V"), REG_BINARY, {}} << invalid << QStringLiteral("value ");
    // A missing value is an error for a number but empty text for a string; LoadSettings shows the
    // same difference.
    QTest::addRow("missing") << Stored{} << QStringLiteral("error Failed to get data for 'V'")
                             << QStringLiteral("value ");
}

void RegistryWinTest::store_readFailuresSayWhichValue()
{
    QFETCH(Stored, value);
    QFETCH(QString, asNumber);
    QFETCH(QString, asText);
    if (!value.name.isEmpty())
        store({value});
    Registry reg;
    // Opens with creation, because in the "missing" row nothing was stored and the key does not
    // exist yet.
    QVERIFY(reg.OpenKey(Key, true));
    const QString name = QStringLiteral("V");
    QCOMPARE(answer([&] { return reg.ReadInteger(name); }), asNumber);
    // Booleans follow the rules for numbers and fail with the same message. The one readable
    // number in the table is 7, which as a boolean gives 1.
    QCOMPARE(answer([&] { return QString::number(reg.ReadBool(name)); }),
        asNumber.startsWith(u'e') ? asNumber : QStringLiteral("value 1"));
    QCOMPARE(answer([&] { return reg.ReadString(name); }), asText);
}

void RegistryWinTest::store_openWithoutCreating_needsAnExistingKeyWithAllAccess()
{
    Registry reg;
    QVERIFY(!reg.OpenKey(Key, false));
    QVERIFY(!keyExists(Key));
    // With no key open the message speaks of the key, not of V, and so differs from the one for a
    // missing value.
    QCOMPARE(answer([&] { return reg.ReadInteger(QStringLiteral("V")); }),
        QStringLiteral("error Failed to get data for the key"));
    // The write has to throw. QFAIL is reached when it does not, and returns from the test.
    try {
        reg.WriteBool(QStringLiteral("V"), true);
        QFAIL("a write without a key went through");
    } catch (const ERegistryException &error) {
        QCOMPARE(error.message(), QStringLiteral("Failed to set data for 'V'"));
    }

    // Creates the key and then locks it. Even opening with creation fails now, since an existing
    // key must grant all access rights.
    QVERIFY(makeReadOnly(Key));
    QVERIFY(!reg.OpenKey(Key, false));
    QVERIFY(!reg.OpenKey(Key, true));
    // The lock is on the last key alone; its parent, created along with it, still opens.
    QVERIFY(reg.OpenKey(QStringLiteral("Software\\Morvane"), false));
}

void RegistryWinTest::firstStart_createsEmptyKeyAndKeepsDefaults()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral("."))); // nothing went wrong
    FakeSettingsWindow window;
    LoadSettings(window);
    QCOMPARE(window.s.toText(), State().toText());
    // An empty list, not "no key": loading created the key but wrote no values. An empty key is no
    // read error either, so no warning may appear.
    QCOMPARE(values(Key), QStringList());
}

// Font details and window frame are absent because FontKeep and PosKeep are 0. The last file's
// name is written because LastFileKeep is 1 by default.
void RegistryWinTest::firstShutdown_writesExactlyTheFiveValues()
{
    FakeSettingsWindow window;
    LoadSettings(window);
    SaveSettings(window);
    // Wine enumerates values sorted by name, so the order they were written
    // in (FontKeep, PosKeep, InitialDir, LastFileKeep, LastFile) does not
    // show here; the file store's tests check it.
    QCOMPARE(values(Key),
        texts({dw("FontKeep", 0), dw("PosKeep", 0), text("InitialDir", QString()),
            dw("LastFileKeep", 1), text("LastFile", QStringLiteral("(untitled)"))}));
}

void RegistryWinTest::load_followsTheReadingRules_data()
{
    QTest::addColumn<QList<Stored>>("stored");
    QTest::addColumn<State>("expected");
    QTest::addColumn<bool>("stops"); // a value that cannot be read ends the reading

    const State defaults;
    // Reused for all rows. Each row copies the state when it is added, so s must be set back to
    // the defaults before the next one is prepared.
    State s;

    s = defaults;
    s.posKeep = true;
    s.top = -5;
    s.left = 20;
    s.width = 640;
    s.height = 480;
    s.fontKeep = true;
    s.fontName = QStringLiteral("Segoe UI");
    s.fontColor = 0x00ff0000;
    s.fontSize = 12;
    s.bold = true;
    s.italic = true;
    // The one stored InitialDir sets both folders, without its trailing backslash: "C:\Docs\"
    // becomes "C:\Docs".
    s.openDir = s.saveDir = QStringLiteral("C:\\Docs");
    s.currentFileName = QStringLiteral("C:\\gone\\list 1.tvl");
    QTest::addRow("everything stored") << QList<Stored>{dw("PosKeep", 1),
        dw("WinTop", std::uint32_t(-5)), dw("WinLeft", 20), dw("WinWidth", 640),
        dw("WinHeight", 480), dw("FontKeep", 1), text("FontName", QStringLiteral("Segoe UI")),
        dw("FontColor", 0x00ff0000), dw("FontSize", 12), dw("FontBold", 1), dw("FontItalic", 1),
        text("InitialDir", QStringLiteral("C:\\Docs\\")), dw("LastFileKeep", 1),
        text("LastFile", QStringLiteral("C:\\gone\\list 1.tvl"))}
                                       << s << false;

    // PosKeep was already applied when the missing WinTop stops the reading, so it stays true.
    // Everything after it, such as FontKeep and the folder, keeps its default although it is
    // stored.
    s = defaults;
    s.posKeep = true;
    s.lastFileKeep = true;
    QTest::addRow("position kept but WinTop missing ends the reading") << QList<Stored>{
        dw("PosKeep", 1), dw("WinLeft", 1), dw("FontKeep", 1),
        text("InitialDir", QStringLiteral("C:\\x")), dw("LastFileKeep", 1),
        text("LastFile", QStringLiteral("C:\\f.tvl"))} << s << true;

    // LastFileKeep is stored as 0 but expected at its default of true, which shows that nothing
    // after PosKeep was read.
    QTest::addRow("PosKeep stored as a string ends the reading at once")
        << QList<Stored>{text("PosKeep", QStringLiteral("1")), dw("FontKeep", 1),
               text("InitialDir", QStringLiteral("C:\\x")), dw("LastFileKeep", 0)}
        << defaults << true;

    // What was read before the error stays: WinTop gives 7, then WinLeft fails as text, and
    // WinWidth is not reached.
    s = defaults;
    s.posKeep = true;
    s.top = 7;
    QTest::addRow("string where a number belongs") << QList<Stored>{dw("PosKeep", 1),
        dw("WinTop", 7), text("WinLeft", QStringLiteral("10")), dw("WinWidth", 1),
        dw("FontKeep", 0)} << s << true;

    // FontKeep 2 counts as true. The empty face name leaves the font name at its default while
    // size and italic are applied, and with LastFileKeep 0 the stored LastFile is ignored.
    s = defaults;
    s.fontKeep = true;
    s.fontSize = 9;
    s.italic = true;
    s.lastFileKeep = false;
    QTest::addRow("empty face name, italic without bold, two as true") << QList<Stored>{
        dw("PosKeep", 0), dw("FontKeep", 2), text("FontName", QString()),
        dw("FontColor", 0x80000008u), dw("FontSize", 9), dw("FontBold", 0), dw("FontItalic", 1),
        text("InitialDir", QString()), dw("LastFileKeep", 0),
        text("LastFile", QStringLiteral("C:\\not\\read.tvl"))} << s << false;

    // The variable in the folder is kept as written and just the trailing backslash goes; LastFile
    // is cut at its first zero, giving "ab".
    s = defaults;
    s.openDir = s.saveDir = QStringLiteral("%USERPROFILE%\\Docs");
    s.currentFileName = QStringLiteral("ab");
    QTest::addRow("expandable strings read unexpanded, text ends at zero") << QList<Stored>{
        dw("PosKeep", 0), dw("FontKeep", 0),
        text("InitialDir", QStringLiteral("%USERPROFILE%\\Docs\\"), REG_EXPAND_SZ),
        dw("LastFileKeep", 1),
        Stored{QStringLiteral("LastFile"), REG_SZ,
            sz(QStringLiteral("ab")) + sz(QStringLiteral("c"))}} << s << false;

    // Binary data with content is not accepted as text, so the reading stops at the folder and
    // LastFileKeep 0 has no effect.
    QTest::addRow("folder stored as binary data ends the reading") << QList<Stored>{
        dw("PosKeep", 0), dw("FontKeep", 0),
        Stored{QStringLiteral("InitialDir"), REG_BINARY, sz(QStringLiteral("C:\\x"))},
        dw("LastFileKeep", 0)} << defaults << true;

    s = defaults;
    s.openDir = s.saveDir = QStringLiteral("C:\\");
    s.currentFileName = QString();
    QTest::addRow("value without data reads as empty text; a root keeps its backslash")
        << QList<Stored>{dw("PosKeep", 0), dw("FontKeep", 0),
               text("InitialDir", QStringLiteral("C:\\")), dw("LastFileKeep", 1),
               Stored{QStringLiteral("LastFile"), REG_BINARY, {}}}
        << s << false;

    // A missing text does not stop the reading, unlike the missing WinTop above: the name simply
    // becomes empty.
    s = defaults;
    s.currentFileName = QString();
    QTest::addRow("missing LastFile gives the empty name")
        << QList<Stored>{dw("PosKeep", 0), dw("FontKeep", 0), dw("LastFileKeep", 1)} << s << false;
}

void RegistryWinTest::load_followsTheReadingRules()
{
    QFETCH(QList<Stored>, stored);
    QFETCH(State, expected);
    QFETCH(bool, stops);
    store(stored);
    // Backslashes are escaped once for C++ and once for the expression, so four of them match one
    // in the message.
    const QRegularExpression warning(
        QStringLiteral("^Reading the settings from HKEY_CURRENT_USER\\\\Software\\\\Morvane\\\\"
                       "Tavrolin stopped: .+\\. The settings not read keep their defaults$"));
    // ignoreMessage() also demands the message: the test fails if the warning does not come. In
    // the other rows the same warning is a failure.
    if (stops)
        QTest::ignoreMessage(QtWarningMsg, warning);
    else
        QTest::failOnWarning(warning);
    FakeSettingsWindow window;
    LoadSettings(window);
    QCOMPARE(window.s.toText(), expected.toText());
    QCOMPARE(values(Key), texts(stored)); // reading changes nothing
}

// Loading turns 2 into true, and saving writes true as 1. The folder changes too, as loading drops
// its trailing backslash; the frame comes back with the same numbers.
void RegistryWinTest::save_booleanReadAsTwoIsWrittenBackAsOne()
{
    store({dw("PosKeep", 2), dw("WinTop", 1), dw("WinLeft", 2), dw("WinWidth", 300),
        dw("WinHeight", 200), dw("FontKeep", 0), text("InitialDir", QStringLiteral("C:\\a\\")),
        dw("LastFileKeep", 2), text("LastFile", QStringLiteral("(untitled)"))});
    FakeSettingsWindow w;
    LoadSettings(w);
    QVERIFY(w.s.posKeep);
    QVERIFY(w.s.lastFileKeep);
    SaveSettings(w);
    QCOMPARE(values(Key),
        texts({dw("PosKeep", 1), dw("WinTop", 1), dw("WinLeft", 2), dw("WinWidth", 300),
            dw("WinHeight", 200), dw("FontKeep", 0), text("InitialDir", QStringLiteral("C:\\a")),
            dw("LastFileKeep", 1), text("LastFile", QStringLiteral("(untitled)"))}));
}

void RegistryWinTest::save_normalWindow_comesBackAsItWas()
{
    // A value of another program in the key stays as it is.
    const Stored foreign{QStringLiteral("Foreign"), REG_MULTI_SZ, sz(QStringLiteral("a")) + sz({})};
    store({foreign});
    FakeSettingsWindow w;
    w.s.fontKeep = true;
    w.s.fontName = QStringLiteral("Courier New");
    w.s.fontColor = 0x000080ff;
    w.s.fontSize = 11;
    w.s.bold = true;
    w.s.posKeep = true;
    // Stored as the unsigned pattern 0xFFFFFFF6; the second window below must read it back as -10.
    w.s.top = -10;
    w.s.left = 3;
    w.s.width = 1024;
    w.s.height = 768;
    w.s.saveDir = QStringLiteral("D:\\Listen");
    w.s.currentFileName = QStringLiteral("D:\\Listen\\\u00e9t\u00e9.tvl");
    SaveSettings(w);
    // The complete list is compared, so a lost foreign value or an extra one of the program's own
    // would show.
    QCOMPARE(values(Key),
        texts({foreign, dw("FontKeep", 1), text("FontName", QStringLiteral("Courier New")),
            dw("FontColor", 0x000080ff), dw("FontSize", 11), dw("FontBold", 1), dw("FontItalic", 0),
            dw("PosKeep", 1), dw("WinTop", std::uint32_t(-10)), dw("WinLeft", 3),
            dw("WinWidth", 1024), dw("WinHeight", 768),
            text("InitialDir", QStringLiteral("D:\\Listen")), dw("LastFileKeep", 1),
            text("LastFile", w.s.currentFileName)}));

    FakeSettingsWindow again;
    LoadSettings(again);
    State expected = w.s;
    // Saving takes InitialDir from saveDir, and loading gives it to both folders; openDir is
    // therefore the one expected difference.
    expected.openDir = expected.saveDir;
    QCOMPARE(again.s.toText(), expected.toText());
}

void RegistryWinTest::save_maximisedWindow_keepsTheStoredFrame()
{
    // A frame from an earlier run, with PosKeep 0 so that the saved 1 shows as a change.
    store({dw("WinTop", 0x11), dw("WinLeft", 0x12), dw("WinWidth", 0x13), dw("WinHeight", 0x14),
        dw("PosKeep", 0)});
    FakeSettingsWindow w;
    w.s.posKeep = true;
    w.s.windowState = WindowState::Maximized;
    w.s.lastFileKeep = false;
    SaveSettings(w);
    // For a maximised window PosKeep is updated but the four frame values are left as they were.
    // With lastFileKeep false no LastFile is written.
    QCOMPARE(values(Key),
        texts({dw("WinTop", 0x11), dw("WinLeft", 0x12), dw("WinWidth", 0x13), dw("WinHeight", 0x14),
            dw("PosKeep", 1), dw("FontKeep", 0), text("InitialDir", QString()),
            dw("LastFileKeep", 0)}));

    // The next start applies the frame stored earlier.
    FakeSettingsWindow next;
    LoadSettings(next);
    QCOMPARE(next.s.top, 0x11);
    QCOMPARE(next.s.left, 0x12);
    QCOMPARE(next.s.width, 0x13);
    QCOMPARE(next.s.height, 0x14);
}

void RegistryWinTest::dialogFolder_dropsATrailingBackslashButNotARoots_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("expected");
    QTest::addRow("folder") << QStringLiteral("C:\\Docs\\") << QStringLiteral("C:\\Docs");
    QTest::addRow("drive root") << QStringLiteral("C:\\") << QStringLiteral("C:\\");
    // A share's own folder is not treated as a root: it loses its backslash, whereas "C:\" keeps
    // it.
    QTest::addRow("share") << QStringLiteral("\\\\server\\share\\")
                           << QStringLiteral("\\\\server\\share");
    QTest::addRow("lone backslash") << QStringLiteral("\\") << QStringLiteral("\\");
    // One backslash goes per call, even if another remains at the end. Forward slashes, as in the
    // next row, are left alone.
    QTest::addRow("only one dropped") << QStringLiteral("C:\\a\\\\") << QStringLiteral("C:\\a\\");
    QTest::addRow("slash stays") << QStringLiteral("C:/a/") << QStringLiteral("C:/a/");
    QTest::addRow("empty") << QString() << QString();
}

void RegistryWinTest::dialogFolder_dropsATrailingBackslashButNotARoots()
{
    QFETCH(QString, folder);
    QFETCH(QString, expected);
    QCOMPARE(dialogFolderText(folder), expected);
}

// FakeSettingsWindow takes the place of a real window, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(RegistryWinTest)
#include "RegistryWinTest.moc"
