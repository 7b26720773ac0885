#pragma once

#include <QString>

#include <optional>

namespace tavrolin {

// What the document needs from the main window. The window implements it;
// tests answer it with a test double.
//
// The items themselves are not here: the list control shows the document's
// one store (ItemList) through a model, so an item added, changed, moved or
// removed in the store is on screen without any copying.
class DocumentView
{
public:
    virtual ~DocumentView() = default;

    // The application title ("Tavrolin"), the first part of the caption.
    virtual QString applicationTitle() const = 0;
    // Sets the main window's caption.
    virtual void setCaption(const QString &caption) = 0;
    // The menus and the list follow the mode: Edit Mode checked, list
    // read-only in use mode, Edit menu visible and its item commands
    // enabled only in edit mode.
    virtual void applyEditMode(bool editMode) = 0;

    // Index of the selected item, or -1 when none is selected.
    virtual int selectedIndex() const = 0;
    // True while an in-place editor is open.
    virtual bool isEditing() const = 0;
    // Gives the list the keyboard focus and opens the in-place editor on
    // the item at `index`.
    virtual void editItem(int index) = 0;
    // Selects the item at `index` alone, makes it the focused item and
    // scrolls it into view; -1 leaves no item selected or focused.
    virtual void selectItem(int index) = 0;
    // Makes the item at `index` the keyboard position: the current item,
    // where the next Down or Up starts and the item assistive technology
    // hears as focused. The selection stays as it is; -1 leaves no item
    // current.
    virtual void setKeyboardPosition(int index) = 0;
    // Called after every full rebuild of the list (New, Open, Delete,
    // reorder): afterwards no item is selected, focused or drop-highlighted.
    virtual void listRebuilt() = 0;

    // The question box: Yes/No, Yes the default, no icon. True for Yes.
    virtual bool askYesNo(const QString &text, const QString &caption) = 0;
    // The save and open dialogs; the chosen full path, or nothing when the
    // user cancelled.
    virtual std::optional<QString> executeSaveDialog() = 0;
    virtual std::optional<QString> executeOpenDialog() = 0;

    // Ends the message loop (the program then shuts down).
    virtual void terminate() = 0;
};

} // namespace tavrolin
