#pragma once

#include <QByteArray>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tavrolin::test {

// Root reads and writes files whatever their permission bits say. This
// takes CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH (or the capabilities
// given) out of the calling thread's effective set for one test, so that
// permission bits count, and puts them back afterwards. Without root there
// is nothing to drop.
class DroppedFileCapabilities
{
public:
    static constexpr std::uint32_t PermissionBits
        = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
    // Changing a file's owner, group or mode whoever owns it.
    static constexpr std::uint32_t Ownership
        = (1u << CAP_CHOWN) | (1u << CAP_FOWNER) | (1u << CAP_FSETID);

    explicit DroppedFileCapabilities(std::uint32_t capabilities = PermissionBits)
    {
        if (::geteuid() != 0)
            return;
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        m_header.pid = 0;
        if (::syscall(SYS_capget, &m_header, m_saved) != 0) {
            m_why = QByteArray("capget failed: ") + std::strerror(errno);
            return;
        }
        __user_cap_data_struct reduced[2];
        std::memcpy(reduced, m_saved, sizeof reduced);
        reduced[0].effective &= ~capabilities;
        if (::syscall(SYS_capset, &m_header, reduced) != 0) {
            m_why = QByteArray("capset failed: ") + std::strerror(errno);
            return;
        }
        m_dropped = true;
    }
    ~DroppedFileCapabilities()
    {
        if (m_dropped)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    DroppedFileCapabilities(const DroppedFileCapabilities &) = delete;
    DroppedFileCapabilities &operator=(const DroppedFileCapabilities &) = delete;

    bool ok() const { return m_why.isEmpty(); }
    const QByteArray &why() const { return m_why; }

private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
    bool m_dropped = false;
    QByteArray m_why;
};

} // namespace tavrolin::test
