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
//   session                  a document as the program holds it, driven by
//                            one command a line on stdin, each answered by
//                            one line: "ok", or the error's class and
//                            message. open <path>, add <text>, save (a
//                            question is answered Yes), saveas <path>,
//                            reload ("ok reloaded" or "ok kept"), items
//                            ("ok " and the items joined by "|")

#include "document/Document.h"
#include "document/ItemList.h"
#include "platform/Errors.h"

#include "FakeDocumentView.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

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

void reply(const QString &text)
{
    std::puts(text.toUtf8().constData());
    std::fflush(stdout);
}

int runSession()
{
    tavrolin::test::FakeDocumentView view;
    tavrolin::Document doc(view);
    doc.New1Click();
    QTextStream in(stdin);
    QString line;
    while (in.readLineInto(&line)) {
        const QString command = line.section(u' ', 0, 0);
        const QString arg = line.section(u' ', 1);
        QString answer = QStringLiteral("ok");
        try {
            if (command == u"open") {
                doc.setCurrentFileName(arg);
                doc.OpenDocument();
            } else if (command == u"add") {
                doc.InsertDroppedText(-1, arg.toUtf8());
            } else if (command == u"save") {
                view.answers = {true};
                if (!doc.SaveDocument())
                    answer = QStringLiteral("not saved");
            } else if (command == u"saveas") {
                view.saveDialogAnswers = {arg};
                doc.SaveAs1Click();
            } else if (command == u"reload") {
                answer += doc.reloadIfChangedOnDisk() ? QStringLiteral(" reloaded")
                                                      : QStringLiteral(" kept");
            } else if (command == u"items") {
                QByteArrayList items;
                for (int i = 0; i < doc.items().Count(); ++i)
                    items << doc.items().Get(i);
                answer += u' ' + QString::fromUtf8(items.join('|'));
            } else {
                answer = QStringLiteral("unknown command");
            }
        } catch (const tavrolin::EError &e) {
            answer = QString::fromLatin1(className(e)) + QStringLiteral(": ") + e.message();
        }
        reply(answer);
    }
    return 0;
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

    if (mode == u"session" && args.isEmpty())
        return runSession();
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
