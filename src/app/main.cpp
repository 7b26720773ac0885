#include "Resources.h"
#include "ui/main/IdleProbe.h"
#include "ui/main/TForm1.h"
#include "ui/main/TavrolinApplication.h"

#include <QIcon>

int main(int argc, char **argv)
{
    const QStringList arguments = tavrolin::TavrolinApplication::programArguments(argc, argv);
    int qtArgc = 1;
    tavrolin::TavrolinApplication application(qtArgc, argv);
    tavrolin::ensureResources();
    QCoreApplication::setOrganizationName(QStringLiteral("Morvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Tavrolin"));
    // The display name follows the application name; setting it on its own
    // would have the platform append it to every window title.
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tavrolin.png")));
    // Argument 1 is a file name, whatever it looks like (a leading '-'
    // included); Qt never saw it.
    tavrolin::TForm1 form1(arguments);
    tavrolin::armIdleProbe(&form1);
    form1.show();
    QCoreApplication::exec();
    return 0;
}
