#include "Resources.h"
#include "ui/main/IdleProbe.h"
#include "ui/main/TForm1.h"
#include "ui/main/TavrolinApplication.h"

#include <QIcon>

int main(int argc, char **argv)
{
    tavrolin::TavrolinApplication application(argc, argv);
    tavrolin::ensureResources();
    QCoreApplication::setOrganizationName(QStringLiteral("Morvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Tavrolin"));
    // The display name follows the application name; setting it on its own
    // would have the platform append it to every window title.
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tavrolin.png")));
    // Qt has taken its own options (such as -platform) out of the arguments;
    // what remains is the program's path and the program's own arguments,
    // a leading '-' included: those are file names.
    tavrolin::TForm1 form1(QCoreApplication::arguments());
    tavrolin::armIdleProbe(&form1);
    form1.show();
    QCoreApplication::exec();
    return 0;
}
