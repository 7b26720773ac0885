#include "ui/main/FrameGeometry.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>

namespace tavrolin {
namespace {

// A window that is not framed yet, or has no frame (no window manager),
// counts this many pixels at its top as its title bar.
constexpr int unframedTitleBarHeight = 24;

// The distance along one axis between the spans [a, a + aLength) and
// [b, b + bLength); 0 where they overlap. Stored places may be near the
// ends of int: the sums are taken in 64 bits.
qint64 gap(qint64 a, qint64 aLength, qint64 b, qint64 bLength)
{
    if (a + aLength <= b)
        return b - (a + aLength) + 1;
    if (b + bLength <= a)
        return a - (b + bLength) + 1;
    return 0;
}

// The place on [low, low + room) for a span of `length` nearest to `at`.
int fitInto(int at, int length, int low, int room)
{
    if (length >= room)
        return low;
    return int(std::clamp<qint64>(at, low, qint64(low) + room - length));
}

} // namespace

QPoint placeOnScreens(
    QPoint topLeft, QSize size, int titleBarHeight, const QList<ScreenArea> &screens)
{
    const qint64 width = std::max(1, size.width());
    const qint64 titleBar = std::max(1, titleBarHeight);
    const ScreenArea *nearest = nullptr;
    double nearestDistance = 0;
    for (const ScreenArea &screen : screens) {
        const QRect &area = screen.geometry;
        if (area.isEmpty())
            continue;
        const qint64 dx = gap(topLeft.x(), width, area.x(), area.width());
        const qint64 dy = gap(topLeft.y(), titleBar, area.y(), area.height());
        if (dx == 0 && dy == 0)
            return topLeft;
        // Each gap may reach 2^32: their squares are summed as doubles.
        const double distance = double(dx) * double(dx) + double(dy) * double(dy);
        if (!nearest || distance < nearestDistance) {
            nearest = &screen;
            nearestDistance = distance;
        }
    }
    if (!nearest)
        return topLeft;
    const QRect room = nearest->available.isEmpty() ? nearest->geometry : nearest->available;
    return QPoint(fitInto(topLeft.x(), size.width(), room.x(), room.width()),
        fitInto(topLeft.y(), size.height(), room.y(), room.height()));
}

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

QPoint FrameGeometry::placement(QMargins frame) const
{
    QList<ScreenArea> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens.append({screen->geometry(), screen->availableGeometry()});
    const QSize size(m_window.width() + frame.left() + frame.right(),
        m_window.height() + frame.top() + frame.bottom());
    return placeOnScreens(QPoint(m_left, m_top), size,
        frame.top() > 0 ? frame.top() : unframedTitleBarHeight, screens);
}

void FrameGeometry::apply()
{
    const QMargins frame = currentMargins();
    m_margins = frame;
    // The window's own events while it is placed must not be taken for a
    // move by the user halfway through.
    const bool wasApplying = m_applying;
    m_applying = true;
    const QSize asked(std::max(1, m_width - frame.left() - frame.right()),
        std::max(1, m_height - frame.top() - frame.bottom()));
    // A window is never smaller than its menu bar and list need: that is
    // the size it takes, and the one to read back.
    const QSize inside
        = asked.expandedTo(m_window.minimumSizeHint()).expandedTo(m_window.minimumSize());
    m_window.resize(inside);
    if (inside.width() != asked.width())
        m_width = inside.width() + frame.left() + frame.right();
    if (inside.height() != asked.height())
        m_height = inside.height() + frame.top() + frame.bottom();
    m_placedFor = QPoint(m_left, m_top);
    m_placedAt = placement(frame);
    m_window.move(m_placedAt);
    m_applying = wasApplying;
}

bool FrameGeometry::wasPutAt(QPoint position, QMargins frame) const
{
    if (position == m_placedAt)
        return true;
    if (m_placedAt == m_placedFor)
        return false;
    // A window brought onto a screen lies against its edges, and a window
    // manager may nudge it by about its frame to fit its own idea of the
    // edge (jwm does): that is still where the program put it.
    const QPoint nudge = position - m_placedAt;
    return std::abs(nudge.x()) <= frame.left() + frame.right()
        && std::abs(nudge.y()) <= frame.top() + frame.bottom();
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
    // Where it was put, it keeps the place it was given (which may be off
    // every screen); anywhere else, the user moved it.
    const QPoint position = m_window.pos();
    const QPoint given = wasPutAt(position, frame) ? m_placedFor : position;
    m_left = given.x();
    m_top = given.y();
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
