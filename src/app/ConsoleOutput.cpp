#include "app/ConsoleOutput.h"

#include "platform/FileDescriptor.h"

#include <unistd.h>

namespace tavrolin {

bool writeStandardOutput(QByteArrayView bytes)
{
    return writeAll(STDOUT_FILENO, bytes.data(), bytes.size());
}

void writeStandardError(QByteArrayView bytes)
{
    // Nothing more can be said when standard error is gone.
    (void)writeAll(STDERR_FILENO, bytes.data(), bytes.size());
}

} // namespace tavrolin
