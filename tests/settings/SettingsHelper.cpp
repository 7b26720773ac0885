// A second process for the settings tests: it saves settings, holds the
// settings lock, or registers the file type, as the first argument says.
//   save <name=value>...   fill a window (FakeSettingsWindow::assign), say
//                          "ready", then SaveSettings
//   hold-lock <lock file>  take the lock, say "locked", hold it until stdin
//                          closes
//   register               RegisterFileType (exit code 3 on an error)
//   print-path             print the program file's path

#include "FakeSettingsWindow.h"
#include "platform/Errors.h"
#include "settings/DesktopRegistration.h"
#include "settings/FileLock.h"
#include "settings/Settings.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    if (args.isEmpty())
        return 2;
    const QString mode = args.takeFirst();

    if (mode == u"save") {
        FakeSettingsWindow window;
        window.assign(args);
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
        tavrolin::SaveSettings(window);
        return 0;
    }
    if (mode == u"hold-lock" && args.size() == 1) {
        tavrolin::FileLock lock(args.front());
        if (!lock.tryLockFor(std::chrono::seconds(10)))
            return 1;
        std::fputs("locked\n", stdout);
        std::fflush(stdout);
        while (std::fgetc(stdin) != EOF) { }
        return 0;
    }
    if (mode == u"register") {
        try {
            tavrolin::RegisterFileType();
        } catch (const tavrolin::EError &e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 3;
        }
        return 0;
    }
    if (mode == u"print-path") {
        std::fputs(QCoreApplication::applicationFilePath().toUtf8().constData(), stdout);
        return 0;
    }
    return 2;
}
