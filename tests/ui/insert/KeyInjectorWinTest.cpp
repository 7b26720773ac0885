// The key injector on Windows, as a receiving window sees it: the keys and
// characters sent with SendInput arriving in a window of the test, which
// has the focus, and the foreground window of another process (a second
// copy of this program, started with otherProgramArgument) told as such.
#include "ui/insert/KeyInjector.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <QVBoxLayout>

#include "platform/Win32.h"

#include <cstdlib>
#include <cstring>

using namespace tavrolin;

namespace {

// Makes a copy of this program the other program: "unowned" shows one
// window; "dialog" and "owned" a window and one it owns in front of it, a
// popup as dialog boxes are, or an overlapped window.
constexpr char otherProgramArgument[] = "--other-program";
constexpr wchar_t otherWindowClass[] = L"TavrolinTestOther";
constexpr wchar_t otherDialogClass[] = L"TavrolinTestOtherDialog";

LRESULT CALLBACK otherWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY && GetWindow(window, GW_OWNER) == nullptr)
        PostQuitMessage(0);
    return DefWindowProcW(window, message, wParam, lParam);
}

int runOtherProgram(const char *windows)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = otherWindowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = otherWindowClass;
    RegisterClassW(&windowClass);
    windowClass.lpszClassName = otherDialogClass;
    RegisterClassW(&windowClass);

    HWND front = CreateWindowExW(0, otherWindowClass, L"Other program", WS_OVERLAPPEDWINDOW, 300,
        100, 300, 200, nullptr, nullptr, windowClass.hInstance, nullptr);
    if (!front)
        return 2;
    ShowWindow(front, SW_SHOW);
    const bool dialog = std::strcmp(windows, "dialog") == 0;
    if (dialog || std::strcmp(windows, "owned") == 0) {
        front = CreateWindowExW(0, otherDialogClass, L"Other program's dialog",
            dialog ? WS_POPUP | WS_CAPTION : WS_OVERLAPPEDWINDOW, 350, 150, 200, 100, front,
            nullptr, windowClass.hInstance, nullptr);
        if (!front)
            return 2;
        ShowWindow(front, SW_SHOW);
    }
    SetForegroundWindow(front);
    // The test ends it; if it does not, it ends by itself.
    SetTimer(nullptr, 0, 60000, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_TIMER && message.hwnd == nullptr)
            break;
        DispatchMessageW(&message);
    }
    return 0;
}

INPUT keyboardInput(WORD key, bool down)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    return input;
}

// What a widget received as the user would name it: a character as
// itself, any other key by its name with its modifiers ("Return",
// "Ctrl+V"); presses of a modifier alone are left out. Characters that
// come as input method text (the halves of a pair) are there too.
class KeyRecorder final : public QWidget
{
public:
    QStringList keys;

    KeyRecorder()
    {
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_InputMethodEnabled);
    }

    bool event(QEvent *event) override
    {
        // Before QWidget's own handling, which takes Tab for the focus.
        if (event->type() == QEvent::KeyPress) {
            record(*static_cast<QKeyEvent *>(event));
            return true;
        }
        return QWidget::event(event);
    }

protected:
    void inputMethodEvent(QInputMethodEvent *event) override
    {
        if (!event->commitString().isEmpty())
            keys.append(event->commitString());
    }
    QVariant inputMethodQuery(Qt::InputMethodQuery) const override { return {}; }

private:
    void record(const QKeyEvent &event)
    {
        switch (event.key()) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_Meta:
            return;
        default:
            break;
        }
        const QString text = event.text();
        if (!text.isEmpty() && text.front().isPrint()
            && !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            keys.append(text);
            return;
        }
        const QKeyCombination combination(
            event.modifiers() & ~Qt::KeypadModifier, Qt::Key(event.key()));
        keys.append(QKeySequence(combination).toString(QKeySequence::PortableText));
    }
};

// "a Return b" as {"a", "Return", "b"}.
QStringList keyList(const char *keys)
{
    return QString::fromLatin1(keys).split(u' ', Qt::SkipEmptyParts);
}

// What a text edit shows of typed `text`: each line break one.
QString asTyped(QStringView text)
{
    return text.toString()
        .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(u'\r', u'\n');
}

} // namespace

class KeyInjectorWinTest : public QObject
{
    Q_OBJECT

public:
    // Runs before the application is made: the second copy of the test
    // program becomes the other program here and never reaches the tests.
    static void initMain()
    {
        for (int i = 1; i + 1 < __argc; ++i) {
            if (std::strcmp(__argv[i], otherProgramArgument) == 0)
                std::exit(runOtherProgram(__argv[i + 1]));
        }
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void ownWindowFocused_isOwn();
    void typeText_arrivesExactly_data();
    void typeText_arrivesExactly();
    void typeText_linesAndTabsAreTheirKeys_data();
    void typeText_linesAndTabsAreTheirKeys();
    void typeText_cutsOnlyBetweenCharacters_data();
    void typeText_cutsOnlyBetweenCharacters();
    void endTyping_forgetsTheCarriageReturnBefore();
    void sendKey_pressesAndReleasesItsCombination_data();
    void sendKey_pressesAndReleasesItsCombination();
    void sendKeyPaste_pastesTheClipboard();
    void modifiersHeld_whileAModifierIsDown_data();
    void modifiersHeld_whileAModifierIsDown();
    void anotherProgramInFront_isOtherWithItsClasses_data();
    void anotherProgramInFront_isOtherWithItsClasses();

private:
    bool focus(QWidget *widget);

    std::unique_ptr<KeyInjector> m_injector;
    std::unique_ptr<QWidget> m_window;
    QLineEdit *m_field = nullptr;
    QPlainTextEdit *m_page = nullptr;
    KeyRecorder *m_recorder = nullptr;
};

void KeyInjectorWinTest::initTestCase()
{
    m_injector = KeyInjector::create();
    QVERIFY(m_injector);
    // One window for all: Wine takes seconds to destroy a window that has
    // the focus.
    m_window = std::make_unique<QWidget>();
    m_window->setWindowTitle(QStringLiteral("Key injector test"));
    m_window->setGeometry(40, 60, 320, 260);
    auto *layout = new QVBoxLayout(m_window.get());
    m_field = new QLineEdit;
    m_page = new QPlainTextEdit;
    m_recorder = new KeyRecorder;
    layout->addWidget(m_field);
    layout->addWidget(m_page);
    layout->addWidget(m_recorder);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void KeyInjectorWinTest::init()
{
    // What a failed test left on its way is taken first, then cleared.
    QCoreApplication::processEvents();
    m_field->clear();
    m_page->clear();
    m_recorder->keys.clear();
}

void KeyInjectorWinTest::cleanup()
{
    // Whatever a failed test left pressed.
    INPUT release[] = {keyboardInput(VK_CONTROL, false), keyboardInput(VK_SHIFT, false),
        keyboardInput(VK_MENU, false), keyboardInput(VK_LWIN, false),
        keyboardInput(VK_RWIN, false)};
    SendInput(UINT(std::size(release)), release, int(sizeof(INPUT)));
    m_injector->endTyping();
}

void KeyInjectorWinTest::cleanupTestCase()
{
    m_window.reset();
}

// The test's window in front, `widget` with the keyboard focus.
bool KeyInjectorWinTest::focus(QWidget *widget)
{
    m_window->activateWindow();
    if (!QTest::qWaitForWindowActive(m_window.get()))
        return false;
    widget->setFocus();
    return QTest::qWaitFor([widget] { return widget->hasFocus(); });
}

void KeyInjectorWinTest::ownWindowFocused_isOwn()
{
    QVERIFY(focus(m_field));
    const FocusTarget target = m_injector->focusTarget();
    QCOMPARE(target.kind, FocusTarget::Kind::Own);
}

void KeyInjectorWinTest::typeText_arrivesExactly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addRow("ASCII") << QStringLiteral("Hello, world 42 ~!@#$%^&*()_+{}|:\"<>?");
    QTest::addRow("accented letters and sharp s") << QStringLiteral("caf\u00e9 Stra\u00dfe \u00c9");
    QTest::addRow("Cyrillic") << QStringLiteral(
        "\u041f\u0440\u0438\u0432\u0435\u0442 \u043c\u0438\u0440");
    QTest::addRow("CJK") << QStringLiteral("\u65e5\u672c\u8a9e\u4e2d\u6587");
    QTest::addRow("emoji, a surrogate pair") << QStringLiteral("\U0001F600");
    // A Qt program takes a pair ahead of the plain keys queued before it.
    QTest::addRow("emoji among text") << QStringLiteral("ab\U0001F600cd\U0001F601e");
    QTest::addRow("empty") << QString();
}

void KeyInjectorWinTest::typeText_arrivesExactly()
{
    QFETCH(QString, text);
    QVERIFY(focus(m_field));
    // As the inserter types: each part, then the pause it asks for.
    qsizetype typed = 0;
    do {
        const TypedPart part = m_injector->typeText(QStringView(text).mid(typed), text.size() + 10);
        QVERIFY(!part.failed);
        QVERIFY(part.length > 0 || text.isEmpty());
        typed += part.length;
        QTest::qWait(int(part.settle.count()));
    } while (typed < text.size());
    QCOMPARE(typed, text.size());
    // A mark typed after it: once it is there, everything before it is.
    QCOMPARE(m_injector->typeText(u".", 1).length, 1);
    QTRY_COMPARE(m_field->text(), text + u'.');
}

void KeyInjectorWinTest::typeText_linesAndTabsAreTheirKeys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("keys");
    QTest::addRow("CR LF is one Enter") << QStringLiteral("a\r\nb") << keyList("a Return b");
    QTest::addRow("LF") << QStringLiteral("a\nb") << keyList("a Return b");
    QTest::addRow("CR alone") << QStringLiteral("a\rb") << keyList("a Return b");
    QTest::addRow("LF CR is two") << QStringLiteral("\n\r") << keyList("Return Return");
    QTest::addRow("tab") << QStringLiteral("a\tb") << keyList("a Tab b");
}

void KeyInjectorWinTest::typeText_linesAndTabsAreTheirKeys()
{
    QFETCH(QString, text);
    QFETCH(QStringList, keys);
    QVERIFY(focus(m_recorder));
    QCOMPARE(m_injector->typeText(text, text.size()).length, text.size());
    QCOMPARE(m_injector->typeText(u".", 1).length, 1);
    QTRY_COMPARE(m_recorder->keys, keys + keyList("."));
}

void KeyInjectorWinTest::typeText_cutsOnlyBetweenCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("maxLength");
    QTest::addColumn<QList<qsizetype>>("lengths");
    QTest::addRow("a pair that does not fit waits")
        << QStringLiteral("ab\U0001F600c") << qsizetype(3) << QList<qsizetype>{2, 2, 1};
    QTest::addRow("CR LF split between two calls is one Enter")
        << QStringLiteral("ab\r\nc") << qsizetype(3) << QList<qsizetype>{3, 2};
    QTest::addRow("one unit at a time, a CR LF among them")
        << QStringLiteral("x\r\n\u00e9") << qsizetype(1) << QList<qsizetype>{1, 1, 1, 1};
    QTest::addRow("a pair first goes whole")
        << QStringLiteral("\U0001F600\U0001F601") << qsizetype(1) << QList<qsizetype>{2, 2};
    QTest::addRow("room for all") << QStringLiteral("abc") << qsizetype(100) << QList<qsizetype>{3};
    QTest::addRow("a pair goes alone")
        << QStringLiteral("ab\U0001F600cd") << qsizetype(100) << QList<qsizetype>{2, 2, 2};
}

void KeyInjectorWinTest::typeText_cutsOnlyBetweenCharacters()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, maxLength);
    QFETCH(QList<qsizetype>, lengths);
    QVERIFY(focus(m_page));
    QList<qsizetype> typed;
    QStringView rest = text;
    while (!rest.isEmpty() && typed.size() <= text.size()) {
        const TypedPart part = m_injector->typeText(rest, maxLength);
        QVERIFY(!part.failed);
        typed.append(part.length);
        if (part.length <= 0)
            break;
        rest = rest.mid(part.length);
        // Each piece arrives before the next goes, as the inserter paces
        // them. (Sent at once, Qt's window puts a pair, which it takes as
        // input method text, before the keys queued ahead of it.)
        QTRY_COMPARE(
            m_page->toPlainText(), asTyped(QStringView(text).first(text.size() - rest.size())));
    }
    m_injector->endTyping();
    QCOMPARE(typed, lengths);
}

void KeyInjectorWinTest::endTyping_forgetsTheCarriageReturnBefore()
{
    QVERIFY(focus(m_page));
    QCOMPARE(m_injector->typeText(u"a\r", 2).length, 2);
    m_injector->endTyping();
    // A new text: its LF is a line break of its own.
    QCOMPARE(m_injector->typeText(u"\nb", 2).length, 2);
    m_injector->endTyping();
    QTRY_COMPARE(m_page->toPlainText(), QStringLiteral("a\n\nb"));
}

void KeyInjectorWinTest::sendKey_pressesAndReleasesItsCombination_data()
{
    QTest::addColumn<InjectedKey>("key");
    QTest::addColumn<QString>("received");
    QTest::addRow("paste") << InjectedKey::Paste << QStringLiteral("Ctrl+V");
    QTest::addRow("terminal paste") << InjectedKey::TerminalPaste << QStringLiteral("Ctrl+Shift+V");
    QTest::addRow("tab") << InjectedKey::Tab << QStringLiteral("Tab");
    QTest::addRow("enter") << InjectedKey::Enter << QStringLiteral("Return");
}

void KeyInjectorWinTest::sendKey_pressesAndReleasesItsCombination()
{
    QFETCH(InjectedKey, key);
    QFETCH(QString, received);
    QVERIFY(focus(m_recorder));
    QVERIFY(m_injector->sendKey(key));
    QVERIFY(m_injector->sendKey(key));
    // Twice the same, nothing else: the modifiers were let go in between.
    QCOMPARE(m_injector->typeText(u"x", 1).length, 1);
    QTRY_COMPARE(m_recorder->keys, (QStringList{received, received, QStringLiteral("x")}));
    QVERIFY(!m_injector->modifiersHeld());
}

void KeyInjectorWinTest::sendKeyPaste_pastesTheClipboard()
{
    const QString text = QStringLiteral("from the clipboard \u00e9\u65e5");
    QGuiApplication::clipboard()->setText(text);
    QVERIFY(focus(m_field));
    m_field->setText(QStringLiteral("<>"));
    m_field->setCursorPosition(1);
    QVERIFY(m_injector->sendKey(InjectedKey::Paste));
    QTRY_COMPARE(m_field->text(), u'<' + text + u'>');
}

void KeyInjectorWinTest::modifiersHeld_whileAModifierIsDown_data()
{
    QTest::addColumn<int>("virtualKey");
    QTest::addRow("Ctrl") << int(VK_CONTROL);
    QTest::addRow("Shift") << int(VK_SHIFT);
    QTest::addRow("Alt") << int(VK_MENU);
    QTest::addRow("left logo key") << int(VK_LWIN);
    QTest::addRow("right logo key") << int(VK_RWIN);
}

void KeyInjectorWinTest::modifiersHeld_whileAModifierIsDown()
{
    QFETCH(int, virtualKey);
    QVERIFY(focus(m_recorder));
    QVERIFY(!m_injector->modifiersHeld());
    INPUT down = keyboardInput(WORD(virtualKey), true);
    QCOMPARE(SendInput(1, &down, int(sizeof(INPUT))), 1u);
    QTRY_VERIFY(m_injector->modifiersHeld());
    INPUT up = keyboardInput(WORD(virtualKey), false);
    QCOMPARE(SendInput(1, &up, int(sizeof(INPUT))), 1u);
    QTRY_VERIFY(!m_injector->modifiersHeld());
}

void KeyInjectorWinTest::anotherProgramInFront_isOtherWithItsClasses_data()
{
    QTest::addColumn<QString>("windows");
    QTest::addColumn<QStringList>("classNames");
    QTest::addRow("a window") << QStringLiteral("unowned")
                              << QStringList{QString::fromWCharArray(otherWindowClass)};
    // The window in front first, then the one that owns it.
    const QStringList ownedAndOwner{
        QString::fromWCharArray(otherDialogClass), QString::fromWCharArray(otherWindowClass)};
    QTest::addRow("a dialog of another window") << QStringLiteral("dialog") << ownedAndOwner;
    QTest::addRow("an overlapped window owned by another")
        << QStringLiteral("owned") << ownedAndOwner;
}

void KeyInjectorWinTest::anotherProgramInFront_isOtherWithItsClasses()
{
    QFETCH(QString, windows);
    QFETCH(QStringList, classNames);
    QVERIFY(focus(m_field));
    QProcess other;
    other.start(QCoreApplication::applicationFilePath(),
        {QString::fromLatin1(otherProgramArgument), windows});
    const auto end = qScopeGuard([&other] {
        other.kill();
        other.waitForFinished(10000);
    });
    QVERIFY2(other.waitForStarted(10000), qPrintable(other.errorString()));
    QTRY_COMPARE_WITH_TIMEOUT(m_injector->focusTarget().kind, FocusTarget::Kind::Other, 20000);
    // The owned window comes to the front a moment after its owner.
    QTRY_COMPARE(m_injector->focusTarget().classNames, classNames);
}

QTEST_MAIN(KeyInjectorWinTest)
#include "KeyInjectorWinTest.moc"
