/*
 * Runs one verb of the command line and turns its outcome into an exit status. Once the help and
 * usage errors are dealt with, run() tries the window first through sendToWindow(); depending on
 * the verb and the answer, the work falls back to the list file or to a newly started window.
 * Results go through printLines() and failures through failure(), whose warnings reach standard
 * error by the message handler that runCommandLine() installs, so that handler must be in place
 * before run().
 */
#include "app/RemoteClient.h"

#include "app/CommandLine.h"
#include "app/ConsoleOutput.h"
#include "app/WindowLink.h"
#include "document/Document.h"
#include "document/ItemList.h"
#include "document/ListFileCommands.h"
#include "platform/Errors.h"
#include "platform/FileName.h"
#include "platform/Logging.h"
#include "platform/Translations.h"
#include "settings/Registry.h"
#include "settings/SettingsResources.h"

#include <QCoreApplication>
#include <QLocale>

#include <exception>
#include <functional>

namespace tavrolin {
namespace {

using Verb = CommandLine::Verb;

// Every message of the command line's process, its own failures among
// them, is a line of standard error: "tavrolin: <message>".
void commandLineMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    writeStandardError(QByteArray(QByteArrayLiteral("tavrolin: ") + message.toUtf8() + '\n'));
}

int failure(const QString &message)
{
    // The warning becomes the line of standard error through commandLineMessage(); the status lets
    // a caller report and return in one statement.
    qCWarning(lcUi, "%s", qUtf8Printable(message));
    return 1;
}

// Lines of standard output, each text followed by "\n", written a
// megabyte at a time. Status 1 when the output does not take them.
int printLines(qsizetype count, const std::function<QByteArrayView(qsizetype)> &line)
{
    constexpr qsizetype chunk = qsizetype(1) << 20;
    QByteArray buffer;
    for (qsizetype i = 0; i < count; ++i) {
        buffer += line(i);
        buffer += '\n';
        // Tested after a whole item is added, so a large item is not split: with items of 400 KiB
        // the third brings the buffer to 1228803 bytes, past 1048576, and the three go out
        // together.
        if (buffer.size() >= chunk) {
            if (!writeStandardOutput(buffer))
                return failure(QCoreApplication::translate(
                    "RemoteClient", "the items could not be written out"));
            buffer.clear();
        }
    }
    // What is left below a megabyte; with no items nothing is written and the status is 0.
    if (!buffer.isEmpty() && !writeStandardOutput(buffer))
        return failure(
            QCoreApplication::translate("RemoteClient", "the items could not be written out"));
    return 0;
}

// The list the last session kept (LastFile, when LastFileKeep is on), or
// empty when there is none.
QString lastListFile()
{
    Registry registry;
    if (!registry.OpenKey(res::settingsKeyPath(), false))
        return {};
    // Stays empty when the keeping is off or a read throws, so the caller ends with its "no list
    // to work on" message.
    QString last;
    try {
        if (registry.ValueExists(QStringLiteral("LastFileKeep"))
            && registry.ReadBool(QStringLiteral("LastFileKeep")))
            last = registry.ReadString(QStringLiteral("LastFile"));
    } catch (const EError &error) {
        qCWarning(lcSettings, "Cannot read the list of the last session from %s: %s",
            qUtf8Printable(Registry::keyForDisplay(res::settingsKeyPath())), error.what());
    }
    registry.CloseKey();
    // A window that ended on a new list kept no file.
    if (last == Document::untitledName())
        return {};
    return last;
}

// --add, --print and --list on the list itself.
int onListFile(const CommandLine &commandLine)
{
    const QString path = commandLine.file().isEmpty() ? lastListFile() : commandLine.file();
    if (path.isEmpty())
        return failure(QCoreApplication::translate(
            "RemoteClient", "no list to work on: give one with --file"));
    try {
        if (commandLine.verb() == Verb::Add) {
            appendItemToListFile(path, commandLine.textBytes());
            return 0;
        }
        ItemList items;
        items.LoadFromFile(path);
        if (commandLine.verb() == Verb::List)
            return printLines(items.Count(), [&](qsizetype i) { return items.view(int(i)); });
        // Numbers start at 1: in a list of 3, number 3 reads row 2 and number 4 fails.
        if (commandLine.item() > quint32(items.Count()))
            return failure(noSuchItemMessage(commandLine.item(), items.Count()));
        return printLines(1, [&](qsizetype) { return items.view(int(commandLine.item() - 1)); });
    } catch (const EError &error) {
        qCWarning(lcFile, "%s", qUtf8Printable(error.message()));
        return 1;
    } catch (const std::exception &error) {
        qCWarning(lcFile, "%s: %s", qUtf8Printable(fileNameForDisplay(path)), error.what());
        return 1;
    }
}

int run(const CommandLine &commandLine)
{
    const Verb verb = commandLine.verb();
    const bool listVerb = verb == Verb::Add || verb == Verb::Print || verb == Verb::List;
    WindowAnswer answer = sendToWindow(commandLine);
    // A list verb also does without a window that is Unreachable; for another verb that status is
    // a failure, and just NoWindow starts a window.
    if (listVerb
        && (answer.status == WindowAnswer::NoWindow || answer.status == WindowAnswer::Unreachable))
        return onListFile(commandLine);
    if (answer.status == WindowAnswer::NoWindow)
        answer = startWindowAndSend(commandLine);
    if (answer.status != WindowAnswer::Done)
        return failure(answer.message);
    if (verb == Verb::Print || verb == Verb::List)
        return printLines(answer.items.size(), [&](qsizetype i) { return answer.items.at(i); });
    return 0;
}

} // namespace

int runCommandLine(const CommandLine &commandLine, int argc, char **argv)
{
    char fallbackName[] = "tavrolin";
    // Qt keeps references to its argc and argv, so both are declared before the application and
    // outlive it.
    char *qtArgv[] = {argc > 0 && argv[0] ? argv[0] : fallbackName, nullptr};
    int qtArgc = 1;
    const QCoreApplication application(qtArgc, qtArgv);
    // The help and every message in the user's language.
    installTranslations(QLocale::system());
    if (commandLine.verb() == Verb::Help)
        return writeStandardOutput(CommandLine::helpText().toUtf8()) ? 0 : 1;
    if (!commandLine.usageError().isEmpty()) {
        writeStandardError(QByteArray(QByteArrayLiteral("tavrolin: ")
            + commandLine.usageError().toUtf8() + '\n' + commandLine.usageLine().toUtf8() + '\n'));
        return 2;
    }
    qInstallMessageHandler(commandLineMessage);
    const int status = run(commandLine);
    // nullptr brings Qt's default handler back.
    qInstallMessageHandler(nullptr);
    return status;
}

} // namespace tavrolin
