#include "settings/Settings.h"

#include "platform/Logging.h"
#include "settings/DesktopRegistration.h"
#include "settings/RecentLists.h"
#include "settings/Registry.h"
#include "settings/SettingsResources.h"

#include <exception>

namespace tavrolin {
namespace {

// The order of the reads decides what survives an incomplete key. With FontKeep true and FontColor
// missing, the font name is already applied, while the dialog folders and the last file are not
// touched.
void readSettings(const Registry &reg, SettingsWindow &window)
{
    window.setPosKeep(reg.ReadBool(QStringLiteral("PosKeep")));
    if (window.PosKeep()) {
        window.setTop(reg.ReadInteger(QStringLiteral("WinTop")));
        window.setLeft(reg.ReadInteger(QStringLiteral("WinLeft")));
        window.setWidth(reg.ReadInteger(QStringLiteral("WinWidth")));
        window.setHeight(reg.ReadInteger(QStringLiteral("WinHeight")));
    }

    window.setFontKeep(reg.ReadBool(QStringLiteral("FontKeep")));
    if (window.FontKeep()) {
        const QString name = reg.ReadString(QStringLiteral("FontName"));
        // A missing name reads as "" instead of throwing, and the window then keeps its font.
        if (!name.isEmpty())
            window.setFontName(name);
        window.setFontColor(reg.ReadInteger(QStringLiteral("FontColor")));
        window.setFontSize(reg.ReadInteger(QStringLiteral("FontSize")));
        if (reg.ReadBool(QStringLiteral("FontBold")))
            window.setFontStyle(true, false);
        // setFontStyle() takes both flags, so bold is read back from the window to keep it.
        if (reg.ReadBool(QStringLiteral("FontItalic")))
            window.setFontStyle(window.fontBold(), true);
    }

    window.setOpenDialogInitialDir(dialogFolderText(reg.ReadString(QStringLiteral("InitialDir"))));
    window.setSaveDialogInitialDir(dialogFolderText(reg.ReadString(QStringLiteral("InitialDir"))));

    window.setLastFileKeep(reg.ReadBool(QStringLiteral("LastFileKeep")));
    if (window.LastFileKeep())
        window.setCurrentFileName(reg.ReadString(QStringLiteral("LastFile")));
}

void writeSettings(Registry &reg, const SettingsWindow &window)
{
    reg.WriteBool(QStringLiteral("FontKeep"), window.FontKeep());
    // With the flag off the font values are not queued, so those stored earlier stay in the file.
    if (window.FontKeep()) {
        reg.WriteString(QStringLiteral("FontName"), window.fontName());
        reg.WriteInteger(QStringLiteral("FontColor"), window.fontColor());
        reg.WriteInteger(QStringLiteral("FontSize"), window.fontSize());
        reg.WriteBool(QStringLiteral("FontBold"), window.fontBold());
        reg.WriteBool(QStringLiteral("FontItalic"), window.fontItalic());
    }

    reg.WriteBool(QStringLiteral("PosKeep"), window.PosKeep());
    // A maximised or minimised window is skipped so that the last normal frame stays stored.
    if (window.PosKeep() && window.windowState() == WindowState::Normal) {
        reg.WriteInteger(QStringLiteral("WinTop"), window.Top());
        reg.WriteInteger(QStringLiteral("WinLeft"), window.Left());
        reg.WriteInteger(QStringLiteral("WinWidth"), window.Width());
        reg.WriteInteger(QStringLiteral("WinHeight"), window.Height());
    }

    reg.WriteString(QStringLiteral("InitialDir"), window.saveDialogInitialDir());

    reg.WriteBool(QStringLiteral("LastFileKeep"), window.LastFileKeep());
    if (window.LastFileKeep())
        reg.WriteString(QStringLiteral("LastFile"), window.CurrentFileName());
}

// The settings key (on Linux its file), as messages name it.
QString settingsFileForDisplay()
{
    return Registry::keyForDisplay(res::settingsKeyPath());
}

} // namespace

void LoadSettings(SettingsWindow &window)
{
    {
        Registry reg;
        if (reg.OpenKey(res::settingsKeyPath(), true)) {
            try {
                readSettings(reg, window);
            } catch (const std::exception &error) {
                // The first value that cannot be read ends the reading. A
                // key without values is a first start's: nothing is wrong.
                if (reg.isEmpty())
                    qCDebug(lcSettings, "No settings stored in %s yet: the defaults stay",
                        qUtf8Printable(settingsFileForDisplay()));
                else
                    qCWarning(lcSettings,
                        "Reading the settings from %s stopped: %s. The settings not read "
                        "keep their defaults",
                        qUtf8Printable(settingsFileForDisplay()), error.what());
            }
            // The program's own values are read whatever stopped the
            // reading above; each keeps its default when it is missing.
            window.setInsertPreferences(readInsertPreferences(reg));
            window.setRecentLists(readRecentLists(reg));
            reg.CloseKey();
        }
    }
    RegisterFileType();
}

void SaveSettings(SettingsWindow &window)
{
    try {
        Registry reg;
        if (!reg.OpenKey(res::settingsKeyPath(), true))
            return;
        try {
            writeSettings(reg, window);
        } catch (const std::exception &error) {
            // What was written before the failure is still stored.
            qCWarning(lcSettings,
                "Storing the settings in %s stopped: %s. The values written before it are stored",
                qUtf8Printable(settingsFileForDisplay()), error.what());
        }
        try {
            writeInsertPreferences(reg, window.insertPreferences());
            writeRecentLists(reg, window.recentLists());
        } catch (const std::exception &error) {
            qCWarning(lcSettings,
                "Storing the insertion settings in %s stopped: %s. The values written before it "
                "are stored",
                qUtf8Printable(settingsFileForDisplay()), error.what());
        }
        reg.CloseKey();
    } catch (const std::exception &error) {
        // Settings that cannot be stored are not shown to the user.
        qCWarning(lcSettings, "Cannot store the settings in %s: %s. They are not stored",
            qUtf8Printable(settingsFileForDisplay()), error.what());
    }
}

} // namespace tavrolin
