// Global keys on Windows: what the program registers is the hot key
// Windows then refuses to anyone else (seen by trying to register it), a
// hot key pressed through the system's input reaches its id, and a key
// that another program (a second copy of this program, started with
// holdKeyArgument) holds is Taken.
#include "ui/insert/GlobalShortcuts.h"

#include <QCoreApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include "platform/Win32.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace tavrolin;
using Result = GlobalShortcuts::Result;

namespace {

// Makes a copy of this program another program that registers the key
// given (as QKeyCombination::toCombined()) with GlobalShortcuts, writes
// the result's name as a line, and holds the key until its standard input
// ends.
constexpr char holdKeyArgument[] = "--hold-global-key";

const char *resultName(Result result)
{
    switch (result) {
    case Result::Registered:
        return "Registered";
    case Result::Taken:
        return "Taken";
    case Result::Unsupported:
        return "Unsupported";
    case Result::Invalid:
        return "Invalid";
    }
    return "?";
}

int holdKey(int key)
{
    int argc = 1;
    char *argv[] = {__argv[0], nullptr};
    QCoreApplication application(argc, argv);
    const std::unique_ptr<GlobalShortcuts> shortcuts = GlobalShortcuts::create();
    const Result result = shortcuts->setShortcut(1, QKeyCombination::fromCombined(key));
    std::printf("%s\n", resultName(result));
    std::fflush(stdout);
    if (result == Result::Registered) {
        while (std::getchar() != EOF) { }
    }
    return 0;
}

// An id of the test's own for trying a key, apart from the ids under test.
constexpr int probeId = 0xBFF0;

// What Windows answers another program that registers the hot key now:
// 0 when it is free (the test lets it go at once), else the error.
DWORD registerAsAnotherProgram(UINT modifiers, UINT key)
{
    if (RegisterHotKey(nullptr, probeId, modifiers | MOD_NOREPEAT, key)) {
        UnregisterHotKey(nullptr, probeId);
        return ERROR_SUCCESS;
    }
    return GetLastError();
}

constexpr UINT ctrlAlt = MOD_CONTROL | MOD_ALT;

// Presses and releases `key` with the modifiers through the system's
// input, as the user would.
bool press(UINT modifiers, WORD key)
{
    QList<WORD> keys;
    if (modifiers & MOD_CONTROL)
        keys.append(VK_CONTROL);
    if (modifiers & MOD_ALT)
        keys.append(VK_MENU);
    if (modifiers & MOD_SHIFT)
        keys.append(VK_SHIFT);
    if (modifiers & MOD_WIN)
        keys.append(VK_LWIN);
    keys.append(key);
    QList<INPUT> inputs;
    for (const WORD each : keys) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = each;
        inputs.append(input);
    }
    for (auto it = keys.crbegin(); it != keys.crend(); ++it) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = *it;
        input.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.append(input);
    }
    return SendInput(UINT(inputs.size()), inputs.data(), int(sizeof(INPUT))) == UINT(inputs.size());
}

// Whether the system turns keys sent with SendInput into WM_HOTKEY at all,
// seen with a hot key of the test's own, outside Qt's event loop.
bool systemDeliversInjectedHotKeys()
{
    if (!RegisterHotKey(nullptr, probeId, ctrlAlt | MOD_NOREPEAT, VK_F10))
        return false;
    const auto release = qScopeGuard([] { UnregisterHotKey(nullptr, probeId); });
    if (!press(ctrlAlt, VK_F10))
        return false;
    for (int i = 0; i < 150; ++i) {
        MSG message;
        // The thread's own messages only.
        if (PeekMessageW(&message, HWND(-1), WM_HOTKEY, WM_HOTKEY, PM_REMOVE))
            return message.wParam == WPARAM(probeId);
        // Lets the input queue move on without running Qt's loop.
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
        Sleep(20);
    }
    return false;
}

// Waits for `process` to end (it may have ended already).
bool ended(QProcess &process)
{
    return process.state() == QProcess::NotRunning || process.waitForFinished(10000);
}

QList<int> ids(const QSignalSpy &spy)
{
    QList<int> result;
    for (const QList<QVariant> &arguments : spy)
        result.append(arguments.at(0).toInt());
    return result;
}

} // namespace

class GlobalShortcutsWinTest : public QObject
{
    Q_OBJECT

public:
    // Runs before the application is made: the second copy of the test
    // program becomes the other program here and never reaches the tests.
    static void initMain()
    {
        for (int i = 1; i + 1 < __argc; ++i) {
            if (std::strcmp(__argv[i], holdKeyArgument) == 0)
                std::exit(holdKey(std::atoi(__argv[i + 1])));
        }
    }

private slots:
    void setShortcut_registersTheKeyWindowsKnows_data();
    void setShortcut_registersTheKeyWindowsKnows();
    void setShortcut_releasesTheOldKeyFirst_data();
    void setShortcut_releasesTheOldKeyFirst();
    void setShortcut_keyWindowsLacks_isInvalid_data();
    void setShortcut_keyWindowsLacks_isInvalid();
    void pressedHotKey_activatesItsId();
    void keyOfAnotherProgram_isTaken();
    void clearAndDestruction_releaseEveryKey();
};

void GlobalShortcutsWinTest::setShortcut_registersTheKeyWindowsKnows_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<uint>("modifiers");
    QTest::addColumn<uint>("virtualKey");
    QTest::addRow("Ctrl+Alt+F12") << (Qt::CTRL | Qt::ALT | Qt::Key_F12).toCombined() << ctrlAlt
                                  << uint(VK_F12);
    QTest::addRow("F24") << (Qt::CTRL | Qt::ALT | Qt::Key_F24).toCombined() << ctrlAlt
                         << uint(VK_F24);
    QTest::addRow("letter, Shift and the logo key")
        << (Qt::META | Qt::SHIFT | Qt::Key_A).toCombined() << uint(MOD_WIN | MOD_SHIFT)
        << uint('A');
    QTest::addRow("digit") << (Qt::CTRL | Qt::ALT | Qt::Key_7).toCombined() << ctrlAlt << uint('7');
    QTest::addRow("keypad digit") << QKeyCombination(
        Qt::ControlModifier | Qt::AltModifier | Qt::KeypadModifier, Qt::Key_5)
                                         .toCombined()
                                  << ctrlAlt << uint(VK_NUMPAD5);
    QTest::addRow("Page Down") << (Qt::CTRL | Qt::ALT | Qt::Key_PageDown).toCombined() << ctrlAlt
                               << uint(VK_NEXT);
    QTest::addRow("Left") << (Qt::CTRL | Qt::ALT | Qt::Key_Left).toCombined() << ctrlAlt
                          << uint(VK_LEFT);
    QTest::addRow("Space") << (Qt::CTRL | Qt::ALT | Qt::Key_Space).toCombined() << ctrlAlt
                           << uint(VK_SPACE);
    QTest::addRow("Return") << (Qt::CTRL | Qt::ALT | Qt::Key_Return).toCombined() << ctrlAlt
                            << uint(VK_RETURN);
    QTest::addRow("comma") << (Qt::CTRL | Qt::ALT | Qt::Key_Comma).toCombined() << ctrlAlt
                           << uint(VK_OEM_COMMA);
}

void GlobalShortcutsWinTest::setShortcut_registersTheKeyWindowsKnows()
{
    QFETCH(int, key);
    QFETCH(uint, modifiers);
    QFETCH(uint, virtualKey);
    QCOMPARE(registerAsAnotherProgram(modifiers, virtualKey), DWORD(ERROR_SUCCESS));
    const std::unique_ptr<GlobalShortcuts> shortcuts = GlobalShortcuts::create();
    QCOMPARE(shortcuts->setShortcut(7, QKeyCombination::fromCombined(key)), Result::Registered);
    QCOMPARE(
        registerAsAnotherProgram(modifiers, virtualKey), DWORD(ERROR_HOTKEY_ALREADY_REGISTERED));
}

void GlobalShortcutsWinTest::setShortcut_releasesTheOldKeyFirst_data()
{
    QTest::addColumn<int>("newKey");
    QTest::addColumn<Result>("result");
    QTest::addRow("another key") << (Qt::CTRL | Qt::ALT | Qt::Key_F11).toCombined()
                                 << Result::Registered;
    QTest::addRow("no key") << 0 << Result::Registered;
    QTest::addRow("a key Windows lacks")
        << (Qt::CTRL | Qt::ALT | Qt::Key_unknown).toCombined() << Result::Invalid;
}

void GlobalShortcutsWinTest::setShortcut_releasesTheOldKeyFirst()
{
    QFETCH(int, newKey);
    QFETCH(Result, result);
    const std::unique_ptr<GlobalShortcuts> shortcuts = GlobalShortcuts::create();
    QCOMPARE(shortcuts->setShortcut(3, Qt::CTRL | Qt::ALT | Qt::Key_F12), Result::Registered);
    QCOMPARE(shortcuts->setShortcut(3, QKeyCombination::fromCombined(newKey)), result);
    QCOMPARE(registerAsAnotherProgram(ctrlAlt, VK_F12), DWORD(ERROR_SUCCESS));
    if (newKey == (Qt::CTRL | Qt::ALT | Qt::Key_F11).toCombined())
        QCOMPARE(registerAsAnotherProgram(ctrlAlt, VK_F11), DWORD(ERROR_HOTKEY_ALREADY_REGISTERED));
    // The same key again on the same id.
    QCOMPARE(shortcuts->setShortcut(3, Qt::CTRL | Qt::ALT | Qt::Key_F12), Result::Registered);
    QCOMPARE(shortcuts->setShortcut(3, Qt::CTRL | Qt::ALT | Qt::Key_F12), Result::Registered);
}

void GlobalShortcutsWinTest::setShortcut_keyWindowsLacks_isInvalid_data()
{
    QTest::addColumn<int>("key");
    QTest::addRow("unknown key") << (Qt::CTRL | Qt::ALT | Qt::Key_unknown).toCombined();
    QTest::addRow("modifiers alone")
        << QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key(0)).toCombined();
    QTest::addRow("a modifier as the key") << (Qt::CTRL | Qt::Key_Shift).toCombined();
    QTest::addRow("group switch")
        << QKeyCombination(Qt::ControlModifier | Qt::GroupSwitchModifier, Qt::Key_A).toCombined();
}

void GlobalShortcutsWinTest::setShortcut_keyWindowsLacks_isInvalid()
{
    QFETCH(int, key);
    const std::unique_ptr<GlobalShortcuts> shortcuts = GlobalShortcuts::create();
    QCOMPARE(shortcuts->setShortcut(1, QKeyCombination::fromCombined(key)), Result::Invalid);
}

void GlobalShortcutsWinTest::pressedHotKey_activatesItsId()
{
    if (!systemDeliversInjectedHotKeys())
        QSKIP("The system turned no key sent with SendInput into WM_HOTKEY for a hot key "
              "registered with RegisterHotKey");
    const std::unique_ptr<GlobalShortcuts> shortcuts = GlobalShortcuts::create();
    QCOMPARE(shortcuts->setShortcut(1, Qt::CTRL | Qt::ALT | Qt::Key_F12), Result::Registered);
    QCOMPARE(shortcuts->setShortcut(2, Qt::CTRL | Qt::ALT | Qt::Key_F11), Result::Registered);
    QSignalSpy spy(shortcuts.get(), &GlobalShortcuts::activated);

    QVERIFY(press(ctrlAlt, VK_F12));
    QVERIFY(press(ctrlAlt, VK_F11));
    // Each once, each with its id.
    QTRY_COMPARE(spy.size(), 2);
    QCOMPARE(ids(spy), (QList<int>{1, 2}));

    // A key switched off says nothing: only the key pressed after it comes.
    QCOMPARE(shortcuts->setShortcut(1, QKeyCombination::fromCombined(0)), Result::Registered);
    QVERIFY(press(ctrlAlt, VK_F12));
    QVERIFY(press(ctrlAlt, VK_F11));
    QTRY_COMPARE(spy.size(), 3);
    QCOMPARE(ids(spy), (QList<int>{1, 2, 2}));
}

void GlobalShortcutsWinTest::keyOfAnotherProgram_isTaken()
{
    const QKeyCombination key = Qt::CTRL | Qt::ALT | Qt::Key_F9;
    const auto runOther = [key](QProcess &other) {
        other.start(QCoreApplication::applicationFilePath(),
            {QString::fromLatin1(holdKeyArgument), QString::number(key.toCombined())});
    };
    const auto answer = [](QProcess &other) {
        if (!QTest::qWaitFor([&other] { return other.canReadLine(); }, 20000))
            return QByteArray("<no answer>");
        return other.readLine().trimmed();
    };

    const std::unique_ptr<GlobalShortcuts> shortcuts = GlobalShortcuts::create();
    QCOMPARE(shortcuts->setShortcut(1, key), Result::Registered);
    {
        QProcess other;
        runOther(other);
        QCOMPARE(answer(other), QByteArray("Taken"));
        QVERIFY(ended(other));
    }

    QCOMPARE(shortcuts->setShortcut(1, QKeyCombination::fromCombined(0)), Result::Registered);
    QProcess other;
    runOther(other);
    const auto end = qScopeGuard([&other] {
        other.kill();
        other.waitForFinished(10000);
    });
    QCOMPARE(answer(other), QByteArray("Registered"));
    QCOMPARE(shortcuts->setShortcut(1, key), Result::Taken);
    // The other program ends and the key is free.
    other.closeWriteChannel();
    QVERIFY(ended(other));
    QCOMPARE(other.exitCode(), 0);
    QCOMPARE(shortcuts->setShortcut(1, key), Result::Registered);
}

void GlobalShortcutsWinTest::clearAndDestruction_releaseEveryKey()
{
    auto shortcuts = GlobalShortcuts::create();
    const auto registerBoth = [&shortcuts] {
        return shortcuts->setShortcut(1, Qt::CTRL | Qt::ALT | Qt::Key_F12) == Result::Registered
            && shortcuts->setShortcut(2, Qt::META | Qt::SHIFT | Qt::Key_A) == Result::Registered;
    };
    const auto answers = [] {
        return QList<DWORD>{registerAsAnotherProgram(ctrlAlt, VK_F12),
            registerAsAnotherProgram(MOD_WIN | MOD_SHIFT, 'A')};
    };
    const QList<DWORD> taken(2, ERROR_HOTKEY_ALREADY_REGISTERED);
    const QList<DWORD> free(2, ERROR_SUCCESS);
    QVERIFY(registerBoth());
    QCOMPARE(answers(), taken);
    shortcuts->clear();
    QCOMPARE(answers(), free);

    QVERIFY(registerBoth());
    QCOMPARE(answers(), taken);
    shortcuts.reset();
    QCOMPARE(answers(), free);
}

QTEST_MAIN(GlobalShortcutsWinTest)
#include "GlobalShortcutsWinTest.moc"
