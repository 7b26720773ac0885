#include "ui/main/TForm1.h"

#include "document/ItemListModel.h"
#include "platform/Errors.h"
#include "settings/Settings.h"
#include "ui/common/Guarded.h"
#include "ui/common/MessageBoxes.h"
#include "ui/dnd/TDropTextSource.h"
#include "ui/dnd/TDropTextTarget.h"
#include "ui/main/ItemListView.h"
#include "ui/main/MainWindowHooks.h"
#include "ui/main/MenuKeyFilter.h"

#ifdef TAVROLIN_HAVE_DIALOGS
#include "ui/dialogs/TOptionsBox.h"
#include "ui/dialogs/TmvAboutBox.h"
#endif

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QMenu>
#include <QMenuBar>
#include <QShowEvent>
#include <QUrl>

#include <algorithm>
#include <cmath>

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
    return {QStringLiteral("Tavrolin (*.tvl)"), QStringLiteral("Text File (*.txt)")};
}

} // namespace

TForm1::TForm1(const QStringList &arguments, QWidget *parent)
    : QMainWindow(parent)
    , m_document(*this)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Tavrolin"));
    setFont(designedFont());

    m_model = new ItemListModel(m_document.items(), this);
    m_model->setObjectName(QStringLiteral("ItemListModel"));
    ListView1 = new ItemListView(this);
    ListView1->setModel(m_model);
    setCentralWidget(ListView1);
    connect(ListView1, &ItemListView::edited, this, [this](int row, const QString &text) {
        guarded([&] { m_document.ListView1Edited(row, text); });
    });
    connect(ListView1, &ItemListView::listDoubleClicked, this,
            [this] { guarded([this] { ListView1DblClick(); }); });
    connect(ListView1, &ItemListView::itemDragStarted, this,
            [this] { guarded([this] { ListView1StartDrag(); }); });
    connect(ListView1, &ItemListView::dragOver, this, [this](const QPoint &pos, bool *accept) {
        guarded([&] { ListView1DragOver(pos.x(), pos.y(), *accept); });
    });
    connect(ListView1, &ItemListView::dragDrop, this,
            [this](const QPoint &) { guarded([this] { ListView1DragDrop(); }); });

    DropTextSource1 = new TDropTextSource(this);
    DropTextSource1->setObjectName(QStringLiteral("DropTextSource1"));
    DropTextSource1->setDragtypes(DragType::Copy);
    DropTextTarget1 = new TDropTextTarget(this);
    DropTextTarget1->setObjectName(QStringLiteral("DropTextTarget1"));
    DropTextTarget1->setDragtypes(DragType::Copy);
    // Direct connections: each handler runs before the effect goes back to
    // the dragging program.
    connect(DropTextTarget1, &TDropTextTarget::OnEnter, this,
            [this](Qt::KeyboardModifiers, const QPoint &, Qt::DropAction) {
                guarded([this] { DropTextTarget1Enter(); });
            });
    connect(DropTextTarget1, &TDropTextTarget::OnDragOver, this,
            [this](Qt::KeyboardModifiers, const QPoint &point, Qt::DropAction) {
                guarded([&] { DropTextTarget1DragOver(point); });
            });
    connect(DropTextTarget1, &TDropTextTarget::OnDrop, this,
            [this](Qt::KeyboardModifiers, const QPoint &, Qt::DropAction) {
                guarded([this] { DropTextTarget1Drop(); });
            });
    connect(DropTextTarget1, &TDropTextTarget::OnLeave, this,
            [this] { guarded([this] { DropTextTarget1Leave(); }); });

    createMenus();
    move(188, 178);
    resize(312, 299);

    connect(qGuiApp, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager &) { storeSettingsForSessionEnd(); });

    FormCreate(arguments);
}

TForm1::~TForm1()
{
    FormDestroy();
    if (m_keyFilter)
        qApp->removeEventFilter(m_keyFilter);
    // The model watches the document's item list: it goes before the list.
    ListView1->setModel(nullptr);
    delete m_model;
    m_model = nullptr;
}

void TForm1::FormCreate(const QStringList &arguments)
{
    m_lastFileKeep = true;
    m_stayOnTop = true;
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    StayonTop1->setChecked(true);

    const bool completed = guarded([&] {
        m_document.New1Click();
        LoadSettings(*this);
        if (arguments.size() > 1) {
            const QFileInfo argument(arguments.at(1));
            if (argument.exists() && !argument.isDir())
                m_document.setCurrentFileName(argument.absoluteFilePath());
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
}

void TForm1::FormShow()
{
    // Again after every re-creation of the native window (Stay on Top):
    // Register starts over cleanly.
    DropTextTarget1->Register(this);
}

void TForm1::FormDestroy()
{
    guarded([this] {
        if (DropTextTarget1)
            DropTextTarget1->Unregister();
        if (!m_settingsStored) {
            m_settingsStored = true;
            SaveSettings(*this);
        }
    });
}

void TForm1::storeSettingsForSessionEnd()
{
    // The session ends: no question, the settings are stored now (the
    // process may not live to its destruction) and the loop ends.
    guarded([this] {
        if (!m_settingsStored) {
            m_settingsStored = true;
            SaveSettings(*this);
        }
    });
    terminate();
}

void TForm1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous())
        guarded([this] { FormShow(); });
}

void TForm1::closeEvent(QCloseEvent *event)
{
    if (m_terminateRequested) {
        event->accept();
        return;
    }
    bool mayClose = false;
    guarded([&] { mayClose = m_document.QuerySave(); });
    if (!mayClose) {
        event->ignore();
        return;
    }
    event->accept();
    terminate();
}

// --- menus -----------------------------------------------------------------

QAction *TForm1::addAction(QMenu *menu, const char *name, const QString &caption, const QKeySequence &shortcut)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    // The key filter runs the shortcuts; Qt's shortcut map never sees them.
    action->setShortcutContext(Qt::WidgetShortcut);
    return action;
}

void TForm1::connectCommand(QAction *action, void (TForm1::*handler)())
{
    connect(action, &QAction::triggered, this, [this, handler] { guarded([&] { (this->*handler)(); }); });
}

void TForm1::createMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // The menus keep the desktop's menu font when the window font changes.
    bar->setFont(QApplication::font(bar));

    File1 = bar->addMenu(QStringLiteral("&File"));
    File1->setObjectName(QStringLiteral("File1"));
    New1 = addAction(File1, "New1", QStringLiteral("&New"), QKeySequence(Qt::CTRL | Qt::Key_N));
    Open1 = addAction(File1, "Open1", QStringLiteral("&Open..."), QKeySequence(Qt::CTRL | Qt::Key_O));
    Save1 = addAction(File1, "Save1", QStringLiteral("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S));
    SaveAs1 = addAction(File1, "SaveAs1", QStringLiteral("Save &As..."), QKeySequence(Qt::CTRL | Qt::Key_A));
    N2 = File1->addSeparator();
    N2->setObjectName(QStringLiteral("N2"));
    Exit1 = addAction(File1, "Exit1", QStringLiteral("E&xit"), QKeySequence(Qt::ALT | Qt::Key_X));

    Edit1 = bar->addMenu(QStringLiteral("&Edit"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    NewItem1 = addAction(Edit1, "NewItem1", QStringLiteral("&New Item"), QKeySequence(Qt::Key_Insert));
    EditItem1 = addAction(Edit1, "EditItem1", QStringLiteral("&Edit Item"), QKeySequence(Qt::Key_F2));
    Delete1 = addAction(Edit1, "Delete1", QStringLiteral("&Delete Item"), QKeySequence(Qt::Key_Delete));
    Copy1 = addAction(Edit1, "Copy1", QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
    Copy1->setVisible(false);

    View1 = bar->addMenu(QStringLiteral("&View"));
    View1->setObjectName(QStringLiteral("View1"));
    Mode = addAction(View1, "Mode", QStringLiteral("&Edit Mode"), QKeySequence(Qt::CTRL | Qt::Key_E));
    Mode->setCheckable(true);
    Mode->setChecked(true);
    StayonTop1 = addAction(View1, "StayonTop1", QStringLiteral("Stay on &Top"), QKeySequence(Qt::CTRL | Qt::Key_T));
    StayonTop1->setCheckable(true);
    StayonTop1->setChecked(true);
    Font1 = addAction(View1, "Font1", QStringLiteral("&Font..."), QKeySequence(Qt::CTRL | Qt::Key_F));
    Options1 = addAction(View1, "Options1", QStringLiteral("&Options..."), QKeySequence(Qt::Key_F8));

    Help1 = bar->addMenu(QStringLiteral("&Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    Contents1 = addAction(Help1, "Contents1", QStringLiteral("&Contents"), QKeySequence(Qt::Key_F1));
    VisitHomePage1 = addAction(Help1, "VisitHomePage1", QStringLiteral("&Visit Home Page"), QKeySequence());
    N1 = Help1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    About1 = addAction(Help1, "About1", QStringLiteral("&About..."), QKeySequence());

    connect(New1, &QAction::triggered, this, [this] { guarded([this] { m_document.New1Click(); }); });
    connect(Open1, &QAction::triggered, this, [this] { guarded([this] { m_document.Open1Click(); }); });
    connect(SaveAs1, &QAction::triggered, this, [this] { guarded([this] { m_document.SaveAs1Click(); }); });
    connect(Delete1, &QAction::triggered, this, [this] { guarded([this] { m_document.Delete1Click(); }); });
    connectCommand(Copy1, &TForm1::Copy1Click);
    connectCommand(StayonTop1, &TForm1::StayonTop1Click);
    connectCommand(Font1, &TForm1::Font1Click);
    for (QAction *action : {Save1, Exit1, NewItem1, EditItem1, Mode, Options1, Contents1, VisitHomePage1, About1})
        connect(action, &QAction::triggered, this, [this, action] { guarded([&] { MenuClick(action); }); });

    QList<MenuKeyFilter::Entry> entries;
    for (QMenu *menu : {File1, Edit1, View1, Help1}) {
        for (QAction *action : menu->actions()) {
            if (!action->shortcut().isEmpty())
                entries.append({action, menu});
        }
    }
    m_keyFilter = new MenuKeyFilter(this, entries, this);
    qApp->installEventFilter(m_keyFilter);
}

void TForm1::MenuClick(QAction *sender)
{
    if (sender == Save1) {
        m_document.Save();
    } else if (sender == Exit1) {
        m_document.Exit();
    } else if (sender == NewItem1) {
        m_document.AddNewItem();
    } else if (sender == EditItem1) {
        const int selected = selectedIndex();
        if (selected != -1)
            editItem(selected);
    } else if (sender == Mode) {
        m_document.SetEditMode(!m_document.EditMode());
    } else if (sender == Options1) {
#ifdef TAVROLIN_HAVE_DIALOGS
        ShowOptions(*this);
#endif
    } else if (sender == Contents1) {
        const QUrl page = QUrl::fromLocalFile(helpPagePathFor(QCoreApplication::applicationFilePath()));
        if (openUrlHook())
            openUrlHook()(page);
        else
            QDesktopServices::openUrl(page);
    } else if (sender == VisitHomePage1) {
#ifdef TAVROLIN_HAVE_DIALOGS
        WebLinkClick();
#endif
    } else if (sender == About1) {
#ifdef TAVROLIN_HAVE_DIALOGS
        ShowAbout(this);
#endif
    }
}

void TForm1::openHelpPage()
{
    guarded([this] { MenuClick(Contents1); });
}

QString TForm1::helpPagePathFor(const QString &programPath)
{
    const qsizetype slash = programPath.lastIndexOf(u'/');
    const qsizetype dot = programPath.lastIndexOf(u'.');
    if (dot > slash)
        return programPath.left(dot) + QStringLiteral(".htm");
    return programPath + QStringLiteral(".htm");
}

void TForm1::StayonTop1Click()
{
    m_stayOnTop = !m_stayOnTop;
    StayonTop1->setChecked(m_stayOnTop);
    // Changing the flag re-creates the native window, which hides it.
    const bool wasVisible = isVisible();
    const QPoint position = pos();
    const QSize clientSize = size();
    setWindowFlag(Qt::WindowStaysOnTopHint, m_stayOnTop);
    move(position);
    resize(clientSize);
    if (wasVisible)
        show();
}

void TForm1::Font1Click()
{
    std::optional<QFont> chosen;
    if (fontDialogHook()) {
        chosen = fontDialogHook()(font());
    } else {
        QFontDialog dialog(font(), this);
        dialog.setObjectName(QStringLiteral("FontDialog1"));
        dialog.setOption(QFontDialog::DontUseNativeDialog);
        if (dialog.exec() == QDialog::Accepted)
            chosen = dialog.selectedFont();
    }
    if (!chosen)
        return;
    if (m_model->rowCount() > 0)
        ListView1->selectRow(0);
    // The list takes the window's font and fits its column to it.
    setFont(*chosen);
    update();
}

void TForm1::Copy1Click()
{
    const int selected = selectedIndex();
    if (selected == -1)
        return;
    DropTextSource1->setText(m_document.items().Get(selected));
    // An empty text leaves the clipboard as it was.
    DropTextSource1->CopyToClipboard();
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
        MenuClick(NewItem1);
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
    // Dropping an item on itself is allowed; the empty part is not.
    accept = ListView1->itemAt(QPoint(x, y)) != -1;
}

void TForm1::ListView1DragDrop()
{
    const int from = ListView1->focusedRow();
    const int to = ListView1->dropTargetRow();
    if (from == -1 || to == -1)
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
    const int before = ListView1->dropTargetRow();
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
}

void TForm1::applyEditMode(bool editMode)
{
    Mode->setChecked(editMode);
    ListView1->setEditable(editMode);
    m_model->setEditable(editMode);
    Edit1->menuAction()->setVisible(editMode);
    NewItem1->setEnabled(editMode);
    EditItem1->setEnabled(editMode);
    Delete1->setEnabled(editMode);
}

int TForm1::selectedIndex() const
{
    return ListView1->selectedRow();
}

bool TForm1::isEditing() const
{
    return ListView1->isEditing();
}

void TForm1::editItem(int index)
{
    ListView1->editRow(index);
}

void TForm1::listRebuilt()
{
    ListView1->clearSelectionAndFocus();
}

bool TForm1::askYesNo(const QString &text, const QString &caption)
{
    return askQuestion(text, caption);
}

QFileDialog *TForm1::fileDialog(bool save)
{
    QFileDialog *&dialog = save ? SaveDialog1 : OpenDialog1;
    if (dialog)
        return dialog;
    dialog = new QFileDialog(this);
    dialog->setObjectName(save ? QStringLiteral("SaveDialog1") : QStringLiteral("OpenDialog1"));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setNameFilters(fileFilters());
    dialog->selectNameFilter(fileFilters().first());
    // Open accepts the name of a missing file; Save replaces a file without asking.
    dialog->setFileMode(QFileDialog::AnyFile);
    if (save) {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
        dialog->setDefaultSuffix(QString());
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
    }
    return dialog;
}

std::optional<QString> TForm1::executeSaveDialog()
{
    if (fileDialogHook())
        return fileDialogHook()(FileDialogKind::Save, m_saveDialogDir);
    QFileDialog *dialog = fileDialog(true);
    if (!m_saveDialogDir.isEmpty())
        dialog->setDirectory(m_saveDialogDir);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return dialog->selectedFiles().first();
}

std::optional<QString> TForm1::executeOpenDialog()
{
    if (fileDialogHook())
        return fileDialogHook()(FileDialogKind::Open, m_openDialogDir);
    QFileDialog *dialog = fileDialog(false);
    if (!m_openDialogDir.isEmpty())
        dialog->setDirectory(m_openDialogDir);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return dialog->selectedFiles().first();
}

void TForm1::terminate()
{
    m_terminateRequested = true;
    QCoreApplication::exit(0);
}

// --- SettingsWindow ----------------------------------------------------------

int TForm1::Top() const
{
    return frameGeometry().top();
}

int TForm1::Left() const
{
    return frameGeometry().left();
}

int TForm1::Width() const
{
    return frameGeometry().width();
}

int TForm1::Height() const
{
    return frameGeometry().height();
}

void TForm1::setTop(int value)
{
    move(pos().x(), value);
}

void TForm1::setLeft(int value)
{
    move(value, pos().y());
}

void TForm1::setWidth(int value)
{
    // The frame's own width is known only once a window manager framed the window.
    const int frame = frameGeometry().width() - geometry().width();
    resize(std::max(1, value - frame), height());
}

void TForm1::setHeight(int value)
{
    const int frame = frameGeometry().height() - geometry().height();
    resize(width(), std::max(1, value - frame));
}

WindowState TForm1::windowState() const
{
    if (isMinimized())
        return WindowState::Minimized;
    if (isMaximized())
        return WindowState::Maximized;
    return WindowState::Normal;
}

QString TForm1::fontName() const
{
    return font().family();
}

TColor TForm1::fontColor() const
{
    return m_fontColor;
}

int TForm1::fontSize() const
{
    const QFont current = font();
    if (current.pointSize() > 0)
        return current.pointSize();
    if (current.pointSizeF() > 0)
        return static_cast<int>(std::lround(current.pointSizeF()));
    // A font given in pixels, as the designed one: points on this screen.
    const int dpi = logicalDpiY() > 0 ? logicalDpiY() : 96;
    return static_cast<int>(std::lround(current.pixelSize() * 72.0 / dpi));
}

bool TForm1::fontBold() const
{
    return font().bold();
}

bool TForm1::fontItalic() const
{
    return font().italic();
}

void TForm1::setFontName(const QString &name)
{
    QFont changed = font();
    changed.setFamily(name);
    setFont(changed);
}

void TForm1::setFontColor(TColor color)
{
    m_fontColor = color;
    applyFontColor();
}

void TForm1::setFontSize(int points)
{
    if (points <= 0)
        return;
    QFont changed = font();
    changed.setPointSize(points);
    setFont(changed);
}

void TForm1::setFontStyle(bool bold, bool italic)
{
    QFont changed = font();
    changed.setBold(bold);
    changed.setItalic(italic);
    setFont(changed);
}

void TForm1::applyFontColor()
{
    QPalette palette = QApplication::palette(ListView1);
    // An explicit colour is 0x00BBGGRR; a system colour (the high bit set)
    // is the desktop's own text colour.
    if ((static_cast<quint32>(m_fontColor) & 0xFF000000u) == 0) {
        const auto value = static_cast<quint32>(m_fontColor);
        const QColor color(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
        palette.setColor(QPalette::Text, color);
        palette.setColor(QPalette::WindowText, color);
    }
    ListView1->setPalette(palette);
}

void TForm1::setOpenDialogInitialDir(const QString &dir)
{
    m_openDialogDir = dir;
}

void TForm1::setSaveDialogInitialDir(const QString &dir)
{
    m_saveDialogDir = dir;
}

QString TForm1::saveDialogInitialDir() const
{
    return m_saveDialogDir;
}

QString TForm1::CurrentFileName() const
{
    return m_document.CurrentFileName();
}

void TForm1::setCurrentFileName(const QString &name)
{
    m_document.setCurrentFileName(name);
}

} // namespace tavrolin
