#pragma once

#include <QList>
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>

class QWidget;
class QWindow;

namespace tavrolin {

// A screen as placing a window sees it: all of it, and the part that
// panels leave free.
struct ScreenArea
{
    QRect geometry;
    QRect available;
};

// Where a window's frame is shown, its top-left corner given. Where some
// part of its title bar (the top `titleBarHeight` pixels of the frame) lies
// on one of `screens`, the frame stays where it is given. Else it comes
// onto the screen nearest to that title bar: whole within the screen's free
// part where it fits, at its top or left edge where it does not. No screens,
// no move.
QPoint placeOnScreens(
    QPoint topLeft, QSize size, int titleBarHeight, const QList<ScreenArea> &screens);

// The outer geometry of a top-level window: the place and size of its
// frame, borders and title bar included, as the window's settings give and
// read it.
//
// Qt places a top-level window by its frame but sizes it by its inside, and
// the frame is known only once a window manager has framed the mapped
// window (on X11, _NET_FRAME_EXTENTS). So the inside size is worked out
// again whenever the frame changes, at the first mapping and after the
// native window was re-created, and the frame keeps the place and size it
// was given. In between it follows the window: a move or resize by the user
// is what the next reading gives. A window whose title bar would be on no
// screen (stored on a larger screen or at another scale) is shown on the
// nearest one; its place reads as the one given until the user moves it. A
// size below the window's minimum reads as the size the window takes. No
// width or height is ever larger than the virtual screen, so the window
// never claims backing store beyond what the display can show.
class FrameGeometry : public QObject
{
    Q_OBJECT

public:
    explicit FrameGeometry(QWidget &window);

    int left() const { return m_left; }
    int top() const { return m_top; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // Each takes effect at once, on the window as it stands.
    void setLeft(int value);
    void setTop(int value);
    void setWidth(int value);
    void setHeight(int value);
    void setGeometry(int left, int top, int width, int height);

    // Places the window at the kept geometry again. For a window whose
    // native window was re-created (a change of its window flags): the new
    // one has the frame the old one had.
    void restore();

    // The largest frame this display can show: the virtual screen, within
    // Qt's own limit for a widget's size.
    QSize largestSize() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QMargins currentMargins() const;
    QPoint placement(QMargins frame) const;
    bool wasPutAt(QPoint position, QMargins frame) const;
    bool isPlacedNormally() const;
    void apply();
    // Re-places the window when its frame changed; else, with
    // `followWindow`, takes the window's place and size as the kept ones.
    void frameMayHaveChanged(bool followWindow);
    void watchNativeWindow();

    QWidget &m_window;
    QPointer<QWindow> m_nativeWindow;
    int m_left = 0;
    int m_top = 0;
    int m_width = 0;
    int m_height = 0;
    // The frame that the window's inside size was worked out for.
    QMargins m_margins;
    // Where the window was last put, and the place it was given then: a
    // window found where it was put has not been moved by the user.
    QPoint m_placedAt;
    QPoint m_placedFor;
    bool m_applying = false;
};

} // namespace tavrolin
