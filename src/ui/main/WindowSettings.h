#pragma once

#include "settings/SettingsWindow.h"
#include "ui/main/FrameGeometry.h"

#include <QColor>

#include <functional>

class QWidget;

namespace tavrolin {

class Document;

// The colour a TColor names: 0x00BBGGRR; a system colour (the high bit set)
// is the desktop's own text colour, an invalid QColor.
QColor colorFromTColor(TColor color);
// The TColor of `color` (0x00BBGGRR); an invalid colour is clWindowText.
TColor tColorFromColor(const QColor &color);

// The main window as the settings store and the Options dialog see it: its
// outer frame, its font and the list's text colour, the file dialogs'
// starting folders, the three "remember" flags and the document's file
// name. Each setter takes effect on the window at once.
class WindowSettings : public SettingsWindow
{
public:
    // `window` is the top-level window whose frame and font these are;
    // `list` shows the text in the font colour.
    WindowSettings(QWidget &window, QWidget &list, Document &document);

    // The outer frame that Top, Left, Width and Height read and set.
    FrameGeometry &frame() { return m_frame; }

    int Top() const override;
    int Left() const override;
    int Width() const override;
    int Height() const override;
    void setTop(int value) override;
    void setLeft(int value) override;
    void setWidth(int value) override;
    void setHeight(int value) override;
    WindowState windowState() const override;

    QString fontName() const override;
    TColor fontColor() const override;
    int fontSize() const override;
    bool fontBold() const override;
    bool fontItalic() const override;
    void setFontName(const QString &name) override;
    void setFontColor(TColor color) override;
    void setFontSize(int points) override;
    void setFontStyle(bool bold, bool italic) override;

    void setOpenDialogInitialDir(const QString &dir) override;
    void setSaveDialogInitialDir(const QString &dir) override;
    QString saveDialogInitialDir() const override;
    QString openDialogInitialDir() const { return m_openDialogDir; }

    bool PosKeep() const override { return m_posKeep; }
    bool FontKeep() const override { return m_fontKeep; }
    bool LastFileKeep() const override { return m_lastFileKeep; }
    void setPosKeep(bool value) override { m_posKeep = value; }
    void setFontKeep(bool value) override { m_fontKeep = value; }
    void setLastFileKeep(bool value) override { m_lastFileKeep = value; }

    QString CurrentFileName() const override;
    void setCurrentFileName(const QString &name) override;

    InsertPreferences insertPreferences() const override { return m_insert; }
    void setInsertPreferences(const InsertPreferences &preferences) override;
    // Runs whenever setInsertPreferences gives new ones: the window applies them.
    void onInsertPreferencesChanged(std::function<void(const InsertPreferences &)> apply)
    {
        m_applyInsert = std::move(apply);
    }

    QStringList recentLists() const override { return m_recentLists; }
    void setRecentLists(const QStringList &lists) override;
    // Runs whenever setRecentLists gives a new list: the window shows it.
    void onRecentListsChanged(std::function<void(const QStringList &)> show)
    {
        m_showRecent = std::move(show);
    }

private:
    void applyFontColor();

    QWidget &m_window;
    QWidget &m_list;
    FrameGeometry m_frame;
    Document &m_document;
    bool m_posKeep = false;
    bool m_fontKeep = false;
    bool m_lastFileKeep = false;
    TColor m_fontColor = clWindowText;
    QString m_openDialogDir;
    QString m_saveDialogDir;
    InsertPreferences m_insert;
    std::function<void(const InsertPreferences &)> m_applyInsert;
    QStringList m_recentLists;
    std::function<void(const QStringList &)> m_showRecent;
};

} // namespace tavrolin
