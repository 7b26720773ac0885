/*
 * Builds the argument list from the process's wide command line, as the narrow argv may lose
 * characters.
 */
#include "app/TavrolinApplication.h"

#include "platform/Win32.h"

#include <shellapi.h>

namespace tavrolin {

QStringList TavrolinApplication::programArguments(int argc, char **argv)
{
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    QStringList arguments;
    int count = 0;
    wchar_t **wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!wide)
        return arguments;
    // One allocation holds all the strings, freed after the copying.
    for (int i = 0; i < count; ++i)
        arguments.append(QString::fromWCharArray(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

} // namespace tavrolin
