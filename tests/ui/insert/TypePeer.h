#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

#include <utility>

namespace tavrolin::test {

// The other program of the insertion tests: tavrolin_type_peer
// (tests/ui/insert/peer), a window of text fields field1..fieldn that
// takes the keyboard focus once shown and reports what reaches it, one line
// each ("text <field> <ns> <hex>", "key Ctrl+V", "enter <field>", "focus
// <field>"). The process ends with the object.
class TypePeer
{
public:
    explicit TypePeer(QString program)
        : m_program(std::move(program))
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process,
            [this] { m_output += m_process.readAllStandardOutput(); });
    }
    TypePeer(const TypePeer &) = delete;
    TypePeer &operator=(const TypePeer &) = delete;
    ~TypePeer() { stop(); }

    // Starts the peer with `arguments` (besides its title) and waits until
    // it has the focus. False when it did not start or never got the focus.
    bool start(const QStringList &arguments = {})
    {
        m_process.start(m_program,
            QStringList{QStringLiteral("--title"), QStringLiteral("tavrolin-type-peer")}
                + arguments);
        if (!m_process.waitForStarted(10000))
            return false;
        return QTest::qWaitFor([this] { return lines().contains("READY"); }, 15000);
    }

    void stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // Every whole line the peer printed so far.
    QList<QByteArray> lines() const
    {
        QList<QByteArray> all = m_output.split('\n');
        all.removeLast(); // the unfinished rest
        return all;
    }

    bool hasLine(const QByteArray &line) const { return lines().contains(line); }
    qsizetype countLines(const QByteArray &line) const { return lines().count(line); }
    bool waitForLine(const QByteArray &line, int timeoutMs = 10000)
    {
        return QTest::qWaitFor([&] { return hasLine(line); }, timeoutMs);
    }

    // The text of `field` as its last report says (empty before any).
    QString fieldText(const QByteArray &field) const
    {
        const QList<QByteArray> all = lines();
        const QByteArray prefix = "text " + field + ' ';
        for (auto it = all.crbegin(); it != all.crend(); ++it) {
            if (!it->startsWith(prefix))
                continue;
            const QList<QByteArray> parts = it->split(' ');
            return QString::fromUtf8(QByteArray::fromHex(parts.value(3)));
        }
        return {};
    }

    bool waitForFieldText(const QByteArray &field, const QString &text, int timeoutMs = 10000)
    {
        return QTest::qWaitFor([&] { return fieldText(field) == text; }, timeoutMs);
    }

private:
    QString m_program;
    QProcess m_process;
    QByteArray m_output;
};

} // namespace tavrolin::test
