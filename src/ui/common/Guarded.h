#pragma once

#include "platform/Errors.h"
#include "ui/common/MessageBoxes.h"

#include <QObject>
#include <QString>

#include <exception>
#include <new>

namespace tavrolin {

// Runs a handler and shows any error it raises in the standard error
// display. Every slot that can fail enters through here, so that no
// exception ever leaves a slot into Qt. Returns false when an error was shown.
template <typename Handler> bool guarded(Handler &&handler) noexcept
{
    try {
        handler();
        return true;
    } catch (const EError &error) {
        showStandardError(error.message());
    } catch (const std::bad_alloc &) {
        showStandardError(QStringLiteral("Out of memory"));
    } catch (const std::exception &error) {
        showStandardError(QString::fromUtf8(error.what()));
    }
    return false;
}

// Connects `signal` of `sender` to `handler` through the error boundary:
// the handler runs inside guarded(), with the signal's arguments.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection connectGuarded(const Sender *sender, Signal signal, const QObject *context,
    Handler handler, Qt::ConnectionType type = Qt::AutoConnection)
{
    return QObject::connect(
        sender, signal, context,
        [handler](auto &&...arguments) { guarded([&] { handler(arguments...); }); }, type);
}

} // namespace tavrolin
