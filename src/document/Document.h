#pragma once

#include "document/ItemList.h"

#include <QByteArray>
#include <QString>

namespace tavrolin {

class DocumentView;

// The document state and its commands: the items, the file they belong to,
// the unsaved-changes flag and the window's mode. It reaches the window only
// through DocumentView. Errors (file errors, index errors) propagate as
// exceptions to the caller; no command catches them.
class Document
{
public:
    explicit Document(DocumentView &view);

    static QString untitledName() { return QStringLiteral("(untitled)"); }

    ItemList &items() { return m_items; }
    const ItemList &items() const { return m_items; }

    // Full path of the document's file, or exactly "(untitled)".
    // Empty until the first New.
    const QString &CurrentFileName() const { return m_currentFileName; }
    void setCurrentFileName(const QString &name) { m_currentFileName = name; }
    bool Modified() const { return m_modified; }
    bool EditMode() const { return m_editMode; }

    // The caption for a mode and file name: "Tavrolin - [Editing ]name".
    static QString captionFor(const QString &applicationTitle, bool editMode, const QString &fileName);

    void SetEditMode(bool value);
    bool ChooseSaveName();
    bool SaveDocument();
    bool QuerySave();
    // Loads CurrentFileName. On failure the error propagates and the
    // document that was shown stays as it was, its name included.
    void OpenDocument();
    void FillListFromItems();

    // Commands.
    void New1Click();
    void Open1Click();
    void SaveAs1Click();
    void Save();
    void Exit();
    void AddNewItem();
    // The in-place edit of item `index` was confirmed with the text `s`.
    // An unchanged text keeps the item's exact bytes; a changed one is
    // stored as encodeItemText gives it (the item's legacy code page where
    // every character has a place, else UTF-8).
    void ListView1Edited(int index, const QString &s);
    void Delete1Click();

    // Drag and drop.
    // Reorder: ItemList.Move(from, to), rebuild, Modified.
    void MoveItem(int from, int to);
    // A drop of text: inserted before `beforeIndex`, or appended when it
    // is -1; Modified.
    void InsertDroppedText(int beforeIndex, const QByteArray &text);

private:
    DocumentView &m_view;
    ItemList m_items;
    QString m_currentFileName;
    // The name of the document on screen: what a failed load goes back to.
    QString m_shownFileName;
    bool m_modified = false;
    bool m_editMode = false;
};

} // namespace tavrolin
