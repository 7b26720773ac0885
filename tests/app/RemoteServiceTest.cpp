/*
 * Starts a private dbus-daemon, puts real windows with their RemoteService on it and calls them
 * from a second connection, as another program would. initTestCase learns the bus address, which
 * client() and makeWindow() need; init() gives each test a new home folder and new fake dialogs
 * before it makes a window. call() sends a message and runs the event loop until the answer is
 * there, because caller and window share one thread. The tests then compare the reply with what
 * the window did: its items, its visibility, the clipboard and the keys sent. cleanup() fails a
 * test after which the fake dialogs hold an error.
 */
#include "app/RemoteService.h"

#include "FakeDesktopDialogs.h"
#include "FakeGlobalShortcuts.h"
#include "FakeKeyInjector.h"
#include "FileBytes.h"
#include "app/SessionBus.h"
#include "ui/dnd/DropTypes.h"
#include "ui/list/ItemListView.h"
#include "ui/main/ItemInsertion.h"
#include "ui/main/TForm1.h"
#include "ui/main/WindowNotice.h"

#include <QApplication>
#include <QClipboard>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QMimeData>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <QUrl>

#include <memory>

#include <unistd.h>

using namespace tavrolin;

// The window's side of the command line, on a session bus of the test's
// own (a dbus-daemon it starts): the Items and org.freedesktop.Application
// interfaces called by another connection, with the exact bytes, the
// errors, and the well-known name that follows the window used last. The
// keys the window sends go to a FakeKeyInjector. The encoding's row needs
// the legacy code page Windows-1252 (a locale that names no other).
class RemoteServiceTest : public QObject
{
    Q_OBJECT

private:
    // A window with the service that serves it. Members are destroyed in reverse order, so the
    // service, which is made from the form, ends before the form does. Moving the struct moves
    // only pointers, and the form stays at its address.
    struct Window
    {
        std::unique_ptr<TForm1> form;
        std::unique_ptr<RemoteService> service;
        // Not owned: the injector itself belongs to the form's insertion, so this may be read only
        // while the form lives.
        test::FakeKeyInjector *keys = nullptr;
        // `w->` reaches the form, while `w.` reaches the service and the keys.
        TForm1 *operator->() const { return form.get(); }
    };

    QProcess m_daemon;
    // Empty until initTestCase has read it from the daemon's output.
    QString m_address;
    std::unique_ptr<QTemporaryDir> m_home;
    // Windows take it by reference, so it must outlive them. They are locals of the tests, and
    // init() replaces it only after they are gone.
    std::unique_ptr<test::FakeDesktopDialogs> m_dialogs;

    // The first call connects; later ones get the same connection back by its name, until
    // cleanupTestCase disconnects it.
    QDBusConnection client() const
    {
        return QDBusConnection::connectToBus(m_address, QStringLiteral("test-client"));
    }

    // A window in use mode with `items`, serving on the test's bus.
    Window makeWindow(const QList<QByteArray> &items)
    {
        Window w;
        w.form = std::make_unique<TForm1>(
            QStringList{QCoreApplication::applicationFilePath()}, *m_dialogs);
        auto keys = std::make_unique<test::FakeKeyInjector>();
        // The pointer is taken before the move below, after which `keys` is empty.
        w.keys = keys.get();
        // From here on the window's key presses and global shortcuts go to the fakes and not to
        // the desktop the test runs on.
        w.form->insertion().replacePlatformForTest(
            std::move(keys), std::make_unique<test::FakeGlobalShortcuts>());
        for (const QByteArray &item : items)
            w.form->document().items().Add(item);
        w.form->document().SetEditMode(false);
        // Made last, so that the items and the fakes are in place before a call can reach the
        // window.
        w.service = std::make_unique<RemoteService>(*w.form, m_address);
        return w;
    }

    // The answer to `method` of `interface`, called on `service` with
    // `arguments`; the event loop runs meanwhile, so that the window
    // answers.
    QDBusMessage call(const QString &method, const QVariantList &arguments = {},
        const QString &interface = remoteItemsInterface(),
        const QString &service = remoteServiceName())
    {
        QDBusMessage message
            = QDBusMessage::createMethodCall(service, remoteObjectPath(), interface, method);
        message.setArguments(arguments);
        // Without this the bus could start an installed program that offers the name. With it, a
        // call to a name nobody owns simply fails.
        message.setAutoStartService(false);
        // A blocking call would stop the very thread in which the window has to answer. The call's
        // own limit of 10 s runs out before the wait of 15 s, so a window that stays silent
        // normally shows as a D-Bus timeout, and "test.NoAnswer" is the last resort.
        QDBusPendingCall pending = client().asyncCall(message, 10000);
        if (!QTest::qWaitFor([&] { return pending.isFinished(); }, 15000))
            return QDBusMessage::createError(QStringLiteral("test.NoAnswer"), method);
        return pending.reply();
    }

    // For failure messages: an error becomes "name: message", so that a failed check shows what
    // the service said.
    static QString describe(const QDBusMessage &reply)
    {
        return reply.type() == QDBusMessage::ErrorMessage
            ? reply.errorName() + QStringLiteral(": ") + reply.errorMessage()
            : QStringLiteral("a reply");
    }

    static bool isReply(const QDBusMessage &reply)
    {
        return reply.type() == QDBusMessage::ReplyMessage;
    }

    // Asks the bus itself, not a service, and gives the owner's unique name, or an empty string
    // when nobody owns the well-known name.
    QString nameOwner() const
    {
        return client().interface()->serviceOwner(remoteServiceName()).value();
    }

    // An error comes back as a list with its description as the one entry, so that the caller's
    // QCOMPARE fails and prints the reason.
    QByteArrayList listed(const QString &service = remoteServiceName())
    {
        const QDBusMessage reply
            = call(QStringLiteral("List"), {}, remoteItemsInterface(), service);
        if (!isReply(reply))
            return {describe(reply).toUtf8()};
        // An array of byte arrays arrives still packed in a QDBusArgument, which qdbus_cast takes
        // apart.
        return qdbus_cast<QByteArrayList>(reply.arguments().value(0));
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("Tavrolin"));
        // --nofork keeps the daemon in the process that QProcess holds, so that terminate()
        // reaches it. The address goes to standard output.
        m_daemon.start(QStringLiteral("dbus-daemon"),
            {QStringLiteral("--session"), QStringLiteral("--nofork"),
                QStringLiteral("--print-address")});
        QVERIFY2(m_daemon.waitForStarted(), "dbus-daemon did not start");
        // Waits for a whole line, since the output may arrive in pieces and half an address would
        // not connect.
        QVERIFY(QTest::qWaitFor([&] { return m_daemon.canReadLine(); }, 10000));
        m_address = QString::fromUtf8(m_daemon.readLine().trimmed());
        QVERIFY(client().isConnected());
    }

    void cleanupTestCase()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("test-client"));
        m_daemon.terminate();
        // A QProcess destroyed while its program still runs would warn and kill it.
        m_daemon.waitForFinished();
    }

    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        // The variables are set before a window exists, so that settings and data looked up
        // through them land in this test's folder and not in the user's.
        qputenv("HOME", m_home->path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", m_home->filePath(QStringLiteral("config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", m_home->filePath(QStringLiteral("data")).toLocal8Bit());
        m_dialogs = std::make_unique<test::FakeDesktopDialogs>();
    }

    // Runs after every test and data row, failed ones included. The failures that tests provoke
    // must therefore reach the caller as D-Bus errors and leave no error in the dialogs.
    void cleanup() { QCOMPARE(m_dialogs->errors, QStringList()); }

    void items_listPrintAndAdd_exactBytes()
    {
        // The E9 byte makes this a legacy list, and the empty third item must survive the journey
        // as an item of its own.
        Window w = makeWindow({"one", "caf\xe9", ""});
        QVERIFY(w.service->isServing());
        QCOMPARE(listed(), (QByteArrayList{"one", "caf\xe9", ""}));

        // Numbers count from 1, so 2 is the second item. The `u` matters: the argument must travel
        // as an unsigned integer.
        const QDBusMessage printed = call(QStringLiteral("Print"), {2u});
        QVERIFY2(isReply(printed), qPrintable(describe(printed)));
        QCOMPARE(printed.arguments().value(0).toByteArray(), QByteArray("caf\xe9"));

        // Added as a drop adds it: an unsaved change that Undo takes back,
        // in the list's code page.
        const QDBusMessage added
            = call(QStringLiteral("Add"), {QVariant::fromValue(QByteArray("n\xc3\xa9"))});
        QVERIFY2(isReply(added), qPrintable(describe(added)));
        // The UTF-8 bytes C3 A9 were sent, and the list holds E9, the same letter in its code
        // page.
        QCOMPARE(listed(), (QByteArrayList{"one", "caf\xe9", "", "n\xe9"}));
        QVERIFY(w->document().Modified());
        QVERIFY(w->history().stack().canUndo());
        w->document().Undo1Click();
        QCOMPARE(listed(), (QByteArrayList{"one", "caf\xe9", ""}));
    }

    void items_numberPastTheEnd_isNoSuchItem_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<uint>("n");
        QTest::addRow("Print 4") << QStringLiteral("Print") << 4u;
        // Numbering starts at 1, so 0 names no item. A bare n - 1 on the unsigned number would
        // wrap to a huge index.
        QTest::addRow("Print 0") << QStringLiteral("Print") << 0u;
        QTest::addRow("Copy 4") << QStringLiteral("Copy") << 4u;
        QTest::addRow("Insert 9") << QStringLiteral("Insert") << 9u;
    }

    void items_numberPastTheEnd_isNoSuchItem()
    {
        QFETCH(QString, method);
        QFETCH(uint, n);
        Window w = makeWindow({"a", "b", "c"});
        // Known text to begin with, so that a refused Copy that still touched the clipboard would
        // show.
        QGuiApplication::clipboard()->setText(QStringLiteral("held"));
        const QDBusMessage reply = call(method, {n});
        QCOMPARE(reply.errorName(), remoteNoSuchItemError());
        QCOMPARE(reply.errorMessage(), QStringLiteral("no item %1: the list has 3 items").arg(n));
        QVERIFY(w.keys->events.isEmpty());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("held"));
    }

    void items_wrongArguments_areRefused()
    {
        Window w = makeWindow({"a"});
        // The text "1" is not turned into a number: D-Bus finds a method by its argument types
        // too, and there is no Print that takes a string.
        const QDBusMessage reply = call(QStringLiteral("Print"), {QStringLiteral("1")});
        QCOMPARE(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"));
        // The service goes on answering after a refused call.
        QCOMPARE(listed(), QByteArrayList{"a"});
    }

    void introspection_namesBothInterfaces()
    {
        Window w = makeWindow({});
        const QDBusMessage reply = call(QStringLiteral("Introspect"), {},
            QStringLiteral("org.freedesktop.DBus.Introspectable"));
        QVERIFY2(isReply(reply), qPrintable(describe(reply)));
        const QString xml = reply.arguments().value(0).toString();
        QVERIFY2(xml.startsWith(QStringLiteral("<!DOCTYPE node")), qPrintable(xml));
        // "aay" is an array of byte arrays. Items travel as bytes because a D-Bus string must be
        // UTF-8, which "caf\xe9" is not.
        for (const QString &part :
            {QStringLiteral("<interface name=\"org.freedesktop.Application\">"),
                QStringLiteral("<interface name=\"example.morvane.Tavrolin.Items\">"),
                QStringLiteral("<method name=\"ActivateAction\">"),
                QStringLiteral("<arg type=\"aay\" name=\"items\" direction=\"out\"/>")})
            QVERIFY2(xml.contains(part), qPrintable(part));
    }

    void copy_putsTheItemOnTheClipboard()
    {
        Window w = makeWindow({"one", "caf\xe9"});
        const QDBusMessage reply = call(QStringLiteral("Copy"), {2u});
        QVERIFY2(isReply(reply), qPrintable(describe(reply)));
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data);
        // Other programs get Unicode text, decoded through the code page; the program's own
        // format, checked next, keeps the exact byte E9.
        QCOMPARE(data->text(), QStringLiteral("caf\u00e9"));
        QCOMPARE(data->data(tavrolinItemMimeType()), QByteArray("caf\xe9"));
        // The selection stays where it was.
        QCOMPARE(w->selectedIndex(), -1);
    }

    void insertAndNext_goWhereTheUserTypes()
    {
        Window w = makeWindow({"one", "two"});
        // The reply does not tell that the keys are out, so each step waits until the inserter is
        // idle before it looks at them.
        const auto settled = [&] {
            return QTest::qWaitFor([&] { return !w->insertion().inserter().busy(); }, 5000);
        };
        QVERIFY(isReply(call(QStringLiteral("Insert"), {2u})));
        QVERIFY(settled());
        QCOMPARE(w.keys->pastedTexts(), QStringList{QStringLiteral("two")});

        // Next begins with "one" although "two" was just inserted: Insert by number does not move
        // the place from which Next goes on.
        QVERIFY(isReply(call(QStringLiteral("Next"))));
        QVERIFY(settled());
        QVERIFY(isReply(call(QStringLiteral("Next"))));
        QVERIFY(settled());
        QCOMPARE(w.keys->pastedTexts(),
            (QStringList{QStringLiteral("two"), QStringLiteral("one"), QStringLiteral("two")}));

        // Past the end: the window says so, and so does the answer.
        const QDBusMessage done = call(QStringLiteral("Next"));
        QCOMPARE(done.errorName(), remoteNoSuchItemError());
        // The caller gets a lower-case phrase, the window's notice a full sentence. Both tell of
        // the same end.
        QCOMPARE(done.errorMessage(), QStringLiteral("end of the list: no next item"));
        QCOMPARE(w->notice()->text(), QStringLiteral("End of the list: no next item."));
        // The Next past the end pasted nothing, so the count stays at three.
        QCOMPARE(w.keys->pastedTexts().size(), 3);
    }

    void toggleAndActions_showAndHide()
    {
        Window w = makeWindow({"a"});
        w->show();
        // Toggle depends on whether the window is visible, so the test waits until it really is on
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
        QVERIFY(isReply(call(QStringLiteral("Toggle"))));
        QVERIFY(!w->isVisible());
        const QString application = remoteApplicationInterface();
        // The interface wants a name, an array of variants and a map, in that order. Empty ones
        // must still be sent, or the argument types would not match.
        QVERIFY(isReply(call(QStringLiteral("ActivateAction"),
            {QStringLiteral("show-hide"), QVariantList(), QVariantMap()}, application)));
        QVERIFY(w->isVisible());
        QVERIFY(isReply(call(QStringLiteral("Toggle"))));
        QVERIFY(!w->isVisible());
        // Activate only shows.
        QVERIFY(isReply(call(QStringLiteral("Activate"), {QVariantMap()}, application)));
        QVERIFY(w->isVisible());
        // A second Activate on a visible window must not hide it, which is where it differs from
        // Toggle.
        QVERIFY(isReply(call(QStringLiteral("Activate"), {QVariantMap()}, application)));
        QVERIFY(w->isVisible());

        const QDBusMessage unknown = call(QStringLiteral("ActivateAction"),
            {QStringLiteral("quit"), QVariantList(), QVariantMap()}, application);
        QCOMPARE(unknown.errorName(), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
        QVERIFY(w->isVisible());
    }

    void open_opensTheListOrSaysWhyNot()
    {
        Window w = makeWindow({"a"});
        // A name that is not UTF-8 reaches the file as its bytes.
        const QByteArray name = QFile::encodeName(m_home->path()) + "/liste-\xe9.tvl";
        QVERIFY(test::writeBytesNamed(name, "x\r\ny\r\n"));
        // Each byte is encoded by itself, so E9 becomes %E9 and is never read as text. The slashes
        // are left out of the encoding to keep the path's parts.
        const QString url
            = QStringLiteral("file://") + QString::fromLatin1(name.toPercentEncoding("/"));
        const QString application = remoteApplicationInterface();
        const QDBusMessage opened
            = call(QStringLiteral("Open"), {QStringList{url}, QVariantMap()}, application);
        QVERIFY2(isReply(opened), qPrintable(describe(opened)));
        QCOMPARE(listed(), (QByteArrayList{"x", "y"}));
        // Nothing in this test showed the window, so Open did.
        QVERIFY(w->isVisible());
        // QTemporaryDir cannot remove a name that is not UTF-8.
        const auto removeList = qScopeGuard([&] { ::unlink(name.constData()); });

        // Has to be set before the call that causes the warning. The test also fails if the
        // warning does not come.
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(
                QStringLiteral("^Open from another program failed: Cannot open file")));
        const QString missing = m_home->filePath(QStringLiteral("missing.tvl"));
        const QDBusMessage failed = call(QStringLiteral("Open"),
            {QStringList{QUrl::fromLocalFile(missing).toString()}, QVariantMap()}, application);
        QCOMPARE(failed.errorName(), remoteFailedError());
        QCOMPARE(failed.errorMessage(), QStringLiteral("Cannot open file ") + missing);
        // The list on screen stays.
        QCOMPARE(listed(), (QByteArrayList{"x", "y"}));

        // A URL that is not a local file is refused as an argument, with another error name than a
        // file that cannot be opened.
        const QDBusMessage remote = call(QStringLiteral("Open"),
            {QStringList{QStringLiteral("https://example.org/a.tvl")}, QVariantMap()}, application);
        QCOMPARE(remote.errorName(), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
    }

    void name_followsTheWindowUsedLast()
    {
        Window first = makeWindow({"first"});
        // The request for the name and its answer travel over the bus, so ownership is awaited and
        // not checked at once.
        QTRY_COMPARE(nameOwner(), first.service->uniqueName());
        Window second = makeWindow({"second"});
        // The window that starts takes the name over.
        QTRY_COMPARE(nameOwner(), second.service->uniqueName());
        // Each service learns of the change by its own message from the bus, which may arrive
        // after the bus already names the new owner. Hence the separate waits.
        QTRY_VERIFY(!first.service->ownsName());
        QTRY_VERIFY(second.service->ownsName());
        QCOMPARE(listed(), QByteArrayList{"second"});
        // The other still serves under its own name.
        QCOMPARE(listed(first.service->uniqueName()), QByteArrayList{"first"});

        // A press in the first window makes it the one used last.
        first->show();
        QVERIFY(QTest::qWaitForWindowExposed(first.form.get()));
        // The click goes to the viewport because that child widget, not the view around it,
        // receives an item view's mouse events.
        QTest::mouseClick(first->listView()->viewport(), Qt::LeftButton);
        QTRY_COMPARE(nameOwner(), first.service->uniqueName());
        QTRY_VERIFY(!second.service->ownsName());
        QCOMPARE(listed(), QByteArrayList{"first"});
        // A key press counts too.
        QTest::keyClick(second->listView(), Qt::Key_Down);
        QTRY_COMPARE(nameOwner(), second.service->uniqueName());

        // When the owner ends, the name goes to the one waiting for it.
        second.service.reset();
        // Only the second window's service has ended. The first gets the name without being
        // touched, so its request must still have been queued at the bus.
        QTRY_COMPARE(nameOwner(), first.service->uniqueName());
        QTRY_VERIFY(first.service->ownsName());
        QCOMPARE(listed(), QByteArrayList{"first"});
    }
};

// Widgets and the clipboard need a full QApplication, so the variant without a GUI would not do.
QTEST_MAIN(RemoteServiceTest)
#include "RemoteServiceTest.moc"
