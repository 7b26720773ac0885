#include "ui/dialogs/TOptionsBox.h"

#include "settings/DesktopRegistration.h"
#include "ui/common/Guarded.h"
#include "ui/dialogs/FittingSize.h"
#include "ui/dialogs/ModalResult.h"
#include "ui/dialogs/TRadioGroup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSysInfo>
#include <QVBoxLayout>

namespace tavrolin {
namespace {

const char modalResultProperty[] = "modalResult";

// The file manager a Linux desktop comes with, by the name the desktop
// gives itself in XDG_CURRENT_DESKTOP; empty for a desktop not known.
QString fileManagerOf(QStringView desktop)
{
    static const struct
    {
        const char16_t *desktop;
        const char16_t *fileManager;
    } known[] = {
        {u"GNOME", u"Files"},
        {u"KDE", u"Dolphin"},
        {u"XFCE", u"Thunar"},
        {u"MATE", u"Caja"},
        {u"Cinnamon", u"Nemo"},
        {u"X-Cinnamon", u"Nemo"},
        {u"LXQt", u"PCManFM-Qt"},
        {u"LXDE", u"PCManFM"},
    };
    for (const auto &entry : known) {
        if (desktop.compare(QStringView(entry.desktop), Qt::CaseInsensitive) == 0)
            return QString::fromUtf16(entry.fileManager);
    }
    return QString();
}

} // namespace

QString newMenuCaption(const QString &currentDesktop)
{
    QString fileManager;
    if (QSysInfo::productType() == u"windows") {
        fileManager = QStringLiteral("Explorer");
    } else {
        for (const QStringView desktop : QStringView(currentDesktop).split(u':')) {
            fileManager = fileManagerOf(desktop.trimmed());
            if (!fileManager.isEmpty())
                break;
        }
    }
    if (fileManager.isEmpty())
        return TOptionsBox::tr("tvl file in the file manager New context menu");
    return TOptionsBox::tr("tvl file in %1 New context menu").arg(fileManager);
}

TOptionsBox::TOptionsBox(
    SettingsWindow &settings, std::function<void()> openHelpPage, QWidget *owner)
    : QDialog(owner,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
            | Qt::MSWindowsFixedSizeDialogHint)
    , m_settings(settings)
    , m_openHelpPage(std::move(openHelpPage))
{
    setObjectName(QStringLiteral("OptionsBox"));
    setWindowTitle(tr("Tavrolin Options"));
    setSizeGripEnabled(false);

    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);

    // In tab order.
    ButtonOK = addButton(QStringLiteral("ButtonOK"), tr("OK"), mrOk);
    ButtonOK->setDefault(true);
    ButtonCancel = addButton(QStringLiteral("ButtonCancel"), tr("&Cancel"), mrCancel);
    ButtonHelp = addButton(QStringLiteral("ButtonHelp"), tr("&Help"), mrNone);

    RadioGroup1
        = addGroup(QStringLiteral("RadioGroup1"), tr("Remember size and position between sessions"),
            {tr("&Remember"), tr("Do &Not Remember")});
    RadioGroup2 = addGroup(QStringLiteral("RadioGroup2"), tr("Remember font between sessions"),
        {tr("R&emember"), tr("D&o Not Remember")});
    RadioGroup3 = addGroup(QStringLiteral("RadioGroup3"),
        newMenuCaption(QString::fromUtf8(qgetenv("XDG_CURRENT_DESKTOP"))),
        {tr("&Include"), tr("&Do Not Include")});

    const bool withNote = newMenuEntryPath().isEmpty();
    if (withNote)
        withoutTemplatesFolder();

    // The designed places: the groups 281 x 49 at 8, 8 / 64 / 120, the
    // buttons 65 x 33 at 32, 120 and 208 and at 177 (OK one pixel lower),
    // in a client area of 298 x 218. Texts that need more room make the
    // widgets and the dialog grow; the dialog's size is fixed at what its
    // widgets need.
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(8, 8, 9, 7);
    layout->setSpacing(0);
    layout->addWidget(RadioGroup1);
    layout->addSpacing(7);
    layout->addWidget(RadioGroup2);
    layout->addSpacing(7);
    layout->addWidget(RadioGroup3);
    if (withNote) {
        layout->addSpacing(5);
        layout->addWidget(NewMenuNote);
        layout->addSpacing(7);
    } else {
        layout->addSpacing(8);
    }

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    buttons->setContentsMargins(24, 0, 16, 0);
    auto *okColumn = new QVBoxLayout;
    okColumn->setSpacing(0);
    okColumn->addSpacing(1);
    okColumn->addWidget(ButtonOK);
    buttons->addLayout(okColumn);
    buttons->addSpacing(23);
    buttons->addWidget(ButtonCancel, 0, Qt::AlignTop);
    buttons->addSpacing(23);
    buttons->addWidget(ButtonHelp, 0, Qt::AlignTop);
    buttons->addStretch();
    layout->addLayout(buttons);
    layOutNow(this);
}

TRadioGroup *TOptionsBox::addGroup(
    const QString &name, const QString &caption, const QStringList &items)
{
    auto *group = new TRadioGroup(name, caption, items, 2, this);
    group->setMinimumSize(281, 49);
    return group;
}

// Without a templates folder the New-menu entry has nowhere to go: Include
// is not offered, and a note below the choices says why and what helps.
// The dialog grows by the note.
void TOptionsBox::withoutTemplatesFolder()
{
    RadioGroup3->item(0)->setEnabled(false);
    NewMenuNote = new QLabel(tr("Include is not available: there is no templates folder. "
                                "Create ~/Templates (or set XDG_TEMPLATES_DIR in "
                                "~/.config/user-dirs.dirs) to offer .tvl files there."),
        this);
    NewMenuNote->setObjectName(QStringLiteral("NewMenuNote"));
    NewMenuNote->setWordWrap(true);
    // A wrapped label's height follows its width, which a dialog of fixed
    // size does not ask for: the note's lines at the groups' width.
    NewMenuNote->setFixedSize(281, NewMenuNote->heightForWidth(281));
}

QPushButton *TOptionsBox::addButton(const QString &name, const QString &caption, int modalResult)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(name);
    button->setFixedSize(fittingButtonSize(button, QSize(65, 33)));
    button->setProperty(modalResultProperty, modalResult);
    connect(button, &QPushButton::clicked, this, [this, button] {
        // The button's result is the dialog's before the handler runs: a
        // failing OK still closes the dialog once the error was shown.
        const int result = button->property(modalResultProperty).toInt();
        guarded(this, [this, button] { ButtonClick(button); });
        if (result != mrNone)
            done(result);
    });
    return button;
}

void TOptionsBox::showEvent(QShowEvent *event)
{
    // Only the first show loads the state; a later one would overwrite choices the user has
    // already made. The flag is set before the call, so a load that fails is not tried again.
    if (!m_activated) {
        m_activated = true;
        guarded(this, [this] { FormActivate(); });
    }
    QDialog::showEvent(event);
}

void TOptionsBox::FormActivate()
{
    RadioGroup1->setItemIndex(m_settings.PosKeep() ? 0 : 1);
    RadioGroup2->setItemIndex(m_settings.FontKeep() ? 0 : 1);
    RadioGroup3->setItemIndex(HasNewMenuEntry() ? 0 : 1);
}

void TOptionsBox::ButtonClick(QPushButton *sender)
{
    if (sender == ButtonOK)
        ApplyOptions();
    else if (sender == ButtonHelp)
        m_openHelpPage();
}

void TOptionsBox::ApplyOptions()
{
    // A group without a selection has index -1 and so counts as the second choice. If
    // SetNewMenuEntry throws, both flags have already been set.
    m_settings.setPosKeep(RadioGroup1->ItemIndex() == 0);
    m_settings.setFontKeep(RadioGroup2->ItemIndex() == 0);
    SetNewMenuEntry(RadioGroup3->ItemIndex() == 0);
}

void TOptionsBox::reject()
{
    // QDialog's own reject would end with 0, which equals mrNone; this gives Esc and the close box
    // the same result as the Cancel button.
    done(mrCancel);
}

void ShowOptions(SettingsWindow &settings, std::function<void()> openHelpPage, QWidget *owner)
{
    // Owned by the main window; should the owner go first, the pointer
    // clears and nothing is freed twice.
    QPointer<TOptionsBox> box = new TOptionsBox(settings, std::move(openHelpPage), owner);
    box->exec();
    delete box.data();
}

} // namespace tavrolin
