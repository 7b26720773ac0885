// The X11 global keys against a real X server (Xvfb with jwm): a key
// pressed with XTest while another program (tavrolin_type_peer) has the
// focus activates its shortcut, with the lock keys on too, and never
// reaches that program; a key another client holds is Taken, and a key
// given up is free for another client. The other client is a second X
// connection of the test's own.
#include "TypePeer.h"
#include "XTestKeys.h"

#include "ui/insert/GlobalShortcuts.h"
#include "ui/insert/X11.h"

#include <QGuiApplication>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

using namespace tavrolin;
using tavrolin::test::TypePeer;
using tavrolin::test::XTestKeys;

Q_DECLARE_METATYPE(tavrolin::GlobalShortcuts::Result)

namespace {

namespace sym = tavrolin::x11::sym;
constexpr xcb_keysym_t KeysymF5 = 0xffc2;

// Meta+Alt+2 as the server sees it on Xvfb's keyboard: the logo key is on
// Mod4, Alt on Mod1.
constexpr uint16_t MetaAltBits = XCB_MOD_MASK_4 | XCB_MOD_MASK_1;
// The Qt side of the key that MetaAltBits and the keycode of '2' name on the server side. The
// tests register with this one and grab with the other, so both must go on naming the same key, or
// the Taken checks would compare two different keys.
const QKeyCombination MetaAlt2(Qt::MetaModifier | Qt::AltModifier, Qt::Key_2);

// Gives an empty path when the variable is unset. The exists() check in initTestCase() then fails,
// and with it the whole run, before a test tries to start the peer.
QString peerProgram()
{
    return qEnvironmentVariable("TAVROLIN_TYPE_PEER");
}

// Another client of the X server, for holding keys.
class OtherClient
{
public:
    // xcb_connect() gives back a connection object even when it fails, with the error kept inside
    // it. A test therefore has to check connected() before grab() reads the setup data.
    OtherClient()
        : m_connection(xcb_connect(nullptr, nullptr))
    { }
    // Closing the connection makes the server drop the grabs this client still has, so a test that
    // returns early leaves no key taken for the next one.
    ~OtherClient() { xcb_disconnect(m_connection); }
    OtherClient(const OtherClient &) = delete;
    OtherClient &operator=(const OtherClient &) = delete;

    bool connected() const { return !xcb_connection_has_error(m_connection); }

    // Grabs the key with exactly `modifiers`; false when the server refused.
    bool grab(xcb_keycode_t keycode, uint16_t modifiers)
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        // The checked request with xcb_request_check() waits for the server's answer, so the
        // outcome is known on return. The server refuses a key with the same modifiers that a
        // different client has grabbed. The error, if there is one, belongs to the caller and has
        // to be freed.
        xcb_generic_error_t *error = xcb_request_check(m_connection,
            xcb_grab_key_checked(m_connection, 0, root, modifiers, keycode, XCB_GRAB_MODE_ASYNC,
                XCB_GRAB_MODE_ASYNC));
        std::free(error);
        return error == nullptr;
    }
    // Modifiers must be the same as in the grab() call, as each combination is a grab of its own.
    // Waiting for the answer makes sure the key is free before the test asks for it over the other
    // connection.
    void ungrab(xcb_keycode_t keycode, uint16_t modifiers)
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        std::free(xcb_request_check(
            m_connection, xcb_ungrab_key_checked(m_connection, keycode, root, modifiers)));
    }

private:
    xcb_connection_t *m_connection;
};

// Holds the keys down in order and lets them go in reverse.
void pressCombination(XTestKeys &keys, const std::vector<xcb_keycode_t> &keycodes)
{
    // Modifiers have to come first in the list and the key itself last: the server compares the
    // modifiers that are down at the moment the key goes down.
    for (const xcb_keycode_t keycode : keycodes)
        keys.press(keycode);
    for (auto it = keycodes.crbegin(); it != keycodes.crend(); ++it)
        keys.release(*it);
}

} // namespace

class GlobalShortcutsX11Test : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void key_pressedWhilePeerFocused_activates_data();
    void key_pressedWhilePeerFocused_activates();
    void key_heldDown_activatesOnce();
    void key_heldByAnotherClient_isTaken();
    void key_sameAsAnotherId_isTaken();
    void key_given_up_isFreeForAnotherClient_data();
    void key_given_up_isFreeForAnotherClient();
    void key_notOnKeyboard_isInvalid_data();
    void key_notOnKeyboard_isInvalid();

private:
    bool startPeer();
    xcb_keycode_t keycode(xcb_keysym_t keysym);

    QTemporaryDir m_home;
    // Only set in tests that call startPeer().
    std::unique_ptr<TypePeer> m_peer;
    XTestKeys m_keys;
};

void GlobalShortcutsX11Test::initTestCase()
{
    // Skipping or failing here keeps the test functions from running at all, so none of them has
    // to check the platform again.
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        QSKIP("needs an X11 display (run under tests/support/with-xvfb.sh)");
    QVERIFY(m_home.isValid());
    // Both variables are set before a test creates anything, so that settings looked up through
    // them come from the empty temporary folder and not from the user's home.
    qputenv("HOME", m_home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toLocal8Bit());
    QVERIFY2(QFile::exists(peerProgram()), qPrintable(peerProgram()));
}

// Runs after each data row, also when a check failed and left the test early, so a peer does not
// keep the focus into the next row.
void GlobalShortcutsX11Test::cleanup()
{
    m_peer.reset();
}

bool GlobalShortcutsX11Test::startPeer()
{
    m_peer = std::make_unique<TypePeer>(peerProgram());
    return m_peer->start();
}

xcb_keycode_t GlobalShortcutsX11Test::keycode(xcb_keysym_t keysym)
{
    // No real key has keycode 0, so it stands for "not found". The warning gives the keysym, which
    // a failed `!= 0` check in the caller would not show.
    const xcb_keycode_t k = m_keys.keycode(keysym);
    if (k == 0)
        qWarning("no key for keysym 0x%x", unsigned(keysym));
    return k;
}

// In `pressed` the last keysym is the key and those before it are modifiers. `typedPlain` is what
// that last key types on its own while the row's lock keys are on.
void GlobalShortcutsX11Test::key_pressedWhilePeerFocused_activates_data()
{
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<std::vector<uint>>("pressed");
    QTest::addColumn<std::vector<uint>>("locks");
    QTest::addColumn<QString>("typedPlain");
    // For Latin-1 characters the X keysym equals the character code, so '2' can stand in the list
    // beside the named keysyms.
    const std::vector<uint> metaAlt2{sym::SuperL, sym::AltL, '2'};
    QTest::addRow("Meta+Alt+2") << MetaAlt2 << metaAlt2 << std::vector<uint>{}
                                << QStringLiteral("2");
    QTest::addRow("Num Lock on") << MetaAlt2 << metaAlt2 << std::vector<uint>{sym::NumLock}
                                 << QStringLiteral("2");
    QTest::addRow("Caps Lock and Num Lock on")
        << MetaAlt2 << metaAlt2 << std::vector<uint>{sym::CapsLock, sym::NumLock}
        << QStringLiteral("2");
    // Caps Lock is on when the key is tapped alone, so the peer gets "N", although the keysym
    // looked up is that of the small letter.
    QTest::addRow("letter") << QKeyCombination(Qt::MetaModifier | Qt::AltModifier, Qt::Key_N)
                            << std::vector<uint>{sym::SuperL, sym::AltL, 'n'}
                            << std::vector<uint>{sym::CapsLock} << QStringLiteral("N");
    // F5 puts no text into a field, so the row expects an empty one and the test has no text to
    // wait for.
    QTest::addRow("function key") << QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier,
        Qt::Key_F5) << std::vector<uint>{sym::ControlL, sym::ShiftL, KeysymF5}
                                  << std::vector<uint>{} << QString();
}

void GlobalShortcutsX11Test::key_pressedWhilePeerFocused_activates()
{
    QFETCH(QKeyCombination, key);
    QFETCH(std::vector<uint>, pressed);
    QFETCH(std::vector<uint>, locks);
    QFETCH(QString, typedPlain);
    QVERIFY(startPeer());
    const auto shortcuts = GlobalShortcuts::create();
    // A second shortcut under another id makes the id check below mean something: the signal has
    // to carry 7, the id of the pressed key, and not that of the first one registered.
    QCOMPARE(shortcuts->setShortcut(1, QKeyCombination(Qt::MetaModifier, Qt::Key_F12)),
        GlobalShortcuts::Result::Registered);
    QCOMPARE(shortcuts->setShortcut(7, key), GlobalShortcuts::Result::Registered);
    QSignalSpy activated(shortcuts.get(), &GlobalShortcuts::activated);

    std::vector<xcb_keycode_t> lockKeys;
    // A tap toggles a lock key, so this turns on the locks of the row, provided they were off
    // before.
    for (const uint keysym : locks) {
        lockKeys.push_back(keycode(keysym));
        QVERIFY(lockKeys.back() != 0);
        m_keys.tap(lockKeys.back());
    }
    // Lock state lives in the server and would outlast the test. The guard taps the same keys
    // again, which turns them off even when a check below fails.
    const auto locksOff = qScopeGuard([&] {
        for (const xcb_keycode_t k : lockKeys)
            m_keys.tap(k);
    });
    std::vector<xcb_keycode_t> keycodes;
    // The keycodes are looked up before anything is pressed, so a missing key fails the test with
    // no modifier left held down.
    for (const uint keysym : pressed) {
        keycodes.push_back(keycode(keysym));
        QVERIFY(keycodes.back() != 0);
    }

    pressCombination(m_keys, keycodes);
    QVERIFY(activated.wait(5000));
    QCOMPARE(activated.count(), 1);
    QCOMPARE(activated.at(0).at(0).toInt(), 7);

    // The key alone is no shortcut and reaches the peer; the grabbed one did
    // not reach it.
    m_keys.tap(keycodes.back());
    if (!typedPlain.isEmpty())
        QVERIFY(m_peer->waitForFieldText("field1", typedPlain));
    // Gives a late character or a second activation time to arrive. Had the grabbed press leaked
    // through, the field would hold "22" and not "2".
    QTest::qWait(200);
    QCOMPARE(m_peer->fieldText("field1"), typedPlain);
    QCOMPARE(activated.count(), 1);
}

void GlobalShortcutsX11Test::key_heldDown_activatesOnce()
{
    // The server repeats a held key by itself. The expected count is 2: one for the whole 1500 ms
    // hold, however many repeats it brings, and one for the second press.
    const auto shortcuts = GlobalShortcuts::create();
    QCOMPARE(shortcuts->setShortcut(3, MetaAlt2), GlobalShortcuts::Result::Registered);
    QSignalSpy activated(shortcuts.get(), &GlobalShortcuts::activated);
    const xcb_keycode_t super = keycode(sym::SuperL);
    const xcb_keycode_t alt = keycode(sym::AltL);
    const xcb_keycode_t two = keycode('2');
    m_keys.press(super);
    m_keys.press(alt);
    // Held past the keyboard's repeat delay, then pressed a second time.
    m_keys.press(two);
    QTest::qWait(1500);
    m_keys.release(two);
    // The pause sets the real release and press apart from a repeat, where the two follow each
    // other with practically no time between.
    QTest::qWait(50);
    m_keys.press(two);
    m_keys.release(two);
    m_keys.release(alt);
    m_keys.release(super);
    // Polls the count because the first activation probably came during the waits above.
    // QSignalSpy::wait() would only notice a signal that arrives after it is called.
    QVERIFY(QTest::qWaitFor([&] { return activated.count() >= 2; }, 5000));
    QTest::qWait(200);
    QCOMPARE(activated.count(), 2);
}

void GlobalShortcutsX11Test::key_heldByAnotherClient_isTaken()
{
    OtherClient other;
    QVERIFY(other.connected());
    const xcb_keycode_t two = keycode('2');
    // The other client holds the key without locks only: none of its lock
    // variants may stay grabbed here either.
    QVERIFY(other.grab(two, MetaAltBits));
    const auto shortcuts = GlobalShortcuts::create();
    QSignalSpy activated(shortcuts.get(), &GlobalShortcuts::activated);
    // One refused variant has to make the whole shortcut fail, even though the server would have
    // granted the variants with a lock key.
    QCOMPARE(shortcuts->setShortcut(4, MetaAlt2), GlobalShortcuts::Result::Taken);

    // With Num Lock on, the server sees a combination the other client does not hold. A grab left
    // over from the refused shortcut would catch it and show up as an activation.
    const xcb_keycode_t numLock = keycode(sym::NumLock);
    m_keys.tap(numLock);
    const auto numLockOff = qScopeGuard([&] { m_keys.tap(numLock); });
    pressCombination(m_keys, {keycode(sym::SuperL), keycode(sym::AltL), two});
    // That nothing happens can only be seen by letting time pass, hence a fixed wait.
    QTest::qWait(300);
    QCOMPARE(activated.count(), 0);

    // The refusal must not stick: the same object and id get the key once it is free.
    other.ungrab(two, MetaAltBits);
    QCOMPARE(shortcuts->setShortcut(4, MetaAlt2), GlobalShortcuts::Result::Registered);
}

void GlobalShortcutsX11Test::key_sameAsAnotherId_isTaken()
{
    const auto shortcuts = GlobalShortcuts::create();
    QCOMPARE(shortcuts->setShortcut(1, MetaAlt2), GlobalShortcuts::Result::Registered);
    // The server refuses only keys held by a different client, so a clash between two ids of one
    // client has to be noticed on the client's side.
    QCOMPARE(shortcuts->setShortcut(2, MetaAlt2), GlobalShortcuts::Result::Taken);
    // Id 1 keeps its key.
    QSignalSpy activated(shortcuts.get(), &GlobalShortcuts::activated);
    pressCombination(m_keys, {keycode(sym::SuperL), keycode(sym::AltL), keycode('2')});
    QVERIFY(activated.wait(5000));
    // Id 1 in the signal shows that the failed attempt neither moved the key to id 2 nor released
    // it.
    QCOMPARE(activated.at(0).at(0).toInt(), 1);
}

void GlobalShortcutsX11Test::key_given_up_isFreeForAnotherClient_data()
{
    QTest::addColumn<QString>("how");
    QTest::addRow("empty key") << QStringLiteral("empty");
    QTest::addRow("another key") << QStringLiteral("other");
    QTest::addRow("clear") << QStringLiteral("clear");
    QTest::addRow("destructor") << QStringLiteral("destructor");
}

void GlobalShortcutsX11Test::key_given_up_isFreeForAnotherClient()
{
    QFETCH(QString, how);
    OtherClient other;
    QVERIFY(other.connected());
    const xcb_keycode_t two = keycode('2');
    auto shortcuts = GlobalShortcuts::create();
    QCOMPARE(shortcuts->setShortcut(5, MetaAlt2), GlobalShortcuts::Result::Registered);
    // Two failing grabs show that the key is really held beforehand, plain and with Caps Lock.
    // Without them the final checks would also pass for a shortcut that never grabbed anything.
    QCOMPARE(other.grab(two, MetaAltBits), false);
    QCOMPARE(other.grab(two, MetaAltBits | XCB_MOD_MASK_LOCK), false);

    if (how == QStringLiteral("empty")) {
        // An empty key counts as Registered, although nothing is held for the id afterwards.
        QCOMPARE(shortcuts->setShortcut(5, QKeyCombination::fromCombined(0)),
            GlobalShortcuts::Result::Registered);
    } else if (how == QStringLiteral("other")) {
        QCOMPARE(shortcuts->setShortcut(
                     5, QKeyCombination(Qt::MetaModifier | Qt::AltModifier, Qt::Key_3)),
            GlobalShortcuts::Result::Registered);
        // Changing the key has to take the new one as well as give up the old one.
        QCOMPARE(other.grab(keycode('3'), MetaAltBits), false);
    } else if (how == QStringLiteral("clear")) {
        shortcuts->clear();
    } else {
        shortcuts.reset();
    }
    // No event loop runs between giving the key up and these grabs, so the release must have
    // reached the server by the time the call or the destructor returns. Both variants have to be
    // free.
    QVERIFY(other.grab(two, MetaAltBits));
    QVERIFY(other.grab(two, MetaAltBits | XCB_MOD_MASK_LOCK));
}

void GlobalShortcutsX11Test::key_notOnKeyboard_isInvalid_data()
{
    QTest::addColumn<QKeyCombination>("key");
    // Caps Lock is no key for a shortcut; the keyboard has no key for à.
    QTest::addRow("lock key") << QKeyCombination(Qt::MetaModifier, Qt::Key_CapsLock);
    QTest::addRow("not on the keyboard") << QKeyCombination(Qt::MetaModifier, Qt::Key_Agrave);
    QTest::addRow("unknown") << QKeyCombination(Qt::MetaModifier, Qt::Key_unknown);
    QTest::addRow("a modifier as the key") << QKeyCombination(Qt::MetaModifier, Qt::Key_Shift);
}

void GlobalShortcutsX11Test::key_notOnKeyboard_isInvalid()
{
    QFETCH(QKeyCombination, key);
    const auto shortcuts = GlobalShortcuts::create();
    // Invalid is kept apart from Taken: no other client is in the way here, the key itself cannot
    // be used.
    QCOMPARE(shortcuts->setShortcut(6, key), GlobalShortcuts::Result::Invalid);
    // The id has no key, and may take a good one afterwards.
    QCOMPARE(shortcuts->setShortcut(6, MetaAlt2), GlobalShortcuts::Result::Registered);
}

QTEST_MAIN(GlobalShortcutsX11Test)
#include "GlobalShortcutsX11Test.moc"
