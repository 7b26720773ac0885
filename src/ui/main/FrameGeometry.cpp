#include "ui/main/FrameGeometry.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace tavrolin {

FrameGeometry::FrameGeometry(QWidget &window)
    : m_window(window)
{
    const QPoint position = window.pos();
    m_left = position.x();
    m_top = position.y();
    m_width = window.width();
    m_height = window.height();
    window.installEventFilter(this);
}

void FrameGeometry::setLeft(int value)
{
    m_left = value;
    apply();
}

void FrameGeometry::setTop(int value)
{
    m_top = value;
    apply();
}

void FrameGeometry::setWidth(int value)
{
    m_width = std::clamp(value, 0, largestSize().width());
    apply();
}

void FrameGeometry::setHeight(int value)
{
    m_height = std::clamp(value, 0, largestSize().height());
    apply();
}

void FrameGeometry::setGeometry(int left, int top, int width, int height)
{
    m_left = left;
    m_top = top;
    m_width = std::clamp(width, 0, largestSize().width());
    m_height = std::clamp(height, 0, largestSize().height());
    apply();
}

void FrameGeometry::restore()
{
    apply();
}

QSize FrameGeometry::largestSize() const
{
    QSize largest(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (const QScreen *screen = m_window.screen()) {
        const QSize virtualSize = screen->virtualSize();
        if (!virtualSize.isEmpty())
            largest = largest.boundedTo(virtualSize);
    }
    return largest;
}

// The frame as the platform knows it now; without a native window, the
// last one seen (the same window manager frames the next one alike).
QMargins FrameGeometry::currentMargins() const
{
    const QWindow *native = m_window.windowHandle();
    if (native && native->handle())
        return native->frameMargins();
    return m_margins;
}

bool FrameGeometry::isPlacedNormally() const
{
    return !(m_window.windowState()
        & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

void FrameGeometry::apply()
{
    const QMargins frame = currentMargins();
    m_margins = frame;
    // The window's own events while it is placed must not be taken for a
    // move by the user halfway through.
    const bool wasApplying = m_applying;
    m_applying = true;
    m_window.resize(std::max(1, m_width - frame.left() - frame.right()),
        std::max(1, m_height - frame.top() - frame.bottom()));
    m_window.move(m_left, m_top);
    m_applying = wasApplying;
}

void FrameGeometry::frameMayHaveChanged(bool followWindow)
{
    if (m_applying || !m_window.isVisible() || !isPlacedNormally())
        return;
    const QMargins frame = currentMargins();
    if (frame != m_margins) {
        apply();
        return;
    }
    if (!followWindow)
        return;
    const QPoint position = m_window.pos();
    m_left = position.x();
    m_top = position.y();
    m_width = m_window.width() + frame.left() + frame.right();
    m_height = m_window.height() + frame.top() + frame.bottom();
}

void FrameGeometry::watchNativeWindow()
{
    QWindow *native = m_window.windowHandle();
    if (native == m_nativeWindow)
        return;
    if (m_nativeWindow)
        m_nativeWindow->removeEventFilter(this);
    m_nativeWindow = native;
    if (native)
        native->installEventFilter(this);
}

bool FrameGeometry::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_window) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            frameMayHaveChanged(true);
            break;
        case QEvent::Show:
            watchNativeWindow();
            // A window that is not framed yet shows no frame here; its
            // first move on the screen tells.
            if (!currentMargins().isNull())
                frameMayHaveChanged(false);
            break;
        case QEvent::WinIdChange:
            watchNativeWindow();
            break;
        default:
            break;
        }
    } else if (watched == m_nativeWindow && event->type() == QEvent::Expose) {
        // Should a window manager frame the window without moving it.
        frameMayHaveChanged(false);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tavrolin
