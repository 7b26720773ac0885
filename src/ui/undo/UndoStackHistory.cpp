/*
 * Forwards the history calls to a QUndoStack and wraps each recorded edit in a command.
 */
#include "ui/undo/UndoStackHistory.h"

#include "ui/undo/ItemEditCommand.h"

namespace tavrolin {

UndoStackHistory::UndoStackHistory(Document &document)
    : m_document(document)
{
    m_stack.setObjectName(QStringLiteral("UndoStack"));
}

UndoStackHistory::~UndoStackHistory() = default;

void UndoStackHistory::record(const ItemEdit &edit, const QString &text)
{
    // The stack owns the command, and pushing it deletes commands that were undone but not redone.
    m_stack.push(new ItemEditCommand(m_document, edit, text));
}

bool UndoStackHistory::canUndo() const
{
    return m_stack.canUndo();
}

bool UndoStackHistory::canRedo() const
{
    return m_stack.canRedo();
}

void UndoStackHistory::undo()
{
    m_stack.undo();
}

void UndoStackHistory::redo()
{
    m_stack.redo();
}

void UndoStackHistory::clear()
{
    // QUndoStack also returns to its clean state here.
    m_stack.clear();
}

void UndoStackHistory::setClean()
{
    m_stack.setClean();
}

bool UndoStackHistory::isClean() const
{
    return m_stack.isClean();
}

} // namespace tavrolin
