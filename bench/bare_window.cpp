// The reference for the start-up figure: the least a Qt Widgets program
// with a main window and a menu bar does before it is shown and idle.
#include "app/IdleProbe.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare"));
    for (const char *title : {"&File", "&Edit", "&View", "&Help"})
        window.menuBar()->addMenu(QString::fromLatin1(title))->addAction(QStringLiteral("Item"));
    window.resize(312, 299);
    tavrolin::armIdleProbe(&window);
    window.show();
    return QApplication::exec();
}
