// The conflict copies in a folder on Windows: the folder's entries as
// FindFirstFileExW lists them (UTF-16 names, exact in a QString), with the
// attributes and time that the listing gives each.

#include "document/ConflictCopies.h"

#include "platform/FileName.h"
#include "platform/Logging.h"
#include "platform/NativeFile.h"
#include "platform/Win32.h"

namespace tavrolin {
namespace {

// From FILETIME's 100 ns units since 1601 to nanoseconds since 1970.
constexpr qint64 unixEpochAsFileTime = 116444736000000000;

void warnUnreadable(const QString &folder, DWORD error)
{
    qCWarning(lcFile, "Cannot look for conflict copies in %s: %s. None are offered",
        qUtf8Printable(fileNameForDisplay(folder)), qUtf8Printable(qt_error_string(int(error))));
}

} // namespace

bool listConflictCopies(
    const QString &folder, const QString &listName, QList<ConflictCopyEntry> &found)
{
    found.clear();
    WIN32_FIND_DATAW entry = {};
    // Every name, compared here: the system's own matching ignores case and
    // also matches the short 8.3 names.
    HANDLE search = ::FindFirstFileExW(nativeFileName(inFolder(folder, QStringLiteral("*"))),
        FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        // A folder with no entry at all (a drive's empty root).
        if (error == ERROR_FILE_NOT_FOUND)
            return true;
        warnUnreadable(folder, error);
        return false;
    }
    do {
        const QString name = fileNameFromNative(entry.cFileName);
        // A folder, a link or junction, or a device named like a copy is
        // none.
        constexpr DWORD notAFile
            = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
        if ((entry.dwFileAttributes & notAFile) == 0 && isConflictCopyName(listName, name)) {
            const qint64 written = qint64((quint64(entry.ftLastWriteTime.dwHighDateTime) << 32)
                | entry.ftLastWriteTime.dwLowDateTime);
            found << ConflictCopyEntry{
                inFolder(folder, name), (written - unixEpochAsFileTime) * 100};
        }
    } while (::FindNextFileW(search, &entry));
    const DWORD error = ::GetLastError();
    ::FindClose(search);
    if (error != ERROR_NO_MORE_FILES) {
        warnUnreadable(folder, error);
        found.clear();
        return false;
    }
    return true;
}

} // namespace tavrolin
