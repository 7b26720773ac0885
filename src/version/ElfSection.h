#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tavrolin {

// The contents of the section `name` of the ELF file at `path` (32- or
// 64-bit, either byte order), or nothing when the file is not a regular
// ELF file, has no such section with contents, or is damaged. Every offset
// and size read from the file is checked against the file's size; sections
// larger than `maxSize` are not read.
std::optional<QByteArray> readElfSection(
    const QString &path, const QByteArray &name, qint64 maxSize = 1024 * 1024);

} // namespace tavrolin
