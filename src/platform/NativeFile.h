#pragma once

// The Windows side of the platform library: how its *Win.cpp files name
// files to the system, hold the handles they open, and tell what a handle
// is. Nothing outside src/platform, the Windows files of the file layer and
// the program's console output uses it.

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>
#include <utility>

namespace tavrolin {

// A file name as the Win32 W functions take it. On Windows a QString is the
// system's own form of a name (UTF-16, lone surrogates included), so it
// goes to the system unchanged: no conversion, nothing lost. A name too
// long for the system's usual limit (MAX_PATH) goes in its \\?\ form,
// made absolute, which has no such limit. Use it as the argument of the
// call: it holds the text until the call's end.
class NativeFileName
{
public:
    explicit NativeFileName(const QString &name);
    operator const wchar_t *() const { return reinterpret_cast<const wchar_t *>(m_name.utf16()); }

private:
    QString m_name;
};

inline NativeFileName nativeFileName(const QString &name)
{
    return NativeFileName(name);
}

// A name that the system gave as UTF-16, back as the program holds names.
inline QString fileNameFromNative(const wchar_t *name, qsizetype length = -1)
{
    return QString::fromWCharArray(name, length);
}

// `name` in `folder`, joined with the separator the folder's name uses.
QString inFolder(const QString &folder, const QString &name);

// One open Win32 handle (a file or a folder), closed when it goes out of
// scope; the Windows counterpart of FileDescriptor.
class NativeHandle
{
public:
    NativeHandle() = default;
    explicit NativeHandle(void *handle)
        : m_handle(handle)
    { }
    ~NativeHandle() { reset(); }
    NativeHandle(const NativeHandle &) = delete;
    NativeHandle &operator=(const NativeHandle &) = delete;
    NativeHandle(NativeHandle &&other) noexcept
        : m_handle(other.release())
    { }
    NativeHandle &operator=(NativeHandle &&other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }

    // INVALID_HANDLE_VALUE, what CreateFileW returns on failure.
    static void *invalid() { return reinterpret_cast<void *>(~quintptr(0)); }

    void *get() const { return m_handle; }
    bool isOpen() const { return m_handle != invalid() && m_handle != nullptr; }
    // Owns `handle` from now on, closing the one it owned before.
    void reset(void *handle = invalid());
    void *release() { return std::exchange(m_handle, invalid()); }
    // Closes the handle now; false when CloseHandle fails or there was none.
    bool close();

private:
    void *m_handle = invalid();
};

// What the system tells of an open file (GetFileInformationByHandle and
// GetFileType), in the terms the program asks about.
struct NativeFileInfo
{
    quint32 attributes = 0; // FILE_ATTRIBUTE_*
    quint32 volume = 0; // the volume's serial number
    quint64 index = 0; // the file's index on its volume: with `volume`, which file it is
    quint32 links = 0; // hard links
    qint64 size = 0;
    qint64 created = 0; // 100 ns units since 1601-01-01 UTC
    qint64 lastWrite = 0; // the same
    bool onDisk = false; // a file of a file system, not a pipe, console or device
    bool link = false; // a symbolic link or a junction (opened without following it)

    bool isFolder() const;
    // A file with contents of its own: on a disk, not a folder, not a link.
    bool isRegular() const;
};

// What the file or folder of an open handle is; nothing when the system
// cannot tell.
std::optional<NativeFileInfo> nativeFileInfo(void *handle);

// Opens what `name` names for asking about it only (no access to its data,
// which no other program's sharing mode refuses), a folder as well as a
// file. A link is followed unless `followLinks` is false.
NativeHandle openForQuery(const QString &name, bool followLinks, bool readSecurity = false);

// Whether the file or folder of `handle` (opened with READ_CONTROL) belongs
// to this user: its owner is the user or the owner the system gives the
// user's new files (an administrator's are owned by Administrators).
bool isOwnedByCurrentUser(void *handle);

// A security descriptor (SECURITY_DESCRIPTOR *) whose DACL gives this user
// alone full access and inherits nothing: the Windows form of mode 0600
// and 0700. Null when it cannot be built.
std::shared_ptr<void> privateSecurityDescriptor();

// Whether the last part of `name` is one of the names that Windows gives
// to devices in every folder (CON, NUL, COM1, LPT1, ...), or `name` is in
// the device namespace (\\.\): opening such a name reaches a device.
bool isDeviceName(const QString &name);

// Writes all of `data` to `handle` (a HANDLE), in pieces of at most
// `piece` bytes (a console takes smaller ones than a file). False when a
// write fails or writes nothing.
bool writeAllTo(void *handle, QByteArrayView data, qsizetype piece = qsizetype(1) << 30);

} // namespace tavrolin
