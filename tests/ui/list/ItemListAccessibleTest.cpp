#include "ui/list/ItemListAccessible.h"
#include "document/ItemList.h"
#include "document/ItemListModel.h"
#include "document/ItemText.h"
#include "platform/FileName.h"
#include "ui/list/ItemEditor.h"
#include "ui/list/ItemListView.h"

#include <QAccessible>
#include <QTest>
// Qt's own accessibility tests switch the platform's accessibility on the
// same way: nothing public does it without an assistive technology.
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

#include <memory>

using namespace tavrolin;

namespace {

// What the view reported: type and child, in order.
struct Reported
{
    QAccessible::Event type;
    int child;
    bool operator==(const Reported &) const = default;
};
QList<Reported> g_reported;
// The rows whose editable and read-only states were reported as changed.
QList<int> g_editableChanged;
// The names the list had as each NameChanged event went out.
QStringList g_named;
QObject *g_watched = nullptr;

void recordEvent(QAccessibleEvent *event)
{
    if (event->object() == g_watched && event->type() == QAccessible::NameChanged)
        g_named.append(event->accessibleInterface()->text(QAccessible::Name));
    if (event->object() == g_watched && event->type() == QAccessible::StateChanged) {
        const QAccessible::State changed
            = static_cast<QAccessibleStateChangeEvent *>(event)->changedStates();
        if (changed.editable && changed.readOnly)
            g_editableChanged.append(event->child());
    }
    if (event->object() == g_watched && event->child() >= 0
        && (event->type() == QAccessible::Focus || event->type() == QAccessible::SelectionAdd
            || event->type() == QAccessible::SelectionRemove)) {
        g_reported.append({event->type(), event->child()});
    }
}

} // namespace

// The list as assistive technology sees it: one child per item with its
// text and states, the focus and selection reported as they change, items
// that stay themselves while rows come and go, and nothing that costs work
// in proportion to the list's length.
class ItemListAccessibleTest : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        ItemList items;
        std::unique_ptr<ItemListModel> model;
        ItemListView view;

        explicit Fixture(const QByteArrayList &texts)
        {
            for (const QByteArray &text : texts)
                items.Add(text);
            model = std::make_unique<ItemListModel>(items);
            view.setModel(model.get());
            view.resize(300, 20 * view.rowHeight());
            view.show();
        }
        ~Fixture() { view.setModel(nullptr); }

        QAccessibleInterface *list() { return QAccessible::queryAccessibleInterface(&view); }
        QAccessibleInterface *item(int row) { return list()->child(row); }
    };

    static QByteArrayList numbered(int count)
    {
        QByteArrayList texts;
        texts.reserve(count);
        for (int i = 0; i < count; ++i)
            texts.append(QByteArray::number(i));
        return texts;
    }

private slots:
    void initTestCase()
    {
        QPlatformIntegration *integration = QGuiApplicationPrivate::platformIntegration();
        QVERIFY(integration && integration->accessibility());
        integration->accessibility()->setActive(true);
        QVERIFY(QAccessible::isActive());
        QAccessible::installUpdateHandler(recordEvent);
    }

    void cleanupTestCase() { QAccessible::installUpdateHandler(nullptr); }

    void init()
    {
        g_reported.clear();
        g_editableChanged.clear();
        g_named.clear();
    }

    void cleanup() { g_watched = nullptr; }

    void list_hasOneChildPerItemWithItsText()
    {
        const QByteArrayList texts{"first", " two  words ", "caf\xe9", ""};
        Fixture f(texts);
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        QAccessibleInterface *list = f.list();
        QVERIFY(list);
        QCOMPARE(list->role(), QAccessible::List);
        QCOMPARE(list->childCount(), texts.size());
        QVERIFY(list->tableInterface());
        QCOMPARE(list->tableInterface()->rowCount(), texts.size());
        QCOMPARE(list->tableInterface()->columnCount(), 1);
        for (int row = 0; row < texts.size(); ++row) {
            QAccessibleInterface *item = list->child(row);
            QVERIFY(item);
            QVERIFY(item->isValid());
            QCOMPARE(item->role(), QAccessible::ListItem);
            QCOMPARE(item->text(QAccessible::Name), decodeItemText(texts.at(row)));
            QCOMPARE(list->indexOfChild(item), row);
            QCOMPARE(item->parent(), list);
            QCOMPARE(list->child(row), item); // the same item each time
            QCOMPARE(item->tableCellInterface()->rowIndex(), row);
            QCOMPARE(list->tableInterface()->cellAt(row, 0), item);
            // Where it is painted.
            const QRect rect = f.view.visualRect(f.model->index(row));
            QCOMPARE(item->rect().topLeft(), f.view.viewport()->mapToGlobal(rect.topLeft()));
            QCOMPARE(list->childAt(item->rect().center().x(), item->rect().center().y()), item);
        }
        QCOMPARE(list->child(texts.size()), nullptr);
        QCOMPARE(list->child(-1), nullptr);
    }

    void keys_moveSelectedAndFocusedStates_andReportThem()
    {
        Fixture f({"A", "B", "C"});
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        f.view.activateWindow();
        f.view.setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(f.view.hasFocus());
        g_watched = &f.view;
        QAccessibleInterface *list = f.list();
        for (int row = 0; row < 3; ++row) {
            QVERIFY(!f.item(row)->state().selected);
            QVERIFY(!f.item(row)->state().focused);
            QVERIFY(f.item(row)->state().selectable);
        }
        QCOMPARE(list->focusChild(), nullptr);
        g_reported.clear();

        QTest::keyClick(&f.view, Qt::Key_Down);
        QVERIFY(f.item(0)->state().selected);
        QVERIFY(f.item(0)->state().focused);
        QCOMPARE(list->focusChild(), f.item(0));
        QCOMPARE(list->tableInterface()->selectedRows(), QList<int>{0});
        QCOMPARE(list->tableInterface()->selectedCells(), QList<QAccessibleInterface *>{f.item(0)});
        QVERIFY(g_reported.contains(Reported{QAccessible::SelectionAdd, 0}));
        QVERIFY(g_reported.contains(Reported{QAccessible::Focus, 0}));
        g_reported.clear();

        QTest::keyClick(&f.view, Qt::Key_Down);
        QVERIFY(!f.item(0)->state().selected);
        QVERIFY(!f.item(0)->state().focused);
        QVERIFY(f.item(1)->state().selected);
        QVERIFY(f.item(1)->state().focused);
        QVERIFY(list->tableInterface()->isRowSelected(1));
        QVERIFY(g_reported.contains(Reported{QAccessible::SelectionRemove, 0}));
        QVERIFY(g_reported.contains(Reported{QAccessible::SelectionAdd, 1}));
        QVERIFY(g_reported.contains(Reported{QAccessible::Focus, 1}));
        g_reported.clear();

        // A rebuild leaves nothing selected, and says so.
        f.view.clearSelectionAndFocus();
        QVERIFY(!f.item(1)->state().selected);
        QCOMPARE(list->tableInterface()->selectedRowCount(), 0);
        QCOMPARE(g_reported.size(), 1);
        QVERIFY(g_reported.first() == (Reported{QAccessible::SelectionRemove, 1}));
    }

    void selectRow_fromAssistiveTechnology()
    {
        Fixture f({"A", "B", "C"});
        QAccessibleTableInterface *table = f.list()->tableInterface();
        QVERIFY(table->selectRow(2));
        QCOMPARE(f.view.selectedRow(), 2);
        QVERIFY(table->unselectRow(2));
        QCOMPARE(f.view.selectedRow(), -1);
        QVERIFY(!table->selectRow(3));
    }

    // A kept item stays the same item while rows are inserted, removed or
    // moved around it; a removed item's interface goes.
    void modelChanges_itemsStayThemselves()
    {
        Fixture f(numbered(10));
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        QAccessibleInterface *five = f.item(5);
        QCOMPARE(five->text(QAccessible::Name), QStringLiteral("5"));
        const QAccessible::Id fiveId = QAccessible::uniqueId(five);

        f.items.Insert(0, "new");
        QCOMPARE(f.list()->childCount(), 11);
        QCOMPARE(f.item(6), five);
        QCOMPARE(five->text(QAccessible::Name), QStringLiteral("5"));
        QCOMPARE(f.list()->indexOfChild(five), 6);

        f.items.Delete(0);
        QCOMPARE(f.item(5), five);
        QCOMPARE(five->text(QAccessible::Name), QStringLiteral("5"));

        f.items.Delete(5);
        QCOMPARE(QAccessible::accessibleInterface(fiveId), nullptr);
        QCOMPARE(f.item(5)->text(QAccessible::Name), QStringLiteral("6"));

        f.items.Move(0, 8);
        QCOMPARE(f.item(8)->text(QAccessible::Name), QStringLiteral("0"));
        QCOMPARE(f.item(0)->text(QAccessible::Name), QStringLiteral("1"));

        f.items.Clear();
        QCOMPARE(f.list()->childCount(), 0);
        QCOMPARE(f.item(0), nullptr);
    }

    // Edit mode on and off: every item reads as editable, then read-only;
    // the change is reported for the items a client holds on screen and
    // the current one, never walked over the whole list.
    void editMode_itemsReadEditableOrReadOnly_reportedForHeldVisibleItems()
    {
        Fixture f(numbered(100000));
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        g_watched = &f.view;
        // The current item off screen, the top of the list shown.
        f.view.selectionModel()->setCurrentIndex(
            f.model->index(70000), QItemSelectionModel::NoUpdate);
        f.view.scrollTo(f.model->index(0));
        QAccessibleInterface *top = f.item(0);
        QAccessibleInterface *shown = f.item(3);
        QAccessibleInterface *current = f.item(70000);
        QAccessibleInterface *far = f.item(50000);
        QVERIFY(!top->state().editable);
        QVERIFY(top->state().readOnly);

        for (const bool editable : {true, false}) {
            g_editableChanged.clear();
            f.model->setEditable(editable);
            QCOMPARE(g_editableChanged, QList<int>({0, 3, 70000}));
            for (QAccessibleInterface *item : {top, shown, current, far}) {
                QCOMPARE(item->state().editable, editable);
                QCOMPARE(item->state().readOnly, !editable);
            }
            // An item first asked for afterwards reads the new state too.
            QCOMPARE(f.item(editable ? 90000 : 90001)->state().editable, editable);
        }
        g_watched = nullptr;
    }

    // The list's name says which list it is and the mode it is in; each
    // change goes out as NameChanged (with the new name in place), and a
    // name set again unchanged sends nothing.
    void listName_saysModeAndFile_announcedOnChange_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("editMode");
        QTest::addColumn<QString>("name");
        QTest::addRow("use mode") << QStringLiteral("/home/u/lists/list.tvl") << false
                                  << QStringLiteral("Items, using list.tvl");
        QTest::addRow("edit mode") << QStringLiteral("/home/u/lists/list.tvl") << true
                                   << QStringLiteral("Items, editing list.tvl");
        QTest::addRow("untitled") << QStringLiteral("(untitled)") << true
                                  << QStringLiteral("Items, editing (untitled)");
        QTest::addRow("dot in the folder only")
            << QStringLiteral("/a.b/work") << false << QStringLiteral("Items, using work");
        // A byte that is not UTF-8 reads as U+FFFD, as in the title.
        QTest::addRow("name not UTF-8") << fileNameFromBytes("/tmp/liste-\xe9.tvl") << false
                                        << QStringLiteral("Items, using liste-\uFFFD.tvl");
        QTest::addRow("no document yet") << QString() << false << QStringLiteral("Items");
    }

    void listName_saysModeAndFile_announcedOnChange()
    {
        QFETCH(QString, fileName);
        QFETCH(bool, editMode);
        QFETCH(QString, name);
        Fixture f({"A"});
        g_watched = &f.view;
        // From another name, so that every row is a change.
        f.view.setShownList(QStringLiteral("/other.tvl"), !editMode);
        g_named.clear();

        f.view.setShownList(fileName, editMode);
        QCOMPARE(f.list()->text(QAccessible::Name), name);
        QCOMPARE(g_named, QStringList{name});
        f.view.setShownList(fileName, editMode);
        QCOMPARE(g_named, QStringList{name});
        // The list keeps its own interface, the name on it.
        QCOMPARE(f.list()->role(), QAccessible::List);
    }

    void editor_isNamedItemText()
    {
        Fixture f({"A", "B"});
        f.model->setEditable(true);
        f.view.setEditable(true);
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        f.view.editRow(1);
        auto *editor = f.view.findChild<ItemEditor *>();
        QVERIFY(editor);
        QAccessibleInterface *field = QAccessible::queryAccessibleInterface(editor);
        QVERIFY(field);
        QCOMPARE(field->text(QAccessible::Name), QStringLiteral("Item text"));
        QCOMPARE(field->role(), QAccessible::EditableText);
        QCOMPARE(field->text(QAccessible::Value), QStringLiteral("B"));
    }

    // The keyboard position placed by the program: the current item moves
    // (focused state, Focus event, where the next Down starts) and the
    // selection stays where it was.
    void keyboardRow_movesFocusNotSelection()
    {
        Fixture f({"A", "B", "C", "D", "E"});
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        f.view.activateWindow();
        f.view.setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(f.view.hasFocus());
        g_watched = &f.view;
        QAccessibleInterface *list = f.list();
        f.view.selectRow(3);
        QList<bool> movedByView;
        connect(f.view.selectionModel(), &QItemSelectionModel::currentChanged, &f.view,
            [&] { movedByView.append(f.view.isMovingCurrentRow()); });
        g_reported.clear();

        f.view.setKeyboardRow(1);
        QCOMPARE(f.view.focusedRow(), 1);
        QCOMPARE(f.view.selectedRow(), 3);
        QCOMPARE(g_reported, (QList<Reported>{{QAccessible::Focus, 1}}));
        QCOMPARE(list->focusChild(), f.item(1));
        QVERIFY(f.item(1)->state().focused);
        QVERIFY(!f.item(1)->state().selected);
        QVERIFY(f.item(3)->state().selected);
        QVERIFY(!f.item(3)->state().focused);
        QCOMPARE(movedByView, QList<bool>{true});
        QVERIFY(!f.view.isMovingCurrentRow());

        // The same row again (another item may stand there now): said again.
        g_reported.clear();
        f.view.setKeyboardRow(1);
        QCOMPARE(g_reported, (QList<Reported>{{QAccessible::Focus, 1}}));

        // The next Down starts there, and it is the user's.
        QTest::keyClick(&f.view, Qt::Key_Down);
        QCOMPARE(f.view.selectedRow(), 2);
        QCOMPARE(f.view.focusedRow(), 2);
        QCOMPARE(movedByView, (QList<bool>{true, false}));

        // Qt moves a current row that goes to its neighbour: the view's move.
        f.items.Delete(2);
        QCOMPARE(movedByView.size(), 3);
        QVERIFY(movedByView.last());

        for (const int none : {-1, 4, 99}) {
            f.view.setKeyboardRow(1);
            f.view.setKeyboardRow(none);
            QCOMPARE(f.view.focusedRow(), -1);
            QCOMPARE(list->focusChild(), nullptr);
        }
    }

    // Placed while another window has the focus (the question before
    // Delete), the keyboard position is told once the list has it back.
    void keyboardRow_placedWithoutFocus_toldWhenFocusReturns()
    {
        Fixture f({"A", "B", "C"});
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        f.view.activateWindow();
        f.view.setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(f.view.hasFocus());
        f.view.clearFocus();
        QVERIFY(!f.view.hasFocus());
        QCoreApplication::processEvents();
        g_watched = &f.view;
        f.view.setKeyboardRow(2);
        QCoreApplication::processEvents();
        QCOMPARE(g_reported, QList<Reported>{});
        f.view.activateWindow();
        f.view.setFocus(Qt::ActiveWindowFocusReason);
        QTRY_COMPARE(g_reported, (QList<Reported>{{QAccessible::Focus, 2}}));
        QCOMPARE(f.view.focusedRow(), 2);
        QCOMPARE(f.view.selectedRow(), -1);
    }

    // A million items: every query answers from the rows asked about, and
    // a client that walks far through the list leaves only the items near
    // the visible part behind.
    void millionItems_keepsOnlyNearbyItems()
    {
        Fixture f(numbered(1000000));
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        auto *list = static_cast<ItemListAccessible *>(f.list());
        QCOMPARE(list->childCount(), 1000000);
        QCOMPARE(list->child(999999)->text(QAccessible::Name), QStringLiteral("999999"));
        for (int row = 0; row < 1000000; row += 97)
            QVERIFY(list->child(row));
        QVERIFY2(list->keptItemCount() <= ItemListAccessible::maxKeptItems,
            qPrintable(QString::number(list->keptItemCount())));
        // The visible ones were asked for last and are there.
        QAccessibleInterface *top = list->child(0);
        QCOMPARE(list->child(0), top);
        QCOMPARE(top->text(QAccessible::Name), QStringLiteral("0"));
        QVERIFY(!top->state().offscreen);
        QVERIFY(list->child(500000)->state().offscreen);
    }
};

QTEST_MAIN(ItemListAccessibleTest)
#include "ItemListAccessibleTest.moc"
