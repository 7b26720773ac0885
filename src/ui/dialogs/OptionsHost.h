#pragma once

class QWidget;

namespace tavrolin {

// What the Options dialog needs of the main window: the flags it shows and
// sets, and the help command that its Help button runs.
class OptionsHost
{
public:
    virtual ~OptionsHost() = default;

    // The window that owns the dialog (the application's main window).
    virtual QWidget *ownerWindow() = 0;

    // Whether the window's position and size, and its font, are remembered
    // from one run to the next.
    virtual bool PosKeep() const = 0;
    virtual bool FontKeep() const = 0;
    virtual void setPosKeep(bool value) = 0;
    virtual void setFontKeep(bool value) = 0;

    // The Help > Contents command: opens the program's help page.
    virtual void openHelpPage() = 0;
};

} // namespace tavrolin
