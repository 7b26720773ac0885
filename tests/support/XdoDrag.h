#pragma once

#include <QPoint>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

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

// Runs a shell script (xdotool and pauses) to its end, within `timeoutMs`,
// while this process's event loop keeps running: a drag that starts or ends
// in this process, a clipboard it owns and a peer's output all need it.
// True when the script ended with status 0.
inline bool runXdoScript(const QString &script, int timeoutMs = 30000)
{
    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
    if (!shell.waitForStarted(5000))
        return false;
    if (!QTest::qWaitFor([&shell] { return shell.state() == QProcess::NotRunning; }, timeoutMs)) {
        shell.kill();
        shell.waitForFinished(2000);
        return false;
    }
    return shell.exitStatus() == QProcess::NormalExit && shell.exitCode() == 0;
}

// Drags with the mouse from `from` to `to` (xdoDragScript).
inline bool runXdoDrag(QPoint from, QPoint to)
{
    return runXdoScript(xdoDragScript(from, to), 60000);
}

} // namespace tavrolin::test
