/*
 * Describes the main menu as constant tables and builds the real menus from them. `buildMainMenus`
 * walks the table in order, creates each menu and item, stores the pointers in `actions` through
 * the member pointers of the rows, and connects each item to its row's handler. It returns the
 * items that have a shortcut, for the key filter that runs them. A row without a caption is a
 * separator and needs no handler.
 */
#include "ui/main/MainMenus.h"

#include "ui/common/Guarded.h"
#include "ui/main/TForm1.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

namespace tavrolin {
namespace {

using A = MainMenuActions;
using Row = MenuItemRow;

// No shortcut.
constexpr QKeyCombination none = QKeyCombination::fromCombined(0);

// Items that share the window's MenuClick handler.
void menuClick(TForm1 &window, QAction *sender)
{
    // The action goes along because many items end up in this one handler, which has nothing else
    // to tell them apart by.
    window.MenuClick(sender);
}

// The captions are English; each is translated as its menu is built.
constexpr Row fileItems[] = {
    {&A::New1, "New1", QT_TRANSLATE_NOOP("MainMenus", "&New"), Qt::CTRL | Qt::Key_N,
        [](TForm1 &w, QAction *) { w.document().New1Click(); }},
    {&A::Open1, "Open1", QT_TRANSLATE_NOOP("MainMenus", "&Open..."), Qt::CTRL | Qt::Key_O,
        [](TForm1 &w, QAction *) { w.document().Open1Click(); }},
    {&A::Save1, "Save1", QT_TRANSLATE_NOOP("MainMenus", "&Save"), Qt::CTRL | Qt::Key_S, menuClick},
    {&A::SaveAs1, "SaveAs1", QT_TRANSLATE_NOOP("MainMenus", "Save &As..."), Qt::CTRL | Qt::Key_A,
        [](TForm1 &w, QAction *) { w.document().SaveAs1Click(); }},
    {&A::N2, "N2", nullptr, none, nullptr},
    {&A::Exit1, "Exit1", QT_TRANSLATE_NOOP("MainMenus", "E&xit"), Qt::ALT | Qt::Key_X, menuClick},
};

// After the handler come the flags and then a second shortcut, both optional. Redo has both:
// Ctrl+Shift+Z is its main key and Ctrl+Y the alternative. Undo, Redo and Paste carry
// `TextFieldKeeps`, as a text field has its own use for those keys.
constexpr Row editItems[] = {
    {&A::Undo1, "Undo1", QT_TRANSLATE_NOOP("MainMenus", "&Undo"), Qt::CTRL | Qt::Key_Z,
        [](TForm1 &w, QAction *) { w.document().Undo1Click(); }, Row::TextFieldKeeps},
    {&A::Redo1, "Redo1", QT_TRANSLATE_NOOP("MainMenus", "&Redo"), Qt::CTRL | Qt::SHIFT | Qt::Key_Z,
        [](TForm1 &w, QAction *) { w.document().Redo1Click(); }, Row::TextFieldKeeps,
        Qt::CTRL | Qt::Key_Y},
    {&A::N3, "N3", nullptr, none, nullptr},
    {&A::NewItem1, "NewItem1", QT_TRANSLATE_NOOP("MainMenus", "&New Item"),
        QKeyCombination(Qt::Key_Insert), menuClick},
    {&A::EditItem1, "EditItem1", QT_TRANSLATE_NOOP("MainMenus", "&Edit Item"),
        QKeyCombination(Qt::Key_F2), menuClick},
    {&A::Delete1, "Delete1", QT_TRANSLATE_NOOP("MainMenus", "&Delete Item"),
        QKeyCombination(Qt::Key_Delete), [](TForm1 &w, QAction *) { w.document().Delete1Click(); }},
    // The editor's own Ctrl+V pastes into the text being edited.
    {&A::Paste1, "Paste1", QT_TRANSLATE_NOOP("MainMenus", "Pa&ste"), Qt::CTRL | Qt::Key_V,
        [](TForm1 &w, QAction *) { w.Paste1Click(); }, Row::TextFieldKeeps},
    {&A::N4, "N4", nullptr, none, nullptr},
    {&A::MoveUp1, "MoveUp1", QT_TRANSLATE_NOOP("MainMenus", "Move U&p"), Qt::CTRL | Qt::Key_Up,
        [](TForm1 &w, QAction *) { w.document().MoveUp1Click(); }},
    {&A::MoveDown1, "MoveDown1", QT_TRANSLATE_NOOP("MainMenus", "Move Do&wn"),
        Qt::CTRL | Qt::Key_Down, [](TForm1 &w, QAction *) { w.document().MoveDown1Click(); }},
    // Hidden: Ctrl+C works in both modes without a menu item.
    {&A::Copy1, "Copy1", QT_TRANSLATE_NOOP("MainMenus", "&Copy"), Qt::CTRL | Qt::Key_C,
        [](TForm1 &w, QAction *) { w.Copy1Click(); }, Row::Hidden},
};

// Qt flips the check mark of a checkable action before it emits `triggered`, so the handlers of
// Edit Mode, Stay on Top and Insert on Click run with the new state already on the action.
constexpr Row viewItems[] = {
    {&A::Mode, "Mode", QT_TRANSLATE_NOOP("MainMenus", "&Edit Mode"), Qt::CTRL | Qt::Key_E,
        menuClick, Row::Checkable},
    {&A::StayonTop1, "StayonTop1", QT_TRANSLATE_NOOP("MainMenus", "Stay on &Top"),
        Qt::CTRL | Qt::Key_T, [](TForm1 &w, QAction *) { w.StayonTop1Click(); }, Row::Checkable},
    {&A::Font1, "Font1", QT_TRANSLATE_NOOP("MainMenus", "&Font..."), Qt::CTRL | Qt::Key_F,
        [](TForm1 &w, QAction *) { w.Font1Click(); }},
    {&A::Options1, "Options1", QT_TRANSLATE_NOOP("MainMenus", "&Options..."),
        QKeyCombination(Qt::Key_F8), menuClick},
    // Ctrl+F stays the Font command's.
    {&A::Filter1, "Filter1", QT_TRANSLATE_NOOP("MainMenus", "Fi&lter Items"),
        Qt::CTRL | Qt::SHIFT | Qt::Key_F, [](TForm1 &w, QAction *) { w.Filter1Click(); }},
    {&A::N5, "N5", nullptr, none, nullptr},
    {&A::InsertOnClick1, "InsertOnClick1", QT_TRANSLATE_NOOP("MainMenus", "&Insert on Click"),
        Qt::CTRL | Qt::Key_I, [](TForm1 &w, QAction *) { w.InsertOnClick1Click(); },
        Row::Checkable},
    {&A::NextItem1, "NextItem1", QT_TRANSLATE_NOOP("MainMenus", "&Next Item"),
        QKeyCombination(Qt::Key_F9), [](TForm1 &w, QAction *) { w.NextItem1Click(); }},
    {&A::InsertOptions1, "InsertOptions1", QT_TRANSLATE_NOOP("MainMenus", "Insert O&ptions..."),
        none, [](TForm1 &w, QAction *) { w.InsertOptions1Click(); }},
};

// Only Contents has a key here, so it is the one item of this menu that the key filter hears of.
constexpr Row helpItems[] = {
    {&A::Contents1, "Contents1", QT_TRANSLATE_NOOP("MainMenus", "&Contents"),
        QKeyCombination(Qt::Key_F1), menuClick},
    {&A::VisitHomePage1, "VisitHomePage1", QT_TRANSLATE_NOOP("MainMenus", "&Visit Home Page"), none,
        menuClick},
    {&A::N1, "N1", nullptr, none, nullptr},
    {&A::About1, "About1", QT_TRANSLATE_NOOP("MainMenus", "&About..."), none, menuClick},
};

// The order here is the order on the menu bar.
constexpr MenuRow menus[] = {
    {&A::File1, "File1", QT_TRANSLATE_NOOP("MainMenus", "&File"), fileItems},
    {&A::Edit1, "Edit1", QT_TRANSLATE_NOOP("MainMenus", "&Edit"), editItems},
    {&A::View1, "View1", QT_TRANSLATE_NOOP("MainMenus", "&View"), viewItems},
    {&A::Help1, "Help1", QT_TRANSLATE_NOOP("MainMenus", "&Help"), helpItems},
};

} // namespace

std::span<const MenuRow> mainMenuTable()
{
    // The span points at arrays with static storage, so it stays valid after the call.
    return menus;
}

// The menus belong to `bar` and the actions to their menus, so the returned entries and the
// pointers in `actions` hold only as long as the bar does.
QList<MenuKeyFilter::Entry> buildMainMenus(
    std::span<const MenuRow> table, QMenuBar *bar, TForm1 &window, MainMenuActions &actions)
{
    QList<MenuKeyFilter::Entry> entries;
    for (const MenuRow &menuRow : table) {
        QMenu *menu = bar->addMenu(QCoreApplication::translate("MainMenus", menuRow.caption));
        menu->setObjectName(QString::fromLatin1(menuRow.objectName));
        actions.*menuRow.menu = menu;
        for (const MenuItemRow &row : menuRow.items) {
            QAction *action = row.caption
                ? menu->addAction(QCoreApplication::translate("MainMenus", row.caption))
                : menu->addSeparator();
            action->setObjectName(QString::fromLatin1(row.objectName));
            actions.*row.action = action;
            // Separators are named and stored like the others but stop here: their `run` is null
            // and must not be connected.
            if (!row.caption)
                continue;
            // The main shortcut goes first, because Qt shows the first of the list in the menu and
            // `shortcut()` below returns it.
            QList<QKeySequence> shortcuts{QKeySequence(row.shortcut)};
            if (row.alternative.toCombined() != 0)
                shortcuts << QKeySequence(row.alternative);
            action->setShortcuts(shortcuts);
            // The key filter runs the shortcuts; Qt's shortcut map never sees them.
            action->setShortcutContext(Qt::WidgetShortcut);
            action->setCheckable(row.flags & MenuItemRow::Checkable);
            // A hidden item keeps its shortcut and still gets an entry below, which is how Copy
            // has Ctrl+C without being seen.
            action->setVisible(!(row.flags & MenuItemRow::Hidden));
            // The lambda runs long after this loop, so it holds a copy of the function pointer and
            // not a reference to the row, whose table may be gone by then.
            const auto run = row.run;
            connectGuarded(action, &QAction::triggered, &window,
                [&window, action, run](bool) { run(window, action); });
            // The `none` combination makes an empty key sequence, so items such as Insert Options
            // end here, already connected but without an entry.
            if (action->shortcut().isEmpty())
                continue;
            MenuKeyFilter::Entry entry{action, menu};
            // The main shortcut alone is handed over: for Redo that is Ctrl+Shift+Z, not Ctrl+Y.
            if (row.flags & MenuItemRow::TextFieldKeeps)
                entry.textFieldKey = row.shortcut;
            entries.append(entry);
        }
    }
    return entries;
}

} // namespace tavrolin
