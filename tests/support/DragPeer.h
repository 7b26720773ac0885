#pragma once

#include <QByteArray>
#include <QPoint>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

#include <utility>

namespace tavrolin::test {

// The other program in the drag tests: tavrolin_dnd_peer (tests/ui/dnd/peer)
// in a 300 x 200 window at `origin`, whose upper half is a drop field that
// prints "DROPPED <hex> FORMATS <types>" for what it receives, and whose lower
// half is a drag area that drags given bytes as text and prints
// "DRAGRESULT <1 or 0>" when the drag ends. Its window is titled
// "tavrolin-dnd-peer". The process ends with the object.
class DragPeer
{
public:
    static constexpr QPoint origin{700, 100};
    static constexpr QPoint dropField = origin + QPoint(150, 50);
    static constexpr QPoint dragArea = origin + QPoint(150, 150);

    explicit DragPeer(QString program)
        : m_program(std::move(program))
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process,
            [this] { m_output += m_process.readAllStandardOutput(); });
    }
    DragPeer(const DragPeer &) = delete;
    DragPeer &operator=(const DragPeer &) = delete;
    ~DragPeer()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // Starts the peer with `dragBytes` in its drag area and waits until its
    // window is shown. False when it did not start or never said so.
    bool start(const QByteArray &dragBytes)
    {
        m_process.start(m_program,
            {QStringLiteral("--title"), QStringLiteral("tavrolin-dnd-peer"),
                QStringLiteral("--geometry"),
                QStringLiteral("%1,%2").arg(origin.x()).arg(origin.y()),
                QStringLiteral("--drag-hex"), QString::fromLatin1(dragBytes.toHex())});
        if (!m_process.waitForStarted(10000))
            return false;
        return QTest::qWaitFor([this] { return m_output.contains("READY\n"); }, 15000);
    }

    // Everything the peer printed so far.
    QByteArray output() const { return m_output; }

    // The first line the peer printed that starts with `prefix`, waiting up
    // to 10 s for it; empty when none came.
    QByteArray waitForLine(const QByteArray &prefix)
    {
        const QByteArray afterNewline = QByteArray("\n").append(prefix);
        if (!QTest::qWaitFor(
                [&] { return m_output.contains(afterNewline) || m_output.startsWith(prefix); },
                10000))
            return {};
        const qsizetype start
            = m_output.startsWith(prefix) ? 0 : m_output.indexOf(afterNewline) + 1;
        const qsizetype end = m_output.indexOf('\n', start);
        return m_output.mid(start, end < 0 ? -1 : end - start);
    }

private:
    QString m_program;
    QProcess m_process;
    QByteArray m_output;
};

} // namespace tavrolin::test
