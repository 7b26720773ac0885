#include "document/Document.h"

#include "document/DiskFileWatcher.h"
#include "document/DocumentView.h"
#include "document/EditHistory.h"
#include "document/ItemEdit.h"
#include "document/ItemText.h"
#include "document/KeptItems.h"
#include "platform/Errors.h"
#include "platform/FileName.h"
#include "platform/Logging.h"
#include "platform/OwnFile.h"

#include <QCoreApplication>
#include <QLocale>
#include <QThreadPool>

#include <algorithm>
#include <exception>
#include <utility>

namespace tavrolin {
namespace {

QString warningCaption()
{
    return QCoreApplication::translate("Document", "Warning");
}

// The extension of a path: from its last dot on, provided no folder
// separator follows that dot; empty otherwise.
QString extensionOf(const QString &path)
{
    const QString name = lastPartOfFileName(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return QString();
    return name.mid(dot);
}

// An item as the Undo and Redo commands name it: in double quotes, on one
// line, and cut short when it is long.
QString quoted(QByteArrayView bytes)
{
    const ShortItemText item = shortItemText(bytes, 40);
    return u'"' + item.text + (item.cut ? QStringLiteral("...\"") : QStringLiteral("\""));
}

// The question before Delete. It names the item as the user knows it, on
// one line: a long item by its start and its length, so that the box stays
// small however long the item is and two items that begin alike still
// differ. Sixty characters: even sixty of the widest letter, which no line
// break splits, make a box narrower than a screen 800 pixels wide in the
// default font (the box lays out the whole text it is given).
QString deleteQuestion(QByteArrayView bytes)
{
    const ShortItemText item = shortItemText(bytes, 60);
    // A short item on one line is asked about as it is, tabs and all; one
    // holding a line break is kept to one line by its signs.
    if (!item.cut && !bytes.contains('\n') && !bytes.contains('\r'))
        return QCoreApplication::translate("Document", "Delete \"%1\"?").arg(decodeItemText(bytes));
    if (!item.cut)
        return QCoreApplication::translate("Document", "Delete \"%1\"?").arg(item.text);
    // One pass over the text: an item's own "%2" stays as it is.
    return QCoreApplication::translate("Document", "Delete \"%1\u2026\" (%2 characters)?")
        .arg(item.text, QLocale(QLocale::English).toString(itemTextLength(bytes)));
}

// Counts the questions and dialogs that are open: while one is, the file on
// disk is not read again under the command that asked.
class ModalScope
{
public:
    explicit ModalScope(int &depth)
        : m_depth(depth)
    {
        ++m_depth;
    }
    ~ModalScope() { --m_depth; }
    ModalScope(const ModalScope &) = delete;
    ModalScope &operator=(const ModalScope &) = delete;

private:
    int &m_depth;
};

// Puts the document's names back as they were when it was made, unless
// told to keep the new ones.
class NameRestorer
{
public:
    NameRestorer(QString &current, QString &shown)
        : m_current(current)
        , m_shown(shown)
        , m_oldCurrent(current)
        , m_oldShown(shown)
    { }
    ~NameRestorer()
    {
        if (m_active) {
            m_current = m_oldCurrent;
            m_shown = m_oldShown;
        }
    }
    NameRestorer(const NameRestorer &) = delete;
    NameRestorer &operator=(const NameRestorer &) = delete;

    void keep() { m_active = false; }

private:
    bool m_active = true;
    QString &m_current;
    QString &m_shown;
    const QString m_oldCurrent;
    const QString m_oldShown;
};

} // namespace

Document::Document(DocumentView &view)
    : m_view(view)
    , m_watcher(std::make_unique<DiskFileWatcher>())
    , m_reader(std::make_unique<QThreadPool>())
{
    m_reader->setMaxThreadCount(1);
    m_reader->setObjectName(QStringLiteral("DocumentReader"));
    QObject::connect(m_watcher.get(), &DiskFileWatcher::changed, m_watcher.get(),
        [this] { reloadIfChangedOnDisk(); });
}

Document::~Document()
{
    if (m_stopRead)
        m_stopRead->store(true);
}

void Document::userActed()
{
    ++m_userActions;
    if (m_stopRead)
        m_stopRead->store(true);
}

void Document::setHistory(EditHistory *history)
{
    m_history = history;
    if (m_history)
        m_history->clear();
}

bool Document::ask(const QString &text)
{
    userActed();
    const ModalScope scope(m_modalDepth);
    return m_view.askYesNo(text, warningCaption());
}

std::optional<QString> Document::runDialog(bool save)
{
    userActed();
    const ModalScope scope(m_modalDepth);
    return save ? m_view.executeSaveDialog() : m_view.executeOpenDialog();
}

QString Document::nameForDisplay(const QString &fileName, bool lastPartOnly)
{
    if (fileName == untitledName())
        return QCoreApplication::translate("Document", "(untitled)");
    return fileNameForDisplay(lastPartOnly ? lastPartOfFileName(fileName) : fileName);
}

QString Document::captionFor(
    const QString &applicationTitle, bool editMode, const QString &fileName)
{
    const QString shortName = nameForDisplay(fileName, true);
    return editMode
        ? QCoreApplication::translate("Document", "%1 - Editing %2")
              .arg(applicationTitle, shortName)
        : QCoreApplication::translate("Document", "%1 - %2").arg(applicationTitle, shortName);
}

void Document::SetEditMode(bool value)
{
    userActed();
    m_editMode = value;
    m_view.applyEditMode(value);
    m_view.setCaption(captionFor(m_view.applicationTitle(), value, m_currentFileName));
}

bool Document::ChooseSaveName()
{
    const std::optional<QString> chosen = runDialog(true);
    if (!chosen)
        return false;
    QString name = *chosen;
    if (extensionOf(name) != QStringLiteral(".tvl"))
        name += QStringLiteral(".tvl");
    m_currentFileName = name;
    // The items on screen now belong to this name; a save that fails puts
    // the names back (NameRestorer).
    m_shownFileName = name;
    return true;
}

bool Document::SaveDocument()
{
    return save(true);
}

bool Document::save(bool askBeforeOverwrite)
{
    userActed();
    // A name that Save asks for is the document's only once the file is
    // written: a save that fails or is refused leaves it untitled.
    NameRestorer restorer(m_currentFileName, m_shownFileName);
    bool nameChosen = false;
    if (m_currentFileName == untitledName()) {
        if (!ChooseSaveName())
            return false;
        nameChosen = true;
    } else {
        restorer.keep();
    }
    if (const std::optional<UntrustedLink> link = linkNotToFollow(m_currentFileName))
        throw EFCreateError::linkNotFollowed(link->path, link->target);
    if (askBeforeOverwrite && fileChangedOnDisk()
        && !ask(QCoreApplication::translate(
            "Document", "The file %1 was changed by another program. Overwrite it?")
                    .arg(nameForDisplay(m_currentFileName))))
        return false;
    m_items.SaveToFile(m_currentFileName);
    restorer.keep();
    rememberFile(m_currentFileName, FileIdentity::of(m_currentFileName));
    m_modified = false;
    if (m_history)
        m_history->setClean();
    m_shownFileName = m_currentFileName;
    if (nameChosen)
        SetEditMode(m_editMode);
    return true;
}

bool Document::QuerySave()
{
    if (!m_modified)
        return true;
    if (!ask(QCoreApplication::translate("Document", "Save %1?")
                 .arg(nameForDisplay(m_currentFileName))))
        return true;
    return SaveDocument();
}

void Document::OpenDocument()
{
    userActed();
    // The version that is read: taken first, so that a change while the
    // file is read shows up as a change afterwards.
    const std::optional<FileIdentity> identity = FileIdentity::of(m_currentFileName);
    // The list is replaced only once the file has been read, so a failed
    // load leaves the document on screen whole; its name comes back too.
    try {
        m_items.LoadFromFile(m_currentFileName);
    } catch (...) {
        m_currentFileName = m_shownFileName;
        throw;
    }
    m_shownFileName = m_currentFileName;
    rememberFile(m_currentFileName, identity);
    FillListFromItems();
    m_modified = false;
    startHistory();
    SetEditMode(false);
}

void Document::FillListFromItems()
{
    m_view.listRebuilt();
}

std::optional<QString> Document::keepUnsavedItems(const QString &dataFolder)
{
    if (!m_modified)
        return std::nullopt;
    QString kept;
    const bool untitled = m_currentFileName == untitledName();
    const QByteArray prefix = (untitled ? QByteArrayLiteral("untitled.tvl")
                                        : fileNameToBytes(lastPartOfFileName(m_currentFileName)))
                                  .left(200)
        + ".unsaved-";
    if (!untitled) {
        try {
            kept = m_items.SaveToNewFile(folderOfFileName(m_currentFileName), prefix);
        } catch (const std::exception &error) {
            // The folder takes no new file (read-only, gone, full): the
            // program's own folder is the next place.
            qCWarning(lcFile,
                "Cannot keep the unsaved items of %s beside it: %s. They go to %s instead",
                qUtf8Printable(fileNameForDisplay(m_currentFileName)), error.what(),
                qUtf8Printable(fileNameForDisplay(dataFolder)));
        }
    }
    if (kept.isEmpty()) {
        if (!makeOwnFolder(dataFolder))
            throw EFCreateError::forPath(dataFolder);
        kept = m_items.SaveToNewFile(dataFolder, prefix);
    }
    noteKeptItems(dataFolder, {m_currentFileName, kept});
    return kept;
}

void Document::New1Click()
{
    userActed();
    if (!QuerySave())
        return;
    m_items.Clear();
    FillListFromItems();
    m_currentFileName = untitledName();
    m_shownFileName = m_currentFileName;
    forgetFile();
    m_modified = false;
    startHistory();
    SetEditMode(true);
}

void Document::Open1Click()
{
    if (!QuerySave())
        return;
    const std::optional<QString> chosen = runDialog(false);
    if (!chosen)
        return;
    m_currentFileName = *chosen;
    OpenDocument();
}

bool Document::OpenFile(const QString &name)
{
    if (!QuerySave())
        return false;
    m_currentFileName = name;
    OpenDocument();
    return true;
}

void Document::SaveAs1Click()
{
    // The name was just chosen: Save As replaces that file without a
    // question. It becomes the document's name only once the file is
    // written: after a failure the document keeps the name it had, so that
    // Save writes where it did before.
    NameRestorer restorer(m_currentFileName, m_shownFileName);
    if (ChooseSaveName() && save(false))
        restorer.keep();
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
    const int index = m_items.Count();
    edit(ItemEdit::insert(index, QByteArrayLiteral("(edit)")),
        QCoreApplication::translate("Document", "New Item"));
    m_view.setKeyboardPosition(index);
    m_view.editItem(index);
}

void Document::ListView1Edited(int index, const QString &s)
{
    // A text confirmed unchanged keeps its exact bytes, and its step in the
    // history holds no copy of them; a changed one keeps the item's encoding
    // where it can (encodeItemText). The text is compared with the bytes in
    // place, and encoded once.
    const QByteArray codePage = legacyCodePage();
    const QByteArrayView current = m_items.view(index);
    if (isItemText(s, current, codePage)) {
        edit(ItemEdit::keep(index),
            QCoreApplication::translate("Document", "Edit %1").arg(quoted(current)));
        return;
    }
    QByteArray after = encodeChangedItemText(s, current, codePage);
    const QString name = QCoreApplication::translate("Document", "Edit %1").arg(quoted(after));
    edit(ItemEdit::replace(index, m_items.Get(index), std::move(after)), name);
}

void Document::Delete1Click()
{
    if (m_view.isEditing())
        return;
    const int index = m_view.selectedIndex();
    if (index == -1)
        return;
    // Asked about without a copy of the item: the copy of one of megabytes
    // would keep the question waiting. While it is open the items stay as
    // they are (the window is modal-blocked and no reload runs).
    if (!ask(deleteQuestion(m_items.view(index))))
        return;
    const QByteArray text = m_items.Get(index);
    edit(ItemEdit::remove(index, text),
        QCoreApplication::translate("Document", "Delete %1").arg(quoted(text)));
    FillListFromItems();
    // The keyboard stays where it was: on the item that took the deleted
    // one's place, the last one when that was the last.
    m_view.setKeyboardPosition(std::min(index, m_items.Count() - 1));
}

void Document::Undo1Click()
{
    if (!m_history || m_view.isEditing() || !m_history->canUndo())
        return;
    m_history->undo();
    historyMoved();
}

void Document::Redo1Click()
{
    if (!m_history || m_view.isEditing() || !m_history->canRedo())
        return;
    m_history->redo();
    historyMoved();
}

void Document::MoveUp1Click()
{
    moveSelected(-1);
}

void Document::MoveDown1Click()
{
    moveSelected(1);
}

void Document::moveSelected(int step)
{
    if (m_view.isEditing())
        return;
    const int from = m_view.selectedIndex();
    if (from == -1)
        return;
    const int to = from + step;
    if (to < 0 || to >= m_items.Count())
        return;
    edit(ItemEdit::move(from, to),
        QCoreApplication::translate("Document", "Move %1").arg(quoted(m_items.view(from))));
    m_view.selectItem(to);
}

void Document::MoveItem(int from, int to)
{
    const QString text
        = QCoreApplication::translate("Document", "Move %1").arg(quoted(m_items.view(from)));
    edit(ItemEdit::move(from, to), text);
    FillListFromItems();
}

void Document::InsertDroppedText(int beforeIndex, const QByteArray &text)
{
    insertText(
        beforeIndex, text, QCoreApplication::translate("Document", "Drop %1").arg(quoted(text)));
}

void Document::InsertPastedText(int beforeIndex, const QByteArray &text)
{
    insertText(
        beforeIndex, text, QCoreApplication::translate("Document", "Paste %1").arg(quoted(text)));
}

void Document::insertText(int beforeIndex, const QByteArray &text, const QString &caption)
{
    const int index = beforeIndex == -1 ? m_items.Count() : beforeIndex;
    edit(ItemEdit::insert(index, text), caption);
    m_view.setKeyboardPosition(index);
}

void Document::AddItemsFromConflictCopy(const QList<QByteArray> &items, const QString &copyName)
{
    if (items.isEmpty())
        return;
    edit(ItemEdit::insertMany(m_items.Count(), items),
        QCoreApplication::translate("Document", "Add items from %1")
            .arg(nameForDisplay(copyName, true)));
}

void Document::edit(const ItemEdit &edit, const QString &text)
{
    userActed();
    edit.apply(m_items);
    m_modified = true;
    if (m_history)
        m_history->record(edit, text);
}

void Document::applyEdit(const ItemEdit &edit)
{
    userActed();
    edit.apply(m_items);
    m_view.selectItem(edit.resultIndex());
}

void Document::historyMoved()
{
    m_modified = !m_history->isClean();
}

void Document::startHistory()
{
    if (m_history)
        m_history->clear();
}

// --- the file on disk ----------------------------------------------------------

void Document::rememberFile(const QString &path, std::optional<FileIdentity> identity)
{
    m_diskPath = path;
    m_diskIdentity = identity;
    m_watcher->watch(path);
}

void Document::forgetFile()
{
    m_diskPath.clear();
    m_diskIdentity.reset();
    m_watcher->watch(QString());
}

bool Document::fileChangedOnDisk() const
{
    if (m_diskPath.isEmpty() || m_diskPath != m_currentFileName || !m_diskIdentity)
        return false;
    const std::optional<FileIdentity> now = FileIdentity::of(m_diskPath);
    // Gone: nothing of another program's to lose. Not a regular file: the
    // save itself reports that it cannot write there.
    if (!now || !now->regular)
        return false;
    return *now != *m_diskIdentity;
}

bool Document::mayFollowPath(const QString &path) const
{
    return !linkNotToFollow(path);
}

std::optional<UntrustedLink> Document::linkNotToFollow(const QString &path) const
{
    // A link where the document read or wrote a regular file was put there
    // since, by someone else: it may lead anywhere.
    if (path == m_diskPath && m_diskIdentity && !m_diskIdentity->link) {
        if (const std::optional<QString> target = symbolicLinkTarget(path))
            return UntrustedLink{path, *target};
    }
    return untrustedLink(path);
}

bool Document::reloadIfChangedOnDisk()
{
    // A link put in place of the file is not read: Save says what is there.
    if (!mayFollowPath(m_diskPath))
        return false;
    if (m_modified || !fileChangedOnDisk())
        return false;
    // Not under an open editor (its text is an edit the user has not
    // confirmed yet) nor under a question that a command is waiting for.
    if (m_modalDepth > 0 || m_view.isEditing()) {
        m_watcher->retryLater();
        return false;
    }
    if (m_reading) {
        m_readAgain = true;
        return false;
    }
    // The version that is read: taken first, so that a change while the
    // file is read shows up as a change afterwards.
    const std::optional<FileIdentity> identity = FileIdentity::of(m_diskPath);
    const QString path = m_diskPath;
    const quint64 actions = m_userActions;
    auto stop = std::make_shared<std::atomic<bool>>(false);
    m_stopRead = stop;
    m_reading = true;
    // The answer comes back through the watcher's queue: it outlives the
    // reader, which waits for this read before it goes.
    QObject *const context = m_watcher.get();
    m_reader->start([this, context, path, identity, actions, stop] {
        std::shared_ptr<ItemList::Loaded> loaded;
        try {
            loaded = std::make_shared<ItemList::Loaded>(ItemList::readFile(path, stop.get()));
        } catch (const std::exception &error) {
            // Not readable now (or stopped): the items stay as they are,
            // and Save asks before it writes over the file.
            if (stop->load())
                qCDebug(
                    lcFile, "Reading %s again stopped", qUtf8Printable(fileNameForDisplay(path)));
            else
                qCWarning(lcFile,
                    "Cannot read %s again after it changed: %s. The items shown stay as they are",
                    qUtf8Printable(fileNameForDisplay(path)), error.what());
        }
        QMetaObject::invokeMethod(
            context,
            [this, path, identity, actions, loaded] {
                finishReload(path, identity, actions, loaded);
            },
            Qt::QueuedConnection);
    });
    return true;
}

void Document::finishReload(const QString &path, const std::optional<FileIdentity> &identity,
    quint64 actions, const std::shared_ptr<ItemList::Loaded> &loaded)
{
    m_reading = false;
    m_stopRead.reset();
    const bool again = std::exchange(m_readAgain, false);
    // A link put in place of the file while it was read: what was read is
    // not the list, and Save says what is there now.
    if (!mayFollowPath(path))
        return;
    const bool overtaken = actions != m_userActions || m_modified || m_modalDepth > 0
        || m_view.isEditing() || path != m_diskPath || path != m_currentFileName;
    if (overtaken || !loaded) {
        // Whatever the user did comes first; the file is looked at again
        // once the document is back at rest.
        if (overtaken || again)
            m_watcher->retryLater();
        return;
    }

    int selected = m_view.selectedIndex();
    if (selected >= m_items.Count())
        selected = -1;
    const QByteArray selectedText = selected != -1 ? m_items.Get(selected) : QByteArray();
    m_items.replaceWith(std::move(*loaded));
    rememberFile(path, identity);
    startHistory();

    // The selected item where it still exists: the same text, nearest to
    // where it was.
    int found = -1;
    if (selected != -1) {
        const int count = m_items.Count();
        for (int distance = 0;
             found == -1 && (selected - distance >= 0 || selected + distance < count); ++distance) {
            for (const int at : {selected - distance, selected + distance}) {
                if (at >= 0 && at < count && m_items.view(at) == selectedText) {
                    found = at;
                    break;
                }
            }
        }
    }
    m_view.selectItem(found);
    // The file changed again while it was read.
    if (again)
        m_watcher->retryLater();
}

} // namespace tavrolin
