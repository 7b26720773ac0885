#pragma once

#include "settings/InsertPreferences.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace tavrolin {

enum class WindowState { Normal, Minimized, Maximized };

// A colour as the settings store it: 0x00BBGGRR for an explicit colour, or
// 0x80000000 plus a system colour index (0x80000008: the window-text colour).
using TColor = std::int32_t;
inline constexpr TColor clWindowText = static_cast<TColor>(0x80000008u);

// What the settings logic reads from and sets on the main window. The
// window implements it; tests answer it with a test double. Each setter
// takes effect at once.
class SettingsWindow
{
public:
    virtual ~SettingsWindow() = default;

    // The outer frame, in pixels.
    virtual int Top() const = 0;
    virtual int Left() const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void setTop(int value) = 0;
    virtual void setLeft(int value) = 0;
    virtual void setWidth(int value) = 0;
    virtual void setHeight(int value) = 0;
    virtual WindowState windowState() const = 0;

    // The window's font.
    virtual QString fontName() const = 0;
    virtual TColor fontColor() const = 0;
    virtual int fontSize() const = 0; // whole points
    virtual bool fontBold() const = 0;
    virtual bool fontItalic() const = 0;
    virtual void setFontName(const QString &name) = 0;
    virtual void setFontColor(TColor color) = 0;
    virtual void setFontSize(int points) = 0;
    virtual void setFontStyle(bool bold, bool italic) = 0;

    // The starting folder of the open and save dialogs.
    virtual void setOpenDialogInitialDir(const QString &dir) = 0;
    virtual void setSaveDialogInitialDir(const QString &dir) = 0;
    virtual QString saveDialogInitialDir() const = 0;

    // The window's flags.
    virtual bool PosKeep() const = 0;
    virtual bool FontKeep() const = 0;
    virtual bool LastFileKeep() const = 0;
    virtual void setPosKeep(bool value) = 0;
    virtual void setFontKeep(bool value) = 0;
    virtual void setLastFileKeep(bool value) = 0;

    // The document's file name.
    virtual QString CurrentFileName() const = 0;
    virtual void setCurrentFileName(const QString &name) = 0;

    // How items are put where the user is typing, and the keys for it.
    virtual InsertPreferences insertPreferences() const = 0;
    virtual void setInsertPreferences(const InsertPreferences &preferences) = 0;

    // The lists opened or saved last, newest first (RecentLists.h).
    virtual QStringList recentLists() const = 0;
    virtual void setRecentLists(const QStringList &lists) = 0;
};

} // namespace tavrolin
