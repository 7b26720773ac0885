#include "ui/main/TavrolinApplication.h"

#include "ui/common/Guarded.h"

namespace tavrolin {

TavrolinApplication::TavrolinApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool TavrolinApplication::notify(QObject *receiver, QEvent *event)
{
    bool result = false;
    guarded([&] { result = QApplication::notify(receiver, event); });
    return result;
}

} // namespace tavrolin
