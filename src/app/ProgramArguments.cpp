/*
 * Turns each argv entry, the program's own name included, into text through fileNameFromBytes, in
 * the order given.
 */
#include "app/TavrolinApplication.h"

#include "platform/FileName.h"

namespace tavrolin {

QStringList TavrolinApplication::programArguments(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(fileNameFromBytes(QByteArray(argv[i])));
    return arguments;
}

} // namespace tavrolin
