// The X11 key injector against a real X server (Xvfb with jwm): the keys
// and texts it sends arrive in tavrolin_type_peer, another process that
// holds the keyboard focus, exactly as given; characters the keyboard
// lacks go through spare keys, which are given back afterwards.
#include "TypePeer.h"
#include "XTestKeys.h"

#include "ui/insert/KeyInjector.h"
#include "ui/insert/X11.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tavrolin;
using tavrolin::test::TypePeer;
using tavrolin::test::XTestKeys;

// Runs an injector in this process and checks what it does in two places: in a peer process,
// through the lines it reports and the text of its fields, and on the X server, through the key
// mapping and key state read with XTestKeys. A typical test starts the peer so that it has the
// focus, creates an injector, sends keys or text, ends the typing and waits for the result, then
// pauses 200 ms and compares again so that a stray or repeated key shows. Lock keys, held keys and
// environment variables would outlast a test, so scope guards put them back even when a check
// returns early.
Q_DECLARE_METATYPE(tavrolin::InjectedKey)
Q_DECLARE_METATYPE(tavrolin::FocusTarget::Kind)

namespace {

namespace sym = tavrolin::x11::sym;

// An unset variable gives a path at which no file exists, which initTestCase reports before any
// peer is started.
QString peerProgram()
{
    return qEnvironmentVariable("TAVROLIN_TYPE_PEER");
}

// Types the whole of `text` as a caller does: waits for each settle and
// calls again for the rest. False on a failure or a call that neither typed
// nor asked to wait.
bool typeAll(KeyInjector &injector, const QString &text, int *settles = nullptr)
{
    // Counts UTF-16 units, as typeText's lengths do: "a\U0001F600b" is 4, the pair taking 2. An
    // empty text never enters the loop, so typeText is not called for it.
    qsizetype pos = 0;
    while (pos < text.size()) {
        const TypedPart part = injector.typeText(QStringView(text).mid(pos), text.size() - pos);
        if (part.failed)
            return false;
        // A part may have length 0 and still be progress, when it only asks to wait. Length 0
        // without a wait would repeat the same call for ever, so that counts as a failure.
        if (part.settle.count() > 0) {
            if (settles)
                ++*settles;
            QTest::qWait(int(part.settle.count()));
        } else if (part.length == 0) {
            return false;
        }
        // Advances after the wait too, since one part can both type something and ask for a pause.
        pos += part.length;
    }
    return true;
}

} // namespace

class KeyInjectorX11Test : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls this after every data row, also after one that failed.
    void cleanup();

    void focusTarget_peerFocused_isOtherWithItsClass_data();
    void focusTarget_peerFocused_isOtherWithItsClass();
    void focusTarget_ownWindowFocused_isOwn();
    void focusTarget_noWindowFocused_data();
    void focusTarget_noWindowFocused();

    void sendKey_arrivesInPeer_data();
    void sendKey_arrivesInPeer();

    void typeText_peerEndsWithExactText_data();
    void typeText_peerEndsWithExactText();
    void typeText_empty_typesNothing();
    void typeText_capsLockOn_lettersArriveAsGiven();
    void typeText_length_neverSplitsACharacter_data();
    void typeText_length_neverSplitsACharacter();
    void destructor_givesBackSpareKeys();

    void modifiersHeld_whileHeldWithXTest_data();
    void modifiersHeld_whileHeldWithXTest();

private:
    bool startPeer(const QStringList &arguments = {});

    // A member, so that the directory HOME points to lasts as long as the tests; it is removed
    // with the test object.
    QTemporaryDir m_home;
    // Held here and not in the tests, because a failed QVERIFY returns from the test at once and
    // cleanup still has to end the peer.
    std::unique_ptr<TypePeer> m_peer;
};

void KeyInjectorX11Test::initTestCase()
{
    // A skip in initTestCase skips all tests of the class, so none of them has to check the
    // platform again.
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        QSKIP("needs an X11 display (run under tests/support/with-xvfb.sh)");
    QVERIFY(m_home.isValid());
    // Set before the first peer or injector is made, so that settings in the user's own home
    // neither affect the tests nor get changed by them.
    qputenv("HOME", m_home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toLocal8Bit());
    QVERIFY2(QFile::exists(peerProgram()), qPrintable(peerProgram()));
    // Keycode 0 means that no key has the symbol, as X keycodes start at 8. Failing here tells a
    // keyboard that cannot be used from a fault in a single test.
    QVERIFY(XTestKeys().keycode(sym::ShiftL) != 0);
}

void KeyInjectorX11Test::cleanup()
{
    m_peer.reset();
}

bool KeyInjectorX11Test::startPeer(const QStringList &arguments)
{
    // Stored before it is started, so a peer whose start fails is still dropped by cleanup.
    m_peer = std::make_unique<TypePeer>(peerProgram());
    return m_peer->start(arguments);
}

void KeyInjectorX11Test::focusTarget_peerFocused_isOtherWithItsClass_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("classNames");
    // The two strings of the WM_CLASS property, instance name before class name. The lists are
    // compared whole, so the order counts: "xterm,XTerm" has to come back as "xterm", then
    // "XTerm".
    QTest::addRow("Qt's class") << QStringList{}
                                << QStringList{QStringLiteral("tavrolin_type_peer"),
                                       QStringLiteral("tavrolin_type_peer")};
    QTest::addRow("given class") << QStringList{QStringLiteral("--class"),
        QStringLiteral("xterm,XTerm")}
                                 << QStringList{QStringLiteral("xterm"), QStringLiteral("XTerm")};
}

void KeyInjectorX11Test::focusTarget_peerFocused_isOtherWithItsClass()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, classNames);
    QVERIFY(startPeer(arguments));
    const auto injector = KeyInjector::create();
    const FocusTarget target = injector->focusTarget();
    QCOMPARE(target.kind, FocusTarget::Kind::Other);
    QCOMPARE(target.classNames, classNames);
}

void KeyInjectorX11Test::focusTarget_ownWindowFocused_isOwn()
{
    // The peer has the focus first, so the window below has to take it from another program.
    QVERIFY(startPeer());
    QLineEdit own;
    own.setWindowTitle(QStringLiteral("own window"));
    own.setGeometry(100, 100, 200, 40);
    own.show();
    own.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&own));
    const auto injector = KeyInjector::create();
    QCOMPARE(injector->focusTarget().kind, FocusTarget::Kind::Own);
}

void KeyInjectorX11Test::focusTarget_noWindowFocused_data()
{
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<FocusTarget::Kind>("kind");
    QTest::addRow("X11 session") << QByteArray() << FocusTarget::Kind::None;
    // Seen from XWayland, no X window with the focus is a Wayland window with it.
    QTest::addRow("Wayland session") << QByteArray("wayland-0") << FocusTarget::Kind::Unreachable;
}

void KeyInjectorX11Test::focusTarget_noWindowFocused()
{
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(FocusTarget::Kind, kind);
    // The peer had the focus and is gone; no window of ours is shown.
    QVERIFY(startPeer());
    m_peer->stop();
    const auto injector = KeyInjector::create();
    // The server may take a moment to move the focus off the window that is gone. Any kind but
    // Other ends the wait, as the environment of the run decides which one comes before the
    // variable is set below.
    QVERIFY(QTest::qWaitFor(
        [&] { return injector->focusTarget().kind != FocusTarget::Kind::Other; }, 5000));
    // The wait above would also end with Own, so this rules out a focused window of the test
    // itself.
    QCOMPARE(QGuiApplication::focusWindow(), nullptr);

    // An unset and an empty variable both read as empty here, and both are put back as unset.
    const QByteArray before = qgetenv("WAYLAND_DISPLAY");
    const auto restore = qScopeGuard([&] {
        if (before.isEmpty())
            qunsetenv("WAYLAND_DISPLAY");
        else
            qputenv("WAYLAND_DISPLAY", before);
    });
    // Changed after the injector was created, so the expected kind is only found if focusTarget
    // looks at the variable when called, not once in create().
    if (waylandDisplay.isEmpty())
        qunsetenv("WAYLAND_DISPLAY");
    else
        qputenv("WAYLAND_DISPLAY", waylandDisplay);
    QCOMPARE(injector->focusTarget().kind, kind);
}

void KeyInjectorX11Test::sendKey_arrivesInPeer_data()
{
    QTest::addColumn<bool>("terminal");
    QTest::addColumn<InjectedKey>("key");
    QTest::addColumn<QByteArray>("reported");
    // The text the peer's first field ends with; empty where the key pastes nothing.
    QTest::addColumn<QString>("field1");
    const QString clip = QStringLiteral("paste me \u00e9\u0436");
    QTest::addRow("paste") << false << InjectedKey::Paste << QByteArray("key Ctrl+V") << clip;
    QTest::addRow("terminal paste")
        << true << InjectedKey::TerminalPaste << QByteArray("key Ctrl+Shift+V") << clip;
    // The combination arrives, but a terminal does not take it as paste, so the field stays empty
    // and the clipboard is not asked for.
    QTest::addRow("Ctrl+V in a terminal")
        << true << InjectedKey::Paste << QByteArray("key Ctrl+V") << QString();
    QTest::addRow("tab") << false << InjectedKey::Tab << QByteArray("focus field2") << QString();
    QTest::addRow("enter") << false << InjectedKey::Enter << QByteArray("enter field1")
                           << QString();
}

void KeyInjectorX11Test::sendKey_arrivesInPeer()
{
    QFETCH(bool, terminal);
    QFETCH(InjectedKey, key);
    QFETCH(QByteArray, reported);
    QFETCH(QString, field1);
    QStringList arguments{QStringLiteral("--fields"), QStringLiteral("2")};
    if (terminal)
        arguments << QStringLiteral("--terminal");
    QVERIFY(startPeer(arguments));
    // Has to be the same text as in the data function, whose paste rows expect it in field1.
    const QString clip = QStringLiteral("paste me \u00e9\u0436");
    // Under X11 the clipboard's owner hands over the text when asked. This process is the owner,
    // so the peer can paste only while events are handled here.
    QGuiApplication::clipboard()->setText(clip);
    const auto injector = KeyInjector::create();
    // Listens before the key is sent, so that no request is missed.
    QSignalSpy requested(injector.get(), &KeyInjector::clipboardRequested);

    QVERIFY(injector->sendKey(key));
    QVERIFY2(m_peer->waitForLine(reported), m_peer->lines().join('\n').constData());
    const bool pastes = !field1.isEmpty();
    if (pastes)
        QVERIFY(m_peer->waitForFieldText("field1", field1));
    // The clipboard is asked for exactly when the peer pastes it.
    QCOMPARE(requested.count() > 0, pastes);
    // Nothing more: no stray key or text (a paste sent twice, say).
    QTest::qWait(200);
    QCOMPARE(m_peer->fieldText("field1"), field1);
    QCOMPARE(m_peer->countLines(reported), 1);
    // In the tab row the second field has the focus by now; it must have gained that and no tab
    // character.
    QCOMPARE(m_peer->fieldText("field2"), QString());
    QCOMPARE(injector->modifiersHeld(), false);
}

void KeyInjectorX11Test::typeText_peerEndsWithExactText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field1");
    QTest::addColumn<QString>("field2");
    QTest::addColumn<int>("enters");
    // True where the text has characters the layout lacks. The test then expects both a request to
    // wait and a changed key mapping, and neither of them otherwise.
    QTest::addColumn<bool>("spareKeys");
    QTest::addRow("ascii") << QStringLiteral("Hello, World! ~`@#$%^&*()_+-={}[]|\\:;\"'<>?,./ 09")
                           << QStringLiteral("Hello, World! ~`@#$%^&*()_+-={}[]|\\:;\"'<>?,./ 09")
                           << QString() << 0 << false;
    QTest::addRow("latin-1 accents")
        << QStringLiteral("caf\u00e9 \u00df \u00c9t\u00e9 \u00fc\u00dc")
        << QStringLiteral("caf\u00e9 \u00df \u00c9t\u00e9 \u00fc\u00dc") << QString() << 0 << true;
    const QString cyrillic = QStringLiteral("\u0421\u044a\u0435\u0448\u044c \u0436\u0435 "
                                            "\u0435\u0449\u0451 \u044d\u0442\u0438\u0445");
    QTest::addRow("cyrillic") << cyrillic << cyrillic << QString() << 0 << true;
    const QString cjk = QStringLiteral("\u6f22\u5b57\u304b\u306a\u4ea4\u3058\u308a\u6587");
    QTest::addRow("cjk") << cjk << cjk << QString() << 0 << true;
    // More letters than spare keys, each case of each: the keys go round
    // and come back to letters they had before.
    const QString greek = QStringLiteral("\u03b1\u03b2\u03b3\u03b4\u03b5\u03b6\u03b7\u03b8"
                                         "\u03b9\u03ba\u03bb\u03bc \u0391\u0392\u0393\u0394"
                                         "\u03b1\u03b2\u03c8\u03c9\u03a8\u03a9");
    // Twelve small letters come first, then four capitals, then alpha and beta again, whose keys
    // may have been given to other letters since.
    QTest::addRow("more than the spare keys") << greek << greek << QString() << 0 << true;
    const QString emoji = QStringLiteral("a\U0001F600b\U0001F389c");
    QTest::addRow("emoji") << emoji << emoji << QString() << 0 << true;
    // Tab moves the focus instead of adding a character, so the text is split over the two fields.
    QTest::addRow("tab") << QStringLiteral("one\ttwo") << QStringLiteral("one")
                         << QStringLiteral("two") << 0 << false;
    // LF, CR LF and CR each make one Enter, 3 in all. Enter adds nothing to a field, which leaves
    // "abcd".
    QTest::addRow("line breaks") << QStringLiteral("a\nb\r\nc\rd") << QStringLiteral("abcd")
                                 << QString() << 3 << false;
}

void KeyInjectorX11Test::typeText_peerEndsWithExactText()
{
    QFETCH(QString, text);
    QFETCH(QString, field1);
    QFETCH(QString, field2);
    QFETCH(int, enters);
    QFETCH(bool, spareKeys);
    QVERIFY(startPeer({QStringLiteral("--fields"), QStringLiteral("2")}));
    XTestKeys keys;
    // Read before the injector exists, so a key borrowed as early as create() would show as a
    // change too.
    const std::vector<xcb_keysym_t> mappingBefore = keys.keyboardMapping();
    const auto injector = KeyInjector::create();

    int settles = 0;
    QVERIFY(typeAll(*injector, text, &settles));
    QCOMPARE(settles > 0, spareKeys);
    // Borrowed keys have the characters until the typing ends.
    QCOMPARE(keys.keyboardMapping() != mappingBefore, spareKeys);
    injector->endTyping();
    // Compared without waiting: the server must have the old mapping back by the time endTyping
    // returns.
    QCOMPARE(keys.keyboardMapping(), mappingBefore);

    // Checked only after the keys are given back. A client looks up a key event in the mapping it
    // knows, so keys returned too early could show here as wrong characters.
    QVERIFY2(m_peer->waitForFieldText("field1", field1),
        qPrintable(m_peer->fieldText("field1") + QStringLiteral(" != ") + field1));
    QVERIFY(m_peer->waitForFieldText("field2", field2));
    if (enters > 0)
        QVERIFY(QTest::qWaitFor([&] { return m_peer->countLines("enter field1") == enters; }));
    QTest::qWait(200);
    QCOMPARE(m_peer->fieldText("field1"), field1);
    QCOMPARE(m_peer->fieldText("field2"), field2);
    QCOMPARE(m_peer->countLines("enter field1"), enters);
    QCOMPARE(injector->modifiersHeld(), false);
}

void KeyInjectorX11Test::typeText_empty_typesNothing()
{
    QVERIFY(startPeer());
    const auto injector = KeyInjector::create();
    // Called directly, as typeAll makes no call for an empty text.
    const TypedPart part = injector->typeText(QStringView(), 10);
    QCOMPARE(part.length, 0);
    QCOMPARE(part.failed, false);
    QCOMPARE(part.settle.count(), 0);
    // Shows that typing still works after the empty call, and that the field ends with this
    // character alone.
    QVERIFY(typeAll(*injector, QStringLiteral("x")));
    injector->endTyping();
    QVERIFY(m_peer->waitForFieldText("field1", QStringLiteral("x")));
    QTest::qWait(200);
    QCOMPARE(m_peer->fieldText("field1"), QStringLiteral("x"));
}

void KeyInjectorX11Test::typeText_capsLockOn_lettersArriveAsGiven()
{
    XTestKeys keys;
    const xcb_keycode_t capsLock = keys.keycode(sym::CapsLock);
    QVERIFY(capsLock != 0);
    // A tap toggles the lock, so the guard below reads the state first; a blind second tap could
    // switch it on.
    keys.tap(capsLock);
    const auto capsOff = qScopeGuard([&] {
        if (keys.state() & XCB_MOD_MASK_LOCK)
            keys.tap(capsLock);
    });
    QVERIFY(keys.waitForState(XCB_MOD_MASK_LOCK, true));
    QVERIFY(startPeer());
    const auto injector = KeyInjector::create();
    // Letters of the layout and on spare keys, both cases; digits and signs.
    const QString text = QStringLiteral("Hello World 1! caf\u00c9\u00e9 \u0416\u0436 \u00df");
    // With the lock on, the plain H key gives "H" and not "h", so the injector has to allow for
    // the lock to get both cases right.
    QVERIFY(typeAll(*injector, text));
    injector->endTyping();
    QVERIFY2(m_peer->waitForFieldText("field1", text), qPrintable(m_peer->fieldText("field1")));
    // The lock must be on afterwards as well: typing may not leave it changed.
    QVERIFY(keys.state() & XCB_MOD_MASK_LOCK);
}

void KeyInjectorX11Test::typeText_length_neverSplitsACharacter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("arrives");
    // The limit of 2 falls inside the pair, which takes units 1 and 2, so only "a" goes.
    QTest::addRow("pair past the limit")
        << QStringLiteral("a\U0001F600b") << 2 << 1 << QStringLiteral("a");
    // The first character goes whole even past the limit, 2 units for a limit of 1; otherwise a
    // caller with a small limit would never get on.
    QTest::addRow("pair first, limit 1")
        << QStringLiteral("\U0001F600b") << 1 << 2 << QStringLiteral("\U0001F600");
    QTest::addRow("pair within the limit")
        << QStringLiteral("\U0001F600b") << 3 << 3 << QStringLiteral("\U0001F600b");
    // The CR alone would fit, but it stays with its LF, so the call stops after "a".
    QTest::addRow("CR LF past the limit")
        << QStringLiteral("a\r\nb") << 2 << 1 << QStringLiteral("a");
    QTest::addRow("limit beyond the text")
        << QStringLiteral("ab") << 10 << 2 << QStringLiteral("ab");
}

void KeyInjectorX11Test::typeText_length_neverSplitsACharacter()
{
    QFETCH(QString, text);
    QFETCH(int, maxLength);
    QFETCH(int, length);
    QFETCH(QString, arrives);
    QVERIFY(startPeer());
    const auto injector = KeyInjector::create();
    // Calls again while it only asks to wait (spare keys being mapped).
    TypedPart part;
    // Five calls at most. If the last one still asks to wait, its length is 0 and the comparison
    // below fails, as every row expects at least 1.
    for (int i = 0; i < 5; ++i) {
        // The whole text is passed each time, which repeats nothing because a call that asks to
        // wait has typed nothing.
        part = injector->typeText(text, maxLength);
        if (part.settle.count() == 0)
            break;
        QCOMPARE(part.length, 0); // waits before the character, never within it
        QTest::qWait(int(part.settle.count()));
    }
    QCOMPARE(part.failed, false);
    QCOMPARE(part.length, length);
    injector->endTyping();
    QVERIFY(m_peer->waitForFieldText("field1", arrives));
    QTest::qWait(200);
    // What lies beyond the reported length must not have been sent either.
    QCOMPARE(m_peer->fieldText("field1"), arrives);
}

void KeyInjectorX11Test::destructor_givesBackSpareKeys()
{
    QVERIFY(startPeer());
    XTestKeys keys;
    const std::vector<xcb_keysym_t> mappingBefore = keys.keyboardMapping();
    auto injector = KeyInjector::create();
    const TypedPart part = injector->typeText(QStringLiteral("\u0436\u0437\u0438"), 3);
    // Together with the next check this makes sure that keys are borrowed at this point; without
    // it the last comparison could pass with nothing to give back.
    QVERIFY(part.settle.count() > 0);
    QVERIFY(keys.keyboardMapping() != mappingBefore);
    // No endTyping before it, so the destructor alone has to restore the mapping, and before it
    // returns.
    injector.reset();
    QCOMPARE(keys.keyboardMapping(), mappingBefore);
}

void KeyInjectorX11Test::modifiersHeld_whileHeldWithXTest_data()
{
    QTest::addColumn<uint>("keysym");
    QTest::addRow("Shift") << uint(sym::ShiftL);
    QTest::addRow("Control") << uint(sym::ControlL);
    QTest::addRow("Alt") << uint(sym::AltL);
    QTest::addRow("logo key") << uint(sym::SuperL);
}

void KeyInjectorX11Test::modifiersHeld_whileHeldWithXTest()
{
    QFETCH(uint, keysym);
    XTestKeys keys;
    const xcb_keycode_t keycode = keys.keycode(keysym);
    QVERIFY(keycode != 0);
    const auto injector = KeyInjector::create();
    // Num Lock on is no key held.
    const xcb_keycode_t numLock = keys.keycode(sym::NumLock);
    QVERIFY(numLock != 0);
    keys.tap(numLock);
    // Taps without reading the state, so Num Lock ends as it was before the test, whether that was
    // on or off.
    const auto numLockOff = qScopeGuard([&] { keys.tap(numLock); });
    QCOMPARE(injector->modifiersHeld(), false);

    // Tells the guard whether a check returned while the key was down; after the normal release it
    // must not send a second one.
    bool held = true;
    keys.press(keycode);
    // Runs before numLockOff, as guards end in reverse order, so a key still held is let go before
    // Num Lock is tapped.
    const auto release = qScopeGuard([&] {
        if (held)
            keys.release(keycode);
    });
    // Asked once with no waiting, so the injector has to know of the press by its next call.
    QCOMPARE(injector->modifiersHeld(), true);
    keys.release(keycode);
    held = false;
    QCOMPARE(injector->modifiersHeld(), false);
}

// Makes the application object, and with it the connection to the display, before initTestCase
// runs. The moc output is included below because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(KeyInjectorX11Test)
#include "KeyInjectorX11Test.moc"
