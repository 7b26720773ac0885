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
// With TAVROLIN_DRIVER_EDIT=<index> in the environment it then switches to
// edit mode, opens the in-place editor on that item, presses Enter without
// typing, saves and prints
//   saved-size: <bytes of the saved file>
//   saved-same: yes|no         whether the file is byte for byte as opened
// With TAVROLIN_DRIVER_EXERCISE set in its environment, the shown window is
// then taken through a mode switch and back and a scroll of the list to its
// far end and back, each followed by a repaint, and it prints
//   drawn-length: <characters the list draws for the first item>
// then closes the window as the user would and prints "ended".

#include "app/TavrolinApplication.h"
#include "document/ItemListModel.h"
#include "platform/Errors.h"
#include "ui/common/QtDesktopDialogs.h"
#include "ui/list/ItemListView.h"
#include "ui/main/MainMenus.h"
#include "ui/main/TForm1.h"

#include <QAction>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QScrollBar>
#include <QStyledItemDelegate>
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

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The program's dialogs, but for the error display, written to standard
// output, and the question box, answered No.
class PrintingDialogs : public tavrolin::QtDesktopDialogs
{
public:
    using QtDesktopDialogs::QtDesktopDialogs;

    void showError(const QString &message) override
    {
        std::printf("error: %s\n", oneLine(tavrolin::standardErrorText(message)).constData());
        std::fflush(stdout);
    }
    bool askQuestion(const QString &, const QString &) override
    {
        std::puts("question");
        return false;
    }
};

// Edit mode, the editor opened on item `index`, Enter, Save.
void editUnchangedAndSave(tavrolin::TForm1 &form1, int index)
{
    tavrolin::Document &doc = form1.document();
    const QByteArray opened = fileBytes(doc.CurrentFileName());
    doc.SetEditMode(true);
    tavrolin::ItemListView *list = form1.listView();
    list->editRow(index);
    auto *editor = list->viewport()->findChild<QLineEdit *>(QStringLiteral("ListView1Editor"));
    if (!editor) {
        std::puts("error: no editor");
        return;
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(editor, &enter);
    // The delegate commits the edit on the next turn of the event loop.
    for (int i = 0; i < 10 && list->isEditing(); ++i)
        QCoreApplication::processEvents();
    doc.Save();
    const QByteArray saved = fileBytes(doc.CurrentFileName());
    std::printf("saved-size: %lld\n", static_cast<long long>(saved.size()));
    std::printf("saved-same: %s\n", saved == opened ? "yes" : "no");
    std::fflush(stdout);
}

// What a user does to a shown list: Edit Mode on and off, the list scrolled
// to its far corner and back; each step painted at once.
void exercise(tavrolin::TForm1 &form1)
{
    tavrolin::ItemListView *list = form1.listView();
    const auto paint = [&] {
        QCoreApplication::processEvents();
        list->viewport()->repaint();
    };
    form1.menus().Mode->trigger();
    paint();
    form1.menus().Mode->trigger();
    paint();
    list->horizontalScrollBar()->setValue(list->horizontalScrollBar()->maximum());
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    paint();
    list->horizontalScrollBar()->setValue(0);
    list->verticalScrollBar()->setValue(0);
    paint();
    qsizetype drawn = 0;
    if (form1.model()->rowCount() > 0) {
        const QModelIndex first = form1.model()->index(0, 0);
        const auto *delegate
            = qobject_cast<QStyledItemDelegate *>(list->itemDelegateForIndex(first));
        drawn = delegate ? delegate->displayText(first.data(), QLocale()).size() : -1;
    }
    std::printf("drawn-length: %lld\n", static_cast<long long>(drawn));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    const QStringList arguments = tavrolin::TavrolinApplication::programArguments(argc, argv);
    int qtArgc = 1;
    tavrolin::TavrolinApplication application(qtArgc, argv);
    // The file and font dialogs have no owner; the driver opens none.
    PrintingDialogs dialogs(nullptr);
    tavrolin::TForm1 form1(arguments, dialogs);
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
    const int editIndex = qEnvironmentVariableIsSet("TAVROLIN_DRIVER_EDIT")
        ? qEnvironmentVariableIntValue("TAVROLIN_DRIVER_EDIT")
        : -1;
    QTimer::singleShot(100, &form1, [&form1, editIndex] {
        const QPoint place = form1.pos();
        const QSize size = form1.frameSize();
        std::printf("frame: %d,%d,%d,%d\n", place.x(), place.y(), size.width(), size.height());
        std::fflush(stdout);
        if (editIndex >= 0)
            editUnchangedAndSave(form1, editIndex);
        if (qEnvironmentVariableIsSet("TAVROLIN_DRIVER_EXERCISE"))
            exercise(form1);
        form1.close();
    });
    QCoreApplication::exec();
    std::puts("ended");
    return 0;
}
