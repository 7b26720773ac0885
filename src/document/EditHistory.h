#pragma once

#include <QString>

namespace tavrolin {

class ItemEdit;

// Where the document keeps its changes for Undo and Redo. The document makes
// each change itself and then records it; stepping back and forth, the
// history hands the changes (or their inverses) back to the document
// (Document::applyEdit). The history also knows which of its states was
// saved last: the document is modified whenever the history is elsewhere.
// The window supplies one (a QUndoStack); without one the document keeps no
// history and is modified from its first change to its next save.
class EditHistory
{
public:
    virtual ~EditHistory() = default;

    // `edit` was just made, under the name the Undo command shows
    // (`Delete "milk"`). Any steps that could be redone are gone.
    virtual void record(const ItemEdit &edit, const QString &text) = 0;
    virtual bool canUndo() const = 0;
    virtual bool canRedo() const = 0;
    virtual void undo() = 0;
    virtual void redo() = 0;
    // No steps at all, and the document as it is now counts as saved
    // (New, Open, a reload).
    virtual void clear() = 0;
    // The document as it is now was saved.
    virtual void setClean() = 0;
    virtual bool isClean() const = 0;
};

} // namespace tavrolin
