#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

namespace tavrolin::test {

// A shell script for xdotool that presses at `from`, moves to `to` in small
// steps with a pause after each, and releases there. XDND needs the paced
// moves: one quick sweep from start to end never makes the target drop.
inline QString xdoDragScript(QPoint from, QPoint to)
{
    QStringList lines;
    auto move = [&lines](QPoint p) {
        lines << QStringLiteral("xdotool mousemove %1 %2").arg(p.x()).arg(p.y())
              << QStringLiteral("sleep 0.1");
    };
    move(from);
    lines << QStringLiteral("sleep 0.2") << QStringLiteral("xdotool mousedown 1")
          << QStringLiteral("sleep 0.2");
    move(from + QPoint(4, 4));
    move(from + QPoint(10, 10));
    const int steps = 14;
    for (int i = 1; i <= steps; ++i)
        move(from + (to - from) * i / steps);
    move(to + QPoint(1, 1));
    move(to);
    lines << QStringLiteral("sleep 0.2") << QStringLiteral("xdotool mouseup 1")
          << QStringLiteral("sleep 0.3");
    return lines.join(u'\n');
}

} // namespace tavrolin::test
