#include "app/IdleProbe.h"
#include "app/TavrolinApplication.h"
#include "ui/main/TForm1.h"

int main(int argc, char **argv)
{
    const QStringList arguments = tavrolin::TavrolinApplication::programArguments(argc, argv);
    int qtArgc = 1;
    tavrolin::TavrolinApplication application(qtArgc, argv);
    // Argument 1 is a file name, whatever it looks like (a leading '-'
    // included); Qt never saw it.
    tavrolin::TForm1 form1(arguments);
    tavrolin::armIdleProbe(&form1);
    form1.show();
    QCoreApplication::exec();
    return 0;
}
