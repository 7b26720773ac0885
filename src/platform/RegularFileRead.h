#pragma once

#include "platform/RegularFile.h"

#include <functional>

namespace tavrolin {

// What readRegularFile does alike on every system, once the file is open and
// known to be a regular file: the platform's files call these.

// A result with `status` and no contents.
RegularFile regularFileFailure(RegularFile::Status status);

// Reads the open file whole, `size` bytes by its information, within the
// options' limit and stop flag: `readSome(buffer, most)` reads at most
// `most` bytes into `buffer` and returns how many (0 at the end), or -1
// when the read fails. The buffer is allocated once at the file's size,
// with huge pages asked for; a file that grew meanwhile is read on to its
// end or one byte past the limit, which tells it is too large, and one that
// shrank gives what was read.
RegularFile readOpenRegularFile(qint64 size, const RegularFileOptions &options,
    const std::function<qint64(char *buffer, qsizetype most)> &readSome);

} // namespace tavrolin
