#include "document/Document.h"

#include "document/DocumentView.h"
#include "document/ItemText.h"

namespace tavrolin {
namespace {

QString warningCaption()
{
    return QStringLiteral("Warning");
}

// The extension of a path: from its last dot on, provided no folder
// separator follows that dot; empty otherwise.
QString extensionOf(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot < 0 || path.lastIndexOf(u'/') > dot)
        return QString();
    return path.mid(dot);
}

} // namespace

Document::Document(DocumentView &view)
    : m_view(view)
{
}

QString Document::captionFor(const QString &applicationTitle, bool editMode, const QString &fileName)
{
    const QString shortName = fileName.mid(fileName.lastIndexOf(u'/') + 1);
    return applicationTitle + QStringLiteral(" - ") + (editMode ? QStringLiteral("Editing ") : QString())
        + shortName;
}

void Document::SetEditMode(bool value)
{
    m_editMode = value;
    m_view.applyEditMode(value);
    m_view.setCaption(captionFor(m_view.applicationTitle(), value, m_currentFileName));
}

bool Document::ChooseSaveName()
{
    const std::optional<QString> chosen = m_view.executeSaveDialog();
    if (!chosen)
        return false;
    QString name = *chosen;
    if (extensionOf(name) != QStringLiteral(".tvl"))
        name += QStringLiteral(".tvl");
    m_currentFileName = name;
    // The items on screen now belong to this name, written or not.
    m_shownFileName = name;
    return true;
}

bool Document::SaveDocument()
{
    bool nameChosen = false;
    if (m_currentFileName == untitledName()) {
        if (!ChooseSaveName())
            return false;
        nameChosen = true;
    }
    m_items.SaveToFile(m_currentFileName);
    m_modified = false;
    m_shownFileName = m_currentFileName;
    if (nameChosen)
        SetEditMode(m_editMode);
    return true;
}

bool Document::QuerySave()
{
    if (!m_modified)
        return true;
    if (!m_view.askYesNo(QStringLiteral("Save ") + m_currentFileName + u'?', warningCaption()))
        return true;
    return SaveDocument();
}

void Document::OpenDocument()
{
    // The list is replaced only once the file has been read, so a failed
    // load leaves the document on screen whole; its name comes back too.
    try {
        m_items.LoadFromFile(m_currentFileName);
    } catch (...) {
        m_currentFileName = m_shownFileName;
        throw;
    }
    m_shownFileName = m_currentFileName;
    FillListFromItems();
    m_modified = false;
    SetEditMode(false);
}

void Document::FillListFromItems()
{
    m_view.listRebuilt();
}

void Document::New1Click()
{
    if (!QuerySave())
        return;
    m_items.Clear();
    FillListFromItems();
    m_currentFileName = untitledName();
    m_shownFileName = m_currentFileName;
    m_modified = false;
    SetEditMode(true);
}

void Document::Open1Click()
{
    if (!QuerySave())
        return;
    const std::optional<QString> chosen = m_view.executeOpenDialog();
    if (!chosen)
        return;
    m_currentFileName = *chosen;
    OpenDocument();
}

void Document::SaveAs1Click()
{
    if (ChooseSaveName())
        SaveDocument();
    SetEditMode(m_editMode);
}

void Document::Save()
{
    SaveDocument();
}

void Document::Exit()
{
    if (QuerySave())
        m_view.terminate();
}

void Document::AddNewItem()
{
    m_items.Add(QByteArrayLiteral("(edit)"));
    m_view.editItem(m_items.Count() - 1);
    m_modified = true;
}

void Document::ListView1Edited(int index, const QString &s)
{
    // A text confirmed unchanged keeps its exact bytes; a changed one keeps
    // the item's encoding where it can (encodeItemText).
    const QByteArray bytes = encodeItemText(s, m_items.view(index));
    if (bytes != m_items.view(index))
        m_items.Set(index, bytes);
    m_modified = true;
}

void Document::Delete1Click()
{
    if (m_view.isEditing())
        return;
    const int index = m_view.selectedIndex();
    if (index == -1)
        return;
    const QString text
        = QStringLiteral("Delete \"") + decodeItemText(m_items.view(index)) + QStringLiteral("\"?");
    if (!m_view.askYesNo(text, warningCaption()))
        return;
    m_items.Delete(index);
    FillListFromItems();
    m_modified = true;
}

void Document::MoveItem(int from, int to)
{
    m_items.Move(from, to);
    FillListFromItems();
    m_modified = true;
}

void Document::InsertDroppedText(int beforeIndex, const QByteArray &text)
{
    if (beforeIndex == -1)
        m_items.Add(text);
    else
        m_items.Insert(beforeIndex, text);
    m_modified = true;
}

} // namespace tavrolin
