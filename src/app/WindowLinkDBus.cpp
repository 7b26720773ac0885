/*
 * Carries one command-line verb over the session bus to the program that owns the window's
 * well-known name, and turns the reply or the bus's error into a WindowAnswer. sendToWindow() is
 * the plain path: connect, build the call from the verb, block for the reply, translate it.
 * startWindowAndSend() first spawns the program file and polls the bus until the name has an
 * owner, then takes the same path. Both look at the connection before anything else, so without a
 * bus nothing is sent and no process is started.
 */
#include "app/WindowLink.h"

#include "app/CommandLine.h"
#include "app/SessionBus.h"
#include "platform/FileName.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QThread>

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

// Handed to posix_spawn so that the window starts with this process's environment, the session
// bus's address included if it is set there.
extern char **environ;

namespace tavrolin {
namespace {

// A window answers at once; a list of many megabytes takes its time.
constexpr int callTimeoutMs = 25000;
// The text of the timeout message in startWindowAndSend() names this limit as 10 seconds; change
// both together.
constexpr int startTimeoutMs = 10000;

// `problem` has a use only while `connection` is not connected.
struct Bus
{
    // QDBusConnection has no default constructor; the empty name stands for no connection until
    // sessionBus() assigns one.
    QDBusConnection connection{QString()};
    QString problem;
};

// The command line's connection to the session bus (one named connection,
// which each call finds again).
Bus sessionBus()
{
    Bus bus;
    bus.connection
        = connectToSessionBus(QStringLiteral("tavrolin-command-line"), QString(), &bus.problem);
    return bus;
}

// Window and Help have no method on the bus and give an empty name, so they must not get as far as
// callFor().
QString methodFor(CommandLine::Verb verb)
{
    switch (verb) {
    case CommandLine::Verb::Add:
        return QStringLiteral("Add");
    case CommandLine::Verb::Copy:
        return QStringLiteral("Copy");
    case CommandLine::Verb::Insert:
        return QStringLiteral("Insert");
    case CommandLine::Verb::Next:
        return QStringLiteral("Next");
    case CommandLine::Verb::Toggle:
        return QStringLiteral("Toggle");
    case CommandLine::Verb::Print:
        return QStringLiteral("Print");
    case CommandLine::Verb::List:
        return QStringLiteral("List");
    case CommandLine::Verb::Window:
    case CommandLine::Verb::Help:
        break;
    }
    return {};
}

// The argument types are part of the contract with the window: a byte array for Add, an unsigned
// number for Copy, Insert and Print, nothing for the other verbs.
QDBusMessage callFor(const CommandLine &commandLine)
{
    QDBusMessage call = QDBusMessage::createMethodCall(remoteServiceName(), remoteObjectPath(),
        remoteItemsInterface(), methodFor(commandLine.verb()));
    // No bus may start a program for the name: no window is no window.
    call.setAutoStartService(false);
    switch (commandLine.verb()) {
    case CommandLine::Verb::Add:
        call << commandLine.textBytes();
        break;
    case CommandLine::Verb::Copy:
    case CommandLine::Verb::Insert:
    case CommandLine::Verb::Print:
        call << uint(commandLine.item());
        break;
    default:
        break;
    }
    return call;
}

// Compares by the full D-Bus name that Qt gives the type, since a reply message carries its error
// as a name.
bool isError(const QString &name, QDBusError::ErrorType type)
{
    return name == QDBusError::errorString(type);
}

WindowAnswer answerOf(const QDBusMessage &reply, CommandLine::Verb verb)
{
    WindowAnswer answer;
    if (reply.type() == QDBusMessage::ReplyMessage) {
        answer.status = WindowAnswer::Done;
        // Only Print and List bring items back. A Print reply without arguments still gives one
        // item, an empty one, because value(0) past the end is an invalid QVariant.
        if (verb == CommandLine::Verb::Print)
            answer.items.append(reply.arguments().value(0).toByteArray());
        else if (verb == CommandLine::Verb::List)
            answer.items = qdbus_cast<QList<QByteArray>>(reply.arguments().value(0));
        return answer;
    }
    const QString name = reply.errorName();
    // With autostart off, a name that nobody owns comes back as an error; either of these two
    // means that no window runs, which is not a failure.
    if (isError(name, QDBusError::ServiceUnknown)
        || name == u"org.freedesktop.DBus.Error.NameHasNoOwner") {
        answer.status = WindowAnswer::NoWindow;
        return answer;
    }
    answer.status = WindowAnswer::Failed;
    // No reply came, so it is unknown whether the window carried out the verb.
    if (isError(name, QDBusError::NoReply) || isError(name, QDBusError::Timeout)
        || isError(name, QDBusError::TimedOut) || isError(name, QDBusError::Disconnected)) {
        answer.message = QCoreApplication::translate("WindowLink", "the window did not answer");
    } else {
        // Some errors carry no text; their name is then the message.
        answer.message = reply.errorMessage().isEmpty() ? name : reply.errorMessage();
    }
    return answer;
}

WindowAnswer failed(const QString &message)
{
    return WindowAnswer{WindowAnswer::Failed, {}, message};
}

// Starts the program file with `arguments` in a session of its own (the
// window outlives the terminal), its standard input and output on
// /dev/null: the window must not hold the pipes of whoever runs the
// command line. Its process id, or -1 with errno set.
pid_t startProgram(const QByteArray &program, const QList<QByteArray> &arguments)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);

    // The pointers borrow the bytes of `program` and `arguments`, which must outlive the spawn
    // call. With a list file the array holds four entries: program, "--", path and the closing
    // null.
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.constData()));
    for (const QByteArray &argument : arguments)
        argv.push_back(const_cast<char *>(argument.constData()));
    argv.push_back(nullptr);

    pid_t pid = -1;
    const int error
        = ::posix_spawn(&pid, program.constData(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error instead of setting errno. It is stored in errno only after the
    // destroy calls, which could otherwise overwrite it.
    if (error != 0) {
        errno = error;
        return -1;
    }
    return pid;
}

// Needs a connected bus, as interface() may be null without one. A query that fails counts as no
// window, so the waiting loop simply asks again.
bool hasWindow(const QDBusConnection &bus)
{
    const QDBusReply<bool> owned = bus.interface()->isServiceRegistered(remoteServiceName());
    return owned.isValid() && owned.value();
}

} // namespace

WindowAnswer sendToWindow(const CommandLine &commandLine)
{
    const Bus bus = sessionBus();
    if (!bus.connection.isConnected())
        return WindowAnswer{WindowAnswer::Unreachable, {},
            QCoreApplication::translate("WindowLink", "no session bus: %1").arg(bus.problem)};
    // Blocks the calling thread, without running an event loop, until the reply or the timeout.
    return answerOf(
        bus.connection.call(callFor(commandLine), QDBus::Block, callTimeoutMs), commandLine.verb());
}

WindowAnswer startWindowAndSend(const CommandLine &commandLine)
{
    const Bus bus = sessionBus();
    if (!bus.connection.isConnected())
        return WindowAnswer{WindowAnswer::Unreachable, {},
            QCoreApplication::translate("WindowLink", "no session bus: %1").arg(bus.problem)};

    QList<QByteArray> arguments;
    if (!commandLine.file().isEmpty()) {
        // After "--": a list named like a verb is still a list.
        arguments << QByteArrayLiteral("--")
                  << fileNameToBytes(absoluteFileName(commandLine.file()));
    }
    const pid_t pid = startProgram(fileNameToBytes(programFilePath()), arguments);
    if (pid < 0) {
        return failed(
            QCoreApplication::translate("WindowLink", "the window could not be started: %1")
                .arg(qt_error_string(errno)));
    }
    QElapsedTimer clock;
    clock.start();
    while (!hasWindow(bus.connection)) {
        int status = 0;
        // WNOHANG makes this a mere look: 0 while the process runs, its id once it has ended. An
        // end before the name appears is a failed start, whatever the exit status.
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return failed(QCoreApplication::translate("WindowLink", "the window did not start"));
        // Giving up does not stop the process; a slow window may still appear later.
        if (clock.elapsed() > startTimeoutMs)
            return failed(QCoreApplication::translate(
                "WindowLink", "the window did not start within 10 seconds"));
        // At 50 ms a round, the limit allows about 200 queries at most.
        QThread::msleep(50);
    }
    // The window that starts shows itself: that is what Show/Hide asked.
    if (commandLine.verb() == CommandLine::Verb::Toggle)
        return WindowAnswer{WindowAnswer::Done, {}, {}};
    WindowAnswer answer = sendToWindow(commandLine);
    // The name had an owner when the wait ended, so NoWindow here means that the window has gone
    // since; it is reported as a failure.
    if (answer.status == WindowAnswer::NoWindow)
        return failed(QCoreApplication::translate("WindowLink", "the window did not answer"));
    return answer;
}

} // namespace tavrolin
