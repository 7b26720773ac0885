#include "app/SessionEndSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace tavrolin {
namespace {

constexpr int HandledSignals[] = {SIGTERM, SIGHUP};

// The pipe's write end, for the handler.
volatile sig_atomic_t writeEnd = -1;

// Async-signal-safe: one write of the signal's number. A full pipe drops
// the byte; the ones already in it end the session just the same.
extern "C" void onSessionEndSignal(int signalNumber)
{
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    if (writeEnd >= 0) {
        const ssize_t written = ::write(writeEnd, &byte, 1);
        static_cast<void>(written);
    }
    errno = savedErrno;
}

} // namespace

SessionEndSignals::SessionEndSignals(QObject *parent)
    : QObject(parent)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // the signals keep their default action
    m_readEnd.reset(ends[0]);
    m_writeEnd.reset(ends[1]);
    writeEnd = m_writeEnd.get();
    m_notifier = new QSocketNotifier(m_readEnd.get(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SessionEndSignals::readPipe);

    struct sigaction action = {};
    action.sa_handler = onSessionEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : HandledSignals)
        ::sigaction(signalNumber, &action, nullptr);
}

SessionEndSignals::~SessionEndSignals()
{
    for (const int signalNumber : HandledSignals)
        ::signal(signalNumber, SIG_DFL);
    writeEnd = -1;
    delete m_notifier; // the pipe's ends are closed after it
}

void SessionEndSignals::readPipe()
{
    unsigned char bytes[16];
    ssize_t n;
    int last = 0;
    while ((n = ::read(m_readEnd.get(), bytes, sizeof bytes)) > 0 || (n < 0 && errno == EINTR)) {
        if (n > 0)
            last = bytes[n - 1];
    }
    if (last != 0)
        emit sessionEnding(last);
}

} // namespace tavrolin
