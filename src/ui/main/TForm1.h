#pragma once

#include "document/Document.h"
#include "document/DocumentView.h"
#include "ui/common/DesktopDialogsHolder.h"
#include "ui/main/MainMenus.h"
#include "ui/main/WindowSettings.h"
#include "ui/undo/UndoStackHistory.h"

#include <QMainWindow>
#include <QStringList>

#include <memory>

class QAction;

namespace tavrolin {

class ConflictCopyBar;
class DesktopDialogs;
class FilterBar;
class ItemFilter;
class ItemInsertion;
class ItemListModel;
class ItemListView;
class MenuKeyFilter;
class RecentListsMenu;
class TDropTextSource;
class TDropTextTarget;
class WindowNotice;

// The main window: the document's list, the menus and their commands, and
// the window's life from creation (which opens the start-up document) to
// destruction (which stores the settings). It composes its parts (the
// document, the list, the drag-and-drop components, the window settings)
// and connects them; the document reaches it through DocumentView. Its
// dialogs and boxes, and those of the dialogs it opens, go through the
// DesktopDialogs it is given, and so do the errors of its handlers.
class TForm1
    : public QMainWindow
    , public DocumentView
    , public DesktopDialogsHolder
{
    Q_OBJECT

public:
    // `arguments` as the program received them, the program's own path
    // first. The start-up steps run here, before the window is shown. The
    // window shows the desktop's real dialogs (QtDesktopDialogs).
    explicit TForm1(const QStringList &arguments, QWidget *parent = nullptr);
    // The same, with the dialogs asked through `dialogs`, from the first
    // start-up step on; they must outlive the window.
    TForm1(const QStringList &arguments, DesktopDialogs &dialogs, QWidget *parent = nullptr);
    ~TForm1() override;

    // --- the parts ---
    Document &document() { return m_document; }
    const UndoStackHistory &history() const { return m_history; }
    WindowSettings &settings() { return m_settings; }
    ItemListModel *model() const { return m_model; }
    ItemListView *listView() const { return ListView1; }
    TDropTextSource *dropTextSource() const { return DropTextSource1; }
    TDropTextTarget *dropTextTarget() const { return DropTextTarget1; }
    const MainMenuActions &menus() const { return m_menus; }
    ItemInsertion &insertion() const { return *m_insertion; }
    WindowNotice *notice() const { return m_notice; }
    RecentListsMenu *recentListsMenu() const { return m_recent; }
    ConflictCopyBar *conflictCopyBar() const { return m_conflictBar; }
    FilterBar *filterBar() const { return m_filterBar; }
    ItemFilter *itemFilter() const { return m_filter; }
    DesktopDialogs &desktopDialogs() const override { return *m_dialogs; }

    // --- menu commands (the menus themselves are a table, MainMenus.cpp) ---
    void MenuClick(QAction *sender);
    void StayonTop1Click();
    void Font1Click();
    void Copy1Click();
    // Puts item `index` on the clipboard as Copy does (an empty item leaves
    // the clipboard as it was).
    void copyItem(int index);
    bool StayOnTop() const { return m_stayOnTop; }
    // Edit mode: the clipboard's text becomes an item, as a drop would.
    void Paste1Click();
    // Putting items where the user is typing (ItemInsertion).
    void InsertOnClick1Click();
    void NextItem1Click();
    void InsertOptions1Click();
    // Opens the filter field above the list, with `text` typed in it.
    void Filter1Click(const QString &text = {});
    // Closes the filter: the whole list shows again, with the selection it
    // had before the filter opened when `restoreSelection`.
    void closeFilter(bool restoreSelection);
    // Shows a hidden or minimised window, hides a shown one.
    void showHide();
    // Shows the window on top, restored, with the focus unless it keeps
    // from taking it.
    void showOnTop();
    // Whether the window keeps from taking the keyboard focus: Insert on
    // Click in use mode.
    bool refusesFocus() const;

    // --- the list ---
    void ListView1DblClick();
    // The press on an item left the drag distance (use mode drags the
    // selected item's text out as a copy); whether the reorder drag may
    // drop at a point of the list; the reorder drop.
    void ListView1StartDrag();
    void ListView1DragOver(int x, int y, bool &accept);
    void ListView1DragDrop();

    // --- text dragged from other programs onto the window ---
    void DropTextTarget1Enter();
    void DropTextTarget1DragOver(const QPoint &point);
    void DropTextTarget1Drop();
    void DropTextTarget1Leave();

    // --- life cycle ---
    // FormShow runs whenever the window goes from hidden to shown;
    // FormDestroy at the start of the destruction.
    void FormShow();
    void FormDestroy();
    // The desktop session ends (the session manager's save-yourself,
    // SIGTERM, SIGHUP): nothing is asked. Unsaved items are kept in a file
    // of their own (Document::keepUnsavedItems), which the next start
    // names; the settings are stored at once and the message loop ends.
    // Runs once; nothing it meets is shown, since no one may be there to
    // answer a box: a failure goes to the program's standard error output.
    void logOff();
    // The program's own data folder: $XDG_DATA_HOME/Morvane/Tavrolin.
    static QString dataFolder();
    // True once the message loop was told to end.
    bool terminateRequested() const { return m_terminateRequested; }

    // The help page for a program file: its extension replaced by ".htm",
    // or ".htm" appended when it has none.
    static QString helpPagePathFor(const QString &programPath);
    // The help page in `language` ("de": "tavrolin.de.htm" beside
    // "tavrolin.htm") when there is one, else the English page of
    // helpPagePathFor.
    static QString helpPagePathFor(const QString &programPath, const QString &language);

    // --- DocumentView: what the document needs of the window ---
    QString applicationTitle() const override;
    void setCaption(const QString &caption) override;
    void applyEditMode(bool editMode) override;
    int selectedIndex() const override;
    bool isEditing() const override;
    void editItem(int index) override;
    void selectItem(int index) override;
    void setKeyboardPosition(int index) override;
    void listRebuilt() override;
    bool askYesNo(const QString &text, const QString &caption) override;
    std::optional<QString> executeSaveDialog() override;
    std::optional<QString> executeOpenDialog() override;
    void terminate() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TForm1(const QStringList &arguments, DesktopDialogs *dialogs, QWidget *parent);
    void FormCreate(const QStringList &arguments);
    void connectList();
    void connectDropTarget();
    void createMenus();
    // Undo and Redo name the step they would take, and are enabled in edit
    // mode when there is one.
    void updateUndoItems();
    void openHelpPage();
    void connectInsertion();
    void connectFilter();
    // Enter in the filter field: the first item shown is copied, or
    // inserted where Insert on Click is on.
    void filterAccepted();
    void applyInsertPreferences(const InsertPreferences &preferences);
    // The window's native flag that keeps the focus away, as refusesFocus says.
    void applyFocusPolicy();
    void storeSettingsOnce();
    // Tells what the last session end kept aside.
    void reportKeptItems();

    // First, so that they go last: the other parts may show an error as
    // they go.
    std::unique_ptr<DesktopDialogs> m_ownDialogs;
    DesktopDialogs *m_dialogs = nullptr;
    Document m_document;
    UndoStackHistory m_history;
    ItemListModel *m_model = nullptr;
    ItemListView *ListView1 = nullptr;
    WindowSettings m_settings;
    MainMenuActions m_menus;
    MenuKeyFilter *m_keyFilter = nullptr;
    TDropTextSource *DropTextSource1 = nullptr;
    TDropTextTarget *DropTextTarget1 = nullptr;
    WindowNotice *m_notice = nullptr;
    ItemInsertion *m_insertion = nullptr;
    RecentListsMenu *m_recent = nullptr;
    ConflictCopyBar *m_conflictBar = nullptr;
    FilterBar *m_filterBar = nullptr;
    ItemFilter *m_filter = nullptr;
    // The item selected when the filter opened, for Esc.
    int m_selectedBeforeFilter = -1;

    bool m_stayOnTop = false;
    bool m_terminateRequested = false;
    bool m_settingsStored = false;
    bool m_loggedOff = false;
};

} // namespace tavrolin
