// The file-name helpers on Windows: a name is UTF-16 there, which is what
// a QString holds, so it goes to the Win32 W functions as it is
// (nativeFileName) and nothing is lost either way.

#include "platform/FileName.h"

#include "platform/NativeFile.h"

#include "platform/Win32.h"

#include <vector>

namespace tavrolin {
namespace {

bool isSeparator(QChar c)
{
    return c == u'/' || c == u'\\';
}

// The length of the root of `name`: "C:\" (3), "\\server\share\" (up to
// and with the separator after the share), "\" (1); 0 when it has none.
qsizetype rootLength(const QString &name)
{
    if (name.size() >= 2 && name.at(1) == u':')
        return name.size() >= 3 && isSeparator(name.at(2)) ? 3 : 2;
    if (name.size() >= 2 && isSeparator(name.at(0)) && isSeparator(name.at(1))) {
        int separators = 0;
        for (qsizetype i = 2; i < name.size(); ++i) {
            if (isSeparator(name.at(i)) && ++separators == 2)
                return i + 1;
        }
        return name.size();
    }
    return !name.isEmpty() && isSeparator(name.at(0)) ? 1 : 0;
}

// What a name leads to, links followed: its attributes, or nothing.
std::optional<NativeFileInfo> followedInfo(const QString &name)
{
    const NativeHandle handle = openForQuery(name, true);
    if (!handle.isOpen())
        return std::nullopt;
    return nativeFileInfo(handle.get());
}

// A Win32 call that fills a buffer of wide characters and returns the
// length it needs when the buffer is too small: the whole text.
template <typename Fill> QString wideText(Fill &&fill)
{
    std::vector<wchar_t> buffer(MAX_PATH + 1);
    for (int attempt = 0; attempt < 8; ++attempt) {
        const DWORD n = fill(buffer.data(), DWORD(buffer.size()));
        if (n == 0)
            return {};
        if (n < buffer.size())
            return fileNameFromNative(buffer.data(), qsizetype(n));
        buffer.resize(std::max<size_t>(n + 1, buffer.size() * 2));
    }
    return {};
}

// GetFinalPathNameByHandleW names the file in the \\?\ namespace.
QString withoutLongPrefix(const QString &name)
{
    if (name.startsWith(QLatin1String("\\\\?\\UNC\\")))
        return u'\\' + name.mid(7);
    if (name.startsWith(QLatin1String("\\\\?\\")))
        return name.mid(4);
    return name;
}

} // namespace

QString fileNameFromEnvironment(const char *variable)
{
    const QString wideName = QString::fromLatin1(variable);
    return wideText([&](wchar_t *buffer, DWORD size) {
        return ::GetEnvironmentVariableW(nativeFileName(wideName), buffer, size);
    });
}

QString programFilePath()
{
    // GetModuleFileNameW cuts the name to the buffer and returns its size
    // then: grow until it fits with room to spare.
    std::vector<wchar_t> buffer(MAX_PATH + 1);
    for (int attempt = 0; attempt < 8; ++attempt) {
        const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (n == 0)
            return {};
        if (n < buffer.size() - 1)
            return fileNameFromNative(buffer.data(), qsizetype(n));
        buffer.resize(buffer.size() * 2);
    }
    return {};
}

QString absoluteFileName(const QString &name)
{
    if (name.isEmpty())
        return name;
    // Against the current folder (of the name's drive), "." and ".." taken
    // out of the text; links are not looked at. The result has the
    // system's backslashes.
    const QString full = wideText([&](wchar_t *buffer, DWORD size) {
        return ::GetFullPathNameW(
            reinterpret_cast<const wchar_t *>(name.utf16()), size, buffer, nullptr);
    });
    return full.isEmpty() ? name : full;
}

QString folderOfFileName(const QString &name)
{
    const qsizetype root = rootLength(name);
    qsizetype slash = name.size() - 1;
    while (slash >= root && !isSeparator(name.at(slash)))
        --slash;
    if (slash < root)
        return root > 0 ? name.left(root) : QStringLiteral(".");
    return name.left(slash);
}

QString lastPartOfFileName(const QString &name)
{
    qsizetype i = name.size();
    while (i > 0 && !isSeparator(name.at(i - 1)) && name.at(i - 1) != u':')
        --i;
    return name.mid(i);
}

bool isExistingNonFolder(const QString &name)
{
    const std::optional<NativeFileInfo> info = followedInfo(name);
    return info && !info->isFolder();
}

bool isFolder(const QString &name)
{
    const std::optional<NativeFileInfo> info = followedInfo(name);
    return info && info->isFolder();
}

bool isOwnFolder(const QString &name)
{
    const NativeHandle handle = openForQuery(name, false, true);
    if (!handle.isOpen())
        return false;
    const std::optional<NativeFileInfo> info = nativeFileInfo(handle.get());
    return info && info->isFolder() && !info->link && isOwnedByCurrentUser(handle.get());
}

bool makeFolders(const QString &name, mode_t mode)
{
    if (name.isEmpty())
        return false;
    if (isFolder(name))
        return true;
    const QString full = absoluteFileName(name);
    const QString parent = folderOfFileName(full);
    if (parent != full && parent.size() > rootLength(full) && !makeFolders(parent, mode))
        return false;
    // Windows has no mode bits: a new folder takes its rights from the
    // folder above it. A mode for the user alone (0700) makes it private.
    SECURITY_ATTRIBUTES security = {sizeof security, nullptr, FALSE};
    std::shared_ptr<void> descriptor;
    if ((mode & 077) == 0) {
        descriptor = privateSecurityDescriptor();
        security.lpSecurityDescriptor = descriptor.get();
    }
    ::CreateDirectoryW(nativeFileName(full), descriptor ? &security : nullptr);
    return isFolder(full);
}

QString canonicalFileName(const QString &name)
{
    const NativeHandle handle = openForQuery(name, true);
    if (!handle.isOpen())
        return {};
    return withoutLongPrefix(wideText([&](wchar_t *buffer, DWORD size) {
        return ::GetFinalPathNameByHandleW(
            handle.get(), buffer, size, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    }));
}

QUrl fileUrl(const QString &name)
{
    // A Windows name is text: Qt's own conversion names the file exactly.
    return QUrl::fromLocalFile(name);
}

QString withSystemSeparators(const QString &shown)
{
    QString result = shown;
    result.replace(u'/', u'\\');
    return result;
}

} // namespace tavrolin
