/*
 * Runs TForm1 under simulated mouse, key and drag events and compares items, selection, drop
 * highlight and clipboard with what is expected. makeForm builds a filled, active window in the
 * wanted mode, and helpers turn rows into viewport points. From there two paths are fed:
 * pressAndDrag sends mouse events for drags that begin in the list, dropFromOutside sends the
 * enter, move and drop events of a foreign drag. init has to come before makeForm, since it sets
 * the home folders and creates the dialogs the form is given; cleanup then checks that no override
 * cursor and no reported error remain.
 */
#include "FakeDesktopDialogs.h"
#include "document/ItemListModel.h"
#include "document/ItemText.h"
#include "ui/dnd/TDropTextSource.h"
#include "ui/dnd/TDropTextTarget.h"
#include "ui/list/ItemListView.h"
#include "ui/main/TForm1.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace tavrolin;

// Drag, drop and the clipboard in the main window on the offscreen
// platform: the list's reorder drag driven by mouse events on its
// viewport, text dropped from another program as the drag events Qt
// delivers for one, the mode refusals, Copy and the double-click.
class TForm1DragDropTest : public QObject
{
    Q_OBJECT

private:
    // Replacing it in init also deletes the previous test's folder, as QTemporaryDir removes its
    // directory when destroyed.
    std::unique_ptr<QTemporaryDir> m_home;
    // Errors are written down; questions answered No.
    std::unique_ptr<test::FakeDesktopDialogs> m_dialogs;

    // Returns null if the window is not exposed or activated in time, so callers check the result
    // with QVERIFY. The check cannot sit in here: on failure QVERIFY does a plain return, which a
    // function with a result does not allow.
    std::unique_ptr<TForm1> makeForm(const QList<QByteArray> &texts, bool editMode = true)
    {
        auto form = std::make_unique<TForm1>(
            QStringList{QCoreApplication::applicationFilePath()}, *m_dialogs);
        // Filling items() directly leaves the document unmodified, which the tests that expect
        // Modified() to be false depend on.
        for (const QByteArray &text : texts)
            form->document().items().Add(text);
        // A new form starts in edit mode, so one trigger of the toggle reaches use mode.
        if (!editMode)
            form->findChild<QAction *>(QStringLiteral("Mode"))->trigger();
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get()))
            return nullptr;
        // Activation arrives asynchronously, and keyboard focus only takes effect in an active
        // window; hence the wait below before the form is handed out.
        form->activateWindow();
        form->listView()->setFocus();
        if (!QTest::qWaitForWindowActive(form.get()))
            return nullptr;
        return form;
    }

    static QList<QByteArray> items(TForm1 &form)
    {
        QList<QByteArray> result;
        for (int i = 0; i < form.document().items().Count(); ++i)
            result.append(form.document().items().Get(i));
        return result;
    }

    // An item view receives mouse and drag events through its viewport, and visualRect uses the
    // same coordinates. The points passed around in these tests are therefore relative to this
    // widget, not to the form.
    static QWidget *viewport(TForm1 &form) { return form.listView()->viewport(); }

    // Computed from the current layout, so it has to be asked again once rows were inserted or
    // moved.
    static QPoint rowCenter(TForm1 &form, int row)
    {
        ItemListView *view = form.listView();
        return view->visualRect(view->model()->index(row, 0)).center();
    }

    // A point of the viewport below the last item.
    static QPoint belowItems(TForm1 &form) { return QPoint(10, viewport(form)->height() - 5); }

    // Moves the pointer from `from` to `to` in steps with the button held.
    static void dragTo(TForm1 &form, QPoint from, QPoint to)
    {
        // The start point itself is not sent and the last step lands exactly on `to`. From y 10 to
        // y 70 the moves go to 20, 30, 40, 50, 60 and 70, so the view sees a path rather than one
        // jump.
        const int steps = 6;
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(viewport(form), from + (to - from) * i / steps);
    }

    // Presses on `from` and moves toward `to`; the drag is left running.
    static void pressAndDrag(TForm1 &form, QPoint from, QPoint to)
    {
        QTest::mousePress(viewport(form), Qt::LeftButton, {}, from);
        dragTo(form, from, to);
    }

    // A view point in the window's coordinates, as drag events carry it.
    static QPoint windowPoint(TForm1 &form, QPoint viewportPos)
    {
        return viewport(form)->mapTo(&form, viewportPos);
    }

    // The caller owns the result: dropFromOutside wraps it in a unique_ptr, while
    // QClipboard::setMimeData takes it over. The bytes are stored under the one given format, with
    // no conversion.
    static QMimeData *textData(
        const QByteArray &bytes, const QString &format = QStringLiteral("text/plain"))
    {
        auto *data = new QMimeData;
        data->setData(format, bytes);
        return data;
    }

    // An outside drag entering over `enterAt`, moving to `dropAt` (viewport
    // points) and released there; returns whether the drop was accepted.
    static bool dropFromOutside(TForm1 &form, const QByteArray &bytes, QPoint enterAt,
        QPoint dropAt, Qt::DropActions actions = Qt::CopyAction,
        const QString &format = QStringLiteral("text/plain"))
    {
        // The three events below only point to this data, so it has to live until the drop has
        // been handled.
        std::unique_ptr<QMimeData> data(textData(bytes, format));
        QWidget *vp = viewport(form);
        QDragEnterEvent enter(enterAt, actions, data.get(), Qt::LeftButton, {});
        QCoreApplication::sendEvent(vp, &enter);
        QDragMoveEvent move(dropAt, actions, data.get(), Qt::LeftButton, {});
        QCoreApplication::sendEvent(vp, &move);
        // Sent even if the enter or move event was refused, where a real drag would not get this
        // far. A refusal therefore has to hold in the drop handling too, not just in the earlier
        // steps.
        QDropEvent drop(QPointF(dropAt), actions, data.get(), Qt::LeftButton, {});
        QCoreApplication::sendEvent(vp, &drop);
        // Acceptance alone is not enough: a drop taken as a move would tell the other program to
        // delete its text, so anything but a copy counts as refused.
        return drop.isAccepted() && drop.dropAction() == Qt::CopyAction;
    }

    static QByteArray clipboardBytes()
    {
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        // Missing clipboard data and data without text/plain both read as an empty array, which
        // differs from the "before" that tests put there first.
        return data ? data->data(QStringLiteral("text/plain")) : QByteArray();
    }

private slots:
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("Tavrolin")); }

    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        // On Linux Qt derives the user's config and data folders from these variables, so they are
        // set before a form exists and keep the tests away from the real user's files.
        qputenv("HOME", m_home->path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", m_home->filePath(QStringLiteral("config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", m_home->filePath(QStringLiteral("data")).toLocal8Bit());
        m_dialogs = std::make_unique<test::FakeDesktopDialogs>();
    }

    void cleanup()
    {
        // Runs after each test, even a failed one. A drag that ended without restoring its cursor
        // would leave an override on the whole application and disturb the tests that follow.
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QCOMPARE(m_dialogs->errors, QStringList());
    }

    void components_areNamedAndTheWindowIsRegistered()
    {
        auto form = makeForm({});
        QVERIFY(form);
        // Found by object name, so the names are part of what is checked.
        auto *source = form->findChild<TDropTextSource *>(QStringLiteral("DropTextSource1"));
        auto *target = form->findChild<TDropTextTarget *>(QStringLiteral("DropTextTarget1"));
        QVERIFY(source);
        QVERIFY(target);
        QCOMPARE(source->Dragtypes(), DragTypes(DragType::Copy));
        QCOMPARE(target->registeredWindow(), form.get());
        // Called by hand while the form is still alive, so that the cleared registration can be
        // read from the target.
        form->FormDestroy();
        QCOMPARE(target->registeredWindow(), nullptr);
    }

    // --- reorder drag in edit mode ------------------------------------------

    void reorder_data()
    {
        // In either direction the dragged item ends at the index its target had. A from 0 onto 2
        // gives B C A D with A at 2; D from 3 onto 1 gives A D B C with D at 1.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("onto"); // -1: the empty part, -2: outside the list
        QTest::addColumn<bool>("escape");
        QTest::addColumn<QByteArrayList>("expected");
        QTest::addColumn<bool>("modified");
        QTest::addRow("A onto C: dragged down, lands after")
            << 0 << 2 << false << QByteArrayList{"B", "C", "A", "D"} << true;
        QTest::addRow("D onto B: dragged up, lands before")
            << 3 << 1 << false << QByteArrayList{"A", "D", "B", "C"} << true;
        // The order stays the same, yet the drop counts as carried out: the document becomes
        // modified and the selection is lost as after a real move.
        QTest::addRow("B onto itself")
            << 1 << 1 << false << QByteArrayList{"A", "B", "C", "D"} << true;
        // From here on no drop takes place, so both the order and the unmodified state have to
        // survive.
        QTest::addRow("A onto the empty part")
            << 0 << -1 << false << QByteArrayList{"A", "B", "C", "D"} << false;
        QTest::addRow("A released outside")
            << 0 << -2 << false << QByteArrayList{"A", "B", "C", "D"} << false;
        QTest::addRow("A onto C, Esc")
            << 0 << 2 << true << QByteArrayList{"A", "B", "C", "D"} << false;
    }

    void reorder()
    {
        QFETCH(int, from);
        QFETCH(int, onto);
        QFETCH(bool, escape);
        QFETCH(QByteArrayList, expected);
        QFETCH(bool, modified);
        auto form = makeForm({"A", "B", "C", "D"});
        QVERIFY(form);
        ItemListView *view = form->listView();
        const QPoint start = rowCenter(*form, from);
        const QPoint end = onto >= 0 ? rowCenter(*form, onto)
            : onto == -1             ? belowItems(*form)
                                     : QPoint(viewport(*form)->width() + 40, start.y());
        // Keep the drag past the drag distance even when dropped on itself.
        const QPoint detour = start + QPoint(0, QApplication::startDragDistance() + 3);
        // Going by the detour starts the drag first. For B onto itself the end equals the start,
        // and without the detour the pointer would never leave the drag distance.
        pressAndDrag(*form, start, detour);
        QVERIFY(view->isReordering());
        // The press selected the row, and the drag carries that selected item.
        QCOMPARE(view->selectedRow(), from);
        dragTo(*form, detour, end);
        // Esc ends the drag while the button is still down. The release below then happens over
        // row C without a running drag and must not move A.
        if (escape) {
            QTest::keyClick(view, Qt::Key_Escape);
            QVERIFY(!view->isReordering());
        }
        QTest::mouseRelease(viewport(*form), Qt::LeftButton, {}, end);
        QVERIFY(!view->isReordering());
        QCOMPARE(items(*form), expected);
        QCOMPARE(form->document().Modified(), modified);
        // However the drag ended, by drop, refusal or Esc, no highlight may stay behind.
        QCOMPARE(view->dropTargetRow(), -1);
        if (modified) {
            // Rebuilt: nothing selected or focused.
            QCOMPARE(view->selectedRow(), -1);
            QCOMPARE(view->focusedRow(), -1);
        }
    }

    void reorder_highlightFollowsItemsOnly()
    {
        auto form = makeForm({"A", "B", "C"});
        QVERIFY(form);
        ItemListView *view = form->listView();
        QWidget *vp = viewport(*form);
        QTest::mousePress(vp, Qt::LeftButton, {}, rowCenter(*form, 0));
        // Within the drag distance nothing starts, and the selection stays.
        QTest::mouseMove(vp, rowCenter(*form, 0) + QPoint(1, 1));
        QVERIFY(!view->isReordering());
        QTest::mouseMove(vp, rowCenter(*form, 2));
        QVERIFY(view->isReordering());
        QCOMPARE(view->dropTargetRow(), 2);
        QCOMPARE(view->selectedRow(), 0);
        // overrideCursor() is null when no override is set, so reading its shape relies on the
        // running drag having set one.
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
        // The empty part keeps the last highlight but refuses the drop.
        QTest::mouseMove(vp, belowItems(*form));
        QCOMPARE(view->dropTargetRow(), 2);
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::ForbiddenCursor);
        QTest::mouseMove(vp, rowCenter(*form, 1));
        QCOMPARE(view->dropTargetRow(), 1);
        // Leaving the list removes it.
        QTest::mouseMove(vp, QPoint(-30, rowCenter(*form, 1).y()));
        QCOMPARE(view->dropTargetRow(), -1);
        // Leaving the list does not end the drag; coming back over an item brings the highlight
        // back.
        QTest::mouseMove(vp, rowCenter(*form, 1));
        QCOMPARE(view->dropTargetRow(), 1);
        // Released over the empty part: the highlight stayed, yet no drop.
        QTest::mouseMove(vp, belowItems(*form));
        QTest::mouseRelease(vp, Qt::LeftButton, {}, belowItems(*form));
        QCOMPARE(items(*form), (QByteArrayList{"A", "B", "C"}));
        QCOMPARE(view->dropTargetRow(), -1);
        QVERIFY(!form->document().Modified());
    }

    void reorder_endsWhenTheModeChanges()
    {
        auto form = makeForm({"A", "B"});
        QVERIFY(form);
        pressAndDrag(*form, rowCenter(*form, 0), rowCenter(*form, 1));
        QVERIFY(form->listView()->isReordering());
        // The mode changes with the button still down, so the release below reaches a list whose
        // drag is already cancelled. It must neither move A nor leave a highlight.
        form->findChild<QAction *>(QStringLiteral("Mode"))->trigger();
        QVERIFY(!form->listView()->isReordering());
        QTest::mouseRelease(viewport(*form), Qt::LeftButton, {}, rowCenter(*form, 1));
        QCOMPARE(items(*form), (QByteArrayList{"A", "B"}));
        QCOMPARE(form->listView()->dropTargetRow(), -1);
    }

    void clickOnSelectedItem_stillOpensTheEditor()
    {
        auto form = makeForm({"A", "B"});
        QVERIFY(form);
        QWidget *vp = viewport(*form);
        // The first click selects B, the second one hits an item already selected and asks for the
        // editor. The press handling that may start a drag must not swallow that second click.
        QTest::mouseClick(vp, Qt::LeftButton, {}, rowCenter(*form, 1));
        QTest::mouseClick(vp, Qt::LeftButton, {}, rowCenter(*form, 1));
        // Waits, because the editor need not open within the click itself.
        QTRY_VERIFY(form->isEditing());
    }

    // --- use mode: drag out -------------------------------------------------

    void useMode_dragOut_offersTheItemAndKeepsIt()
    {
        if (QGuiApplication::platformName() == u"windows"_qs) {
            // Qt's drag on Windows waits, before it enters OLE's drag loop,
            // for the system's own mouse message of the window that has the
            // focus (a real move with the button down); simulated events
            // bring none, so the drag would never start nor end.
            QSKIP("a drag out waits for a real mouse move on Windows");
        }
        auto form = makeForm({"A", QByteArray(" b\tx "), "C"}, false);
        QVERIFY(form);
        TDropTextSource *source = form->dropTextSource();
        // The timer's callback holds this by reference, so the QTRY_VERIFY below also serves to
        // keep the function from returning before the callback has run. The timer is armed before
        // the drag starts, as nothing after pressAndDrag would run while the drag loop is active.
        bool ran = false;
        // The drag loop runs inside the move that starts it: end it there.
        QTimer::singleShot(200, form.get(), [&] {
            ran = true;
            // Sent to the window handle rather than to the list, so the key takes the way in that
            // a key from the platform would take.
            QTest::keyClick(form->windowHandle(), Qt::Key_Escape);
        });
        pressAndDrag(*form, rowCenter(*form, 1), rowCenter(*form, 2));
        QTRY_VERIFY(ran);
        // The text belongs to row 1, where the press was, not to row 2 under the pointer, and its
        // outer spaces and tab are kept.
        QCOMPARE(source->Text(), QByteArray(" b\tx "));
        QVERIFY(!form->listView()->isReordering());
        QTest::mouseRelease(viewport(*form), Qt::LeftButton, {}, rowCenter(*form, 2));
        QCOMPARE(items(*form), (QByteArrayList{"A", " b\tx ", "C"}));
        QVERIFY(!form->document().Modified());
        QCOMPARE(form->listView()->dropTargetRow(), -1);
    }

    void startDrag_withoutSelection_dragsNothing()
    {
        auto form = makeForm({"A"}, false);
        QVERIFY(form);
        // A marker: if the start of the drag got as far as filling the source without a selected
        // item, this text would be gone.
        form->dropTextSource()->setText("before");
        form->ListView1StartDrag();
        QCOMPARE(form->dropTextSource()->Text(), QByteArray("before"));
    }

    // --- drops from other programs ------------------------------------------

    void drop_editMode_insertsAtPointer_data()
    {
        QTest::addColumn<QByteArrayList>("before");
        QTest::addColumn<int>("onRow"); // -1: below the last item
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArrayList>("expected");
        // Line break, tab and outer spaces are there to show that a drop becomes a single item
        // with its bytes unchanged, neither split into lines nor trimmed.
        const QByteArray text(" two\r\nlines\t ");
        // The text goes in before the item under the pointer: on row 0 it becomes the first item,
        // on row 1 of A and B it lands between them. Only the part below the items appends.
        QTest::addRow("on the first item")
            << QByteArrayList{"A", "B"} << 0 << QStringLiteral("text/plain")
            << QByteArrayList{text, "A", "B"};
        // X11's own name for UTF-8 text; Windows offers text as text/plain.
        const QString systemUtf8 = QGuiApplication::platformName() == u"windows"_qs
            ? QStringLiteral("text/plain")
            : QStringLiteral("UTF8_STRING");
        QTest::addRow("on the last item")
            << QByteArrayList{"A", "B"} << 1 << systemUtf8 << QByteArrayList{"A", text, "B"};
        QTest::addRow("below the last item")
            << QByteArrayList{"A", "B"} << -1 << QStringLiteral("text/plain;charset=utf-8")
            << QByteArrayList{"A", "B", text};
        // With no rows there is nothing but the empty part, and appending makes the text item 0.
        QTest::addRow("empty list")
            << QByteArrayList{} << -1 << QStringLiteral("text/plain") << QByteArrayList{text};
    }

    void drop_editMode_insertsAtPointer()
    {
        QFETCH(QByteArrayList, before);
        QFETCH(int, onRow);
        QFETCH(QString, format);
        QFETCH(QByteArrayList, expected);
        auto form = makeForm(before);
        QVERIFY(form);
        const QPoint at = onRow >= 0 ? rowCenter(*form, onRow) : belowItems(*form);
        // The drag enters over the empty part and then moves to `at`, so the position has to come
        // from the drop and not from the entry. Move is offered beside copy, yet the helper
        // returns true only for a copy.
        QVERIFY(dropFromOutside(*form, " two\r\nlines\t ", belowItems(*form), at,
            Qt::CopyAction | Qt::MoveAction, format));
        QCOMPARE(items(*form), expected);
        QVERIFY(form->document().Modified());
        QCOMPARE(form->listView()->dropTargetRow(), -1);
        // Nothing was selected before, and the new item is neither selected nor opened for
        // editing.
        QCOMPARE(form->listView()->selectedRow(), -1);
        QVERIFY(!form->isEditing());
    }

    void drop_keepsTheSelectionOnItsItem()
    {
        auto form = makeForm({"A", "B"});
        QVERIFY(form);
        form->listView()->selectRow(0);
        QVERIFY(dropFromOutside(*form, "new", rowCenter(*form, 0), rowCenter(*form, 0)));
        QCOMPARE(items(*form), (QByteArrayList{"new", "A", "B"}));
        // The selection follows the item, not the row number: A was at 0, "new" went in before it,
        // so A is now selected at 1.
        QCOMPARE(form->listView()->selectedRow(), 1);
    }

    void drop_highlightFollowsPointerAndGoesOnLeave()
    {
        auto form = makeForm({"A", "B"});
        QVERIFY(form);
        // Declared before the events, which only point to it. They are sent one at a time instead
        // of through dropFromOutside, since the highlight is read between them and no drop
        // follows.
        std::unique_ptr<QMimeData> data(textData("x"));
        QWidget *vp = viewport(*form);
        QDragEnterEvent enter(rowCenter(*form, 0), Qt::CopyAction, data.get(), Qt::LeftButton, {});
        QCoreApplication::sendEvent(vp, &enter);
        QDragMoveEvent over(rowCenter(*form, 1), Qt::CopyAction, data.get(), Qt::LeftButton, {});
        QCoreApplication::sendEvent(vp, &over);
        QCOMPARE(form->listView()->dropTargetRow(), 1);
        QDragMoveEvent empty(belowItems(*form), Qt::CopyAction, data.get(), Qt::LeftButton, {});
        QCoreApplication::sendEvent(vp, &empty);
        // Unlike in a reorder drag, where the empty part keeps the last highlight, an outside drag
        // clears it there, because a drop would append and not go before an item.
        QCOMPARE(form->listView()->dropTargetRow(), -1);
        QDragMoveEvent back(rowCenter(*form, 0), Qt::CopyAction, data.get(), Qt::LeftButton, {});
        QCoreApplication::sendEvent(vp, &back);
        QCOMPARE(form->listView()->dropTargetRow(), 0);
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(vp, &leave);
        // Waits, as the highlight may be cleared only after the leave event has been handled.
        QTRY_COMPARE(form->listView()->dropTargetRow(), -1);
        QCOMPARE(items(*form), (QByteArrayList{"A", "B"}));
        QVERIFY(!form->document().Modified());
    }

    void drop_refused_data()
    {
        // Each row breaks a single condition and meets the others: edit mode, a text format, and
        // copy among the offered actions. That way a row that fails points to the condition that
        // was not enforced.
        QTest::addColumn<bool>("editMode");
        QTest::addColumn<QString>("format");
        // The actions travel as a plain int, and the test turns them back into Qt::DropActions.
        QTest::addColumn<int>("actions");
        QTest::addRow("use mode") << false << QStringLiteral("text/plain")
                                  << int(Qt::CopyAction | Qt::MoveAction);
        QTest::addRow("no text offered")
            << true << QStringLiteral("image/png") << int(Qt::CopyAction);
        QTest::addRow("move only") << true << QStringLiteral("text/plain") << int(Qt::MoveAction);
        QTest::addRow("link only") << true << QStringLiteral("text/plain") << int(Qt::LinkAction);
    }

    void drop_refused()
    {
        QFETCH(bool, editMode);
        QFETCH(QString, format);
        QFETCH(int, actions);
        auto form = makeForm({"A", "B"}, editMode);
        QVERIFY(form);
        QVERIFY(!dropFromOutside(*form, "x", rowCenter(*form, 0), rowCenter(*form, 1),
            Qt::DropActions(actions), format));
        QCOMPARE(items(*form), (QByteArrayList{"A", "B"}));
        QVERIFY(!form->document().Modified());
        // A refused drag must not leave a highlight, although its move event passed over row 1.
        QCOMPARE(form->listView()->dropTargetRow(), -1);
    }

    void drop_afterStayOnTopSwitchedTwice_stillLands()
    {
        auto form = makeForm({"A"});
        QVERIFY(form);
        QAction *stay = form->findChild<QAction *>(QStringLiteral("StayonTop1"));
        // Changing such a flag can hide a Qt window and give it a new native one. Two triggers
        // return to the first state, but the window has been through the change twice, so the test
        // waits for exposure again before it checks that drops are still registered and delivered.
        stay->trigger();
        stay->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCOMPARE(form->dropTextTarget()->registeredWindow(), form.get());
        QVERIFY(dropFromOutside(*form, "again", belowItems(*form), belowItems(*form)));
        QCOMPARE(items(*form), (QByteArrayList{"A", "again"}));
    }

    // --- clipboard and double-click -------------------------------------------

    void copy_data()
    {
        QTest::addColumn<bool>("editMode");
        QTest::addColumn<int>("row"); // -1: no selection
        QTest::addColumn<QByteArray>("clipboard");
        // Not UTF-8: other programs get the text the list shows, in UTF-8.
        const QByteArray shown = decodeItemText("caf\xe9\t \r\nx ").toUtf8();
        // Both modes copy the whole item, including its line break and trailing space.
        QTest::addRow("use mode") << false << 0 << shown;
        QTest::addRow("edit mode") << true << 0 << shown;
        // Row 1 is the empty item. Copying it must leave "before" in place instead of clearing the
        // clipboard.
        QTest::addRow("empty item keeps the clipboard") << false << 1 << QByteArray("before");
        QTest::addRow("no selection") << true << -1 << QByteArray("before");
    }

    void copy()
    {
        QFETCH(bool, editMode);
        QFETCH(int, row);
        QFETCH(QByteArray, clipboard);
        auto form = makeForm({QByteArray("caf\xe9\t \r\nx "), QByteArray()}, editMode);
        QVERIFY(form);
        // The clipboard is shared by all tests in this process, so each data row starts from a
        // known text. The clipboard takes ownership of the data.
        QGuiApplication::clipboard()->setMimeData(textData("before"));
        // For -1 no row is selected, which relies on a new form having no selection.
        if (row >= 0)
            form->listView()->selectRow(row);
        QTest::keyClick(form->listView(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboardBytes(), clipboard);
    }

    void doubleClick_data()
    {
        // Four cases, from the two modes and from hitting an item or the empty part. The clipboard
        // starts as "before" and A is selected, so an unwanted copy shows up as a changed
        // clipboard.
        QTest::addColumn<bool>("editMode");
        QTest::addColumn<bool>("onItem");
        QTest::addColumn<QByteArray>("clipboard");
        QTest::addColumn<QByteArrayList>("expected");
        QTest::addColumn<QString>("editor"); // the open editor's text, empty: none
        QTest::addRow("use mode, item: copies")
            << false << true << QByteArray("B") << QByteArrayList{"A", "B"} << QString();
        QTest::addRow("use mode, empty part: nothing")
            << false << false << QByteArray("before") << QByteArrayList{"A", "B"} << QString();
        QTest::addRow("edit mode, item: edits it")
            << true << true << QByteArray("before") << QByteArrayList{"A", "B"}
            << QStringLiteral("B");
        // The new item gets the text "(edit)" and its editor opens at once, so both the list and
        // the editor are expected to show it.
        QTest::addRow("edit mode, empty part: adds an item")
            << true << false << QByteArray("before") << QByteArrayList{"A", "B", "(edit)"}
            << QStringLiteral("(edit)");
    }

    void doubleClick()
    {
        QFETCH(bool, editMode);
        QFETCH(bool, onItem);
        QFETCH(QByteArray, clipboard);
        QFETCH(QByteArrayList, expected);
        QFETCH(QString, editor);
        auto form = makeForm({"A", "B"}, editMode);
        QVERIFY(form);
        QGuiApplication::clipboard()->setMimeData(textData("before"));
        // A is selected but the double-click goes to B or below it. Getting "B" on the clipboard
        // proves that the item under the pointer counts, not the earlier selection.
        form->listView()->selectRow(0);
        QTest::mouseDClick(
            viewport(*form), Qt::LeftButton, {}, onItem ? rowCenter(*form, 1) : belowItems(*form));
        QCOMPARE(clipboardBytes(), clipboard);
        QCOMPARE(items(*form), expected);
        // True in one of the four cases only, where an item was added. Opening the editor on B
        // changes nothing yet.
        QCOMPARE(form->document().Modified(), editMode && !onItem);
        QCOMPARE(form->isEditing(), !editor.isEmpty());
        if (!editor.isEmpty()) {
            // The editor is looked up by object name among the form's children; the check comes
            // before its text is read through the pointer.
            auto *line = form->findChild<QLineEdit *>(QStringLiteral("ListView1Editor"));
            QVERIFY(line);
            QCOMPARE(line->text(), editor);
        }
    }
};

// Creates the QApplication that the widgets and the clipboard need before it runs the tests.
QTEST_MAIN(TForm1DragDropTest)
#include "TForm1DragDropTest.moc"
