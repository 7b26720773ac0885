#pragma once

#include <QByteArrayView>

namespace tavrolin {

// The command line's output: bytes as they are, to the program's standard
// output or standard error. On Windows, where the program is a window
// program that has no console of its own, to the console of the program
// that started it when it was given no output.

// False when the output takes the bytes only in part, or not at all (a
// closed pipe, a full disk).
bool writeStandardOutput(QByteArrayView bytes);
void writeStandardError(QByteArrayView bytes);

} // namespace tavrolin
