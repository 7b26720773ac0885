/*
 * Holds every setting in memory, so the settings logic can run with no real window. The overridden
 * setters store what they are given without checking or clamping it, and the getters hand back the
 * same stored values. Most values sit in one State, which a test can preset, directly or through
 * assign(), before the logic runs, and afterwards read field by field or as one line of text from
 * toText(). The insert preferences and the recent lists are stored beside it and take no part in
 * that text.
 */
#pragma once

#include "settings/SettingsWindow.h"

#include <QString>
#include <QStringList>

// A window for the settings logic to talk to, starting in the state the
// start-up leaves before the settings are read: the designed frame and
// font, empty dialog folders, LastFileKeep set, an untitled document.
class FakeSettingsWindow : public tavrolin::SettingsWindow
{
public:
    struct State
    {
        int top = 178;
        int left = 188;
        int width = 312;
        int height = 299;
        tavrolin::WindowState windowState = tavrolin::WindowState::Normal;
        QString fontName = QStringLiteral("MS Sans Serif");
        tavrolin::TColor fontColor = tavrolin::clWindowText;
        int fontSize = 8;
        bool bold = false;
        bool italic = false;
        QString openDir;
        QString saveDir;
        bool posKeep = false;
        bool fontKeep = false;
        bool lastFileKeep = true;
        QString currentFileName = QStringLiteral("(untitled)");

        // Each arg() call fills the lowest-numbered marker still left, so the calls must stay in
        // the order of the markers: a new field needs both a marker and a call at the same place.
        // Top comes before left and width before height, so the starting state begins "frame
        // 178,188 312x299". The two folders go in with one call, which fills %11 and %12 together,
        // so a percent sign in the first is not taken for the marker of the second. Flags come out
        // as 1 or 0.
        QString toText() const
        {
            return QStringLiteral(
                "frame %1,%2 %3x%4 state %5 | font '%6' colour %7 size %8 bold %9 italic %10 | "
                "dirs '%11' '%12' | keep pos %13 font %14 last %15 | file '%16'")
                .arg(top)
                .arg(left)
                .arg(width)
                .arg(height)
                .arg(int(windowState))
                .arg(fontName)
                .arg(fontColor)
                .arg(fontSize)
                .arg(bold)
                .arg(italic)
                .arg(openDir, saveDir)
                .arg(posKeep)
                .arg(fontKeep)
                .arg(lastFileKeep)
                .arg(currentFileName);
        }
    };

    // Public, because some fields have no way in or out through the overridden methods: the window
    // state has only a getter and the open folder only a setter. Tests reach those here.
    State s;

    int Top() const override { return s.top; }
    int Left() const override { return s.left; }
    int Width() const override { return s.width; }
    int Height() const override { return s.height; }
    void setTop(int value) override { s.top = value; }
    void setLeft(int value) override { s.left = value; }
    void setWidth(int value) override { s.width = value; }
    void setHeight(int value) override { s.height = value; }
    tavrolin::WindowState windowState() const override { return s.windowState; }

    QString fontName() const override { return s.fontName; }
    tavrolin::TColor fontColor() const override { return s.fontColor; }
    int fontSize() const override { return s.fontSize; }
    bool fontBold() const override { return s.bold; }
    bool fontItalic() const override { return s.italic; }
    void setFontName(const QString &name) override { s.fontName = name; }
    void setFontColor(tavrolin::TColor color) override { s.fontColor = color; }
    void setFontSize(int points) override { s.fontSize = points; }
    void setFontStyle(bool bold, bool italic) override
    {
        s.bold = bold;
        s.italic = italic;
    }

    // Can be checked only through s.openDir or toText(), unlike the save folder, which has a
    // getter.
    void setOpenDialogInitialDir(const QString &dir) override { s.openDir = dir; }
    void setSaveDialogInitialDir(const QString &dir) override { s.saveDir = dir; }
    QString saveDialogInitialDir() const override { return s.saveDir; }

    bool PosKeep() const override { return s.posKeep; }
    bool FontKeep() const override { return s.fontKeep; }
    bool LastFileKeep() const override { return s.lastFileKeep; }
    void setPosKeep(bool value) override { s.posKeep = value; }
    void setFontKeep(bool value) override { s.fontKeep = value; }
    void setLastFileKeep(bool value) override { s.lastFileKeep = value; }

    QString CurrentFileName() const override { return s.currentFileName; }
    void setCurrentFileName(const QString &name) override { s.currentFileName = name; }

    tavrolin::InsertPreferences insertPreferences() const override { return insert; }
    void setInsertPreferences(const tavrolin::InsertPreferences &preferences) override
    {
        insert = preferences;
    }
    QStringList recentLists() const override { return recent; }
    void setRecentLists(const QStringList &lists) override { recent = lists; }
    // Kept apart from State, whose text the golden tests compare.
    tavrolin::InsertPreferences insert;
    // assign() does not reach this list either, so a test sets and compares it here or through the
    // two methods above.
    QStringList recent;

    // Sets fields from "name=value" words (for the helper program):
    // top left width height fontSize fontColor (integers), posKeep fontKeep
    // lastFileKeep bold italic (0/1), fontName saveDir file (text),
    // state (normal, maximized, minimized).
    void assign(const QStringList &words)
    {
        for (const QString &word : words) {
            // Splits at the first "=", so a value may hold more of them: "file=a=b.txt" gives the
            // name "file" and the value "a=b.txt".
            const qsizetype eq = word.indexOf(u'=');
            const QString name = word.left(eq);
            const QString value = word.mid(eq + 1);
            // Worked out for text values too, where it goes unused. Text that is not a whole
            // number gives 0, so "bold=1" sets the flag but "bold=true" clears it.
            const int number = value.toInt();
            // Names must match exactly, case included; a word with an unknown name changes
            // nothing. When a name comes twice, the later word wins.
            if (name == u"top")
                s.top = number;
            else if (name == u"left")
                s.left = number;
            else if (name == u"width")
                s.width = number;
            else if (name == u"height")
                s.height = number;
            else if (name == u"fontSize")
                s.fontSize = number;
            else if (name == u"fontColor")
                s.fontColor = number;
            else if (name == u"posKeep")
                s.posKeep = number != 0;
            else if (name == u"fontKeep")
                s.fontKeep = number != 0;
            else if (name == u"lastFileKeep")
                s.lastFileKeep = number != 0;
            else if (name == u"bold")
                s.bold = number != 0;
            else if (name == u"italic")
                s.italic = number != 0;
            else if (name == u"fontName")
                s.fontName = value;
            else if (name == u"saveDir")
                s.saveDir = value;
            else if (name == u"file")
                s.currentFileName = value;
            else if (name == u"state")
                s.windowState = value == u"maximized" ? tavrolin::WindowState::Maximized
                    : value == u"minimized"           ? tavrolin::WindowState::Minimized
                                                      : tavrolin::WindowState::Normal;
        }
    }
};
