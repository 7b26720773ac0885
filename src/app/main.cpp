#include "app/CommandLine.h"
#include "app/IdleProbe.h"
#include "app/RemoteClient.h"
#include "app/RemoteService.h"
#include "app/SessionEndSignals.h"
#include "app/TavrolinApplication.h"
#include "ui/main/TForm1.h"

int main(int argc, char **argv)
{
    const QStringList arguments = tavrolin::TavrolinApplication::programArguments(argc, argv);
    const tavrolin::CommandLine commandLine = tavrolin::CommandLine::parse(arguments);
    // A verb runs without a window, and without a GUI application: no
    // platform plugin loads for it.
    if (commandLine.runsWithoutWindow())
        return tavrolin::runCommandLine(commandLine, argc, argv);
    // Qt sees the program path and, on a Wayland session, the platform to
    // use; never the user's arguments.
    QByteArray platform = tavrolin::TavrolinApplication::preferredPlatform(
        QProcessEnvironment::systemEnvironment());
    char platformOption[] = "-platform";
    char *qtArgv[] = {argv[0], platformOption, platform.data(), nullptr};
    int qtArgc = platform.isEmpty() ? 1 : 3;
    tavrolin::TavrolinApplication application(qtArgc, qtArgv);
    // Argument 1 is a file name, whatever it looks like (a leading '-'
    // included, but for the verbs and "--"); Qt never saw it.
    tavrolin::TForm1 form1(commandLine.windowArguments());
    tavrolin::armIdleProbe(&form1);
    // SIGTERM and SIGHUP end the session the way the session manager does;
    // the program then ends normally, with exit code 0.
    tavrolin::SessionEndSignals sessionEnd;
    QObject::connect(&sessionEnd, &tavrolin::SessionEndSignals::sessionEnding, &form1,
        [&form1] { form1.logOff(); });
    // Other programs reach the window from here on (the verbs).
    tavrolin::RemoteService remote(form1);
    form1.show();
    QCoreApplication::exec();
    return 0;
}
