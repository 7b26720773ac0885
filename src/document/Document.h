#pragma once

#include "document/FileIdentity.h"
#include "document/ItemList.h"
#include "platform/SafeWrite.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

class QThreadPool;

namespace tavrolin {

class DiskFileWatcher;
class DocumentView;
class EditHistory;
class ItemEdit;

// The document state and its commands: the items, the file they belong to,
// the unsaved-changes flag and the window's mode. It reaches the window only
// through DocumentView. Errors (file errors, index errors) propagate as
// exceptions to the caller; no command catches them.
//
// Every change of the items is an ItemEdit, recorded in the edit history
// when there is one (setHistory): Undo and Redo step through it, and
// `Modified` is true exactly while the history is away from the state that
// was last opened or saved.
//
// The document remembers which version of its file it last read or wrote.
// Save asks before it overwrites a version that another program put there,
// and while there are no unsaved changes a new version on disk is read in
// quietly.
class Document
{
public:
    explicit Document(DocumentView &view);
    ~Document();
    Document(const Document &) = delete;
    Document &operator=(const Document &) = delete;

    static QString untitledName() { return QStringLiteral("(untitled)"); }
    // `fileName` as the user reads it: the untitled name in the user's
    // language (it stays "(untitled)" where it is stored), a name's bytes
    // that are not text as U+FFFD. The whole path, or with `lastPartOnly`
    // the part after the last separator.
    static QString nameForDisplay(const QString &fileName, bool lastPartOnly = false);

    ItemList &items() { return m_items; }
    const ItemList &items() const { return m_items; }

    // Full path of the document's file, or exactly "(untitled)".
    // Empty until the first New.
    const QString &CurrentFileName() const { return m_currentFileName; }
    void setCurrentFileName(const QString &name)
    {
        userActed();
        m_currentFileName = name;
    }
    bool Modified() const { return m_modified; }
    bool EditMode() const { return m_editMode; }

    // The history that Undo and Redo step through; none keeps no history.
    // The history starts empty and clean.
    void setHistory(EditHistory *history);

    // The caption for a mode and file name: "Tavrolin - [Editing ]name".
    static QString captionFor(
        const QString &applicationTitle, bool editMode, const QString &fileName);

    void SetEditMode(bool value);
    bool ChooseSaveName();
    // Asks first when another program changed the file since the document
    // last read or wrote it; No writes nothing and returns false. A link
    // that mayFollowPath refuses is an EFCreateError naming its target.
    // A name asked for here is kept only once the file is written.
    bool SaveDocument();
    bool QuerySave();
    // Loads CurrentFileName. On failure the error propagates and the
    // document that was shown stays as it was, its name included.
    void OpenDocument();
    void FillListFromItems();

    // The desktop session ends and nothing may be asked. With unsaved
    // changes, the items are written as Save would write them to a new file
    // of the program's own: "<name>.unsaved-XXXXXX" beside the list, or in
    // `dataFolder` for an untitled document ("untitled.tvl.unsaved-XXXXXX")
    // or when the list's folder takes no new file. The list itself is not
    // touched and the document stays modified. The kept file is noted in
    // `dataFolder` for the next start (KeptItems.h). Returns its path, or
    // nothing when there were no unsaved changes; when no place took the
    // items, the last place's error propagates.
    std::optional<QString> keepUnsavedItems(const QString &dataFolder);

    // Commands.
    void New1Click();
    // Opens `name` as Open does once a file was chosen: after the save
    // question, which may cancel it (false).
    bool OpenFile(const QString &name);
    void Open1Click();
    // Writes under a chosen name, which becomes the document's only once
    // the file is written: a failure leaves the name, caption and the
    // remembered file as they were.
    void SaveAs1Click();
    void Save();
    void Exit();
    // Appends "(edit)", makes it the keyboard position and opens the
    // in-place editor on it.
    void AddNewItem();
    // The in-place edit of item `index` was confirmed with the text `s`.
    // An unchanged text keeps the item's exact bytes (a step of the history
    // that holds no copy of them); a changed one is stored as
    // encodeItemText gives it (the item's legacy code page where every
    // character has a place, else UTF-8).
    void ListView1Edited(int index, const QString &s);
    // After the question: the item goes, the list is rebuilt (nothing
    // selected) and the keyboard position is the item that took its place,
    // the last item when the last went, none in an empty list.
    void Delete1Click();
    // One step back or forth through the history; nothing while an item is
    // being edited in place or when there is no step. The item that the step
    // changed is selected and shown; none when the step took it out.
    void Undo1Click();
    void Redo1Click();
    // The selected item one place up or down, still selected and shown;
    // nothing at the top or bottom, without a selection or while an item is
    // being edited in place.
    void MoveUp1Click();
    void MoveDown1Click();

    // Drag and drop.
    // Reorder: ItemList.Move(from, to), rebuild, Modified.
    void MoveItem(int from, int to);
    // A drop of text: inserted before `beforeIndex`, or appended when it
    // is -1; Modified. The new item is the keyboard position; the selection
    // stays on the item it was on.
    void InsertDroppedText(int beforeIndex, const QByteArray &text);
    // Text pasted from the clipboard: the same as a drop, under its own
    // Undo name.
    void InsertPastedText(int beforeIndex, const QByteArray &text);
    // The items of a conflict copy that the list lacks (itemsMissingFrom,
    // document/ConflictCopies.h), appended at the end in their order as one
    // step, whose Undo name is "Add items from " and the copy's name (the
    // last part of `copyName`, as shown). Selection and Modified as after a
    // drop. No items: nothing at all.
    void AddItemsFromConflictCopy(const QList<QByteArray> &items, const QString &copyName);

    // For the history: makes `edit` (a recorded one or its inverse) on the
    // items without recording it, and selects and shows the item it changed.
    void applyEdit(const ItemEdit &edit);

    // Whether another program put a different file at CurrentFileName since
    // the document last read or wrote it there. A file that is gone counts
    // as unchanged: Save writes it again.
    bool fileChangedOnDisk() const;
    // Reads the file again when it changed on disk and the document has no
    // unsaved changes, keeping the mode and, where it still exists, the
    // selected item; the history starts over. Waits while an item is being
    // edited in place or a question is open. A file that cannot be read is
    // left for Save to protect. The watch on the file and its folders runs
    // it after each change.
    //
    // The file is read on a thread of its own, so that a large one does not
    // stop the window, and the items are replaced when the read is done,
    // back on this thread. A read that the user's command overtakes (an
    // edit, Open, New, Save, a mode switch, an editor or question opened
    // meanwhile) is dropped, never put over what the user did; the file is
    // looked at again later. Returns whether a read was started.
    bool reloadIfChangedOnDisk();
    // Whether what is at `path` now may be followed to write the document
    // there or to read it in quietly. Not a symbolic link that took the
    // place of the regular file the document last read or wrote at that
    // path, nor one that another user may have planted in a shared folder
    // (untrustedLink). A link that was there when the document read it is
    // the user's own and is followed.
    bool mayFollowPath(const QString &path) const;
    // Whether a read started by reloadIfChangedOnDisk is still running or
    // waiting to be put in place.
    bool isReloading() const { return m_reading; }

private:
    // Makes `edit`, records it under `text` and sets Modified.
    void edit(const ItemEdit &edit, const QString &text);
    // Inserts `text` before item `beforeIndex` (-1: at the end) as one
    // Undo step named `caption`, the keyboard position on the new item.
    void insertText(int beforeIndex, const QByteArray &text, const QString &caption);
    bool save(bool askBeforeOverwrite);
    // The link at `path` that mayFollowPath refuses, if any.
    std::optional<UntrustedLink> linkNotToFollow(const QString &path) const;
    void moveSelected(int step);
    void historyMoved();
    void startHistory();
    // The file at `path` is now what the document holds: `identity` taken
    // before it was read, or after it was written.
    void rememberFile(const QString &path, std::optional<FileIdentity> identity);
    void forgetFile();
    // Every command of the user's goes through here: a quiet reload begun
    // before it is stopped and dropped.
    void userActed();
    void finishReload(const QString &path, const std::optional<FileIdentity> &identity,
        quint64 actions, const std::shared_ptr<ItemList::Loaded> &loaded);
    bool ask(const QString &text);
    std::optional<QString> runDialog(bool save);

    DocumentView &m_view;
    ItemList m_items;
    EditHistory *m_history = nullptr;
    std::unique_ptr<DiskFileWatcher> m_watcher;
    QString m_currentFileName;
    // The name of the document on screen: what a failed load goes back to.
    QString m_shownFileName;
    // The file the document last read or wrote, and its version then.
    QString m_diskPath;
    std::optional<FileIdentity> m_diskIdentity;
    // While a question or dialog is open, the file is not read again.
    int m_modalDepth = 0;
    bool m_modified = false;
    bool m_editMode = false;
    // The quiet reload: at most one read at a time, and whether the watch
    // asked again while it ran. `m_userActions` counts the user's commands,
    // so that a read can tell whether one came in between.
    bool m_reading = false;
    bool m_readAgain = false;
    quint64 m_userActions = 0;
    std::shared_ptr<std::atomic<bool>> m_stopRead;
    // Last: on destruction it waits for a running read (told to stop)
    // before the rest goes.
    std::unique_ptr<QThreadPool> m_reader;
};

} // namespace tavrolin
