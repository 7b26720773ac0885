#pragma once

#include <QByteArray>
#include <QString>

namespace tavrolin {

// File names as the system gives them are bytes, mostly UTF-8 but not
// always. These two carry any byte string through a QString and back
// unchanged: valid UTF-8 decodes as usual, and each byte that is not part
// of a valid UTF-8 sequence becomes the lone surrogate U+DC80 + (byte - 0x80),
// which no valid UTF-8 can produce. Use them wherever a file name crosses
// between the system and the program (the command line, open(), rename()).
QString fileNameFromBytes(const QByteArray &bytes);
QByteArray fileNameToBytes(const QString &name);

// Whether `name` is there and is not a folder (links followed).
bool isExistingNonFolder(const QString &name);

} // namespace tavrolin
