#pragma once

#include "settings/SettingsWindow.h"

#include <QString>

namespace tavrolin {

// Reads the stored settings and applies them to the window, each value as
// soon as it is read: PosKeep (and, when true, WinTop, WinLeft, WinWidth,
// WinHeight), FontKeep (and, when true, FontName, FontColor, FontSize,
// FontBold, FontItalic), InitialDir for both dialogs, LastFileKeep (and,
// when true, LastFile as the CurrentFileName). The first value that is
// missing or of the wrong kind ends the reading silently; what was applied
// stays. Ends with RegisterFileType(), whose ERegistryException passes
// out of here for the caller to show.
void LoadSettings(SettingsWindow &window);

// Stores the settings from the window: FontKeep (and the font when it is
// set), PosKeep (and the frame when it is set and the window is neither
// maximised nor minimised), InitialDir from the save dialog, LastFileKeep
// (and LastFile when it is set). Every other stored value stays as it is.
// Never throws; a failed write is not reported.
void SaveSettings(SettingsWindow &window);

// A dialog's starting folder as the dialog takes it. On Linux a text of
// more than one character that ends in '/' loses that '/'; "/" stays. On
// Windows a text of more than one character that ends in '\' loses that
// '\' unless the character before it is a colon: "C:\Docs\" becomes
// "C:\Docs", "C:\" stays.
QString dialogFolderText(const QString &folder);

} // namespace tavrolin
