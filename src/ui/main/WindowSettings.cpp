#include "ui/main/WindowSettings.h"

#include "document/Document.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace tavrolin {

WindowSettings::WindowSettings(QWidget &window, QWidget &list, Document &document)
    : m_window(window)
    , m_list(list)
    , m_document(document)
{
}

int WindowSettings::Top() const
{
    return m_window.frameGeometry().top();
}

int WindowSettings::Left() const
{
    return m_window.frameGeometry().left();
}

int WindowSettings::Width() const
{
    return m_window.frameGeometry().width();
}

int WindowSettings::Height() const
{
    return m_window.frameGeometry().height();
}

void WindowSettings::setTop(int value)
{
    m_window.move(m_window.pos().x(), value);
}

void WindowSettings::setLeft(int value)
{
    m_window.move(value, m_window.pos().y());
}

void WindowSettings::setWidth(int value)
{
    // The frame's own width is known only once a window manager framed the window.
    const int frame = m_window.frameGeometry().width() - m_window.geometry().width();
    m_window.resize(std::max(1, value - frame), m_window.height());
}

void WindowSettings::setHeight(int value)
{
    const int frame = m_window.frameGeometry().height() - m_window.geometry().height();
    m_window.resize(m_window.width(), std::max(1, value - frame));
}

WindowState WindowSettings::windowState() const
{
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
    if (points <= 0)
        return;
    QFont changed = m_window.font();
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
    QPalette palette = QApplication::palette(&m_list);
    // An explicit colour is 0x00BBGGRR; a system colour (the high bit set)
    // is the desktop's own text colour.
    if ((static_cast<quint32>(m_fontColor) & 0xFF000000u) == 0) {
        const auto value = static_cast<quint32>(m_fontColor);
        const QColor color(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
        palette.setColor(QPalette::Text, color);
        palette.setColor(QPalette::WindowText, color);
    }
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

} // namespace tavrolin
