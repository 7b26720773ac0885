/*
 * Shows a text over the bottom edge of a host widget until a timer or a click hides it. Showing a
 * text sizes the label for it, raises it above its siblings and restarts the timer, so a second
 * text gets its full time. The host's resize events, seen through an event filter, place it again.
 */
#include "ui/main/WindowNotice.h"

#include <QAccessible>
#include <QEvent>
#include <QMouseEvent>

using namespace std::chrono_literals;

namespace tavrolin {

WindowNotice::WindowNotice(QWidget *host)
    : QLabel(host)
    , m_host(*host)
{
    setObjectName(QStringLiteral("Notice1"));
    setWordWrap(true);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    setFrameShape(QFrame::Box);
    setMargin(4);
    setTextFormat(Qt::PlainText);
    hide();
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(8s);
    connect(&m_hideTimer, &QTimer::timeout, this, &QWidget::hide);
    m_host.installEventFilter(this);
}

void WindowNotice::showText(const QString &text)
{
    setText(text);
    // Resizes are ignored while hidden, so the place is worked out afresh here.
    place();
    show();
    raise();
    m_hideTimer.start();
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

bool WindowNotice::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_host && event->type() == QEvent::Resize && isVisible())
        place();
    return QLabel::eventFilter(watched, event);
}

void WindowNotice::mousePressEvent(QMouseEvent *event)
{
    hide();
    event->accept();
}

void WindowNotice::place()
{
    const int width = m_host.width();
    // Wrapped text taller than the host is cut to the host's height, which keeps the top edge at 0
    // or below.
    const int height = std::min(heightForWidth(width), m_host.height());
    setGeometry(0, m_host.height() - height, width, height);
}

} // namespace tavrolin
