// The file type and the New-menu entry in the registry (Windows), in the
// current user's classes. Wine does not show those through
// HKEY_CLASSES_ROOT, so the tests read the per-user key itself.

#include "platform/Errors.h"
#include "settings/DesktopRegistration.h"

#include "RegistryOverride.h"

#include <shlobj.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <utility>

using namespace tavrolin;
using namespace regtest;

namespace {

// Gives the path below HKEY_CURRENT_USER, the form that the helpers in RegistryOverride.h take:
// classes(".tvl") is Software\Classes\.tvl.
QString classes(const char *key)
{
    return QStringLiteral("Software\\Classes\\") + QLatin1StringView(key);
}

// A key's default value has an empty name, so its line starts with a blank: the text "a" becomes "
// 1 61000000", that is type 1 (REG_SZ), one UTF-16 unit and the terminating zero.
QString defaultValue(const QString &data)
{
    return valueText(QString(), REG_SZ, sz(data));
}

// Registry key names are compared without regard to case, so this spelling also finds a key
// created as ShellNew.
const QString NewMenuKey = classes(".tvl\\shellnew");

// Counts the shell's notices of changed file types, as Explorer gets them.
class AssociationNotices
{
public:
    // The order matters: the window must exist and carry the pointer to this object before the
    // registration, because windowProcedure() follows that pointer on each notice.
    AssociationNotices()
    {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = &AssociationNotices::windowProcedure;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"TavrolinTestNotices";
        ::RegisterClassW(&windowClass);
        // A message-only window is enough: it is never shown, but the shell can post the notices
        // to it. If registering the class or creating the window fails, m_window is null and
        // isValid() tells the test.
        m_window = ::CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
            nullptr, windowClass.hInstance, nullptr);
        ::SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        // A null item list stands for the root of the shell's namespace, and TRUE takes in
        // everything below it.
        const SHChangeNotifyEntry everywhere = {nullptr, TRUE};
        // With SHCNRF_NewDelivery a notice carries a memory handle and a process id instead of
        // direct pointers, so windowProcedure() has to lock it before reading the event.
        m_registration = ::SHChangeNotifyRegister(m_window,
            SHCNRF_ShellLevel | SHCNRF_InterruptLevel | SHCNRF_NewDelivery, SHCNE_ASSOCCHANGED,
            Notice, 1, &everywhere);
    }
    ~AssociationNotices()
    {
        // The registration ends before its window is destroyed, so the shell is not left posting
        // to a dead handle. Zero means that registering failed.
        if (m_registration)
            ::SHChangeNotifyDeregister(m_registration);
        ::DestroyWindow(m_window);
    }

    bool isValid() const { return m_window && m_registration; }
    // The notices that arrived since the last call.
    int take()
    {
        // Counting happens while the messages are dispatched. PeekMessageW does not wait, so a
        // notice has to be in the queue by the time the tested call returns; one that comes later
        // falls into the next take().
        MSG message;
        while (::PeekMessageW(&message, m_window, 0, 0, PM_REMOVE))
            ::DispatchMessageW(&message);
        return std::exchange(m_count, 0);
    }

private:
    // Numbers from WM_APP on are left to applications, so this one does not collide with a system
    // message.
    static constexpr UINT Notice = WM_APP + 1;

    // Win32 calls this without an object, hence static. Messages sent during CreateWindowExW come
    // before the pointer is stored; they go to DefWindowProcW, and the pointer is read for Notice
    // alone.
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM w, LPARAM l)
    {
        if (message == Notice) {
            auto *self = reinterpret_cast<AssociationNotices *>(
                ::GetWindowLongPtrW(window, GWLP_USERDATA));
            LONG event = 0;
            PIDLIST_ABSOLUTE *items = nullptr;
            // The lock gives access to the event and its items until the unlock. When it fails
            // there is nothing to read or unlock, and the notice is not counted.
            if (HANDLE lock = ::SHChangeNotification_Lock(
                    reinterpret_cast<HANDLE>(w), DWORD(l), &items, &event)) {
                if (event & SHCNE_ASSOCCHANGED)
                    ++self->m_count;
                ::SHChangeNotification_Unlock(lock);
            }
            return 0;
        }
        return ::DefWindowProcW(window, message, w, l);
    }

    // Null or zero in the first two members means that the step failed. The count needs no lock,
    // since the window procedure runs on the thread that calls take().
    HWND m_window = nullptr;
    ULONG m_registration = 0;
    int m_count = 0;
};

} // namespace

// Qt Test runs init() and cleanup() around each test function and each data row, so every case
// starts with an empty HKEY_CURRENT_USER of its own. The tests call the program's functions and
// then read the stored values back directly.
class DesktopRegistrationWinTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void register_writesTheThreeValuesForTheProgramWhereItLies();
    void register_keyThatCannotBeOpened_isSkippedSilently();
    void newMenuEntry_addedTwiceIsOneEmptyValue_removedLeavesTheKey();
    void newMenuEntry_removedWhenMissing_leavesAnEmptyKey();
    void newMenuEntry_readOnlyKey_changesNothing();
    void hasNewMenuEntry_data();
    void hasNewMenuEntry();
    void explorer_isToldOnlyWhenAValueChanged();

private:
    std::unique_ptr<RegistryOverride> m_registry;
};

void DesktopRegistrationWinTest::init()
{
    m_registry = std::make_unique<RegistryOverride>();
    // A failure in init() keeps the test function from running, so no test writes to the user's
    // real registry when the override is not in place.
    QVERIFY(m_registry->isValid());
    QTest::failOnWarning(QRegularExpression(QStringLiteral("."))); // nothing is reported
}

void DesktopRegistrationWinTest::cleanup()
{
    // The old override must be gone before init() makes the next. Otherwise the new key would be
    // created inside the old one, and the old destructor, running last, would cancel the new
    // override.
    m_registry.reset();
}

void DesktopRegistrationWinTest::register_writesTheThreeValuesForTheProgramWhereItLies()
{
    // The program file in a folder with blanks, started as a second process.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.path() + QStringLiteral("/Program Files (x86)/Morvane Tavrolin");
    QVERIFY(QDir().mkpath(folder));
    const QString program = folder + QStringLiteral("/Tavrolin helper.exe");
    QVERIFY(QFile::copy(
        QCoreApplication::applicationDirPath() + QStringLiteral("/tavrolin_settings_helper.exe"),
        program));
    QProcess helper;
    // An override holds for one process, so the helper gets the key's path and this test can read
    // what it wrote.
    helper.start(program, {QStringLiteral("register"), m_registry->path()});
    QVERIFY(helper.waitForFinished(60000));
    QVERIFY2(helper.exitCode() == 0, helper.readAllStandardError().constData());

    const QString native = QDir::toNativeSeparators(program);
    // Without a blank in the path the check of the quoted command below would prove little.
    QVERIFY(native.contains(u' '));
    QCOMPARE(values(classes(".tvl")), QStringList{defaultValue(QStringLiteral("TavrolinFile"))});
    // The program's path and the shell's placeholder are quoted separately, so that blanks in
    // either do not split the command. The icon's path below is stored without quotes.
    QCOMPARE(values(classes("TavrolinFile\\shell\\open\\command")),
        QStringList{defaultValue(u'"' + native + QStringLiteral("\" \"%1\""))});
    QCOMPARE(values(classes("TavrolinFile\\DefaultIcon")), QStringList{defaultValue(native)});
    // Nothing else: no display name, no other verb, no New-menu entry.
    QCOMPARE(values(classes("TavrolinFile")), QStringList());
    // An empty list means that the key exists without values; a missing key would give "no key".
    QCOMPARE(values(classes("TavrolinFile\\shell")), QStringList());
    QVERIFY(!keyExists(NewMenuKey));

    // The next start, from another place, points the file type there.
    RegisterFileType();
    const QString here = QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
    QCOMPARE(values(classes(".tvl")), QStringList{defaultValue(QStringLiteral("TavrolinFile"))});
    QCOMPARE(values(classes("TavrolinFile\\shell\\open\\command")),
        QStringList{defaultValue(u'"' + here + QStringLiteral("\" \"%1\""))});
    QCOMPARE(values(classes("TavrolinFile\\DefaultIcon")), QStringList{defaultValue(here)});
}

void DesktopRegistrationWinTest::register_keyThatCannotBeOpened_isSkippedSilently()
{
    // makeReadOnly() creates the key first, so registering meets an existing key that refuses to
    // be opened for writing. The other two values must still arrive, and init() turns any warning
    // into a failure.
    QVERIFY(makeReadOnly(classes("TavrolinFile\\shell\\open\\command")));
    RegisterFileType();
    const QString here = QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
    QCOMPARE(values(classes(".tvl")), QStringList{defaultValue(QStringLiteral("TavrolinFile"))});
    QCOMPARE(values(classes("TavrolinFile\\shell\\open\\command")), QStringList());
    QCOMPARE(values(classes("TavrolinFile\\DefaultIcon")), QStringList{defaultValue(here)});
}

void DesktopRegistrationWinTest::newMenuEntry_addedTwiceIsOneEmptyValue_removedLeavesTheKey()
{
    SetNewMenuEntry(true);
    SetNewMenuEntry(true);
    const QStringList entry{valueText(QStringLiteral("NullFile"), REG_SZ, sz(QString()))};
    QCOMPARE(values(NewMenuKey), entry);
    QVERIFY(HasNewMenuEntry());

    SetNewMenuEntry(false);
    // Removing takes away the value and not the key, which would otherwise read as "no key".
    QCOMPARE(values(NewMenuKey), QStringList());
    QVERIFY(!HasNewMenuEntry());
    SetNewMenuEntry(false); // no value there: no error
    QCOMPARE(values(NewMenuKey), QStringList());

    SetNewMenuEntry(true);
    QCOMPARE(values(NewMenuKey), entry);
}

void DesktopRegistrationWinTest::newMenuEntry_removedWhenMissing_leavesAnEmptyKey()
{
    QVERIFY(!keyExists(classes(".tvl")));
    // Removing creates the missing key on its way: .tvl and the key below it both exist
    // afterwards, without values.
    SetNewMenuEntry(false);
    QCOMPARE(values(NewMenuKey), QStringList());
    QCOMPARE(values(classes(".tvl")), QStringList());
    QVERIFY(!HasNewMenuEntry());
}

void DesktopRegistrationWinTest::newMenuEntry_readOnlyKey_changesNothing()
{
    QVERIFY(makeReadOnly(NewMenuKey));
    SetNewMenuEntry(true);
    QCOMPARE(values(NewMenuKey), QStringList());
    QVERIFY(!HasNewMenuEntry());
}

void DesktopRegistrationWinTest::hasNewMenuEntry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type"); // -1: the key has no value, -2: there is no key
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("expected");

    const QString nullFile = QStringLiteral("NullFile");
    QTest::addRow("no key") << QString() << -2 << QByteArray() << false << false;
    QTest::addRow("empty key") << QString() << -1 << QByteArray() << false << false;
    QTest::addRow("empty text") << nullFile << int(REG_SZ) << sz(QString()) << false << true;
    QTest::addRow("text with content")
        << nullFile << int(REG_SZ) << sz(QStringLiteral("x")) << false << true;
    // The value's presence decides, not its type or data: a number 0 counts as an entry.
    QTest::addRow("number") << nullFile << int(REG_DWORD) << dword(0) << false << true;
    QTest::addRow("binary without data")
        << nullFile << int(REG_BINARY) << QByteArray() << false << true;
    QTest::addRow("any case") << QStringLiteral("nullfile") << int(REG_SZ) << sz(QString()) << false
                              << true;
    QTest::addRow("another value")
        << QStringLiteral("Data") << int(REG_SZ) << sz(QString()) << false << false;
    // The value is there, yet the answer is false, because the key does not open with all access
    // rights.
    QTest::addRow("key without all access rights")
        << nullFile << int(REG_SZ) << sz(QString()) << true << false;
}

void DesktopRegistrationWinTest::hasNewMenuEntry()
{
    QFETCH(QString, name);
    QFETCH(int, type);
    QFETCH(QByteArray, data);
    QFETCH(bool, readOnly);
    QFETCH(bool, expected);
    // The value has to be stored before the key is locked, since setValue() itself asks for all
    // access. Type -2 matches neither branch and leaves the key missing.
    if (type >= 0)
        QVERIFY(setValue(NewMenuKey, name, DWORD(type), data));
    else if (type == -1)
        QVERIFY(makeKey(NewMenuKey));
    if (readOnly)
        QVERIFY(makeReadOnly(NewMenuKey));
    QCOMPARE(HasNewMenuEntry(), expected);
}

// Each step builds on the registry left by the one before. setValue() writes without telling the
// shell, so the notices counted come from the program's functions.
void DesktopRegistrationWinTest::explorer_isToldOnlyWhenAValueChanged()
{
    AssociationNotices notices;
    QVERIFY(notices.isValid());
    RegisterFileType();
    QCOMPARE(notices.take(), 1); // one notice for the three values
    RegisterFileType();
    QCOMPARE(notices.take(), 0);

    // The icon names another program file; the same text of another type
    // is a change too.
    QVERIFY(setValue(classes("TavrolinFile\\DefaultIcon"), QString(), REG_SZ,
        sz(QStringLiteral("C:\\old\\tavrolin.exe"))));
    RegisterFileType();
    QCOMPARE(notices.take(), 1);
    QVERIFY(
        setValue(classes(".tvl"), QString(), REG_EXPAND_SZ, sz(QStringLiteral("TavrolinFile"))));
    RegisterFileType();
    QCOMPARE(notices.take(), 1);

    SetNewMenuEntry(false); // nothing to remove
    QCOMPARE(notices.take(), 0);
    SetNewMenuEntry(true);
    QCOMPARE(notices.take(), 1);
    SetNewMenuEntry(true);
    QCOMPARE(notices.take(), 0);
    SetNewMenuEntry(false);
    QCOMPARE(notices.take(), 1);
}

// The QCoreApplication made here is what applicationFilePath() and applicationDirPath() need;
// take() pumps the notices itself, without an event loop.
QTEST_GUILESS_MAIN(DesktopRegistrationWinTest)
#include "DesktopRegistrationWinTest.moc"
