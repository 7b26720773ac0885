/*
 * Lets other programs drive the window over the session bus. The constructor opens a connection of
 * its own, registers a RemoteObject on it and then claims the well-known name; a call that arrives
 * is moved to the window's thread, routed by interface, member and signature, and carried out on
 * TForm1 before the reply is sent. ActivityWatch sees the user's input and claims the name again
 * through Private::claimName() when another window has it. The flags ownsName and claiming keep
 * those claims from piling up. The form is held by reference and must outlive the service.
 */
#include "app/RemoteService.h"

#include "app/SessionBus.h"
#include "document/Document.h"
#include "document/ListFileCommands.h"
#include "platform/Errors.h"
#include "platform/FileName.h"
#include "platform/Logging.h"
#include "ui/main/ItemInsertion.h"
#include "ui/main/TForm1.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVirtualObject>
#include <QEvent>
#include <QUrl>

#include <atomic>
#include <exception>
#include <functional>
#include <optional>

namespace tavrolin {
namespace {

// RequestName's flags: another window may take the name over, this one
// takes it from the window that has it, and without "do not queue" a
// window that loses it waits in the queue for it.
constexpr uint allowReplacement = 0x1;
constexpr uint replaceExisting = 0x2;
// RequestName's answers that leave the name with the caller.
constexpr uint primaryOwner = 1;
constexpr uint alreadyOwner = 4;

// Written by hand, so the members and argument types must stay in step with the tests in items()
// and application(): a method listed here without a branch there is answered as unknown.
QString introspection()
{
    return QStringLiteral("  <interface name=\"org.freedesktop.Application\">\n"
                          "    <method name=\"Activate\">\n"
                          "      <arg type=\"a{sv}\" name=\"platform_data\" direction=\"in\"/>\n"
                          "    </method>\n"
                          "    <method name=\"Open\">\n"
                          "      <arg type=\"as\" name=\"uris\" direction=\"in\"/>\n"
                          "      <arg type=\"a{sv}\" name=\"platform_data\" direction=\"in\"/>\n"
                          "    </method>\n"
                          "    <method name=\"ActivateAction\">\n"
                          "      <arg type=\"s\" name=\"action_name\" direction=\"in\"/>\n"
                          "      <arg type=\"av\" name=\"parameter\" direction=\"in\"/>\n"
                          "      <arg type=\"a{sv}\" name=\"platform_data\" direction=\"in\"/>\n"
                          "    </method>\n"
                          "  </interface>\n"
                          "  <interface name=\"example.morvane.Tavrolin.Items\">\n"
                          "    <method name=\"Add\">\n"
                          "      <arg type=\"ay\" name=\"text\" direction=\"in\"/>\n"
                          "    </method>\n"
                          "    <method name=\"Copy\">\n"
                          "      <arg type=\"u\" name=\"n\" direction=\"in\"/>\n"
                          "    </method>\n"
                          "    <method name=\"Insert\">\n"
                          "      <arg type=\"u\" name=\"n\" direction=\"in\"/>\n"
                          "    </method>\n"
                          "    <method name=\"Next\"/>\n"
                          "    <method name=\"Toggle\"/>\n"
                          "    <method name=\"Print\">\n"
                          "      <arg type=\"u\" name=\"n\" direction=\"in\"/>\n"
                          "      <arg type=\"ay\" name=\"text\" direction=\"out\"/>\n"
                          "    </method>\n"
                          "    <method name=\"List\">\n"
                          "      <arg type=\"aay\" name=\"items\" direction=\"out\"/>\n"
                          "    </method>\n"
                          "  </interface>\n");
}

// The objects at remoteObjectPath(): every call to them comes here, and
// is answered on the window's thread.
class RemoteObject : public QDBusVirtualObject
{
public:
    explicit RemoteObject(TForm1 &form)
        : m_form(form)
    { }

    QString introspect(const QString &) const override { return introspection(); }

    // The lambda holds copies of the message and the connection, because a queued call runs after
    // this method has returned. With `this` as the context, a call still queued when the object is
    // destroyed is dropped.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        // Directly on the window's thread; from any other, queued to it.
        QMetaObject::invokeMethod(
            this, [this, message, connection] { dispatch(message, connection); },
            Qt::AutoConnection);
        // True tells Qt that the call is taken, whatever it was, so Qt sends no answer of its own:
        // dispatch() has to answer unknown methods, too.
        return true;
    }

private:
    void dispatch(const QDBusMessage &call, QDBusConnection connection)
    {
        QDBusMessage reply;
        // Nothing of the program's may leave: every error is the caller's
        // answer.
        try {
            reply = answer(call);
        } catch (const EError &error) {
            qCWarning(lcUi, "%s from another program failed: %s. It was answered with the error",
                qUtf8Printable(call.member()), error.what());
            reply = call.createErrorReply(remoteFailedError(), error.message());
        } catch (const std::exception &error) {
            qCWarning(lcUi, "%s from another program failed: %s. It was answered with the error",
                qUtf8Printable(call.member()), error.what());
            reply = call.createErrorReply(QDBusError::Failed, QString::fromUtf8(error.what()));
        }
        // A caller may have asked for no reply; the work is done all the same, and an exception
        // then shows only in the log.
        if (call.isReplyRequired())
            connection.send(reply);
    }

    // Routes by interface first. A call that names none, which D-Bus allows, matches no branch and
    // is answered by unknown().
    QDBusMessage answer(const QDBusMessage &call)
    {
        if (call.interface() == remoteItemsInterface())
            return items(call);
        if (call.interface() == remoteApplicationInterface())
            return application(call);
        if (call.interface() == u"org.freedesktop.DBus.Introspectable"
            && call.member() == u"Introspect" && call.signature().isEmpty())
            return call.createReply(introspectionDocument());
        // The interfaces have no properties.
        if (call.interface() == u"org.freedesktop.DBus.Properties" && call.member() == u"GetAll"
            && call.signature() == u"s")
            return call.createReply(QVariant::fromValue(QVariantMap()));
        return unknown(call);
    }

    static QString introspectionDocument()
    {
        return QStringLiteral(
                   "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection "
                   "1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n"
                   "<node>\n"
                   "  <interface name=\"org.freedesktop.DBus.Introspectable\">\n"
                   "    <method name=\"Introspect\">\n"
                   "      <arg type=\"s\" name=\"xml_data\" direction=\"out\"/>\n"
                   "    </method>\n"
                   "  </interface>\n")
            + introspection() + QStringLiteral("</node>\n");
    }

    // The signature is part of the message because a known member called with other argument types
    // ends here as well, such as Copy with a string, "s" instead of "u".
    static QDBusMessage unknown(const QDBusMessage &call)
    {
        return call.createErrorReply(QDBusError::UnknownMethod,
            QCoreApplication::translate(
                "RemoteService", "No method %1 with signature %2 in interface %3")
                .arg(call.member(), call.signature(), call.interface()));
    }

    // The index of the item the call's first argument names (from 1), or
    // nothing; `*error` is then the answer.
    std::optional<int> itemIndex(const QDBusMessage &call, QDBusMessage *error) const
    {
        // items() has checked the signature "u", so the argument is there. Zero is refused before
        // the subtraction below could wrap: in a list of 3, n = 3 gives index 2, while 0 and 4
        // give the error.
        const quint64 n = call.arguments().value(0).toUInt();
        const int count = m_form.document().items().Count();
        if (n == 0 || n > quint64(count)) {
            *error = call.createErrorReply(remoteNoSuchItemError(), noSuchItemMessage(n, count));
            return std::nullopt;
        }
        return int(n - 1);
    }

    // Member and signature are tested together, so a branch can read its arguments without further
    // checks. What the document or the form throws is left to dispatch(), and `error` is set only
    // where itemIndex() returns nothing.
    QDBusMessage items(const QDBusMessage &call)
    {
        const QString &member = call.member();
        const QString &signature = call.signature();
        Document &document = m_form.document();
        const ItemList &list = document.items();
        QDBusMessage error;
        if (member == u"Add" && signature == u"ay") {
            const QByteArray text = call.arguments().value(0).toByteArray();
            document.InsertDroppedText(-1, itemBytesForList(text, list));
            return call.createReply();
        }
        if (member == u"Copy" && signature == u"u") {
            const std::optional<int> index = itemIndex(call, &error);
            if (!index)
                return error;
            m_form.copyItem(*index);
            return call.createReply();
        }
        if (member == u"Insert" && signature == u"u") {
            const std::optional<int> index = itemIndex(call, &error);
            if (!index)
                return error;
            m_form.insertion().insertItem(*index);
            return call.createReply();
        }
        if (member == u"Next" && signature.isEmpty())
            return next(call);
        if (member == u"Toggle" && signature.isEmpty()) {
            m_form.showHide();
            return call.createReply();
        }
        if (member == u"Print" && signature == u"u") {
            const std::optional<int> index = itemIndex(call, &error);
            if (!index)
                return error;
            return call.createReply(QVariant::fromValue(list.Get(*index)));
        }
        if (member == u"List" && signature.isEmpty()) {
            QDBusArgument all;
            // The element type is named up front, so a list without items still goes out as an
            // empty aay and not as an array of unknown type.
            all.beginArray(QMetaType::fromType<QByteArray>());
            const int count = list.Count();
            for (int i = 0; i < count; ++i) {
                // The bytes are marshalled at once, while the list stands
                // still: no copy of them is needed.
                const QByteArrayView bytes = list.view(i);
                all << QByteArray::fromRawData(bytes.data(), bytes.size());
            }
            all.endArray();
            return call.createReply(QVariant::fromValue(all));
        }
        return unknown(call);
    }

    // Next Item; past the last item the window says so, and so does the
    // answer.
    QDBusMessage next(const QDBusMessage &call)
    {
        ItemInsertion &insertion = m_form.insertion();
        const int count = m_form.document().items().Count();
        // Worked out before nextItem(), which may move the row. In a list of 3, row 2 is inserted
        // and answered plainly; at row 3 nextItem() still runs, so that the window can tell the
        // user, and the caller gets the error.
        const bool done = insertion.nextRow() >= count;
        insertion.nextItem();
        if (done) {
            return call.createErrorReply(remoteNoSuchItemError(),
                QCoreApplication::translate("RemoteService", "end of the list: no next item"));
        }
        return call.createReply();
    }

    // The platform_data of these calls and the parameter of ActivateAction are required by the
    // signatures but not read.
    QDBusMessage application(const QDBusMessage &call)
    {
        const QString &member = call.member();
        const QString &signature = call.signature();
        if (member == u"Activate" && signature == u"a{sv}") {
            m_form.showOnTop();
            return call.createReply();
        }
        if (member == u"Open" && signature == u"asa{sv}")
            return open(call);
        if (member == u"ActivateAction" && signature == u"sava{sv}") {
            const QString action = call.arguments().value(0).toString();
            if (action == u"next-item") {
                // The window tells when the list is done.
                m_form.insertion().nextItem();
                return call.createReply();
            }
            if (action == u"show-hide") {
                m_form.showHide();
                return call.createReply();
            }
            return call.createErrorReply(QDBusError::InvalidArgs,
                QCoreApplication::translate("RemoteService", "No action %1").arg(action));
        }
        return unknown(call);
    }

    // Opens the first file the call names, as File > Open does: asked to
    // save unsaved changes first.
    QDBusMessage open(const QDBusMessage &call)
    {
        // Further files of the call are ignored, and a call without files just raises the window,
        // as Activate does.
        const QStringList uris = call.arguments().value(0).toStringList();
        if (uris.isEmpty()) {
            m_form.showOnTop();
            return call.createReply();
        }
        const QUrl url(uris.first());
        if (!url.isValid() || !url.isLocalFile() || !url.host().isEmpty()) {
            return call.createErrorReply(QDBusError::InvalidArgs,
                QCoreApplication::translate("RemoteService", "Not a local file: %1")
                    .arg(uris.first()));
        }
        // The name's bytes as the URL carries them, UTF-8 or not.
        const QString path = fileNameFromBytes(
            QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
        // Shown first, so that the question about unsaved changes comes up with its window in
        // view. The reply waits until OpenFile() returns.
        m_form.showOnTop();
        m_form.document().OpenFile(path);
        return call.createReply();
    }

    TForm1 &m_form;
};

// Tells of the user's work in any of the program's windows.
class ActivityWatch : public QObject
{
public:
    explicit ActivityWatch(std::function<void()> onActivity)
        : m_onActivity(std::move(onActivity))
    { }

protected:
    // Sits on the application object, so one key press can pass here more than once on its way to
    // a widget. The callback has to be cheap when repeated, as claimName() is.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::WindowActivate:
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            m_onActivity();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onActivity;
};

QString nextConnectionName()
{
    // Qt keeps connections by name for the whole process. A name of its own for each service,
    // "tavrolin-remote-1" and so on, keeps the disconnect in one destructor from cutting the
    // connection of another service.
    static std::atomic<int> count{0};
    return QStringLiteral("tavrolin-remote-") + QString::number(++count);
}

} // namespace

// Members are destroyed in reverse order: `watch` first, then `object`, whose end cuts the signal
// handlers and the pending reply that have it as context or parent, and `bus` after it.
struct RemoteService::Private
{
    explicit Private(TForm1 &form)
        : object(form)
    { }

    // Asks for the well-known name unless the window has it or asked.
    void claimName()
    {
        // The activity watch calls this for each click and key. `claiming` holds back a second
        // request while one is under way; its answer clears the flag, so after a failed or queued
        // request the next activity tries again.
        if (ownsName || claiming)
            return;
        claiming = true;
        QDBusMessage request = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
        request << remoteServiceName() << uint(allowReplacement | replaceExisting);
        auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(request), &object);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &object,
            [this](QDBusPendingCallWatcher *call) {
                call->deleteLater();
                claiming = false;
                const QDBusPendingReply<uint> reply = *call;
                if (reply.isError()) {
                    qCWarning(lcUi, "The window cannot take the name %s on the session bus: %s",
                        qUtf8Printable(remoteServiceName()),
                        qUtf8Printable(reply.error().message()));
                    return;
                }
                // Another answer, such as being queued, leaves the flag false; serviceRegistered
                // sets it once the name arrives.
                ownsName = reply.value() == primaryOwner || reply.value() == alreadyOwner;
            });
    }

    QDBusConnection bus{QString()};
    QString connectionName;
    RemoteObject object;
    // Set only after connecting and registering have succeeded, and so isServing() goes by it.
    std::unique_ptr<ActivityWatch> watch;
    bool ownsName = false;
    bool claiming = false;
};

RemoteService::RemoteService(TForm1 &form)
    : RemoteService(form, QString())
{ }

// A step that fails returns early and leaves `watch` null: the service exists, serves nothing and
// can be destroyed as usual. The path is registered before the name is claimed, so a program that
// finds the name finds the object behind it.
RemoteService::RemoteService(TForm1 &form, const QString &busAddress)
    : d(std::make_unique<Private>(form))
{
    d->connectionName = nextConnectionName();
    QString problem;
    d->bus = connectToSessionBus(d->connectionName, busAddress, &problem);
    if (!d->bus.isConnected()) {
        qCDebug(lcUi, "No session bus (%s): other programs cannot reach the window",
            qUtf8Printable(problem));
        return;
    }
    if (!d->bus.registerVirtualObject(remoteObjectPath(), &d->object)) {
        qCWarning(lcUi, "The window cannot serve %s on the session bus: %s",
            qUtf8Printable(remoteObjectPath()), qUtf8Printable(d->bus.lastError().message()));
        return;
    }
    QDBusConnectionInterface *bus = d->bus.interface();
    // Qt emits these two signals for names this connection gains or loses, its unique name among
    // them, hence the comparison. They also tell of changes not asked for here, such as moving up
    // in the queue or losing the name to another window.
    QObject::connect(
        bus, &QDBusConnectionInterface::serviceRegistered, &d->object, [this](const QString &name) {
            if (name == remoteServiceName())
                d->ownsName = true;
        });
    QObject::connect(bus, &QDBusConnectionInterface::serviceUnregistered, &d->object,
        [this](const QString &name) {
            if (name == remoteServiceName())
                d->ownsName = false;
        });
    d->watch = std::make_unique<ActivityWatch>([this] { d->claimName(); });
    QCoreApplication::instance()->installEventFilter(d->watch.get());
    // The window that starts is the one used last.
    d->claimName();
}

// Takes things down in the opposite order: first the filter, so no activity can claim the name
// again, then the object, so no further call comes in, and then the connection. `watch` is null
// when the constructor stopped early.
RemoteService::~RemoteService()
{
    if (d->watch)
        QCoreApplication::instance()->removeEventFilter(d->watch.get());
    if (d->bus.isConnected())
        d->bus.unregisterObject(remoteObjectPath());
    // The name goes with the connection, to the next window in its queue.
    QDBusConnection::disconnectFromBus(d->connectionName);
}

bool RemoteService::isServing() const
{
    return d->watch != nullptr;
}

bool RemoteService::ownsName() const
{
    return d->ownsName;
}

QString RemoteService::uniqueName() const
{
    return isServing() ? d->bus.baseService() : QString();
}

} // namespace tavrolin
