#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>

// Where the peer tells what happened: one line per event, to standard
// output and, when given, appended to a report file, each flushed at once
// so that another process can follow it as it is written.
class PeerReport
{
public:
    explicit PeerReport(const QString &fileName);
    ~PeerReport();
    PeerReport(const PeerReport &) = delete;
    PeerReport &operator=(const PeerReport &) = delete;

    void line(const QByteArray &text);

    // CLOCK_MONOTONIC in nanoseconds, comparable with the clock of any other
    // process on the machine.
    static qint64 monotonicNs();

private:
    std::FILE *m_file = nullptr;
};
