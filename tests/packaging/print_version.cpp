// Prints the version line that the About box shows for a program file:
// "Version " and the product version text read from the file's version
// information. Exits 1 when the file carries no version information.
#include "version/VersionInfo.h"

#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <program file>\n", argv[0]);
        return 2;
    }
    const auto info = tavrolin::VersionInfo::fromFile(QFile::decodeName(argv[1]));
    const QString line = QStringLiteral("Version ") + info.productVersionText();
    std::printf("%s\n", line.toUtf8().constData());
    return info.hasVersionInfo() ? 0 : 1;
}
