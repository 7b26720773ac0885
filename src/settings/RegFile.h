#pragma once

#include "settings/RegKeyData.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace tavrolin {

// The settings file: one key in the registry's export syntax (REGEDIT4).
//
//   REGEDIT4
//   <blank line>
//   [HKEY_CURRENT_USER\Software\Morvane\Tavrolin]
//   "Name"=dword:0000002a           REG_DWORD (4 bytes, little-endian)
//   "Name"="text"                   REG_SZ (text + one zero byte; \ and " escaped)
//   "Name"=hex(2):41,00             REG_EXPAND_SZ and any other type by number
//   "Name"=hex:01,02                REG_BINARY
//   @="text"                        the default (unnamed) value
//   <blank line>
//
// Lines end in LF; CR LF is accepted too. Long hex lists are wrapped with a
// trailing "\" and continue on the next line.
namespace regfile {

// Files larger than this are not read at all (they count as unparseable).
inline constexpr qsizetype MaxFileSize = 16 * 1024 * 1024;

// Parses a whole file. Anything that is not exactly one well-formed key
// section gives nullopt; never throws, never reads past `text`.
std::optional<RegKeyData> parse(QByteArrayView text);

// Writes the file for `key`. For any key that parse() returned,
// parse(serialize(key)) == key.
QByteArray serialize(const RegKeyData &key);

} // namespace regfile
} // namespace tavrolin
