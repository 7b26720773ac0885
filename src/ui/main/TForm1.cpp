#include "ui/main/TForm1.h"

#include "document/ItemFilter.h"
#include "document/ItemListModel.h"
#include "document/KeptItems.h"
#include "platform/Errors.h"
#include "platform/FileName.h"
#include "platform/Logging.h"
#include "platform/Translations.h"
#include "settings/RecentLists.h"
#include "settings/Settings.h"
#include "settings/UserDataFolder.h"
#include "ui/common/Guarded.h"
#include "ui/common/MessageBoxes.h"
#include "ui/common/QtDesktopDialogs.h"
#include "ui/dialogs/InsertOptionsBox.h"
#include "ui/dialogs/TOptionsBox.h"
#include "ui/dialogs/TmvAboutBox.h"
#include "ui/dnd/DropTypes.h"
#include "ui/dnd/TDropTextSource.h"
#include "ui/dnd/TDropTextTarget.h"
#include "ui/insert/WindowFocusRefusal.h"
#include "ui/list/ItemListView.h"
#include "ui/main/ConflictCopyBar.h"
#include "ui/main/FilterBar.h"
#include "ui/main/ItemInsertion.h"
#include "ui/main/MenuKeyFilter.h"
#include "ui/main/RecentListsMenu.h"
#include "ui/main/WindowNotice.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QShowEvent>
#include <QUndoStack>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

namespace tavrolin {
namespace {

// The window's designed font: 11 pixels high, 8 points on a 96 ppi screen.
QFont designedFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    font.setBold(false);
    font.setItalic(false);
    return font;
}

QStringList fileFilters()
{
    return {TForm1::tr("Tavrolin (*.tvl)"), TForm1::tr("Text File (*.txt)")};
}

} // namespace

TForm1::TForm1(const QStringList &arguments, QWidget *parent)
    : TForm1(arguments, nullptr, parent)
{ }

TForm1::TForm1(const QStringList &arguments, DesktopDialogs &dialogs, QWidget *parent)
    : TForm1(arguments, &dialogs, parent)
{ }

TForm1::TForm1(const QStringList &arguments, DesktopDialogs *dialogs, QWidget *parent)
    : QMainWindow(parent)
    , m_ownDialogs(dialogs ? nullptr : std::make_unique<QtDesktopDialogs>(this))
    , m_dialogs(dialogs ? dialogs : m_ownDialogs.get())
    , m_document(*this)
    , m_history(m_document)
    , m_model(new ItemListModel(m_document.items(), this))
    , ListView1(new ItemListView(this))
    , m_settings(*this, *ListView1, m_document)
{
    setObjectName(QStringLiteral("Form1"));
    setMainWindow(this);
    setWindowTitle(QStringLiteral("Tavrolin"));
    setFont(designedFont());

    m_model->setObjectName(QStringLiteral("ItemListModel"));
    ListView1->setModel(m_model);
    // The list fills the window; the conflict copy line, when shown, takes
    // its place above it.
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("CentralArea"));
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_conflictBar = new ConflictCopyBar(m_document, central);
    column->addWidget(m_conflictBar);
    m_filterBar = new FilterBar(central);
    column->addWidget(m_filterBar);
    m_filter = new ItemFilter(*m_model, this);
    column->addWidget(ListView1, 1);
    setCentralWidget(central);
    connectList();

    DropTextSource1 = new TDropTextSource(this);
    DropTextSource1->setObjectName(QStringLiteral("DropTextSource1"));
    DropTextSource1->setDragtypes(DragType::Copy);
    DropTextTarget1 = new TDropTextTarget(this);
    DropTextTarget1->setObjectName(QStringLiteral("DropTextTarget1"));
    DropTextTarget1->setDragtypes(DragType::Copy);
    connectDropTarget();

    createMenus();
    m_notice = new WindowNotice(ListView1);
    m_insertion = new ItemInsertion(
        m_document, *m_model, *ListView1, [this](const QString &text) { m_notice->showText(text); },
        this);
    connectInsertion();
    connectFilter();
    m_document.setHistory(&m_history);
    const QUndoStack *stack = &m_history.stack();
    connect(stack, &QUndoStack::canUndoChanged, this, [this] { updateUndoItems(); });
    connect(stack, &QUndoStack::canRedoChanged, this, [this] { updateUndoItems(); });
    connect(stack, &QUndoStack::undoTextChanged, this, [this] { updateUndoItems(); });
    connect(stack, &QUndoStack::redoTextChanged, this, [this] { updateUndoItems(); });
    // The designed frame, title bar and menu bar included.
    m_settings.frame().setGeometry(188, 178, 312, 299);

    connect(qGuiApp, &QGuiApplication::commitDataRequest, this,
        [this](QSessionManager &) { logOff(); });

    FormCreate(arguments);
}

void TForm1::connectList()
{
    connectGuarded(ListView1, &ItemListView::edited, this, [this](int row, const QString &text) {
        m_document.ListView1Edited(m_model->itemIndex(row), text);
    });
    connectGuarded(
        ListView1, &ItemListView::listDoubleClicked, this, [this] { ListView1DblClick(); });
    connectGuarded(
        ListView1, &ItemListView::itemDragStarted, this, [this] { ListView1StartDrag(); });
    connectGuarded(ListView1, &ItemListView::dragOver, this,
        [this](const QPoint &pos, bool *accept) { ListView1DragOver(pos.x(), pos.y(), *accept); });
    connectGuarded(
        ListView1, &ItemListView::dragDrop, this, [this](const QPoint &) { ListView1DragDrop(); });
}

void TForm1::connectInsertion()
{
    connectGuarded(ListView1, &ItemListView::itemClicked, this, [this](int row) {
        if (!m_document.EditMode() && m_settings.insertPreferences().insertOnClick)
            m_insertion->itemClicked(row);
    });
    connect(ListView1->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex &current) {
            // Only the user's moves: the keyboard position placed after a
            // command, or moved off a removed item, leaves Next Item where
            // it was.
            if (!ListView1->isMovingCurrentRow())
                m_insertion->selectionMoved(current.row());
        });
    connectGuarded(m_insertion, &ItemInsertion::showHideRequested, this, [this] { showHide(); });
    // Keys 1 to 9 of use mode.
    ListView1->installEventFilter(this);
}

void TForm1::connectFilter()
{
    connect(m_filterBar, &FilterBar::textChanged, m_filter, &ItemFilter::setText);
    connect(m_filter, &ItemFilter::resultReady, this,
        [this](const QString &, std::shared_ptr<const std::vector<int>> rows) {
            if (m_filterBar->isHidden())
                return;
            m_model->setShownRows(std::move(rows), m_filter->matcher());
            m_filterBar->setCount(m_model->rowCount(), m_document.items().Count());
        });
    connectGuarded(m_filterBar, &FilterBar::accepted, this, [this] { filterAccepted(); });
    connect(m_filterBar, &FilterBar::closed, this, [this] { closeFilter(true); });
    // Another list: the filter ends with the list it was for.
    connect(m_model, &ItemListModel::filterEnded, this, [this] { closeFilter(false); });
}

void TForm1::Filter1Click(const QString &text)
{
    if (m_filterBar->isHidden()) {
        m_selectedBeforeFilter = selectedIndex();
        m_filterBar->show();
        applyFocusPolicy();
    }
    if (!text.isEmpty())
        m_filterBar->edit()->setText(text);
    m_filterBar->edit()->setFocus();
    activateWindow();
}

void TForm1::closeFilter(bool restoreSelection)
{
    if (m_filterBar->isHidden())
        return;
    const int selected = selectedIndex();
    m_filterBar->hide();
    {
        const QSignalBlocker blocker(m_filterBar);
        m_filterBar->edit()->clear();
    }
    m_filter->setText(QString());
    if (m_model->isFiltered())
        m_model->setShownRows(nullptr, {});
    if (restoreSelection)
        selectItem(m_selectedBeforeFilter);
    else if (selected != -1)
        selectItem(selected);
    ListView1->setFocus();
    applyFocusPolicy();
}

void TForm1::filterAccepted()
{
    if (m_model->rowCount() == 0)
        return;
    const int first = m_model->itemIndex(0);
    closeFilter(false);
    selectItem(first);
    if (!m_document.EditMode() && m_settings.insertPreferences().insertOnClick)
        m_insertion->insertItem(first);
    else
        Copy1Click();
}

void TForm1::connectDropTarget()
{
    // Direct connections: each handler runs before the effect goes back to
    // the dragging program.
    connectGuarded(DropTextTarget1, &TDropTextTarget::OnEnter, this,
        [this](Qt::KeyboardModifiers, const QPoint &, Qt::DropAction) { DropTextTarget1Enter(); });
    connectGuarded(DropTextTarget1, &TDropTextTarget::OnDragOver, this,
        [this](Qt::KeyboardModifiers, const QPoint &point, Qt::DropAction) {
            DropTextTarget1DragOver(point);
        });
    connectGuarded(DropTextTarget1, &TDropTextTarget::OnDrop, this,
        [this](Qt::KeyboardModifiers, const QPoint &, Qt::DropAction) { DropTextTarget1Drop(); });
    connectGuarded(
        DropTextTarget1, &TDropTextTarget::OnLeave, this, [this] { DropTextTarget1Leave(); });
}

TForm1::~TForm1()
{
    FormDestroy();
    // The history goes before the window's parts that show it.
    disconnect(&m_history.stack(), nullptr, this, nullptr);
    m_document.setHistory(nullptr);
    setMainWindow(nullptr);
    if (m_keyFilter)
        qApp->removeEventFilter(m_keyFilter);
    // The filter reads the model (and waits for its search): it goes first.
    delete m_filter;
    m_filter = nullptr;
    // The model watches the document's item list: it goes before the list.
    ListView1->setModel(nullptr);
    delete m_model;
    m_model = nullptr;
}

void TForm1::FormCreate(const QStringList &arguments)
{
    m_settings.setLastFileKeep(true);
    m_stayOnTop = true;
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    m_menus.StayonTop1->setChecked(true);

    const bool created = guarded(this, [&] { m_document.New1Click(); });
    // A desktop that does not take the file type's registration is
    // reported, and the start-up goes on to open the document.
    guarded(this, [&] { LoadSettings(m_settings); });
    // From here on a change of the insertion settings (the dialog, Insert on
    // Click) takes effect at once; the keys from other programs are taken
    // only now, with the keys the user chose.
    m_settings.onInsertPreferencesChanged(
        [this](const InsertPreferences &preferences) { applyInsertPreferences(preferences); });
    applyInsertPreferences(m_settings.insertPreferences());
    const bool completed = created && guarded(this, [&] {
        if (arguments.size() > 1) {
            // The name keeps the bytes it was given, UTF-8 or not.
            const QString argument = absoluteFileName(arguments.at(1));
            if (isExistingNonFolder(argument))
                m_document.setCurrentFileName(argument);
        }
        if (m_document.CurrentFileName() != Document::untitledName())
            m_document.OpenDocument();
    });
    if (!completed) {
        // The window shows the empty document of New: it is untitled in
        // every respect, so that a later Save asks for a name instead of
        // writing over a file that was never loaded.
        m_document.setCurrentFileName(Document::untitledName());
        m_document.SetEditMode(m_document.EditMode());
    }
    // Last, so that it is not taken for a message about this start.
    guarded(this, [this] { reportKeptItems(); });
}

void TForm1::FormShow()
{
    // Again after every re-creation of the native window (Stay on Top):
    // Register starts over cleanly.
    DropTextTarget1->Register(this);
    applyFocusPolicy();
}

void TForm1::FormDestroy()
{
    guarded(this, [this] {
        if (DropTextTarget1)
            DropTextTarget1->Unregister();
        storeSettingsOnce();
    });
}

void TForm1::logOff()
{
    if (m_loggedOff)
        return;
    m_loggedOff = true;
    // The process may not live to its destruction: everything is stored now.
    try {
        if (const std::optional<QString> kept = m_document.keepUnsavedItems(dataFolder()))
            qCWarning(lcUi, "The session ends: the unsaved items of %s were kept in %s",
                qUtf8Printable(fileNameForDisplay(m_document.CurrentFileName())),
                qUtf8Printable(fileNameForDisplay(*kept)));
    } catch (const std::exception &error) {
        qCWarning(lcUi,
            "The session ends: the unsaved items of %s could not be kept: %s. They are lost",
            qUtf8Printable(fileNameForDisplay(m_document.CurrentFileName())), error.what());
    }
    storeSettingsOnce();
    terminate();
}

QString TForm1::dataFolder()
{
    return programDataFolder();
}

void TForm1::reportKeptItems()
{
    // The notes go only once every message was shown: a start that ends
    // before that tells again next time.
    const QString folder = dataFolder();
    const QList<KeptItemsNote> notes = keptItemsNotes(folder);
    for (const KeptItemsNote &note : notes)
        m_dialogs->showError(keptItemsMessage(note));
    if (!notes.isEmpty())
        forgetKeptItemsNotes(folder);
}

void TForm1::storeSettingsOnce()
{
    if (m_settingsStored)
        return;
    m_settingsStored = true;
    SaveSettings(m_settings);
}

void TForm1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous())
        guarded(this, [this] { FormShow(); });
}

void TForm1::closeEvent(QCloseEvent *event)
{
    if (m_terminateRequested) {
        event->accept();
        return;
    }
    bool mayClose = false;
    guarded(this, [&] { mayClose = m_document.QuerySave(); });
    if (!mayClose) {
        event->ignore();
        return;
    }
    event->accept();
    terminate();
}

// --- menus -----------------------------------------------------------------

void TForm1::createMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // The menus keep the desktop's menu font when the window font changes:
    // every attribute of it, since what a font leaves unset the bar would
    // take from the window's (a bold or italic list font).
    QFont menuFont = QApplication::font(bar);
    menuFont.setResolveMask(QFont::AllPropertiesResolved);
    bar->setFont(menuFont);

    QList<MenuKeyFilter::Entry> entries = buildMainMenus(mainMenuTable(), bar, *this, m_menus);
    m_recent = new RecentListsMenu(m_menus.File1, m_menus.N2, this);
    entries += m_recent->keyEntries();
    connectGuarded(m_recent, &RecentListsMenu::openRequested, this,
        [this](const QString &name) { m_document.OpenFile(name); });
    connect(m_recent, &RecentListsMenu::listsChanged, this,
        [this](const QStringList &lists) { m_settings.setRecentLists(lists); });
    m_settings.onRecentListsChanged(
        [this](const QStringList &lists) { m_recent->setLists(lists); });
    m_menus.Mode->setChecked(true);
    m_menus.StayonTop1->setChecked(true);
    m_keyFilter = new MenuKeyFilter(this, entries, this);
    qApp->installEventFilter(m_keyFilter);
}

void TForm1::MenuClick(QAction *sender)
{
    const MainMenuActions &m = m_menus;
    if (sender == m.Save1) {
        m_document.Save();
    } else if (sender == m.Exit1) {
        m_document.Exit();
    } else if (sender == m.NewItem1) {
        m_document.AddNewItem();
    } else if (sender == m.EditItem1) {
        const int selected = selectedIndex();
        if (selected != -1)
            editItem(selected);
    } else if (sender == m.Mode) {
        m_document.SetEditMode(!m_document.EditMode());
    } else if (sender == m.Options1) {
        ShowOptions(
            m_settings, [this] { openHelpPage(); }, this);
    } else if (sender == m.Contents1) {
        m_dialogs->openUrl(fileUrl(helpPagePathFor(programFilePath(), installedLanguage())));
    } else if (sender == m.VisitHomePage1) {
        WebLinkClick(*m_dialogs);
    } else if (sender == m.About1) {
        ShowAbout(this, *m_dialogs);
    }
}

void TForm1::openHelpPage()
{
    guarded(this, [this] { MenuClick(m_menus.Contents1); });
}

QString TForm1::helpPagePathFor(const QString &programPath)
{
    // The extension is the file's own, after its folder (on Windows also
    // after a backslash or the drive's colon).
    const qsizetype nameStart = programPath.size() - lastPartOfFileName(programPath).size();
    const qsizetype dot = programPath.lastIndexOf(u'.');
    if (dot >= nameStart)
        return programPath.left(dot) + QStringLiteral(".htm");
    return programPath + QStringLiteral(".htm");
}

QString TForm1::helpPagePathFor(const QString &programPath, const QString &language)
{
    const QString english = helpPagePathFor(programPath);
    if (language.isEmpty())
        return english;
    const QString translated = english.chopped(4) + u'.' + language + QStringLiteral(".htm");
    return isExistingNonFolder(translated) ? translated : english;
}

void TForm1::StayonTop1Click()
{
    m_stayOnTop = !m_stayOnTop;
    m_menus.StayonTop1->setChecked(m_stayOnTop);
    // Changing the flag re-creates the native window, which hides it; the
    // new one takes the frame the old one had.
    const bool wasVisible = isVisible();
    Qt::WindowFlags flags
        = windowFlags() & ~(Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    if (m_stayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    if (refusesFocus())
        flags |= Qt::WindowDoesNotAcceptFocus;
    setWindowFlags(flags);
    m_settings.frame().restore();
    if (wasVisible)
        show();
}

void TForm1::Font1Click()
{
    const QColor shownColor = colorFromTColor(m_settings.fontColor());
    const std::optional<FontChoice> chosen = m_dialogs->chooseFont({font(), shownColor});
    if (!chosen)
        return;
    if (m_model->rowCount() > 0)
        ListView1->selectRow(0);
    // The list takes the window's font and fits its column to it.
    setFont(chosen->font);
    // A colour left as it was keeps its value (also a system colour other
    // than the window text's, read from the settings).
    if (chosen->color != shownColor)
        m_settings.setFontColor(tColorFromColor(chosen->color));
    update();
}

void TForm1::Copy1Click()
{
    const int selected = selectedIndex();
    if (selected == -1)
        return;
    copyItem(selected);
}

void TForm1::copyItem(int index)
{
    DropTextSource1->setText(m_document.items().Get(index));
    // An empty text leaves the clipboard as it was.
    DropTextSource1->CopyToClipboard();
}

void TForm1::Paste1Click()
{
    if (!m_document.EditMode() || isEditing())
        return;
    const QMimeData *data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!offersText(data))
        return;
    m_document.InsertPastedText(selectedIndex(), droppedText(data));
}

void TForm1::InsertOnClick1Click()
{
    InsertPreferences preferences = m_settings.insertPreferences();
    preferences.insertOnClick = !preferences.insertOnClick;
    m_settings.setInsertPreferences(preferences);
}

void TForm1::NextItem1Click()
{
    m_insertion->nextItem();
}

void TForm1::InsertOptions1Click()
{
    InsertOptionsBox box(m_settings.insertPreferences(), this);
    for (int id = 0; id < InsertPreferences::keyCount; ++id) {
        const QString problem = m_insertion->keyProblem(id);
        if (!problem.isEmpty())
            box.setKeyProblem(id, problem);
    }
    if (box.exec() == QDialog::Accepted)
        m_settings.setInsertPreferences(box.preferences());
}

void TForm1::applyInsertPreferences(const InsertPreferences &preferences)
{
    m_menus.InsertOnClick1->setChecked(preferences.insertOnClick);
    m_insertion->setPreferences(preferences);
    applyFocusPolicy();
}

bool TForm1::refusesFocus() const
{
    // The filter field takes the keys while it is open.
    return m_settings.insertPreferences().insertOnClick && !m_document.EditMode()
        && (!m_filterBar || m_filterBar->isHidden());
}

void TForm1::applyFocusPolicy()
{
    // The flag goes to the native window as it is: changing it on the
    // widget would re-create the window.
    const bool refuse = refusesFocus();
    setAttribute(Qt::WA_ShowWithoutActivating, refuse);
    refuseWindowFocus(windowHandle(), refuse);
}

void TForm1::showHide()
{
    if (isVisible() && !isMinimized())
        hide();
    else
        showOnTop();
}

void TForm1::showOnTop()
{
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    if (!refusesFocus())
        activateWindow();
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    // Use mode: the keys 1 to 9 insert the first nine items.
    if (watched == ListView1 && event->type() == QEvent::KeyPress && !m_document.EditMode()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (modifiers == Qt::NoModifier && key->key() >= Qt::Key_1 && key->key() <= Qt::Key_9) {
            const int row = key->key() - Qt::Key_1;
            guarded(this, [this, row] { m_insertion->insertItem(row); });
            return true;
        }
        // Any other character typed opens the filter with it.
        const QString text = key->text();
        if (!(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            && !text.isEmpty() && text.at(0).isPrint()) {
            Filter1Click(text);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::ListView1DblClick()
{
    if (!m_document.EditMode()) {
        Copy1Click();
        return;
    }
    // A double-click on the empty part has cleared the selection with its
    // first click, and so adds an item.
    const int selected = selectedIndex();
    if (selected != -1)
        editItem(selected);
    else
        MenuClick(m_menus.NewItem1);
}

// --- drag and drop -----------------------------------------------------------

void TForm1::ListView1StartDrag()
{
    // Edit mode: the list's own reorder drag goes ahead.
    if (m_document.EditMode())
        return;
    const int selected = selectedIndex();
    if (selected == -1)
        return;
    DropTextSource1->setText(m_document.items().Get(selected));
    // Runs until the drop or cancel; a copy, so the item stays either way.
    DropTextSource1->Execute(ListView1);
}

void TForm1::ListView1DragOver(int x, int y, bool &accept)
{
    // Dropping an item on itself is allowed; the empty part is not. While
    // the list is filtered the shown order is not the list's: no reorder.
    accept = !m_model->isFiltered() && ListView1->itemAt(QPoint(x, y)) != -1;
}

void TForm1::ListView1DragDrop()
{
    const int from = ListView1->focusedRow();
    const int to = ListView1->dropTargetRow();
    if (from == -1 || to == -1 || m_model->isFiltered())
        return;
    m_document.MoveItem(from, to);
}

void TForm1::DropTextTarget1Enter()
{
    DropTextTarget1->setDragtypes(m_document.EditMode() ? DragTypes(DragType::Copy) : DragTypes());
}

void TForm1::DropTextTarget1DragOver(const QPoint &point)
{
    if (!m_document.EditMode())
        return;
    // Over the empty part no item is highlighted: the drop appends.
    ListView1->setDropTargetRow(ListView1->itemAt(ListView1->viewport()->mapFrom(this, point)));
}

void TForm1::DropTextTarget1Drop()
{
    if (!m_document.EditMode())
        return;
    const int beforeRow = ListView1->dropTargetRow();
    const int before = m_model->itemIndex(beforeRow);
    ListView1->setDropTargetRow(-1);
    m_document.InsertDroppedText(before, DropTextTarget1->Text());
}

void TForm1::DropTextTarget1Leave()
{
    ListView1->setDropTargetRow(-1);
}

// --- DocumentView ------------------------------------------------------------

QString TForm1::applicationTitle() const
{
    return QGuiApplication::applicationDisplayName();
}

void TForm1::setCaption(const QString &caption)
{
    setWindowTitle(caption);
    ListView1->setShownList(m_document.CurrentFileName(), m_document.EditMode());
    // The title follows every open and save: the list it names is the
    // newest of the recent lists.
    const QString name = m_document.CurrentFileName();
    if (name != Document::untitledName() && !name.isEmpty() && isExistingNonFolder(name))
        m_settings.setRecentLists(withRecentList(m_settings.recentLists(), name));
    m_conflictBar->check();
}

void TForm1::applyEditMode(bool editMode)
{
    m_menus.Mode->setChecked(editMode);
    ListView1->setEditable(editMode);
    m_model->setEditable(editMode);
    m_menus.Edit1->menuAction()->setVisible(editMode);
    m_menus.NewItem1->setEnabled(editMode);
    m_menus.EditItem1->setEnabled(editMode);
    m_menus.Delete1->setEnabled(editMode);
    m_menus.Paste1->setEnabled(editMode);
    m_menus.MoveUp1->setEnabled(editMode);
    m_menus.MoveDown1->setEnabled(editMode);
    updateUndoItems();
    applyFocusPolicy();
}

void TForm1::updateUndoItems()
{
    const QUndoStack &stack = m_history.stack();
    // The bare captions are the menu table's; with a step they name it.
    const auto caption = [](const char *command, const char *withStep, QString step) -> QString {
        if (step.isEmpty())
            return QCoreApplication::translate("MainMenus", command);
        // An item's "&" is text, not an access letter.
        step.replace(u'&', QStringLiteral("&&"));
        return tr(withStep).arg(step);
    };
    const bool editMode = m_document.EditMode();
    m_menus.Undo1->setText(caption("&Undo", QT_TR_NOOP("&Undo %1"), stack.undoText()));
    m_menus.Undo1->setEnabled(editMode && stack.canUndo());
    m_menus.Redo1->setText(caption("&Redo", QT_TR_NOOP("&Redo %1"), stack.redoText()));
    m_menus.Redo1->setEnabled(editMode && stack.canRedo());
}

int TForm1::selectedIndex() const
{
    return m_model->itemIndex(ListView1->selectedRow());
}

bool TForm1::isEditing() const
{
    return ListView1->isEditing();
}

void TForm1::editItem(int index)
{
    const int row = m_model->rowOf(index);
    if (row != -1)
        ListView1->editRow(row);
}

void TForm1::selectItem(int index)
{
    const int row = m_model->rowOf(index);
    if (row == -1) {
        ListView1->clearSelectionAndFocus();
        return;
    }
    const QModelIndex item = m_model->index(row, 0);
    ListView1->selectionModel()->setCurrentIndex(
        item, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ListView1->scrollTo(item);
}

void TForm1::setKeyboardPosition(int index)
{
    const int row = m_model->rowOf(index);
    ListView1->setKeyboardRow(row);
}

void TForm1::listRebuilt()
{
    ListView1->clearSelectionAndFocus();
}

bool TForm1::askYesNo(const QString &text, const QString &caption)
{
    return m_dialogs->askQuestion(text, caption);
}

// The starting folder of the settings; without one, the dialog's own.
std::optional<QString> TForm1::executeSaveDialog()
{
    return m_dialogs->chooseFile(
        FileDialogKind::Save, m_settings.saveDialogInitialDir(), fileFilters());
}

std::optional<QString> TForm1::executeOpenDialog()
{
    return m_dialogs->chooseFile(
        FileDialogKind::Open, m_settings.openDialogInitialDir(), fileFilters());
}

void TForm1::terminate()
{
    m_terminateRequested = true;
    QCoreApplication::exit(0);
}

} // namespace tavrolin
