#pragma once

#include "settings/SettingsWindow.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

namespace tavrolin {

class TRadioGroup;

// The Options dialog: whether the window's position and size and its font
// are remembered between runs, and whether .tvl files are offered in the
// file managers' New Document menu. OK applies the three choices, Cancel
// (Esc, the close box) drops them, Help opens the help page and leaves the
// dialog open.
class TOptionsBox : public QDialog
{
    Q_OBJECT

public:
    // Shows and sets the flags of `settings`; `openHelpPage` is the help
    // command that the Help button runs.
    TOptionsBox(SettingsWindow &settings, std::function<void()> openHelpPage, QWidget *owner);

    // Shows the current choices; runs when the dialog is first shown.
    void FormActivate();
    // The three buttons' shared handler; `sender` tells them apart.
    void ButtonClick(QPushButton *sender);
    // Applies the choices: both flags, then the New-menu entry (which may
    // throw ERegistryException).
    void ApplyOptions();

    QPushButton *ButtonOK = nullptr;
    QPushButton *ButtonCancel = nullptr;
    QPushButton *ButtonHelp = nullptr;
    TRadioGroup *RadioGroup1 = nullptr;
    TRadioGroup *RadioGroup2 = nullptr;
    TRadioGroup *RadioGroup3 = nullptr;
    // Says why Include is not offered; only when there is no templates folder.
    QLabel *NewMenuNote = nullptr;

public slots:
    // Esc and the close box close the dialog as Cancel does.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QPushButton *addButton(const QString &name, const QString &caption, int modalResult);
    TRadioGroup *addGroup(const QString &name, const QString &caption, const QStringList &items);
    void withoutTemplatesFolder();

    SettingsWindow &m_settings;
    std::function<void()> m_openHelpPage;
    bool m_activated = false;
};

// The caption of the New-menu choices: "tvl file in <file manager> New
// context menu", naming the file manager whose New menu offers the entry.
// On Windows that is Explorer; elsewhere the desktop's own file manager,
// found from `currentDesktop` (XDG_CURRENT_DESKTOP: desktop names separated
// by colons, the first one known counts), or "the file manager" when no
// name is known.
QString newMenuCaption(const QString &currentDesktop);

// View > Options: shows the dialog modally, centred on `owner`, and frees
// it when it closes.
void ShowOptions(SettingsWindow &settings, std::function<void()> openHelpPage, QWidget *owner);

} // namespace tavrolin
