#pragma once

#include "platform/FileDescriptor.h"

#include <QObject>

class QSocketNotifier;

namespace tavrolin {

// SIGTERM and SIGHUP, which the desktop sends when the session ends (the
// session's service manager at logout, a terminal that closes), reach the
// program as sessionEnding() on the GUI thread instead of ending the process
// on the spot. The signal handler only writes a byte to a pipe; a
// QSocketNotifier on the other end emits the signal from the event loop.
// One object at a time; its destruction gives both signals back their
// default action. Windows has no such signals: there the object stays
// quiet, and the session's end comes through the session manager.
class SessionEndSignals : public QObject
{
    Q_OBJECT

public:
    explicit SessionEndSignals(QObject *parent = nullptr);
    ~SessionEndSignals() override;

signals:
    void sessionEnding(int signalNumber);

private:
    void readPipe();

    FileDescriptor m_readEnd;
    FileDescriptor m_writeEnd;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace tavrolin
