// A small program that stands for "another program where the user is
// typing" in the insertion tests and the benchmark:
//
//   tavrolin_type_peer --title <title> [--fields <n>=1] [--report <file>] [--terminal]
//                      [--class <instance>,<Class>] [--geometry <x>,<y>]
//
// A window of n text fields, named field1..fieldn, field1 focused; once
// shown it asks to be activated, so that under a window manager it has the
// keyboard focus. It writes one line per event to standard output and,
// with --report, appends it to that file (each flushed at once):
//   READY                                    shown, active, field1 focused
//   text <field> <monotonic ns> <hex>        a field's text changed (its UTF-8)
//   key <key sequence>                       a key pressed with Ctrl (Ctrl+V)
//   enter <field>                            Return pressed in a field
//   focus <field>                            the focus moved to another field
// The time is CLOCK_MONOTONIC, comparable with any other process's.
// --terminal: Ctrl+Shift+V pastes the clipboard's text and Ctrl+V inserts
// nothing, as in a terminal. --class sets the window's WM_CLASS.
#include "PeerField.h"
#include "PeerReport.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Sets the WM_CLASS of `window`, created but not yet mapped, to exactly
// instance and class.
bool setWindowClass(QWidget &window, const QString &instanceAndClass)
{
    const QStringList parts = instanceAndClass.split(u',');
    if (parts.size() != 2)
        return false;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return false;
    const QByteArray value = parts[0].toUtf8() + '\0' + parts[1].toUtf8() + '\0';
    xcb_change_property(x11->connection(), XCB_PROP_MODE_REPLACE, xcb_window_t(window.winId()),
        XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, uint32_t(value.size()), value.constData());
    xcb_flush(x11->connection());
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption title(QStringLiteral("title"), QStringLiteral("Window title"),
        QStringLiteral("title"), QStringLiteral("tavrolin-type-peer"));
    const QCommandLineOption fields(QStringLiteral("fields"), QStringLiteral("Number of fields"),
        QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption report(QStringLiteral("report"),
        QStringLiteral("File the report lines are appended to"), QStringLiteral("file"));
    const QCommandLineOption terminal(
        QStringLiteral("terminal"), QStringLiteral("Paste with Ctrl+Shift+V, as a terminal"));
    const QCommandLineOption windowClass(QStringLiteral("class"),
        QStringLiteral("WM_CLASS of the window"), QStringLiteral("instance,Class"));
    const QCommandLineOption geometry(QStringLiteral("geometry"), QStringLiteral("Window position"),
        QStringLiteral("x,y"), QStringLiteral("700,100"));
    parser.addOptions({title, fields, report, terminal, windowClass, geometry});
    parser.process(app);

    bool fieldsOk = false;
    const int fieldCount = parser.value(fields).toInt(&fieldsOk);
    if (!fieldsOk || fieldCount < 1 || fieldCount > 50) {
        std::fprintf(stderr, "tavrolin_type_peer: --fields takes 1 to 50\n");
        return 2;
    }

    PeerReport out(parser.value(report));
    QWidget window;
    window.setObjectName(QStringLiteral("peerWindow"));
    window.setWindowTitle(parser.value(title));
    auto *layout = new QVBoxLayout(&window);
    std::vector<PeerField *> fieldWidgets;
    for (int i = 1; i <= fieldCount; ++i) {
        auto *field = new PeerField(out, parser.isSet(terminal), &window);
        field->setObjectName(QStringLiteral("field%1").arg(i));
        layout->addWidget(field);
        QObject::connect(field, &QLineEdit::textChanged, field, [&out, field](const QString &text) {
            out.line("text " + field->objectName().toUtf8() + ' '
                + QByteArray::number(PeerReport::monotonicNs()) + ' ' + text.toUtf8().toHex());
        });
        fieldWidgets.push_back(field);
    }
    QObject::connect(
        &app, &QApplication::focusChanged, &window, [&out](QWidget *old, QWidget *now) {
            if (qobject_cast<PeerField *>(old) && qobject_cast<PeerField *>(now) && old != now)
                out.line("focus " + now->objectName().toUtf8());
        });

    const QStringList pos = parser.value(geometry).split(u',');
    window.setGeometry(pos.value(0).toInt(), pos.value(1).toInt(), 300, 20 + 34 * fieldCount);
    window.winId();
    if (parser.isSet(windowClass) && !setWindowClass(window, parser.value(windowClass))) {
        std::fprintf(stderr, "tavrolin_type_peer: cannot set the window class\n");
        return 2;
    }
    fieldWidgets.front()->setFocus();
    window.show();

    // Asks for the focus until it has it (a window manager may take a moment
    // to manage the new window), then says READY once.
    QTimer poll;
    int tries = 0;
    QObject::connect(&poll, &QTimer::timeout, &window, [&] {
        if (window.isActiveWindow() && fieldWidgets.front()->hasFocus()) {
            poll.stop();
            out.line("READY");
            return;
        }
        if (tries++ % 10 == 0) {
            window.raise();
            window.activateWindow();
        }
    });
    poll.start(50);
    return app.exec();
}
