#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tavrolin::test {

// What readBytes gives for a file it cannot read (a missing one included).
inline const QByteArray unreadableFile = QByteArrayLiteral("<unreadable>");

inline QByteArray readBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return unreadableFile;
    return f.readAll();
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size()
        && f.flush();
}

// writeBytes, the folders on the way made first.
inline bool writeBytesMakingFolders(const QString &path, const QByteArray &bytes)
{
    return QDir().mkpath(QFileInfo(path).absolutePath()) && writeBytes(path, bytes);
}

#ifdef Q_OS_WIN
// On Windows a name is UTF-16, and Qt's file classes take it as it is: the
// bytes of a name are its UTF-8 there (fileNameToBytes).
inline QByteArray readBytesNamed(const QByteArray &name)
{
    return readBytes(QString::fromUtf8(name));
}

inline bool writeBytesNamed(const QByteArray &name, const QByteArray &bytes)
{
    return writeBytes(QString::fromUtf8(name), bytes);
}
#else
// readBytes and writeBytes on a file named byte for byte (`name` need not
// be UTF-8, and no conversion of Qt's touches it).
inline QByteArray readBytesNamed(const QByteArray &name)
{
    QFile f;
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        return unreadableFile;
    }
    return f.readAll();
}

inline bool writeBytesNamed(const QByteArray &name, const QByteArray &bytes)
{
    QFile f;
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0 || !f.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    return f.write(bytes) == bytes.size() && f.flush();
}
#endif

// Every entry of a folder, hidden ones included, sorted.
inline QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace tavrolin::test
