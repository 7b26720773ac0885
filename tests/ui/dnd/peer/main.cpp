// A small program that stands for "another program" in the drag-and-drop
// tests: a drop field that reports what it received, and a drag area that
// starts a drag of given bytes.
//
//   tavrolin_dnd_peer --title <window title> [--drag-hex <hex bytes>]
//                     [--drag-format <mime type>] [--drag-actions copy,move,link]
//                     [--geometry <x>,<y>]
// The window is 300x200: the drop field is its upper half, the drag area
// its lower half. It prints READY once shown.
#include "PeerDragArea.h"
#include "PeerDropField.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption title(QStringLiteral("title"), QStringLiteral("Window title"),
        QStringLiteral("title"), QStringLiteral("tavrolin-dnd-peer"));
    const QCommandLineOption dragHex(
        QStringLiteral("drag-hex"), QStringLiteral("Bytes to drag, in hex"), QStringLiteral("hex"));
    const QCommandLineOption dragFormat(QStringLiteral("drag-format"),
        QStringLiteral("Type of the dragged data"), QStringLiteral("type"),
        QStringLiteral("text/plain"));
    const QCommandLineOption dragActions(QStringLiteral("drag-actions"),
        QStringLiteral("Allowed actions"), QStringLiteral("list"), QStringLiteral("copy"));
    const QCommandLineOption geometry(QStringLiteral("geometry"), QStringLiteral("Window position"),
        QStringLiteral("x,y"), QStringLiteral("700,100"));
    parser.addOptions({title, dragHex, dragFormat, dragActions, geometry});
    parser.process(app);

    Qt::DropActions actions;
    const QStringList actionNames = parser.value(dragActions).split(u',');
    for (const QString &name : actionNames) {
        if (name == QStringLiteral("copy"))
            actions |= Qt::CopyAction;
        else if (name == QStringLiteral("move"))
            actions |= Qt::MoveAction;
        else if (name == QStringLiteral("link"))
            actions |= Qt::LinkAction;
    }

    QWidget window;
    window.setObjectName(QStringLiteral("peerWindow"));
    window.setWindowTitle(parser.value(title));
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *dropField = new PeerDropField(&window);
    dropField->setObjectName(QStringLiteral("dropField"));
    auto *dragArea = new PeerDragArea(QByteArray::fromHex(parser.value(dragHex).toLatin1()),
        parser.value(dragFormat), actions, &window);
    dragArea->setObjectName(QStringLiteral("dragArea"));
    layout->addWidget(dropField);
    layout->addWidget(dragArea);

    const QStringList pos = parser.value(geometry).split(u',');
    window.setGeometry(pos.value(0).toInt(), pos.value(1).toInt(), 300, 200);
    window.show();
    QTimer::singleShot(200, &window, [] {
        std::printf("READY\n");
        std::fflush(stdout);
    });
    return app.exec();
}
