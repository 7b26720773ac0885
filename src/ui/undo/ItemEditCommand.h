#pragma once

#include "document/ItemEdit.h"

#include <QUndoCommand>

namespace tavrolin {

class Document;

// One recorded change of the document's items on the undo stack. The
// document has already made the change when the command is pushed, so the
// stack's first redo does nothing; later ones make it again, and undo makes
// its inverse, both through the document.
class ItemEditCommand : public QUndoCommand
{
public:
    ItemEditCommand(Document &document, ItemEdit edit, const QString &text);

    void undo() override;
    void redo() override;

private:
    Document &m_document;
    ItemEdit m_edit;
    bool m_done = true;
};

} // namespace tavrolin
