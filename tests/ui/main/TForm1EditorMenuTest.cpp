#include "ui/main/TForm1.h"

#include "FakeDesktopDialogs.h"
#include "ui/list/ItemEditor.h"
#include "ui/list/ItemListView.h"
#include "ui/main/MainMenus.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tavrolin;

namespace {

// Counts the key presses that reach the widget it watches, after every
// application-wide filter had its turn.
class KeyCounter : public QObject
{
public:
    QList<QKeyCombination> reached;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            reached << static_cast<QKeyEvent *>(event)->keyCombination();
        return QObject::eventFilter(watched, event);
    }
};

// The editor's commands as its context menu lists them.
struct EditorCommand
{
    const char16_t *caption;
    QKeySequence::StandardKey key;
};

constexpr EditorCommand editorCommands[] = {
    {u"&Undo", QKeySequence::Undo},
    {u"&Redo", QKeySequence::Redo},
    {u"Cu&t", QKeySequence::Cut},
    {u"&Copy", QKeySequence::Copy},
    {u"&Paste", QKeySequence::Paste},
    {u"Delete", QKeySequence::Delete},
    {u"Select All", QKeySequence::SelectAll},
};

// Whether the menu table leaves `key` to a focused text field: no item has
// it, or the item that has it as its first key leaves it to text fields.
bool tableLeavesToTextField(QKeyCombination key)
{
    for (const MenuRow &menu : mainMenuTable()) {
        for (const MenuItemRow &row : menu.items) {
            if (!row.caption)
                continue;
            if (row.shortcut == key)
                return row.flags & MenuItemRow::TextFieldKeeps;
            if (row.alternative == key)
                return false;
        }
    }
    return true;
}

} // namespace

// The in-place editor's context menu in the main window: it names a key
// beside a command only where that key reaches the editor; the keys that
// the menu-first rule gives to a menu item are not shown.
class TForm1EditorMenuTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<test::FakeDesktopDialogs> m_dialogs;

    static ItemEditor *openEditor(TForm1 &form)
    {
        if (!form.isEditing()) {
            form.listView()->selectRow(0);
            form.editItem(0);
        }
        return form.findChild<ItemEditor *>(QStringLiteral("ListView1Editor"));
    }

    // Whether `key`, pressed in the open editor, arrives there.
    static bool reachesEditor(TForm1 &form, QKeyCombination key)
    {
        ItemEditor *editor = openEditor(form);
        if (!editor)
            return false;
        KeyCounter counter;
        editor->installEventFilter(&counter);
        QTest::keyClick(editor, key.key(), key.keyboardModifiers());
        if (ItemEditor *still = form.findChild<ItemEditor *>(QStringLiteral("ListView1Editor")))
            still->removeEventFilter(&counter);
        return counter.reached.contains(key);
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("Tavrolin"));
        QGuiApplication::styleHints()->setShowShortcutsInContextMenus(true);
    }

    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        qputenv("HOME", m_home->path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", m_home->filePath(QStringLiteral("config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", m_home->filePath(QStringLiteral("data")).toLocal8Bit());
        m_dialogs = std::make_unique<test::FakeDesktopDialogs>();
    }

    void editorMenu_namesOnlyTheKeysThatReachTheEditor()
    {
        TForm1 form(QStringList{QCoreApplication::applicationFilePath()}, *m_dialogs);
        form.document().items().Add(QByteArrayLiteral("stored text"));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));

        // Every key of each command: where it goes, pressed in the editor,
        // is where the menu table sends it. The menu then shows a Ctrl key
        // that reaches the editor, else another one that does, else none.
        QStringList expected;
        QStringList keysTaken;
        for (const EditorCommand &command : editorCommands) {
            QString shown;
            for (const QKeySequence &binding : QKeySequence::keyBindings(command.key)) {
                const QKeyCombination key = binding[0];
                const bool reaches = reachesEditor(form, key);
                QVERIFY2(reaches == tableLeavesToTextField(key),
                    qPrintable(binding.toString() + (reaches ? u" reaches"_qs : u" is taken"_qs)));
                if (!reaches) {
                    keysTaken << binding.toString();
                    continue;
                }
                const bool ctrl = key.keyboardModifiers() & Qt::ControlModifier;
                if (shown.isEmpty() || (ctrl && !shown.contains(u"Ctrl")))
                    shown = binding.toString(QKeySequence::NativeText);
            }
            expected << QString::fromUtf16(command.caption)
                    + (shown.isEmpty() ? QString() : u'\t' + shown);
        }
        // The keys the editor would claim but the menu takes.
        for (const QString &key : {u"Ctrl+A"_qs, u"Ctrl+C"_qs, u"Del"_qs})
            QVERIFY2(keysTaken.contains(key), qPrintable(keysTaken.join(u", ")));

        ItemEditor *editor = openEditor(form);
        QVERIFY(editor);
        const QPoint at = editor->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, editor->mapToGlobal(at));
        QApplication::sendEvent(editor, &event);
        QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QCOMPARE(menu->parentWidget(), editor);
        QStringList captions;
        for (const QAction *action : menu->actions()) {
            if (!action->isSeparator())
                captions << action->text();
        }
        menu->close();
        QCOMPARE(captions, expected);
        // Select All and Copy name no key here (Ctrl+A is Save As, Ctrl+C
        // copies the stored item); Paste and Undo name theirs.
        QVERIFY(captions.contains(u"Select All"_qs));
        QVERIFY(!captions.join(u'|').contains(u"Ctrl+A"));
        QVERIFY(!captions.join(u'|').contains(u"Ctrl+C"));
        QVERIFY(captions.contains(u"&Paste\tCtrl+V"_qs));
        QVERIFY(captions.contains(u"&Undo\tCtrl+Z"_qs));
    }
};

QTEST_MAIN(TForm1EditorMenuTest)
#include "TForm1EditorMenuTest.moc"
