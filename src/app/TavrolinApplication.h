#pragma once

#include <QApplication>
#include <QByteArray>
#include <QProcessEnvironment>
#include <QStringList>

namespace tavrolin {

// The application object: the program's title ("Tavrolin"), maker and
// icon are set as it is built. Handlers enter through guarded(), which shows
// their errors; notify() is the last net for anything that still escapes an
// event handler: it is shown in the standard error display and the program
// goes on, so that no exception ever travels through Qt.
class TavrolinApplication : public QApplication
{
    Q_OBJECT

public:
    TavrolinApplication(int &argc, char **argv);

    // The program's own command line: its path and then its arguments
    // exactly as given. Construct the application with a count of 1 so that
    // Qt sees none of them: otherwise Qt would take a file named like one
    // of its options ("-reverse", "-style x") out of the command line.
    // On Linux the arguments are argv's bytes as file names; on Windows they
    // are the wide command line split as the system splits it (at blanks
    // outside double quotes), since argv holds them in the ANSI code page
    // and loses every character that has no place there.
    static QStringList programArguments(int argc, char **argv);

    // The Qt platform for a session with this environment, or empty to let
    // Qt choose. On a Wayland session a Wayland window can neither keep
    // itself on top nor place itself, so the program runs through XWayland
    // (the xcb platform) when the session has one (DISPLAY). A platform the
    // user chose (QT_QPA_PLATFORM) stands; the command line cannot choose
    // one, since Qt never sees it.
    static QByteArray preferredPlatform(const QProcessEnvironment &environment);

    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace tavrolin
