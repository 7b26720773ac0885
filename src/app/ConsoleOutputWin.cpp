#include "app/ConsoleOutput.h"

#include "platform/NativeFile.h"
#include "platform/Win32.h"

namespace tavrolin {
namespace {

// The handle for `which` (STD_OUTPUT_HANDLE, STD_ERROR_HANDLE): the one the
// program was given, else the console of the program that started it.
HANDLE outputHandle(DWORD which)
{
    HANDLE handle = ::GetStdHandle(which);
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE)
        return handle;
    static const HANDLE console = [] {
        if (!::AttachConsole(ATTACH_PARENT_PROCESS))
            return INVALID_HANDLE_VALUE;
        return ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    }();
    return console;
}

bool writeTo(DWORD which, QByteArrayView bytes)
{
    const HANDLE handle = outputHandle(which);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    return writeAllTo(handle, bytes, qsizetype(1) << 20);
}

} // namespace

bool writeStandardOutput(QByteArrayView bytes)
{
    return writeTo(STD_OUTPUT_HANDLE, bytes);
}

void writeStandardError(QByteArrayView bytes)
{
    // Nothing more can be said when standard error is gone.
    (void)writeTo(STD_ERROR_HANDLE, bytes);
}

} // namespace tavrolin
