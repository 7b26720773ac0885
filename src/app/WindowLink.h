#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace tavrolin {

class CommandLine;

// How the command line reaches the Tavrolin window used last: on Linux
// through the session bus (RemoteService.h serves there), on Windows not
// at all.
struct WindowAnswer
{
    enum Status {
        Done, // the window did it; `items` holds what it printed
        NoWindow, // no window runs
        Unreachable, // no window can be reached here; `message` says why
        Failed, // the window or the way to it failed; `message` says why
    };
    Status status = NoWindow;
    QList<QByteArray> items;
    QString message;
};

// Sends the verb of `commandLine` (not --help) to the window used last.
WindowAnswer sendToWindow(const CommandLine &commandLine);

// Starts the window, the program file itself, with the list of --file if
// given, waits up to 10 s until it can be reached and sends it the verb
// (--toggle excepted: the window that starts shows itself).
WindowAnswer startWindowAndSend(const CommandLine &commandLine);

} // namespace tavrolin
