#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>

#include <sys/mount.h>
#include <unistd.h>

namespace tavrolin::test {

// A mount made for one test and undone when the guard goes away.
// mounted() is false (and why() tells the reason) when it could not be made,
// for example without root.
class MountGuard
{
public:
    // A tmpfs of the given size ("64k") on `folder`.
    static MountGuard tmpfs(const QString &folder, const char *size)
    {
        MountGuard g(folder);
        const QByteArray options = QByteArrayLiteral("size=") + size;
        if (::mount("tmpfs", g.m_path.constData(), "tmpfs", 0, options.constData()) == 0)
            g.m_mounted = true;
        else
            g.m_why = g.failure("mount -t tmpfs");
        return g;
    }

    // `source` shown read-only on `folder`.
    static MountGuard readOnlyBind(const QString &source, const QString &folder)
    {
        MountGuard g(folder);
        const QByteArray src = QFile::encodeName(source);
        if (::mount(src.constData(), g.m_path.constData(), nullptr, MS_BIND, nullptr) != 0) {
            g.m_why = g.failure("mount --bind");
            return g;
        }
        g.m_mounted = true;
        if (::mount(
                nullptr, g.m_path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr)
            != 0)
            g.m_why = g.failure("mount -o remount,ro,bind");
        return g;
    }

    MountGuard(MountGuard &&other) noexcept
        : m_path(std::move(other.m_path))
        , m_mounted(other.m_mounted)
        , m_why(std::move(other.m_why))
    {
        other.m_mounted = false;
    }
    MountGuard(const MountGuard &) = delete;
    MountGuard &operator=(const MountGuard &) = delete;
    MountGuard &operator=(MountGuard &&) = delete;
    ~MountGuard()
    {
        if (m_mounted)
            ::umount2(m_path.constData(), MNT_DETACH);
    }

    bool ok() const { return m_mounted && m_why.isEmpty(); }
    const QByteArray &why() const { return m_why; }

private:
    explicit MountGuard(const QString &folder)
        : m_path(QFile::encodeName(folder))
    { }

    QByteArray failure(const char *what) const
    {
        QByteArray text = QByteArray(what) + " failed: " + std::strerror(errno);
        if (::geteuid() != 0)
            text += " (needs root)";
        return text;
    }

    QByteArray m_path;
    bool m_mounted = false;
    QByteArray m_why;
};

} // namespace tavrolin::test
