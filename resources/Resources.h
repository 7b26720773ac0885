#pragma once

#include <QList>
#include <QString>

namespace tavrolin {

// Makes the compiled-in files (":/icons/tavrolin.png") available. The
// resources live in a static library, so whoever reads them calls this
// first; calling it again is harmless.
void ensureResources();

// The sizes the program's icon is rendered at, in pixels, smallest first:
// the desktop's icon sizes (16 to 256).
const QList<int> &iconSizes();

// The compiled-in rendering of the icon at `size` pixels, one of
// iconSizes(): ":/icons/tavrolin-<size>.png", the 32 pixel one
// ":/icons/tavrolin.png".
QString iconFile(int size);

// The icon's scalable design (SVG).
QString iconDesignFile();

} // namespace tavrolin
