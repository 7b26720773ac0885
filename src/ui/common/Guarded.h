#pragma once

#include "platform/Errors.h"
#include "ui/common/DesktopDialogs.h"
#include "ui/common/DesktopDialogsHolder.h"

#include <QCoreApplication>
#include <QObject>
#include <QString>

#include <exception>
#include <new>

namespace tavrolin {

// The error boundary. Every slot that can fail enters through here, so that
// no exception ever leaves a slot into Qt; the application object's
// notify() is the last net, with the object the event went to.
//
// An error is shown in the standard error display of the window that the
// failing code belongs to: `context` names it (the slot's receiver, the
// dialog or window running the handler), and desktopDialogsFor() finds that
// window's DesktopDialogs from it, or the main window's for an object of no
// window. So the boundary keeps no state of its own: whoever makes a window
// decides where its errors are shown, tests included, and a dialog shows
// them through the window that owns it.

// Runs a handler and shows any error it raises. Returns false when an error
// was shown.
template <typename Handler> bool guarded(const QObject *context, Handler &&handler) noexcept
{
    try {
        handler();
        return true;
    } catch (const EError &error) {
        desktopDialogsFor(context).showError(error.message());
    } catch (const std::bad_alloc &) {
        desktopDialogsFor(context).showError(
            QCoreApplication::translate("Guarded", "Out of memory"));
    } catch (const std::exception &error) {
        desktopDialogsFor(context).showError(QString::fromUtf8(error.what()));
    }
    return false;
}

// Connects `signal` of `sender` to `handler` through the error boundary:
// the handler runs inside guarded(), with the signal's arguments, and its
// errors are shown through the window of `context`.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection connectGuarded(const Sender *sender, Signal signal, const QObject *context,
    Handler handler, Qt::ConnectionType type = Qt::AutoConnection)
{
    return QObject::connect(
        sender, signal, context,
        [context, handler](
            auto &&...arguments) { guarded(context, [&] { handler(arguments...); }); },
        type);
}

} // namespace tavrolin
