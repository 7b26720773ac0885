#pragma once

#include <QDBusConnection>
#include <QString>

namespace tavrolin {

// The session bus as the window and the command line reach it (Linux).
//
// The bus is the one the desktop session gives: DBUS_SESSION_BUS_ADDRESS,
// else the session's socket $XDG_RUNTIME_DIR/bus. Where there is neither,
// there is no bus: none is started, as the system's library would on an X
// display (a bus of the program's own, which no other program shares, and
// which outlives it).

// The well-known name that the window used last owns, the object path and
// the interfaces that every window serves (RemoteService.h).
QString remoteServiceName();
QString remoteObjectPath();
QString remoteItemsInterface();
QString remoteApplicationInterface();
// The D-Bus errors of the Items interface: an item number past the end of
// the list, and any other error of the program's own (its message).
QString remoteNoSuchItemError();
QString remoteFailedError();

// A connection, under `connectionName`, to the bus at `address`, or to the
// session bus when `address` is empty. When none can be made the
// connection is not connected and `*problem` says why ("DBUS_SESSION_BUS_
// ADDRESS is not set", or the bus's answer).
QDBusConnection connectToSessionBus(
    const QString &connectionName, const QString &address, QString *problem);

} // namespace tavrolin
