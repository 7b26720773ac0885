/*
 * Gives the settings one interface to state that lives in several places. Frame, font and window
 * state are read from the window itself, so they are current even when something else changed
 * them. The font colour, the folders, the insert preferences and the recent lists are kept here,
 * while the file name belongs to the document. The last two are also handed to a callback once one
 * is registered; registering it does not replay values set earlier.
 */
#include "ui/main/WindowSettings.h"

#include "document/Document.h"

#include <QPalette>
#include <QWidget>

#include <cmath>

namespace tavrolin {

QColor colorFromTColor(TColor color)
{
    // Red sits in the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255. Any bit in the top
    // byte makes the result invalid.
    const auto value = static_cast<quint32>(color);
    if ((value & 0xFF000000u) != 0)
        return QColor();
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

TColor tColorFromColor(const QColor &color)
{
    if (!color.isValid())
        return clWindowText;
    // The colour may be held in another model such as HSV, so it is converted before its parts are
    // read. Alpha is dropped.
    const QColor rgb = color.toRgb();
    return static_cast<TColor>(
        quint32(rgb.red()) | quint32(rgb.green()) << 8 | quint32(rgb.blue()) << 16);
}

WindowSettings::WindowSettings(QWidget &window, QWidget &list, Document &document)
    : m_window(window)
    , m_list(list)
    , m_frame(window)
    , m_document(document)
{ }

int WindowSettings::Top() const
{
    return m_frame.top();
}

int WindowSettings::Left() const
{
    return m_frame.left();
}

int WindowSettings::Width() const
{
    return m_frame.width();
}

int WindowSettings::Height() const
{
    return m_frame.height();
}

void WindowSettings::setTop(int value)
{
    m_frame.setTop(value);
}

void WindowSettings::setLeft(int value)
{
    m_frame.setLeft(value);
}

void WindowSettings::setWidth(int value)
{
    m_frame.setWidth(value);
}

void WindowSettings::setHeight(int value)
{
    m_frame.setHeight(value);
}

WindowState WindowSettings::windowState() const
{
    // Tested first because a minimised window can still carry the maximised state; it counts as
    // minimised.
    if (m_window.isMinimized())
        return WindowState::Minimized;
    if (m_window.isMaximized())
        return WindowState::Maximized;
    return WindowState::Normal;
}

QString WindowSettings::fontName() const
{
    return m_window.font().family();
}

TColor WindowSettings::fontColor() const
{
    return m_fontColor;
}

int WindowSettings::fontSize() const
{
    const QFont current = m_window.font();
    if (current.pointSize() > 0)
        return current.pointSize();
    if (current.pointSizeF() > 0)
        return static_cast<int>(std::lround(current.pointSizeF()));
    // A font given in pixels, as the designed one: points on this screen.
    const int dpi = m_window.logicalDpiY() > 0 ? m_window.logicalDpiY() : 96;
    // A point is 1/72 inch: 16 pixels at 96 dpi give 12 points.
    return static_cast<int>(std::lround(current.pixelSize() * 72.0 / dpi));
}

bool WindowSettings::fontBold() const
{
    return m_window.font().bold();
}

bool WindowSettings::fontItalic() const
{
    return m_window.font().italic();
}

void WindowSettings::setFontName(const QString &name)
{
    QFont changed = m_window.font();
    changed.setFamily(name);
    m_window.setFont(changed);
}

void WindowSettings::setFontColor(TColor color)
{
    m_fontColor = color;
    applyFontColor();
}

void WindowSettings::setFontSize(int points)
{
    // A size of zero or less leaves the font as it is, since QFont takes only positive sizes.
    if (points <= 0)
        return;
    QFont changed = m_window.font();
    // Replaces a pixel size if the font had one, so fontSize() then returns these points directly.
    changed.setPointSize(points);
    m_window.setFont(changed);
}

void WindowSettings::setFontStyle(bool bold, bool italic)
{
    QFont changed = m_window.font();
    changed.setBold(bold);
    changed.setItalic(italic);
    m_window.setFont(changed);
}

void WindowSettings::applyFontColor()
{
    // An explicit colour is 0x00BBGGRR; a system colour (the high bit set)
    // is the desktop's own text colour: the list then sets no colour of its
    // own and follows the palette, also when the desktop changes it.
    QPalette palette;
    if (const QColor color = colorFromTColor(m_fontColor); color.isValid()) {
        palette.setColor(QPalette::Text, color);
        palette.setColor(QPalette::WindowText, color);
    }
    // The palette is built anew each time, so a colour set earlier does not linger.
    m_list.setPalette(palette);
}

void WindowSettings::setOpenDialogInitialDir(const QString &dir)
{
    m_openDialogDir = dir;
}

void WindowSettings::setSaveDialogInitialDir(const QString &dir)
{
    m_saveDialogDir = dir;
}

QString WindowSettings::saveDialogInitialDir() const
{
    return m_saveDialogDir;
}

QString WindowSettings::CurrentFileName() const
{
    return m_document.CurrentFileName();
}

void WindowSettings::setCurrentFileName(const QString &name)
{
    m_document.setCurrentFileName(name);
}

void WindowSettings::setInsertPreferences(const InsertPreferences &preferences)
{
    // Stored before the callback runs, so insertPreferences() already returns the new values
    // inside it.
    m_insert = preferences;
    if (m_applyInsert)
        m_applyInsert(m_insert);
}

void WindowSettings::setRecentLists(const QStringList &lists)
{
    // The same lists in the same order do not run the callback again, unlike equal insert
    // preferences.
    if (lists == m_recentLists)
        return;
    m_recentLists = lists;
    if (m_showRecent)
        m_showRecent(m_recentLists);
}

} // namespace tavrolin
