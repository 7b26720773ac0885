#pragma once

#include "document/EditHistory.h"

#include <QUndoStack>

namespace tavrolin {

class Document;

// The document's edit history on a QUndoStack, without a limit: one
// ItemEditCommand per change. The stack's clean state is the state that was
// last opened or saved. The window reads the stack's signals and texts for
// its Undo and Redo items; every step goes through the document
// (Document::Undo1Click, Redo1Click), never the stack directly.
class UndoStackHistory : public EditHistory
{
public:
    explicit UndoStackHistory(Document &document);
    ~UndoStackHistory() override;

    const QUndoStack &stack() const { return m_stack; }

    void record(const ItemEdit &edit, const QString &text) override;
    bool canUndo() const override;
    bool canRedo() const override;
    void undo() override;
    void redo() override;
    void clear() override;
    void setClean() override;
    bool isClean() const override;

private:
    Document &m_document;
    QUndoStack m_stack;
};

} // namespace tavrolin
