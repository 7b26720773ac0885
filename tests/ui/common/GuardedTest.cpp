#include "ui/common/Guarded.h"
#include "FakeDesktopDialogs.h"
#include "platform/Errors.h"
#include "ui/common/DesktopDialogsHolder.h"
#include "ui/common/MessageBoxes.h"

#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <new>
#include <stdexcept>

using namespace tavrolin;

namespace {

// A window that shows its errors through a fake of its own.
class Window
    : public QWidget
    , public DesktopDialogsHolder
{
public:
    mutable test::FakeDesktopDialogs dialogs;
    DesktopDialogs &desktopDialogs() const override { return dialogs; }
};

enum class Thrown { Nothing, ProgramError, OutOfMemory, OtherException };

void raise(Thrown thrown)
{
    switch (thrown) {
    case Thrown::Nothing:
        return;
    case Thrown::ProgramError:
        throw EError(QStringLiteral("Cannot open file /tmp/<b>list</b>.tvl"));
    case Thrown::OutOfMemory:
        throw std::bad_alloc();
    case Thrown::OtherException:
        throw std::runtime_error("vector too long");
    }
}

// Where a failing handler runs, as seen from its window.
enum class Context { Window, WidgetInside, OwnedDialog, HelperOfWidget, NoWindow, PlainWindow };

} // namespace

Q_DECLARE_METATYPE(Thrown)
Q_DECLARE_METATYPE(Context)

// The error boundary: what it shows of each kind of error, and which
// window's display shows it.
class GuardedTest : public QObject
{
    Q_OBJECT

private slots:
    void guarded_showsWhatItCatches_data()
    {
        QTest::addColumn<Thrown>("thrown");
        QTest::addColumn<QStringList>("shown");
        QTest::addRow("nothing") << Thrown::Nothing << QStringList();
        QTest::addRow("program error")
            << Thrown::ProgramError << QStringList{u"Cannot open file /tmp/<b>list</b>.tvl."_qs};
        QTest::addRow("out of memory") << Thrown::OutOfMemory << QStringList{u"Out of memory."_qs};
        QTest::addRow("other exception")
            << Thrown::OtherException << QStringList{u"vector too long."_qs};
    }

    void guarded_showsWhatItCatches()
    {
        QFETCH(Thrown, thrown);
        QFETCH(QStringList, shown);
        Window window;
        const bool completed = guarded(&window, [&] { raise(thrown); });
        QCOMPARE(completed, shown.isEmpty());
        QCOMPARE(window.dialogs.errors, shown);
    }

    // The nearest window that holds dialogs shows the error; an object of
    // no such window shows it through the main window.
    void error_isShownByTheWindowItBelongsTo_data()
    {
        QTest::addColumn<Context>("context");
        QTest::addColumn<bool>("byMainWindow");
        QTest::addRow("the window") << Context::Window << false;
        QTest::addRow("a widget inside it") << Context::WidgetInside << false;
        QTest::addRow("a dialog it owns") << Context::OwnedDialog << false;
        QTest::addRow("a helper of a widget inside it") << Context::HelperOfWidget << false;
        QTest::addRow("an object of no window") << Context::NoWindow << true;
        QTest::addRow("a window without dialogs") << Context::PlainWindow << true;
    }

    void error_isShownByTheWindowItBelongsTo()
    {
        QFETCH(Context, context);
        QFETCH(bool, byMainWindow);
        Window mainWindow;
        setMainWindow(&mainWindow);
        Window window;
        QWidget inside(&window);
        QDialog dialog(&window);
        QObject helper(&inside);
        QObject loose;
        QWidget plain;
        const QObject *const contexts[] = {&window, &inside, &dialog, &helper, &loose, &plain};

        guarded(contexts[int(context)], [] { throw EError(QStringLiteral("Disk full")); });
        setMainWindow(nullptr);
        const QStringList shown{u"Disk full."_qs};
        QCOMPARE(mainWindow.dialogs.errors, byMainWindow ? shown : QStringList());
        QCOMPARE(window.dialogs.errors, byMainWindow ? QStringList() : shown);
    }

    // A guarded slot gets the signal's arguments, and its error is shown by
    // the window of its context.
    void connectGuarded_showsTheSlotsErrorInTheContextsWindow()
    {
        Window window;
        QWidget inside(&window);
        QLineEdit sender;
        connectGuarded(&sender, &QLineEdit::textChanged, &inside,
            [](const QString &name) { throw EError(u"Cannot rename to "_qs + name); });
        sender.setText(u"list"_qs);
        QCOMPARE(window.dialogs.errors, QStringList{u"Cannot rename to list."_qs});
    }
};

QTEST_MAIN(GuardedTest)
#include "GuardedTest.moc"
