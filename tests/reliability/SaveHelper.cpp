// A second process for the reliability tests: it saves item lists the way
// the program does, so that a test can kill it, starve it of disk space or
// run it with a preloaded fault.
//
//   save <target> <source>   load the list in <source>, save it to <target>;
//                            prints "saved", or the error's class and
//                            message (exit code 3)
//   flip <target> <a> <b>    save the lists of <a> and <b> to <target> in
//                            turn, b first, until killed; prints "running"
//                            after the first save

#include "document/ItemList.h"
#include "platform/Errors.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <typeinfo>

namespace {

const char *className(const tavrolin::EError &e)
{
    if (dynamic_cast<const tavrolin::EWriteError *>(&e))
        return "EWriteError";
    if (dynamic_cast<const tavrolin::EFCreateError *>(&e))
        return "EFCreateError";
    if (dynamic_cast<const tavrolin::EFOpenError *>(&e))
        return "EFOpenError";
    return "EError";
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    if (args.isEmpty())
        return 2;
    const QString mode = args.takeFirst();

    try {
        if (mode == u"save" && args.size() == 2) {
            tavrolin::ItemList list;
            list.LoadFromFile(args[1]);
            list.SaveToFile(args[0]);
            std::puts("saved");
            return 0;
        }
        if (mode == u"flip" && args.size() == 3) {
            tavrolin::ItemList a;
            tavrolin::ItemList b;
            a.LoadFromFile(args[1]);
            b.LoadFromFile(args[2]);
            for (unsigned long round = 0;; ++round) {
                (round % 2 ? a : b).SaveToFile(args[0]);
                if (round == 0) {
                    std::puts("running");
                    std::fflush(stdout);
                }
            }
        }
    } catch (const tavrolin::EError &e) {
        std::printf("%s: %s\n", className(e), e.what());
        return 3;
    }
    return 2;
}
