/*
 * Puts guarded() around Qt's event delivery, so an exception leaving a handler is stopped before
 * it reaches the event loop.
 */
#include "ui/main/TavrolinApplication.h"

#include "ui/common/Guarded.h"

#include <QFile>

namespace tavrolin {

TavrolinApplication::TavrolinApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

QStringList TavrolinApplication::programArguments(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QFile::decodeName(argv[i]));
    return arguments;
}

bool TavrolinApplication::notify(QObject *receiver, QEvent *event)
{
    // An event whose handler threw is reported to Qt as not handled.
    bool result = false;
    guarded([&] { result = QApplication::notify(receiver, event); });
    return result;
}

} // namespace tavrolin
