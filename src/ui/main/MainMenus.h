#pragma once

#include "ui/main/MenuKeyFilter.h"

#include <QKeyCombination>
#include <QList>

#include <span>

class QAction;
class QMenu;
class QMenuBar;

namespace tavrolin {

class TForm1;

// The main window's menus and items, by the object names they carry.
struct MainMenuActions
{
    QMenu *File1 = nullptr;
    QAction *New1 = nullptr;
    QAction *Open1 = nullptr;
    QAction *Save1 = nullptr;
    QAction *SaveAs1 = nullptr;
    QAction *N2 = nullptr;
    QAction *Exit1 = nullptr;

    QMenu *Edit1 = nullptr;
    QAction *Undo1 = nullptr;
    QAction *Redo1 = nullptr;
    QAction *N3 = nullptr;
    QAction *NewItem1 = nullptr;
    QAction *EditItem1 = nullptr;
    QAction *Delete1 = nullptr;
    QAction *Paste1 = nullptr;
    QAction *N4 = nullptr;
    QAction *MoveUp1 = nullptr;
    QAction *MoveDown1 = nullptr;
    QAction *Copy1 = nullptr;

    QMenu *View1 = nullptr;
    QAction *Mode = nullptr;
    QAction *StayonTop1 = nullptr;
    QAction *Font1 = nullptr;
    QAction *Options1 = nullptr;
    QAction *Filter1 = nullptr;
    QAction *N5 = nullptr;
    QAction *InsertOnClick1 = nullptr;
    QAction *NextItem1 = nullptr;
    QAction *InsertOptions1 = nullptr;

    QMenu *Help1 = nullptr;
    QAction *Contents1 = nullptr;
    QAction *VisitHomePage1 = nullptr;
    QAction *N1 = nullptr;
    QAction *About1 = nullptr;
};

// One row of a menu: the item's object name, caption and shortcut, and the
// command it runs. A row without a caption is a separator.
struct MenuItemRow
{
    enum Flag {
        Plain = 0,
        Checkable = 1,
        Hidden = 2,
        // The item's first shortcut is left to a text field that has the
        // focus (the in-place editor's own Undo and Redo keys).
        TextFieldKeeps = 4,
    };

    QAction *MainMenuActions::*action;
    const char *objectName;
    // English, marked for translation in the context "MainMenus".
    const char *caption;
    QKeyCombination shortcut;
    // Runs inside the error boundary; `sender` is the item.
    void (*run)(TForm1 &window, QAction *sender);
    int flags = Plain;
    // A second key for the same item; the menu shows the first.
    QKeyCombination alternative = QKeyCombination::fromCombined(0);
};

struct MenuRow
{
    QMenu *MainMenuActions::*menu;
    const char *objectName;
    const char *caption;
    std::span<const MenuItemRow> items;
};

// The menu bar, menu by menu, in the order shown.
std::span<const MenuRow> mainMenuTable();

// Builds the menus of `table` on `bar`, fills `actions`, connects each item
// to its command on `window` through the error boundary, and returns the
// entries of the menu-first key rule: every item that has a shortcut.
QList<MenuKeyFilter::Entry> buildMainMenus(
    std::span<const MenuRow> table, QMenuBar *bar, TForm1 &window, MainMenuActions &actions);

} // namespace tavrolin
