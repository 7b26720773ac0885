// A second process for the Windows settings tests: the program file at a
// path of the test's choosing.
//   register <key>   RegisterFileType with <key> (below HKEY_CURRENT_USER)
//                    standing in for HKEY_CURRENT_USER; exit code 3 on an
//                    error, 4 when the key cannot stand in

#include "platform/Errors.h"
#include "settings/DesktopRegistration.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

#include "RegistryOverride.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    if (args.size() != 2 || args.front() != u"register")
        return 2;
    HKEY root = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, regtest::wide(args[1]), 0, KEY_ALL_ACCESS, &root)
            != ERROR_SUCCESS
        || ::RegOverridePredefKey(HKEY_CURRENT_USER, root) != ERROR_SUCCESS)
        return 4;
    try {
        tavrolin::RegisterFileType();
    } catch (const tavrolin::EError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 3;
    }
    return 0;
}
