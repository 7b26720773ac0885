/*
 * Sends event lines to standard output, and to a file as well unless its name is empty or opening
 * it fails.
 */
#include "PeerReport.h"

#include <ctime>

PeerReport::PeerReport(const QString &fileName)
{
    if (fileName.isEmpty())
        return;
    m_file = std::fopen(fileName.toLocal8Bit().constData(), "a");
    if (!m_file)
        std::fprintf(stderr, "tavrolin_type_peer: cannot open %s\n", qPrintable(fileName));
}

PeerReport::~PeerReport()
{
    if (m_file)
        std::fclose(m_file);
}

void PeerReport::line(const QByteArray &text)
{
    const QByteArray withNewline = text + '\n';
    std::fwrite(withNewline.constData(), 1, size_t(withNewline.size()), stdout);
    std::fflush(stdout);
    if (m_file) {
        std::fwrite(withNewline.constData(), 1, size_t(withNewline.size()), m_file);
        std::fflush(m_file);
    }
}

qint64 PeerReport::monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Widened before multiplying, as a 32-bit product would overflow from 3 s on: 3 s and 5 ns
    // give 3000000005.
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}
