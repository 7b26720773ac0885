#pragma once

#include <QLabel>
#include <QTimer>

namespace tavrolin {

// A line at the bottom of a widget that tells the user something without
// asking anything: no box, no focus taken, gone after a few seconds or at
// a click. Screen readers hear it as an alert.
class WindowNotice : public QLabel
{
    Q_OBJECT

public:
    // Shown over the bottom of `host`, following its size.
    explicit WindowNotice(QWidget *host);

    void showText(const QString &text);
    // How long a text stays; 8 seconds unless changed.
    void setDuration(std::chrono::milliseconds duration) { m_hideTimer.setInterval(duration); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void place();

    QWidget &m_host;
    QTimer m_hideTimer;
};

} // namespace tavrolin
