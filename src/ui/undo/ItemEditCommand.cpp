/*
 * Applies one edit or its inverse to the document, with m_done telling whether the edit is in
 * place.
 */
#include "ui/undo/ItemEditCommand.h"

#include "document/Document.h"

#include <utility>

namespace tavrolin {

ItemEditCommand::ItemEditCommand(Document &document, ItemEdit edit, const QString &text)
    : QUndoCommand(text)
    , m_document(document)
    , m_edit(std::move(edit))
{ }

void ItemEditCommand::undo()
{
    m_document.applyEdit(m_edit.inverted());
    // Lets the next redo() apply the edit instead of returning early.
    m_done = false;
}

void ItemEditCommand::redo()
{
    if (m_done)
        return; // pushed after the document made the change
    m_document.applyEdit(m_edit);
    m_done = true;
}

} // namespace tavrolin
