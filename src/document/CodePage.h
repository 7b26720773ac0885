#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace tavrolin {

// Text in a legacy code page: an 8-bit Windows code page or one of the
// double-byte ones of East Asia, named as legacyCodePageFor() names them
// ("windows-1251", "Shift_JIS", "GBK", "Big5", "windows-949", ...).
// On Linux Qt's converters do the work, on Windows the system's, with the
// code page's number.

// The legacy code page of this system: on Linux the one that goes with the
// user's locale, on Windows the system's ANSI code page. "windows-1252"
// where that one is unknown or is not a legacy code page (UTF-8).
QByteArray systemLegacyCodePage();

// Whether text in `codePage` can be converted here.
bool isCodePageKnown(const QByteArray &codePage);

// The text of `bytes` in `codePage`, each byte that stands for nothing
// there as the converter shows it; an unknown code page reads as Latin-1.
// An item of megabytes is converted into a buffer with room to grow (what
// the in-place editor types goes there without moving the text).
QString decodeCodePage(QByteArrayView bytes, const QByteArray &codePage);

// `text` in `codePage`, or nothing when the code page is unknown or a
// character of the text has no place in it (no look-alike is put in its
// place).
std::optional<QByteArray> encodeCodePage(QStringView text, const QByteArray &codePage);

} // namespace tavrolin
