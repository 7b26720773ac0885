#pragma once

#include "document/ItemStorage.h"

#include <QString>

#include <atomic>

namespace tavrolin {

// Reads the item file at `path` and splits it into its lines: CR LF, CR or
// LF ends one, and a NUL ends the text. Only a regular file is read. Throws
// EFOpenError::forPath(path) when the file cannot be read, holds more lines
// than a list can, or `stop` (when given) becomes true before the read is
// done. Uses no list: safe on any thread.
ItemStorage readItemFile(const QString &path, const std::atomic<bool> *stop = nullptr);

} // namespace tavrolin
