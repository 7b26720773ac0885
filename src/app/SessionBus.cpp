/*
 * Finds the session bus and connects to it under a name the caller chooses, and holds the names by
 * which the window is addressed there. A given address comes first, then DBUS_SESSION_BUS_ADDRESS,
 * then the socket "bus" in XDG_RUNTIME_DIR. The caller has to test isConnected() on the connection
 * it gets.
 */
#include "app/SessionBus.h"

#include "platform/FileName.h"

#include <QCoreApplication>
#include <QDBusError>

#include <sys/stat.h>

namespace tavrolin {
namespace {

// `bytes` as a value of a D-Bus address: every byte but the few that may
// stand as they are (letters, digits and -_/.\*) written %XX.
QString escapedAddressValue(const QByteArray &bytes)
{
    // "~" is listed because toPercentEncoding() would leave it as it is: "/run/a b~" becomes
    // "/run/a%20b%7E".
    return QString::fromLatin1(bytes.toPercentEncoding("/\\*", "~"));
}

// The session bus's address, or empty when the session has none.
QString sessionBusAddress()
{
    const QByteArray given = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (!given.isEmpty())
        return QString::fromUtf8(given);
    const QString runtime = fileNameFromEnvironment("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        return {};
    const QByteArray socket = fileNameToBytes(runtime) + "/bus";
    struct stat status;
    // A missing path or a file that is no socket counts as no bus, so no connection to it is
    // tried.
    if (::stat(socket.constData(), &status) != 0 || !S_ISSOCK(status.st_mode))
        return {};
    return QStringLiteral("unix:path=") + escapedAddressValue(socket);
}

} // namespace

QString remoteServiceName()
{
    return QStringLiteral("example.morvane.Tavrolin");
}

QString remoteObjectPath()
{
    return QStringLiteral("/example/morvane/Tavrolin");
}

QString remoteItemsInterface()
{
    return QStringLiteral("example.morvane.Tavrolin.Items");
}

QString remoteApplicationInterface()
{
    return QStringLiteral("org.freedesktop.Application");
}

QString remoteNoSuchItemError()
{
    return QStringLiteral("example.morvane.Tavrolin.Error.NoSuchItem");
}

QString remoteFailedError()
{
    return QStringLiteral("example.morvane.Tavrolin.Error.Failed");
}

// `problem` must point to a string; it is written only on failure.
QDBusConnection connectToSessionBus(
    const QString &connectionName, const QString &address, QString *problem)
{
    const QString busAddress = address.isEmpty() ? sessionBusAddress() : address;
    if (busAddress.isEmpty()) {
        *problem = QCoreApplication::translate("WindowLink", "DBUS_SESSION_BUS_ADDRESS is not set");
        return QDBusConnection(connectionName);
    }
    QDBusConnection bus = QDBusConnection::connectToBus(busAddress, connectionName);
    if (!bus.isConnected()) {
        // This text may be empty; the message then names the address instead.
        const QString message = bus.lastError().message();
        *problem = message.isEmpty()
            ? QCoreApplication::translate("WindowLink", "cannot connect to %1").arg(busAddress)
            : message;
    }
    return bus;
}

} // namespace tavrolin
