// The file-name helpers on Linux (POSIX): a name goes to the system as
// its bytes (fileNameToBytes).

#include "platform/FileName.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrolin {

QString fileNameFromEnvironment(const char *variable)
{
    return fileNameFromBytes(qgetenv(variable));
}

QString programFilePath()
{
    // PATH_MAX bytes are room for the link's target; readlink adds no terminating null, so the
    // returned length alone marks where the text ends.
    QByteArray buffer(PATH_MAX, Qt::Uninitialized);
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), size_t(buffer.size()));
    // A result that fills the buffer exactly may have been cut short, so it counts as a failure,
    // just as an error or an empty target does.
    if (n <= 0 || n >= buffer.size())
        return {};
    buffer.truncate(n);
    return fileNameFromBytes(buffer);
}

QString absoluteFileName(const QString &name)
{
    if (name.startsWith(u'/'))
        return cleanFileName(name);
    QByteArray here(PATH_MAX, Qt::Uninitialized);
    // Without a current folder to build on, the name comes back cleaned but still relative.
    if (!::getcwd(here.data(), size_t(here.size())))
        return cleanFileName(name);
    // getcwd ends the path with a null; the rest of the buffer is uninitialized and must be cut
    // off before the bytes become a name.
    here.truncate(qsizetype(qstrlen(here.constData())));
    return cleanFileName(fileNameFromBytes(here) + u'/' + name);
}

QString folderOfFileName(const QString &name)
{
    const qsizetype slash = name.lastIndexOf(u'/');
    if (slash < 0)
        return QStringLiteral(".");
    // For "/b" the text before the slash is empty, so the root is given by name.
    if (slash == 0)
        return QStringLiteral("/");
    return name.left(slash);
}

QString lastPartOfFileName(const QString &name)
{
    // Without a slash lastIndexOf gives -1, so the part starts at 0 and "b" stays whole; "/a/"
    // gives an empty part.
    return name.mid(name.lastIndexOf(u'/') + 1);
}

bool isFolder(const QString &name)
{
    const QByteArray bytes = fileNameToBytes(name);
    struct stat st
    {
    };
    return !bytes.isEmpty() && ::stat(bytes.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isOwnFolder(const QString &name)
{
    struct stat st
    {
    };
    // lstat describes a link itself, so a symbolic link to a folder fails S_ISDIR here, where
    // isFolder would accept it.
    return ::lstat(fileNameToBytes(name).constData(), &st) == 0 && S_ISDIR(st.st_mode)
        && st.st_uid == ::geteuid();
}

bool makeFolders(const QString &name, mode_t mode)
{
    // Cleaning takes out doubled and trailing slashes, so each cut below ends in a named folder.
    // The search starts at 1 to pass over a leading slash: "/a/b" makes "/a", then "/a/b".
    const QByteArray bytes = fileNameToBytes(cleanFileName(name));
    if (bytes.isEmpty())
        return false;
    // From the top down: each missing folder is made with the usual mode.
    for (qsizetype slash = bytes.indexOf('/', 1);; slash = bytes.indexOf('/', slash + 1)) {
        const QByteArray part = slash < 0 ? bytes : bytes.left(slash);
        // EEXIST is also what mkdir reports for a plain file of that name, so it only lets the
        // loop go on; the isFolder call at the end decides.
        if (::mkdir(part.constData(), mode) != 0 && errno != EEXIST)
            return false;
        if (slash < 0)
            break;
    }
    return isFolder(name);
}

QString canonicalFileName(const QString &name)
{
    const QByteArray bytes = fileNameToBytes(name);
    if (bytes.isEmpty())
        return {};
    // Given a null buffer, realpath allocates the result with malloc, so it is copied into a
    // QString and then freed.
    char *resolved = ::realpath(bytes.constData(), nullptr);
    if (!resolved)
        return {};
    const QString canonical = fileNameFromBytes(QByteArray(resolved));
    ::free(resolved);
    return canonical;
}

QUrl fileUrl(const QString &name)
{
    // The bytes themselves, percent-encoded: what QUrl::fromLocalFile would
    // do with the UTF-8 of the text, had every byte been UTF-8.
    return QUrl::fromEncoded("file://"
        + fileNameToBytes(name).toPercentEncoding(QByteArrayLiteral("/!$&'()*+,;=:@-._~")));
}

bool isExistingNonFolder(const QString &name)
{
    const QByteArray bytes = fileNameToBytes(name);
    struct stat st
    {
    };
    // FIFOs and devices count too; readers that need a regular file must check for that
    // themselves.
    return !bytes.isEmpty() && ::stat(bytes.constData(), &st) == 0 && !S_ISDIR(st.st_mode);
}

QString withSystemSeparators(const QString &shown)
{
    return shown;
}

} // namespace tavrolin
