#pragma once

#include "document/Document.h"
#include "document/DocumentView.h"
#include "settings/SettingsWindow.h"

#if __has_include("ui/dialogs/OptionsHost.h")
#include "ui/dialogs/OptionsHost.h"
#define TAVROLIN_OPTIONS_HOST_BASE , public OptionsHost
#define TAVROLIN_OPTIONS_HOST_OVERRIDE override
#else
#define TAVROLIN_OPTIONS_HOST_BASE
#define TAVROLIN_OPTIONS_HOST_OVERRIDE
#endif

#include <QMainWindow>
#include <QStringList>

class QAction;
class QFileDialog;
class QMenu;

namespace tavrolin {

class ItemListModel;
class ItemListView;
class MenuKeyFilter;
class TDropTextSource;
class TDropTextTarget;

// The main window: the document's list, the menus and their commands, and
// the window's life from creation (which opens the start-up document) to
// destruction (which stores the settings).
class TForm1 : public QMainWindow, public DocumentView, public SettingsWindow TAVROLIN_OPTIONS_HOST_BASE
{
    Q_OBJECT

public:
    // `arguments` as the program received them, the program's own path
    // first. The start-up steps run here, before the window is shown.
    explicit TForm1(const QStringList &arguments, QWidget *parent = nullptr);
    ~TForm1() override;

    Document &document() { return m_document; }
    ItemListModel *model() const { return m_model; }
    ItemListView *listView() const { return ListView1; }

    // Commands.
    void MenuClick(QAction *sender);
    void StayonTop1Click();
    void Font1Click();
    void Copy1Click();
    void ListView1DblClick();

    // The list's drags: the press on an item left the drag distance (use
    // mode drags the selected item's text out as a copy); whether the
    // reorder drag may drop at a point of the list; the reorder drop.
    void ListView1StartDrag();
    void ListView1DragOver(int x, int y, bool &accept);
    void ListView1DragDrop();

    // Text dragged from other programs onto the window.
    void DropTextTarget1Enter();
    void DropTextTarget1DragOver(const QPoint &point);
    void DropTextTarget1Drop();
    void DropTextTarget1Leave();
    TDropTextSource *dropTextSource() const { return DropTextSource1; }
    TDropTextTarget *dropTextTarget() const { return DropTextTarget1; }
    bool StayOnTop() const { return m_stayOnTop; }

    // Life cycle. FormShow runs whenever the window goes from hidden to
    // shown; FormDestroy at the start of the destruction.
    void FormShow();
    void FormDestroy();

    // The desktop session ends: the settings are stored at once, without
    // the save question, and the message loop ends.
    void storeSettingsForSessionEnd();

    // True once the message loop was told to end.
    bool terminateRequested() const { return m_terminateRequested; }

    // The help page for a program file: its extension replaced by ".htm",
    // or ".htm" appended when it has none.
    static QString helpPagePathFor(const QString &programPath);

    // DocumentView
    QString applicationTitle() const override;
    void setCaption(const QString &caption) override;
    void applyEditMode(bool editMode) override;
    int selectedIndex() const override;
    bool isEditing() const override;
    void editItem(int index) override;
    void listRebuilt() override;
    bool askYesNo(const QString &text, const QString &caption) override;
    std::optional<QString> executeSaveDialog() override;
    std::optional<QString> executeOpenDialog() override;
    void terminate() override;

    // SettingsWindow
    int Top() const override;
    int Left() const override;
    int Width() const override;
    int Height() const override;
    void setTop(int value) override;
    void setLeft(int value) override;
    void setWidth(int value) override;
    void setHeight(int value) override;
    WindowState windowState() const override;
    QString fontName() const override;
    TColor fontColor() const override;
    int fontSize() const override;
    bool fontBold() const override;
    bool fontItalic() const override;
    void setFontName(const QString &name) override;
    void setFontColor(TColor color) override;
    void setFontSize(int points) override;
    void setFontStyle(bool bold, bool italic) override;
    void setOpenDialogInitialDir(const QString &dir) override;
    void setSaveDialogInitialDir(const QString &dir) override;
    QString saveDialogInitialDir() const override;
    bool PosKeep() const override { return m_posKeep; }
    bool FontKeep() const override { return m_fontKeep; }
    bool LastFileKeep() const override { return m_lastFileKeep; }
    void setPosKeep(bool value) override { m_posKeep = value; }
    void setFontKeep(bool value) override { m_fontKeep = value; }
    void setLastFileKeep(bool value) override { m_lastFileKeep = value; }
    QString CurrentFileName() const override;
    void setCurrentFileName(const QString &name) override;

    // OptionsHost
    QWidget *ownerWindow() TAVROLIN_OPTIONS_HOST_OVERRIDE { return this; }
    void openHelpPage() TAVROLIN_OPTIONS_HOST_OVERRIDE;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate(const QStringList &arguments);
    void createMenus();
    QAction *addAction(QMenu *menu, const char *name, const QString &caption, const QKeySequence &shortcut);
    void connectCommand(QAction *action, void (TForm1::*handler)());
    void applyFontColor();
    QFileDialog *fileDialog(bool save);

    Document m_document;
    ItemListModel *m_model = nullptr;
    ItemListView *ListView1 = nullptr;
    MenuKeyFilter *m_keyFilter = nullptr;
    TDropTextSource *DropTextSource1 = nullptr;
    TDropTextTarget *DropTextTarget1 = nullptr;
    QFileDialog *OpenDialog1 = nullptr;
    QFileDialog *SaveDialog1 = nullptr;

    QMenu *File1 = nullptr;
    QAction *New1 = nullptr;
    QAction *Open1 = nullptr;
    QAction *Save1 = nullptr;
    QAction *SaveAs1 = nullptr;
    QAction *N2 = nullptr;
    QAction *Exit1 = nullptr;
    QMenu *Edit1 = nullptr;
    QAction *NewItem1 = nullptr;
    QAction *EditItem1 = nullptr;
    QAction *Delete1 = nullptr;
    QAction *Copy1 = nullptr;
    QMenu *View1 = nullptr;
    QAction *Mode = nullptr;
    QAction *StayonTop1 = nullptr;
    QAction *Font1 = nullptr;
    QAction *Options1 = nullptr;
    QMenu *Help1 = nullptr;
    QAction *Contents1 = nullptr;
    QAction *VisitHomePage1 = nullptr;
    QAction *N1 = nullptr;
    QAction *About1 = nullptr;

    bool m_posKeep = false;
    bool m_fontKeep = false;
    bool m_lastFileKeep = false;
    bool m_stayOnTop = false;
    bool m_terminateRequested = false;
    bool m_settingsStored = false;
    TColor m_fontColor = clWindowText;
    QString m_openDialogDir;
    QString m_saveDialogDir;
};

} // namespace tavrolin
