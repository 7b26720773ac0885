// The drag-and-drop components and the handlers that use them, driven by
// synthetic drag events on the offscreen platform.
#include "DndTestHost.h"

#include "document/ItemText.h"
#include "ui/dnd/DropTypes.h"
#include "ui/dnd/TDropTextSource.h"
#include "ui/dnd/TDropTextTarget.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tavrolin;

namespace {

// Builds mime data with a single format. The drag events take the raw pointer and don't own the
// data, so the caller keeps the returned object alive until the last event that uses it has been
// sent.
std::unique_ptr<QMimeData> textData(const QString &format, const QByteArray &bytes)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(format, bytes);
    return data;
}

// Sends the event synchronously, so the target has answered by the time this returns. `p` is in
// the coordinates of `w`, which may be a child of the registered window. True needs both an
// accepted event and an action other than Ignore, because an accepted enter with Qt::IgnoreAction
// still means that no drop is possible.
bool sendEnter(QWidget *w, const QPoint &p, const QMimeData *data, Qt::DropActions actions,
    Qt::KeyboardModifiers keys = Qt::NoModifier)
{
    QDragEnterEvent e(p, actions, data, Qt::LeftButton, keys);
    QCoreApplication::sendEvent(w, &e);
    return e.isAccepted() && e.dropAction() != Qt::IgnoreAction;
}

// Judged like sendEnter. A move is meant to follow an enter for the same drag, since the target
// keeps track of whether a drag is under way.
bool sendMove(QWidget *w, const QPoint &p, const QMimeData *data, Qt::DropActions actions,
    Qt::KeyboardModifiers keys = Qt::NoModifier)
{
    QDragMoveEvent e(p, actions, data, Qt::LeftButton, keys);
    QCoreApplication::sendEvent(w, &e);
    return e.isAccepted() && e.dropAction() != Qt::IgnoreAction;
}

// Folds the two ways of refusing into one value: an event that was not accepted gives
// Qt::IgnoreAction, whatever action it still carries from its construction. A test can therefore
// compare the result with a single action.
Qt::DropAction sendDrop(QWidget *w, const QPoint &p, const QMimeData *data, Qt::DropActions actions,
    Qt::KeyboardModifiers keys = Qt::NoModifier)
{
    QDropEvent e(QPointF(p), actions, data, Qt::LeftButton, keys);
    QCoreApplication::sendEvent(w, &e);
    return e.isAccepted() ? e.dropAction() : Qt::IgnoreAction;
}

// A leave carries neither a position nor data. Its effect may show only after the event loop has
// run, so tests that expect OnLeave wait for it with QTRY_COMPARE.
void sendLeave(QWidget *w)
{
    QDragLeaveEvent e;
    QCoreApplication::sendEvent(w, &e);
}

// Records the target's events as a string, e.g. "enter(10,20) over(11,20) drop[abc]".
struct EventLog
{
    QStringList entries;
    // The lambdas hold the address of this log, so it has to stay in place while the target can
    // still raise events. Handlers run in the order they were connected: a test whose own handler
    // has to act first connects it before it creates the log.
    explicit EventLog(TDropTextTarget *target)
    {
        QObject::connect(target, &TDropTextTarget::OnEnter, target,
            [this](Qt::KeyboardModifiers, const QPoint &p, Qt::DropAction) {
                entries << QStringLiteral("enter(%1,%2)").arg(p.x()).arg(p.y());
            });
        QObject::connect(target, &TDropTextTarget::OnDragOver, target,
            [this](Qt::KeyboardModifiers, const QPoint &p, Qt::DropAction) {
                entries << QStringLiteral("over(%1,%2)").arg(p.x()).arg(p.y());
            });
        // The text has to be read inside the handler, because the target empties it once the drop
        // is over. It is written in hex so that tabs and line breaks show and a blank can't be
        // mistaken for the one between entries: "a\tb" with Qt::CopyAction, whose value is 1,
        // becomes drop[610962]1.
        QObject::connect(target, &TDropTextTarget::OnDrop, target,
            [this, target](Qt::KeyboardModifiers, const QPoint &, Qt::DropAction effect) {
                entries << QStringLiteral("drop[%1]%2")
                               .arg(QString::fromLatin1(target->Text().toHex()))
                               .arg(int(effect));
            });
        QObject::connect(target, &TDropTextTarget::OnLeave, target,
            [this] { entries << QStringLiteral("leave"); });
    }
    // An empty string means that the target raised none of the four events.
    QString str() const { return entries.join(u' '); }
};

} // namespace

// Qt Test runs the private slots in the order declared here, and a slot ending in _data first
// fills the table for its namesake. The groups go from the plain mime and effect functions,
// through TDropTextTarget on bare widgets, to the handlers of DndTestHost. Each test builds its
// own widgets and target; the clipboard and the environment variables are shared by the whole run,
// so the copy tests set the clipboard themselves before they look at it.
class DropComponentsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void dragData_offersValidTextAndExactBytes_data();
    void dragData_offersValidTextAndExactBytes();
    void droppedText_readsPreferredFormatCutAtNul_data();
    void droppedText_readsPreferredFormatCutAtNul();
    void chooseDropEffect_table_data();
    void chooseDropEffect_table();

    void dragWithoutText_refusedWithoutEvents_data();
    void dragWithoutText_refusedWithoutEvents();
    void drop_eventsInOrderTextOnlyDuringDrop();
    void dragLeaving_raisesLeaveOnce();
    void dragBetweenChildren_staysOneDrag();
    void emptyDragtypes_refusesEveryEventAndDrop();
    void sourceWithoutCopy_refusedInEditMode();
    void childAddedLater_isWatched();
    void unregister_stopsTakingDrops();
    void registration_survivesNativeWindowRecreation();

    void hostDrop_insertsAtPosition_data();
    void hostDrop_insertsAtPosition();
    void hostUseMode_refusesDropWithoutHighlight();
    void hostDragLeaving_leavesNoHighlight();

    void copy_putsExactBytesOrKeepsClipboard_data();
    void copy_putsExactBytesOrKeepsClipboard();
    void copyWithoutSelection_doesNothing();

private:
    // Lives as long as the test object and is removed with its contents afterwards, so the paths
    // set in initTestCase stay valid for all tests.
    QTemporaryDir m_home;
};

// Runs before the first test, so code that looks up these variables during a test finds a
// temporary directory instead of the user's own files. The validity check comes first because the
// paths below are built from the directory. The config and data directories are only named here,
// not created.
void DropComponentsTest::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toLocal8Bit());
}

// `bytes` is the item as stored and `plain` what other programs get as text. The two are equal as
// long as the item is valid UTF-8 and differ in the last row only.
void DropComponentsTest::dragData_offersValidTextAndExactBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("plain");
    QTest::addRow("ascii") << QByteArrayLiteral("hello") << QByteArrayLiteral("hello");
    QTest::addRow("blanks, tab, line break")
        << QByteArrayLiteral(" a\tb\r\nc ") << QByteArrayLiteral(" a\tb\r\nc ");
    QTest::addRow("utf-8") << QByteArray("gr\xc3\xbc\xc3\x9f") << QByteArray("gr\xc3\xbc\xc3\x9f");
    // Not UTF-8: the text the list shows (the user's legacy code page), in
    // UTF-8; never replacement characters.
    QTest::addRow("windows-1252 bytes")
        << QByteArray("caf\xe9 \x80") << decodeItemText("caf\xe9 \x80").toUtf8();
}

void DropComponentsTest::dragData_offersValidTextAndExactBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, plain);
    std::unique_ptr<QMimeData> data(TDropTextSource::createDragData(bytes));
    // Checks the expectation itself. These three bytes are U+FFFD in UTF-8; if decodeItemText lost
    // a character, the replacement could stand in both the expected and the actual text and the
    // comparison below would still pass.
    QVERIFY(!plain.contains("\xef\xbf\xbd"));
    QCOMPARE(data->data(QStringLiteral("text/plain")), plain);
    QCOMPARE(data->data(QStringLiteral("text/plain;charset=utf-8")), plain);
    // The private type is not converted: the six bytes of "caf\xe9 \x80" have to come out as the
    // same six bytes, although text/plain holds a different sequence for them.
    QCOMPARE(data->data(tavrolinItemMimeType()), bytes);
    QVERIFY(TDropTextSource::isDragOutData(data.get()));
    // Tavrolin itself gets the exact bytes back.
    QCOMPARE(droppedText(data.get()), bytes);
}

// `formats` and `contents` run in parallel: the entry at an index in one belongs to the same index
// in the other.
void DropComponentsTest::droppedText_readsPreferredFormatCutAtNul_data()
{
    QTest::addColumn<QStringList>("formats");
    QTest::addColumn<QByteArrayList>("contents");
    QTest::addColumn<QByteArray>("expected");
    const QString priv = tavrolinItemMimeType();
    const QString plain = QStringLiteral("text/plain");
    // text/plain is added first and holds another text, so taking the first format that fits would
    // give "valid" and fail.
    QTest::addRow("private preferred")
        << QStringList{plain, priv} << QByteArrayList{"valid", "caf\xe9"} << QByteArray("caf\xe9");
    QTest::addRow("text/plain") << QStringList{plain} << QByteArrayList{"a\tb\nc"}
                                << QByteArray("a\tb\nc");
    QTest::addRow("charset form") << QStringList{QStringLiteral("text/plain;charset=utf-8")}
                                  << QByteArrayList{"x y"} << QByteArray("x y");
#ifndef Q_OS_WIN
    // X11's name for UTF-8 text.
    QTest::addRow("UTF8_STRING") << QStringList{QStringLiteral("UTF8_STRING")}
                                 << QByteArrayList{"u"} << QByteArray("u");
#endif
    // The length is given because QByteArray would otherwise stop at the NUL by itself, and the
    // row would pass without droppedText cutting anything.
    QTest::addRow("cut at NUL") << QStringList{plain} << QByteArrayList{QByteArray("ab\0cd", 5)}
                                << QByteArray("ab");
    // Nothing is left before the NUL. The data still counts as offering text, and the text read
    // from it is empty.
    QTest::addRow("leading NUL") << QStringList{plain} << QByteArrayList{QByteArray("\0x", 2)}
                                 << QByteArray();
}

void DropComponentsTest::droppedText_readsPreferredFormatCutAtNul()
{
    QFETCH(QStringList, formats);
    QFETCH(QByteArrayList, contents);
    QFETCH(QByteArray, expected);
    QMimeData data;
    for (int i = 0; i < formats.size(); ++i)
        data.setData(formats.at(i), contents.at(i));
    // Has to hold in every row, also where the text turns out empty: offering text and having some
    // are separate questions.
    QVERIFY(offersText(&data));
    QCOMPARE(droppedText(&data), expected);
}

// An action can be chosen only if the source allows it and the target's types include it. Shift
// asks for a move and Ctrl+Shift for a link; when the keys ask for nothing that is possible, the
// order is copy, move, link.
void DropComponentsTest::chooseDropEffect_table_data()
{
    QTest::addColumn<Qt::DropActions>("allowed");
    QTest::addColumn<DragTypes>("types");
    QTest::addColumn<Qt::KeyboardModifiers>("keys");
    QTest::addColumn<Qt::DropAction>("expected");
    // A table value is stored under its static type, which has to be that of the column. That is
    // why single flags are wrapped as Qt::DropActions or DragTypes in the rows below, while the
    // expected action stays a plain Qt::DropAction.
    const Qt::DropActions all = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    const DragTypes allTypes = DragType::Copy | DragType::Move | DragType::Link;
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    QTest::addRow("copy only, no keys")
        << all << DragTypes(DragType::Copy) << none << Qt::CopyAction;
    // The target takes copies only, so the move that Shift asks for is not possible and the result
    // falls back to a copy.
    QTest::addRow("copy only, shift")
        << all << DragTypes(DragType::Copy) << shift << Qt::CopyAction;
    QTest::addRow("copy only, ctrl+shift")
        << all << DragTypes(DragType::Copy) << ctrlShift << Qt::CopyAction;
    QTest::addRow("empty types") << all << DragTypes() << none << Qt::IgnoreAction;
    // Source and target have no action in common, so the drag is refused rather than turned into a
    // copy the source did not allow.
    QTest::addRow("source moves only")
        << Qt::DropActions(Qt::MoveAction) << DragTypes(DragType::Copy) << none << Qt::IgnoreAction;
    QTest::addRow("all, no keys: copy") << all << allTypes << none << Qt::CopyAction;
    QTest::addRow("all, shift: move") << all << allTypes << shift << Qt::MoveAction;
    QTest::addRow("all, ctrl+shift: link") << all << allTypes << ctrlShift << Qt::LinkAction;
    QTest::addRow("all, ctrl: copy")
        << all << allTypes << Qt::KeyboardModifiers(Qt::ControlModifier) << Qt::CopyAction;
    QTest::addRow("move before link")
        << Qt::DropActions(Qt::MoveAction | Qt::LinkAction) << allTypes << none << Qt::MoveAction;
    QTest::addRow("link alone") << Qt::DropActions(Qt::LinkAction) << allTypes << none
                                << Qt::LinkAction;
    // Shift asks for a move that the source doesn't allow. The choice then starts again from the
    // usual order and finds copy, not the link that is also possible.
    QTest::addRow("shift without move allowed")
        << Qt::DropActions(Qt::CopyAction | Qt::LinkAction) << allTypes << shift << Qt::CopyAction;
}

void DropComponentsTest::chooseDropEffect_table()
{
    QFETCH(Qt::DropActions, allowed);
    QFETCH(DragTypes, types);
    QFETCH(Qt::KeyboardModifiers, keys);
    QFETCH(Qt::DropAction, expected);
    QCOMPARE(chooseDropEffect(allowed, types, keys), expected);
}

void DropComponentsTest::dragWithoutText_refusedWithoutEvents_data()
{
    QTest::addColumn<QString>("format");
    QTest::addRow("uri list") << QStringLiteral("text/uri-list");
    QTest::addRow("image") << QStringLiteral("image/png");
    QTest::addRow("html only") << QStringLiteral("text/html");
}

// The same bytes are sent under each format, so the format name alone decides that the drag is
// refused.
void DropComponentsTest::dragWithoutText_refusedWithoutEvents()
{
    QFETCH(QString, format);
    QWidget window;
    TDropTextTarget target;
    target.Register(&window);
    EventLog log(&target);
    auto data = textData(format, QByteArrayLiteral("file:///tmp/x"));
    QVERIFY(!sendEnter(&window, {5, 5}, data.get(), Qt::CopyAction));
    QVERIFY(!sendMove(&window, {6, 5}, data.get(), Qt::CopyAction));
    QCOMPARE(sendDrop(&window, {6, 5}, data.get(), Qt::CopyAction), Qt::IgnoreAction);
    // The enter was refused without an event, so this leave must not raise OnLeave either.
    sendLeave(&window);
    // Gives a delayed leave the chance to arrive. Without this the log could be compared too early
    // and look empty.
    QCoreApplication::processEvents();
    QCOMPARE(log.str(), QString());
}

// Events go to a child while the target is registered on the window. The child sits at (30,40), so
// its point (1,2) is (31,42) in the window and (5,6) is (35,46). The window needn't be shown,
// because sendEvent delivers straight to the widget.
void DropComponentsTest::drop_eventsInOrderTextOnlyDuringDrop()
{
    QWidget window;
    window.resize(200, 200);
    auto *child = new QWidget(&window);
    child->setGeometry(30, 40, 100, 100);
    child->setAcceptDrops(true);
    TDropTextTarget target;
    target.Register(&window);
    EventLog log(&target);
    auto data = textData(QStringLiteral("text/plain"), QByteArrayLiteral("a\tb"));

    QVERIFY(sendEnter(child, {1, 2}, data.get(), Qt::CopyAction | Qt::MoveAction));
    QVERIFY(sendMove(child, {1, 2}, data.get(), Qt::CopyAction | Qt::MoveAction));
    QVERIFY(
        sendMove(child, {5, 6}, data.get(), Qt::CopyAction | Qt::MoveAction, Qt::ShiftModifier));
    QCOMPARE(sendDrop(child, {5, 6}, data.get(), Qt::CopyAction | Qt::MoveAction), Qt::CopyAction);
    // No leave may follow a drop. Running the event loop lets a pending one show up in the log
    // before it is compared.
    QCoreApplication::processEvents();
    // Points are in the registered window's coordinates.
    QCOMPARE(log.str(), QStringLiteral("enter(31,42) over(31,42) over(35,46) drop[610962]1"));
    // The text belongs to the drop alone; a handler that needs it later has to copy it during
    // OnDrop.
    QVERIFY(target.Text().isEmpty());
}

void DropComponentsTest::dragLeaving_raisesLeaveOnce()
{
    QWidget window;
    TDropTextTarget target;
    target.Register(&window);
    EventLog log(&target);
    auto data = textData(QStringLiteral("text/plain"), QByteArrayLiteral("x"));
    QVERIFY(sendEnter(&window, {1, 1}, data.get(), Qt::CopyAction));
    QVERIFY(sendMove(&window, {2, 1}, data.get(), Qt::CopyAction));
    sendLeave(&window);
    // Waits, because OnLeave need not be raised within sendLeave: the target can't know at that
    // moment whether an enter on another child follows.
    QTRY_COMPARE(log.str(), QStringLiteral("enter(1,1) over(2,1) leave"));
    // A later drop without a new enter is not taken.
    QCOMPARE(sendDrop(&window, {2, 1}, data.get(), Qt::CopyAction), Qt::IgnoreAction);
    // The refused drop adds neither a drop nor a second leave to the log.
    QCOMPARE(log.str(), QStringLiteral("enter(1,1) over(2,1) leave"));
}

// The right child starts at x = 100, so its point (10,10) is (110,10) in the window. The second
// enter is reported as a move of the same drag: "over(110,10)", with no leave and no new enter.
void DropComponentsTest::dragBetweenChildren_staysOneDrag()
{
    QWidget window;
    window.resize(200, 100);
    auto *left = new QWidget(&window);
    left->setGeometry(0, 0, 100, 100);
    left->setAcceptDrops(true);
    auto *right = new QWidget(&window);
    right->setGeometry(100, 0, 100, 100);
    right->setAcceptDrops(true);
    TDropTextTarget target;
    target.Register(&window);
    EventLog log(&target);
    auto data = textData(QStringLiteral("text/plain"), QByteArrayLiteral("x"));
    QVERIFY(sendEnter(left, {10, 10}, data.get(), Qt::CopyAction));
    // Qt hands the drag from one widget to the next as leave + enter.
    sendLeave(left);
    // This has to follow the leave directly. If the event loop ran in between, the leave would
    // count as the end of the drag.
    QVERIFY(sendEnter(right, {10, 10}, data.get(), Qt::CopyAction));
    // Runs before the drop on purpose: a leave still pending from the left child would end the
    // drag here, and the drop would be refused.
    QCoreApplication::processEvents();
    QCOMPARE(sendDrop(right, {10, 10}, data.get(), Qt::CopyAction), Qt::CopyAction);
    QCoreApplication::processEvents();
    QCOMPARE(log.str(), QStringLiteral("enter(10,10) over(110,10) drop[78]1"));
}

void DropComponentsTest::emptyDragtypes_refusesEveryEventAndDrop()
{
    QWidget window;
    TDropTextTarget target;
    target.Register(&window);
    // Connected before the log and run inside OnEnter. The cleared types have to count for that
    // same enter, since sendEnter already expects a refusal.
    connect(&target, &TDropTextTarget::OnEnter, &target, [&target] { target.setDragtypes({}); });
    EventLog log(&target);
    QSignalSpy drops(&target, &TDropTextTarget::OnDrop);
    auto data = textData(QStringLiteral("text/plain"), QByteArrayLiteral("x"));
    QVERIFY(
        !sendEnter(&window, {1, 1}, data.get(), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction));
    QVERIFY(
        !sendMove(&window, {1, 1}, data.get(), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction));
    QCOMPARE(
        sendDrop(&window, {1, 1}, data.get(), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction),
        Qt::IgnoreAction);
    QCOMPARE(drops.count(), 0);
    // A refusal for lack of an effect still raises events, unlike a drag without text: the enter
    // and the move are reported, and the refused drop ends the drag as a leave.
    QCOMPARE(log.str(), QStringLiteral("enter(1,1) over(1,1) leave"));
}

void DropComponentsTest::sourceWithoutCopy_refusedInEditMode()
{
    QWidget window;
    TDropTextTarget target;
    target.Register(&window);
    connect(&target, &TDropTextTarget::OnEnter, &target,
        [&target] { target.setDragtypes(DragType::Copy); });
    QSignalSpy drops(&target, &TDropTextTarget::OnDrop);
    auto data = textData(QStringLiteral("text/plain"), QByteArrayLiteral("x"));
    // The handler allows copies only and the source offers move and link, so no common action is
    // left. The text itself would be acceptable.
    QVERIFY(!sendEnter(&window, {1, 1}, data.get(), Qt::MoveAction | Qt::LinkAction));
    QCOMPARE(
        sendDrop(&window, {1, 1}, data.get(), Qt::MoveAction | Qt::LinkAction), Qt::IgnoreAction);
    QCOMPARE(drops.count(), 0);
}

void DropComponentsTest::childAddedLater_isWatched()
{
    QWidget window;
    TDropTextTarget target;
    target.Register(&window);
    // Both widgets are created after Register, and `inner` is a child of the late `panel`, not of
    // the window. The target therefore has to watch a new child at once, before that child gets
    // children of its own; no event loop runs in between.
    auto *panel = new QWidget(&window);
    auto *inner = new QWidget(panel);
    inner->setAcceptDrops(true);
    EventLog log(&target);
    auto data = textData(QStringLiteral("text/plain"), QByteArrayLiteral("y"));
    QVERIFY(sendEnter(inner, {0, 0}, data.get(), Qt::CopyAction));
    // A drop directly after the enter is enough; no move is needed in between, and none is made up
    // for the log.
    QCOMPARE(sendDrop(inner, {0, 0}, data.get(), Qt::CopyAction), Qt::CopyAction);
    QCOMPARE(log.str(), QStringLiteral("enter(0,0) drop[79]1"));
}

void DropComponentsTest::unregister_stopsTakingDrops()
{
    QWidget window;
    auto *child = new QWidget(&window);
    child->setAcceptDrops(true);
    TDropTextTarget target;
    target.Register(&window);
    QVERIFY(window.acceptDrops());
    target.Unregister();
    // A second call has to be harmless.
    target.Unregister();
    QVERIFY(!window.acceptDrops());
    EventLog log(&target);
    auto data = textData(QStringLiteral("text/plain"), QByteArrayLiteral("y"));
    // The results are not looked at, because `child` still accepts drops on its own account. What
    // counts is that the target no longer raises events for it.
    sendEnter(child, {0, 0}, data.get(), Qt::CopyAction);
    sendDrop(child, {0, 0}, data.get(), Qt::CopyAction);
    QCOMPARE(log.str(), QString());
}

void DropComponentsTest::registration_survivesNativeWindowRecreation()
{
    DndTestHost host;
    host.setItems({"a", "b"});
    host.resize(200, 200);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // Called once, after the first show, and not again below. What it set up has to carry over to
    // the later native windows.
    host.FormShow();
    const QWindow *before = host.windowHandle();
    Q_UNUSED(before);
    // Changing a window flag on a top-level widget hides it and can replace its native window, so
    // each change is followed by show() and another wait.
    host.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    host.setWindowFlag(Qt::WindowStaysOnTopHint, false);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QVERIFY(host.acceptDrops());
    auto data = textData(QStringLiteral("text/plain"), QByteArrayLiteral("c"));
    // At y = 190 in a window 200 high the point lies below the two short rows, so the drop appends
    // "c".
    QVERIFY(sendEnter(&host, {5, 190}, data.get(), Qt::CopyAction));
    QCOMPARE(sendDrop(&host, {5, 190}, data.get(), Qt::CopyAction), Qt::CopyAction);
    QCOMPARE(host.items(), (QByteArrayList{"a", "b", "c"}));
}

// The text goes in front of the item under the pointer: over row 1 of A, B, C it gives A, text, B,
// C. Appending therefore takes a point below the last item, as "on last item" shows with A, text,
// B. `text` has to match the bytes the test sends.
void DropComponentsTest::hostDrop_insertsAtPosition_data()
{
    QTest::addColumn<QByteArrayList>("items");
    QTest::addColumn<int>("overRow"); // -1: below the last item
    QTest::addColumn<QByteArrayList>("expected");
    const QByteArray text(" two\tlines\r\nkept ");
    QTest::addRow("on first item")
        << QByteArrayList{"A", "B"} << 0 << QByteArrayList{text, "A", "B"};
    QTest::addRow("on second item")
        << QByteArrayList{"A", "B", "C"} << 1 << QByteArrayList{"A", text, "B", "C"};
    QTest::addRow("on last item") << QByteArrayList{"A", "B"} << 1
                                  << QByteArrayList{"A", text, "B"};
    QTest::addRow("below the last")
        << QByteArrayList{"A", "B"} << -1 << QByteArrayList{"A", "B", text};
    QTest::addRow("empty list") << QByteArrayList{} << -1 << QByteArrayList{text};
}

void DropComponentsTest::hostDrop_insertsAtPosition()
{
    QFETCH(QByteArrayList, items);
    QFETCH(int, overRow);
    QFETCH(QByteArrayList, expected);
    DndTestHost host;
    host.resize(200, 300);
    host.setItems(items);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    host.FormShow();
    // Near the bottom of the 300-pixel window, below the few rows used here.
    QPoint over(10, 290);
    // The item's rectangle is in viewport coordinates, while the events go to the host, hence the
    // mapping. The rectangle needs a laid-out list, which is why the host is shown first.
    if (overRow >= 0)
        over = host.ListView1->viewport()->mapTo(
            &host, host.ListView1->visualItemRect(host.ListView1->item(overRow)).center());
    auto data = textData(QStringLiteral("text/plain"), QByteArray(" two\tlines\r\nkept "));
    // The drag enters at a corner and moves there once before it goes to the real place, so the
    // row has to follow the latest move and not the enter.
    QVERIFY(sendEnter(&host, {1, 1}, data.get(), Qt::CopyAction | Qt::MoveAction));
    QVERIFY(sendMove(&host, {1, 1}, data.get(), Qt::CopyAction | Qt::MoveAction));
    QVERIFY(sendMove(&host, over, data.get(), Qt::CopyAction | Qt::MoveAction));
    // Has to be checked before the drop, which sets the row back to -1.
    QCOMPARE(host.dropTargetRow(), overRow);
    // Shift asks for a move; the drop is still a copy.
    QCOMPARE(sendDrop(&host, over, data.get(), Qt::CopyAction | Qt::MoveAction, Qt::ShiftModifier),
        Qt::CopyAction);
    QCOMPARE(host.items(), expected);
    QCOMPARE(host.dropTargetRow(), -1);
    QVERIFY(host.Modified);
    // The new item is inserted without being selected.
    QVERIFY(host.ListView1->selectedItems().isEmpty());
}

// With EditMode off, the host refuses a drag that it would otherwise take: the data is plain text,
// a copy is allowed and the pointer is on item 0. The row must stay -1 during the drag too, so
// that the list doesn't promise a drop.
void DropComponentsTest::hostUseMode_refusesDropWithoutHighlight()
{
    DndTestHost host;
    host.resize(200, 300);
    host.setItems({"A", "B"});
    host.EditMode = false;
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    host.FormShow();
    const QPoint over = host.ListView1->viewport()->mapTo(
        &host, host.ListView1->visualItemRect(host.ListView1->item(0)).center());
    auto data = textData(QStringLiteral("text/plain"), QByteArrayLiteral("X"));
    QVERIFY(!sendEnter(&host, over, data.get(), Qt::CopyAction));
    QVERIFY(!sendMove(&host, over, data.get(), Qt::CopyAction));
    QCOMPARE(host.dropTargetRow(), -1);
    QCOMPARE(sendDrop(&host, over, data.get(), Qt::CopyAction), Qt::IgnoreAction);
    QCOMPARE(host.items(), (QByteArrayList{"A", "B"}));
    QVERIFY(!host.Modified);

    // The program's own drag-out coming back is refused the same way.
    std::unique_ptr<QMimeData> own(TDropTextSource::createDragData("A"));
    QVERIFY(!sendEnter(&host, over, own.get(), Qt::CopyAction));
    QCOMPARE(sendDrop(&host, over, own.get(), Qt::CopyAction), Qt::IgnoreAction);
    QCOMPARE(host.items(), (QByteArrayList{"A", "B"}));
}

void DropComponentsTest::hostDragLeaving_leavesNoHighlight()
{
    DndTestHost host;
    host.resize(200, 300);
    host.setItems({"A", "B"});
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    host.FormShow();
    const QPoint over = host.ListView1->viewport()->mapTo(
        &host, host.ListView1->visualItemRect(host.ListView1->item(1)).center());
    auto data = textData(QStringLiteral("text/plain"), QByteArrayLiteral("X"));
    QVERIFY(sendEnter(&host, over, data.get(), Qt::CopyAction));
    QVERIFY(sendMove(&host, over, data.get(), Qt::CopyAction));
    QCOMPARE(host.dropTargetRow(), 1);
    sendLeave(&host);
    // The highlight goes with OnLeave, which may come only after the event loop has run, so this
    // waits instead of comparing at once.
    QTRY_COMPARE(host.dropTargetRow(), -1);
    QCOMPARE(host.items(), (QByteArrayList{"A", "B"}));
    QVERIFY(!host.Modified);
}

// `expected` is the text/plain content after the copy. For the empty item that is "before", the
// text the test put there beforehand.
void DropComponentsTest::copy_putsExactBytesOrKeepsClipboard_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<QByteArray>("expected");
    QTest::addRow("text") << QByteArray("a\tb\r\nc ") << QByteArray("a\tb\r\nc ");
    QTest::addRow("not utf-8") << QByteArray("caf\xe9") << decodeItemText("caf\xe9").toUtf8();
    QTest::addRow("empty item keeps clipboard") << QByteArray() << QByteArray("before");
}

void DropComponentsTest::copy_putsExactBytesOrKeepsClipboard()
{
    QFETCH(QByteArray, item);
    QFETCH(QByteArray, expected);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    DndTestHost host;
    // The item is in row 1 behind another one, so copying the first row by mistake would be
    // noticed.
    host.setItems({"first", item});
    host.ListView1->setCurrentRow(1);
    host.Copy1Click();
    // The host reports errors to its fake dialogs. The list has to be empty for the empty item as
    // well: not copying it is no error.
    QCOMPARE(host.dialogs.errors, QStringList());
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    // With an empty item the clipboard still holds the earlier plain text, so the private type is
    // compared only for the other rows.
    QCOMPARE(data->data(QStringLiteral("text/plain")), expected);
    // Tavrolin's own type carries the exact bytes.
    if (!item.isEmpty())
        QCOMPARE(data->data(tavrolinItemMimeType()), item);
}

void DropComponentsTest::copyWithoutSelection_doesNothing()
{
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    DndTestHost host;
    host.setItems({"first"});
    // Takes away a selection that filling the list may have left behind.
    host.ListView1->clearSelection();
    host.Copy1Click();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    // Copying with nothing selected is passed over silently, without a message to the user.
    QCOMPARE(host.dialogs.errors, QStringList());
}

// The test class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included
// at the end, after the class is known.
QTEST_MAIN(DropComponentsTest)
#include "DropComponentsTest.moc"
