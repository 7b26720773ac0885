// The program's start-up and shutdown, as the program file runs them, with
// the error display written to standard output instead of a message box
// (which would wait for a click). It prints what the start-up left:
//   error: <text as shown>     one line per error shown
// (texts with a backslash or a line end escaped as \\ and \n)
//   title: <window title>
//   mode: edit|use
//   file: <CurrentFileName>
//   count: <items>
//   first-size: <bytes of the first item>
//   first: <the first item's first 32 bytes, hex>
// then shows the window and, once the event loop has run a while, prints
//   frame: <left>,<top>,<width>,<height>   the window's outer frame
// closes the window as the user would and prints "ended".

#include "ui/common/MessageBoxes.h"
#include "ui/main/TForm1.h"
#include "app/TavrolinApplication.h"

#include <QTimer>

#include <cstdio>

namespace {

// One line per value: a backslash and a line end are written as \\ and \n.
QByteArray oneLine(const QString &text)
{
    QString out = text;
    out.replace(u'\\', QStringLiteral("\\\\")).replace(u'\n', QStringLiteral("\\n"));
    return out.toUtf8();
}

} // namespace

int main(int argc, char **argv)
{
    const QStringList arguments = tavrolin::TavrolinApplication::programArguments(argc, argv);
    int qtArgc = 1;
    tavrolin::TavrolinApplication application(qtArgc, argv);
    tavrolin::setErrorDisplayHook([](const QString &text) {
        std::printf("error: %s\n", oneLine(text).constData());
        std::fflush(stdout);
    });
    tavrolin::setQuestionHook([](const QString &, const QString &) {
        std::puts("question");
        return false;
    });

    tavrolin::TForm1 form1(arguments);
    tavrolin::Document &doc = form1.document();
    const tavrolin::ItemList &items = doc.items();
    std::printf("title: %s\n", oneLine(form1.windowTitle()).constData());
    std::printf("mode: %s\n", doc.EditMode() ? "edit" : "use");
    std::printf("file: %s\n", oneLine(doc.CurrentFileName()).constData());
    std::printf("count: %d\n", items.Count());
    const QByteArray first = items.Count() > 0 ? items.Get(0) : QByteArray();
    std::printf("first-size: %lld\n", static_cast<long long>(first.size()));
    std::printf("first: %s\n", first.left(32).toHex().constData());
    std::fflush(stdout);

    form1.show();
    QTimer::singleShot(100, &form1, [&form1] {
        const QPoint place = form1.pos();
        const QSize size = form1.frameSize();
        std::printf("frame: %d,%d,%d,%d\n", place.x(), place.y(), size.width(), size.height());
        std::fflush(stdout);
        form1.close();
    });
    QCoreApplication::exec();
    std::puts("ended");
    return 0;
}
